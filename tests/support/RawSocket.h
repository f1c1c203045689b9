#pragma once

// A plain loopback TCP socket, for the tests that need what QTcpSocket cannot give: a kernel
// receive buffer set before the connection is made. The one place that knows both socket
// interfaces; the descriptor is handed to QTcpSocket::setSocketDescriptor, which then owns it.

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace RawSocket {

// A socket connected to 127.0.0.1:port with the given receive buffer, or -1. On Windows the
// socket layer is already started by the Qt socket the tests open first.
inline qintptr connectLoopback(quint16 port, int receiveBuffer) {
#ifdef Q_OS_WIN
    const SOCKET fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd == INVALID_SOCKET)
        return -1;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer),
                 sizeof receiveBuffer);
#else
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
#endif
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
#ifdef Q_OS_WIN
        ::closesocket(fd);
#else
        ::close(fd);
#endif
        return -1;
    }
    return qintptr(fd);
}

}  // namespace RawSocket

// The floor for quiv16e-ctl's whole-process time: the least a Qt Core program can do to read
// the device once. It starts, connects to 127.0.0.1:PORT, writes one status poll for SERIAL,
// reads one 35-byte frame and exits 0 (1 when anything fails). Compared with
// `quiv16e-ctl status` by bench/ctl_vs_floor.sh.
//   ctl_floor PORT SERIAL
#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(QByteArray(argv[1]).toUInt()));
    if (!socket.waitForConnected(2000))
        return 1;
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QByteArray poll = "<QUIVKOR900000000000" + QByteArray(argv[2]) + ">";
    socket.write(poll);
    while (socket.bytesAvailable() < 35) {
        if (!socket.waitForReadyRead(2000))
            return 1;
    }
    return socket.read(35).startsWith('<') ? 0 : 1;
}

#include "link/DeviceClient.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace {

// The link is IPv4 only: the first IPv4 address a name resolves to, or a null address.
QHostAddress firstIpv4(const QHostInfo& info) {
    for (const QHostAddress& a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    }
    return {};
}

}  // namespace

DeviceClient::DeviceClient(QObject* parent)
    : QObject(parent), socket_(new QTcpSocket(this)), connectLimit_(new QTimer(this)) {
    socket_->setReadBufferSize(kReadBufferBytes);
    connect(socket_, &QTcpSocket::readyRead, this, &DeviceClient::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &DeviceClient::onSocketDisconnected);
    connectLimit_->setSingleShot(true);
    connect(connectLimit_, &QTimer::timeout, this, [this] { giveUpConnect(true); });
    // Only a connect begun by beginConnect() ends here; Connect() waits for its own.
    connect(socket_, &QTcpSocket::connected, this, [this] {
        if (!pending_)
            return;
        pending_ = false;
        connectLimit_->stop();
        linkUp();
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
        if (pending_)
            giveUpConnect(true);
    });
}

void DeviceClient::setHost(const QString& host) {
    if (host == host_)
        return;
    host_ = host;
    emit hostChanged(host_);
}

DeviceClient::~DeviceClient() {
    // The owner is going away: no handler of ours may run from the socket's teardown.
    socket_->disconnect(this);
    up_ = false;
    socket_->abort();
}

bool DeviceClient::isConnected() const {
    return up_ && socket_->state() == QAbstractSocket::ConnectedState;
}

bool DeviceClient::Connect() {
    if (isConnected())
        return false;
    giveUpConnect(false);
    QDeadlineTimer deadline(connectTimeoutMs_);
    socket_->abort();
    newBytes_ = 0;

    QHostAddress address;
    if (address.setAddress(host_)) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            return false;  // an IPv6 literal: the link is IPv4 only
    } else if (!host_.trimmed().isEmpty()) {
        // Qt's own blocking lookup has no limit, so resolve asynchronously and wait here for at
        // most what is left of the connect limit. Clicks are kept out meanwhile, as during the
        // connect itself; the link's own timers are stopped while nothing is connected.
        QEventLoop wait;
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
        bool done = false;
        QHostAddress found;
        const int id = QHostInfo::lookupHost(host_, &wait, [&](const QHostInfo& info) {
            found = firstIpv4(info);
            done = true;
            wait.quit();
        });
        limit.start(int(std::max<qint64>(deadline.remainingTime(), 0)));
        if (!done)
            wait.exec(QEventLoop::ExcludeUserInputEvents);
        if (!done)
            QHostInfo::abortHostLookup(id);
        address = found;
    }
    if (address.isNull())
        return false;
    return connectTo(address, deadline.remainingTime());
}

bool DeviceClient::connectTo(const QHostAddress& address, qint64 remainingMs) {
    // Cut to 16 bits, a port outside 1..65535 would reach another device.
    if (remainingMs <= 0 || port_ < 1 || port_ > 65535)
        return false;
    socket_->connectToHost(address, quint16(port_));
    if (!socket_->waitForConnected(int(remainingMs))) {
        socket_->abort();
        return false;
    }
    linkUp();
    return isConnected();
}

void DeviceClient::linkUp() {
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    newBytes_ = 0;
    seen_ = socket_->bytesAvailable();
    up_ = true;
    emit connected();
}

void DeviceClient::beginConnect() {
    if (isConnected() || pending_)
        return;
    socket_->abort();
    newBytes_ = 0;
    pending_ = true;
    connectLimit_->start(connectTimeoutMs_);
    QHostAddress address;
    if (address.setAddress(host_)) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            failLater();  // an IPv6 literal: the link is IPv4 only
        else
            connectSocket(address);
        return;
    }
    if (host_.trimmed().isEmpty()) {
        failLater();
        return;
    }
    lookupId_ = QHostInfo::lookupHost(host_, this, [this](const QHostInfo& info) {
        lookupId_ = -1;
        if (!pending_)
            return;
        const QHostAddress found = firstIpv4(info);
        if (found.isNull())
            giveUpConnect(true);
        else
            connectSocket(found);
    });
}

void DeviceClient::connectSocket(const QHostAddress& address) {
    // Cut to 16 bits, a port outside 1..65535 would reach another device.
    if (port_ < 1 || port_ > 65535) {
        failLater();
        return;
    }
    socket_->connectToHost(address, quint16(port_));
}

// The caller is not to hear of the failure before it has returned.
void DeviceClient::failLater() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (pending_)
                giveUpConnect(true);
        },
        Qt::QueuedConnection);
}

void DeviceClient::giveUpConnect(bool tell) {
    if (!pending_)
        return;
    pending_ = false;
    connectLimit_->stop();
    if (lookupId_ >= 0) {
        QHostInfo::abortHostLookup(lookupId_);
        lookupId_ = -1;
    }
    socket_->abort();
    if (tell)
        emit connectFailed();
}

qint64 DeviceClient::waitForNewBytes(int ms) {
    if (!isConnected())
        return 0;
    if (newBytes_ == 0 && ms > 0)
        socket_->waitForReadyRead(ms);
    const qint64 arrived = newBytes_;
    newBytes_ = 0;
    return isConnected() ? arrived : 0;
}

qint64 DeviceClient::bytesAvailable() const {
    return socket_->bytesAvailable();
}

bool DeviceClient::read(char* out, qint64 count, int ms) {
    const QDeadlineTimer deadline(ms);
    while (socket_->bytesAvailable() < count) {
        if (!isConnected() || deadline.hasExpired())
            return false;
        // A false return is a time-out, a failure or (on Windows) nothing at all: the loop looks
        // at the link and the clock again either way.
        socket_->waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 0)));
    }
    const bool whole = socket_->read(out, count) == count;
    newBytes_ = 0;
    seen_ = socket_->bytesAvailable();
    return whole;
}

bool DeviceClient::takeArrived() {
    return isConnected() && socket_->waitForReadyRead(0);
}

QByteArray DeviceClient::peekAll() const {
    return socket_->peek(socket_->bytesAvailable());
}

void DeviceClient::skip(qint64 count) {
    socket_->skip(count);
    seen_ = socket_->bytesAvailable();
}

void DeviceClient::discardInput() {
    if (qint64 waiting = socket_->bytesAvailable(); waiting > 0)
        socket_->skip(waiting);
    newBytes_ = 0;
    seen_ = 0;
}

bool DeviceClient::write(QByteArrayView frame) {
    if (!isConnected() || frame.isEmpty())
        return false;
    // A device that has closed its side since the event loop last looked would take the frame
    // into the system's buffer and never act on it: look for that close first, without
    // waiting, so the write fails instead of being reported as sent.
    socket_->waitForReadyRead(0);
    if (!isConnected())
        return false;
    if (socket_->write(frame.data(), frame.size()) != frame.size())
        return false;
    // Out to the network now, not at the next turn of the event loop. A socket that refuses it
    // is aborted by Qt, which ends the link.
    socket_->flush();
    return isConnected();
}

void DeviceClient::drop() {
    giveUpConnect(false);
    discardInput();
    if (!aborting_) {
        aborting_ = true;
        // abort() reports the end of a connected socket before it returns; the handler then
        // runs linkEnded() and may call drop() again, which only forgets bytes.
        socket_->abort();
        aborting_ = false;
    }
    linkEnded();
}

void DeviceClient::onReadyRead() {
    // readyRead does not say how many bytes came: count what is waiting beyond what was
    // already waiting after the last read.
    const qint64 waiting = socket_->bytesAvailable();
    if (waiting > seen_)
        newBytes_ += waiting - seen_;
    seen_ = waiting;
}

void DeviceClient::onSocketDisconnected() {
    linkEnded();
}

void DeviceClient::linkEnded() {
    if (!up_)
        return;
    up_ = false;
    newBytes_ = 0;
    seen_ = 0;
    emit disconnected();
}

#include "link/DeviceClient.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QScopedValueRollback>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <limits>

DeviceClient::DeviceClient(QObject* parent)
    : QObject(parent), socket_(new QTcpSocket(this)), connectLimit_(new QTimer(this)) {
    socket_->setReadBufferSize(kReadBufferBytes);
    connect(socket_, &QTcpSocket::readyRead, this, &DeviceClient::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &DeviceClient::onSocketDisconnected);
    connectLimit_->setSingleShot(true);
    connect(connectLimit_, &QTimer::timeout, this, [this] { giveUpConnect(true); });
    connect(socket_, &QTcpSocket::connected, this, [this] {
        if (!pending_)
            return;
        pending_ = false;
        connectLimit_->stop();
        linkUp();
        endWait();
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
        if (pending_)
            failLater();
        endWait();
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
    // The connect of beginConnect(), waited for here: through the socket's own signals, as a
    // blocking wait may miss them on Windows, with the operator's input held back meanwhile.
    const QScopedValueRollback holding(holding_, true);
    beginConnect();
    waitUntil([this] { return !pending_; }, connectTimeoutMs_);
    giveUpConnect(false);  // a connect the wait gave up on before its own limit fired
    return isConnected();
}

void DeviceClient::linkUp() {
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Bytes the device sent with the link, before anyone looked, are new to whoever looks first.
    seen_ = socket_->bytesAvailable();
    newBytes_ = seen_;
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
    // The link is IPv4 only: an IPv6 literal never reaches a device. Cut to 16 bits, a port
    // outside 1..65535 would reach another one.
    QHostAddress literal;
    const bool ipv6 =
        literal.setAddress(host_) && literal.protocol() != QAbstractSocket::IPv4Protocol;
    if (ipv6 || host_.trimmed().isEmpty() || port_ < 1 || port_ > 65535) {
        failLater();
        return;
    }
    // The socket resolves a name itself, in the background, within the same limit.
    socket_->connectToHost(host_, quint16(port_), QIODevice::ReadWrite,
                           QAbstractSocket::IPv4Protocol);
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
    socket_->abort();
    endWait();
    // Connect() answers its caller itself.
    if (tell && !holding_)
        emit connectFailed();
}

template <typename Done>
bool DeviceClient::waitUntil(Done done, qint64 ms) {
    const QDeadlineTimer deadline(ms);
    bool held = true;
    while (!done()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            held = false;
            break;
        }
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
        const QScopedValueRollback waiting(wait_, &loop);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    endWait();  // a wait this one interrupted looks again
    return held;
}

void DeviceClient::endWait() {
    // Whatever the socket says may end the innermost wait: it looks again for itself.
    if (wait_)
        wait_->quit();
}

qint64 DeviceClient::waitForNewBytes(int ms) {
    if (!isConnected())
        return 0;
    waitUntil([this] { return newBytes_ > 0 || !isConnected(); }, ms);
    const qint64 arrived = newBytes_;
    newBytes_ = 0;
    return isConnected() ? arrived : 0;
}

qint64 DeviceClient::bytesAvailable() const {
    return socket_->bytesAvailable();
}

bool DeviceClient::read(char* out, qint64 count, int ms) {
    if (!waitUntil([&] { return socket_->bytesAvailable() >= count || !isConnected(); }, ms) ||
        socket_->bytesAvailable() < count)
        return false;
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
    endWait();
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
    endWait();
}

#include "sim/DeviceSimulator.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

constexpr const char* FaultNames[DeviceSimulator::FaultCount] = {
    "silence", "stall", "stray", "model", "end", "serial", "flood", "close", "ignore", "junk",
};

QString endpoint(const QHostAddress& address, quint16 port) {
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(address.toString())
                             : address.toString();
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

// Frames are ASCII, but a stall or a stray fault can cut or precede them: show every byte.
}  // namespace

QString DeviceSimulator::faultName(Fault fault) {
    return QString::fromLatin1(FaultNames[int(fault)]);
}

std::optional<DeviceSimulator::Fault> DeviceSimulator::faultFromName(QStringView name) {
    for (int i = 0; i < FaultCount; ++i) {
        if (name.compare(QLatin1String(FaultNames[i]), Qt::CaseInsensitive) == 0)
            return Fault(i);
    }
    return std::nullopt;
}

DeviceSimulator::DeviceSimulator(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
    connect(server_, &QTcpServer::newConnection, this, &DeviceSimulator::onNewConnection);
    for (int i = 0; i < kChannels; ++i) {
        pulses_[i].setSingleShot(true);
        // A coarse timer may end a 1 s pulse 50 ms early or late; a relay's pulse lasts its time
        // field within a few milliseconds.
        pulses_[i].setTimerType(Qt::PreciseTimer);
        connect(&pulses_[i], &QTimer::timeout, this, [this, i] { finishPulse(i + 1); });
    }
}

DeviceSimulator::~DeviceSimulator() {
    // The client's handlers point back here; stop them before the members go.
    if (client_)
        client_->disconnect(this);
}

bool DeviceSimulator::listen(const QHostAddress& address, quint16 port) {
    return server_->listen(address, port);
}

QString DeviceSimulator::errorString() const {
    return server_->errorString();
}

QAbstractSocket::SocketError DeviceSimulator::serverError() const {
    return server_->serverError();
}

QHostAddress DeviceSimulator::address() const {
    return server_->serverAddress();
}

quint16 DeviceSimulator::port() const {
    return server_->serverPort();
}

QString DeviceSimulator::clientText() const {
    return client_ ? endpoint(client_->peerAddress(), client_->peerPort()) : QString();
}

qint64 DeviceSimulator::pendingBytes() const {
    return client_ ? client_->bytesToWrite() : 0;
}

void DeviceSimulator::setInput(int n, bool on) {
    if (n < 1 || n > kChannels || input(n) == on)
        return;
    inputs_ ^= quint16(1u << (n - 1));
}

void DeviceSimulator::setOutput(int n, bool on) {
    if (output(n) == on)
        return;
    outputs_ ^= quint16(1u << (n - 1));
    emit noticed(QStringLiteral("Saída %1 %2").arg(n).arg(on ? "ligada" : "desligada"));
}

void DeviceSimulator::finishPulse(int n) {
    if (n < 1 || n > kChannels)
        return;
    pulses_[n - 1].stop();
    setOutput(n, false);
}

void DeviceSimulator::setFault(Fault which, bool on) {
    if (fault(which) == on)
        return;
    faults_[int(which)] = on;
    if (which == Fault::Stall && !on)
        stalled_ = false;
    if (which == Fault::Flood && on)
        fillFlood();
}

void DeviceSimulator::onNewConnection() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        const QString peer = endpoint(socket->peerAddress(), socket->peerPort());
        // A client that has just closed its side may not have been noticed yet: a script that
        // runs one short connection after another would otherwise be refused at random. Look
        // at the current client first, without waiting; its end, if it came, is handled now.
        if (client_)
            client_->waitForReadyRead(0);
        if (client_) {
            emit noticed(
                QStringLiteral("Conexão de %1 recusada: já atendendo %2").arg(peer, clientText()));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        client_ = socket;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Requests are taken a bounded slice at a time: a client that writes faster than the
        // answers go out cannot pile its requests up in the simulator's memory either.
        socket->setReadBufferSize(ReadSlice);
        reader_.clear();
        stalled_ = false;
        // A new client asks for the outputs itself; polls get input frames until a relay moves.
        lastSentOutputs_ = outputs_;
        connect(socket, &QTcpSocket::readyRead, this, &DeviceSimulator::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, &DeviceSimulator::onDisconnected);
        connect(socket, &QTcpSocket::bytesWritten, this, &DeviceSimulator::fillFlood);
        emit noticed(QStringLiteral("Cliente conectado: %1").arg(peer));
        fillFlood();
    }
}

void DeviceSimulator::onDisconnected() {
    QTcpSocket* socket = qobject_cast<QTcpSocket*>(sender());
    if (socket == nullptr || socket != client_)
        return;
    emit noticed(QStringLiteral("Cliente desconectado: %1")
                     .arg(endpoint(socket->peerAddress(), socket->peerPort())));
    socket->disconnect(this);
    socket->deleteLater();
    client_.clear();
}

void DeviceSimulator::closeClient() {
    if (!client_)
        return;
    emit traced(QStringLiteral("-- conexão fechada (falha close)"));
    // close() runs the disconnected handler, which forgets the client.
    client_->close();
}

void DeviceSimulator::onReadyRead() {
    // A connection the close fault is closing may still deliver bytes; they get no answer.
    if (!client_ || client_->state() != QAbstractSocket::ConnectedState)
        return;
    reader_.feed(client_->readAll());
    while (client_ && client_->state() == QAbstractSocket::ConnectedState) {
        std::optional<DeviceRequest> request = reader_.next();
        if (const QByteArray junk = reader_.takeDiscarded(); !junk.isEmpty())
            emit traced(QStringLiteral("<- descartado: %1").arg(printableBytes(junk)));
        if (!request)
            break;
        emit traced(QStringLiteral("<- %1").arg(QString::fromLatin1(request->raw)));
        if (fault(Fault::Close)) {
            closeClient();
            break;
        }
        answer(*request);
    }
}

void DeviceSimulator::answer(const DeviceRequest& request) {
    const bool serialRefused = request.serial != serial_;
    if (!serialRefused)
        execute(request);
    const char kind = request.kind == RequestKind::StatusPoll ? pollKind() : kOutputsKind;
    send(kind, serialRefused);
}

void DeviceSimulator::execute(const DeviceRequest& request) {
    if (request.kind != RequestKind::Command || fault(Fault::Ignore))
        return;
    QTimer& pulse = pulses_[request.output - 1];
    pulse.stop();
    if (request.function == kFunctionOn) {
        setOutput(request.output, true);
    } else if (request.function == kFunctionOff) {
        setOutput(request.output, false);
    } else if (request.function == kFunctionPulse) {
        setOutput(request.output, true);
        pulse.start(request.pulseMs());
    }
}

char DeviceSimulator::pollKind() const {
    return lastSentOutputs_ == outputs_ ? kInputsKind : kOutputsKind;
}

QByteArray DeviceSimulator::compose(char kind, bool serialRefused) {
    const char model = fault(Fault::WrongModel) ? (model_ == '9' ? '8' : '9') : model_;
    StatusFrame frame = buildStatusFrame(kind, model, kind == kOutputsKind ? outputs_ : inputs_,
                                         serialRefused || fault(Fault::SerialError), serial_);
    if (fault(Fault::BadEnd))
        frame[kEndOffset] = ']';
    if (kind == kOutputsKind)
        lastSentOutputs_ = outputs_;
    QByteArray bytes;
    if (fault(Fault::Stray))
        bytes = StrayBytes;
    bytes.append(frame.data(), frame.size());
    return bytes;
}

void DeviceSimulator::send(char kind, bool serialRefused) {
    if (!client_)
        return;
    if (fault(Fault::Silence)) {
        emit traced(QStringLiteral("-> (silêncio: nada enviado)"));
        return;
    }
    if (fault(Fault::Stall)) {
        if (stalled_) {
            emit traced(QStringLiteral("-> (travado: nada enviado)"));
            return;
        }
        stalled_ = true;
        const QByteArray part = compose(kind, serialRefused).left(StallBytes);
        client_->write(part);
        client_->flush();
        emit traced(QStringLiteral("-> %1 (travado no meio do quadro)").arg(printableBytes(part)));
        return;
    }
    // A client that sends requests but never reads would otherwise have every answer queued in
    // the socket for ever, and the simulator's memory would grow without end. Past the backlog
    // the answer is dropped, checked before composing so that an "S" frame not sent is still
    // owed to the next poll.
    if (client_->bytesToWrite() > FloodBacklog) {
        emit traced(QStringLiteral("-> (cliente não lê: resposta descartada)"));
        return;
    }
    // Junk replaces the frame, so the "S" frame the request asked for stays owed.
    const QByteArray bytes =
        fault(Fault::Junk) ? QByteArray(JunkBytes, '#') : compose(kind, serialRefused);
    client_->write(bytes);
    // Out at once: a client that closes its side right after asking still gets the answer.
    client_->flush();
    emit traced(QStringLiteral("-> %1").arg(printableBytes(bytes)));
}

void DeviceSimulator::fillFlood() {
    if (!client_ || !fault(Fault::Flood) || fault(Fault::Silence) || fault(Fault::Stall))
        return;
    // Whole frames in batches: the client sees a dense stream, and the socket never holds
    // more than the backlog plus one batch.
    // A socket that is closing takes nothing more: a batch it refuses ends the flood there,
    // instead of being offered again for ever.
    constexpr int Batch = 32;
    while (client_->state() == QAbstractSocket::ConnectedState &&
           client_->bytesToWrite() < FloodBacklog) {
        QByteArray batch;
        for (int i = 0; i < Batch; ++i)
            batch += compose(pollKind(), false);
        if (client_->write(batch) != batch.size())
            break;
    }
}

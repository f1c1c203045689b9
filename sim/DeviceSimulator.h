#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <optional>

#include "sim/DeviceFrames.h"

class QTcpServer;
class QTcpSocket;

// Plays a QUIV-16E on a TCP port: answers each request with one status frame, switches and
// pulses 16 relays, holds 16 inputs the caller sets, and misbehaves on demand. Serves one
// client at a time; a second one is accepted and closed at once, so the panel sees a dropped
// link rather than a connection that never answers. Runs on the thread that owns it, inside
// that thread's event loop.
class DeviceSimulator : public QObject {
    Q_OBJECT

  public:
    enum class Fault {
        Silence,      // requests are acted on but never answered
        Stall,        // the first bytes of one frame, then nothing until switched off
        Stray,        // a few bytes that are not "<" before every frame
        WrongModel,   // a model code other than the simulator's own
        BadEnd,       // something other than ">" at offset 34
        SerialError,  // offset 28 "1" on every frame
        Flood,        // status frames as fast as the socket takes them
        Close,        // close the connection on the next request instead of answering it
        Ignore,       // commands are answered but not carried out: the relays stay as they are
        Junk,         // a burst of bytes without any "<" in place of every answer
    };
    static constexpr int FaultCount = 10;
    // The names the console and the command line use: silence, stall, stray, model, end,
    // serial, flood, close, ignore, junk.
    static QString faultName(Fault fault);
    static std::optional<Fault> faultFromName(QStringView name);

    // Bytes a stalled frame gets out before the simulator goes quiet.
    static constexpr int StallBytes = 10;
    // The bytes of the stray fault, sent in front of each frame.
    static constexpr char StrayBytes[] = "#*#";
    // How many bytes of the junk fault answer each request: more than three frames' worth, so
    // that a client takes them for a backlog to trim.
    static constexpr int JunkBytes = 200;
    // A flood writes only while fewer than this many bytes wait in the socket, and an answer is
    // dropped while more than this many wait, so a client that does not read cannot make the
    // simulator's memory grow.
    static constexpr qint64 FloodBacklog = qint64{16} * 1024;
    // Most bytes of requests read from the socket at a time.
    static constexpr qint64 ReadSlice = qint64{16} * 1024;

    explicit DeviceSimulator(QObject* parent = nullptr);
    ~DeviceSimulator() override;

    // The five-character serial number and the one-character model code the device answers
    // with; set them before clients connect.
    void setSerial(const QByteArray& serial) { serial_ = serial; }
    QByteArray serial() const { return serial_; }
    void setModel(char model) { model_ = model; }
    char model() const { return model_; }

    // Starts listening; false with errorString() set when the address cannot be bound.
    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const;
    QAbstractSocket::SocketError serverError() const;
    QHostAddress address() const;
    quint16 port() const;  // the port actually bound, also after asking for port 0

    bool hasClient() const { return !client_.isNull(); }
    QString clientText() const;  // "127.0.0.1:54321", empty without a client

    // Inputs and outputs are numbered 1 .. 16; bit n - 1 of the masks is channel n.
    bool input(int n) const { return inputs_ >> (n - 1) & 1; }
    void setInput(int n, bool on);
    quint16 inputs() const { return inputs_; }
    bool output(int n) const { return outputs_ >> (n - 1) & 1; }
    quint16 outputs() const { return outputs_; }

    void setFault(Fault fault, bool on);
    bool fault(Fault fault) const { return faults_[int(fault)]; }

    // Ends the pulse of output n: what its pulse timer runs when the time is up.
    void finishPulse(int n);
    // The pulse timer of output n (1 .. 16), to see how a pulse was set up.
    const QTimer& pulseTimer(int n) const { return pulses_[n - 1]; }

    // Bytes written to the client's socket that have not left yet (flood and answer backlog).
    qint64 pendingBytes() const;

  signals:
    // What crossed the wire, one line each ("<- ..." received, "-> ..." sent): the verbose log.
    void traced(const QString& line);
    // Connections, refusals and relay changes: what an operator wants to see.
    void noticed(const QString& line);

  private:
    void onNewConnection();
    void onReadyRead();
    void onDisconnected();
    void answer(const DeviceRequest& request);
    void execute(const DeviceRequest& request);
    void setOutput(int n, bool on);
    // The answer to a poll: "S" while the relays differ from the last "S" frame sent.
    char pollKind() const;
    QByteArray compose(char kind, bool serialRefused);
    void send(char kind, bool serialRefused);
    void fillFlood();
    void closeClient();

    QTcpServer* server_;
    QPointer<QTcpSocket> client_;
    RequestReader reader_;
    QByteArray serial_ = "00001";
    char model_ = kSupportedModel;
    quint16 inputs_ = 0;
    quint16 outputs_ = 0;
    quint16 lastSentOutputs_ = 0;
    std::array<bool, FaultCount> faults_{};
    bool stalled_ = false;
    std::array<QTimer, 16> pulses_;
};

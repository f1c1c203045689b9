#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

class QEventLoop;
class QTcpSocket;
class QTimer;

// The device client IdTCPClient1: one TCP connection to a QUIV-16E at a time, used
// synchronously on the user-interface thread. Every wait is bounded, and runs the event loop
// with the operator's input held back until the socket's signals end it (a blocking socket wait
// may miss them on Windows). Port 5000 until a site is loaded.
//
// connected() is emitted once when a connect succeeds, before Connect() returns; disconnected()
// once when a link that was up ends, whoever ends it (drop, the device closing its side, a
// socket error). A drop emits it before drop() returns.
class DeviceClient : public QObject {
    Q_OBJECT

  public:
    static constexpr int kDefaultPort = 5000;
    // The connect limit, name resolution included.
    static constexpr int kConnectTimeoutMs = 2000;
    // What the socket may hold unread: a device that sends faster than the panel reads is
    // held back by TCP instead of growing memory (about 1800 status frames).
    static constexpr qint64 kReadBufferBytes = qint64{64} * 1024;

    explicit DeviceClient(QObject* parent = nullptr);
    ~DeviceClient() override;

    const QString& host() const { return host_; }
    int port() const { return port_; }
    // Announced by hostChanged() when it changes.
    void setHost(const QString& host);
    void setPort(int port) { port_ = port; }

    // The connect limit, kConnectTimeoutMs unless tests shorten it.
    void setConnectTimeout(int ms) { connectTimeoutMs_ = ms; }

    // Connects to host():port() over IPv4 within the connect limit, name resolution included.
    // True when the link is up; connected() has then already been emitted. A client that is
    // already connected is left alone and false is returned.
    bool Connect();
    // The same connect without holding up the caller: it ends, from the event loop and within
    // the same limit, with connected() when the link is up or connectFailed() when it is not.
    // Connect() and drop() give up a connect under way without a signal.
    void beginConnect();
    bool connecting() const { return pending_; }
    bool isConnected() const;

    // Bytes that arrived since the last call (or since the last read, discard or connect).
    // When none have, waits up to `ms` for some. 0 when nothing arrived or the link is down.
    qint64 waitForNewBytes(int ms);
    // Bytes received and not read yet.
    qint64 bytesAvailable() const;
    // Reads exactly `count` bytes into `out`, waiting up to `ms` in all for those that have not
    // arrived yet. False (and nothing consumed) when they do not come in time or the link fails.
    bool read(char* out, qint64 count, int ms);
    // Takes in what the network has already delivered beyond what the socket holds, without
    // waiting. False when nothing more came (or the link is down).
    bool takeArrived();
    // Copies what is waiting without consuming it.
    QByteArray peekAll() const;
    // Consumes and forgets `count` waiting bytes.
    void skip(qint64 count);
    // Forgets every byte received and not read.
    void discardInput();

    // Hands one frame to the connection in one write; Nagle is off, so it goes out at once.
    // False when the link is down, the device has closed its side (the end is then reported
    // before this returns) or the socket refused the bytes.
    bool write(QByteArrayView frame);

    // Drop the link: forget unread bytes, abort the connection and close the socket. When a link
    // was up, disconnected() is emitted once before this returns. Safe to call from a handler
    // of disconnected() and when nothing is connected.
    void drop();

  signals:
    void connected();
    void connectFailed();
    void disconnected();
    void hostChanged(const QString& host);

  private:
    void onReadyRead();
    void onSocketDisconnected();
    void linkEnded();
    void linkUp();
    void failLater();
    void giveUpConnect(bool tell);
    // Runs the event loop, the operator's input held back, until `done()` holds or `ms` pass;
    // whether it holds. The socket's signals end each turn of the wait through endWait().
    template <typename Done>
    bool waitUntil(Done done, qint64 ms);
    void endWait();

    QTcpSocket* socket_;
    QString host_;
    int port_ = kDefaultPort;
    int connectTimeoutMs_ = kConnectTimeoutMs;
    bool up_ = false;             // a link is up: its end is still to be reported
    bool aborting_ = false;       // inside drop(): the socket is being torn down
    bool pending_ = false;        // a connect begun by beginConnect() has not ended yet
    bool holding_ = false;        // Connect() is waiting for it
    QTimer* connectLimit_;        // its limit
    QEventLoop* wait_ = nullptr;  // the innermost wait under way
    qint64 newBytes_ = 0;         // delivered by readyRead since the last look
    qint64 seen_ = 0;             // bytes waiting when readyRead or a read last looked
};

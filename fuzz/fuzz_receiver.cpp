// The device link fed by a hostile device: the panel's own link (manager, receiver, client)
// connects over loopback to a socket of this program, which sends the input's bytes and plays
// the input's script of ticks, clicks and closes. After every step:
// - every byte the panel sent is one request, a status poll or an output-state request, each
//   carrying the site's serial;
// - each link journals one "Conectado" and one "Desconectado", no more;
// - a device that closes its side ends the link within a few receive ticks.
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "journal/JournalModel.h"
#include "link/Frames.h"
#include "tests/support/FakeLinkView.h"
#include "tests/support/LinkStack.h"

namespace {

using fuzz::expect;

const QString kSerial = QStringLiteral("00001");
// A link may open this many times in one input; each connect costs a round trip.
constexpr int kMaxLinks = 4;
// Receive ticks in which a closed device's link must end: the ticks of the frames still
// waiting (more than three are cut to the newest) and the tick that finds the close.
constexpr int kTicksToNoticeClose = 8;

QTcpServer& device() {
    static QTcpServer server;
    if (!server.isListening()) {
        expect(server.listen(QHostAddress::LocalHost, 0), "loopback listen", server.errorString());
    }
    return server;
}

// A status frame made from two bytes of the input, so that the search reaches the decoding
// without having to find the 35-byte layout first.
QByteArray statusFrame(quint8 shape, quint8 bits) {
    QByteArray q(kStatusFrameSize, '0');
    q[kStartOffset] = '<';
    q[kEndOffset] = '>';
    q[kKindOffset] = shape & 1 ? kOutputsKind : kInputsKind;
    q[kModelOffset] = shape & 2 ? '4' : kSupportedModel;
    q[kSerialErrorOffset] = shape & 4 ? '1' : '0';
    for (int n = 0; n < kChannels; ++n)
        q[kChannelsOffset + n] = (bits >> (n % 8)) & 1 && (shape >> 3) & (1 << (n / 8)) ? '1' : '0';
    return q;
}

class Run {
  public:
    explicit Run(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
        QObject::connect(&stack_.journal, &JournalModel::dataChanged, [this](const QModelIndex& i) {
            const QString evento = stack_.journal.cell(i.row(), 1);
            const QString estado = stack_.journal.cell(i.row(), 2);
            const QString ns = stack_.journal.cell(i.row(), 6);
            if (evento == QStringLiteral("Conexão")) {
                (estado == QStringLiteral("Conectado") ? connectedRows_ : disconnectedRows_)++;
            } else {
                expect(evento == QStringLiteral("Entrada") && ns == kSerial,
                       "journal row of a known kind with the site's serial", evento + ' ' + ns);
            }
        });
    }

    void play() {
        connect();
        while (pos_ < size_) {
            const quint8 op = next();
            switch (op % 8) {
                case 0:
                case 1: {  // raw bytes from the device
                    const std::size_t n = std::min<std::size_t>(next() % 72 + 1, size_ - pos_);
                    send(QByteArray(reinterpret_cast<const char*>(data_ + pos_), qsizetype(n)));
                    pos_ += n;
                    break;
                }
                case 2: {  // a well-formed status frame
                    const quint8 shape = next();
                    send(statusFrame(shape, next()));
                    break;
                }
                case 3:
                    stack_.receiver.Timer1Timer();
                    break;
                case 4:
                    stack_.receiver.TimerPedeSaidasTimer();
                    break;
                case 5:
                    stack_.manager.TimeOutTimer();
                    break;
                case 6:  // the device closes its side, or resets the connection
                    closeDevice(next() % 2 == 1);
                    connect();
                    break;
                case 7:  // the operator clicks the site: a drop when connected, else a connect
                    if (stack_.client.isConnected())
                        stack_.manager.ListBox1MouseUp();
                    else
                        connect();
                    break;
            }
            settle();
        }
        closeDevice();
    }

  private:
    quint8 next() { return pos_ < size_ ? data_[pos_++] : 0; }

    void connect() {
        if (stack_.client.isConnected() || links_ == kMaxLinks)
            return;
        if (peer_) {
            settle();
            expect(received_.isEmpty(), "no request cut short", QString::fromLatin1(received_));
        }
        stack_.view.selected = true;
        clickSite(stack_.manager, loopbackSite(device().serverPort()));
        expect(stack_.client.isConnected(), "connect over loopback", stack_.view.status);
        expect(device().waitForNewConnection(1000), "device accepts");
        peer_.reset(device().nextPendingConnection());
        expect(peer_ != nullptr, "device socket");
        ++links_;
        received_.clear();
        expect(connectedRows_ == links_, "one \"Conectado\" per link",
               QString::number(connectedRows_));
    }

    void send(const QByteArray& bytes) {
        if (!peer_ || peer_->state() != QAbstractSocket::ConnectedState)
            return;
        peer_->write(bytes);
        peer_->flush();
    }

    // Lets queued work run (the receiver's notices) and reads what the panel sent.
    void settle() {
        QCoreApplication::processEvents();
        if (!peer_)
            return;
        while (peer_->waitForReadyRead(0)) {
        }
        received_ += peer_->readAll();
        checkRequests();
        if (!stack_.client.isConnected()) {
            expect(disconnectedRows_ == links_, "one \"Desconectado\" per link",
                   QStringLiteral("%1 of %2").arg(disconnectedRows_).arg(links_));
        } else {
            expect(disconnectedRows_ == links_ - 1, "no \"Desconectado\" while the link is up",
                   QString::number(disconnectedRows_));
        }
    }

    void checkRequests() {
        while (received_.size() >= kRequestFrameSize) {
            const QByteArray request = received_.first(kRequestFrameSize);
            received_.remove(0, kRequestFrameSize);
            const std::optional<ParsedRequest> parsed = parseRequest(request);
            expect(parsed && parsed->kind != RequestKind::Command && parsed->serial == kSerial,
                   "a poll or output-state request with the site's serial",
                   QString::fromLatin1(request));
        }
    }

    // The device closes its side: the link ends within a few ticks, journalled once.
    void closeDevice(bool reset = false) {
        if (!peer_)
            return;
        if (reset)
            peer_->abort();
        else
            peer_->disconnectFromHost();
        for (int tick = 0; tick < kTicksToNoticeClose && stack_.client.isConnected(); ++tick) {
            stack_.receiver.Timer1Timer();
            settle();
        }
        expect(!stack_.client.isConnected(), "a device close ends the link");
        settle();
        expect(received_.isEmpty(), "no request cut short", QString::fromLatin1(received_));
        peer_.reset();
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    LinkStack<FakeView> stack_;
    std::unique_ptr<QTcpSocket> peer_;
    QByteArray received_;
    int links_ = 0;
    int connectedRows_ = 0;
    int disconnectedRows_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Run(data, size).play();
    return 0;
}

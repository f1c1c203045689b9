#include "link/StatusReceiver.h"

#include <QMetaObject>
#include <QScopedValueRollback>
#include <exception>

#include "journal/JournalModel.h"
#include "link/ConnectionManager.h"
#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "link/LinkTexts.h"
#include "link/LinkView.h"
#include "ui/Dialogs.h"

namespace {

const QString kSerialErrorText = link_texts::serialRefused();
const QString kWrongModelText = link_texts::wrongModel();

}  // namespace

StatusReceiver::StatusReceiver(DeviceClient& client, CurrentSite& site, JournalModel& journal,
                               LinkView& view, ConnectionManager& manager,
                               const LinkTimings& timings, QObject* parent)
    : QObject(parent),
      client_(client),
      site_(site),
      journal_(journal),
      view_(view),
      manager_(manager),
      outputRequestMs_(timings.outputRequestMs) {
    Timer1.setInterval(timings.receiveMs);
    TimerPedeSaidas.setInterval(timings.firstOutputRequestMs);
    connect(&Timer1, &QTimer::timeout, this, &StatusReceiver::Timer1Timer);
    connect(&TimerPedeSaidas, &QTimer::timeout, this, &StatusReceiver::TimerPedeSaidasTimer);
    connect(&manager_, &ConnectionManager::linkUp, this, [this] {
        Timer1.start();
        TimerPedeSaidas.start();
    });
    connect(&manager_, &ConnectionManager::linkDown, this, [this] {
        Timer1.stop();
        TimerPedeSaidas.stop();
    });
    // Each connection may tell the operator of a refused serial number once.
    connect(&client_, &DeviceClient::connected, this, [this] {
        serialTold_ = false;
        serialRefused_ = false;
    });
}

void StatusReceiver::Timer1Timer() {
    if (ticking_)
        return;
    const QScopedValueRollback running(ticking_, true);  // cleared however the tick ends
    try {
        tick();
    } catch (const std::exception& e) {
        // An item that could not be shown ends the tick: no further items, rows or poll.
        showLater(QString::fromUtf8(e.what()), Notice::Error);
    }
}

void StatusReceiver::tick() {
    SemaforoTimer1 = true;

    const qint64 arrived = client_.waitForNewBytes(kNewBytesWaitMs);
    if (!client_.isConnected() && arrived == 0 && client_.bytesAvailable() == 0) {
        readFailed();
        return;
    }
    if (arrived == 0) {
        client_.discardInput();
        SemaforoTimer1 = false;
        return;
    }
    if (client_.bytesAvailable() > kMaxWaitingFrames * kStatusFrameSize) {
        dropOlderFrames();
        // A burst with no "<" in it leaves nothing: a tick without a frame, not a failed read.
        if (client_.bytesAvailable() == 0) {
            client_.discardInput();
            SemaforoTimer1 = false;
            return;
        }
    }

    frameColour_ = frameColour_ == FrameColour::First ? FrameColour::Second : FrameColour::First;
    view_.setEditRetornoColour(*frameColour_);

    char frame[kStatusFrameSize];
    if (!client_.read(frame, 1, kRestOfFrameMs)) {
        readFailed();
        return;
    }
    if (frame[0] != '<') {
        SemaforoTimer1 = false;
        return;
    }
    if (!client_.read(frame + 1, kStatusFrameSize - 1, kRestOfFrameMs)) {
        readFailed();
        return;
    }

    manager_.resetWatchdog();
    view_.setPanelEnabled(true);
    const QByteArrayView bytes(frame, kStatusFrameSize);
    view_.setEditRetornoText(QString::fromLatin1(bytes));

    const FrameCheck check = checkStatusFrame(bytes);
    switch (check.verdict) {
        case FrameVerdict::SerialError:
            // The link stays up and SemaforoTimer1 stays set; no poll. The status line says it
            // for as long as the device does; the box comes once per connection.
            view_.setStatusText(kSerialErrorText);
            serialRefused_ = true;
            manager_.setWrongDevice(true);
            if (!serialTold_ && !view_.modalWindowOpen()) {
                serialTold_ = true;
                showLater(kSerialErrorText, Notice::Serial);
            }
            return;
        case FrameVerdict::WrongModel:
            manager_.setWrongDevice(true);
            manager_.linkLost(link_texts::disconnected());
            showLater(kWrongModelText, Notice::Model);
            SemaforoTimer1 = false;
            return;
        case FrameVerdict::Dropped:
            SemaforoTimer1 = false;
            return;
        case FrameVerdict::Inputs:
        case FrameVerdict::Outputs:
        case FrameVerdict::NoStates:
            break;
    }
    // The device accepts the serial number again.
    if (serialRefused_) {
        serialRefused_ = false;
        manager_.setWrongDevice(false);
        view_.setStatusText(QStringLiteral("CONECTADO a ") + site_.Local_Selecionado);
    }
    switch (check.verdict) {
        case FrameVerdict::Inputs:
            decodeInputs(check);
            break;
        case FrameVerdict::Outputs:
            decodeOutputs(check);
            break;
        default:
            break;
    }
    client_.write(buildStatusPoll(site_.NumeroSerie).bytes());
}

void StatusReceiver::readFailed() {
    manager_.linkLost(link_texts::disconnected());
    SemaforoTimer1 = false;
}

void StatusReceiver::dropOlderFrames() {
    // Keep the newest complete frame (a "<" with a ">" 34 bytes on); without one, the bytes
    // from the last "<" on. Everything before it is older than what the device says now, and
    // so is what the network still holds for us: take that in too, a bounded number of times,
    // so that the frame read is at most a tick old.
    for (int round = 0; round < kDrainRounds; ++round) {
        const QByteArray waiting = client_.peekAll();
        const qsizetype size = waiting.size();
        qsizetype keep = -1;
        for (qsizetype p = size - kStatusFrameSize; p >= 0; --p) {
            if (waiting[p] == '<' && waiting[p + kEndOffset] == '>') {
                keep = p;
                break;
            }
        }
        if (keep < 0)
            keep = waiting.lastIndexOf('<');
        if (keep < 0)
            keep = size;
        client_.skip(keep);
        if (!client_.takeArrived())
            break;
    }
}

void StatusReceiver::decodeInputs(const FrameCheck& frame) {
    for (int n = 1; n <= kChannels; ++n) {
        const bool on = frame.active(n) != site_.Enf[n];
        site_.Entrada[n] = inputStateText(n, on);
        view_.showInput(n, on);
        if (on && site_.Esom[n])
            view_.TocarSom();
    }
    for (int n = 1; n <= kChannels; ++n) {
        if (site_.Entrada[n] != site_.Entrada_anterior[n]) {
            site_.Entrada_anterior[n] = site_.Entrada[n];
            journal_.RegistraEvento(QStringLiteral("Entrada"), site_.Entrada[n], site_.NumeroSerie);
        }
    }
}

void StatusReceiver::decodeOutputs(const FrameCheck& frame) {
    for (int n = 1; n <= kChannels; ++n) {
        const bool on = frame.active(n);
        view_.showOutput(n, on);
        site_.Rele[n] = on;
    }
}

void StatusReceiver::TimerPedeSaidasTimer() {
    if (SemaforoTimer1 || ticking_)
        return;
    if (client_.isConnected())
        client_.write(buildOutputStateRequest(site_.NumeroSerie).bytes());
    TimerPedeSaidas.setInterval(outputRequestMs_);
}

void StatusReceiver::showLater(const QString& text, Notice kind) {
    // A box runs its own event loop, in which later ticks go on running: open it after this
    // tick has ended.
    QMetaObject::invokeMethod(
        this,
        [this, text, kind] {
            if (kind == Notice::Error) {
                ShowMsg(text);  // the application's general error report
                return;
            }
            // A window that turned modal meanwhile (the exit question, say) keeps the screen:
            // the serial-number box waits for a later refused frame.
            if (kind == Notice::Serial && view_.modalWindowOpen()) {
                serialTold_ = false;
                return;
            }
            dialogs::plain(text);
        },
        Qt::QueuedConnection);
}

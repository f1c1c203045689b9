#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

#include "link/Frames.h"
#include "link/LinkTimings.h"
#include "link/LinkView.h"

class ConnectionManager;
struct CurrentSite;
class DeviceClient;
class JournalModel;

// Keeps the I/O panel in step with the device while a link is up. The receive tick Timer1
// takes at most one 35-byte status frame, checks it, shows the 16 inputs or outputs, journals
// the input changes, sounds the alert for marked inputs and answers with a status poll;
// TimerPedeSaidas asks for the output states when the exchange has gone quiet.
//
// Beyond the plain exchange:
// - the rest of a frame must come within kRestOfFrameMs, else the tick handles it as a failed
//   read and drops the link;
// - when more than kMaxWaitingFrames frames wait at the start of a tick (a flooding device),
//   the older ones are dropped and the newest complete one is read;
// - a device that sends no "<" in a burst too long to wait for is a tick without a frame, not
//   a failed read;
// - messages are shown after the tick has ended, never from inside it; a tick never runs
//   inside another tick;
// - a refused serial number ("Número de série incorreto") stands in the status line for as
//   long as the device sends it, and its box comes at most once per connection, never on top
//   of another modal window of the panel. The link stays up: the frames are complete.
//   A later acceptable frame puts "CONECTADO a ..." back.
class StatusReceiver : public QObject {
    Q_OBJECT

  public:
    static constexpr int kNewBytesWaitMs = 10;
    static constexpr int kRestOfFrameMs = 300;
    static constexpr int kMaxWaitingFrames = 3;
    // How many times a tick that drops older frames takes in more from the network.
    static constexpr int kDrainRounds = 32;

    // Its ticks run while the manager's link is up.
    StatusReceiver(DeviceClient& client, CurrentSite& site, JournalModel& journal, LinkView& view,
                   ConnectionManager& manager, const LinkTimings& timings = {},
                   QObject* parent = nullptr);

    // The receive tick.
    void Timer1Timer();
    // The output-state request tick.
    void TimerPedeSaidasTimer();

    // Set while the last receive tick processed a frame (or met a serial-number error): the
    // output-state request is then not sent.
    bool SemaforoTimer1 = false;

    // One frame's decoding into the current-site state, the panel and the journal; what the
    // receive tick does with a checked frame of kind "E" or "S".
    void decodeInputs(const FrameCheck& frame);
    void decodeOutputs(const FrameCheck& frame);

    // The two tick timers, for tests to look at; they call the tick handlers instead of waiting.
    const QTimer& receiveTimer() const { return Timer1; }
    const QTimer& outputRequestTimer() const { return TimerPedeSaidas; }

  private:
    void tick();
    void readFailed();
    void dropOlderFrames();
    enum class Notice { Serial, Model, Error };
    void showLater(const QString& text, Notice kind);

    DeviceClient& client_;
    CurrentSite& site_;
    JournalModel& journal_;
    LinkView& view_;
    ConnectionManager& manager_;
    QTimer Timer1;
    QTimer TimerPedeSaidas;
    int outputRequestMs_;
    bool ticking_ = false;
    bool serialTold_ = false;     // this connection's serial-number box has been shown
    bool serialRefused_ = false;  // the status line shows the serial-number error
    // The last-frame line's colour last shown; none before the first frame.
    std::optional<FrameColour> frameColour_;
};

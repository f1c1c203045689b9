#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "link/DeviceClient.h"
#include "link/FrameExchange.h"
#include "link/Frames.h"
#include "tools/ctl/CtlOptions.h"

// How long quiv16e-ctl waits for what. Every wait of the program is one of these.
struct CtlTiming {
    // Connecting, name lookup included: the panel's connect limit.
    int connectMs = DeviceClient::kConnectTimeoutMs;
    // The answer to one request (--timeout sets it and the connect limit).
    int replyMs = 2000;
    // Between two polls: the panel's receive tick (--interval).
    int pollMs = 300;
    // watch and wait give up on a device silent this long: the panel's watchdog, seven ticks
    // of 1000 ms.
    int silenceMs = 7000;
    // watch asks for the outputs this often, as the panel does.
    int outputsEveryMs = 5000;
    // on/off: how long the device may take to report the new state.
    int confirmMs = 1000;
    // A device that closes a new connection at once may still be letting the previous one go
    // (a script's last command a moment ago): it is tried again for this long before it is
    // reported as busy.
    int settleMs = 1000;
};

// The device as one conversation: requests out, status frames in, the last input and output
// states kept. Failures of the link and of the device are thrown as CtlFailure (exit 1) with
// the panel's texts.
class CtlDevice {
  public:
    using States = std::array<bool, kChannels>;  // [n - 1] is channel n, as the device sends it
    // Receives one line per frame sent ("-> ...") and received ("<- ..."), as the simulator's
    // --verbose writes them.
    using Trace = std::function<void(const QString&)>;

    CtlDevice(const CtlCommand& command, const CtlTiming& timing, Trace trace = {});
    ~CtlDevice();

    // Connects within the connect limit ("Falha de conexão com este local" when it cannot) and
    // proves the link with a status poll, whose answer is taken in, before any command goes
    // out. A device that closes the connection before answering is tried again for settleMs,
    // then reported as busy.
    void open();

    // Sends `request` and waits up to `ms` for an answer carrying states, which is taken into
    // inputs() or outputs(); frames that had already arrived behind it are taken in too, so the
    // states kept are the newest the device has sent. nullopt when the device stays silent or
    // answers with a frame that carries nothing (a bad end byte, a kind without states).
    std::optional<FrameVerdict> ask(const RequestFrame& request, int ms);

    // Forgets bytes already received: before an on/off, a frame in them would describe the
    // relays before the switch.
    void discardInput() { client_.discardInput(); }
    // Forgets the output states read so far: after a command they would describe the relays
    // before it.
    void forgetOutputs() { outputs_.reset(); }

    RequestFrame statusPoll() const { return buildStatusPoll(serial_); }
    RequestFrame outputStateRequest() const { return buildOutputStateRequest(serial_); }
    RequestFrame command(QStringView funcao, int saida, int pulseMs) const {
        return buildCommandFrame(funcao, saida, pulseMs, serial_);
    }

    // The last states reported, raw as the device sends them; nullopt until a frame of the kind
    // has come.
    const std::optional<States>& inputs() const { return inputs_; }
    const std::optional<States>& outputs() const { return outputs_; }

    // "DESCONECTADO (TIMEOUT)" with what was waited for, and whether bytes came that made no
    // valid frame (a device that answers wrongly is not one that does not answer).
    [[noreturn]] void silent(int ms) const;

  private:
    std::optional<FrameVerdict> take(const FrameExchange::Reply& reply);
    void send(const RequestFrame& request);
    [[noreturn]] void linkLost() const;
    // Bytes received since the last valid frame, those waiting unread included.
    qint64 invalidBytes() const;

    DeviceClient client_;
    std::optional<FrameExchange> exchange_;  // one per connection
    QString serial_;
    const CtlTiming& timing_;
    Trace trace_;
    qint64 receivedAtValidFrame_ = 0;
    std::optional<States> inputs_;
    std::optional<States> outputs_;
};

// Waits `ms` without using the processor; the device is served elsewhere.
void pause(int ms);

// What is left of `deadline`, in whole milliseconds, 0 once it has passed.
int remainingMs(const QDeadlineTimer& deadline);

#pragma once

#include <QByteArray>

#include "link/DeviceClient.h"
#include "link/Frames.h"

// One request and its answer at a time over a DeviceClient, for programs that ask the device
// directly instead of through the panel's timers (quiv16e-ctl). Frames are taken the way the
// receive tick takes them: bytes before a "<" are skipped, and from the "<" exactly 35 bytes
// make one frame. Every wait is bounded. The waits block the calling thread, so the device must
// be served by another process or thread.
class FrameExchange {
  public:
    enum class Outcome {
        Frame,     // a whole frame arrived; see check
        TimedOut,  // nothing complete within the limit; the link is still up
        LinkLost,  // the link ended (the device closed it, or a socket error)
    };

    struct Reply {
        Outcome outcome = Outcome::TimedOut;
        QByteArray frame;    // the 35 bytes, for Frame
        FrameCheck check;    // checkStatusFrame(frame), for Frame
        QByteArray skipped;  // bytes before the "<", taken and dropped
    };

    explicit FrameExchange(DeviceClient& client) : client_(client) {}

    // Hands the request to the connection in one write. False when the link is down or the
    // request is empty.
    bool send(const RequestFrame& request);

    // The next status frame, waiting at most `ms` for all of it.
    Reply next(int ms);

    // Whether a whole frame has already arrived, so that next(0) returns it at once; takes in
    // what the network has delivered, without waiting. A device that sends faster than it is
    // asked leaves older frames waiting: reading them all before looking keeps what is shown
    // the newest state, as the panel's receiver does by dropping them.
    bool frameWaiting();

    // Bytes taken from the connection since this exchange began. A link that ends before any
    // came is a device that would not serve this client at all (busy with another one), not
    // one that failed in the middle of a conversation.
    qint64 received() const { return received_; }

  private:
    Reply failed() const;

    DeviceClient& client_;
    qint64 received_ = 0;
};

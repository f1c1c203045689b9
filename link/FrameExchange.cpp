/*
 * Runs one blocking request and reply at a time over a DeviceClient: next skips bytes up to a '<'
 * and reads the rest of a status frame under a single deadline, frameWaiting peeks without
 * waiting, and failures are sorted into TimedOut or LinkLost by the connection state.
 */
#include "link/FrameExchange.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <limits>

namespace {

// An expired deadline gives 0, and a remaining time beyond int's range is held to its maximum.
int remainingMs(const QDeadlineTimer& deadline) {
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

}  // namespace

bool FrameExchange::send(const RequestFrame& request) {
    return request.isValid() && client_.write(request.bytes());
}

bool FrameExchange::frameWaiting() {
    // The second look runs only when takeArrived reports newly delivered bytes.
    for (int look = 0; look < 2; ++look) {
        const QByteArray waiting = client_.peekAll();
        const qsizetype start = waiting.indexOf('<');
        if (start >= 0 && waiting.size() - start >= kStatusFrameSize)
            return true;
        if (look == 0 && !client_.takeArrived())
            return false;
    }
    return false;
}

FrameExchange::Reply FrameExchange::next(int ms) {
    const QDeadlineTimer deadline(ms);
    Reply reply;
    char byte = 0;
    for (;;) {
        if (!client_.read(&byte, 1, remainingMs(deadline))) {
            Reply none = failed();
            none.skipped = reply.skipped;
            return none;
        }
        ++received_;
        if (byte == '<')
            break;
        reply.skipped += byte;
    }

    reply.frame.resize(kStatusFrameSize);
    reply.frame[0] = '<';
    if (!client_.read(reply.frame.data() + 1, kStatusFrameSize - 1, remainingMs(deadline))) {
        Reply none = failed();
        // The '<' was taken as well, so it joins the skipped bytes.
        none.skipped = reply.skipped + '<';
        return none;
    }
    received_ += kStatusFrameSize - 1;
    reply.outcome = Outcome::Frame;
    reply.check = checkStatusFrame(reply.frame);
    return reply;
}

FrameExchange::Reply FrameExchange::failed() const {
    Reply reply;
    reply.outcome = client_.isConnected() ? Outcome::TimedOut : Outcome::LinkLost;
    return reply;
}

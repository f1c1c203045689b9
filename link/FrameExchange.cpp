#include "link/FrameExchange.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <limits>

namespace {

int remainingMs(const QDeadlineTimer& deadline) {
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

}  // namespace

bool FrameExchange::send(const RequestFrame& request) {
    return request.isValid() && client_.write(request.bytes());
}

FrameExchange::Reply FrameExchange::next(int ms) {
    const QDeadlineTimer deadline(ms);
    char byte = 0;
    do {
        if (!client_.read(&byte, 1, remainingMs(deadline)))
            return failed();
        ++received_;
    } while (byte != '<');

    Reply reply;
    reply.frame.resize(kStatusFrameSize);
    reply.frame[0] = '<';
    if (!client_.read(reply.frame.data() + 1, kStatusFrameSize - 1, remainingMs(deadline)))
        return failed();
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

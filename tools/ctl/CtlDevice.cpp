#include "tools/ctl/CtlDevice.h"

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <limits>

#include "link/LinkTexts.h"

namespace {

// Between the first two tries of a device that closed the connection at once; doubled after
// every try, so that a device that is really busy sees a handful of attempts, not dozens.
constexpr int kFirstSettlePauseMs = 20;

}  // namespace

int remainingMs(const QDeadlineTimer& deadline) {
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

void pause(int ms) {
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

CtlDevice::CtlDevice(const CtlCommand& command, const CtlTiming& timing)
    : serial_(command.serial), timing_(timing) {
    client_.setHost(command.host);
    client_.setPort(command.port);
    client_.setConnectTimeout(timing.connectMs);
}

CtlDevice::~CtlDevice() {
    client_.drop();
}

void CtlDevice::open() {
    const QDeadlineTimer settle(timing_.settleMs);
    for (int settlePause = kFirstSettlePauseMs;; settlePause = std::min(2 * settlePause, 1000)) {
        if (!client_.Connect()) {
            throw CtlFailure{kExitFailed, QStringLiteral("%1 (%2:%3).")
                                              .arg(link_texts::connectFailed(), client_.host())
                                              .arg(client_.port())};
        }
        exchange_.emplace(client_);
        if (exchange_->send(statusPoll())) {
            const FrameExchange::Reply reply = exchange_->next(timing_.replyMs);
            if (reply.outcome == FrameExchange::Outcome::TimedOut)
                silent(timing_.replyMs);
            if (reply.outcome == FrameExchange::Outcome::Frame) {
                take(reply);
                return;
            }
        }
        if (exchange_->received() > 0 || settle.hasExpired())
            linkLost();
        client_.drop();
        pause(std::min(settlePause, remainingMs(settle)));
    }
}

std::optional<FrameVerdict> CtlDevice::ask(const RequestFrame& request, int ms) {
    if (!exchange_ || !exchange_->send(request))
        linkLost();
    const FrameExchange::Reply reply = exchange_->next(ms);
    if (reply.outcome == FrameExchange::Outcome::LinkLost)
        linkLost();
    return take(reply);
}

std::optional<FrameVerdict> CtlDevice::take(const FrameExchange::Reply& reply) {
    if (reply.outcome != FrameExchange::Outcome::Frame)
        return std::nullopt;
    switch (reply.check.verdict) {
        case FrameVerdict::SerialError:
            throw CtlFailure{kExitFailed, link_texts::serialRefused()};
        case FrameVerdict::WrongModel:
            throw CtlFailure{kExitFailed, link_texts::wrongModel()};
        case FrameVerdict::Inputs:
            inputs_ = reply.check.channels;
            return reply.check.verdict;
        case FrameVerdict::Outputs:
            outputs_ = reply.check.channels;
            return reply.check.verdict;
        case FrameVerdict::Dropped:
        case FrameVerdict::NoStates:
            break;
    }
    return std::nullopt;
}

void CtlDevice::silent(int ms) const {
    throw CtlFailure{
        kExitFailed,
        QStringLiteral("%1: o módulo não respondeu em %2 ms.").arg(link_texts::timedOut()).arg(ms)};
}

void CtlDevice::linkLost() const {
    // A device that takes the connection and closes it before a single byte of an answer
    // is one that serves somebody else: the simulator does so, and a device busy with a panel
    // may too.
    if (!exchange_ || exchange_->received() == 0) {
        throw CtlFailure{kExitFailed,
                         QStringLiteral("O módulo em %1:%2 recusou a conexão: já está atendendo "
                                        "outro cliente (o painel está conectado a ele?).")
                             .arg(client_.host())
                             .arg(client_.port())};
    }
    throw CtlFailure{
        kExitFailed,
        QStringLiteral("%1: o módulo encerrou a conexão.").arg(link_texts::disconnected())};
}

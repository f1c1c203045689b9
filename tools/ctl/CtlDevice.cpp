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

// How long one answer may go on taking in the frames that arrived behind it. A flooding device
// leaves megabytes queued in the network buffers, far more than the socket holds at once; they
// are all older than what it says now. Bounded, so that a flood without end still lets the
// command go on.
constexpr int kLongestCatchUpMs = 500;

}  // namespace

int remainingMs(const QDeadlineTimer& deadline) {
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

void pause(int ms) {
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

CtlDevice::CtlDevice(const CtlCommand& command, const CtlTiming& timing, Trace trace)
    : serial_(command.serial), timing_(timing), trace_(std::move(trace)) {
    client_.setHost(command.host);
    client_.setPort(command.port);
    client_.setConnectTimeout(timing.connectMs);
}

CtlDevice::~CtlDevice() {
    client_.drop();
}

void CtlDevice::send(const RequestFrame& request) {
    if (trace_)
        trace_(QStringLiteral("-> %1").arg(printableBytes(request.bytes())));
    if (!exchange_ || !exchange_->send(request))
        linkLost();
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
        receivedAtValidFrame_ = 0;
        if (trace_)
            trace_(QStringLiteral("-- conectado a %1:%2").arg(client_.host()).arg(client_.port()));
        const RequestFrame poll = statusPoll();
        if (trace_)
            trace_(QStringLiteral("-> %1").arg(printableBytes(poll.bytes())));
        if (exchange_->send(poll)) {
            const FrameExchange::Reply reply = exchange_->next(timing_.replyMs);
            if (reply.outcome == FrameExchange::Outcome::TimedOut) {
                take(reply);
                silent(timing_.replyMs);
            }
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
    send(request);
    const FrameExchange::Reply reply = exchange_->next(ms);
    if (reply.outcome == FrameExchange::Outcome::LinkLost)
        linkLost();
    std::optional<FrameVerdict> verdict = take(reply);
    const QDeadlineTimer catchUp(kLongestCatchUpMs);
    while (!catchUp.hasExpired() && exchange_->frameWaiting()) {
        if (const std::optional<FrameVerdict> later = take(exchange_->next(0)))
            verdict = later;
    }
    return verdict;
}

std::optional<FrameVerdict> CtlDevice::take(const FrameExchange::Reply& reply) {
    if (trace_ && !reply.skipped.isEmpty())
        trace_(QStringLiteral("<- descartado: %1").arg(printableBytes(reply.skipped)));
    if (reply.outcome != FrameExchange::Outcome::Frame)
        return std::nullopt;
    if (trace_)
        trace_(QStringLiteral("<- %1").arg(printableBytes(reply.frame)));
    switch (reply.check.verdict) {
        case FrameVerdict::SerialError:
            throw CtlFailure{kExitFailed, link_texts::serialRefused()};
        case FrameVerdict::WrongModel:
            throw CtlFailure{kExitFailed, link_texts::wrongModel()};
        case FrameVerdict::Inputs:
            inputs_ = reply.check.channels;
            break;
        case FrameVerdict::Outputs:
            outputs_ = reply.check.channels;
            break;
        case FrameVerdict::NoStates:
            break;
        case FrameVerdict::Dropped:
            return std::nullopt;
    }
    receivedAtValidFrame_ = exchange_->received();
    if (reply.check.verdict == FrameVerdict::NoStates)
        return std::nullopt;
    return reply.check.verdict;
}

qint64 CtlDevice::invalidBytes() const {
    if (!exchange_)
        return 0;
    return exchange_->received() - receivedAtValidFrame_ + client_.bytesAvailable();
}

void CtlDevice::silent(int ms) const {
    if (const qint64 bytes = invalidBytes(); bytes > 0) {
        throw CtlFailure{kExitFailed,
                         QStringLiteral("%1: em %2 ms o módulo enviou %3 bytes que não formam um "
                                        "quadro válido (quadro incompleto, fim errado ou bytes "
                                        "soltos).")
                             .arg(link_texts::timedOut())
                             .arg(ms)
                             .arg(bytes)};
    }
    throw CtlFailure{
        kExitFailed,
        QStringLiteral("%1: o módulo não respondeu em %2 ms.").arg(link_texts::timedOut()).arg(ms)};
}

void CtlDevice::linkLost() const {
    // A device that takes the connection and closes it before a single byte of an answer may
    // be serving somebody else (the simulator does so, and a device busy with a panel may too),
    // or may have failed: what is known is that it closed without answering.
    if (!exchange_ || exchange_->received() == 0) {
        throw CtlFailure{kExitFailed,
                         QStringLiteral("O módulo em %1:%2 aceitou a conexão e a encerrou sem "
                                        "responder. Ele atende um cliente por vez: se o painel "
                                        "estiver conectado a ele, desconecte-o.")
                             .arg(client_.host())
                             .arg(client_.port())};
    }
    throw CtlFailure{
        kExitFailed,
        QStringLiteral("%1: o módulo encerrou a conexão.").arg(link_texts::disconnected())};
}

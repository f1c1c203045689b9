/*
 * The persistence loop first pauses 2 seconds. Each turn then toggles the indicator, takes a
 * journal snapshot and, when the flag is raised, rewrites the table through the writer. It pauses
 * 1 second after database work and 0.5 seconds otherwise. Outcomes are published under mutex_ as
 * written_, failures_ and lastFailed_, and changed_ is notified each time, so waitForWrite can
 * return as soon as a write covering its change count commits or fails.
 */
#include "journal/ReadThread.h"

#include "journal/JournalStore.h"
#include "registry/Database.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// SQLite errors get the database's own message naming the file; any other exception falls back to
// its what() text.
QString describe(const QString& file, const std::exception& e) {
    if (const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&e))
        return Database::errorFor(file, *sqlite).message();
    return QString::fromUtf8(e.what());
}

}  // namespace

TReadThread::TReadThread(std::unique_ptr<SQLite::Database> connection, JournalModel& journal,
                         QObject* parent)
    : QThread(parent), db_(std::move(connection)), writer_(*db_), journal_(journal) {}

TReadThread::~TReadThread() {
    stopLoop();
}

void TReadThread::startLoop() {
    start(QThread::HighPriority);
}

void TReadThread::stopLoop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    wait();
}

void TReadThread::setWriteHook(std::function<void()> hook) {
    writeHook_ = std::move(hook);
}

void TReadThread::run() {
    Execute();
}

void TReadThread::Execute() {
    if (!sleepFor(2000ms))
        return;
    for (;;) {
        const bool wrote = runTurn();
        if (!sleepFor(wrote ? 1000ms : 500ms))
            return;
    }
}

bool TReadThread::sleepFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    // Wakes on stop or on a wake request; clearing wake_ makes one request cut short only the
    // pause under way.
    changed_.wait_for(lock, duration, [this] { return stop_ || wake_; });
    wake_ = false;
    return !stop_;
}

void TReadThread::setColour(QRgb colour) {
    colour_ = colour;
    emit indicatorColour(QColor::fromRgba(colour));
}

bool TReadThread::runTurn() {
    // Alternating the two blues on every turn makes the indicator blink; white marks a write under
    // way.
    setColour(colour_ == kRoyalBlue ? kBlue : kRoyalBlue);
    const JournalSnapshot snap = journal_.snapshot();
    if (!snap.SemaforoVerde)
        return false;

    setColour(kWhite);
    try {
        writer_.write(snap.rows, snap.Num_evento, snap.newEvents, writeHook_);
    } catch (const std::exception& e) {
        // The request stays pending and the next turn tries again; the operator hears of it once.
        {
            std::lock_guard lock(mutex_);
            ++failures_;
            // The failed snapshot's change count lets waitForWrite tell whether this failure
            // covers what it waits for.
            lastFailed_ = snap.changes;
        }
        changed_.notify_all();
        if (!failing_) {
            failing_ = true;
            emit writeFailed(QStringLiteral("Não foi possível gravar o registro de eventos. ") +
                             describe(QString::fromStdString(db_->getFilename()), e));
        }
        return true;
    }
    failing_ = false;
    // storedThrough is the sequence of the last appended row the write carried, or 0 when it
    // carried none.
    journal_.completeWrite(snap.changes,
                           snap.newEvents.empty() ? 0 : snap.newEvents.back().sequence);
    {
        std::lock_guard lock(mutex_);
        // max keeps written_ from going back.
        written_ = std::max(written_, snap.changes);
    }
    changed_.notify_all();
    return true;
}

bool TReadThread::waitForWrite(std::chrono::milliseconds limit) {
    // The target is read before waking the thread, so it covers every change journalled up to this
    // call.
    const quint64 target = journal_.changeCount();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(mutex_);
    if (written_ >= target)
        return true;
    const quint64 failuresBefore = failures_;
    // The wake request ends the loop's current pause, so the write starts without waiting out 0.5
    // or 1 second.
    wake_ = true;
    changed_.notify_all();
    changed_.wait_until(lock, deadline, [&] {
        // Example: target 7. A failed write of snapshot 7 or later ends the wait early with false;
        // a failure of snapshot 5 does not, because a later write may still cover 7.
        return written_ >= target || (failures_ != failuresBefore && lastFailed_ >= target);
    });
    return written_ >= target;
}

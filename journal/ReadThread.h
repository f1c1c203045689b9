#pragma once

#include <SQLiteCpp/Database.h>

#include <QColor>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "journal/JournalModel.h"
#include "journal/JournalStore.h"

// The persistence thread: rewrites BD_Eventos on its own connection whenever the journal has
// changed, and blinks the main window's indicator. It never waits for the user-interface thread:
// the indicator colour and the grid selection reach it as queued signals.
class TReadThread : public QThread {
    Q_OBJECT

  public:
    static constexpr QRgb kRoyalBlue = 0xFF4169E1;
    static constexpr QRgb kBlue = 0xFF0000FF;
    static constexpr QRgb kWhite = 0xFFFFFFFF;

    TReadThread(std::unique_ptr<SQLite::Database> connection, JournalModel& journal,
                QObject* parent = nullptr);
    // Ends the loop in an orderly way (after a write under way) before the object goes.
    ~TReadThread() override;

    // Starts the thread one priority step above normal.
    void startLoop();
    // Asks the loop to end and waits for it. The program itself never calls it; destruction
    // and tests do.
    void stopLoop();

    // One turn of the loop, without its sleep: blink, and when SemaforoVerde is raised, rewrite
    // the table. Returns true when it did database work (the next pause is then the longer one).
    bool runTurn();

    // The exit wait: the caller has raised SemaforoVerde. Wakes the thread and waits, without
    // processing events, at most `limit`, until a write that covers everything journalled up to
    // this call has been committed. true = written; false = not in time, or that write failed.
    bool waitForWrite(std::chrono::milliseconds limit);

    // Runs inside each write transaction, after the rows are in and before the commit.
    void setWriteHook(std::function<void()> hook);

  signals:
    void indicatorColour(QColor colour);
    // Once per run of failed writes; the next success re-arms it.
    void writeFailed(const QString& message);

  protected:
    void run() override;

  private:
    void Execute();
    // Sleeps up to `duration`; a wake request cuts it short. false when the loop is to end.
    bool sleepFor(std::chrono::milliseconds duration);
    void setColour(QRgb colour);

    std::unique_ptr<SQLite::Database> db_;
    JournalWriter writer_;
    JournalModel& journal_;
    std::function<void()> writeHook_;
    QRgb colour_ = kRoyalBlue;  // the indicator as this thread last set it
    bool failing_ = false;

    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    bool wake_ = false;
    quint64 written_ = 0;     // change count of the last committed write
    quint64 failures_ = 0;    // failed writes so far
    quint64 lastFailed_ = 0;  // change count of the last failed write
};

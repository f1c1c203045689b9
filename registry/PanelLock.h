#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <chrono>

// One panel per data root: the lock file "quiv16e.lock" in the root, held by a panel for its whole
// run so that no second panel rewrites the journal from a ring of its own. `quiv16e-db` takes it
// for the length of a command that an open panel could not live with. A lock left behind by a
// killed process is taken over without a question (QLockFile checks that its owner still runs),
// and so is a lock file that a kill or a power cut left without its owner written in. A lock made
// on another machine (a data root on a shared folder) cannot be checked from here and is never
// taken over: refusal() says whose it is and how to release it.
class PanelLock {
  public:
    enum class State {
        Held,        // this object holds the lock
        Busy,        // a running panel (or tool) of this machine holds it
        Elsewhere,   // a process of another machine made it; refusal() names it
        Obstructed,  // something that is not a lock file (a folder) is in its place; refusal()
        Failed,      // the lock file cannot be made; failure() says why
    };

    explicit PanelLock(const QString& root);
    ~PanelLock();

    // Takes the lock, waiting at most `wait` for a holder that is about to let go.
    State take(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    QString failure() const;  // Portuguese, names the file
    // For Elsewhere and Obstructed: what holds the root (the machine, the process and the lock
    // file's path, or the folder in the lock file's place) and how to free it. Portuguese.
    QString refusal() const;
    QString file() const { return file_; }

  private:
    // The holder as the lock file names it; false when it names none.
    bool readHolder();

    QString file_;
    QLockFile lock_;
    State state_ = State::Failed;
    qint64 holderPid_ = 0;
    QString holderApp_;
    QString holderHost_;
    QDateTime made_;
};

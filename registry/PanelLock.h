#pragma once

#include <QLockFile>
#include <QString>
#include <chrono>

// One panel per data root: the lock file "quiv16e.lock" in the root, held by a panel for its whole
// run so that no second panel rewrites the journal from a ring of its own. `quiv16e-db` takes it
// for the length of a command that an open panel could not live with. A lock left behind by a
// killed process is taken over without a question (QLockFile checks that its owner still runs),
// and so is a lock file that a kill or a power cut left without its owner written in.
class PanelLock {
  public:
    enum class State {
        Held,    // this object holds the lock
        Busy,    // a running panel (or tool) holds it
        Failed,  // the lock file cannot be made; failure() says why
    };

    explicit PanelLock(const QString& root);
    ~PanelLock();

    // Takes the lock, waiting at most `wait` for a holder that is about to let go.
    State take(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    QString failure() const;  // Portuguese, names the file
    QString file() const { return file_; }

  private:
    QString file_;
    QLockFile lock_;
};

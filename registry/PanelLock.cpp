#include "registry/PanelLock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// A start writes its process number into the lock file right after creating it.
constexpr qint64 kTornLockAgeSeconds = 5;

}  // namespace

PanelLock::PanelLock(const QString& root)
    : file_(QDir(root).filePath(QStringLiteral("quiv16e.lock"))), lock_(file_) {
    // Held for a whole run: only a dead owner makes a lock stale, never its age.
    lock_.setStaleLockTime(0);
}

PanelLock::~PanelLock() = default;

PanelLock::State PanelLock::take(std::chrono::milliseconds wait) {
    if (lock_.tryLock(static_cast<int>(wait.count())))
        return State::Held;
    if (lock_.error() != QLockFile::LockFailedError)
        return State::Failed;
    // A lock file without its owner's process number was cut short while it was being made (a
    // kill or a power cut right at a start). QLockFile cannot tell whose it is and would refuse
    // every later start; once it is older than any start takes to fill it in, it is removed.
    if (!lock_.getLockInfo(nullptr, nullptr, nullptr)) {
        const QDateTime made = QFileInfo(file_).lastModified();
        if (made.isValid() && made.secsTo(QDateTime::currentDateTime()) >= kTornLockAgeSeconds &&
            lock_.removeStaleLockFile() && lock_.tryLock(0)) {
            return State::Held;
        }
    }
    return State::Busy;
}

QString PanelLock::failure() const {
    return QStringLiteral("Não foi possível criar o arquivo de bloqueio %1.")
        .arg(QDir::toNativeSeparators(file_));
}

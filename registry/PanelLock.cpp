#include "registry/PanelLock.h"

#include <QDir>

PanelLock::PanelLock(const QString& root)
    : file_(QDir(root).filePath(QStringLiteral("quiv16e.lock"))), lock_(file_) {
    // Held for a whole run: only a dead owner makes a lock stale, never its age.
    lock_.setStaleLockTime(0);
}

PanelLock::~PanelLock() = default;

PanelLock::State PanelLock::take(std::chrono::milliseconds wait) {
    if (lock_.tryLock(static_cast<int>(wait.count())))
        return State::Held;
    return lock_.error() == QLockFile::LockFailedError ? State::Busy : State::Failed;
}

QString PanelLock::failure() const {
    return QStringLiteral("Não foi possível criar o arquivo de bloqueio %1.")
        .arg(QDir::toNativeSeparators(file_));
}

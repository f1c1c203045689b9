#include "registry/PanelLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <optional>

namespace {

// A start writes its process number into the lock file right after creating it.
constexpr qint64 kTornLockAgeSeconds = 5;

// QLockFile writes the process number, the program's name, the machine's host name and its unique
// id, one a line; a lock from a machine whose name or id differs is not this machine's to judge.
struct LockContent {
    qint64 pid = 0;
    QString app;
    QString host;
    QByteArray machineId;
};

std::optional<LockContent> readLockFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    LockContent content;
    bool numeric = false;
    content.pid = lines.value(0).toLongLong(&numeric);
    if (!numeric || content.pid <= 0)
        return std::nullopt;
    content.app = QString::fromUtf8(lines.value(1));
    content.host = QString::fromUtf8(lines.value(2));
    content.machineId = lines.value(3);
    return content;
}

bool fromThisMachine(const LockContent& content) {
    // The machine's id decides when the lock carries one: on Windows QLockFile writes the
    // computer's NetBIOS name (upper case, at most 15 characters), which is not the host name
    // QSysInfo gives, so comparing names would take every lock of this machine for a foreign one.
    if (!content.machineId.isEmpty())
        return content.machineId == QSysInfo::machineUniqueId();
    return content.host.isEmpty() ||
           content.host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

}  // namespace

PanelLock::PanelLock(const QString& root)
    : file_(QDir(root).filePath(QStringLiteral("quiv16e.lock"))), lock_(file_) {
    // Held for a whole run: only a dead owner makes a lock stale, never its age.
    lock_.setStaleLockTime(0);
}

PanelLock::~PanelLock() = default;

PanelLock::State PanelLock::take(std::chrono::milliseconds wait) {
    const QFileInfo info(file_);
    if (info.exists() && !info.isFile())
        return state_ = State::Obstructed;
    if (lock_.tryLock(static_cast<int>(wait.count())))
        return state_ = State::Held;
    if (lock_.error() != QLockFile::LockFailedError)
        return state_ = State::Failed;
    if (readHolder())
        return state_ = State::Elsewhere;
    // A lock file without its owner's process number was cut short while it was being made (a
    // kill or a power cut right at a start). QLockFile cannot tell whose it is and would refuse
    // every later start; once it is older than any start takes to fill it in, it is removed.
    if (!lock_.getLockInfo(nullptr, nullptr, nullptr)) {
        const QDateTime made = QFileInfo(file_).lastModified();
        if (made.isValid() && made.secsTo(QDateTime::currentDateTime()) >= kTornLockAgeSeconds &&
            lock_.removeStaleLockFile() && lock_.tryLock(0)) {
            return state_ = State::Held;
        }
    }
    return state_ = State::Busy;
}

bool PanelLock::readHolder() {
    const std::optional<LockContent> content = readLockFile(file_);
    if (!content || fromThisMachine(*content))
        return false;
    holderPid_ = content->pid;
    holderApp_ = content->app;
    holderHost_ = content->host;
    made_ = QFileInfo(file_).lastModified();
    return true;
}

QString PanelLock::failure() const {
    return QStringLiteral("Não foi possível criar o arquivo de bloqueio %1.")
        .arg(QDir::toNativeSeparators(file_));
}

QString PanelLock::refusal() const {
    const QString path = QDir::toNativeSeparators(file_);
    if (state_ == State::Obstructed) {
        return QStringLiteral(
                   "No lugar do arquivo de bloqueio %1 há uma pasta; sem esse arquivo "
                   "não há como garantir um só painel por pasta de dados. Apague ou "
                   "renomeie essa pasta e tente de novo.")
            .arg(path);
    }
    if (state_ != State::Elsewhere)
        return {};
    const QString host = holderHost_.isEmpty() ? QStringLiteral("outro computador")
                                               : QStringLiteral("\"%1\"").arg(holderHost_);
    const QString process = holderApp_.isEmpty()
                                ? QString::number(holderPid_)
                                : QStringLiteral("%1 (%2)").arg(holderPid_).arg(holderApp_);
    const QString when =
        made_.isValid()
            ? QStringLiteral(" em %1").arg(made_.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")))
            : QString();
    return QStringLiteral(
               "A pasta de dados %1 está bloqueada pelo processo %2 do computador %3: "
               "o arquivo de bloqueio %4 foi criado lá%5. Daqui não é possível saber "
               "se aquele painel ainda está aberto. Se ele já foi fechado, apague o "
               "arquivo %4 e tente de novo.")
        .arg(QDir::toNativeSeparators(QFileInfo(file_).absolutePath()), process, host, path, when);
}

#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include "ui/Dialogs.h"

namespace {

// The same root reached by two spellings is one root.
QString canonicalRoot(const QString& root) {
    const QString canonical = QFileInfo(root).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(root).absolutePath()) : canonical;
}

// A local socket name is a file under the temporary folder, or a pipe name on Windows: short,
// and the same for every process that means the same root.
QString serverNameFor(const QString& root) {
    QString key = canonicalRoot(root);
#ifdef Q_OS_WIN
    key = key.toLower();
#endif
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("quiv16e-") + QString::fromLatin1(hash.toHex().left(16));
}

const QByteArray kShowRequest = "mostrar\n";

}  // namespace

SingleInstance::SingleInstance(const QString& root, QObject* parent)
    : QObject(parent), root_(root), lock_(root) {
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(kShowRequest)) {
                    emit showRequested();
                    bringToFront();
                }
            });
        }
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::alreadyOpenText(const QString& root) {
    return QStringLiteral(
               "O Painel de Controle QUIV-16E já está aberto com a pasta de dados %1. Use a "
               "janela que já está aberta; esta não será aberta.")
        .arg(QDir::toNativeSeparators(root));
}

bool SingleInstance::claim(std::chrono::milliseconds wait) {
    // The lock file lives in the root, which a machine's first start has yet to make.
    QDir().mkpath(root_);
    serverName_ = serverNameFor(root_);
    switch (lock_.take(wait)) {
        case PanelLock::State::Held:
            break;
        case PanelLock::State::Busy:
            wakeRunningPanel();
            ShowMsg(alreadyOpenText(root_));
            return false;
        case PanelLock::State::Elsewhere:
        case PanelLock::State::Obstructed:
            ShowMsg(lock_.refusal());
            return false;
        case PanelLock::State::Failed:
            // A root where the lock file cannot be made (full disk, no write permission) takes no
            // database writes either, so no second panel could erase this one's journal. The panel
            // opens and its database start tells the operator what is wrong.
            qWarning("%s", qUtf8Printable(lock_.failure()));
            return true;
    }
    // Only the lock holder listens, so a name left by a killed panel can be taken back. A panel
    // that cannot listen still runs; only the call to the front is lost.
    QLocalServer::removeServer(serverName_);
    server_.listen(serverName_);
    return true;
}

void SingleInstance::setWindow(QWidget* window) {
    window_ = window;
}

void SingleInstance::wakeRunningPanel() const {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(1000))
        return;
    socket.write(kShowRequest);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
}

void SingleInstance::bringToFront() {
    if (!window_ || !window_->isVisible())
        return;
    if (window_->isMinimized())
        window_->showNormal();
    window_->raise();
    window_->activateWindow();
}

/*
 * Turns a failed file, folder or SQLite operation into a Portuguese sentence or clause for the
 * operator by inspecting the path, its folder and the volume under it. The folder checks build on
 * one another: placeProblem looks without writing, and folderProblem adds a probe file.
 * makeFolderProblem and fileProblem climb to or fall back on folderProblem. databaseProblem folds
 * SQLite's extended codes to primary ones and reclassifies input/output errors by the disk's
 * state, words the code, then matches SQLite's message for missing tables and columns before
 * quoting it as a last resort.
 */
#include "registry/Failures.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryFile>

namespace failures {

namespace {

// Shown paths use the platform's separators, so a Windows operator sees backslashes.
QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Below this, a write that failed is taken for the full disk it most likely is: SQLite says only
// "disk I/O error" when its shared-memory file or WAL cannot grow, and a file system may accept
// a new empty file on a full disk.
constexpr qint64 kNearlyFullBytes = 1 << 20;

// A volume that is not valid or not ready comes back as a default, invalid QStorageInfo, which
// makes both disk checks below answer false rather than guess.
QStorageInfo volumeOf(const QString& folder) {
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.isReady() ? storage : QStorageInfo();
}

bool diskNearlyFull(const QString& folder) {
    const QStorageInfo storage = volumeOf(folder);
    return storage.isValid() && storage.bytesAvailable() < kNearlyFullBytes;
}

bool diskReadOnly(const QString& folder) {
    const QStorageInfo storage = volumeOf(folder);
    return storage.isValid() && storage.isReadOnly();
}

// The folder itself and its disk, without making anything.
QString placeProblem(const QString& folder) {
    // The checks run in this order so that the message names the first thing wrong: a file in the
    // folder's place, a missing folder, a read-only disk, then a full one; empty when none holds.
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return QStringLiteral("%1 é um arquivo, não uma pasta").arg(native(folder));
    if (!info.exists())
        return QStringLiteral("a pasta %1 não existe").arg(native(folder));
    if (diskReadOnly(folder))
        return QStringLiteral("o disco da pasta %1 está somente para leitura").arg(native(folder));
    if (diskNearlyFull(folder))
        return QStringLiteral("não há espaço no disco da pasta %1").arg(native(folder));
    return {};
}

// Only the QFileDevice codes with a clear meaning get their own wording; every other code, NoError
// included, gets the generic refusal, so the result is never empty.
QString errorKind(const QFileDevice& file) {
    switch (file.error()) {
        case QFileDevice::ResourceError:
            return QStringLiteral("faltou espaço em disco ou outro recurso do sistema");
        case QFileDevice::PermissionsError:
            return QStringLiteral("o sistema não deu permissão");
        case QFileDevice::WriteError:
            return QStringLiteral("o sistema recusou a gravação");
        case QFileDevice::OpenError:
            return QStringLiteral("o sistema não permitiu criá-lo");
        default:
            return QStringLiteral("o sistema recusou a operação");
    }
}

}  // namespace

QString folderProblem(const QString& folder) {
    QString place = placeProblem(folder);
    if (!place.isEmpty())
        return place;
    // Permissions, access lists and attributes are the system's to judge: only a file made
    // there tells.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".quiv16e-XXXXXX")));
    if (probe.open())
        return {};
    return QStringLiteral("a pasta %1 não permite gravação").arg(native(folder));
}

QString makeFolderProblem(const QString& folder) {
    QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return QStringLiteral("%1 é um arquivo, não uma pasta").arg(native(folder));
    // The nearest folder above that exists is where the new one would go.
    while (!info.exists() && !info.isRoot() && info.absolutePath() != info.absoluteFilePath())
        info.setFile(info.absolutePath());
    const QString problem = folderProblem(info.absoluteFilePath());
    // A folder above that passes every check still did not take the new one, so the generic
    // refusal keeps this never empty.
    return problem.isEmpty() ? QStringLiteral("o sistema recusou a operação") : problem;
}

QString fileProblem(const QString& path, const QFileDevice& file) {
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("%1 é uma pasta, não um arquivo").arg(native(path));
    // ResourceError alone may mean some other resource; only a nearly full disk turns it into the
    // full-disk message.
    if (file.error() == QFileDevice::ResourceError && diskNearlyFull(info.absolutePath()))
        return QStringLiteral("não há espaço no disco da pasta %1")
            .arg(native(info.absolutePath()));
    QString folder = folderProblem(info.absolutePath());
    if (!folder.isEmpty())
        return folder;
    return errorKind(file);
}

QString databasePlaceProblem(const QString& file) {
    const QFileInfo info(file);
    if (info.isDir())
        return QStringLiteral("O banco de dados %1 é uma pasta, não um arquivo.").arg(native(file));
    if (!info.exists())
        return QStringLiteral("O banco de dados %1 não existe.").arg(native(file));
    return {};
}

QString databaseProblem(const QString& name, const SQLite::Exception& e, bool opening,
                        const QString& table) {
    const QString file = native(name);
    const QString folder = QFileInfo(name).absolutePath();
    const QString sqliteText = QString::fromUtf8(e.what());
    // Masking to the low eight bits reduces an extended result code to its primary one, so every
    // SQLITE_IOERR variant lands in the same case.
    int code = e.getErrorCode() & 0xff;
    // Full is tested before read-only, so a disk that is both is reported as full.
    if (code == SQLITE_IOERR && diskNearlyFull(folder))
        code = SQLITE_FULL;
    if (code == SQLITE_IOERR && diskReadOnly(folder))
        code = SQLITE_READONLY;
    switch (code) {
        case SQLITE_NOTADB:
            return QStringLiteral("O arquivo %1 não é um banco de dados SQLite.").arg(file);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("O banco de dados %1 está bloqueado por outro programa.")
                .arg(file);
        case SQLITE_READONLY:
            return QStringLiteral("O banco de dados %1 está somente para leitura.").arg(file);
        case SQLITE_FULL:
            return QStringLiteral("Não há espaço em disco para o banco de dados %1.").arg(file);
        case SQLITE_CORRUPT:
            return QStringLiteral("O banco de dados %1 está danificado.").arg(file);
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return QStringLiteral("O sistema não permite o acesso ao banco de dados %1.").arg(file);
        case SQLITE_CANTOPEN: {
            // A folder at the database's path gets the same wording that databasePlaceProblem
            // gives.
            if (QFileInfo(name).isDir())
                return databasePlaceProblem(name);
            // A database in WAL mode needs to make its companion files beside it.
            const QString problem = folderProblem(folder);
            return problem.isEmpty()
                       ? QStringLiteral("Não foi possível abrir o banco de dados %1.").arg(file)
                       : QStringLiteral("Não foi possível abrir o banco de dados %1: %2.")
                             .arg(file, problem);
        }
        case SQLITE_IOERR: {
            const QString problem = folderProblem(folder);
            return problem.isEmpty()
                       ? QStringLiteral("Erro de leitura ou gravação no banco de dados %1.")
                             .arg(file)
                       : QStringLiteral("Erro de leitura ou gravação no banco de dados %1: %2.")
                             .arg(file, problem);
        }
        default:
            break;
    }
    // What a statement finds missing in a file made by hand or by another program.
    static const QRegularExpression noTable(QStringLiteral("^no such table: (?:\\w+\\.)?(.+)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (?:\\w+\\.)?(.+)$"));
    static const QRegularExpression noColumnIn(
        QStringLiteral("^table (\\S+) has no column named (.+)$"));
    if (const auto match = noTable.match(sqliteText); match.hasMatch()) {
        return QStringLiteral("O banco de dados %1 não tem a tabela %2.")
            .arg(file, match.captured(1));
    }
    if (const auto match = noColumnIn.match(sqliteText); match.hasMatch()) {
        return QStringLiteral("A tabela %1 do banco de dados %2 não tem a coluna \"%3\".")
            .arg(match.captured(1), file, match.captured(2));
    }
    // This message names no table, so the caller's `table`, when given, supplies it.
    if (const auto match = noColumn.match(sqliteText); match.hasMatch()) {
        return table.isEmpty()
                   ? QStringLiteral("O banco de dados %1 não tem a coluna \"%2\".")
                         .arg(file, match.captured(1))
                   : QStringLiteral("A tabela %1 do banco de dados %2 não tem a coluna \"%3\".")
                         .arg(table, file, match.captured(1));
    }
    // Anything unrecognised keeps SQLite's own English text, so no detail is lost.
    return (opening ? QStringLiteral("Não foi possível abrir o banco de dados %1 (SQLite: %2).")
                    : QStringLiteral("Erro no banco de dados %1 (SQLite: %2)."))
        .arg(file, sqliteText);
}

}  // namespace failures

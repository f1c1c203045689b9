/*
 * Works out the data root, taking KOR_QUIV16E_DIR when it is set and the platform's fixed folder
 * otherwise, and builds the database and export paths beneath it.
 */
#include "registry/DataRoot.h"

#include <QDir>
#include <QtGlobal>

namespace DataRoot {

QString path() {
    const QString override = qEnvironmentVariable("KOR_QUIV16E_DIR");
    // A variable that is set but empty counts as unset, so the platform folder is used.
    if (!override.isEmpty())
        return QDir::cleanPath(override);
#ifdef Q_OS_WIN
    return QStringLiteral("C:/KOR_QUIV16E");
#else
    return QDir::homePath() + QStringLiteral("/KOR_QUIV16E");
#endif
}

QString databaseFile() {
    return path() + QStringLiteral("/Bd");
}

QString exportFolder() {
    return path() + u'/' + QLatin1String(kExportFolderName);
}

}  // namespace DataRoot

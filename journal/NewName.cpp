#include "journal/NewName.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#endif

namespace new_name {

#ifdef Q_OS_WIN

Result renameTo(const QString& from, const QString& to, QString* error) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (MoveFileExW(source.c_str(), target.c_str(), 0))
        return Result::Done;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
        return Result::Taken;
    if (error)
        *error = QStringLiteral("erro %1 do Windows").arg(code);
    return Result::Failed;
}

bool syncToDisk(QFile& file) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
}

#else

Result renameTo(const QString& from, const QString& to, QString* error) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int code = 0;
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return Result::Done;
    code = errno;
    // File systems without the exclusive rename say so with these; a second name then does it.
    if (code == EEXIST)
        return Result::Taken;
    if (code != EINVAL && code != ENOSYS && code != EPERM && code != ENOTSUP) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(code));
        return Result::Failed;
    }
#endif
    // A second name for the file, refused when the name exists (a link is not followed), then
    // the first name removed.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return Result::Done;
    }
    code = errno;
    if (code == EEXIST)
        return Result::Taken;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(code));
    return Result::Failed;
}

bool syncToDisk(QFile& file) {
    return ::fsync(file.handle()) == 0;
}

#endif

}  // namespace new_name

#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryFile>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

// Makes a file unwritable for the lifetime of the object, or a folder one in which no file can be
// made, also for a process running as root, which ignores permission bits (the immutable
// attribute holds even for root).
class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const QString& path) : path_(path) {
        QFile::setPermissions(path, readOnly());
#ifdef __linux__
        if (writable())
            immutable_ = setImmutable(true);
#endif
    }
    ~ReadOnlyFile() {
#ifdef __linux__
        if (immutable_)
            setImmutable(false);
#endif
        QFile::setPermissions(path_, readOnly() | QFileDevice::WriteOwner);
    }
    bool writable() const {
        if (QFileInfo(path_).isDir()) {
            QTemporaryFile probe(QDir(path_).filePath(QStringLiteral("probe-XXXXXX")));
            return probe.open();
        }
        QFile file(path_);
        return file.open(QIODevice::ReadWrite);
    }

  private:
    QFileDevice::Permissions readOnly() const {
        const QFileDevice::Permissions read = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
        return QFileInfo(path_).isDir() ? read | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                        : read;
    }
#ifdef __linux__
    bool setImmutable(bool on) {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
#endif
    QString path_;
    bool immutable_ = false;
};

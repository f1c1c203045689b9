#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// A fresh data root for one test: KOR_QUIV16E_DIR points at a temporary folder for the
// lifetime of the object and is restored afterwards.
class TempDataRoot {
  public:
    TempDataRoot() : previous_(qgetenv("KOR_QUIV16E_DIR")) {
        qputenv("KOR_QUIV16E_DIR", dir_.path().toUtf8());
    }
    ~TempDataRoot() {
        if (previous_.isEmpty()) {
            qunsetenv("KOR_QUIV16E_DIR");
        } else {
            qputenv("KOR_QUIV16E_DIR", previous_);
        }
    }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

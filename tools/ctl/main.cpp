// quiv16e-ctl: the device from the command line. The commands live in the quiv_ctl library;
// this only hands them the process's arguments and streams.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "tools/ctl/Ctl.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quiv16e-ctl"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runCtl(QCoreApplication::arguments().mid(1), out, err);
}

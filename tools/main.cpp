#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

#include "tools/Comandos.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runCommand(app.arguments().mid(1), out, err);
}

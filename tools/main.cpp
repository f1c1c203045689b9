#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

#include "tools/Arguments.h"
#include "tools/DbCommands.h"
#include "ui/CommandLine.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
#ifdef Q_OS_WIN
    // Windows hands Qt the command line as UTF-16, which cannot hold a broken byte sequence.
    const QStringList args = app.arguments().mid(1);
#else
    // The bytes as given: a decoding by Qt would turn invalid UTF-8 into U+FFFD unnoticed.
    QByteArrayList raw;
    for (int i = 1; i < argc; ++i)
        raw << QByteArray(argv[i]);
    QString error;
    const std::optional<QStringList> decoded = decodeArguments(raw, &error);
    if (!decoded) {
        err << error << Qt::endl;
        return command_line::kFailed;
    }
    const QStringList& args = *decoded;
#endif
    return runCommand(args, out, err);
}

#include "app/StartOptions.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

#include "ui/CommandLine.h"

namespace start_options {

std::optional<int> handle(int argc, char** argv, Choices& choices) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Painel de controle dos módulos de E/S QUIV-16E.\n"
        "Os dados ficam em $HOME/KOR_QUIV16E (a variável KOR_QUIV16E_DIR troca a pasta)."));
    const QCommandLineOption help = command_line::helpOption();
    const QCommandLineOption version = command_line::versionOption();
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption readOnly(
        QStringLiteral("read-only"),
        QStringLiteral("Painel somente leitura: acompanha as entradas e os alertas, mas não aciona "
                       "saídas, não abre a configuração e não apaga o registro de eventos."));
    parser.addOption(readOnly);
    // Qt's own options are not known here; the application object takes them later.
    parser.parse(args);
    QTextStream out(stdout);
    if (parser.isSet(help)) {
        // There is no application object yet to name the program.
        out << command_line::helpText(parser).replace(QStringLiteral("<executable_name>"),
                                                      QStringLiteral("quiv16e"))
            << "\nCódigos de saída:\n"
               "  0  o painel foi fechado normalmente\n"
               "  1  não há tela gráfica disponível\n";
        return command_line::kSuccess;
    }
    if (parser.isSet(version)) {
        out << command_line::versionLine(QStringLiteral("quiv16e")) << '\n';
        return command_line::kSuccess;
    }
    choices.readOnly = parser.isSet(readOnly);
    return std::nullopt;
}

namespace {

struct HeldMessage {
    QtMsgType type;
    // The context's texts are literals of Qt's code and live as long as the program.
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

QtMessageHandler previous = nullptr;
QList<HeldMessage>* held = nullptr;

void guardedHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(
            "quiv16e: nenhuma tela gráfica disponível; o painel precisa de uma sessão "
            "gráfica.\n",
            stderr);
        std::fflush(stderr);
        std::_Exit(command_line::kFailed);
    }
    held->append({type, context.file, context.line, context.function, context.category, message});
}

}  // namespace

void guard() {
    held = new QList<HeldMessage>;
    previous = qInstallMessageHandler(guardedHandler);
}

void release() {
    qInstallMessageHandler(previous);
    for (const HeldMessage& m : *held)
        qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category),
                          m.text);
    delete held;
    held = nullptr;
}

QIcon applicationIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/app/quiv16e-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace start_options

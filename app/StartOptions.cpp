/*
 * Reads the panel's command line before the application object exists and answers --help and
 * --version itself. It also guards the making of that object, so that a missing display ends the
 * run with one line on standard error. handle() records the -platform value that guardedHandler
 * later names in that line. guard() must run before the QApplication is made and release() after
 * it, because release() uses the list that guard() allocates.
 */
#include "app/StartOptions.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

#include "ui/CommandLine.h"

namespace start_options {

namespace {

// Qt's own options, which the application object takes later: the panel must know them so as
// not to refuse them. Those after the first line take a value.
const char* const kQtFlags[] = {"reverse", "widgetcount", "testability",
                                "nograb",  "dograb",      "sync"};
// Each of these is declared with a value, so -style fusion is parsed as one option and its value,
// not as an option followed by a stray argument.
const char* const kQtValueOptions[] = {"platform",
                                       "platformpluginpath",
                                       "platformtheme",
                                       "plugin",
                                       "qwindowgeometry",
                                       "geometry",
                                       "qwindowtitle",
                                       "title",
                                       "qwindowicon",
                                       "icon",
                                       "session",
                                       "style",
                                       "stylesheet",
                                       "display",
                                       "name",
                                       "visual",
                                       "qmljsdebugger"};

// The -platform the command line names, for the message when no display can be reached.
QString platformArgument;

}  // namespace

// Converts argv from the local 8-bit encoding, then hands the process's own standard streams to
// the overload that does the work.
std::optional<int> handle(int argc, char** argv, Choices& choices) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return handle(args, out, err, choices);
}

std::optional<int> handle(const QStringList& args, QTextStream& out, QTextStream& err,
                          Choices& choices) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Painel de controle dos módulos de E/S QUIV-16E.\n"
        "Os dados ficam em $HOME/KOR_QUIV16E (a variável KOR_QUIV16E_DIR troca a pasta)."));
    // Qt's options are written with one dash (-platform xcb), as Qt documents them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = command_line::helpOption();
    const QCommandLineOption version = command_line::versionOption();
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption readOnly(
        QStringLiteral("read-only"),
        QStringLiteral("Painel somente leitura: acompanha as entradas e os alertas, mas não aciona "
                       "saídas, não abre a configuração e não apaga o registro de eventos."));
    parser.addOption(readOnly);
    // These are declared only so that parse() accepts them. They are hidden from --help, and only
    // -platform's value is ever read.
    for (const char* name : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("valor"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // There is no application object yet to name the program.
    const auto usage = [&parser] {
        return command_line::helpText(parser).replace(QStringLiteral("<executable_name>"),
                                                      QStringLiteral("quiv16e"));
    };
    // A parse error and a positional argument both end with the usage error. When there are
    // positionals only the first is named, so quiv16e foo bar reports Argumento inesperado: foo.
    if (!parser.parse(args) || !parser.positionalArguments().isEmpty()) {
        const QString problem =
            parser.positionalArguments().isEmpty()
                ? command_line::parserError(parser.errorText())
                : QStringLiteral("Argumento inesperado: %1.").arg(parser.positionalArguments()[0]);
        err << "quiv16e: " << problem << "\n\n" << usage();
        err.flush();
        return command_line::kUsageError;
    }
    if (parser.isSet(help)) {
        out << usage()
            << "\nCódigos de saída:\n"
               "  0  o painel foi fechado normalmente\n"
               "  1  não há tela gráfica disponível\n"
               "  2  erro de uso (opção ou argumento desconhecido)\n";
        return command_line::kSuccess;
    }
    if (parser.isSet(version)) {
        out << command_line::versionLine(QStringLiteral("quiv16e")) << '\n';
        return command_line::kSuccess;
    }
    choices.readOnly = parser.isSet(readOnly);
    // Kept for the fatal message handler, which has no other way to learn the command line's
    // platform.
    platformArgument = parser.value(QStringLiteral("platform"));
    return std::nullopt;
}

QString noDisplayMessage(const QString& platform, const QString& qtQpaPlatform,
                         const QString& display, const QString& waylandDisplay,
                         const QStringList& qtSaid) {
    const auto named = [](const QString& name, const QString& value) {
        return value.isEmpty() ? QStringLiteral("%1 não definida").arg(name)
                               : QStringLiteral("%1=\"%2\"").arg(name, value);
    };
    // An explicit -platform leaves QT_QPA_PLATFORM out of the list. With neither set, only the
    // display variables are named, for example DISPLAY=":0", WAYLAND_DISPLAY não definida.
    QStringList tried;
    if (!platform.isEmpty())
        tried << QStringLiteral("-platform \"%1\"").arg(platform);
    else if (!qtQpaPlatform.isEmpty())
        tried << named(QStringLiteral("QT_QPA_PLATFORM"), qtQpaPlatform);
    tried << named(QStringLiteral("DISPLAY"), display)
          << named(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
    QStringList said;
    // Each text is copied so it can be cut to its first line. A repeated line is dropped, and the
    // first occurrence keeps its place.
    for (QString text : qtSaid) {
        // Qt's report runs over several lines; the first says what failed.
        text = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        if (!text.isEmpty() && !said.contains(text))
            said << text;
    }
    QString message = QStringLiteral(
                          "quiv16e: nenhuma tela gráfica disponível; o painel precisa de uma "
                          "sessão gráfica (tentado: %1).")
                          .arg(tried.join(QStringLiteral(", ")));
    if (!said.isEmpty())
        message += QStringLiteral(" O Qt informou: %1").arg(said.join(QStringLiteral("; ")));
    return message;
}

namespace {

// One message held back between guard() and release(), with its context split into parts so that
// it can be rebuilt for the replay.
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
// Allocated by guard() and freed by release(); it is null outside that window.
QList<HeldMessage>* held = nullptr;

void guardedHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Any fatal message while guarded is taken as the display failure. The held warnings and
    // errors, plus the fatal text, go to noDisplayMessage; debug and info messages are left out.
    // std::_Exit then ends the process with kFailed at once, so neither Qt's abort nor the exit
    // handlers run.
    if (type == QtFatalMsg) {
        QStringList said;
        for (const HeldMessage& m : *held) {
            if (m.type != QtDebugMsg && m.type != QtInfoMsg)
                said << m.text;
        }
        said << message;
        const QString line = noDisplayMessage(
            platformArgument, qEnvironmentVariable("QT_QPA_PLATFORM"),
            qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"), said);
        std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        std::_Exit(command_line::kFailed);
    }
    // Everything else is only held, not shown, until release() replays it for a run that found its
    // display.
    held->append({type, context.file, context.line, context.function, context.category, message});
}

}  // namespace

void guard() {
    // Must run before the QApplication is constructed, because that construction is where Qt fails
    // without a display.
    held = new QList<HeldMessage>;
    previous = qInstallMessageHandler(guardedHandler);
}

void release() {
    // The previous handler is put back first, so the replay below reaches it instead of being held
    // again. The messages come out in the order they arrived.
    qInstallMessageHandler(previous);
    for (const HeldMessage& m : *held)
        qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category),
                          m.text);
    delete held;
    held = nullptr;
}

QIcon applicationIcon() {
    QIcon icon;
    // Seven sizes from the resources, 16 to 256 pixels; Qt picks the closest one for each place
    // the icon is drawn.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/app/quiv16e-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace start_options

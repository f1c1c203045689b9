// quiv16e-sim: a QUIV-16E on a TCP port, for trying the panel and training operators without a
// device. Options and commands: sim/README.md.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "sim/Console.h"
#include "sim/DeviceSimulator.h"
#include "ui/CommandLine.h"

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#else
#include <iostream>
#include <string>
#include <thread>
#endif

namespace {

// One text stream on stdout serves every message and the help text, so output from different calls
// keeps its order in a single buffer.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// Qt::endl ends the line and flushes it, so each message appears at once even when stdout is a
// pipe or a file.
void say(const QString& text) {
    out() << text << Qt::endl;
}

// Puts the clock time with milliseconds in front of the text, for example "14:03:07.251 " before a
// script step; notices, traces, script steps and demo changes all pass through here.
void logLine(const QString& text) {
    say(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + text);
}

// The message goes to stderr and the code comes back so that main can return it as the exit
// status; kFailed is the default and option errors pass kUsageError.
int fail(const QString& message, int code = command_line::kFailed) {
    QTextStream(stderr) << message << Qt::endl;
    return code;
}

// The serial as the panel stores it: five characters, a shorter number zero-filled.
std::optional<QByteArray> serialOption(const QString& text) {
    // Any five characters are taken as they are, digits or not.
    if (text.size() == 5)
        return text.toLatin1();
    // Otherwise the text must be an unsigned number of at most five characters, zero-filled on the
    // left: "7" gives "00007" and "007" also gives "00007"; "abc", an empty text or "123456" give
    // nullopt.
    bool number = false;
    const uint value = text.toUInt(&number);
    if (!number || text.size() > 5)
        return std::nullopt;
    return QByteArray::number(value).rightJustified(5, '0');
}

// Runs a command from standard input or a script, and returns what to show.
QString runLine(DeviceSimulator& sim, const SimCommand& command) {
    // quit() only asks the event loop to stop once it is back in control, so the command still
    // runs and its reply is still shown.
    if (command.kind == SimCommand::Kind::Quit)
        QCoreApplication::quit();
    return runCommand(sim, command);
}

void handleInputLine(DeviceSimulator& sim, const QString& line) {
    // Blank lines are skipped without a reply; a line that does not parse shows the parser's error
    // in place of a reply.
    if (line.trimmed().isEmpty())
        return;
    QString error;
    if (const std::optional<SimCommand> command = parseCommand(line, &error))
        say(runLine(sim, *command));
    else
        say(error);
}

#ifdef Q_OS_UNIX
// The handler writes to end 1 and the notifier reads end 0; both stay -1 if socketpair fails.
int signalPipe[2] = {-1, -1};

// Only write() is called here, because a handler may call only async-signal-safe functions; the
// byte wakes the event loop, which does the quitting.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so the simulator closes its socket on the way out.
void quitOnSignals(QObject* owner) {
    // If the pair cannot be made, SIGINT and SIGTERM keep their default action, and the process
    // ends without leaving the event loop.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char byte;
        // Reading the byte empties the socket, so the notifier does not fire again for the same
        // signal.
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART restarts a blocking call that the signal interrupts instead of making it fail
    // with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Commands from standard input, read inside the event loop; its end ends the simulator.
void readStandardInput(DeviceSimulator& sim) {
    // The notifier is parented to sim, and the heap buffer for a partial line is freed when the
    // notifier is destroyed, so both live exactly as long as sim.
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &sim);
    auto* pending = new QByteArray;
    QObject::connect(notifier, &QObject::destroyed, [pending] { delete pending; });
    QObject::connect(notifier, &QSocketNotifier::activated, &sim, [&sim, notifier, pending] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // A result of 0 means end of input, such as Ctrl+D or a closed pipe, and a negative one an
        // error. In both cases the notifier is disabled so it stops firing, a last line without a
        // newline still runs, and the simulator quits.
        if (got <= 0) {
            notifier->setEnabled(false);
            if (!pending->isEmpty())
                handleInputLine(sim, QString::fromUtf8(*pending));
            QCoreApplication::quit();
            return;
        }
        pending->append(buffer, got);
        qsizetype end;
        // One read can bring several lines or part of one. For example, "in 1\nout" runs "in 1"
        // and keeps "out" until the rest of it arrives.
        while ((end = pending->indexOf('\n')) >= 0) {
            handleInputLine(sim, QString::fromUtf8(pending->left(end)));
            pending->remove(0, end + 1);
        }
        // A line without an end that keeps growing is not a command.
        if (pending->size() > 1024)
            pending->clear();
    });
}
#else
void quitOnSignals(QObject*) {}

void readStandardInput(DeviceSimulator& sim) {
    // No socket notifier for a console here: a reader thread hands each line to the loop. It
    // is left to end with the process, blocked in its read.
    std::thread([&sim] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString text = QString::fromLocal8Bit(line.c_str());
            // Posting to sim from another thread queues the call, so handleInputLine runs on the
            // main thread; the text is captured by value.
            QMetaObject::invokeMethod(&sim, [&sim, text] { handleInputLine(sim, text); });
        }
        // This quit is queued after every line already posted, so those lines run first.
        QMetaObject::invokeMethod(&sim, [] { QCoreApplication::quit(); });
    }).detach();
}
#endif

// Plays the script's steps at their times, counted from the start of the simulator.
void playScript(DeviceSimulator& sim, const QList<ScriptStep>& steps) {
    // A single-shot timer is armed again for each next step; the clock and the step index sit in
    // shared_ptrs so that both lambdas can share them after this function returns.
    auto* timer = new QTimer(&sim);
    timer->setSingleShot(true);
    auto clock = std::make_shared<QElapsedTimer>();
    auto next = std::make_shared<qsizetype>(0);
    // Step times count from here, which is after the socket is listening.
    clock->start();
    const auto schedule = [timer, clock, next, steps] {
        // Between 0 and the step's own int time.
        if (*next < steps.size())
            timer->start(int(std::max<qint64>(0, steps[*next].atMs - clock->elapsed())));
    };
    QObject::connect(timer, &QTimer::timeout, &sim, [&sim, clock, next, steps, schedule] {
        // Every step that is already due runs in this one timeout, in script order. Steps with
        // equal times, or steps the timer fired late for, do not each wait for another timeout.
        while (*next < steps.size() && steps[*next].atMs <= clock->elapsed()) {
            const ScriptStep& step = steps[(*next)++];
            logLine(QStringLiteral("roteiro: %1 -> %2").arg(step.text, runLine(sim, step.command)));
        }
        // After the last step, schedule does not arm the timer again, and the script is over.
        schedule();
    });
    schedule();
}

// Every few seconds one or two inputs change at random, so a panel has something to show.
void runDemo(DeviceSimulator& sim) {
    auto* timer = new QTimer(&sim);
    timer->setInterval(3000);
    QObject::connect(timer, &QTimer::timeout, &sim, [&sim] {
        // bounded(2) gives 0 or 1, so each tick makes 1 or 2 changes; the same input can be drawn
        // twice in one tick, which turns it back to how it was.
        const int changes = 1 + QRandomGenerator::global()->bounded(2);
        for (int i = 0; i < changes; ++i) {
            // bounded(kChannels) gives 0 to kChannels-1, so inputs are numbered from 1 to
            // kChannels.
            const int n = 1 + QRandomGenerator::global()->bounded(kChannels);
            sim.setInput(n, !sim.input(n));
            logLine(QStringLiteral("demonstração: entrada %1 %2")
                        .arg(n)
                        .arg(sim.input(n) ? "ligada" : "desligada"));
        }
    });
    timer->start();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quiv16e-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulador do módulo QUIV-16E: 16 entradas, 16 saídas, por TCP."));
    const QCommandLineOption helpOption = command_line::helpOption();
    const QCommandLineOption versionOption = command_line::versionOption();
    parser.addOptions({helpOption, versionOption});
    const QCommandLineOption listenOption(QStringLiteral("listen"),
                                          QStringLiteral("Endereço de escuta (padrão 127.0.0.1)."),
                                          QStringLiteral("endereço"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption remoteOption(
        QStringLiteral("allow-remote"),
        QStringLiteral("Aceita um endereço de escuta fora da própria máquina."));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Porta TCP (padrão 5000; 0 = livre)."),
                                        QStringLiteral("porta"), QStringLiteral("5000"));
    const QCommandLineOption serialOpt(QStringLiteral("serial"),
                                       QStringLiteral("Número de série (padrão 00001)."),
                                       QStringLiteral("série"), QStringLiteral("00001"));
    const QCommandLineOption modelOption(
        QStringLiteral("model"), QStringLiteral("Código do modelo, um caractere (padrão 3)."),
        QStringLiteral("código"), QStringLiteral("3"));
    const QCommandLineOption scriptOption(QStringLiteral("script"),
                                          QStringLiteral("Roteiro de linhas \"<ms> <comando>\"."),
                                          QStringLiteral("arquivo"));
    const QCommandLineOption demoOption(
        QStringLiteral("demo"), QStringLiteral("Muda entradas ao acaso a cada 3 segundos."));
    QStringList faultNames;
    for (int i = 0; i < DeviceSimulator::FaultCount; ++i)
        faultNames << DeviceSimulator::faultName(DeviceSimulator::Fault(i));
    const QCommandLineOption faultOption(
        QStringLiteral("fault"),
        QStringLiteral("Começa com esta falha ativa (repetível): %1.")
            .arg(faultNames.join(QStringLiteral(", "))),
        QStringLiteral("nome"));
    const QCommandLineOption verboseOption(
        QStringLiteral("verbose"), QStringLiteral("Mostra cada quadro recebido e enviado."));
    const QCommandLineOption noStdinOption(
        QStringLiteral("no-stdin"),
        QStringLiteral("Não lê comandos da entrada padrão (para rodar em segundo plano)."));
    parser.addOptions({listenOption, remoteOption, portOption, serialOpt, modelOption, scriptOption,
                       demoOption, faultOption, verboseOption, noStdinOption});
    // parse() is used instead of process() so that a bad option returns kUsageError from here
    // rather than ending the process inside Qt.
    if (!parser.parse(app.arguments()))
        return fail(command_line::parserError(parser.errorText()) +
                        QStringLiteral(" Use: quiv16e-sim --help"),
                    command_line::kUsageError);
    // Help and version are answered before any option value is checked, so a bad port or serial
    // does not hide them.
    if (parser.isSet(helpOption)) {
        out() << command_line::helpText(parser) << '\n'
              << command_line::exitStatusHelp() << Qt::flush;
        return command_line::kSuccess;
    }
    if (parser.isSet(versionOption)) {
        say(command_line::versionLine(QStringLiteral("quiv16e-sim")));
        return command_line::kSuccess;
    }

    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("Argumento inesperado: %1").arg(parser.positionalArguments()[0]),
                    command_line::kUsageError);
    QHostAddress address;
    if (!address.setAddress(parser.value(listenOption)))
        return fail(
            QStringLiteral("Endereço de escuta inválido: %1").arg(parser.value(listenOption)),
            command_line::kUsageError);
    if (!address.isLoopback() && !parser.isSet(remoteOption))
        return fail(QStringLiteral("O endereço %1 não é local; use --allow-remote para aceitar "
                                   "conexões de outras máquinas.")
                        .arg(address.toString()),
                    command_line::kUsageError);
    bool portOk = false;
    // Port 0 is accepted and lets the system choose a free port; the greeting below prints the
    // port that was actually bound.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return fail(
            QStringLiteral("Porta inválida: %1 (use 0 a 65535)").arg(parser.value(portOption)),
            command_line::kUsageError);
    const std::optional<QByteArray> serial = serialOption(parser.value(serialOpt));
    if (!serial)
        return fail(QStringLiteral("Número de série inválido: %1 (5 caracteres, ou um número de "
                                   "até 5 dígitos)")
                        .arg(parser.value(serialOpt)),
                    command_line::kUsageError);
    const QByteArray model = parser.value(modelOption).toLatin1();
    // The model must be exactly one byte after Latin-1 conversion.
    if (model.size() != 1)
        return fail(QStringLiteral("Código de modelo inválido: %1 (um caractere)")
                        .arg(parser.value(modelOption)),
                    command_line::kUsageError);

    DeviceSimulator sim;
    sim.setSerial(*serial);
    sim.setModel(model[0]);
    // --fault can be repeated; the first unknown name stops startup before anything listens.
    for (const QString& name : parser.values(faultOption)) {
        const std::optional<DeviceSimulator::Fault> fault = DeviceSimulator::faultFromName(name);
        if (!fault) {
            return fail(QStringLiteral("Falha desconhecida: %1. Falhas válidas: %2.")
                            .arg(name, faultNames.join(QStringLiteral(", "))),
                        command_line::kUsageError);
        }
        sim.setFault(*fault, true);
    }
    QList<ScriptStep> script;
    if (parser.isSet(scriptOption)) {
        QFile file(parser.value(scriptOption));
        // Text mode turns CRLF line endings into plain newlines before the script is parsed.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return fail(QStringLiteral("Não foi possível abrir o roteiro %1: %2")
                            .arg(file.fileName(), file.errorString()));
        QString error;
        const std::optional<QList<ScriptStep>> steps =
            parseScript(QString::fromUtf8(file.readAll()), &error);
        if (!steps)
            return fail(error, command_line::kUsageError);
        script = *steps;
    }

    // Notices are always logged with the time; frame traces are logged only with --verbose.
    QObject::connect(&sim, &DeviceSimulator::noticed, &sim, logLine);
    if (parser.isSet(verboseOption))
        QObject::connect(&sim, &DeviceSimulator::traced, &sim, logLine);

    // Listening comes before the signal, input, script and demo setup, so a failure here returns
    // before any of them has started.
    if (!sim.listen(address, quint16(port))) {
        // A port already in use gets its own hint; any other error shows the server's own message.
        const QString reason =
            sim.serverError() == QAbstractSocket::AddressInUseError
                ? QStringLiteral("a porta já está em uso (outro simulador aberto?)")
                : sim.errorString();
        return fail(QStringLiteral("Não foi possível escutar em %1:%2: %3")
                        .arg(address.toString())
                        .arg(port)
                        .arg(reason));
    }
    // The shown address and port come from the server, so they hold the real port when 0 was asked
    // for.
    say(QStringLiteral("Escutando em %1:%2").arg(sim.address().toString()).arg(sim.port()));
    say(QStringLiteral("Série %1, modelo %2. Digite help para ver os comandos.")
            .arg(QString::fromLatin1(sim.serial()))
            .arg(QLatin1Char(sim.model())));

    // Every notifier and timer set up from here on is a child of sim and is destroyed with it
    // after the event loop ends.
    quitOnSignals(&sim);
    if (!parser.isSet(noStdinOption))
        readStandardInput(sim);
    if (!script.isEmpty())
        playScript(sim, script);
    if (parser.isSet(demoOption))
        runDemo(sim);

    // exec returns after a quit command, the end of standard input or SIGINT/SIGTERM; the closing
    // message is printed only on these normal exits.
    const int code = app.exec();
    say(QStringLiteral("Simulador encerrado."));
    return code;
}

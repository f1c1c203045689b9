/*
 * Turns operator text into SimCommand values and carries them out on a DeviceSimulator.
 * parseCommand splits a line into words, checks the verb and its arguments, and on refusal writes
 * a Portuguese message into *error when a pointer is given. runCommand applies a parsed command
 * and returns the reply, and parseScript feeds each "<ms> <command>" line through parseCommand,
 * then orders the steps by time. The helpers in the anonymous namespace build the fault list, help
 * and state texts those replies show.
 */
#include "sim/Console.h"

#include <QStringList>
#include <algorithm>

namespace {

QString faultList() {
    QStringList names;
    for (int i = 0; i < DeviceSimulator::FaultCount; ++i)
        names << DeviceSimulator::faultName(DeviceSimulator::Fault(i));
    return names.join(QStringLiteral(", "));
}

// Channel 1 comes first, on the left, with a space after every fourth channel but the last: a mask
// of 0x0005 starts "1010 0000".
QString bits(quint16 mask) {
    QString text;
    for (int n = 1; n <= kChannels; ++n) {
        text += (mask >> (n - 1) & 1) ? QLatin1Char('1') : QLatin1Char('0');
        if (n % 4 == 0 && n < kChannels)
            text += QLatin1Char(' ');
    }
    return text;
}

QString helpText() {
    return QStringLiteral(
               "Comandos:\n"
               "  in <1-16> on|off|toggle   liga, desliga ou inverte uma entrada\n"
               "  fault <nome> on|off       liga ou desliga uma falha\n"
               "  show                      mostra entradas, saídas, falhas e cliente\n"
               "  help                      esta lista\n"
               "  quit                      encerra o simulador\n"
               "Falhas: %1")
        .arg(faultList());
}

QString stateText(const DeviceSimulator& sim) {
    QStringList active;
    for (int i = 0; i < DeviceSimulator::FaultCount; ++i) {
        if (sim.fault(DeviceSimulator::Fault(i)))
            active << DeviceSimulator::faultName(DeviceSimulator::Fault(i));
    }
    return QStringLiteral(
               "Entradas 1-16: %1\n"
               "Saídas   1-16: %2\n"
               "Falhas ativas: %3\n"
               "Cliente: %4")
        .arg(bits(sim.inputs()), bits(sim.outputs()),
             active.isEmpty() ? QStringLiteral("nenhuma") : active.join(QStringLiteral(", ")),
             sim.hasClient() ? sim.clientText() : QStringLiteral("nenhum"));
}

}  // namespace

std::optional<SimCommand> parseCommand(QStringView line, QString* error) {
    // Trimming and SkipEmptyParts let words be separated by any number of spaces; only the space
    // character separates, so a tab inside the line stays part of a word.
    const QList<QStringView> words = line.trimmed().split(u' ', Qt::SkipEmptyParts);
    SimCommand command;
    const auto fail = [&](const QString& message) -> std::optional<SimCommand> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (words.isEmpty())
        return fail(QStringLiteral("Linha vazia (digite help)"));
    const QStringView verb = words[0];
    // These verbs take no arguments: "show x" fails every branch and ends as an unknown command.
    if (verb == u"show" && words.size() == 1) {
        command.kind = SimCommand::Kind::Show;
    } else if (verb == u"help" && words.size() == 1) {
        command.kind = SimCommand::Kind::Help;
    } else if (verb == u"quit" && words.size() == 1) {
        command.kind = SimCommand::Kind::Quit;
    } else if (verb == u"in") {
        bool number = false;
        // The number is read only when there are exactly three words, so any other count leaves
        // `number` false and gives the usage message; this also makes words[2] below safe to read.
        const int n = words.size() == 3 ? words[1].toInt(&number) : 0;
        if (!number)
            return fail(QStringLiteral("Use: in <1-16> on|off|toggle"));
        // "in 17 on" parses as a number but is refused here, naming the word as typed.
        if (n < 1 || n > kChannels)
            return fail(QStringLiteral("Entrada inválida: %1 (use 1 a 16)").arg(words[1]));
        command.kind = SimCommand::Kind::Input;
        command.input = n;
        if (words[2] == u"on")
            command.action = SimCommand::Action::On;
        else if (words[2] == u"off")
            command.action = SimCommand::Action::Off;
        else if (words[2] == u"toggle")
            command.action = SimCommand::Action::Toggle;
        else
            return fail(QStringLiteral("Use: in <1-16> on|off|toggle"));
    } else if (verb == u"fault") {
        // The action is checked before the name, so a bad action reports usage with the fault
        // list. The fault name matches in any case, while the verb and "on"/"off" must be
        // lowercase.
        if (words.size() != 3 || (words[2] != u"on" && words[2] != u"off"))
            return fail(QStringLiteral("Use: fault <nome> on|off (falhas: %1)").arg(faultList()));
        const std::optional<DeviceSimulator::Fault> fault =
            DeviceSimulator::faultFromName(words[1]);
        if (!fault)
            return fail(QStringLiteral("Falha desconhecida: %1 (falhas: %2)")
                            .arg(words[1].toString(), faultList()));
        command.kind = SimCommand::Kind::Fault;
        command.fault = *fault;
        command.action = words[2] == u"on" ? SimCommand::Action::On : SimCommand::Action::Off;
    } else {
        return fail(QStringLiteral("Comando desconhecido: %1 (digite help)").arg(line.trimmed()));
    }
    return command;
}

QString runCommand(DeviceSimulator& sim, const SimCommand& command) {
    switch (command.kind) {
        case SimCommand::Kind::Input: {
            const int n = command.input;
            // Toggle inverts the input's current state; the reply reports the state asked for,
            // which setInput leaves as is when it already holds.
            const bool on = command.action == SimCommand::Action::Toggle
                                ? !sim.input(n)
                                : command.action == SimCommand::Action::On;
            sim.setInput(n, on);
            return QStringLiteral("Entrada %1 %2").arg(n).arg(on ? "ligada" : "desligada");
        }
        case SimCommand::Kind::Fault: {
            const bool on = command.action == SimCommand::Action::On;
            sim.setFault(command.fault, on);
            return QStringLiteral("Falha %1 %2")
                .arg(DeviceSimulator::faultName(command.fault), on ? "ativa" : "inativa");
        }
        case SimCommand::Kind::Show:
            return stateText(sim);
        case SimCommand::Kind::Help:
            return helpText();
        case SimCommand::Kind::Quit:
            return QStringLiteral("Encerrando");
    }
    // Reached only for a kind outside the enum's values.
    return QString();
}

std::optional<QList<ScriptStep>> parseScript(const QString& text, QString* error) {
    QList<ScriptStep> steps;
    // trimmed() below also removes a trailing '\r', so scripts with CRLF line ends parse the same.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Line numbers in the message count from 1 and include blank and comment lines, so they
        // match the file as written.
        const auto fail = [&](const QString& message) -> std::optional<QList<ScriptStep>> {
            if (error)
                *error = QStringLiteral("Roteiro, linha %1: %2").arg(i + 1).arg(message);
            return std::nullopt;
        };
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        bool number = false;
        // The time is the text before the first space, so "500" alone or "abc in 1 on" fails. For
        // "1500 in 3 on", atMs is 1500 and the command text is "in 3 on".
        const int atMs = blank > 0 ? QStringView(line).first(blank).toInt(&number) : 0;
        if (!number || atMs < 0)
            return fail(QStringLiteral("esperado \"<ms> <comando>\""));
        ScriptStep step;
        step.atMs = atMs;
        step.text = line.mid(blank + 1).trimmed();
        QString problem;
        const std::optional<SimCommand> command = parseCommand(step.text, &problem);
        if (!command)
            return fail(problem);
        step.command = *command;
        steps << step;
    }
    // A stable sort keeps file order for equal times: "100 in 1 on" then "100 in 1 off" runs in
    // that order.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.atMs < b.atMs; });
    return steps;
}

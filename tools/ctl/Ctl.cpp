#include "tools/ctl/Ctl.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "link/Frames.h"
#include "registry/SiteStore.h"

namespace {

QString inputName(int n) {
    return QStringLiteral("E%1").arg(n);
}

QString outputName(int n) {
    return QStringLiteral("S%1").arg(n);
}

QString onOff(bool on) {
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// One command against one device: the parsed command line, the site's channels, the
// conversation and where results go.
class Session {
  public:
    Session(const CtlCommand& command, const SiteChannels& channels, const CtlTiming& timing,
            QTextStream& out)
        : c_(command), channels_(channels), timing_(timing), out_(out), device_(command, timing) {}

    int run() {
        device_.open();
        switch (c_.verb) {
            case CtlVerb::Status:
                return status();
            case CtlVerb::Watch:
                return watch();
            case CtlVerb::On:
            case CtlVerb::Off:
                return switchOutput(c_.verb == CtlVerb::On);
            case CtlVerb::Pulse:
                return pulse();
            case CtlVerb::Wait:
                return wait();
        }
        return kExitUsage;
    }

  private:
    // Input n as the panel shows it: a normally-closed input reads inverted.
    bool shownInput(int n) const {
        return (*device_.inputs())[n - 1] != channels_.normallyClosed[n];
    }
    bool output(int n) const { return (*device_.outputs())[n - 1]; }

    // Asks until both an input frame and an output frame have come, within two answers' time.
    void readBoth() {
        const int limit = 2 * timing_.replyMs;
        const QDeadlineTimer deadline(limit);
        while (!device_.inputs() || !device_.outputs()) {
            if (deadline.hasExpired())
                device_.silent(limit);
            const RequestFrame request =
                device_.inputs() ? device_.outputStateRequest() : device_.statusPoll();
            if (!device_.ask(request, remainingMs(deadline)))
                pause(std::min(timing_.pollMs, remainingMs(deadline)));
        }
    }

    QJsonObject inputJson(int n) const {
        return {{"channel", inputName(n)},
                {"name", channels_.inputNames[n]},
                {"on", shownInput(n)},
                {"nf", channels_.normallyClosed[n]}};
    }

    QJsonObject outputJson(int n) const {
        return {{"channel", outputName(n)},
                {"name", channels_.outputNames[n]},
                {"on", output(n)},
                {"pulse", channels_.pulse[n]},
                {"pulse_ms", channels_.pulseMs[n]}};
    }

    void print(const QJsonObject& object) {
        out_ << QJsonDocument(object).toJson(QJsonDocument::Compact) << Qt::endl;
    }

    QString heading() const {
        const QString where =
            QStringLiteral("%1:%2, série %3").arg(c_.host).arg(c_.port).arg(c_.serial);
        return c_.site.isEmpty() ? QStringLiteral("Módulo %1").arg(where)
                                 : QStringLiteral("Local %1: %2").arg(c_.site, where);
    }

    // "E1   ON  PORTÃO (NF)": channel, state, then the name and a note when there are any.
    static QString line(const QString& channel, bool on, const QString& name,
                        const QString& note = {}) {
        QString text = QStringLiteral("%1 %2").arg(channel, -4).arg(onOff(on), -3);
        for (const QString& extra : {name, note}) {
            if (!extra.isEmpty())
                text += QLatin1Char(' ') + extra;
        }
        return text.trimmed();
    }

    int status() {
        readBoth();
        if (c_.json) {
            QJsonArray inputs;
            QJsonArray outputs;
            for (int n = 1; n <= kChannels; ++n) {
                inputs.append(inputJson(n));
                outputs.append(outputJson(n));
            }
            print({{"ok", true},
                   {"command", "status"},
                   {"site", c_.site.isEmpty() ? QJsonValue() : QJsonValue(c_.site)},
                   {"host", c_.host},
                   {"port", c_.port},
                   {"serial", c_.serial},
                   {"inputs", inputs},
                   {"outputs", outputs}});
            return kExitDone;
        }
        out_ << heading() << '\n' << "Entradas\n";
        for (int n = 1; n <= kChannels; ++n) {
            out_ << "  "
                 << line(inputName(n), shownInput(n), channels_.inputNames[n],
                         channels_.normallyClosed[n] ? QStringLiteral("(NF)") : QString())
                 << '\n';
        }
        out_ << "Saídas\n";
        for (int n = 1; n <= kChannels; ++n) {
            out_ << "  "
                 << line(outputName(n), output(n), channels_.outputNames[n],
                         channels_.pulse[n]
                             ? QStringLiteral("(pulso %1 ms)").arg(channels_.pulseMs[n])
                             : QString())
                 << '\n';
        }
        out_.flush();
        return kExitDone;
    }

    // Sends the command, then reads the outputs back until the device reports the requested
    // state or the confirmation time is over.
    int switchOutput(bool on) {
        const int n = c_.channel;
        device_.discardInput();
        const QDeadlineTimer answer(timing_.replyMs);
        if (!device_.ask(device_.command(on ? kFunctionOn : kFunctionOff, n, 0), timing_.replyMs)) {
            // A frame without states still answered the command; only silence is a failure.
            if (answer.hasExpired())
                device_.silent(timing_.replyMs);
        }
        const QDeadlineTimer confirm(timing_.confirmMs);
        while (!device_.outputs() || output(n) != on) {
            if (confirm.hasExpired()) {
                const QString state = !device_.outputs() ? QStringLiteral("não informou seu estado")
                                      : output(n)        ? QStringLiteral("continua ligada")
                                                         : QStringLiteral("continua desligada");
                throw CtlFailure{kExitUnconfirmed,
                                 QStringLiteral("O módulo não confirmou: a Saída %1 %2.")
                                     .arg(outputName(n), state)};
            }
            pause(std::min(timing_.pollMs, remainingMs(confirm)));
            device_.ask(device_.outputStateRequest(),
                        std::max(1, std::min(timing_.replyMs, remainingMs(confirm))));
        }
        const QString estado = on ? QStringLiteral("Ligada") : QStringLiteral("Desligada");
        if (c_.json) {
            print({{"ok", true},
                   {"command", on ? "on" : "off"},
                   {"channel", outputName(n)},
                   {"name", channels_.outputNames[n]},
                   {"on", on}});
        } else {
            out_ << QStringLiteral("Saída %1 %2").arg(outputName(n), estado) << Qt::endl;
        }
        return kExitDone;
    }

    int pulse() {
        const int n = c_.channel;
        const int ms = c_.pulseMs.value_or(channels_.pulseMs[n]);
        // What the time field carries: whole 25 ms steps.
        const int sentMs = pulseUnits(ms) * kPulseUnitMs;
        const QDeadlineTimer answer(timing_.replyMs);
        // A frame without states still answered the pulse; it is not sent twice. Only silence
        // is a failure.
        if (!device_.ask(device_.command(kFunctionPulse, n, ms), timing_.replyMs) &&
            answer.hasExpired())
            device_.silent(timing_.replyMs);
        if (c_.json) {
            print({{"ok", true},
                   {"command", "pulse"},
                   {"channel", outputName(n)},
                   {"name", channels_.outputNames[n]},
                   {"ms", sentMs}});
        } else {
            out_ << QStringLiteral("Saída %1 Pulsada (%2 ms)").arg(outputName(n)).arg(sentMs)
                 << Qt::endl;
        }
        return kExitDone;
    }

    // Polls at the panel's rate and reports each channel that changes. Input frames come in
    // answer to the polls; the outputs are asked for as often as the panel asks for them.
    int watch() {
        readBoth();
        const std::optional<QDeadlineTimer> end =
            c_.forMs ? std::optional<QDeadlineTimer>(*c_.forMs) : std::nullopt;
        QElapsedTimer sinceFrame;
        sinceFrame.start();
        QElapsedTimer sinceOutputs;
        sinceOutputs.start();
        CtlDevice::States inputs = *device_.inputs();
        CtlDevice::States outputs = *device_.outputs();
        int changes = 0;
        for (;;) {
            const int left = end ? remainingMs(*end) : timing_.replyMs;
            if (end && left == 0)
                return kExitDone;
            pause(std::min(timing_.pollMs, left));
            const bool askOutputs = sinceOutputs.hasExpired(timing_.outputsEveryMs);
            if (askOutputs)
                sinceOutputs.restart();
            const int wait =
                end ? std::max(1, std::min(timing_.replyMs, remainingMs(*end))) : timing_.replyMs;
            const std::optional<FrameVerdict> verdict =
                device_.ask(askOutputs ? device_.outputStateRequest() : device_.statusPoll(), wait);
            if (!verdict) {
                if (sinceFrame.hasExpired(timing_.silenceMs))
                    device_.silent(timing_.silenceMs);
                continue;
            }
            sinceFrame.restart();
            const bool isInputs = *verdict == FrameVerdict::Inputs;
            CtlDevice::States& before = isInputs ? inputs : outputs;
            const CtlDevice::States& now = isInputs ? *device_.inputs() : *device_.outputs();
            for (int n = 1; n <= kChannels; ++n) {
                if (before[n - 1] == now[n - 1])
                    continue;
                before[n - 1] = now[n - 1];
                reportChange(isInputs, n);
                if (c_.count && ++changes >= *c_.count)
                    return kExitDone;
            }
        }
    }

    void reportChange(bool isInput, int n) {
        const QDateTime now = QDateTime::currentDateTime();
        const QString channel = isInput ? inputName(n) : outputName(n);
        const QString name = isInput ? channels_.inputNames[n] : channels_.outputNames[n];
        const bool on = isInput ? shownInput(n) : output(n);
        if (c_.json) {
            print({{"time", now.toString(Qt::ISODateWithMs)},
                   {"channel", channel},
                   {"name", name},
                   {"on", on}});
        } else {
            out_ << now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) << "  "
                 << line(channel, on, name) << Qt::endl;
        }
    }

    // Polls until input c_.channel is shown in the wanted state, or the time is over.
    int wait() {
        const int n = c_.channel;
        QElapsedTimer waited;
        waited.start();
        const QDeadlineTimer end(c_.timeoutMs);
        QElapsedTimer sinceFrame;
        sinceFrame.start();
        for (bool first = true;; first = false) {
            if (device_.inputs() && shownInput(n) == c_.wantOn)
                break;
            if (end.hasExpired()) {
                throw CtlFailure{
                    kExitUnconfirmed,
                    QStringLiteral("Tempo esgotado: a Entrada %1 não ficou %2 em %3 s.")
                        .arg(inputName(n), onOff(c_.wantOn),
                             QString::number(double(c_.timeoutMs) / 1000.0))};
            }
            if (!first)
                pause(std::min(timing_.pollMs, remainingMs(end)));
            const std::optional<FrameVerdict> verdict = device_.ask(
                device_.statusPoll(), std::max(1, std::min(timing_.replyMs, remainingMs(end))));
            if (verdict) {
                sinceFrame.restart();
            } else if (sinceFrame.hasExpired(timing_.silenceMs)) {
                device_.silent(timing_.silenceMs);
            }
        }
        if (c_.json) {
            print({{"ok", true},
                   {"command", "wait"},
                   {"channel", inputName(n)},
                   {"name", channels_.inputNames[n]},
                   {"on", c_.wantOn},
                   {"waited_ms", waited.elapsed()}});
        } else {
            out_ << QStringLiteral("Entrada %1 %2").arg(inputName(n), onOff(c_.wantOn)) << Qt::endl;
        }
        return kExitDone;
    }

    const CtlCommand& c_;
    const SiteChannels& channels_;
    const CtlTiming& timing_;
    QTextStream& out_;
    CtlDevice device_;
};

// The pulse time: --ms, or the one stored for the output at the site, held to what the
// configuration editor accepts.
void checkPulseTime(const CtlCommand& command, const SiteChannels& channels) {
    if (command.verb != CtlVerb::Pulse || command.pulseMs)
        return;
    if (command.site.isEmpty()) {
        throw CtlFailure{
            kExitUsage,
            QStringLiteral("%1 Sem --site, dê o tempo com --ms.").arg(pulseTimePrompt())};
    }
    const int stored = channels.pulseMs[command.channel];
    if (stored < kMinPulseMs || stored > kMaxPulseMs) {
        throw CtlFailure{kExitUsage,
                         QStringLiteral("%1 O tempo gravado para a Saída S%2 em \"%3\" é %4 ms; "
                                        "dê o tempo com --ms.")
                             .arg(pulseTimePrompt())
                             .arg(command.channel)
                             .arg(command.site)
                             .arg(stored)};
    }
}

}  // namespace

int runCtl(const QStringList& args, QTextStream& out, QTextStream& err, const CtlTiming& timing) {
    // Known before the command line is understood, so that even a usage error answers a script
    // that asked for JSON in JSON.
    bool json = args.contains(QStringLiteral("--json"));
    try {
        const ParsedCommandLine parsed = parseCommandLine(args);
        json = parsed.command.json;
        if (parsed.info == CtlInfo::Help) {
            out << usageText() << Qt::flush;
            return kExitDone;
        }
        if (parsed.info == CtlInfo::Version) {
            out << QStringLiteral("quiv16e-ctl %1").arg(QCoreApplication::applicationVersion())
                << Qt::endl;
            return kExitDone;
        }
        CtlCommand command = parsed.command;
        SiteChannels channels;
        if (!command.site.isEmpty())
            loadSite(command, channels);
        checkPulseTime(command, channels);
        return Session(command, channels, timing, out).run();
    } catch (const CtlFailure& failure) {
        err << failure.message << Qt::endl;
        if (failure.code == kExitUsage)
            err << "Use quiv16e-ctl --help para ver os comandos." << Qt::endl;
        if (json) {
            out << QJsonDocument(QJsonObject{{"ok", false},
                                             {"exit", failure.code},
                                             {"error", failure.message}})
                       .toJson(QJsonDocument::Compact)
                << Qt::endl;
        }
        return failure.code;
    }
}

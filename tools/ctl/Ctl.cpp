/*
 * Runs one quiv16e-ctl command against one device. runCtl parses the command line and loads the
 * named site's channel settings when there is a site. It refuses pulse-time and pulse-output
 * misuse before anything is sent, applies the reply and interval overrides to the timing, and
 * hands the command to a Session. Session opens a CtlDevice, dispatches on the verb and prints
 * results as text or as compact JSON lines. Failures travel as CtlFailure to runCtl, which writes
 * the message to err, adds a JSON error object on out when JSON was asked for, and returns the
 * failure's code.
 */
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
#include "registry/SiteJson.h"
#include "registry/SiteRules.h"
#include "ui/CommandLine.h"

namespace {

namespace key = site_json::key;

QString inputName(int n) {
    return QStringLiteral("E%1").arg(n);
}

QString outputName(int n) {
    return QStringLiteral("S%1").arg(n);
}

QString onOff(bool on) {
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString now() {
    return site_json::timestamp(QDateTime::currentDateTime());
}

// One command against one device: the parsed command line, the site's channels, the
// conversation and where results go.
class Session {
  public:
    // The command, channels, timing and streams are held by reference, so they must outlive the
    // Session. The tracer's lambda also keeps `err` by reference.
    Session(const CtlCommand& command, const SiteChannels& channels, const CtlTiming& timing,
            QTextStream& out, QTextStream& err)
        : c_(command),
          channels_(channels),
          timing_(timing),
          out_(out),
          device_(command, timing, tracer(command, err)) {}

    // The device is opened before any verb runs. For On, Off and Pulse, each listed output is
    // handled in order, and a failure on one ends the run by exception before the rest.
    int run() {
        device_.open();
        switch (c_.verb) {
            case CtlVerb::Status:
                return status();
            case CtlVerb::Watch:
                return watch();
            case CtlVerb::On:
            case CtlVerb::Off:
                for (const int n : c_.outputs)
                    switchOutput(n, c_.verb == CtlVerb::On);
                return kExitDone;
            case CtlVerb::Pulse:
                for (const int n : c_.outputs)
                    pulse(n);
                return kExitDone;
            case CtlVerb::Wait:
                return wait();
        }
        return kExitUsage;
    }

  private:
    // An empty trace when not verbose; otherwise every traced line goes to err, flushed at once.
    static CtlDevice::Trace tracer(const CtlCommand& command, QTextStream& err) {
        if (!command.verbose)
            return {};
        return [&err](const QString& line) { err << line << Qt::endl; };
    }

    // Input n as the panel shows it: a normally-closed input reads inverted.
    bool shownInput(int n) const {
        // Device states are indexed from 0, while channels_ is indexed by channel number. The
        // comparison acts as an exclusive or: a raw ON with NF set shows OFF. A frame of inputs
        // must already have been read.
        return (*device_.inputs())[n - 1] != channels_.inputs[n].normallyClosed;
    }
    bool output(int n) const { return (*device_.outputs())[n - 1]; }

    // Asks until a frame of each kind wanted has come, within two answers' time.
    void read(bool inputs, bool outputs) {
        // For example, replyMs of 1000 gives 2000 ms for both kinds together.
        const int limit = 2 * timing_.replyMs;
        const QDeadlineTimer deadline(limit);
        while ((inputs && !device_.inputs()) || (outputs && !device_.outputs())) {
            // Once two answers' time has passed without the wanted frames, the silence is reported
            // through device_.silent with that limit.
            if (deadline.hasExpired())
                device_.silent(limit);
            // Inputs are asked for first with a status poll; outputs are asked for only once
            // inputs have arrived or are not wanted.
            const RequestFrame request =
                inputs && !device_.inputs() ? device_.statusPoll() : device_.outputStateRequest();
            // Each ask waits at least 1 ms even when the deadline has passed. When no frame comes,
            // the loop pauses one poll interval, cut short at the deadline.
            if (!device_.ask(request, std::max(1, remainingMs(deadline))))
                pause(std::min(timing_.pollMs, remainingMs(deadline)));
        }
    }

    QJsonObject inputJson(int n) const {
        QJsonObject o = site_json::inputJson(n, channels_.inputs[n]);
        o.insert(key::kOn, shownInput(n));
        return o;
    }

    QJsonObject outputJson(int n) const {
        QJsonObject o = site_json::outputJson(n, channels_.outputs[n]);
        o.insert(key::kOn, output(n));
        return o;
    }

    void print(const QJsonObject& object) {
        out_ << QJsonDocument(object).toJson(QJsonDocument::Compact) << Qt::endl;
    }

    QString heading() const {
        const QString where =
            QStringLiteral("%1:%2, série %3").arg(c_.host).arg(c_.port).arg(c_.serial);
        // With a site, "Local NAME: host:port, série S"; without one, "Módulo host:port, série S".
        return c_.site.isEmpty() ? QStringLiteral("Módulo %1").arg(where)
                                 : QStringLiteral("Local %1: %2").arg(c_.site, where);
    }

    // "E1   ON  PORTÃO (NF)": channel, state, then the name and a note when there are any.
    static QString line(const QString& channel, bool on, const QString& name,
                        const QString& note = {}) {
        // Negative widths pad on the right: channel to 4 characters, state to 3. trimmed drops the
        // padding when there is neither a name nor a note, so "E1   OFF" ends cleanly.
        QString text = QStringLiteral("%1 %2").arg(channel, -4).arg(onOff(on), -3);
        for (const QString& extra : {name, note}) {
            if (!extra.isEmpty())
                text += QLatin1Char(' ') + extra;
        }
        return text.trimmed();
    }

    QString inputLine(int n) const {
        const site_json::InputFacts& input = channels_.inputs[n];
        QStringList notes;
        if (input.normallyClosed)
            notes << QStringLiteral("NF");
        if (input.sound)
            notes << QStringLiteral("som");
        return line(inputName(n), shownInput(n), input.name,
                    notes.isEmpty() ? QString() : '(' + notes.join(QStringLiteral(", ")) + ')');
    }

    QString outputLine(int n) const {
        const site_json::OutputFacts& o = channels_.outputs[n];
        return line(outputName(n), output(n), o.name,
                    o.pulse ? QStringLiteral("(pulso %1 ms)").arg(o.pulseMs) : QString());
    }

    // The facts of the device the command reached, in the keys quiv16e-db uses for a site.
    QJsonObject header(const char* command) const {
        // Without a site, position and name are JSON null, so the keys are always present.
        return {{key::kOk, true},
                {key::kCommand, QLatin1String(command)},
                {key::kTime, now()},
                {key::kPosition, c_.site.isEmpty() ? QJsonValue() : QJsonValue(c_.position)},
                {key::kName, c_.site.isEmpty() ? QJsonValue() : QJsonValue(c_.site)},
                {key::kHost, c_.host},
                {key::kPort, c_.port},
                {key::kSerial, c_.serial}};
    }

    int status() {
        const std::optional<CtlChannel> only = c_.channel;
        // With a single channel, only that kind of frame is waited for; without one, both kinds
        // are.
        read(!only || only->input, !only || !only->input);
        const auto wanted = [&](bool input, int n) {
            return !only || (only->input == input && only->n == n);
        };
        if (c_.json) {
            QJsonArray inputs;
            QJsonArray outputs;
            for (int n = 1; n <= kChannels; ++n) {
                if (wanted(true, n))
                    inputs.append(inputJson(n));
                if (wanted(false, n))
                    outputs.append(outputJson(n));
            }
            QJsonObject o = header("status");
            o.insert(key::kInputs, inputs);
            o.insert(key::kOutputs, outputs);
            print(o);
            return kExitDone;
        }
        if (only) {
            out_ << (only->input ? inputLine(only->n) : outputLine(only->n)) << Qt::endl;
            return kExitDone;
        }
        out_ << heading() << '\n' << "Entradas\n";
        for (int n = 1; n <= kChannels; ++n)
            out_ << "  " << inputLine(n) << '\n';
        out_ << "Saídas\n";
        for (int n = 1; n <= kChannels; ++n)
            out_ << "  " << outputLine(n) << '\n';
        out_.flush();
        return kExitDone;
    }

    // Sends the command, then reads the outputs back until the device reports the requested
    // state or the confirmation time is over.
    void switchOutput(int n, bool on) {
        // What was read before describes the relays before this command.
        device_.discardInput();
        // Forgetting the outputs makes the confirmation loop accept only states read after the
        // command.
        device_.forgetOutputs();
        const QDeadlineTimer answer(timing_.replyMs);
        // ask returning nothing before the answer deadline means a frame came without states,
        // which still answers the command. Only a full reply time with nothing counts as silence.
        if (!device_.ask(device_.command(on ? kFunctionOn : kFunctionOff, n, 0), timing_.replyMs)) {
            // A frame without states still answered the command; only silence is a failure.
            if (answer.hasExpired())
                device_.silent(timing_.replyMs);
        }
        const QDeadlineTimer confirm(timing_.confirmMs);
        // Ends when an output frame shows the requested state. It fails with kExitUnconfirmed once
        // confirmMs has passed, naming whether the device gave no state or kept the old one.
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
            // Each wait is bounded by both the reply time and what remains of the confirmation,
            // and is never below 1 ms.
            device_.ask(device_.outputStateRequest(),
                        std::max(1, std::min(timing_.replyMs, remainingMs(confirm))));
        }
        if (c_.json) {
            QJsonObject o = header(on ? "on" : "off");
            const QJsonObject channel = outputJson(n);
            // The channel's keys are copied over the header; a key present in both takes the
            // channel's value.
            for (auto it = channel.constBegin(); it != channel.constEnd(); ++it)
                o.insert(it.key(), it.value());
            print(o);
        } else {
            out_ << QStringLiteral("Saída %1 %2")
                        .arg(outputName(n),
                             on ? QStringLiteral("Ligada") : QStringLiteral("Desligada"))
                 << Qt::endl;
        }
    }

    void pulse(int n) {
        // --ms wins; otherwise the time stored for that output. checkPulseTime has already refused
        // a stored time out of range.
        const int ms = c_.pulseMs.value_or(channels_.outputs[n].pulseMs);
        // What the time field carries: whole 25 ms steps.
        const int sentMs = pulseUnits(ms) * kPulseUnitMs;
        const QDeadlineTimer answer(timing_.replyMs);
        // A frame without states still answered the pulse; it is not sent twice. Only silence
        // is a failure.
        if (!device_.ask(device_.command(kFunctionPulse, n, ms), timing_.replyMs) &&
            answer.hasExpired())
            device_.silent(timing_.replyMs);
        if (c_.json) {
            QJsonObject o = header("pulse");
            o.insert(key::kChannel, outputName(n));
            o.insert(key::kName, channels_.outputs[n].name);
            o.insert(key::kPulseMs, sentMs);
            print(o);
        } else {
            out_ << QStringLiteral("Saída %1 Pulsada (%2 ms)").arg(outputName(n)).arg(sentMs)
                 << Qt::endl;
        }
    }

    // One poll within the silence limit: waits for the answer no longer than the device may
    // still stay silent, so that the limit counts from its last frame and is not stretched by
    // the wait for one answer. Fails once the device has been silent for the whole limit.
    std::optional<FrameVerdict> pollWithinSilence(const RequestFrame& request,
                                                  QElapsedTimer& sinceFrame,
                                                  std::optional<QDeadlineTimer> end) {
        // For example, silenceMs 5000 with the last frame 4200 ms ago leaves 800 ms, so the wait
        // is min(replyMs, 800).
        const auto silenceLeft = [&] {
            return int(std::max<qint64>(0, timing_.silenceMs - sinceFrame.elapsed()));
        };
        int wait = std::min(timing_.replyMs, silenceLeft());
        if (end)
            wait = std::min(wait, remainingMs(*end));
        const std::optional<FrameVerdict> verdict = device_.ask(request, std::max(1, wait));
        // Any frame restarts the silence clock; a miss counts as a failure only when no silence
        // time remains.
        if (verdict)
            sinceFrame.restart();
        else if (silenceLeft() == 0)
            device_.silent(timing_.silenceMs);
        return verdict;
    }

    // Polls at the interval and reports each channel that changes. Input frames come in
    // answer to the polls; the outputs are asked for as often as the panel asks for them.
    int watch() {
        // Both kinds are read first, so the baselines below exist and the first change is measured
        // against real states.
        read(true, true);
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
            if (end && end->hasExpired())
                return kExitDone;
            const int silenceLeft =
                int(std::max<qint64>(0, timing_.silenceMs - sinceFrame.elapsed()));
            // The pause never outlasts the remaining silence or the --for deadline.
            pause(std::min({timing_.pollMs, silenceLeft, end ? remainingMs(*end) : silenceLeft}));
            if (end && end->hasExpired())
                return kExitDone;
            // Output states are asked for every outputsEveryMs; the other rounds send a status
            // poll.
            const bool askOutputs = sinceOutputs.hasExpired(timing_.outputsEveryMs);
            if (askOutputs)
                sinceOutputs.restart();
            // With no frame this round, nothing is compared and the loop goes on to the next
            // round.
            if (!pollWithinSilence(askOutputs ? device_.outputStateRequest() : device_.statusPoll(),
                                   sinceFrame, end))
                continue;
            // Both kinds: the frames taken may have brought either.
            for (const bool isInputs : {true, false}) {
                CtlDevice::States& before = isInputs ? inputs : outputs;
                const CtlDevice::States& current =
                    isInputs ? *device_.inputs() : *device_.outputs();
                for (int n = 1; n <= kChannels; ++n) {
                    if (before[n - 1] == current[n - 1])
                        continue;
                    before[n - 1] = current[n - 1];
                    reportChange(isInputs, n);
                    // With a count, the command ends as soon as that many changes have been
                    // reported, even in the middle of one frame's channels.
                    if (c_.count && ++changes >= *c_.count)
                        return kExitDone;
                }
            }
        }
    }

    // Called after the baseline is updated, so the state reported is the new one, with NF
    // inversion for inputs.
    void reportChange(bool isInput, int n) {
        const QDateTime time = QDateTime::currentDateTime();
        const QString channel = isInput ? inputName(n) : outputName(n);
        const QString name = isInput ? channels_.inputs[n].name : channels_.outputs[n].name;
        const bool on = isInput ? shownInput(n) : output(n);
        if (c_.json) {
            print({{key::kTime, site_json::timestamp(time)},
                   {key::kChannel, channel},
                   {key::kName, name},
                   {key::kOn, on}});
        } else {
            out_ << time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) << "  "
                 << line(channel, on, name) << Qt::endl;
        }
    }

    // Polls until the input is shown in the wanted state, or the time is over.
    int wait() {
        // Dereferences c_.channel, so this verb needs a channel on the command line.
        const int n = c_.channel->n;
        const qint64 limitMs = c_.forMs.value_or(kDefaultWaitMs);
        QElapsedTimer waited;
        waited.start();
        const QDeadlineTimer end(limitMs);
        QElapsedTimer sinceFrame;
        sinceFrame.start();
        // The first round polls at once without pausing. The state is checked before each poll, so
        // an input already in the wanted state ends the wait after the first frame.
        for (bool first = true;; first = false) {
            if (device_.inputs() && shownInput(n) == c_.wantOn)
                break;
            if (end.hasExpired()) {
                throw CtlFailure{
                    kExitUnconfirmed,
                    QStringLiteral("Tempo esgotado: a Entrada %1 não ficou %2 em %3 s.")
                        .arg(inputName(n), onOff(c_.wantOn),
                             QString::number(double(limitMs) / 1000.0))};
            }
            // Later rounds pause for the poll interval, cut short by the deadline or by the
            // silence time left.
            if (!first) {
                const int silenceLeft =
                    int(std::max<qint64>(0, timing_.silenceMs - sinceFrame.elapsed()));
                pause(std::min({timing_.pollMs, remainingMs(end), silenceLeft}));
            }
            pollWithinSilence(device_.statusPoll(), sinceFrame, end);
        }
        if (c_.json) {
            // waited_ms is measured from the start of the wait, including every poll.
            print({{key::kOk, true},
                   {key::kCommand, "wait"},
                   {key::kTime, now()},
                   {key::kChannel, inputName(n)},
                   {key::kName, channels_.inputs[n].name},
                   {key::kOn, c_.wantOn},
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

// A pulse output is a door lock or a gate: the panel only ever pulses it, and one latched on
// stays open. Refused before anything is sent, unless the command line says it is meant.
void checkNotPulseOutputs(const CtlCommand& command, const SiteChannels& channels) {
    // Applies only to On without --force; Off and Pulse never reach the check.
    if (command.verb != CtlVerb::On || command.force)
        return;
    for (const int n : command.outputs) {
        if (!channels.outputs[n].pulse)
            continue;
        // The usage code stops the run before the device is opened.
        throw CtlFailure{kExitUsage,
                         QStringLiteral("A Saída S%1 de \"%2\" é uma saída de pulso (%3 ms): "
                                        "ligá-la a deixaria ligada, o que o painel nunca faz. Use "
                                        "pulse S%1, ou --force para ligá-la assim mesmo.")
                             .arg(n)
                             .arg(command.site)
                             .arg(channels.outputs[n].pulseMs)};
    }
}

// The pulse time: --ms, or the one stored for each output at the site, held to what the
// configuration editor accepts.
void checkPulseTime(const CtlCommand& command, const SiteChannels& channels) {
    // Nothing to check when --ms is given or the verb is not Pulse.
    if (command.verb != CtlVerb::Pulse || command.pulseMs)
        return;
    if (command.site.isEmpty()) {
        throw CtlFailure{
            kExitUsage,
            QStringLiteral("%1 Sem --site, dê o tempo com --ms.").arg(pulseTimePrompt())};
    }
    for (const int n : command.outputs) {
        const int stored = channels.outputs[n].pulseMs;
        // Any listed output whose stored time lies outside the editor's range stops the whole
        // command, even when other outputs are fine.
        if (stored < kMinPulseMs || stored > kMaxPulseMs) {
            throw CtlFailure{kExitUsage,
                             QStringLiteral("%1 O tempo gravado para a Saída S%2 em \"%3\" é %4 "
                                            "ms; dê o tempo com --ms.")
                                 .arg(pulseTimePrompt())
                                 .arg(n)
                                 .arg(command.site)
                                 .arg(stored)};
        }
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
            out << command_line::versionLine(QStringLiteral("quiv16e-ctl")) << Qt::endl;
            return kExitDone;
        }
        CtlCommand command = parsed.command;
        SiteChannels channels;
        if (!command.site.isEmpty())
            loadSite(command, channels);
        checkPulseTime(command, channels);
        checkNotPulseOutputs(command, channels);
        // A copy, so the caller's timing is untouched. The reply override sets both the connect
        // time and the reply time.
        CtlTiming limits = timing;
        if (command.replyMs)
            limits.connectMs = limits.replyMs = *command.replyMs;
        if (command.intervalMs)
            limits.pollMs = *command.intervalMs;
        return Session(command, channels, limits, out, err).run();
    } catch (const CtlFailure& failure) {
        err << failure.message << Qt::endl;
        // Only usage errors add the hint about --help.
        if (failure.code == kExitUsage)
            err << "Use quiv16e-ctl --help para ver os comandos." << Qt::endl;
        if (json) {
            // The JSON failure object carries ok false, the exit code and the same message written
            // to err.
            out << QJsonDocument(QJsonObject{{site_json::key::kOk, false},
                                             {site_json::key::kExit, failure.code},
                                             {site_json::key::kError, failure.message}})
                       .toJson(QJsonDocument::Compact)
                << Qt::endl;
        }
        return failure.code;
    }
}

// quiv16e-ctl's command line through its parser, parseCommandLine, which runs before anything
// is opened: a line it refuses is a usage error (exit 2) with a Portuguese message; a line it
// takes is a whole command (its verb and the channel the verb needs among the arguments, a
// device given by a site or by a host with a port of 1..65535 and a five-character serial,
// option values within their ranges and only where they apply). The input is the command line,
// arguments separated by NUL bytes.
#include <QRegularExpression>
#include <QStringList>

#include "fuzz/FuzzSupport.h"
#include "registry/SiteRules.h"
#include "tools/ctl/CtlOptions.h"

namespace {

using fuzz::expect;

constexpr qint64 kDayMs = 86'400'000;

bool english(const QString& text) {
    static const QRegularExpression qt(
        QStringLiteral("Unknown option|Missing value|Unexpected value|Invalid"));
    return qt.match(text).hasMatch();
}

// Read from the arguments and from the fields every form of the command keeps, so that new
// options and new ways of naming channels leave the target building.
void checkCommand(const CtlCommand& c, const QStringList& args) {
    const QString line = args.join(QStringLiteral(" | "));
    static const char* const verbs[] = {"status", "watch", "on", "off", "pulse", "wait"};
    expect(args.contains(QString::fromLatin1(verbs[int(c.verb)])), "the verb was given", line);
    // The channel a verb acts on was given as E1..E16 or S1..S16 (any case, leading zeros; blanks
    // after it are taken, as a number's are).
    static const QRegularExpression output(QStringLiteral("^[Ss]0*([1-9]|1[0-6])\\s*$"));
    static const QRegularExpression input(QStringLiteral("^[Ee]0*([1-9]|1[0-6])\\s*$"));
    if (c.verb == CtlVerb::On || c.verb == CtlVerb::Off || c.verb == CtlVerb::Pulse)
        expect(!args.filter(output).isEmpty(), "an output S1..S16 was given", line);
    if (c.verb == CtlVerb::Wait) {
        expect(!args.filter(input).isEmpty(), "an input E1..E16 was given", line);
        expect(args.contains(c.wantOn ? QStringLiteral("on") : QStringLiteral("off")),
               "the state waited for was given", line);
    }

    expect(c.site.isEmpty() != c.host.isEmpty(), "a site or a host, not both", line);
    if (!c.host.isEmpty()) {
        expect(c.host == c.host.trimmed(), "a host without blanks around", line);
        expect(!c.host.contains(u':'), "an IPv4 host or a host name, never IPv6", line);
        expect(c.port >= 1 && c.port <= 65535, "port 1..65535", line);
        expect(c.serial.size() == field_limits::kSerial, "five-character serial", line);
    }
    expect(!c.pulseMs ||
               (c.verb == CtlVerb::Pulse && *c.pulseMs >= kMinPulseMs && *c.pulseMs <= kMaxPulseMs),
           "--ms 100..4000, for pulse only", line);
    expect(!c.count || (c.verb == CtlVerb::Watch && *c.count >= 1), "--count >= 1, for watch only",
           line);
    expect(!c.forMs || (*c.forMs >= 1 && *c.forMs <= kDayMs), "--for of at most a day", line);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The program receives its arguments from Qt, decoded from the locale's UTF-8.
    QStringList args;
    for (const QByteArray& raw : fuzz::splitArguments(data, size))
        args << QString::fromUtf8(raw);
    try {
        const ParsedCommandLine parsed = parseCommandLine(args);
        if (parsed.info == CtlInfo::None)
            checkCommand(parsed.command, args);
    } catch (const CtlFailure& failure) {
        const QString line = args.join(QStringLiteral(" | "));
        expect(failure.code == kExitUsage, "a refused command line is a usage error", line);
        expect(!failure.message.trimmed().isEmpty(), "a refusal says why", line);
        expect(!english(failure.message), "messages in Portuguese", line + "\n" + failure.message);
    }
    return 0;
}

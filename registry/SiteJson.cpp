/*
 * Turns a SiteRow into the facts and JSON objects the tools print. storedInput and storedOutput
 * read a channel's columns through SiteRow's typed readers, so a bad stored value raises naming
 * its column. inputJson, outputJson and summaryJson then lay those values out under the key names
 * of site_json::key. timestamp writes a time with its offset spelt out.
 */
#include "registry/SiteJson.h"

#include <cstdlib>

#include "registry/Channels.h"
#include "registry/SiteRules.h"

namespace site_json {

namespace {

// Trimmed, so a name stored as a single blank (as appendSite writes a new site's channels) comes
// out as empty text.
QString channelName(const SiteRow& site, const char* family, int n) {
    return site.text(channel_columns::of(family, n)).trimmed();
}

QJsonValue port(const SiteRow& site) {
    // A Porta that does not read as a whole number raises OperatorError; the stored text is
    // reported instead, so one bad port does not stop a whole summary.
    try {
        return site.integer(QStringLiteral("Porta"));
    } catch (const OperatorError&) {
        return site.text(QStringLiteral("Porta"));
    }
}

}  // namespace

InputFacts storedInput(const SiteRow& site, int n) {
    using namespace channel_columns;
    return {channelName(site, kInputName, n), site.boolean(of(kInputNormallyClosed, n)),
            site.boolean(of(kInputSound, n))};
}

OutputFacts storedOutput(const SiteRow& site, int n) {
    using namespace channel_columns;
    return {channelName(site, kOutputName, n), site.boolean(of(kOutputPulse, n)),
            site.integer(of(kOutputTime, n))};
}

QJsonObject inputJson(int n, const InputFacts& input) {
    // Inputs are labelled "E" and outputs "S" plus their number, e.g. input 3 gives "E3" and
    // output 3 gives "S3".
    return {{key::kChannel, QStringLiteral("E%1").arg(n)},
            {key::kName, input.name},
            {key::kNormallyClosed, input.normallyClosed},
            {key::kSound, input.sound}};
}

QJsonObject outputJson(int n, const OutputFacts& output) {
    return {{key::kChannel, QStringLiteral("S%1").arg(n)},
            {key::kName, output.name},
            {key::kPulse, output.pulse},
            {key::kPulseMs, output.pulseMs}};
}

QJsonObject summaryJson(const SiteRow& site, int position) {
    return {{key::kPosition, position},
            {key::kName, site.text(QStringLiteral("Local"))},
            {key::kHost, site.text(QStringLiteral("IP"))},
            {key::kPort, port(site)},
            {key::kSerial, serialNumberOf(site.text(QStringLiteral("Identificador")))}};
}

QString timestamp(const QDateTime& time) {
    // Qt writes a zero offset as "Z" and a local time without any: the offset is written here.
    const int offset = time.offsetFromUtc();
    // Worked example: an offset of -10800 seconds gives 180 minutes and "-03:00"; 19800 seconds
    // gives 330 minutes and "+05:30"; zero gives "+00:00".
    const int minutes = std::abs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace site_json

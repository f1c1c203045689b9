/*
 * Formats sites for quiv16e-db's output. listJson gives each site's summary with its position, and
 * siteJson adds the arrays of input and output channels. siteText writes the same facts as
 * labelled Portuguese lines. The channel facts in both forms come from site_json's storedInput and
 * storedOutput, so text and JSON read a stored row the same way.
 */
#include "tools/SiteReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "registry/Channels.h"
#include "registry/SiteJson.h"
#include "registry/SiteRules.h"

namespace site_report {

namespace {

QString json(const QJsonDocument& document) {
    return QString::fromUtf8(document.toJson(QJsonDocument::Indented));
}

}  // namespace

QString listJson(const QList<SiteRow>& sites) {
    QJsonArray array;
    // Positions count from 1 in list order: the third site gets 3.
    for (qsizetype i = 0; i < sites.size(); ++i)
        array.append(site_json::summaryJson(sites[i], int(i) + 1));
    return json(QJsonDocument(array));
}

QString siteJson(const SiteRow& site, int position) {
    QJsonObject object = site_json::summaryJson(site, position);
    QJsonArray inputs, outputs;
    // Channels run from 1 to kChannels, so array element 0 holds E1 or S1.
    for (int n = 1; n <= kChannels; ++n) {
        inputs.append(site_json::inputJson(n, site_json::storedInput(site, n)));
        outputs.append(site_json::outputJson(n, site_json::storedOutput(site, n)));
    }
    object.insert(site_json::key::kInputs, inputs);
    object.insert(site_json::key::kOutputs, outputs);
    return json(QJsonDocument(object));
}

QString siteText(const SiteRow& site, int position) {
    QString text;
    QTextStream out(&text);
    out << "Local: " << site.text(QStringLiteral("Local")) << " (posição #" << position << ")\n"
        << "Host: " << site.text(QStringLiteral("IP")) << '\n'
        << "Porta: " << site.text(QStringLiteral("Porta")) << '\n'
        << "Série: " << serialNumberOf(site.text(QStringLiteral("Identificador"))) << '\n'
        << "Entradas:\n";
    for (int n = 1; n <= kChannels; ++n) {
        const site_json::InputFacts input = site_json::storedInput(site, n);
        // The NF and som tags appear only when set, each after a tab.
        out << "  E" << n << '\t' << input.name << (input.normallyClosed ? "\tNF" : "")
            << (input.sound ? "\tsom" : "") << '\n';
    }
    out << "Saídas:\n";
    for (int n = 1; n <= kChannels; ++n) {
        const site_json::OutputFacts output = site_json::storedOutput(site, n);
        out << "  S" << n << '\t' << output.name;
        if (output.pulse)
            out << "\tpulso de " << output.pulseMs << " ms";
        out << '\n';
    }
    // Flushes the stream so every buffered line reaches `text` before it is returned.
    out.flush();
    return text;
}

}  // namespace site_report

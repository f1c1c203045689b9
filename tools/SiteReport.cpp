#include "tools/SiteReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "registry/Channels.h"

namespace site_report {

namespace {

QJsonValue port(const SiteRow& site) {
    try {
        return site.integer(QStringLiteral("Porta"));
    } catch (const OperatorError&) {
        return site.text(QStringLiteral("Porta"));
    }
}

QJsonObject summary(const SiteRow& site, int position) {
    return QJsonObject{
        {QStringLiteral("position"), position},
        {QStringLiteral("name"), site.text(QStringLiteral("Local"))},
        {QStringLiteral("host"), site.text(QStringLiteral("IP"))},
        {QStringLiteral("port"), port(site)},
        {QStringLiteral("serial"), serialNumberOf(site.text(QStringLiteral("Identificador")))},
    };
}

// A channel name as the panel shows it: the blank of a new site is no name.
QString channelName(const SiteRow& site, const char* family, int n) {
    return site.text(channel_columns::of(family, n)).trimmed();
}

QString json(const QJsonDocument& document) {
    return QString::fromUtf8(document.toJson(QJsonDocument::Indented));
}

}  // namespace

QString listJson(const QList<SiteRow>& sites) {
    QJsonArray array;
    for (qsizetype i = 0; i < sites.size(); ++i)
        array.append(summary(sites[i], int(i) + 1));
    return json(QJsonDocument(array));
}

QString siteJson(const SiteRow& site, int position) {
    using namespace channel_columns;
    QJsonObject object = summary(site, position);
    QJsonArray inputs, outputs;
    for (int n = 1; n <= kChannels; ++n) {
        inputs.append(QJsonObject{
            {QStringLiteral("channel"), QStringLiteral("E%1").arg(n)},
            {QStringLiteral("name"), channelName(site, kInputName, n)},
            {QStringLiteral("normallyClosed"), site.boolean(of(kInputNormallyClosed, n))},
            {QStringLiteral("sound"), site.boolean(of(kInputSound, n))},
        });
        outputs.append(QJsonObject{
            {QStringLiteral("channel"), QStringLiteral("S%1").arg(n)},
            {QStringLiteral("name"), channelName(site, kOutputName, n)},
            {QStringLiteral("pulse"), site.boolean(of(kOutputPulse, n))},
            {QStringLiteral("pulseMs"), site.integer(of(kOutputTime, n))},
        });
    }
    object.insert(QStringLiteral("inputs"), inputs);
    object.insert(QStringLiteral("outputs"), outputs);
    return json(QJsonDocument(object));
}

QString siteText(const SiteRow& site, int position) {
    using namespace channel_columns;
    QString text;
    QTextStream out(&text);
    out << "Local: " << site.text(QStringLiteral("Local")) << " (posição #" << position << ")\n"
        << "Host: " << site.text(QStringLiteral("IP")) << '\n'
        << "Porta: " << site.text(QStringLiteral("Porta")) << '\n'
        << "Série: " << serialNumberOf(site.text(QStringLiteral("Identificador"))) << '\n'
        << "Entradas:\n";
    for (int n = 1; n <= kChannels; ++n) {
        out << "  E" << n << '\t' << channelName(site, kInputName, n)
            << (site.boolean(of(kInputNormallyClosed, n)) ? "\tNF" : "")
            << (site.boolean(of(kInputSound, n)) ? "\tsom" : "") << '\n';
    }
    out << "Saídas:\n";
    for (int n = 1; n <= kChannels; ++n) {
        out << "  S" << n << '\t' << channelName(site, kOutputName, n);
        if (site.boolean(of(kOutputPulse, n)))
            out << "\tpulso de " << site.integer(of(kOutputTime, n)) << " ms";
        out << '\n';
    }
    out.flush();
    return text;
}

}  // namespace site_report

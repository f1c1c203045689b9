#include <SQLiteCpp/Transaction.h>

#include "registry/Channels.h"
#include "registry/SiteRules.h"
#include "tools/Arguments.h"
#include "tools/CommandSupport.h"
#include "tools/SiteReport.h"

namespace db_tool {

// The limits the editor's fields enforce while typing: a site the editor could not have
// produced is refused here too.
void checkAddressLengths(const QString& ip, const QString& port) {
    checkLength(ip, field_limits::kIp,
                QStringLiteral("O endereço (IP / Dom) pode ter no máximo %1 caracteres."));
    checkLength(port, field_limits::kPort,
                QStringLiteral("A porta pode ter no máximo %1 caracteres."));
}

// The panel's column count (the width selector's position), as the close of the panel stores it.
int setColumns(const QStringList& args, QTextStream& out) {
    const QStringList values = CommandParser(QStringLiteral("set-columns"), {})
                                   .parse(args, 1, QStringLiteral("set-columns 0|1|2"));
    static const QStringList positions{QStringLiteral("0"), QStringLiteral("1"),
                                       QStringLiteral("2")};
    if (!positions.contains(values[0]))
        misuse(QStringLiteral("Posição de colunas inválida: %1 (use 0, 1 ou 2).").arg(values[0]));
    auto opened = openExisting();
    SiteStore(*opened.db).updateSettings({{QStringLiteral("BT4n"), values[0]}});
    out << "Colunas do painel: posição " << values[0] << ".\n";
    return 0;
}

// A new name, host, port or serial for a site, checked as GRAVAR NOVO checks a new site; the 32
// channels stay. A new name is also how a site of an older file whose name the rules now refuse
// (shaped like "#N", shared with another site) gets one they accept.
int editSite(const QStringList& args, QTextStream& out) {
    const QString usage = QStringLiteral(
        "edit-site LOCAL [--name NOME] [--host HOST] [--port PORTA] [--serial SERIE]");
    CommandParser parser(QStringLiteral("edit-site"),
                         {valued("name", "NOME"), valued("host", "HOST"), valued("port", "PORTA"),
                          valued("serial", "SERIE")});
    const QStringList values = parser.parse(args, 1, usage);
    const bool renamed = parser.isSet("name");
    if (!renamed && !parser.isSet("host") && !parser.isSet("port") && !parser.isSet("serial"))
        misuse(QStringLiteral("Nada a alterar: indique --name, --host, --port ou --serial. Uso: "
                              "quiv16e-db %1")
                   .arg(usage));
    if (renamed)
        checkLength(parser.value("name"), field_limits::kSiteName,
                    QStringLiteral("O nome do local pode ter no máximo %1 caracteres."));

    auto opened = openExisting();
    SiteStore store(*opened.db);
    SQLite::Transaction transaction(*opened.db, SQLite::TransactionBehavior::IMMEDIATE);
    const NamedSite site = resolveSite(store, values[0]);
    const SiteRow& row = site.row;
    const QString name = renamed ? parser.value("name") : row.text(QStringLiteral("Local"));
    // A new name must not be another site's; the site's own name is no obstacle.
    QStringList others;
    if (renamed) {
        others = store.listSites();
        others.removeAt(site.position - 1);
    }
    const QString identifier = row.text(QStringLiteral("Identificador"));
    const QString ip = parser.isSet("host") ? parser.value("host") : row.text("IP");
    const QString port = parser.isSet("port") ? parser.value("port") : row.text("Porta");
    const QString typedSerial =
        parser.isSet("serial") ? parser.value("serial") : serialNumberOf(identifier);
    checkAddressLengths(ip, port);
    // The row limit does not apply: no row is added.
    const QString serial = checkNewSite(name, ip, port, typedSerial, 0, others);
    // The site keeps the prefix it was made with.
    const qsizetype colon = identifier.indexOf(':');
    const QString prefix =
        colon >= 0 ? identifier.left(colon) : store.readSettings().text(QStringLiteral("Local"));
    store.updateAddress(row.rowId(), ip, port, prefix + ':' + serial);
    if (renamed)
        store.renameSite(row.rowId(), name);
    transaction.commit();
    out << "Local \"" << name << "\": " << ip << ", porta " << port.toInt() << ", série " << serial
        << ".\n";
    return 0;
}

int showSite(const QStringList& args, QTextStream& out) {
    CommandParser parser(QStringLiteral("show-site"), {flag("json")});
    const QStringList values = parser.parse(args, 1, QStringLiteral("show-site LOCAL [--json]"));
    const auto db = openExistingReadOnly();
    SiteStore store(*db);
    const NamedSite site = resolveSite(store, values[0]);
    out << (parser.isSet("json") ? site_report::siteJson(site.row, site.position)
                                 : site_report::siteText(site.row, site.position));
    return 0;
}

}  // namespace db_tool

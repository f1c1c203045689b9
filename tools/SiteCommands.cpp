#include <SQLiteCpp/Transaction.h>

#include <QRegularExpression>

#include "registry/Channels.h"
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

// The site a command names: "#N" is the N-th site of `list`; a name must belong to exactly one
// site. The site becomes the store's selected site.
NamedSite resolveSite(SiteStore& store, const QString& reference) {
    static const QRegularExpression position(QStringLiteral("^#([0-9]{1,3})$"));
    const QRegularExpressionMatch match = position.match(reference);
    if (match.hasMatch()) {
        const SiteRow row = store.selectSiteAt(match.captured(1).toInt());
        if (row.isEmpty()) {
            fail(QStringLiteral("Não há local na posição %1; veja as posições com: quiv16e-db "
                                "list")
                     .arg(match.captured(1)));
        }
        return {row, match.captured(1).toInt()};
    }
    QStringList positions;
    const QStringList names = store.listSites();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i] == reference)
            positions << QStringLiteral("#%1").arg(i + 1);
    }
    if (positions.isEmpty())
        fail(QStringLiteral("Local não encontrado: %1").arg(reference));
    if (positions.size() > 1) {
        fail(QStringLiteral("Há %1 locais com o nome \"%2\" (posições %3 de quiv16e-db list); "
                            "indique o local pela posição, por exemplo %4.")
                 .arg(positions.size())
                 .arg(reference, positions.join(QStringLiteral(", ")), positions.first()));
    }
    return {store.findSite(reference), int(positions.first().mid(1).toInt())};
}

// The serial as GRAVAR NOVO stores it, and a warning when the stored serial keeps only the
// first five digits of what was typed.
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

// A new host, port or serial for a site, checked as GRAVAR NOVO checks a new site; the name
// and the 32 channels stay.
int editSite(const QStringList& args, QTextStream& out) {
    const QString usage =
        QStringLiteral("edit-site LOCAL [--host HOST] [--port PORTA] [--serial SERIE]");
    CommandParser parser(
        QStringLiteral("edit-site"),
        {valued("host", "HOST"), valued("port", "PORTA"), valued("serial", "SERIE")});
    const QStringList values = parser.parse(args, 1, usage);
    if (!parser.isSet("host") && !parser.isSet("port") && !parser.isSet("serial"))
        misuse(QStringLiteral("Nada a alterar: indique --host, --port ou --serial. Uso: "
                              "quiv16e-db %1")
                   .arg(usage));

    auto opened = openExisting();
    SiteStore store(*opened.db);
    SQLite::Transaction transaction(*opened.db, SQLite::TransactionBehavior::IMMEDIATE);
    const SiteRow row = resolveSite(store, values[0]).row;
    const QString identifier = row.text(QStringLiteral("Identificador"));
    const QString ip = parser.isSet("host") ? parser.value("host") : row.text("IP");
    const QString port = parser.isSet("port") ? parser.value("port") : row.text("Porta");
    const QString typedSerial =
        parser.isSet("serial") ? parser.value("serial") : serialNumberOf(identifier);
    checkAddressLengths(ip, port);
    // The row limit does not apply: no row is added.
    // The site keeps its name, so it is not checked against the registered ones.
    const QString serial =
        checkNewSite(row.text(QStringLiteral("Local")), ip, port, typedSerial, 0, QStringList());
    // The site keeps the prefix it was made with.
    const qsizetype colon = identifier.indexOf(':');
    const QString prefix =
        colon >= 0 ? identifier.left(colon) : store.readSettings().text(QStringLiteral("Local"));
    store.updateSelectedAddress(ip, port, prefix + ':' + serial);
    transaction.commit();
    out << "Local \"" << row.text(QStringLiteral("Local")) << "\": " << ip << ", porta "
        << port.toInt() << ", série " << serial << ".\n";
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

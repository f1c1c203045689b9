/*
 * Implements two commands on the panel's settings. `set-reconnect` stores whether the panel
 * reconnects on its own. `show-settings` prints the settings row and that option, as labelled
 * Portuguese lines or as one indented JSON object, and opens the database read-only.
 */
#include <QJsonDocument>
#include <QJsonObject>

#include "registry/PanelOptions.h"
#include "tools/Arguments.h"
#include "tools/CommandSupport.h"

namespace db_tool {

namespace {

// A stored number as JSON; what does not read as one keeps its text.
QJsonValue number(const SiteRow& row, const QString& column) {
    // integer64 signals a non-numeric value with OperatorError. So a stored "12" becomes the
    // number 12, while "abc" stays the string "abc".
    try {
        return QJsonValue(double(row.integer64(column)));
    } catch (const OperatorError&) {
        return row.text(column);
    }
}

}  // namespace

int setReconnect(const QStringList& args, QTextStream& out) {
    const QStringList values = CommandParser(QStringLiteral("set-reconnect"), {})
                                   .parse(args, 1, QStringLiteral("set-reconnect on|off"));
    // Lowercased, so "ON" and "Off" are accepted too; the error message repeats the text as typed.
    const QString value = values[0].toLower();
    if (value != "on" && value != "off")
        misuse(QStringLiteral("Valor inválido: %1 (use on ou off).").arg(values[0]));
    auto opened = openExisting();
    panel_options::setReconnect(*opened.db, value == "on");
    // The message tells the user the change reaches a panel only when it is next opened.
    out << "Reconexão automática " << (value == "on" ? "ligada" : "desligada")
        << "; vale a partir da próxima abertura do painel.\n";
    return 0;
}

int showSettings(const QStringList& args, QTextStream& out) {
    CommandParser parser(QStringLiteral("show-settings"), {flag("json")});
    parser.parse(args, 0, QStringLiteral("show-settings [--json]"));
    // Only reads: nothing is created or changed.
    const auto db = openExistingReadOnly();
    const SiteRow row = SiteStore(*db).readSettings();
    const bool reconnect = panel_options::reconnect(*db);
    // The password itself is never shown, only whether there is one.
    const bool passwordSet = !row.text(QStringLiteral("Senha")).isEmpty();
    if (parser.isSet("json")) {
        // The JSON keys rename the stored columns; the three numeric ones go through `number`, so
        // a damaged value still appears as its text.
        const QJsonObject settings{
            {QStringLiteral("prefix"), row.text(QStringLiteral("Local"))},
            {QStringLiteral("password_set"), passwordSet},
            {QStringLiteral("columns"), number(row, QStringLiteral("BT4n"))},
            {QStringLiteral("command_count"), number(row, QStringLiteral("BT2t"))},
            {QStringLiteral("next_journal_row"), number(row, QStringLiteral("Ultimo_evento"))},
            {QStringLiteral("reconnect"), reconnect},
        };
        out << QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Indented));
        return 0;
    }
    // The text form prints the columns exactly as stored, with no number conversion.
    out << "Prefixo: " << row.text(QStringLiteral("Local")) << '\n'
        << "Senha de acesso: " << (passwordSet ? "definida" : "não definida") << '\n'
        << "Colunas do painel: " << row.text(QStringLiteral("BT4n")) << '\n'
        << "Comandos enviados: " << row.text(QStringLiteral("BT2t")) << '\n'
        << "Próxima linha do registro de eventos: " << row.text(QStringLiteral("Ultimo_evento"))
        << '\n'
        << "Reconexão automática: " << (reconnect ? "ligada" : "desligada") << '\n';
    return 0;
}

}  // namespace db_tool

/*
 * Implements two quiv16e-db commands on the event journal. `history` prints the stored rows
 * between optional --since and --until moments, either as tab-separated text or as a JSON array.
 * `set-history-limit` changes how many rows the journal keeps. momentOf turns an option's text
 * into a QDateTime or reports a usage error through misuse, and rowJson and momentText shape one
 * row for JSON. `history` opens the database read-only and prints each row from History::read's
 * callback as it arrives, while `set-history-limit` reads the old limit and stores the new one
 * inside one immediate transaction.
 */
#include <SQLiteCpp/Transaction.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include "registry/DataRoot.h"
#include "registry/History.h"
#include "registry/SiteJson.h"
#include "tools/Arguments.h"
#include "tools/CommandSupport.h"

namespace db_tool {

namespace {

// A moment of --since/--until: a day (AAAA-MM-DD: its first moment, or with `endOfDay` its
// last), or a day and a time (AAAA-MM-DDTHH:MM[:SS[.mmm]], a blank in place of the T), in local
// time unless an offset (-03:00) or Z follows.
QDateTime momentOf(const QString& option, const QString& text, bool endOfDay) {
    // The patterns only check the shape; the calendar check comes after. For example "2026-02-30"
    // matches `day` but gives an invalid QDate, so it ends up as a usage error.
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression dayAndTime(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,3})?)?(Z|[+-]\\d{2}:\\d{2})?$"));
    QDateTime moment;
    if (day.match(text).hasMatch()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid()) {
            // The end of a day is the next day's first moment minus 1 ms, for example 2026-12-13
            // gives 2026-12-13 23:59:59.999. This holds even for a day whose start or length is
            // shifted by a clock change.
            moment = endOfDay ? date.addDays(1).startOfDay().addMSecs(-1) : date.startOfDay();
        }
    } else if (dayAndTime.match(text).hasMatch()) {
        QString iso = text;
        // Index 10 is the separator after "AAAA-MM-DD". A blank there becomes the T that ISO
        // parsing needs, so "2026-12-13 08:30" is read as "2026-12-13T08:30".
        iso[10] = u'T';
        moment = QDateTime::fromString(iso, Qt::ISODateWithMs);
    }
    // Text matching neither pattern, or matching one but naming no real date or time, leaves
    // `moment` invalid.
    if (!moment.isValid()) {
        misuse(QStringLiteral("Data inválida em --%1: %2. Use AAAA-MM-DD ou "
                              "AAAA-MM-DDTHH:MM[:SS], na hora local ou com o fuso (por exemplo "
                              "2026-12-13T08:30-03:00).")
                   .arg(option, text));
    }
    return moment;
}

// A history row's moment in the tools' one timestamp form, in the panel's local time.
QString momentText(qint64 msecsSinceEpoch) {
    return site_json::timestamp(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch));
}

// Expects at least eight fields, read by position. The first field becomes a JSON number when it
// reads as an integer ("42" gives 42) and stays a string otherwise, including when empty.
QJsonObject rowJson(const History::Row& row) {
    // "time" is the moment, as in every JSON of the tools; the row's own date and time texts
    // (the locale's, as the panel shows them) are "date_text" and "time_text".
    static const char* const keys[] = {"index",     "event", "state",  "date_text",
                                       "time_text", "host",  "serial", "note"};
    QJsonObject object{
        {QStringLiteral("id"), row.id},
        {QStringLiteral("time"),
         row.recordedAt ? QJsonValue(momentText(*row.recordedAt)) : QJsonValue(QJsonValue::Null)}};
    bool isNumber = false;
    const qint64 indice = row.fields[0].toLongLong(&isNumber);
    object.insert(QLatin1String(keys[0]), isNumber ? QJsonValue(indice) : row.fields[0]);
    // Fields 1 to 7 keep their stored text.
    for (int c = 1; c < 8; ++c)
        object.insert(QLatin1String(keys[c]), row.fields[c]);
    return object;
}

}  // namespace

// Every journal row stored so far, oldest first, read without writing anything.
int history(const QStringList& args, QTextStream& out) {
    CommandParser parser(QStringLiteral("history"),
                         {valued("since", "DATA"), valued("until", "DATA"), flag("json")});
    parser.parse(args, 0, QStringLiteral("history [--since DATA] [--until DATA] [--json]"));
    const QDateTime since = parser.isSet("since")
                                ? momentOf(QStringLiteral("since"), parser.value("since"), false)
                                : QDateTime();
    const QDateTime until = parser.isSet("until")
                                ? momentOf(QStringLiteral("until"), parser.value("until"), true)
                                : QDateTime();
    // Checked before the database is opened. The same day in both options passes, because since is
    // the day's start and until its end. --since 2026-12-14 --until 2026-12-13 is refused.
    if (since.isValid() && until.isValid() && since > until)
        misuse(QStringLiteral("--since é posterior a --until: nenhum evento caberia entre eles."));

    const auto db = openExistingReadOnly();
    const bool json = parser.isSet("json");
    // `first` records whether any row has been printed, so an empty journal prints "[]" and a
    // non-empty one prints each element on its own line.
    bool first = true;
    if (json)
        out << '[';
    History::read(*db, since, until, [&](const History::Row& row) {
        if (json) {
            out << (first ? "\n  " : ",\n  ")
                << QJsonDocument(rowJson(row)).toJson(QJsonDocument::Compact);
        } else {
            // Text form: the moment, or "-" when there is none, then every field after a tab.
            out << (row.recordedAt ? momentText(*row.recordedAt) : QStringLiteral("-"));
            for (const QString& field : row.fields)
                out << '\t' << field;
            out << '\n';
        }
        first = false;
    });
    if (json)
        out << (first ? "]\n" : "\n]\n");
    return 0;
}

int setHistoryLimit(const QStringList& args, QTextStream& out) {
    const QStringList values = CommandParser(QStringLiteral("set-history-limit"), {})
                                   .parse(args, 1, QStringLiteral("set-history-limit LINHAS"));
    bool ok = false;
    const qint64 rows = values[0].toLongLong(&ok);
    // Anything that is not an integer, or lies outside the History bounds, is a usage error raised
    // before the database is opened.
    if (!ok || rows < History::kMinMaxRows || rows > History::kMaxMaxRows) {
        misuse(QStringLiteral("Limite do histórico inválido: %1. Use um número inteiro de %2 a %3.")
                   .arg(values[0])
                   .arg(History::kMinMaxRows)
                   .arg(History::kMaxMaxRows));
    }
    auto opened = openExisting();
    // IMMEDIATE takes the write lock at once, so the old limit read here and the new one written
    // next cannot be split by another writer.
    SQLite::Transaction transaction(*opened.db, SQLite::TransactionBehavior::IMMEDIATE);
    const qint64 before = History::maxRows(*opened.db);
    // `dropped` counts the oldest rows removed when the new limit is below the number already
    // stored; it is printed only when positive.
    const qint64 dropped = History::setMaxRows(*opened.db, rows);
    transaction.commit();
    out << "Limite do histórico: " << rows << " linhas (antes " << before << ").\n";
    if (dropped > 0)
        out << dropped << " linhas mais antigas do histórico foram apagadas.\n";
    return 0;
}

}  // namespace db_tool

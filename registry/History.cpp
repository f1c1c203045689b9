/*
 * Keeps an append-only event history table in the same SQLite database as the BD_Eventos journal,
 * alongside a one-row settings table that holds its bound. Appender prepares its INSERT and bounds
 * query lazily and records the last inserted Id in newestId_ on each append or bulk copy. finish
 * compares that Id, the oldest Id and the bound to decide how much to delete, and forget discards
 * both so that a failed transaction leaves no stale statements. The free functions read the bound,
 * set it and read rows back, falling back to BD_Eventos when the history does not exist yet.
 */
#include "registry/History.h"

#include <SQLiteCpp/Statement.h>

#include <QByteArray>
#include <QStringList>
#include <algorithm>

#include "registry/Database.h"

namespace History {

namespace {

// Quoted journal column names in Database::journalColumns order; the INSERT, the copy and the
// SELECTs rely on this one order to line up with their placeholders and with Row::fields.
std::string journalColumnList() {
    QStringList quoted;
    for (const QString& column : Database::journalColumns())
        quoted << QString::fromStdString(Database::quoted(column));
    return quoted.join(", ").toStdString();
}

// Room kept free after a trim, so that a full history drops its oldest rows once every so many
// appends rather than at every write.
qint64 marginFor(qint64 maxRows) {
    // One percent of the bound, capped at 1000: a bound of 1,000,000 gives 1000, and 500 gives 5.
    return std::min<qint64>(1000, maxRows / 100);
}

// Deletes every row whose Id is at or below the given one and returns the count that exec reports;
// a value below the smallest Id deletes nothing.
qint64 dropUpTo(SQLite::Database& db, qint64 lastDroppedId) {
    SQLite::Statement drop(db, std::string("DELETE FROM ") + kTable + " WHERE Id <= ?");
    drop.bind(1, static_cast<int64_t>(lastDroppedId));
    return drop.exec();
}

// Both values come from one statement: the oldest Id, and the stored bound, or NULL when the
// settings table has no row.
const std::string& boundsSql() {
    static const std::string sql = std::string("SELECT (SELECT min(Id) FROM ") + kTable +
                                   "), (SELECT Max_rows FROM " + kSettingsTable + " LIMIT 1)";
    return sql;
}

// The bound stored, or the default when none is (or a value out of range was put there by hand).
qint64 boundFrom(const SQLite::Column& stored) {
    if (stored.isNull())
        return kDefaultMaxRows;
    const qint64 value = stored.getInt64();
    return value < kMinMaxRows || value > kMaxMaxRows ? kDefaultMaxRows : value;
}

}  // namespace

std::string journalTableOrder(SQLite::Database& db) {
    // The CREATE statement of BD_Eventos, normalised in whitespace and case, tells whether the
    // table has a rowid; a missing table also gets the rowid order.
    SQLite::Statement query(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bind(1, "BD_Eventos");
    if (query.executeStep() && QString::fromUtf8(query.getColumn(0).getText())
                                   .simplified()
                                   .toUpper()
                                   .contains(QStringLiteral("WITHOUT ROWID")))
        return {};
    return " ORDER BY rowid";
}

namespace {

void createSettingsIfMissing(SQLite::Database& db) {
    if (!db.tableExists(kSettingsTable))
        db.exec(std::string("CREATE TABLE ") + kSettingsTable + " (Max_rows INTEGER NOT NULL)");
}

}  // namespace

bool createIfMissing(SQLite::Database& db) {
    createSettingsIfMissing(db);
    if (db.tableExists(kTable))
        return false;
    // Id INTEGER PRIMARY KEY makes Id the rowid, so getLastInsertRowid after an insert is the new
    // row's Id; Indice is declared INTEGER and every other journal column TEXT.
    QStringList columns{QStringLiteral("Id INTEGER PRIMARY KEY"),
                        QStringLiteral("Recorded_at INTEGER")};
    for (const QString& column : Database::journalColumns()) {
        columns << QString::fromStdString(Database::quoted(column)) +
                       (column == QStringLiteral("Indice") ? " INTEGER" : " TEXT");
    }
    db.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                .arg(QLatin1String(kTable), columns.join(", "))
                .toStdString());
    return true;
}

struct Appender::Statements {
    SQLite::Statement append;
    SQLite::Statement bounds;
    explicit Statements(SQLite::Database& db)
        : append(db, std::string("INSERT INTO ") + kTable + " (Recorded_at, " +
                         journalColumnList() + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          bounds(db, boundsSql()) {}
};

Appender::Appender(SQLite::Database& db) : db_(db) {}

Appender::~Appender() = default;

bool Appender::createIfMissing() {
    return History::createIfMissing(db_);
}

void Appender::copyJournalTable() {
    const std::string columns = journalColumnList();
    // Copied rows keep Recorded_at NULL; newestId_ is set only when at least one row was copied,
    // so an empty journal leaves finish nothing to trim.
    if (db_.exec(std::string("INSERT INTO ") + kTable + " (" + columns + ") SELECT " + columns +
                 " FROM BD_Eventos" + journalTableOrder(db_)) > 0)
        newestId_ = db_.getLastInsertRowid();
}

void Appender::append(qint64 msecsSinceEpoch, const std::array<QByteArray, 8>& utf8,
                      std::optional<qint64> indice) {
    if (!statements_)
        statements_ = std::make_unique<Statements>(db_);
    SQLite::Statement& statement = statements_->append;
    statement.bind(1, static_cast<int64_t>(msecsSinceEpoch));
    // bindNoCopy keeps pointers into the caller's byte arrays, which must stay alive until exec
    // below; parameters 2 to 9 follow journalColumnList's order.
    for (int c = 0; c < 8; ++c)
        statement.bindNoCopy(c + 2, utf8[c].constData());
    // The whole number replaces the text already bound to parameter 2.
    if (indice)
        statement.bind(2, static_cast<int64_t>(*indice));
    statement.exec();
    statement.reset();
    newestId_ = db_.getLastInsertRowid();
}

qint64 Appender::finish() {
    // Zero means nothing was appended since the last finish or forget, so no trim runs; newestId_
    // is cleared before any later return, so each batch is judged once.
    if (newestId_ == 0)
        return 0;
    const qint64 newest = newestId_;
    newestId_ = 0;
    if (!statements_)
        statements_ = std::make_unique<Statements>(db_);
    SQLite::Statement& bounds = statements_->bounds;
    bounds.reset();
    if (!bounds.executeStep())
        return 0;
    const qint64 oldest = bounds.getColumn(0).getInt64();
    const qint64 maxRows = boundFrom(bounds.getColumn(1));
    bounds.reset();
    // The row count is taken as newest − oldest + 1. Example: with a bound of 1,000,000, oldest 1
    // and newest 1,000,001, there are 1,000,001 rows; the cut is at 1,000,001 − 999,000 = 1001,
    // which leaves Ids 1002 to 1,000,001, that is 999,000 rows.
    if (newest - oldest + 1 <= maxRows)
        return 0;
    return dropUpTo(db_, newest - (maxRows - marginFor(maxRows)));
}

void Appender::forget() {
    statements_.reset();
    newestId_ = 0;
}

qint64 maxRows(SQLite::Database& db) {
    if (!db.tableExists(kSettingsTable))
        return kDefaultMaxRows;
    SQLite::Statement query(db, std::string("SELECT Max_rows FROM ") + kSettingsTable + " LIMIT 1");
    return query.executeStep() ? boundFrom(query.getColumn(0)) : kDefaultMaxRows;
}

qint64 setMaxRows(SQLite::Database& db, qint64 maxRows) {
    // Only the bound: the history itself is made by the panel's first write, which then also
    // takes over what an older journal table holds.
    createSettingsIfMissing(db);
    // Deleting first keeps the settings table at one row, which maxRows and boundsSql read with
    // LIMIT 1.
    db.exec(std::string("DELETE FROM ") + kSettingsTable);
    SQLite::Statement store(
        db, std::string("INSERT INTO ") + kSettingsTable + " (Max_rows) VALUES (?)");
    store.bind(1, static_cast<int64_t>(maxRows));
    store.exec();
    if (!db.tableExists(kTable))
        return 0;
    // The operator's bound holds at once, exactly: no margin here.
    const qint64 newest =
        db.execAndGet(std::string("SELECT coalesce(max(Id), 0) FROM ") + kTable).getInt64();
    // With newest at 2000 and a bound of 500, this deletes Ids up to 1500 and leaves the last 500;
    // an empty history gives newest 0 and deletes nothing.
    return dropUpTo(db, newest - maxRows);
}

namespace {

Row rowFrom(SQLite::Statement& query, qint64 position) {
    Row row;
    const SQLite::Column id = query.getColumn(0);
    // The journal fallback selects NULL for Id, so the row's 1-based position in the read becomes
    // its id.
    row.id = id.isNull() ? position : id.getInt64();
    const SQLite::Column moment = query.getColumn(1);
    row.recordedAt = moment.isNull() ? std::nullopt : std::optional<qint64>(moment.getInt64());
    for (int c = 0; c < 8; ++c) {
        const SQLite::Column value = query.getColumn(c + 2);
        row.fields[c] = value.isNull() ? QString() : QString::fromUtf8(value.getText());
    }
    return row;
}

}  // namespace

std::optional<Row> newest(SQLite::Database& db) {
    if (!db.tableExists(kTable))
        return std::nullopt;
    SQLite::Statement query(db, "SELECT Id, Recorded_at, " + journalColumnList() + " FROM " +
                                    kTable + " ORDER BY Id DESC LIMIT 1");
    if (!query.executeStep())
        return std::nullopt;
    return rowFrom(query, 1);
}

void read(SQLite::Database& db, const QDateTime& since, const QDateTime& until,
          const std::function<void(const Row&)>& each) {
    const std::string columns = journalColumnList();
    std::string sql;
    if (db.tableExists(kTable)) {
        sql = "SELECT Id, Recorded_at, " + columns + " FROM " + kTable + " WHERE 1";
        if (since.isValid())
            sql += " AND Recorded_at >= :since";
        if (until.isValid())
            sql += " AND Recorded_at <= :until";
        sql += " ORDER BY Id";
    } else if (!since.isValid() && !until.isValid() && db.tableExists("BD_Eventos")) {
        sql = "SELECT NULL, NULL, " + columns + " FROM BD_Eventos" + journalTableOrder(db);
    } else {
        return;
    }
    SQLite::Statement query(db, sql);
    // Each parameter is bound only when its clause was added to the SQL above.
    if (since.isValid())
        query.bind(":since", static_cast<int64_t>(since.toMSecsSinceEpoch()));
    if (until.isValid())
        query.bind(":until", static_cast<int64_t>(until.toMSecsSinceEpoch()));
    qint64 position = 0;
    while (query.executeStep())
        each(rowFrom(query, ++position));
}

}  // namespace History

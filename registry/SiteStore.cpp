/*
 * Reads and writes the sites table Bd_Valores through SQLite. The row with the lowest rowid is the
 * settings row, and every later row is a site, numbered from 1 in rowid order. Each public method
 * runs its work through guarded, which refuses a store with no open database and rewrites
 * SQLite::Exception as Database::Error. Column names enter SQL text only through checkedColumn;
 * every value is bound as a parameter. saveChannel checks and normalizes an editor's channel entry
 * before handing it to updateChannel.
 */
#include "registry/SiteStore.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <sqlite3.h>

#include <limits>
#include <optional>

#include "registry/Channels.h"
#include "registry/SiteNames.h"
#include "registry/SiteRules.h"
#include "ui/OperatorError.h"

namespace {

// Maps each SQLite storage class to the QVariant type SiteRow's readers expect. INTEGER becomes
// qint64 (LongLong, which integer64 and boolean accept), FLOAT becomes a double, TEXT and BLOB
// become QString, and NULL becomes a null QVariant that text() reads as empty.
QVariant columnValue(const SQLite::Column& column) {
    switch (column.getType()) {
        case SQLITE_INTEGER:
            return QVariant::fromValue<qint64>(column.getInt64());
        case SQLITE_FLOAT:
            return column.getDouble();
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            return QString::fromUtf8(column.getText());
        default:
            return QVariant();
    }
}

// Guards the only place where a column name is spliced into SQL text.
std::string checkedColumn(const QString& column) {
    // Only names in Database::siteColumns pass; anything else raises before any SQL is built.
    if (!Database::siteColumns().contains(column)) {
        throw Database::Error(QStringLiteral("Coluna desconhecida: %1").arg(column));
    }
    return Database::quoted(column);
}

// A new row with these columns, one placeholder each.
std::string insertSql(const QStringList& columns) {
    // Worked example: columns Local and IP give both quoted names in the column list and "VALUES
    // (?, ?)".
    std::string names, marks;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + checkedColumn(columns[i]);
        marks += i ? ", ?" : "?";
    }
    return "INSERT INTO Bd_Valores (" + names + ") VALUES (" + marks + ")";
}

// A bool is bound as 1 or 0, so SiteRow::boolean reads it back as a LongLong. Integer types are
// bound as 64-bit numbers, a null QVariant as NULL, and anything else as its text.
void bindValue(SQLite::Statement& statement, int index, const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::UnknownType:
            statement.bind(index);
            break;
        case QMetaType::Bool:
            statement.bind(index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            statement.bind(index, static_cast<int64_t>(value.toLongLong()));
            break;
        default:
            statement.bind(index, value.toString().toStdString());
    }
}

// A row of a query that selects "rowid, *".
SiteRow currentRow(SQLite::Statement& query) {
    QHash<QString, QVariant> values;
    // Starts at 1: column 0 is the rowid, which is kept apart as the row's id rather than among
    // its values.
    for (int i = 1; i < query.getColumnCount(); ++i) {
        values.insert(QString::fromUtf8(query.getColumnName(i)), columnValue(query.getColumn(i)));
    }
    return SiteRow(std::move(values), query.getColumn(0).getInt64());
}

SiteRow readRow(SQLite::Database& db, qint64 rowid) {
    SQLite::Statement query(db, "SELECT rowid, * FROM Bd_Valores WHERE rowid = ?");
    query.bind(1, static_cast<int64_t>(rowid));
    // No such row gives an empty SiteRow, whose rowId is 0.
    return query.executeStep() ? currentRow(query) : SiteRow();
}

// Database failures reach the operator in Portuguese, as Database::Error: an OperatorError like
// every other error of the store.
template <typename Work>
auto guarded(SQLite::Database* db, Work&& work) {
    // A store with no database raises before the work runs; the return type follows the work's,
    // void for the writers.
    if (!db)
        throw Database::Error(QStringLiteral("O banco de dados não está aberto."));
    try {
        return work(*db);
    } catch (const SQLite::Exception& e) {
        // The file name and table name go into the message.
        throw Database::errorFor(QString::fromStdString(db->getFilename()), e, false,
                                 QStringLiteral("Bd_Valores"));
    }
}

std::optional<qint64> firstRowId(SQLite::Database& db) {
    // min(rowid) of an empty table is NULL, hence nullopt; the settings row is whichever row has
    // the lowest rowid, not a fixed id.
    const SQLite::Column first = db.execAndGet("SELECT min(rowid) FROM Bd_Valores");
    if (first.isNull())
        return std::nullopt;
    return first.getInt64();
}

// Row `rowId` is there and is not the settings row.
bool isSiteRow(SQLite::Database& db, qint64 rowId) {
    SQLite::Statement query(db, "SELECT 1 FROM Bd_Valores WHERE rowid = ?");
    query.bind(1, static_cast<int64_t>(rowId));
    // A missing row fails the query; an existing row fails if it holds the lowest rowid.
    return query.executeStep() && rowId != firstRowId(db);
}

void requireSite(SQLite::Database& db, qint64 rowId) {
    if (!isSiteRow(db, rowId))
        throw OperatorError(QStringLiteral("Nenhum local selecionado."));
}

}  // namespace

void SiteStore::requireOpen() const {
    // The work does nothing, so only guarded's check for an open database applies.
    guarded(db_, [](SQLite::Database&) {});
}

int SiteStore::countRows() {
    return guarded(db_, [&](SQLite::Database& db) {
        // Counts the settings row too, as kMaxRows (21) does.
        return db.execAndGet("SELECT count(*) FROM Bd_Valores").getInt();
    });
}

SiteRow SiteStore::readSettings() {
    return guarded(db_, [&](SQLite::Database& db) {
        const auto first = firstRowId(db);
        return first ? readRow(db, *first) : SiteRow();
    });
}

void SiteStore::updateSettings(const QList<QPair<QString, QVariant>>& values) {
    return guarded(db_, [&](SQLite::Database& db) {
        // An empty list returns before any SQL is prepared.
        if (values.isEmpty())
            return;
        const auto first = firstRowId(db);
        std::string sql;
        if (first) {
            sql = "UPDATE Bd_Valores SET ";
            for (qsizetype i = 0; i < values.size(); ++i) {
                sql += (i ? ", " : "") + checkedColumn(values[i].first) + " = ?";
            }
            sql += " WHERE rowid = ?";
        } else {
            QStringList columns;
            for (const auto& [column, value] : values)
                columns << column;
            sql = insertSql(columns);
        }
        SQLite::Statement statement(db, sql);
        int index = 1;
        for (const auto& [column, value] : values)
            bindValue(statement, index++, value);
        // The rowid takes the placeholder after the values: with two values, 1 and 2 are the
        // values and 3 the rowid.
        if (first)
            statement.bind(index, static_cast<int64_t>(*first));
        statement.exec();
    });
}

QStringList SiteStore::listSites() {
    return guarded(db_, [&](SQLite::Database& db) {
        QStringList names;
        SQLite::Statement query(db,
                                "SELECT Local FROM Bd_Valores ORDER BY rowid LIMIT -1 OFFSET 1");
        while (query.executeStep())
            names << QString::fromUtf8(query.getColumn(0).getText());
        return names;
    });
}

QList<SiteRow> SiteStore::sites() {
    return guarded(db_, [&](SQLite::Database& db) {
        QList<SiteRow> rows;
        SQLite::Statement query(db,
                                "SELECT rowid, * FROM Bd_Valores ORDER BY rowid LIMIT -1 OFFSET 1");
        while (query.executeStep())
            rows << currentRow(query);
        return rows;
    });
}

QList<SiteEntry> SiteStore::siteEntries() {
    return guarded(db_, [&](SQLite::Database& db) {
        QList<SiteEntry> entries;
        SQLite::Statement query(
            db, "SELECT rowid, Local FROM Bd_Valores ORDER BY rowid LIMIT -1 OFFSET 1");
        while (query.executeStep()) {
            entries.append(
                {query.getColumn(0).getInt64(), QString::fromUtf8(query.getColumn(1).getText())});
        }
        return entries;
    });
}

SiteRow SiteStore::row(qint64 rowId) {
    // Unlike site below, this reads the settings row as well.
    return guarded(db_, [&](SQLite::Database& db) { return readRow(db, rowId); });
}

SiteRow SiteStore::site(qint64 rowId) {
    return guarded(db_, [&](SQLite::Database& db) {
        // The settings row is never returned as a site.
        return rowId == firstRowId(db) ? SiteRow() : readRow(db, rowId);
    });
}

SiteRow SiteStore::siteAt(int position) {
    return guarded(db_, [&](SQLite::Database& db) {
        // Position 0 or below gives an empty row, as does a position past the last site.
        if (position < 1)
            return SiteRow();
        SQLite::Statement query(db,
                                "SELECT rowid, * FROM Bd_Valores ORDER BY rowid LIMIT 1 OFFSET ?");
        query.bind(1, position);  // the settings row is skipped: offset 1 is the first site
        return query.executeStep() ? currentRow(query) : SiteRow();
    });
}

void SiteStore::appendSite(const NewSite& site) {
    return guarded(db_, [&](SQLite::Database& db) {
        using namespace channel_columns;
        QStringList columns{"Local", "IP", "Porta", "Identificador"};
        QList<QVariant> values{site.name, site.ip, site.port, site.identifier};
        for (int n = 1; n <= kChannels; ++n) {
            columns << of(kInputName, n) << of(kInputNormallyClosed, n) << of(kInputSound, n)
                    << of(kOutputName, n) << of(kOutputPulse, n) << of(kOutputTime, n);
            // New channels hold a single blank as name, false flags and time 0.
            values << QString(" ") << false << false << QString(" ") << false << 0;
        }
        SQLite::Statement insert(db, insertSql(columns));
        for (qsizetype i = 0; i < values.size(); ++i)
            bindValue(insert, int(i) + 1, values[i]);
        insert.exec();
    });
}

void SiteStore::updateChannel(qint64 rowId, int position, const QString& name, bool pulseOrNf,
                              const QVariant& timeOrSound) {
    return guarded(db_, [&](SQLite::Database& db) {
        requireSite(db, rowId);
        // Positions 1 to kChannels are inputs and kChannels + 1 to 2 * kChannels outputs, e.g.
        // kChannels + 3 is output 3.
        if (position < 1 || position > 2 * kChannels) {
            throw OperatorError(QStringLiteral("Canal inválido: %1").arg(position));
        }
        using namespace channel_columns;
        const bool input = position <= kChannels;
        const int n = input ? position : position - kChannels;
        const QString nameColumn = of(input ? kInputName : kOutputName, n);
        const QString flagColumn = of(input ? kInputNormallyClosed : kOutputPulse, n);
        const QString lastColumn = of(input ? kInputSound : kOutputTime, n);
        const std::string sql = "UPDATE Bd_Valores SET " + checkedColumn(nameColumn) + " = ?, " +
                                checkedColumn(flagColumn) + " = ?, " + checkedColumn(lastColumn) +
                                " = ? WHERE rowid = ?";
        SQLite::Statement update(db, sql);
        bindValue(update, 1, name);
        bindValue(update, 2, pulseOrNf);
        // timeOrSound carries the sound flag of an input and the pulse time of an output.
        if (input) {
            bindValue(update, 3, timeOrSound.toBool());
        } else {
            // A time that is not a whole number would sit in the file as text and stop every
            // later load of the site; refuse it before anything of the channel is stored.
            bool ok = false;
            const qlonglong time = timeOrSound.toString().trimmed().toLongLong(&ok);
            if (!ok)
                throw OperatorError(conversionError(lastColumn, timeOrSound, "um número inteiro"));
            // saveChannel passes an int, whose text reads back as the same number.
            update.bind(3, static_cast<int64_t>(time));
        }
        update.bind(4, static_cast<int64_t>(rowId));
        update.exec();
    });
}

void SiteStore::deleteSite(qint64 rowId) {
    return guarded(db_, [&](SQLite::Database& db) {
        // The settings row is never deleted here, and a rowid that is not in the table deletes
        // nothing, without an error.
        if (rowId == firstRowId(db))
            return;
        SQLite::Statement remove(db, "DELETE FROM Bd_Valores WHERE rowid = ?");
        remove.bind(1, static_cast<int64_t>(rowId));
        remove.exec();
    });
}

void SiteStore::deleteAll() {
    // Removes the settings row too; the next updateSettings then inserts a fresh one.
    return guarded(db_, [&](SQLite::Database& db) { db.exec("DELETE FROM Bd_Valores"); });
}

qint64 SiteStore::countOutputCommand() {
    const QString column = QStringLiteral("BT2t");
    return guarded(db_, [&](SQLite::Database& db) {
        // IMMEDIATE takes the write lock before the read, so two processes counting at once cannot
        // both read the same count. If anything below raises before commit, the transaction is
        // rolled back as it leaves scope.
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        const SiteRow settings = readSettings();
        const qint64 counted =
            settings.text(column).trimmed().isEmpty() ? 0 : settings.integer64(column);
        // Stays at the largest qint64 instead of overflowing.
        const qint64 next = counted < std::numeric_limits<qint64>::max() ? counted + 1 : counted;
        updateSettings({{column, next}});
        transaction.commit();
        return next;
    });
}

void SiteStore::updateAddress(qint64 rowId, const QString& ip, const QString& port,
                              const QString& identifier) {
    return guarded(db_, [&](SQLite::Database& db) {
        // A missing row or the settings row raises "Nenhum local selecionado."; the values
        // themselves are not checked here.
        requireSite(db, rowId);
        SQLite::Statement update(db,
                                 "UPDATE Bd_Valores SET IP = ?, Porta = ?, Identificador = ? "
                                 "WHERE rowid = ?");
        bindValue(update, 1, ip);
        bindValue(update, 2, port);
        bindValue(update, 3, identifier);
        update.bind(4, static_cast<int64_t>(rowId));
        update.exec();
    });
}

void SiteStore::renameSite(qint64 rowId, const QString& name) {
    return guarded(db_, [&](SQLite::Database& db) {
        // Only the row is checked; the name rules of checkSiteName are not applied here.
        requireSite(db, rowId);
        SQLite::Statement update(db, "UPDATE Bd_Valores SET Local = ? WHERE rowid = ?");
        bindValue(update, 1, name);
        update.bind(2, static_cast<int64_t>(rowId));
        update.exec();
    });
}

// Order: visible text first, then upper case in the user's locale, then the channel's own fields.
// Inputs go straight to the store. For a pulsed output "50" becomes "100", "5000" becomes "4000",
// and empty or "0" raises ZeroPulseError. Any output's time must be a whole number or
// wholeMilliseconds raises before the store is touched.
void saveChannel(SiteStore& store, qint64 rowId, const ChannelEntry& entry) {
    checkVisibleText(entry.name, QStringLiteral("O nome do canal"));
    // The same split as updateChannel: a position past kChannels is an output.
    const bool output = entry.position > kChannels;
    const QString name = operatorUpper(entry.name);
    if (!output) {
        store.updateChannel(rowId, entry.position, name, entry.pulseOrNf, entry.sound);
        return;
    }
    const QString time = entry.pulseOrNf ? correctPulseTime(entry.time) : entry.time;
    store.updateChannel(rowId, entry.position, name, entry.pulseOrNf, wholeMilliseconds(time));
}

#include "journal/JournalStore.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QDir>
#include <QStringList>
#include <algorithm>

#include "registry/Database.h"

namespace {

std::string columnList() {
    QStringList quoted;
    for (const QString& column : Database::journalColumns())
        quoted << QString::fromStdString(Database::quoted(column));
    return quoted.join(", ").toStdString();
}

// The first of the journal's columns that the table lacks, matched as SQLite matches column
// names (ASCII case ignored); empty when it has them all, or when there is no such table.
QString missingColumn(SQLite::Database& db) {
    if (!db.tableExists("BD_Eventos"))
        return {};
    SQLite::Statement query(
        db, "SELECT 1 FROM pragma_table_info('BD_Eventos') WHERE name = ? COLLATE NOCASE");
    for (const QString& column : Database::journalColumns()) {
        query.reset();
        query.bind(1, column.toStdString());
        if (!query.executeStep())
            return column;
    }
    return {};
}

// More than the ring holds: only an older or hand-made file has such a table.
bool holdsMoreThanTheRing(SQLite::Database& db) {
    return db.execAndGet("SELECT count(*) FROM (SELECT 1 FROM BD_Eventos LIMIT " +
                         std::to_string(JournalModel::kSlots + 1) + ")")
               .getInt() > JournalModel::kSlots;
}

// Two texts that share their characters are the same text: the kept copy holds them, so they
// cannot have been freed and reused in between.
bool sameText(const QString& a, const QString& b) {
    return a.constData() == b.constData() && a.size() == b.size();
}

const JournalWriter::EncodedRow& encode(JournalWriter::EncodedRow& kept, const JournalRow& row) {
    for (int c = 0; c < JournalModel::kColumns; ++c) {
        if (sameText(kept.source[c], row[c]))
            continue;
        kept.source[c] = row[c];
        kept.utf8[c] = row[c].toUtf8();
        if (c == 0) {
            bool isNumber = false;
            const qint64 indice = row[0].toLongLong(&isNumber);
            kept.indice = isNumber ? std::optional<qint64>(indice) : std::nullopt;
        }
    }
    return kept;
}

}  // namespace

void CarregaRegistros(SQLite::Database& db, JournalModel& journal) {
    std::vector<JournalRow> rows;
    std::optional<JournalRow> newest;
    try {
        // Named here in Portuguese: SQLite's "no such column" would reach the operator as it is.
        const QString missing = missingColumn(db);
        if (!missing.isEmpty()) {
            throw Database::Error(
                QStringLiteral("Não foi possível ler o registro de eventos. A tabela BD_Eventos "
                               "do banco de dados %1 não tem a coluna \"%2\".")
                    .arg(QDir::toNativeSeparators(QString::fromStdString(db.getFilename())),
                         missing));
        }
        const std::string order = History::journalTableOrder(db);
        SQLite::Statement query(db, "SELECT " + columnList() + " FROM BD_Eventos" + order +
                                        " LIMIT " + std::to_string(JournalModel::kSlots));
        while (query.executeStep()) {
            JournalRow row;
            const SQLite::Column indice = query.getColumn(0);
            row[0] = indice.isNull() ? QString::number(rows.size() + 1)
                                     : QString::number(indice.getInt64());
            for (int c = 1; c < JournalModel::kColumns; ++c) {
                const SQLite::Column value = query.getColumn(c);
                if (!value.isNull())
                    row[c] = QString::fromUtf8(value.getText());
            }
            rows.push_back(std::move(row));
        }
        if (const std::optional<History::Row> last = History::newest(db))
            newest = last->fields;
    } catch (const SQLite::Exception& e) {
        throw Database::Error(
            QStringLiteral("Não foi possível ler o registro de eventos. ") +
            Database::errorFor(QString::fromStdString(db.getFilename()), e).message());
    }
    journal.loadRows(rows, newest);
}

JournalWriter::JournalWriter(SQLite::Database& db) : db_(db), history_(db) {}

JournalWriter::~JournalWriter() = default;

// The counter lives in the settings row, the first row of Bd_Valores in table order. Written
// with the rows it belongs to, it never lags the stored journal.
void JournalWriter::storeNextSlot(int Num_evento) {
    if (!counterChecked_) {
        SQLite::Statement column(
            db_, "SELECT 1 FROM pragma_table_info('Bd_Valores') WHERE name = 'Ultimo_evento'");
        if (column.executeStep()) {
            counter_ = std::make_unique<SQLite::Statement>(
                db_,
                "UPDATE Bd_Valores SET Ultimo_evento = ? "
                "WHERE rowid = (SELECT min(rowid) FROM Bd_Valores)");
        }
        counterChecked_ = true;
    }
    if (!counter_)
        return;
    counter_->bind(1, Num_evento);
    counter_->exec();
    counter_->reset();
}

// After a failure the schema may have changed under us: prepare and check again next time.
void JournalWriter::forget() {
    insert_.reset();
    counter_.reset();
    counterChecked_ = false;
    history_.forget();
}

void JournalWriter::write(const std::vector<JournalRow>& rows, int Num_evento,
                          const std::vector<HistoryEvent>& newEvents,
                          const std::function<void()>& beforeCommit) {
    SQLite::Transaction transaction(db_, SQLite::TransactionBehavior::IMMEDIATE);
    try {
        if (!historyChecked_) {
            const bool created = history_.createIfMissing();
            if (created || holdsMoreThanTheRing(db_))
                history_.copyJournalTable();
        }
        db_.exec("DELETE FROM BD_Eventos");
        if (!insert_) {
            insert_ =
                std::make_unique<SQLite::Statement>(db_, "INSERT INTO BD_Eventos (" + columnList() +
                                                             ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        }
        SQLite::Statement& statement = *insert_;
        slots_.resize(std::max(slots_.size(), rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const EncodedRow& row = encode(slots_[i], rows[i]);
            for (int c = 0; c < JournalModel::kColumns; ++c)
                statement.bindNoCopy(c + 1, row.utf8[c].constData());
            if (row.indice)
                statement.bind(1, static_cast<int64_t>(*row.indice));
            statement.exec();
            statement.reset();
        }
        storeNextSlot(Num_evento);
        EncodedRow event;
        for (const HistoryEvent& appended : newEvents) {
            encode(event, appended.row);
            history_.append(appended.msecsSinceEpoch, event.utf8, event.indice);
        }
        history_.finish();
        if (beforeCommit)
            beforeCommit();
        transaction.commit();
    } catch (...) {
        forget();
        throw;  // the transaction's destructor rolls back
    }
    historyChecked_ = true;
}

void writeJournalTable(SQLite::Database& db, const std::vector<JournalRow>& rows, int Num_evento,
                       const std::function<void()>& beforeCommit) {
    JournalWriter(db).write(rows, Num_evento, {}, beforeCommit);
}

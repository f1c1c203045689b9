#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "journal/JournalModel.h"
#include "registry/History.h"

// The journal table BD_Eventos: its load at start and its rewrite by the persistence thread.

// Loads the first 500 records in table order (rowid order; a table without rowid in its own
// order) into the journal from row 0; NULL reads as empty
// text, except a NULL Indice, which takes the row's slot number so the row still counts as used.
// The history's newest row goes with them, so that a counter that cannot be read continues after
// the newest stored row even in a full ring.
// Throws Database::Error with a Portuguese message naming the file.
void CarregaRegistros(SQLite::Database& db, JournalModel& journal);

// The persistence thread's writer on its own connection. Each write is one BEGIN IMMEDIATE
// transaction that replaces the table's records with the given rows, stores `Num_evento`, the
// slot of the next append that goes with them, in the settings row's Ultimo_evento, and appends
// the rows journalled since the last write to the history (registry/History): either all of it
// is stored or the previous state stays, so a start after a crash continues right after the
// newest stored row, and the history gets every journalled row exactly once. A site table
// without that column (a foreign file) or without a settings row keeps the rows only.
//
// The first write of a writer also creates the history when it is missing and moves into it
// every row the journal table holds when the history is new (an older file) or when the table
// holds more than the ring's 500 rows (a hand-made file), before the ring is written: nothing
// is cut without a trace. Statements stay prepared from one write to the next.
class JournalWriter {
  public:
    explicit JournalWriter(SQLite::Database& db);
    ~JournalWriter();

    // Throws SQLite::Exception; the transaction is then rolled back. `beforeCommit`, when set,
    // runs inside the transaction after everything is in (tests use it to act while a write is
    // under way).
    void write(const std::vector<JournalRow>& rows, int Num_evento,
               const std::vector<HistoryEvent>& newEvents = {},
               const std::function<void()>& beforeCommit = {});

    // A row in the form it is stored in: UTF-8, the Indice as a whole number when it is one.
    struct EncodedRow {
        JournalRow source;  // the texts the bytes were made from
        std::array<QByteArray, JournalModel::kColumns> utf8;
        std::optional<qint64> indice;
    };

  private:
    void storeNextSlot(int Num_evento);
    void forget();

    // The encoded rows of the last write, slot by slot: a text the journal still shares with the
    // copy kept here has not changed, so most of a rewrite converts nothing.
    std::vector<EncodedRow> slots_;
    SQLite::Database& db_;
    History::Appender history_;
    std::unique_ptr<SQLite::Statement> insert_;
    std::unique_ptr<SQLite::Statement> counter_;
    bool counterChecked_ = false;
    bool historyChecked_ = false;
};

// One write by a writer of its own (tests, tools).
void writeJournalTable(SQLite::Database& db, const std::vector<JournalRow>& rows, int Num_evento,
                       const std::function<void()>& beforeCommit = {});

#pragma once

#include <SQLiteCpp/Database.h>

#include <vector>

#include "journal/JournalModel.h"

// The journal table BD_Eventos: its load at start and its rewrite by the persistence thread.

// Loads the first 500 records in table order (rowid order; a table without rowid in its own
// order) into the journal from row 0; NULL reads as empty
// text, except a NULL Indice, which takes the row's slot number so the row still counts as used.
// Throws Database::Error with a Portuguese message naming the file.
void CarregaRegistros(SQLite::Database& db, JournalModel& journal);

// Replaces the table's records with the given rows and stores `Num_evento`, the slot of the next
// append that goes with them, in the settings row's Ultimo_evento, all in one BEGIN IMMEDIATE
// transaction: either the whole new journal and its counter are stored or the previous ones stay,
// so a start after a crash continues right after the newest stored row. A site table without that
// column (a foreign file) or without a settings row keeps the rows only. Throws SQLite::Exception.
// `beforeCommit`, when set, runs inside the transaction after the rows are in (tests use it to
// act while a write is under way).
void writeJournalTable(SQLite::Database& db, const std::vector<JournalRow>& rows, int Num_evento,
                       const std::function<void()>& beforeCommit = {});

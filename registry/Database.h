#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <QString>
#include <QStringList>
#include <memory>

#include "ui/OperatorError.h"

// The database file shared by the site table and the journal table, and the one way to open it.
namespace Database {

// A failure of the database file or of an operation on it, in the operator's words (Portuguese,
// names the file or the column). One kind of OperatorError, so the places that report those
// report these too.
class Error : public OperatorError {
  public:
    using OperatorError::OperatorError;
};

inline constexpr int kBusyTimeoutMs = 5000;

// Column names of Bd_Valores in table order: Local, IP, Porta, Identificador, the six channel
// families (E1n..E16n, E1nf.., E1som.., BT1n.., BT1p.., BT1t..), Senha, Ultimo_evento.
const QStringList& siteColumns();

// Column names of BD_Eventos in journal column order.
const QStringList& journalColumns();

struct Opened {
    std::unique_ptr<SQLite::Database> db;
    bool createdSiteTable = false;  // Bd_Valores did not exist and now holds a fresh settings row
};

// Opens (creating the file and its folder when missing) the file in normal locking mode and WAL
// journal mode with a busy timeout, double-quoted string literals off (a double-quoted name is
// always a column), then creates the tables that are missing (see
// createMissingTables). Existing tables are used as they are. Throws Database::Error with a
// Portuguese message naming the file.
Opened open(const QString& file, const QString& prefix = QStringLiteral("KOR"),
            const QString& senha = QString());

// The same, without the schema step, for a second connection to a file another connection has
// already prepared (the journal writer).
std::unique_ptr<SQLite::Database> connect(const QString& file);

// Opens an existing file for reading only, with the busy timeout: nothing is created, no table
// is touched and no write can go through this connection (quiv16e-ctl reads its sites so).
// Throws Database::Error with a Portuguese message naming the file when it is missing or cannot
// be opened.
std::unique_ptr<SQLite::Database> openReadOnly(const QString& file);

// Creates the tables that are missing, all in one transaction. A new Bd_Valores gets its
// settings row (Local = prefix, Senha = senha or NULL when empty, Ultimo_evento 1, BT4n "0",
// BT2t 0), and the export folder "Registros" is created beside the database file: this is the
// only place that creates that folder. Returns true when Bd_Valores was created.
bool createMissingTables(SQLite::Database& db, const QString& prefix = QStringLiteral("KOR"),
                         const QString& senha = QString());

// The operator's text for an SQLite failure on the file: locked, read-only, not a database, disk
// full (also an input/output error on a nearly full disk, which is how SQLite reports a -shm or
// WAL file that cannot grow); anything else carries SQLite's own text. `opening` words the fallback
// for a failed open.
Error errorFor(const QString& file, const SQLite::Exception& e, bool opening = false);

// Quotes an identifier for SQL text; used only for our own fixed column names.
std::string quoted(const QString& identifier);

}  // namespace Database

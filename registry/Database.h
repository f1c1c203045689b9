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
    // For the operator, once: the settings-row columns that the file lacked and that this
    // opening added, with the values they got. Empty when nothing was added.
    QString notice;
};

// Opens (creating the file and its folder when missing) the file in normal locking mode and WAL
// journal mode with a busy timeout, double-quoted string literals off (a double-quoted name is
// always a column), then creates the tables that are missing (see
// createMissingTables). A new file is made whole aside and renamed into place, so no start ever
// leaves an empty one; an empty file found there is refused (refuseEmptyFile) and left as it is.
// Existing tables are used as they are, except that a Bd_Valores lacking one of the settings
// row's columns (Local, Senha, Ultimo_evento, BT4n, BT2t) gets it, with the value of a new
// settings row (Ultimo_evento and Senha empty), and `notice` says so. Throws Database::Error with
// a Portuguese message naming the file.
Opened open(const QString& file, const QString& prefix = QStringLiteral("KOR"),
            const QString& senha = QString());

// The same, without the schema step, for a second connection to a file another connection has
// already prepared (the journal writer).
std::unique_ptr<SQLite::Database> connect(const QString& file);

// Opens an existing file for reading only, with the busy timeout: nothing is created, no table
// is touched and no write can go through this connection (quiv16e-ctl and the read-only commands
// of quiv16e-db read so). Throws Database::Error with a Portuguese message naming the file when
// it is missing, a folder, empty, or cannot be opened.
std::unique_ptr<SQLite::Database> openReadOnly(const QString& file);

// Creates the tables that are missing, all in one transaction. A new Bd_Valores gets its
// settings row (Local = prefix, Senha = senha or NULL when empty, Ultimo_evento 1, BT4n "0",
// BT2t 0), and the export folder "Registros" is created beside the database file: this is the
// only place that creates that folder. Returns true when Bd_Valores was created.
bool createMissingTables(SQLite::Database& db, const QString& prefix = QStringLiteral("KOR"),
                         const QString& senha = QString());

// An empty file (0 bytes, no WAL beside it) is more likely a damaged database than a new one:
// raises Database::Error "... está vazio (0 bytes) e pode estar danificado; nada foi alterado."
// so that it is neither filled with a fresh settings row nor read as a database without tables.
void refuseEmptyFile(const QString& file);

// An SQLite failure on the file as Database::Error, worded by failures::databaseProblem
// (registry/Failures.h); `table`, when given, is the table the failed statement worked on.
Error errorFor(const QString& file, const SQLite::Exception& e, bool opening = false,
               const QString& table = QString());

// Quotes an identifier for SQL text; used only for our own fixed column names.
std::string quoted(const QString& identifier);

}  // namespace Database

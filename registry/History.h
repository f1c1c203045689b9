#pragma once

#include <SQLiteCpp/Database.h>

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The event history: every journal row ever stored, append-only, in a table of its own in the
// same file as the ring (BD_Eventos), which keeps only the last 500 slots. The journal writer
// appends to it in the transaction that rewrites the ring; quiv16e-db reads it and sets its
// bound. The oldest rows go once it holds more than its bound.
namespace History {

inline constexpr char kTable[] = "Event_history";
// One row, one column Max_rows: the bound the operator set. Without it the default holds.
inline constexpr char kSettingsTable[] = "Event_history_settings";

inline constexpr qint64 kDefaultMaxRows = 1'000'000;
inline constexpr qint64 kMinMaxRows = 500;  // at least one lap of the ring
inline constexpr qint64 kMaxMaxRows = 1'000'000'000;

// Id, Recorded_at (milliseconds since 1970-01-01 UTC), then the journal's eight columns under their
// BD_Eventos names.
struct Row {
    qint64 id = 0;
    // The moment of the append in milliseconds since 1970-01-01 UTC; none for rows taken over
    // from a journal table, whose only clock is the row's own date and time texts.
    std::optional<qint64> recordedAt;
    std::array<QString, 8> fields;
};

// How BD_Eventos is read in table order, for its load and its move into the history: " ORDER BY
// rowid", or nothing for a table created WITHOUT ROWID, which is read in its own order.
std::string journalTableOrder(SQLite::Database& db);

// Creates the history table and its settings table when missing; true when the history table
// was created. Run inside the caller's transaction.
bool createIfMissing(SQLite::Database& db);

// The journal writer's side, on the writer's connection, inside the writer's transaction. The
// statements stay prepared from one write to the next.
class Appender {
  public:
    explicit Appender(SQLite::Database& db);
    ~Appender();

    // Creates the tables when missing; true when the history table was created.
    bool createIfMissing();
    // Copies every row of BD_Eventos, in table order, to the end of the history.
    void copyJournalTable();
    // Appends one journal row recorded at the given moment; `utf8` holds its eight texts in
    // UTF-8, the Indice as a whole number when it is one.
    void append(qint64 msecsSinceEpoch, const std::array<QByteArray, 8>& utf8,
                std::optional<qint64> indice);
    // After the appends: when the history holds more than its bound, drops the oldest rows,
    // down to the bound less a small margin, so that a full history drops rows once every so
    // many appends rather than at every write. Returns the number of rows dropped.
    qint64 finish();
    // After a failed transaction: the statements are prepared again at the next use.
    void forget();

  private:
    struct Statements;
    SQLite::Database& db_;
    std::unique_ptr<Statements> statements_;
    qint64 newestId_ = 0;
};

// The bound: the settings table's value, or the default.
qint64 maxRows(SQLite::Database& db);
// Stores a bound (kMinMaxRows..kMaxMaxRows) and drops the oldest rows beyond it; the history
// itself is not created here. Returns the number of rows dropped. Run inside the caller's
// transaction.
qint64 setMaxRows(SQLite::Database& db, qint64 maxRows);

// The newest row, when the history exists and holds one.
std::optional<Row> newest(SQLite::Database& db);

// Rows oldest first; `since`/`until`, when valid, keep the rows recorded within them
// (inclusive), which leaves out the rows without a moment. A database without the table reads
// the journal table's rows instead: they are what the history begins with at the first write.
void read(SQLite::Database& db, const QDateTime& since, const QDateTime& until,
          const std::function<void(const Row&)>& each);

}  // namespace History

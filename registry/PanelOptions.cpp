#include "registry/PanelOptions.h"

#include <SQLiteCpp/Statement.h>

namespace panel_options {

namespace {

constexpr const char* kTable = "PanelOptions";
constexpr const char* kReconnect = "Reconnect";

// The stored text of an option, or `fallback` when the table or the row is missing.
std::string value(SQLite::Database& db, const char* name, const std::string& fallback) {
    if (!db.tableExists(kTable))
        return fallback;
    SQLite::Statement query(db, "SELECT Value FROM PanelOptions WHERE Name = ?");
    query.bind(1, name);
    return query.executeStep() ? query.getColumn(0).getString() : fallback;
}

void store(SQLite::Database& db, const char* name, const std::string& text) {
    db.exec("CREATE TABLE IF NOT EXISTS PanelOptions (Name TEXT PRIMARY KEY NOT NULL, Value TEXT)");
    SQLite::Statement write(db, "INSERT OR REPLACE INTO PanelOptions (Name, Value) VALUES (?, ?)");
    write.bind(1, name);
    write.bind(2, text);
    write.exec();
}

}  // namespace

bool reconnect(SQLite::Database& db) {
    // Anything but "1" (a value written by hand, say) is the default: off.
    return value(db, kReconnect, "0") == "1";
}

void setReconnect(SQLite::Database& db, bool on) {
    store(db, kReconnect, on ? "1" : "0");
}

}  // namespace panel_options

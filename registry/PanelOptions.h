#pragma once

#include <SQLiteCpp/Database.h>

// Options of the data root beyond the settings row, in a table of their own (PanelOptions: a
// name and its value), so that the site table keeps the layout that older programs read; a
// program that does not know the table leaves it alone. The table is created by the first
// option written; without it, or without an option's row, the option has its default.
namespace panel_options {

// Whether a link that ended by itself is tried again. Off by default.
bool reconnect(SQLite::Database& db);
// Stores it, creating the table when it is missing. Throws SQLite::Exception.
void setReconnect(SQLite::Database& db, bool on);

}  // namespace panel_options

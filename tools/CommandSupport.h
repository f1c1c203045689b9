#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include "registry/Database.h"
#include "registry/SiteNames.h"
#include "registry/SiteStore.h"

// What the commands of quiv16e-db share: the refusals, the opening of an existing database, the
// site a command names, and the commands that work on one site (SiteCommands.cpp).
namespace db_tool {

// Raises OperatorError: the operation failed, exit status 1.
[[noreturn]] void fail(const QString& message);
// Raises RefusedValue (a usage error) when `value` is longer than the editor's field takes.
void checkLength(const QString& value, int max, const QString& message);
// The field lengths of the editor's address and port entries.
void checkAddressLengths(const QString& ip, const QString& port);

// The database of the data root. Refused, with a message, when the file is missing or empty:
// only init makes a database. Settings-row columns it had to add are told on standard error.
Database::Opened openExisting();
// The same for the commands that only read: nothing is created or changed, not even a missing
// table.
std::unique_ptr<SQLite::Database> openExistingReadOnly();

int setColumns(const QStringList& args, QTextStream& out);
int editSite(const QStringList& args, QTextStream& out);
int showSite(const QStringList& args, QTextStream& out);
// The options of the data root and the settings row (SettingsCommands.cpp).
int setReconnect(const QStringList& args, QTextStream& out);
int showSettings(const QStringList& args, QTextStream& out);
// The event history (HistoryCommands.cpp).
int history(const QStringList& args, QTextStream& out);
int setHistoryLimit(const QStringList& args, QTextStream& out);

}  // namespace db_tool

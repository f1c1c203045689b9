#pragma once

#include <SQLiteCpp/Database.h>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "registry/Database.h"
#include "registry/SiteFields.h"
#include "registry/SiteRow.h"

// The values GRAVAR NOVO stores for a new site; texts exactly as typed.
struct NewSite {
    QString name;
    QString ip;
    QString port;        // the port field's text; the INTEGER column keeps a number as number
    QString identifier;  // settings-row prefix, ":", five-character serial
};

// The row operations of Bd_Valores. Table order is rowid order: the settings row is the first
// row, appended sites come last. A site is named by its row (SiteRow::rowId(), SiteEntry), so
// two sites that share a name are each reached as their own. Every value is a bound parameter;
// column names come only from Database::siteColumns().
//
// A store may exist before its database is open: every operation then raises the one
// Database::Error "O banco de dados não está aberto.".
class SiteStore {
  public:
    SiteStore() = default;
    explicit SiteStore(SQLite::Database& db) : db_(&db) {}

    // The database the operations work on from now on.
    void open(SQLite::Database& db) { db_ = &db; }
    bool isOpen() const { return db_ != nullptr; }
    // Raises the store's "not open" error when no database is open; nothing otherwise.
    void requireOpen() const;

    int countRows();
    SiteRow readSettings();  // empty SiteRow when the table is empty
    // Sets columns of the first row; on an empty table inserts a row holding only these columns.
    void updateSettings(const QList<QPair<QString, QVariant>>& values);
    QStringList listSites();         // Local of every row after the first, table order
    QList<SiteEntry> siteEntries();  // the same, each with its row
    QList<SiteRow> sites();          // every row after the first, whole, table order
    // Row `rowId` as it is now, the settings row included; empty when it is gone.
    SiteRow row(qint64 rowId);
    // The site in row `rowId`; empty when that row is gone or is the settings row.
    SiteRow site(qint64 rowId);
    // The site at `position` (1-based, the order of sites()); empty without such a site.
    SiteRow siteAt(int position);
    void appendSite(const NewSite& site);
    // Input n (position 1..16): E<n>n, E<n>nf, E<n>som. Output n (position 17..32): BT<n>n,
    // BT<n>p, BT<n>t, with `timeOrSound` holding the time for outputs and the sound flag for
    // inputs, into the site in row `rowId`. A time that is not a whole number raises
    // OperatorError naming BT<n>t and stores nothing; so does a position outside 1..32 or a row
    // that is not a site. Database failures of every operation raise Database::Error
    // (Portuguese).
    void updateChannel(qint64 rowId, int position, const QString& name, bool pulseOrNf,
                       const QVariant& timeOrSound);
    void deleteSite(qint64 rowId);  // never the settings row
    void deleteAll();               // the settings row included
    // One more output command in the settings row's BT2t, re-read from the file first, in one
    // transaction. Counted in 64 bits; a row without a count starts from zero, and the count
    // stays at the largest value rather than wrap. Returns the count stored.
    qint64 countOutputCommand();
    // Stores a new IP, Porta (the port field's text) and Identificador into the site in row
    // `rowId`, leaving its name and channels alone. Never touches the settings row.
    void updateAddress(qint64 rowId, const QString& ip, const QString& port,
                       const QString& identifier);
    // Stores a new Local into the site in row `rowId`; never the settings row.
    void renameSite(qint64 rowId, const QString& name);

  private:
    SQLite::Database* db_ = nullptr;
};

// One channel as GRAVAR VALOR takes it from the editor (or quiv16e-db set-channel).
struct ChannelEntry {
    int position = 0;        // 1..16 input n, 17..32 output n - 16
    QString name;            // as typed; stored in the locale's upper case
    bool pulseOrNf = false;  // "NF" for an input, "Pulso" for an output
    bool sound = false;      // "Som"; inputs only
    QString time;            // ms as typed; outputs only, corrected when pulsed
};

// Stores one channel into the site in row `rowId` with the rules of GRAVAR VALOR: the name in
// upper case; for an output the pulse-time correction when pulsed, then the time as a whole
// number (stored as typed when not pulsed); for an input the time is ignored. Raises
// OperatorError (ZeroPulseError included) before anything is stored when a rule refuses.
void saveChannel(SiteStore& store, qint64 rowId, const ChannelEntry& entry);

#pragma once

#include <SQLiteCpp/Database.h>

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "registry/Database.h"
#include "registry/SiteFields.h"
#include "ui/OperatorError.h"

// One row of Bd_Valores as read from the file. Typed readers convert on demand and raise
// OperatorError naming the column when a value does not convert, so a caller that loads
// columns one after another stops exactly at the bad one.
class SiteRow {
  public:
    SiteRow() = default;
    explicit SiteRow(QHash<QString, QVariant> values) : values_(std::move(values)) {}

    bool isEmpty() const { return values_.isEmpty(); }
    // NULL or a missing column reads as empty text; numbers read as their decimal text.
    QString text(const QString& column) const;
    // Whole numbers, and texts that hold one; anything else (NULL, "abc", 1.5) raises.
    int integer(const QString& column) const;
    // The same in 64 bits, for counters.
    qint64 integer64(const QString& column) const;
    // 0/1 and the texts "true"/"false" (any case); anything else (NULL included) raises.
    bool boolean(const QString& column) const;

    // A site's own values as the link uses them. Each raises like the readers above, naming its
    // column, when the stored value could only reach another device or none: IP holding an
    // IPv6 address (the link is IPv4 only), Porta outside 1..65535, or a serial number in
    // Identificador longer than five characters.
    QString host() const;
    int port() const;
    QString serialNumber() const;

  private:
    QHash<QString, QVariant> values_;
};

// The values GRAVAR NOVO stores for a new site; texts exactly as typed.
struct NewSite {
    QString name;
    QString ip;
    QString port;        // the port field's text; the INTEGER column keeps a number as number
    QString identifier;  // settings-row prefix, ":", five-character serial
};

// The row operations of Bd_Valores. Table order is rowid order: the settings row is the first
// row, appended sites come last. Every value is a bound parameter; column names come only from
// Database::siteColumns().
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
    // Scans the rows after the first in table order for Local == name (exact). The match, or
    // the last row of the table when nothing matches, becomes the selected site's row.
    SiteRow selectSite(const QString& name);
    SiteRow selectedRow();  // re-read; empty when none is selected or it was deleted
    // The selected row when it is a site: empty when none is selected, when it was deleted, or
    // when the walk stopped on the settings row (a table without sites).
    SiteRow selectedSite();
    // Like selectSite, but only an exact match becomes the selected site's row; without one
    // the selection stays as it was and the result is empty.
    SiteRow findSite(const QString& name);
    // The site in row `rowId` becomes the selected site's row. Empty, and the selection left
    // as it was, when that row is gone or is the settings row.
    SiteRow selectRow(qint64 rowId);
    void appendSite(const NewSite& site);
    // Input n (position 1..16): E<n>n, E<n>nf, E<n>som. Output n (position 17..32): BT<n>n,
    // BT<n>p, BT<n>t, with `timeOrSound` holding the time for outputs and the sound flag for
    // inputs. A time that is not a whole number raises OperatorError naming BT<n>t and stores
    // nothing; so does a position outside 1..32 or no selected site. Database failures of every
    // operation raise Database::Error (Portuguese).
    void updateChannel(int position, const QString& name, bool pulseOrNf,
                       const QVariant& timeOrSound);
    void deleteSelected();  // never the settings row
    void deleteAll();       // the settings row included
    // One more output command in the settings row's BT2t, re-read from the file first, in one
    // transaction. Counted in 64 bits; a row without a count starts from zero, and the count
    // stays at the largest value rather than wrap. Returns the count stored.
    qint64 countOutputCommand();
    // The site at `position` (1-based, the order of sites()) becomes the selected site's row;
    // without such a site the selection stays as it was and the result is empty.
    SiteRow selectSiteAt(int position);
    // Stores a new IP, Porta (the port field's text) and Identificador into the selected site,
    // leaving its name and channels alone. Never touches the settings row.
    void updateSelectedAddress(const QString& ip, const QString& port, const QString& identifier);
    // Stores a new Local into the selected site; never the settings row.
    void renameSelected(const QString& name);

  private:
    SQLite::Database* db_ = nullptr;
    std::optional<qint64> selected_;
};

// The serial number carried by an Identificador: everything up to and including the first ':'
// blanked, then trimmed; no ':' gives an empty text. "ABC:12345" -> "12345", "a:b:c" -> "b:c".
QString serialNumberOf(const QString& identifier);

// Channel names are stored in the user's locale upper case ("portão" -> "PORTÃO").
QString operatorUpper(const QString& text);

// At most 20 sites: the settings row and 20 site rows.
inline constexpr int kMaxRows = 21;

// A host the link can reach: a host name or an IPv4 address. Anything holding ':' (an IPv6
// address, with or without brackets, or a port typed into the address) raises OperatorError.
void checkHost(const QString& host);

// A TCP port: a whole number from 1 to 65535, digits only. Anything else raises OperatorError
// "A porta deve ser um número inteiro de 1 a 65535."; a port stored as text could never be
// loaded again. Returns the number.
int checkPort(const QString& port);

// The serial as GRAVAR NOVO stores it, from a non-empty text: five characters as typed, or a
// whole number of up to five digits zero-filled ("7" -> "00007"). A longer or negative serial is
// refused, never cut or signed, and so is one holding a blank or a character outside ASCII, which
// could not travel as the five bytes of a frame. Raises RefusedValue; `serialInField` as below.
QString checkSerial(const QString& serial, QString* serialInField = nullptr);

// The checks and serial zero-filling of GRAVAR NOVO, in order, with their Portuguese messages
// (OperatorError): fields filled; serial zero-filled to five characters (a serial longer than
// five characters or a negative number is refused, never cut or signed); host; port; the name
// rules of checkSiteName (registry/SiteNames.h); a name not yet among `registered` (blanks around
// it ignored, as the list cannot show them); row limit. Returns the serial as it is stored (exactly
// five characters). `serialInField`, when given, receives the zero-filled serial as soon as it is
// made, so the editor shows it even when a later check refuses the site.
QString checkNewSite(const QString& name, const QString& host, const QString& port,
                     const QString& serial, int rowsInTable, const QStringList& registered,
                     QString* serialInField = nullptr);

// The pulse times of a pulsed output, in milliseconds.
inline constexpr int kMinPulseMs = 100;
inline constexpr int kMaxPulseMs = 4000;

// The editor's prompt for a pulse time: "Insira o tempo entre 100 e 4000 milissegundos."
QString pulseTimePrompt();

// A pulsed output's time that is empty or exactly "0": the editor answers it by putting
// kMinPulseMs into the field, so it is told apart from the other refusals.
class ZeroPulseError : public RefusedValue {
  public:
    ZeroPulseError();
};

// The pulse-time correction of GRAVAR VALOR for a pulsed output: empty or "0" raises ZeroPulseError
// ("O tempo de pulso não pode ser zero."); a text that is not a whole number raises the
// time's conversion message; below 100 gives "100", above 4000 gives "4000"; anything else is
// returned as it is ("00" gives "100" without a message).
QString correctPulseTime(const QString& time);

// A time field that is not a whole number: "Tempo inválido: '12a' não é um número inteiro de
// milissegundos." Returns the number.
int wholeMilliseconds(const QString& time);

// One channel as GRAVAR VALOR takes it from the editor (or quiv16e-db set-channel).
struct ChannelEntry {
    int position = 0;        // 1..16 input n, 17..32 output n - 16
    QString name;            // as typed; stored in the locale's upper case
    bool pulseOrNf = false;  // "NF" for an input, "Pulso" for an output
    bool sound = false;      // "Som"; inputs only
    QString time;            // ms as typed; outputs only, corrected when pulsed
};

// Stores one channel into the store's selected site with the rules of GRAVAR VALOR: the name in
// upper case; for an output the pulse-time correction when pulsed, then the time as a whole
// number (stored as typed when not pulsed); for an input the time is ignored. Raises
// OperatorError (ZeroPulseError included) before anything is stored when a rule refuses.
void saveChannel(SiteStore& store, const ChannelEntry& entry);

// The access password prompt takes at most 12 characters, so a longer stored password could never
// be entered; an empty one would leave configuration open to anyone.
inline constexpr int kMaxPasswordLength = 12;

// Raises OperatorError with a Portuguese message unless the new password has 1 to 12
// characters.
void checkNewPassword(const QString& password);

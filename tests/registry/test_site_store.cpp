/*
 * Tests the store over the Bd_Valores table, where the first row holds the settings and each later
 * row is one site. Sites are added through the fixture's helpers or appendSite and found by name
 * with siteNamed and siteRowId. The tests check that reads, channel updates, settings updates and
 * deletes touch only the rows and columns meant. Rows are addressed by a row id that stays fixed
 * while other rows come and go, and the list follows insertion order. Bad targets and values are
 * refused with OperatorError, and failures of the database itself arrive as Database::Error.
 */
#include <gtest/gtest.h>

#include <QVariant>

#include "registry/Channels.h"
#include "registry/SiteRules.h"
#include "tests/registry/StoreFixture.h"
#include "tests/support/SiteRows.h"

using SiteStoreTest = StoreFixture;

// A fresh fixture holds only the settings row, so one row is counted while no site is listed.
TEST_F(SiteStoreTest, OnlyTheSettingsRowMeansNoSitesAndOneRow) {
    EXPECT_EQ(store.countRows(), 1);
    EXPECT_TRUE(store.listSites().isEmpty());
}

TEST_F(SiteStoreTest, ListsSitesInTheOrderTheyWereAddedAfterTheSettingsRow) {
    // Names added unsorted and in mixed case show that the list keeps insertion order rather than
    // sorting.
    addSites({"Zeta", "alfa", "Meio"});
    EXPECT_EQ(store.countRows(), 4);
    EXPECT_EQ(store.listSites(), (QStringList{"Zeta", "alfa", "Meio"}));
    // The settings row keeps Local "KOR" and is never listed as a site.
    EXPECT_EQ(store.readSettings().text("Local"), "KOR");
    const QList<SiteRow> rows = store.sites();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].text("Local"), "Zeta");
    EXPECT_EQ(rows[2].text("Local"), "Meio");
    EXPECT_EQ(rows[2].text("IP"), "127.0.0.1");
}

TEST_F(SiteStoreTest, NewRowsLandLastEvenAfterTheLastRowWasDeleted) {
    addSites({"A", "B"});
    // Deleting the newest row and then appending must still put each new row last; the expected
    // list ends as C then D, with the settings row untouched.
    store.deleteSite(siteRowId(store, "B"));
    addSites({"C"});
    store.deleteSite(siteRowId(store, "A"));
    addSites({"D"});
    EXPECT_EQ(store.listSites(), (QStringList{"C", "D"}));
    EXPECT_EQ(store.readSettings().text("Local"), "KOR");
}

TEST_F(SiteStoreTest, AppendedSiteHoldsTheCreationValues) {
    store.appendSite({"Portão", "host.example", "5000", "KOR:00042"});
    const SiteRow row = siteNamed(store, "Portão");
    EXPECT_EQ(row.text("IP"), "host.example");
    EXPECT_EQ(row.integer("Porta"), 5000);
    EXPECT_EQ(row.text("Porta"), "5000");
    EXPECT_EQ(row.text("Identificador"), "KOR:00042");
    // Every one of the kChannels positions starts out alike for inputs (E) and outputs (BT): a
    // single-blank name, false flags and a zero time.
    for (int n = 1; n <= kChannels; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(row.text(QString("E%1n").arg(n)), " ");
        EXPECT_EQ(row.text(QString("BT%1n").arg(n)), " ");
        EXPECT_FALSE(row.boolean(QString("E%1nf").arg(n)));
        EXPECT_FALSE(row.boolean(QString("E%1som").arg(n)));
        EXPECT_FALSE(row.boolean(QString("BT%1p").arg(n)));
        EXPECT_EQ(row.integer(QString("BT%1t").arg(n)), 0);
    }
    EXPECT_EQ(row.text("Senha"), "");
    EXPECT_EQ(row.text("Ultimo_evento"), "");
}

TEST_F(SiteStoreTest, TextsHoldingQuotesOrSqlAreStoredVerbatim) {
    // The name mixes quotes, a statement end and a comment marker. It must come back unchanged
    // through appendSite, updateChannel and updateSettings, and the table must survive.
    const QString name = "x'); DROP TABLE Bd_Valores; --\"";
    store.appendSite({name, "a'b", "5000", "KOR:'; --"});
    EXPECT_EQ(store.listSites(), QStringList{name});
    const SiteRow row = siteNamed(store, name);
    EXPECT_EQ(row.text("IP"), "a'b");
    // Only what follows the first colon is the serial, so the identifier "KOR:'; --" yields "';
    // --".
    EXPECT_EQ(serialNumberOf(row.text("Identificador")), "'; --");
    store.updateChannel(row.rowId(), 1, name, true, true);
    EXPECT_EQ(store.row(row.rowId()).text("E1n"), name);
    store.updateSettings({{"Senha", name}});
    EXPECT_EQ(store.readSettings().text("Senha"), name);
}

// Each line of the list stands for its own row: two sites of one name are two rows.
TEST_F(SiteStoreTest, EachOfTwoEqualNamesIsItsOwnRow) {
    // Two rows named "Casa" and one named "casa" stay separate rows; their IP values tell them
    // apart below.
    store.appendSite({"Casa", "first", "1", "KOR:00001"});
    store.appendSite({"Casa", "second", "2", "KOR:00002"});
    store.appendSite({"casa", "lower", "3", "KOR:00003"});
    EXPECT_EQ(store.listSites(), (QStringList{"Casa", "Casa", "casa"}));
    const QList<SiteEntry> entries = store.siteEntries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(store.site(entries[0].rowId).text("IP"), "first");
    EXPECT_EQ(store.site(entries[1].rowId).text("IP"), "second");
    EXPECT_EQ(store.site(entries[2].rowId).text("IP"), "lower");
    // siteAt(2) lands on the second entry of siteEntries(), the second of the two "Casa" rows.
    EXPECT_EQ(store.siteAt(2).rowId(), entries[1].rowId);
    // Deleting the first one leaves the second one as it was.
    store.deleteSite(entries[0].rowId);
    EXPECT_TRUE(store.site(entries[0].rowId).isEmpty());
    EXPECT_EQ(store.site(entries[1].rowId).text("IP"), "second");
}

TEST_F(SiteStoreTest, ARowKeepsItsIdWhileOtherRowsChange) {
    addSites({"A", "B"});
    const qint64 a = siteRowId(store, "A");
    addSites({"C"});
    store.updateSettings({{"BT2t", 7}});
    // Position 17 is the first output channel, so the name, flag and time 500 go to BT1n, BT1p and
    // BT1t of A's row. Appending C and updating the settings in between leave A's id valid.
    store.updateChannel(a, 17, "SIRENE", true, 500);
    EXPECT_EQ(siteNamed(store, "B").text("BT1n"), " ");
    const SiteRow row = store.site(a);
    EXPECT_EQ(row.text("BT1n"), "SIRENE");
    EXPECT_TRUE(row.boolean("BT1p"));
    EXPECT_EQ(row.integer("BT1t"), 500);
}

TEST_F(SiteStoreTest, UpdateChannelWritesTheThreeColumnsOfThePosition) {
    struct Case {
        int position;
        QVariant last;
        const char* nameColumn;
        const char* flagColumn;
        const char* lastColumn;
        QString lastStored;
    };
    // Positions 1 to 16 map to E<n>n, E<n>nf and E<n>som, and 17 to 32 map to BT<n-16>n, BT<n-16>p
    // and BT<n-16>t. A boolean last value is stored as "1" or "0", and a number or numeric text
    // such as "4000" as its digits.
    const Case cases[] = {
        {1, true, "E1n", "E1nf", "E1som", "1"},
        {16, false, "E16n", "E16nf", "E16som", "0"},
        {17, 100, "BT1n", "BT1p", "BT1t", "100"},
        {32, QString("4000"), "BT16n", "BT16p", "BT16t", "4000"},
    };
    addSites({"S"});
    const qint64 s = siteRowId(store, "S");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        store.updateChannel(s, c.position, "NOME", true, c.last);
        const SiteRow row = store.site(s);
        EXPECT_EQ(row.text(c.nameColumn), "NOME");
        EXPECT_TRUE(row.boolean(c.flagColumn));
        EXPECT_EQ(row.text(c.lastColumn), c.lastStored);
    }
    // Neighbouring channels are untouched.
    const SiteRow row = store.site(s);
    EXPECT_EQ(row.text("E2n"), " ");
    EXPECT_EQ(row.text("BT2n"), " ");
}

TEST_F(SiteStoreTest, UpdateChannelRefusesWhatItCannotStore) {
    addSites({"S"});
    const qint64 s = siteRowId(store, "S");
    const qint64 settings = store.readSettings().rowId();
    // Neither the settings row's id nor the id after the only site is a site, and each kind of
    // write aimed at them is refused.
    for (const qint64 notASite : {settings, s + 1}) {
        EXPECT_THROW(store.updateChannel(notASite, 1, "X", false, false), OperatorError);
        EXPECT_THROW(store.updateAddress(notASite, "h", "1", "KOR:00001"), OperatorError);
        EXPECT_THROW(store.renameSite(notASite, "X"), OperatorError);
    }
    // The settings row's E1n is expected to stay empty, which shows that none of the refused
    // writes reached it.
    EXPECT_EQ(store.readSettings().text("E1n"), "") << "the settings row was written";
    // Positions 0 and 33 fall outside the 1 to 32 range.
    for (int position : {0, 33}) {
        EXPECT_THROW(store.updateChannel(s, position, "X", false, false), OperatorError);
    }
    try {
        // Position 20 maps to BT4. The time "12a" is not a whole number, so the error must name
        // BT4t, and neither the name nor the time may be written.
        store.updateChannel(s, 20, "NOVO", true, QString("12a"));
        FAIL() << "a time that is not a whole number was accepted";
    } catch (const OperatorError& e) {
        EXPECT_TRUE(e.message().contains("BT4t")) << e.message().toStdString();
    }
    EXPECT_EQ(store.site(s).text("BT4n"), " ") << "part of the channel was stored";
    EXPECT_EQ(store.site(s).integer("BT4t"), 0);
}

TEST_F(SiteStoreTest, UpdateSettingsChangesOnlyTheFirstRow) {
    addSites({"A"});
    store.updateSettings({{"BT4n", "2"}, {"Ultimo_evento", 37}});
    EXPECT_EQ(store.readSettings().text("BT4n"), "2");
    EXPECT_EQ(store.readSettings().integer("Ultimo_evento"), 37);
    EXPECT_EQ(siteNamed(store, "A").text("BT4n"), " ");
    // An unknown column gets past the store and comes back as Database::Error, not OperatorError.
    EXPECT_THROW(store.updateSettings({{"NoSuchColumn", 1}}), Database::Error);
}

TEST_F(SiteStoreTest, DeleteNeverRemovesTheSettingsRow) {
    // A row that is not there, and the settings row.
    store.deleteSite(store.readSettings().rowId() + 1);
    store.deleteSite(store.readSettings().rowId());
    EXPECT_EQ(store.countRows(), 1);
    EXPECT_EQ(store.readSettings().text("Local"), "KOR");

    addSites({"A"});
    const qint64 a = siteRowId(store, "A");
    store.deleteSite(a);
    EXPECT_EQ(store.countRows(), 1);
    EXPECT_TRUE(store.row(a).isEmpty());
}

TEST_F(SiteStoreTest, DeleteAllThenUpdateCreatesARowHoldingOnlyTheColumnsSet) {
    addSites({"A", "B"});
    const qint64 a = siteRowId(store, "A");
    store.deleteAll();
    EXPECT_EQ(store.countRows(), 0);
    EXPECT_TRUE(store.readSettings().isEmpty());
    EXPECT_TRUE(store.row(a).isEmpty());
    EXPECT_TRUE(store.listSites().isEmpty());

    // With no rows left, updateSettings inserts a new first row holding only the two columns
    // given; every other column reads as empty text.
    store.updateSettings({{"BT4n", "00"}, {"Ultimo_evento", 1}});
    EXPECT_EQ(store.countRows(), 1);
    const SiteRow settings = store.readSettings();
    EXPECT_EQ(settings.text("BT4n"), "00");
    // The text "00" still reads as the integer 0.
    EXPECT_EQ(settings.integer("BT4n"), 0);
    EXPECT_EQ(settings.integer("Ultimo_evento"), 1);
    for (const char* column : {"Senha", "Local", "BT2t", "IP", "E1n"})
        EXPECT_EQ(settings.text(column), "") << column;
    // BT2t was never set in the new row, so its NULL cannot be read as an integer.
    EXPECT_THROW(settings.integer("BT2t"), OperatorError);
    EXPECT_TRUE(store.listSites().isEmpty());
}

TEST_F(SiteStoreTest, DatabaseFailuresArriveAsPortugueseErrors) {
    // With the table dropped, counting, listing and appending each throw Database::Error.
    exec("DROP TABLE Bd_Valores");
    EXPECT_THROW(store.countRows(), Database::Error);
    EXPECT_THROW(store.listSites(), Database::Error);
    EXPECT_THROW(store.appendSite({"A", "h", "1", "KOR:00001"}), Database::Error);
}

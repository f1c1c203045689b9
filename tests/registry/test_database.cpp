#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "registry/Database.h"
#include "registry/SiteStore.h"
#include "tests/support/ReadOnlyFile.h"
#include "tests/support/SiteRows.h"
#include "tests/support/TempDataRoot.h"

namespace {

QStringList columnsOf(SQLite::Database& db, const char* table) {
    SQLite::Statement query(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
    query.bind(1, table);
    QStringList names;
    while (query.executeStep())
        names << QString::fromUtf8(query.getColumn(0).getText());
    return names;
}

QString openError(const QString& file) {
    try {
        Database::open(file);
    } catch (const Database::Error& e) {
        return e.message();
    }
    return QString();
}

}  // namespace

TEST(Database, CreatesBothTablesAndTheSettingsRowOnAnEmptyRoot) {
    TempDataRoot root;
    auto opened = Database::open(root.file("Bd"));
    EXPECT_TRUE(opened.createdSiteTable);
    SiteStore store(*opened.db);
    EXPECT_EQ(store.countRows(), 1);
    const SiteRow settings = store.readSettings();
    EXPECT_EQ(settings.text("Local"), "KOR");
    EXPECT_EQ(settings.text("Senha"), "");
    EXPECT_EQ(settings.integer("Ultimo_evento"), 1);
    EXPECT_EQ(settings.integer("BT2t"), 0);
    EXPECT_EQ(settings.text("BT4n"), "0");
}

TEST(Database, TablesHaveExactlyTheKnownColumns) {
    TempDataRoot root;
    auto opened = Database::open(root.file("Bd"));
    const QStringList sites = columnsOf(*opened.db, "Bd_Valores");
    ASSERT_EQ(sites.size(), 102);
    EXPECT_EQ(sites, Database::siteColumns());
    EXPECT_EQ(sites.mid(0, 4), (QStringList{"Local", "IP", "Porta", "Identificador"}));
    for (const char* column : {"E1n", "E16n", "E1nf", "E16nf", "E1som", "E16som", "BT1n", "BT16n",
                               "BT1p", "BT16p", "BT1t", "BT16t"}) {
        EXPECT_TRUE(sites.contains(column)) << column;
    }
    EXPECT_EQ(sites.mid(100), (QStringList{"Senha", "Ultimo_evento"}));
    EXPECT_EQ(columnsOf(*opened.db, "BD_Eventos"),
              (QStringList{"Indice", "Tipo_evento", "Descrição", "Data_evento", "Hora_evento",
                           "Ip_causador", "Ns_causador", "Acao"}));
}

TEST(Database, NewDatabaseGetsPrefixPasswordAndTheExportFolderBesideIt) {
    TempDataRoot root;
    // The data root itself does not exist yet on a first start.
    const QString file = root.file("novo/Bd");
    auto opened = Database::open(file, "ABC", "s3nha");
    EXPECT_TRUE(QFileInfo(root.file("novo/Registros")).isDir());
    const SiteRow settings = SiteStore(*opened.db).readSettings();
    EXPECT_EQ(settings.text("Local"), "ABC");
    EXPECT_EQ(settings.text("Senha"), "s3nha");
}

TEST(Database, ReopeningChangesNothingAndCreatesNoExportFolder) {
    TempDataRoot root;
    {
        auto opened = Database::open(root.file("Bd"));
        SiteStore(*opened.db).appendSite({"A", "h", "1", "KOR:00001"});
    }
    ASSERT_TRUE(QDir(root.file("Registros")).removeRecursively());
    auto again = Database::open(root.file("Bd"), "OUTRO", "x");
    EXPECT_FALSE(again.createdSiteTable);
    EXPECT_FALSE(QFileInfo::exists(root.file("Registros")));
    SiteStore store(*again.db);
    EXPECT_EQ(store.countRows(), 2);
    EXPECT_EQ(store.readSettings().text("Local"), "KOR");
    EXPECT_EQ(store.readSettings().text("Senha"), "");
}

TEST(Database, ForeignSiteTableIsUsedAsItIs) {
    TempDataRoot root;
    {
        SQLite::Database foreign(root.file("Bd").toStdString(),
                                 SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        QStringList definitions;
        for (const QString& column : Database::siteColumns())
            definitions << QString::fromStdString(Database::quoted(column));
        definitions << "Extra";
        foreign.exec(("CREATE TABLE Bd_Valores (" + definitions.join(", ") + ")").toStdString());
        foreign.exec("INSERT INTO Bd_Valores (Local, Senha, Extra) VALUES ('PFX', 'pw', 'keep')");
    }
    auto opened = Database::open(root.file("Bd"));
    EXPECT_FALSE(opened.createdSiteTable);
    EXPECT_FALSE(QFileInfo::exists(root.file("Registros")));
    EXPECT_TRUE(columnsOf(*opened.db, "Bd_Valores").contains("Extra"));
    EXPECT_EQ(columnsOf(*opened.db, "BD_Eventos").size(), 8);

    SiteStore store(*opened.db);
    EXPECT_EQ(store.countRows(), 1);  // no second settings row
    store.appendSite({"A", "h", "1", "PFX:00001"});
    store.updateChannel(siteRowId(store, "A"), 1, "X", true, true);
    store.updateSettings({{"BT2t", 3}});
    EXPECT_EQ(store.readSettings().text("Extra"), "keep");
    EXPECT_EQ(store.readSettings().text("Senha"), "pw");
}

// What stands at the database's place but is no database is refused by every way of opening it,
// in Portuguese, and left exactly as it was: an empty file is more likely a damaged database than
// a first start, so it gets no fresh settings row (and the panel asks for no new password).
TEST(Database, WhatIsNoDatabaseIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* name;
        QByteArray content;  // of the file `Bd`, unless it is a folder
        bool folder;
        const char* message;   // %1 the file's path
        bool refusedReadOnly;  // by openReadOnly as well (it reads no byte before a query)
    };
    const Case cases[] = {
        {"not SQLite", QByteArray(4096, 'x'), false, "O arquivo %1 não é um banco de dados SQLite.",
         false},
        {"empty",
         {},
         false,
         "O banco de dados %1 está vazio (0 bytes) e pode estar danificado; nada foi alterado.",
         true},
        {"a folder", {}, true, "O banco de dados %1 é uma pasta, não um arquivo.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataRoot root;
        const QString bd = root.file("Bd");
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(bd));
        } else {
            QFile file(bd);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        const QString expected = QString::fromUtf8(c.message).arg(QDir::toNativeSeparators(bd));
        EXPECT_TRUE(openError(bd).startsWith(expected)) << openError(bd).toStdString();
        if (c.refusedReadOnly) {
            try {
                Database::openReadOnly(bd);
                ADD_FAILURE() << "opened read-only";
            } catch (const Database::Error& e) {
                EXPECT_TRUE(e.message().startsWith(expected)) << e.what();
            }
        }
        if (!c.folder) {
            QFile file(bd);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.content);
        }
        EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"Bd"});
    }
}

// A new file is made aside and renamed into place: nothing but the database and the export
// folder is left behind, so a start cut short never leaves an empty file.
TEST(Database, ANewFileLeavesNothingElseBehind) {
    TempDataRoot root;
    { Database::open(root.file("Bd")); }
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"Bd", "Registros"}));
}

// A settings row that lacks one of its columns (a file made by hand or by another program) locks
// the operator out when it is Senha: the column is added at the next opening with the value a new
// settings row gets, told once, and nothing else changes.
TEST(Database, MissingSettingsColumnsAreAddedOnceWithTheirDefaults) {
    struct Case {
        QStringList dropped;
        QStringList readBack;  // each dropped column's value after the opening
    };
    const Case cases[] = {
        {{"Senha"}, {""}},
        {{"Ultimo_evento"}, {""}},  // the journal continues after its newest row
        {{"BT4n"}, {"0"}},
        {{"BT2t"}, {"0"}},
        {{"Local"}, {"KOR"}},
        {{"Senha", "BT2t"}, {"", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped.join(',').toStdString());
        TempDataRoot root;
        {
            auto opened = Database::open(root.file("Bd"));
            SiteStore store(*opened.db);
            store.updateSettings({{"Senha", "pw"}, {"BT4n", "2"}, {"BT2t", 7}});
            store.appendSite({"A", "h", "1", "KOR:00001"});
            for (const QString& column : c.dropped)
                opened.db->exec("ALTER TABLE Bd_Valores DROP COLUMN " + Database::quoted(column));
        }
        auto opened = Database::open(root.file("Bd"));
        for (const QString& column : c.dropped)
            EXPECT_TRUE(opened.notice.contains(column)) << opened.notice.toStdString();
        EXPECT_FALSE(opened.notice.contains("%")) << opened.notice.toStdString();
        SiteStore store(*opened.db);
        const SiteRow settings = store.readSettings();
        for (qsizetype i = 0; i < c.dropped.size(); ++i)
            EXPECT_EQ(settings.text(c.dropped[i]), c.readBack[i]) << c.dropped[i].toStdString();
        // What was there stays.
        const QStringList kept{"Senha", "BT4n", "BT2t"};
        const QStringList values{"pw", "2", "7"};
        for (qsizetype i = 0; i < kept.size(); ++i) {
            if (!c.dropped.contains(kept[i])) {
                EXPECT_EQ(settings.text(kept[i]), values[i]) << kept[i].toStdString();
            }
        }
        EXPECT_EQ(store.sites().size(), 1);
        EXPECT_EQ(store.sites().first().text("IP"), "h");
        EXPECT_EQ(store.sites().first().text("Senha"), "") << "a site row gets no password";
        store.updateSettings({{"Senha", "nova"}});  // the prompt's save goes through
        EXPECT_EQ(store.readSettings().text("Senha"), "nova");
        EXPECT_EQ(Database::open(root.file("Bd")).notice, "") << "told once";
    }
}

TEST(Database, ReadOnlyFileGivesAClearError) {
    TempDataRoot root;
    { Database::open(root.file("Bd")); }
    ReadOnlyFile readOnly(root.file("Bd"));
    if (readOnly.writable())
        GTEST_SKIP() << "the file system lets this process write anyway";
    EXPECT_EQ(openError(root.file("Bd")),
              QStringLiteral("O banco de dados %1 está somente para leitura.")
                  .arg(QDir::toNativeSeparators(root.file("Bd"))));
}

TEST(Database, ExportFolderThatCannotBeMadeLeavesNoSiteTable) {
    TempDataRoot root;
    QFile blocker(root.file("Registros"));  // a plain file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(openError(root.file("Bd")).contains("Registros"));
    QFile::remove(root.file("Registros"));
    auto opened = Database::open(root.file("Bd"));
    EXPECT_TRUE(opened.createdSiteTable);
    EXPECT_TRUE(QFileInfo(root.file("Registros")).isDir());
}

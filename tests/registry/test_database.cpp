#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "registry/Database.h"
#include "registry/SiteStore.h"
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

// Makes a file unwritable for the lifetime of the object, also for a process running as root,
// which ignores permission bits (the immutable attribute holds even for root).
class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const QString& path) : path_(path) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
#ifdef Q_OS_LINUX
        if (writable())
            immutable_ = setImmutable(true);
#endif
    }
    ~ReadOnlyFile() {
#ifdef Q_OS_LINUX
        if (immutable_)
            setImmutable(false);
#endif
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    bool writable() const {
        QFile file(path_);
        return file.open(QIODevice::ReadWrite);
    }

  private:
#ifdef Q_OS_LINUX
    bool setImmutable(bool on) {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
#endif
    QString path_;
    bool immutable_ = false;
};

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
    store.selectSite("A");
    store.updateChannel(1, "X", true, true);
    store.updateSettings({{"BT2t", 3}});
    EXPECT_EQ(store.readSettings().text("Extra"), "keep");
    EXPECT_EQ(store.readSettings().text("Senha"), "pw");
}

TEST(Database, FileThatIsNotSqliteGivesAClearError) {
    TempDataRoot root;
    QFile file(root.file("Bd"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_EQ(openError(root.file("Bd")),
              QStringLiteral("O arquivo %1 não é um banco de dados SQLite.")
                  .arg(QDir::toNativeSeparators(root.file("Bd"))));
    EXPECT_THROW(Database::connect(root.file("Bd")), Database::Error);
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

#include "registry/Database.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QVariant>

#include "registry/Channels.h"
#include "registry/DataRoot.h"
#include "registry/Failures.h"

namespace Database {

namespace {

QStringList buildSiteColumns() {
    QStringList columns{"Local", "IP", "Porta", "Identificador"};
    using namespace channel_columns;
    const char* families[] = {kInputName,  kInputNormallyClosed, kInputSound,
                              kOutputName, kOutputPulse,         kOutputTime};
    for (const char* family : families) {
        for (int n = 1; n <= kChannels; ++n)
            columns << of(family, n);
    }
    columns << "Senha"
            << "Ultimo_evento";
    return columns;
}

QString siteColumnType(const QString& column) {
    if (column == "Porta" || column == "Ultimo_evento")
        return "INTEGER";
    if (column.startsWith("BT") && column.endsWith('t'))
        return "INTEGER";
    if (column.endsWith("nf") || column.endsWith("som"))
        return "BOOLEAN";
    if (column.startsWith("BT") && column.endsWith('p'))
        return "BOOLEAN";
    return "TEXT";
}

void createTable(SQLite::Database& db, const char* table, const QStringList& columns,
                 QString (*typeOf)(const QString&)) {
    QStringList definitions;
    for (const QString& column : columns) {
        definitions << QString::fromStdString(quoted(column)) + ' ' + typeOf(column);
    }
    db.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                .arg(QString::fromLatin1(table), definitions.join(", "))
                .toStdString());
}

QString journalColumnType(const QString& column) {
    return column == "Indice" ? QStringLiteral("INTEGER") : QStringLiteral("TEXT");
}

std::unique_ptr<SQLite::Database> connectOrThrow(const QString& file) {
    auto db = std::make_unique<SQLite::Database>(
        file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
    // A write-protected file opens read-only without complaint; say so now rather than at the
    // first write, which may be the close handler.
    if (sqlite3_db_readonly(db->getHandle(), "main") == 1) {
        throw Error(QStringLiteral("O banco de dados %1 está somente para leitura.").arg(file));
    }
    // A double-quoted name that matches no column would otherwise be taken as a string literal:
    // a misspelled column would read as its own name in every row instead of failing.
    for (const int option : {SQLITE_DBCONFIG_DQS_DML, SQLITE_DBCONFIG_DQS_DDL}) {
        if (sqlite3_db_config(db->getHandle(), option, 0, nullptr) != SQLITE_OK)
            throw Error(QStringLiteral("O banco de dados %1 não pôde ser configurado.").arg(file));
    }
    db->exec("PRAGMA locking_mode = NORMAL");
    // WAL lets the journal writer rewrite BD_Eventos while the user-interface thread keeps
    // reading Bd_Valores, and leaves the previous journal whole if a rewrite is cut short.
    db->exec("PRAGMA journal_mode = WAL");
    return db;
}

void makeFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        throw Error(
            QStringLiteral("Não foi possível criar a pasta %1: %2.")
                .arg(QDir::toNativeSeparators(folder), failures::makeFolderProblem(folder)));
    }
}

// A new database is made whole under a name of its own beside its place, then renamed into it:
// a start cut short (a kill, a power cut) leaves no file rather than an empty one, which the next
// start would rightly refuse as a damaged database. Returns false when another program put a
// database in its place meanwhile; that one is then used.
bool createAside(const QString& file, const QString& prefix, const QString& senha) {
    // SQLite makes the file, with the permissions it gives every database it creates.
    QString temporary;
    do {
        temporary = QStringLiteral("%1.novo-%2")
                        .arg(file)
                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    } while (QFileInfo::exists(temporary));
    const auto removeTemporary = qScopeGuard([&temporary] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(temporary + QLatin1String(suffix));
    });
    try {
        auto db = connectOrThrow(temporary);
        createMissingTables(*db, prefix, senha);
    } catch (const SQLite::Exception& e) {
        throw errorFor(file, e, true);
    }
    // The connection is closed: its WAL has gone into the file and been removed.
    if (QFile::rename(temporary, file))
        return true;
    if (QFileInfo::exists(file))
        return false;
    throw Error(QStringLiteral("Não foi possível criar o banco de dados %1: %2.")
                    .arg(QDir::toNativeSeparators(file),
                         failures::folderProblem(QFileInfo(file).absolutePath())));
}

// The columns the settings row is read and written by, and what a settings row gets when its
// file lacks one. Ultimo_evento stays empty: the journal then continues after its newest stored
// row, which a fixed number could overwrite.
struct SettingsColumn {
    const char* name;
    QVariant value;  // null: left empty
    const char* shown;
};

QString addMissingSettingsColumns(SQLite::Database& db, const QString& file,
                                  const QString& prefix) {
    if (!db.tableExists("Bd_Valores"))
        return {};
    const SettingsColumn columns[] = {
        {"Local", prefix, "Local = \"%1\""},
        {"Senha", QVariant(), "Senha vazia"},
        {"Ultimo_evento", QVariant(), "Ultimo_evento vazio"},
        {"BT4n", QStringLiteral("0"), "BT4n = \"0\""},
        {"BT2t", 0, "BT2t = 0"},
    };
    // SQLite matches column names with ASCII case ignored.
    const auto present = [&db](const char* column) {
        SQLite::Statement query(
            db, "SELECT 1 FROM pragma_table_info('Bd_Valores') WHERE name = ? COLLATE NOCASE");
        query.bind(1, column);
        return query.executeStep();
    };
    QStringList absent;
    for (const SettingsColumn& column : columns) {
        if (!present(column.name))
            absent << QString::fromLatin1(column.name);
    }
    if (absent.isEmpty())
        return {};  // the usual start: no write lock taken

    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    QStringList added, values;
    for (const SettingsColumn& column : columns) {
        const QString name = QString::fromLatin1(column.name);
        if (!absent.contains(name) || present(column.name))
            continue;  // another program may have added it meanwhile
        db.exec("ALTER TABLE Bd_Valores ADD COLUMN " + quoted(name) + ' ' +
                siteColumnType(name).toStdString());
        if (!column.value.isNull()) {
            SQLite::Statement set(db, "UPDATE Bd_Valores SET " + quoted(name) +
                                          " = ? WHERE rowid = (SELECT min(rowid) FROM Bd_Valores)");
            if (column.value.typeId() == QMetaType::Int)
                set.bind(1, column.value.toInt());
            else
                set.bind(1, column.value.toString().toStdString());
            set.exec();
        }
        added << name;
        const QString shown = QString::fromUtf8(column.shown);
        values << (shown.contains(QLatin1String("%1")) ? shown.arg(column.value.toString())
                                                       : shown);
    }
    transaction.commit();
    if (added.isEmpty())
        return {};
    const QString native = QDir::toNativeSeparators(file);
    if (added.size() == 1) {
        return QStringLiteral(
                   "A tabela Bd_Valores do banco de dados %1 não tinha a coluna %2 "
                   "da linha de configurações. Ela foi acrescentada com o valor "
                   "padrão (%3); nenhum outro dado foi alterado.")
            .arg(native, added.first(), values.first());
    }
    return QStringLiteral(
               "A tabela Bd_Valores do banco de dados %1 não tinha as colunas %2 da "
               "linha de configurações. Elas foram acrescentadas com os valores "
               "padrão (%3); nenhum outro dado foi alterado.")
        .arg(native, added.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

}  // namespace

std::unique_ptr<SQLite::Database> openReadOnly(const QString& file) {
    // SQLite would report a missing file only as "unable to open"; name it plainly.
    if (const QString problem = failures::databasePlaceProblem(file); !problem.isEmpty())
        throw Error(problem);
    refuseEmptyFile(file);
    try {
        return std::make_unique<SQLite::Database>(file.toStdString(), SQLite::OPEN_READONLY,
                                                  kBusyTimeoutMs);
    } catch (const SQLite::Exception& e) {
        throw errorFor(file, e, true);
    }
}

const QStringList& siteColumns() {
    static const QStringList columns = buildSiteColumns();
    return columns;
}

const QStringList& journalColumns() {
    static const QStringList columns{"Indice",      "Tipo_evento", "Descrição",   "Data_evento",
                                     "Hora_evento", "Ip_causador", "Ns_causador", "Acao"};
    return columns;
}

std::string quoted(const QString& identifier) {
    QString escaped = identifier;
    escaped.replace('"', "\"\"");
    return ('"' + escaped + '"').toStdString();
}

Error errorFor(const QString& file, const SQLite::Exception& e, bool opening,
               const QString& table) {
    return Error(failures::databaseProblem(file, e, opening, table));
}

void refuseEmptyFile(const QString& file) {
    const QFileInfo info(file);
    // A WAL beside an empty file would still hold the database's pages.
    if (info.isFile() && info.size() == 0 && QFileInfo(file + QStringLiteral("-wal")).size() == 0) {
        throw Error(QStringLiteral("O banco de dados %1 está vazio (0 bytes) e pode estar "
                                   "danificado; nada foi alterado. Restaure uma cópia ou, para "
                                   "começar do zero, apague-o.")
                        .arg(QDir::toNativeSeparators(file)));
    }
}

bool createMissingTables(SQLite::Database& db, const QString& prefix, const QString& senha) {
    if (db.tableExists("Bd_Valores") && db.tableExists("BD_Eventos"))
        return false;  // the usual start: no write lock taken
    // One immediate transaction: a second program starting at the same moment waits here and
    // then finds the tables, instead of failing on "table already exists".
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    bool createdSites = false;
    if (!db.tableExists("Bd_Valores")) {
        // The export folder first: if it cannot be made, the database stays as it was and the
        // next start tries both again.
        const char* file = sqlite3_db_filename(db.getHandle(), "main");
        if (file && *file) {
            const QString folder = QFileInfo(QString::fromUtf8(file)).absolutePath() + u'/' +
                                   QLatin1String(DataRoot::kExportFolderName);
            makeFolder(folder);
        }
        createTable(db, "Bd_Valores", siteColumns(), siteColumnType);
        SQLite::Statement settings(
            db,
            "INSERT INTO Bd_Valores (Local, Senha, BT4n, BT2t, Ultimo_evento) "
            "VALUES (?, ?, '0', 0, 1)");
        settings.bind(1, prefix.toStdString());
        if (senha.isEmpty()) {
            settings.bind(2);
        } else {
            settings.bind(2, senha.toStdString());
        }
        settings.exec();
        createdSites = true;
    }
    if (!db.tableExists("BD_Eventos")) {
        createTable(db, "BD_Eventos", journalColumns(), journalColumnType);
    }
    transaction.commit();
    return createdSites;
}

std::unique_ptr<SQLite::Database> connect(const QString& file) {
    try {
        auto db = connectOrThrow(file);
        db->exec("SELECT count(*) FROM sqlite_master");  // a foreign file fails here, not later
        return db;
    } catch (const SQLite::Exception& e) {
        throw errorFor(file, e, true);
    }
}

Opened open(const QString& file, const QString& prefix, const QString& senha) {
    // The data root itself may not exist yet on a machine's first start.
    makeFolder(QFileInfo(file).absolutePath());
    refuseEmptyFile(file);
    try {
        Opened opened;
        const QFileInfo info(file);
        if (!info.exists() && !info.isSymLink())
            opened.createdSiteTable = createAside(file, prefix, senha);
        opened.db = connectOrThrow(file);
        opened.createdSiteTable |= createMissingTables(*opened.db, prefix, senha);
        opened.notice = addMissingSettingsColumns(*opened.db, file, prefix);
        return opened;
    } catch (const SQLite::Exception& e) {
        throw errorFor(file, e, true);
    }
}

}  // namespace Database

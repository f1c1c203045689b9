#include "registry/Database.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "registry/Channels.h"
#include "registry/DataRoot.h"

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

}  // namespace

std::unique_ptr<SQLite::Database> openReadOnly(const QString& file) {
    // SQLite would report a missing file only as "unable to open"; name it plainly.
    if (!QFileInfo(file).isFile()) {
        throw Error(
            QStringLiteral("O banco de dados %1 não existe.").arg(QDir::toNativeSeparators(file)));
    }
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

namespace {

// Below this, an input/output error of SQLite is taken for the full disk it most likely is: the
// shared-memory file and the WAL that every start needs then cannot grow, and SQLite only says
// "disk I/O error".
constexpr qint64 kNearlyFullBytes = 1 << 20;

bool diskNearlyFull(const QString& file) {
    const QStorageInfo storage(QFileInfo(file).absolutePath());
    return storage.isValid() && storage.isReady() && storage.bytesAvailable() < kNearlyFullBytes;
}

}  // namespace

Error errorFor(const QString& name, const SQLite::Exception& e, bool opening) {
    const QString file = QDir::toNativeSeparators(name);
    int code = e.getErrorCode() & 0xff;
    if (code == SQLITE_IOERR && diskNearlyFull(name))
        code = SQLITE_FULL;
    switch (code) {
        case SQLITE_NOTADB:
            return Error(QStringLiteral("O arquivo %1 não é um banco de dados SQLite.").arg(file));
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Error(
                QStringLiteral("O banco de dados %1 está bloqueado por outro programa.").arg(file));
        case SQLITE_READONLY:
            return Error(
                QStringLiteral("O banco de dados %1 está somente para leitura.").arg(file));
        case SQLITE_FULL:
            return Error(
                QStringLiteral("Não há espaço em disco para o banco de dados %1.").arg(file));
        case SQLITE_CORRUPT:
            return Error(QStringLiteral("O banco de dados %1 está danificado.").arg(file));
        default:
            return Error((opening ? QStringLiteral("Não foi possível abrir o banco de dados %1: %2")
                                  : QStringLiteral("Erro no banco de dados %1: %2"))
                             .arg(file, QString::fromUtf8(e.what())));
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
            if (!QDir().mkpath(folder)) {
                throw Error(QStringLiteral("Não foi possível criar a pasta %1.")
                                .arg(QDir::toNativeSeparators(folder)));
            }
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
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw Error(QStringLiteral("Não foi possível criar a pasta %1.")
                        .arg(QDir::toNativeSeparators(folder)));
    }
    try {
        Opened opened;
        opened.db = connectOrThrow(file);
        opened.createdSiteTable = createMissingTables(*opened.db, prefix, senha);
        return opened;
    } catch (const SQLite::Exception& e) {
        throw errorFor(file, e, true);
    }
}

}  // namespace Database

// quiv16e-db's command line, as the program takes it (raw bytes, then runCommand), on a data
// root of its own holding two sites: a refused command leaves the database as it was and says
// why in Portuguese; whatever a command accepts leaves a database the panel can load (at most 20
// sites, each with a name, an IPv4 host or name, a port 1..65535 and a five-character serial,
// names told apart, channel names and pulse times within the editor's limits).
// The first byte chooses the database: two sites, none at all (for init), or the 20 sites that
// are the most there may be; the rest is the command line, arguments separated by NUL bytes.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include "fuzz/FuzzSupport.h"
#include "registry/Channels.h"
#include "registry/DataRoot.h"
#include "registry/SiteRules.h"
#include "registry/SiteStore.h"
#include "tools/Arguments.h"
#include "tools/DbCommands.h"

namespace {

using fuzz::expect;

QTemporaryDir& workFolder() {
    static QTemporaryDir folder;
    return folder;
}

enum class Start { TwoSites, NoDatabase, Full };

QString templateFile(Start start) {
    return workFolder().filePath(start == Start::Full ? QStringLiteral("Bd.cheio")
                                                      : QStringLiteral("Bd.modelo"));
}

int run(const QStringList& args, QString* outText = nullptr, QString* errText = nullptr) {
    QString o;
    QString e;
    QTextStream out(&o);
    QTextStream err(&e);
    const int status = runCommand(args, out, err);
    if (outText)
        *outText = o;
    if (errText)
        *errText = e;
    return status;
}

void removeDatabase() {
    const QString file = DataRoot::databaseFile();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

// Every table, every row, in a fixed order: what a refused command must leave untouched.
QString dump() {
    if (!QFile::exists(DataRoot::databaseFile()))
        return QStringLiteral("(sem banco de dados)");
    SQLite::Database db(DataRoot::databaseFile().toStdString(), SQLite::OPEN_READONLY);
    QString text;
    SQLite::Statement tables(db,
                             "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (tables.executeStep()) {
        const std::string table = tables.getColumn(0).getString();
        text += QString::fromStdString(table) + '\n';
        SQLite::Statement rows(db, "SELECT * FROM \"" + table + "\" ORDER BY rowid");
        while (rows.executeStep()) {
            for (int c = 0; c < rows.getColumnCount(); ++c)
                text += QString::fromStdString(rows.getColumn(c).getString()) + '\x1f';
            text += '\n';
        }
    }
    return text;
}

bool wholeNumberIn(const QString& text, int low, int high) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const int n = text.toInt(&ok);
    return digits.match(text).hasMatch() && ok && n >= low && n <= high;
}

// What the panel needs of the database to load every site.
void checkLoadable() {
    if (!QFile::exists(DataRoot::databaseFile()))
        return;
    using namespace channel_columns;
    SQLite::Database db(DataRoot::databaseFile().toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement rows(db, "SELECT * FROM Bd_Valores ORDER BY rowid");
    auto text = [&](const QString& column) {
        return QString::fromStdString(rows.getColumn(column.toUtf8().constData()).getString());
    };
    int row = 0;
    QSet<QString> names;
    while (rows.executeStep()) {
        if (row++ == 0) {
            const QString senha = text(QStringLiteral("Senha"));
            expect(senha.size() <= kMaxPasswordLength, "password of 0 to 12 characters", senha);
            expect(QStringList{"0", "1", "2"}.contains(text(QStringLiteral("BT4n"))),
                   "column selector 0, 1 or 2", text(QStringLiteral("BT4n")));
            continue;
        }
        const QString name = text(QStringLiteral("Local"));
        const QString host = text(QStringLiteral("IP"));
        const QString serial = serialNumberOf(text(QStringLiteral("Identificador")));
        expect(!name.trimmed().isEmpty() && name.size() <= field_limits::kSiteName,
               "site name of 1 to 20 characters", name);
        expect(!names.contains(name.trimmed()), "site names told apart", name);
        names.insert(name.trimmed());
        expect(!host.isEmpty() && host.size() <= field_limits::kIp && !host.contains(':'),
               "host name or IPv4 address", host);
        expect(wholeNumberIn(text(QStringLiteral("Porta")), 1, 65535), "port 1..65535",
               text(QStringLiteral("Porta")));
        expect(serial.size() == field_limits::kSerial, "five-character serial", serial);
        for (int n = 1; n <= kChannels; ++n) {
            expect(text(of(kInputName, n)).size() <= field_limits::kChannelName &&
                       text(of(kOutputName, n)).size() <= field_limits::kChannelName,
                   "channel name of at most 22 characters", name);
            if (text(of(kOutputPulse, n)) == QStringLiteral("1")) {
                expect(wholeNumberIn(text(of(kOutputTime, n)), kMinPulseMs, kMaxPulseMs),
                       "pulse time 100..4000 ms", text(of(kOutputTime, n)));
            }
        }
    }
    expect(row >= 1 && row <= kMaxRows, "the settings row and at most 20 sites",
           QString::number(row));
}

// Qt's English texts for a bad command line, which the operator must never read.
bool english(const QString& text) {
    static const QRegularExpression qt(
        QStringLiteral("Unknown option|Missing value|Unexpected value|^Erro: "),
        QRegularExpression::MultilineOption);
    return qt.match(text).hasMatch();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::startApplication(argc, argv);
    expect(workFolder().isValid(), "temporary folder");
    const QString root = workFolder().filePath(QStringLiteral("dados"));
    QDir().mkpath(root);
    qputenv("KOR_QUIV16E_DIR", QFile::encodeName(root));
    // Two sites, one with named channels and a pulse output.
    for (const QStringList& args :
         {QStringList{"init", "--password", "1234"},
          QStringList{"add-site", "Sede", "127.0.0.1", "5000", "1"},
          QStringList{"add-site", "Portaria", "portaria.local", "5001", "A2B3C"},
          QStringList{"set-channel", "Sede", "E1", "Portão", "--som"},
          QStringList{"set-channel", "#2", "S3", "Cancela", "--pulso", "--tempo", "500"}}) {
        QString err;
        expect(run(args, nullptr, &err) == 0, "the fuzz data root is made", err);
    }
    expect(QFile::copy(DataRoot::databaseFile(), templateFile(Start::TwoSites)),
           "the database's copy");
    for (int n = 3; n <= 20; ++n) {
        QString err;
        expect(run({"add-site", QStringLiteral("Local %1").arg(n), "10.0.0.1", "5000",
                    QString::number(n)},
                   nullptr, &err) == 0,
               "the full data root is made", err);
    }
    expect(QFile::copy(DataRoot::databaseFile(), templateFile(Start::Full)),
           "the full database's copy");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    removeDatabase();
    const Start start = Start(data[0] % 3);
    if (start != Start::NoDatabase)
        expect(QFile::copy(templateFile(start), DataRoot::databaseFile()), "database restored");
    const QString before = dump();

    QString error;
    const std::optional<QStringList> args =
        decodeArguments(fuzz::splitArguments(data + 1, size - 1), &error);
    if (!args) {
        expect(!error.isEmpty(), "invalid UTF-8 is named");
        return 0;
    }
    QString out;
    QString err;
    const int status = run(*args, &out, &err);
    const QString joined = args->join(QStringLiteral(" | "));
    expect(status >= 0 && status <= 2, "exit status 0, 1 or 2", QString::number(status));
    expect(!english(err), "messages in Portuguese", joined + "\n" + err);
    if (status != 0) {
        expect(!err.trimmed().isEmpty(), "a refusal says why", joined);
        expect(dump() == before, "a refused command changes nothing", joined + "\n" + err);
    } else {
        expect(!out.trimmed().isEmpty(), "a command that succeeds says what it did", joined);
    }
    checkLoadable();
    return 0;
}

/*
 * Drives the database tool's entry point runCommand end to end against a temporary data root, and
 * checks both the text it prints and what it leaves in the database file. The fixture's run helper
 * binds an argument list, a standard-input string and two capture strings to QTextStreams, and ok
 * and fails wrap it with the status and standard-error checks most tests need. Tests share state
 * only through the file under DataRoot: they chain init, add-site and the other commands, then
 * reopen the file with Database and SiteStore, or alter it with raw SQL, to check stored rows or
 * to plant damaged schemas, lock files and folders. Status 0 is success, 1 a refusal that depends
 * on what the file holds, and 2 a command line the tool cannot accept.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>
#include <functional>

#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/History.h"
#include "registry/PanelLock.h"
#include "registry/PanelOptions.h"
#include "registry/SiteStore.h"
#include "tests/registry/ConfigCases.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SiteRows.h"
#include "tests/support/TempDataRoot.h"
#include "tests/tools/JsonKeys.h"
#include "tools/Arguments.h"
#include "tools/DbCommands.h"

namespace {

// Outcome of one runCommand call: its return value and the full text it wrote to the output and
// error streams.
struct Result {
    int status;
    QString out;
    QString err;
};

}  // namespace

// Each test gets its own TempDataRoot, so every test begins with no database file, and the tests
// that need one run init first.
class DbCommands : public ::testing::Test {
  protected:
    TempDataRoot root;

    // input is taken by value, so the stream reading it works on a string that lives through the
    // whole call. An empty input stands for a standard input that brings nothing, which
    // --password-stdin reports as a missing password.
    Result run(const QStringList& args, QString input = {}) {
        Result result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        QTextStream in(&input);
        result.status = runCommand(args, out, err, &in);
        return result;
    }
    // Runs a command that must succeed.
    QString ok(const QStringList& args) {
        // Uses EXPECT rather than ASSERT, so a failed command is reported with its arguments and
        // error text while the test goes on with whatever was printed.
        const Result r = run(args);
        EXPECT_EQ(r.status, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        return r.out;
    }
    // Runs a command that must fail with `status` (1 a refused operation, 2 a usage error) and
    // returns its message.
    QString fails(const QStringList& args, int status = 1) {
        // A non-empty error text is required even for usage errors. The message is trimmed, so
        // expected texts need no trailing newline.
        const Result r = run(args);
        EXPECT_EQ(r.status, status) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
        return r.err.trimmed();
    }
    // Opens a new connection on each call, so it sees what the last command committed, and returns
    // the settings row that init writes (Senha, Local, BT4n).
    SiteRow settings() {
        auto opened = Database::open(DataRoot::databaseFile());
        return SiteStore(*opened.db).readSettings();
    }
    // The site listing as tab-separated text, one line per site; the settings row never appears in
    // it, so a fresh database lists "".
    QString list() { return ok({"list"}); }
};

TEST_F(DbCommands, InitAddSiteAndListOnAnEmptyRoot) {
    // init with a password creates the database and the export folder, reports the database path
    // with native separators, and stores the default prefix "KOR" in the settings row's Local.
    const QString created = ok({"init", "--password", "1234"});
    EXPECT_TRUE(created.contains(QDir::toNativeSeparators(DataRoot::databaseFile())));
    EXPECT_TRUE(QFileInfo(DataRoot::exportFolder()).isDir());
    EXPECT_EQ(settings().text("Senha"), "1234");
    EXPECT_EQ(settings().text("Local"), "KOR");
    EXPECT_EQ(list(), "");

    // A numeric serial is padded to five digits: "1" is stored and printed as "00001".
    EXPECT_TRUE(ok({"add-site", "DEMONSTRAÇÃO", "127.0.0.1", "5000", "1"}).contains("00001"));
    ok({"add-site", "PORTARIA", "host.local", "5001", "ab123"});
    // Sites are listed in the order they were added, as name, host, port and serial; "ab123"
    // appears unpadded.
    EXPECT_EQ(list().toStdString(),
              "DEMONSTRAÇÃO\t127.0.0.1\t5000\t00001\n"
              "PORTARIA\thost.local\t5001\tab123\n");

    // Identificador joins the settings row's Local and the serial with ':', so "ab123" becomes
    // "KOR:ab123"; Porta reads back as an integer.
    auto opened = Database::open(DataRoot::databaseFile());
    SiteStore store(*opened.db);
    EXPECT_EQ(siteNamed(store, "PORTARIA").text("Identificador"), "KOR:ab123");
    EXPECT_EQ(siteNamed(store, "PORTARIA").integer("Porta"), 5001);
}

TEST_F(DbCommands, PrefixStartsTheIdentificador) {
    // --prefix replaces "KOR" in the Identificador of later sites, so serial "7" gives
    // "ABC:00007". An init without a password leaves Senha empty.
    ok({"init", "--prefix", "ABC"});
    ok({"add-site", "A", "h", "1", "7"});
    EXPECT_EQ(settings().text("Senha"), "");
    auto opened = Database::open(DataRoot::databaseFile());
    EXPECT_EQ(siteNamed(*opened.db, "A").text("Identificador"), "ABC:00007");
}

TEST_F(DbCommands, InitRefusesBadOptionsAndCreatesNothing) {
    // Every bad option is a usage error. Argument numbers in messages count the command as
    // argument 1, so the --prefix value "A\nB" is argument 3.
    const std::tuple<QStringList, int, QString> cases[] = {
        {{"init", "--password", ""}, 2, "A senha deve ter de 1 a 12 caracteres."},
        {{"init", "--password", "1234567890123"}, 2, "A senha deve ter de 1 a 12 caracteres."},
        {{"init", "--password"}, 2, "Falta o valor da opção --password."},
        {{"init", "--prefix", "A:B"}, 2, "O prefixo não pode conter ':'."},
        {{"init", "--force"}, 2, "Opção desconhecida para init: --force"},
        {{"init", "x"},
         2,
         "Argumentos a mais. Uso: quiv16e-db init [--password SENHA | --password-stdin] "
         "[--prefix PREFIXO]"},
        {{"init", "--password", "1", "--password-stdin"},
         2,
         "Use --password ou --password-stdin, não os dois. Uso: quiv16e-db init [--password "
         "SENHA | --password-stdin] [--prefix PREFIXO]"},
        {{"init", "--prefix", "A\nB"},
         2,
         "O argumento 3 contém um caractere de controle (U+000A), como nova linha, tabulação ou "
         "escape; o painel não aceita esses caracteres."},
    };
    // The file check after each case shows that all options are checked before the database is
    // created.
    for (const auto& [args, status, message] : cases) {
        EXPECT_EQ(fails(args, status), message);
        EXPECT_FALSE(QFileInfo::exists(DataRoot::databaseFile())) << message.toStdString();
    }
}

TEST_F(DbCommands, InitOnAnExistingDatabaseChangesNothing) {
    // A second init is refused with status 1 and must leave the first password, the prefix and the
    // sites as they were.
    ok({"init", "--password", "velha"});
    ok({"add-site", "A", "h", "1", "1"});
    EXPECT_TRUE(fails({"init", "--password", "nova", "--prefix", "X"}).contains("já existe"));
    EXPECT_EQ(settings().text("Senha"), "velha");
    EXPECT_EQ(settings().text("Local"), "KOR");
    EXPECT_EQ(list(), "A\th\t1\t00001\n");
}

TEST_F(DbCommands, InitThatFailsLeavesNoDatabaseBehind) {
    QFile blocker(DataRoot::exportFolder());  // a plain file where the folder must go
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Creating the export folder fails, so the message names that folder and the half-made
    // database must be gone afterwards.
    EXPECT_TRUE(fails({"init"}).contains("Registros"));
    EXPECT_FALSE(QFileInfo::exists(DataRoot::databaseFile()));
    // With the blocker removed, init succeeds, so the failed run left nothing behind that would
    // block a retry.
    QFile::remove(DataRoot::exportFolder());
    ok({"init"});
}

TEST_F(DbCommands, AddSiteRefusesWithTheMessagesOfTheEditor) {
    ok({"init"});
    // Each site is a name, host, port and serial. The limits checked are 20 characters for a name,
    // 32 for the host and 6 for the port, and each case goes one character over.
    const std::pair<QStringList, QString> cases[] = {
        {{"", "h", "1", "1"}, "Preencha todos os campos com as informações solicitadas."},
        {{"n", "h", "", "1"}, "Preencha todos os campos com as informações solicitadas."},
        {{"n", "h", "1", "abc"}, "'abc' não é um número inteiro válido."},
        {{QString(21, 'n'), "h", "1", "1"}, "O nome do local pode ter no máximo 20 caracteres."},
        {{"n", QString(33, 'h'), "1", "1"},
         "O endereço (IP / Dom) pode ter no máximo 32 caracteres."},
        {{"n", "h", "1234567", "1"}, "A porta pode ter no máximo 6 caracteres."},
    };
    // All are usage errors, and the empty listing afterwards shows that none of them wrote a row.
    for (const auto& [site, message] : cases)
        EXPECT_EQ(fails(QStringList{"add-site"} + site, 2), message);
    EXPECT_EQ(list(), "");
}

TEST_F(DbCommands, TwentyFirstSiteIsRefused) {
    ok({"init"});
    // Twenty sites are accepted. The twenty-first is refused with status 1, since the file's
    // content rules it out and not the typed values, and the listing still holds 20 lines.
    for (int n = 1; n <= 20; ++n)
        ok({"add-site", QString("L%1").arg(n), "127.0.0.1", "5000", QString::number(n)});
    EXPECT_EQ(fails({"add-site", "L21", "127.0.0.1", "5000", "21"}),
              "Esta versão permite apenas 20 cadastros.");
    EXPECT_EQ(list().count('\n'), 20);
}

TEST_F(DbCommands, AddSiteOnATableWithoutSettingsRowIsRefused) {
    ok({"init"});
    {
        auto opened = Database::open(DataRoot::databaseFile());
        // deleteAll removes the settings row along with the sites; the block closes the connection
        // before the command runs.
        SiteStore(*opened.db).deleteAll();
    }
    // add-site does not recreate a missing settings row: the refusal names the row and the table
    // stays empty.
    EXPECT_TRUE(fails({"add-site", "A", "h", "1", "1"}).contains("linha de configurações"));
    auto opened = Database::open(DataRoot::databaseFile());
    EXPECT_EQ(SiteStore(*opened.db).countRows(), 0);
}

TEST_F(DbCommands, SetColumnsStoresTheWidthSelectorPosition) {
    ok({"init"});
    // Only positions 0, 1 and 2 are accepted; a refused value leaves BT4n at the "0" that init
    // stores.
    EXPECT_EQ(fails({"set-columns", "3"}, 2), "Posição de colunas inválida: 3 (use 0, 1 ou 2).");
    EXPECT_EQ(settings().text("BT4n"), "0");
    // The accepted position is kept as text in the settings row's BT4n.
    EXPECT_EQ(ok({"set-columns", "2"}), "Colunas do painel: posição 2.\n");
    EXPECT_EQ(settings().text("BT4n"), "2");
}

// Reconnection is an option of the data root in a table of its own: off until set, the settings
// row untouched, and shown with the settings row's values (never the password itself).
TEST_F(DbCommands, SetReconnectStoresTheOptionAndShowSettingsShowsIt) {
    ok({"init", "--password", "1234"});
    {
        auto opened = Database::open(DataRoot::databaseFile());
        // init does not create the PanelOptions table, and the option reads as off while the table
        // is missing.
        EXPECT_FALSE(opened.db->tableExists("PanelOptions"));
        EXPECT_FALSE(panel_options::reconnect(*opened.db));
    }
    EXPECT_TRUE(ok({"show-settings"}).contains("Reconexão automática: desligada\n"));
    // Only "on" and "off" are accepted, and a missing value is a usage error like any short
    // command line.
    EXPECT_EQ(fails({"set-reconnect", "sim"}, 2), "Valor inválido: sim (use on ou off).");
    EXPECT_EQ(fails({"set-reconnect"}, 2),
              "Faltam argumentos. Uso: quiv16e-db set-reconnect on|off");
    EXPECT_EQ(ok({"set-reconnect", "on"}),
              "Reconexão automática ligada; vale a partir da próxima abertura do painel.\n");
    // show-settings tells only whether a password is set; the password text itself must not
    // appear.
    const QString text = ok({"show-settings"});
    EXPECT_TRUE(text.contains("Reconexão automática: ligada\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Senha de acesso: definida\n"));
    EXPECT_FALSE(text.contains("1234"));
    const QJsonObject json =
        QJsonDocument::fromJson(ok({"show-settings", "--json"}).toUtf8()).object();
    // The JSON object must match exactly, so any added or renamed key fails here; the values are
    // those of a freshly initialised database with reconnection on.
    EXPECT_EQ(json, (QJsonObject{{"prefix", "KOR"},
                                 {"password_set", true},
                                 {"columns", 0},
                                 {"command_count", 0},
                                 {"next_journal_row", 1},
                                 {"reconnect", true}}));
    // Setting the option leaves the settings row's password as it was.
    EXPECT_EQ(settings().text("Senha"), "1234");
    ok({"set-reconnect", "off"});
    // toBool(true) makes a missing "reconnect" key read as on, so this passes only when the key is
    // present and false.
    EXPECT_FALSE(QJsonDocument::fromJson(ok({"show-settings", "--json"}).toUtf8())
                     .object()
                     .value("reconnect")
                     .toBool(true));
}

TEST_F(DbCommands, SetPasswordChecksLengthAndStores) {
    ok({"init", "--password", "1234"});
    // A password of 13 characters is one over the limit and leaves the stored password unchanged.
    EXPECT_EQ(fails({"set-password", "1234567890123"}, 2),
              "A senha deve ter de 1 a 12 caracteres.");
    EXPECT_EQ(settings().text("Senha"), "1234");
    ok({"set-password", "Nova Senha 1"});
    EXPECT_EQ(settings().text("Senha"), "Nova Senha 1");
    // A settings row without its Senha column would lock the operator out: the column is added,
    // said once on standard error, and the password stored.
    {
        auto opened = Database::open(DataRoot::databaseFile());
        // Drops the Senha column from the settings table, Bd_Valores.
        opened.db->exec("ALTER TABLE Bd_Valores DROP COLUMN Senha");
    }
    // Uses run rather than ok, because the added column is reported as a warning on standard error
    // while the command still exits 0.
    const Result added = run({"set-password", "outra"});
    EXPECT_EQ(added.status, 0);
    EXPECT_TRUE(added.err.startsWith("Aviso: ")) << added.err.toStdString();
    EXPECT_TRUE(added.err.contains("Senha")) << added.err.toStdString();
    EXPECT_EQ(settings().text("Senha"), "outra");
    // ok requires an empty error text, so this second call shows the warning appears only when the
    // column had to be added.
    ok({"set-password", "mais uma"});
}

TEST_F(DbCommands, MissingOrWrongArgumentsAreRefused) {
    ok({"init"});
    // A command line the tool cannot read is a usage error: status 2, not 1.
    const std::pair<QStringList, QString> cases[] = {
        {{}, "Falta o comando. Use: quiv16e-db --help"},
        {{"apaga"}, "Comando desconhecido: apaga. Use: quiv16e-db --help"},
        {{"add-site", "A", "h", "1"},
         "Faltam argumentos. Uso: quiv16e-db add-site NOME HOST PORTA SERIE"},
        {{"add-site", "A", "h", "1", "1", "x"},
         "Argumentos a mais. Uso: quiv16e-db add-site NOME HOST PORTA SERIE"},
        {{"set-password"},
         "Faltam argumentos. Uso: quiv16e-db set-password SENHA | --password-stdin"},
        {{"set-password", "x", "--password-stdin"},
         "Argumentos a mais. Uso: quiv16e-db set-password --password-stdin"},
        {{"list", "x"}, "Argumentos a mais. Uso: quiv16e-db list [--json]"},
        {{"list", "--xml"}, "Opção desconhecida para list: --xml"},
        {{"list", "--json=sim"}, "A opção --json não leva valor."},
        {{"show-site"}, "Faltam argumentos. Uso: quiv16e-db show-site LOCAL [--json]"},
        {{"edit-site", "A"},
         "Nada a alterar: indique --name, --host, --port ou --serial. Uso: quiv16e-db edit-site "
         "LOCAL [--name NOME] [--host HOST] [--port PORTA] [--serial SERIE]"},
        {{"edit-site", "A", "--port"}, "Falta o valor da opção --port."},
    };
    // Every case exits 2, and the final empty listing shows that none of these command lines
    // reached the file.
    for (const auto& [args, message] : cases)
        EXPECT_EQ(fails(args, 2), message);
    EXPECT_EQ(list(), "");
}

TEST_F(DbCommands, AddSiteAppliesTheChecksOfGravarNovo) {
    ok({"init"});
    // newSiteCases is a shared table of add-site inputs. Each case gives the expected refusal
    // message, or, when the site is accepted, the serial as stored, plus the number of sites to
    // register first.
    for (const NewSiteCase& c : newSiteCases()) {
        SCOPED_TRACE((c.nome + "|" + c.porta + "|" + c.serie).toStdString());
        // Clears the sites before each case. The settings row must survive this, since add-site
        // refuses without it.
        removeAllSites(*Database::open(DataRoot::databaseFile()).db);
        for (int n = 1; n <= c.sitesBefore; ++n)
            ok({"add-site", QString("L%1").arg(n), "h", "1", "1"});
        const QStringList args{"add-site", c.nome, c.ip, c.porta, c.serie};
        if (!c.message.isEmpty()) {
            // What the database holds refuses a name taken or a 21st site (1); every other
            // refusal is of the values typed (2).
            const bool byTheFile =
                c.message.startsWith("Já existe") || c.message == kTwentySitesText;
            EXPECT_EQ(fails(args, byTheFile ? 1 : 2), c.message);
            // A refusal adds no site: the listing keeps exactly the sites registered before the
            // case.
            EXPECT_EQ(list().count('\n'), c.sitesBefore);
            continue;
        }
        const Result r = run(args);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // The success message names the serial as stored, c.stored.
        EXPECT_TRUE(r.out.contains(c.stored));
        // Only a serial that lost digits is reported.
        EXPECT_EQ(r.err.isEmpty(), c.serie.size() <= 5) << r.err.toStdString();
        // The port is compared as the number it parses to, so a port typed with leading zeros is
        // expected in its plain form at the end of the listing.
        EXPECT_TRUE(list().endsWith(c.nome + '\t' + c.ip + '\t' + QString::number(c.porta.toInt()) +
                                    '\t' + c.stored + '\n'));
    }
}

TEST_F(DbCommands, SetChannelAppliesTheRulesOfGravarValor) {
    ok({"init"});
    // channelCases numbers channels from 1 to 32: 1 to 16 are inputs E1 to E16 and 17 to 32 are
    // outputs, so position 20 becomes S4.
    for (const ChannelCase& c : channelCases()) {
        SCOPED_TRACE(QString("%1 %2 '%3'").arg(c.position).arg(c.name, c.time).toStdString());
        removeAllSites(*Database::open(DataRoot::databaseFile()).db);
        // A second site, "OUTRO", checks that set-channel writes only the site it names.
        ok({"add-site", "OUTRO", "h", "1", "1"});
        ok({"add-site", "A", "h", "1", "2"});
        const bool input = c.position <= 16;
        const int n = input ? c.position : c.position - 16;
        QStringList args{"set-channel", "A", QString(input ? "E%1" : "S%1").arg(n), c.name};
        // For an input, the case's flag becomes --nf and its sound becomes --som. For an output,
        // the flag becomes --pulso and the case's time is always passed with --tempo.
        if (input) {
            if (c.flag)
                args << "--nf";
            if (c.sound)
                args << "--som";
        } else {
            if (c.flag)
                args << "--pulso";
            args << "--tempo" << c.time;
        }
        auto opened = Database::open(DataRoot::databaseFile());
        SiteStore store(*opened.db);
        using namespace channel_columns;
        // The channel's column name comes from channel_columns::of. A refused case must leave it
        // at " ", the blank every new site starts with.
        const QString name = of(input ? kInputName : kOutputName, n);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(fails(args, 2), c.message);
            EXPECT_EQ(siteNamed(store, "A").text(name), " ");
            continue;
        }
        const Result r = run(args);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // A time for an output that is not pulsed is kept, with a warning.
        EXPECT_EQ(r.err.startsWith("Aviso: a saída"), !input && !c.flag) << r.err.toStdString();
        // expectStoredChannel compares the stored name, flags and time with what the case expects.
        expectStoredChannel(siteNamed(store, "A"), c);
        EXPECT_EQ(siteNamed(store, "OUTRO").text(name), " ") << "another site was changed";
    }
}

TEST_F(DbCommands, SetChannelRefusesWhatTheEditorCouldNotEnter) {
    ok({"init"});
    ok({"add-site", "A", "h", "1", "1"});
    const QString canal =
        "Canal inválido: %1. Use E1 a E16 para as entradas e S1 a S16 para as "
        "saídas.";
    // Status 1 marks a site that cannot be found, since that depends on the file; every malformed
    // channel, name, time or option is status 2.
    const std::tuple<QStringList, int, QString> cases[] = {
        {{"B", "E1", "x"}, 1, "Local não encontrado: B"},
        {{"KOR", "E1", "x"}, 1, "Local não encontrado: KOR"},  // the settings row is no site
        {{"#2", "E1", "x"}, 1, "Não há local na posição 2; veja as posições com: quiv16e-db list"},
        {{"A", "E17", "x"}, 2, canal.arg("E17")},
        {{"A", "S0", "x"}, 2, canal.arg("S0")},
        {{"A", "X1", "x"}, 2, canal.arg("X1")},
        {{"A", "E+1", "x"}, 2, canal.arg("E+1")},
        {{"A", "E1", QString(23, 'x')}, 2, "O nome do canal pode ter no máximo 22 caracteres."},
        {{"A", "S1", "x", "--tempo", "10000"}, 2, "O tempo pode ter no máximo 4 caracteres."},
        {{"A", "S1", "x", "--pulso", "--tempo", "0"}, 2, kZeroPulseText},
        {{"A", "S1", "x", "--tempo"}, 2, "Falta o valor da opção --tempo."},
        {{"A", "S1", "x", "--pulso"},
         2,
         "Falta a opção --tempo: uma saída pulsada precisa do tempo de pulso (100 a 4000 ms)."},
        {{"A", "E1", "x", "--pulso"}, 2, "A opção --pulso vale só para saídas."},
        {{"A", "S1", "x", "--som"}, 2, "A opção --som vale só para entradas."},
        {{"A", "S1", "x", "--cor"}, 2, "Opção desconhecida para set-channel: --cor"},
        {{"A", "S1", "x\x1b[31m"},
         2,
         "O argumento 4 contém um caractere de controle (U+001B), como nova linha, tabulação ou "
         "escape; o painel não aceita esses caracteres."},
        {{"A", "E1"},
         2,
         "Faltam argumentos. Uso: quiv16e-db set-channel LOCAL CANAL NOME [--nf] [--som] "
         "[--pulso --tempo MS]"},
    };
    for (const auto& [args, status, message] : cases)
        EXPECT_EQ(fails(QStringList{"set-channel"} + args, status), message);
    // After all the refusals, the first input's and the first output's names are still blank.
    auto opened = Database::open(DataRoot::databaseFile());
    const SiteRow row = siteNamed(*opened.db, "A");
    EXPECT_EQ(row.text("E1n"), " ");
    EXPECT_EQ(row.text("BT1n"), " ");
    // Leading zeros and lower case name the same channel.
    EXPECT_EQ(ok({"set-channel", "A", "s01", "sirene", "--pulso", "--tempo", "300"}),
              "Saída 1 de \"A\": SIRENE, pulso de 300 ms.\n");
}

// A name that several sites carry could pick the wrong device: refused, and each such site is
// reached by its position in `list` instead.
TEST_F(DbCommands, AmbiguousNameIsRefusedAndPositionsReachEachSite) {
    ok({"init"});
    ok({"add-site", "A", "h1", "1", "1"});
    ok({"add-site", "B", "h2", "2", "2"});
    {
        // A second "A", as a file written before names had to be unique may hold.
        auto opened = Database::open(DataRoot::databaseFile());
        // appendSite writes the row directly, without add-site's uniqueness check, giving the
        // positions #1 A, #2 B and #3 A.
        SiteStore(*opened.db).appendSite({"A", "h3", "3", "KOR:00003"});
    }
    const QString ambiguous =
        "Há 2 locais com o nome \"A\" (posições #1, #3 de quiv16e-db list); indique o local pela "
        "posição, por exemplo #1.";
    // Each command that takes a site refuses with status 1 and lists the positions of every site
    // carrying the name.
    for (const QStringList& args :
         {QStringList{"delete-site", "A"}, QStringList{"show-site", "A"},
          QStringList{"set-channel", "A", "E1", "x"}, QStringList{"edit-site", "A", "--port", "9"}})
        EXPECT_EQ(fails(args), ambiguous) << args.join(' ').toStdString();
    // "#3" reaches the second "A" by its position, and the channel is written there and not to #1.
    EXPECT_EQ(ok({"set-channel", "#3", "E1", "portão"}), "Entrada 1 de \"A\": PORTÃO.\n");
    EXPECT_TRUE(ok({"show-site", "#3"}).contains("E1\tPORTÃO\n"));
    EXPECT_FALSE(ok({"show-site", "#1"}).contains("PORTÃO"));
    // Deleting #1 moves the later sites up, so the remaining "A" is now second in the listing.
    EXPECT_EQ(ok({"delete-site", "#1"}), "Local \"A\" apagado.\n");
    EXPECT_EQ(list(), "B\th2\t2\t00002\nA\th3\t3\t00003\n");
}

TEST_F(DbCommands, DeleteSiteRemovesThatSiteOnly) {
    ok({"init"});
    ok({"add-site", "A", "h1", "1", "1"});
    ok({"add-site", "B", "h2", "2", "2"});
    // Neither the settings row's Local nor a name differing only in case finds a site: "a" does
    // not match "A".
    EXPECT_EQ(fails({"delete-site", "KOR"}), "Local não encontrado: KOR");
    EXPECT_EQ(fails({"delete-site", "a"}), "Local não encontrado: a");
    // A missing site argument is a usage error (2), while a site that is not found is a refusal
    // (1).
    EXPECT_EQ(fails({"delete-site"}, 2), "Faltam argumentos. Uso: quiv16e-db delete-site LOCAL");
    EXPECT_EQ(ok({"delete-site", "A"}), "Local \"A\" apagado.\n");
    EXPECT_EQ(list(), "B\th2\t2\t00002\n");
    ok({"delete-site", "B"});
    EXPECT_EQ(list(), "");
    // Deleting the same site twice fails the second time.
    EXPECT_EQ(fails({"delete-site", "B"}), "Local não encontrado: B");
    EXPECT_EQ(settings().text("Local"), "KOR") << "the settings row stays";
}

// An open panel keeps the row numbers of its sites: a deletion under it would make it write into
// the next site registered. The other commands go on while the panel runs.
TEST_F(DbCommands, DeleteSiteIsRefusedWhileAPanelHoldsTheRoot) {
    ok({"init"});
    ok({"add-site", "A", "h1", "1", "1"});
    {
        // The lock is taken for the length of this block. Deletion is refused meanwhile, while
        // set-channel and list still write and read.
        PanelLock panel(DataRoot::path());
        ASSERT_EQ(panel.take(), PanelLock::State::Held);
        EXPECT_TRUE(fails({"delete-site", "A"}).startsWith("O painel está aberto"));
        ok({"set-channel", "A", "E1", "portão"});
        EXPECT_EQ(list(), "A\th1\t1\t00001\n");
    }
    // A lock made on another machine cannot be checked from here, and a folder in the lock
    // file's place keeps no panel out: both refused, saying whose lock it is or what is there.
    const QString lockFile = root.file("quiv16e.lock");
    // Each refusal builds its obstacle with make and lists the texts the message must contain.
    struct Refusal {
        const char* name;
        std::function<void()> make;
        QStringList named;
    };
    const Refusal refusals[] = {
        {"another machine",
         [&] {
             QFile file(lockFile);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // The message must quote the machine name from the file's third line and the number
             // from its first line, give the file path, and tell the user to delete the file.
             file.write("4242\nquiv16e\nPORTARIA-PC\n0123abcd\n");
         },
         {"PORTARIA-PC", "4242", QDir::toNativeSeparators(lockFile), "apague o arquivo"}},
        {"a folder",
         [&] { ASSERT_TRUE(QDir().mkpath(lockFile)); },
         {"há uma pasta", QDir::toNativeSeparators(lockFile)}},
    };
    // The lock is checked before anything is deleted, so the listing is unchanged after each
    // refusal.
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        r.make();
        const QString message = fails({"delete-site", "A"});
        for (const QString& part : r.named)
            EXPECT_TRUE(message.contains(part)) << message.toStdString();
        EXPECT_EQ(list(), "A\th1\t1\t00001\n");
        // Only one of the file and the folder exists in each case, and removing both keeps the
        // cleanup the same for both cases.
        QFile::remove(lockFile);
        QDir().rmdir(lockFile);
    }
    // With the planted lock gone, the deletion goes through.
    ok({"delete-site", "A"});
    EXPECT_EQ(list(), "");
}

// Only init makes a database: a missing file is not made, and an empty one (more likely a
// damaged database than a new one) is not filled with a fresh settings row.
TEST_F(DbCommands, CommandsOtherThanInitNeedAnExistingDatabase) {
    const QStringList commands[] = {
        {"list"},
        {"set-password", "1"},
        {"delete-site", "A"},
        {"show-site", "A"},
        {"set-channel", "A", "E1", "x"},
        {"add-site", "A", "h", "1", "1"},
        {"edit-site", "A", "--port", "2"},
        {"set-reconnect", "on"},
        {"show-settings"},
    };
    // Every command but init is refused with status 1 when the file is missing, and none of them
    // creates it.
    for (const QStringList& args : commands)
        EXPECT_TRUE(fails(args).contains("não existe")) << args.join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(DataRoot::databaseFile()));

    // A zero-byte file is refused with its size named, and it stays at 0 bytes instead of being
    // filled with tables.
    QFile empty(DataRoot::databaseFile());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    for (const QStringList& args : commands)
        EXPECT_TRUE(fails(args).contains("está vazio (0 bytes)")) << args.join(' ').toStdString();
    EXPECT_EQ(QFileInfo(DataRoot::databaseFile()).size(), 0);

    ASSERT_TRUE(QFile::remove(DataRoot::databaseFile()));
    // A folder at the database path is refused as a folder.
    ASSERT_TRUE(QDir().mkpath(DataRoot::databaseFile()));
    for (const QStringList& args : commands) {
        EXPECT_TRUE(fails(args).contains("é uma pasta, não um arquivo"))
            << args.join(' ').toStdString();
    }
    // Only "Bd", the one entry the mkpath above made, remains under the root, so no command
    // created any other file or folder there.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Bd"});
}

// The commands that only read never write, not even what an opening for writing would add (a
// missing table, a missing settings column): what they cannot read is refused in Portuguese.
TEST_F(DbCommands, ReadingCommandsNeverWrite) {
    struct Case {
        const char* sql;    // run on a database holding the site "A"
        const char* error;  // empty: the command succeeds
    };
    // Each case damages the schema differently. Without Bd_Valores every reading command is
    // refused; without the Senha column they still succeed.
    const Case cases[] = {
        {"DROP TABLE Bd_Valores", "não tem a tabela Bd_Valores"},
        {"ALTER TABLE Bd_Valores DROP COLUMN Senha", ""},
    };
    const QStringList commands[] = {
        {"list"}, {"list", "--json"}, {"show-site", "A"}, {"show-site", "A", "--json"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // init refuses an existing database, so each case gets its own TempDataRoot and starts
        // with no database.
        TempDataRoot caseRoot;
        ok({"init", "--password", "pw"});
        ok({"add-site", "A", "h", "1", "1"});
        QStringList schema;
        {
            auto opened = Database::open(DataRoot::databaseFile());
            opened.db->exec(c.sql);
            // The schema is recorded after the damage, so the comparison below catches any table
            // or column a command would add back.
            schema << QString::fromUtf8(
                opened.db->execAndGet("SELECT group_concat(sql, ';') FROM sqlite_master")
                    .getText());
        }
        // The file's bytes are kept as well, to catch writes that leave the schema alone.
        QFile file(DataRoot::databaseFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        for (const QStringList& args : commands) {
            if (*c.error)
                EXPECT_TRUE(fails(args).contains(c.error)) << args.join(' ').toStdString();
            else
                ok(args);
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        // A read-only connection, so the check itself cannot change the file.
        SQLite::Database db(DataRoot::databaseFile().toStdString(), SQLite::OPEN_READONLY);
        EXPECT_EQ(QString::fromUtf8(
                      db.execAndGet("SELECT group_concat(sql, ';') FROM sqlite_master").getText()),
                  schema.first());
    }
}

TEST_F(DbCommands, ArgumentsThatAreNotUtf8AreRefused) {
    QString error;
    // decodeArguments takes the raw argument bytes. An argument that is not UTF-8 gives nullopt
    // and an error naming it by its number counted from the command; valid arguments come back
    // decoded.
    EXPECT_EQ(decodeArguments({"add-site", "a\xff"}, &error), std::nullopt);
    EXPECT_EQ(error, "O argumento 2 não é texto UTF-8 válido; nada foi alterado.");
    EXPECT_EQ(decodeArguments({"add-site", "PORTÃO"}, &error), (QStringList{"add-site", "PORTÃO"}));
}

TEST_F(DbCommands, EditSiteChangesTheAddressWithTheChecksOfGravarNovo) {
    ok({"init", "--prefix", "ABC"});
    ok({"add-site", "A", "h", "5000", "1"});
    ok({"set-channel", "A", "S2", "sirene", "--pulso", "--tempo", "300"});
    // Here the port must be 1 to 65535, the serial numeric, and the host non-empty and at most 32
    // characters. Each refusal is status 2 and leaves the site as it was.
    const std::tuple<QStringList, QString> refused[] = {
        {{"--port", "70000"}, "A porta deve ser um número inteiro de 1 a 65535."},
        {{"--port", "-1"}, "A porta deve ser um número inteiro de 1 a 65535."},
        {{"--serial", "abc"}, "'abc' não é um número inteiro válido."},
        {{"--host", ""}, "Preencha todos os campos com as informações solicitadas."},
        {{"--host", QString(33, 'h')}, "O endereço (IP / Dom) pode ter no máximo 32 caracteres."},
    };
    for (const auto& [options, message] : refused)
        EXPECT_EQ(fails(QStringList{"edit-site", "A"} + options, 2), message);
    EXPECT_EQ(list(), "A\th\t5000\t00001\n");

    // Options can be combined, and the reply shows the serial padded: "42" becomes "00042".
    EXPECT_EQ(ok({"edit-site", "A", "--host", "10.0.0.9", "--port", "5001", "--serial", "42"}),
              "Local \"A\": 10.0.0.9, porta 5001, série 00042.\n");
    EXPECT_EQ(list(), "A\t10.0.0.9\t5001\t00042\n");
    auto opened = Database::open(DataRoot::databaseFile());
    const SiteRow row = siteNamed(*opened.db, "A");
    // The Identificador is rebuilt from init's prefix and the new serial, and the channel set
    // before the edit is kept.
    EXPECT_EQ(row.text("Identificador"), "ABC:00042");
    EXPECT_EQ(row.integer("Porta"), 5001);
    EXPECT_EQ(row.text("BT2n"), "SIRENE") << "the channels stay";
}

// A serial cut to five characters would address another device: edit-site refuses it as
// add-site does, and the stored address stays.
TEST_F(DbCommands, EditSiteRefusesASerialThatWouldBeCut) {
    ok({"init"});
    ok({"add-site", "A", "h", "1", "12"});
    // Six digits do not fit the five-digit serial, so the edit is refused rather than cut, and the
    // listing keeps "00012".
    EXPECT_EQ(fails({"edit-site", "A", "--serial", "123456"}, 2),
              "O número de série (ID) deve ter 5 dígitos.");
    EXPECT_EQ(list(), "A\th\t1\t00012\n");
}

TEST_F(DbCommands, JsonListsAndShowsWhatIsStored) {
    ok({"init"});
    // With no sites, the JSON listing is an empty array with its brackets on separate lines.
    EXPECT_EQ(ok({"list", "--json"}), "[\n]\n");
    ok({"add-site", "PORTÃO", "h", "5000", "1"});
    ok({"set-channel", "PORTÃO", "E3", "sensor", "--nf", "--som"});
    // The pulse time given here is 50; it reads back below as pulse_ms 100.
    ok({"set-channel", "PORTÃO", "S16", "trava", "--pulso", "--tempo", "50"});
    const QJsonArray sites = QJsonDocument::fromJson(ok({"list", "--json"}).toUtf8()).array();
    ASSERT_EQ(sites.size(), 1);
    // position counts from 1 as "#N" does, port is a JSON number, and serial is the padded text.
    EXPECT_EQ(sites[0].toObject(), (QJsonObject{{"position", 1},
                                                {"name", "PORTÃO"},
                                                {"host", "h"},
                                                {"port", 5000},
                                                {"serial", "00001"}}));
    const QJsonObject site =
        QJsonDocument::fromJson(ok({"show-site", "#1", "--json"}).toUtf8()).object();
    EXPECT_EQ(site["name"].toString(), "PORTÃO");
    // Every site reports all 16 inputs and all 16 outputs, named or not; index 2 is E3.
    const QJsonArray inputs = site["inputs"].toArray();
    const QJsonArray outputs = site["outputs"].toArray();
    ASSERT_EQ(inputs.size(), 16);
    ASSERT_EQ(outputs.size(), 16);
    EXPECT_EQ(
        inputs[2].toObject(),
        (QJsonObject{
            {"channel", "E3"}, {"name", "SENSOR"}, {"normally_closed", true}, {"sound", true}}));
    // A channel that was never named reads as an empty string in JSON, while the column itself
    // holds " ".
    EXPECT_EQ(inputs[0].toObject()["name"].toString(), "") << "the blank of a new site";
    EXPECT_EQ(
        outputs[15].toObject(),
        (QJsonObject{{"channel", "S16"}, {"name", "TRAVA"}, {"pulse", true}, {"pulse_ms", 100}}));
}

// Both tools print one vocabulary: the keys of the shared table, nothing else.
TEST_F(DbCommands, JsonKeysAreThoseOfTheSharedTable) {
    using namespace json_keys;
    ok({"init"});
    ok({"add-site", "A", "h", "5000", "1"});
    const QJsonArray sites = QJsonDocument::fromJson(ok({"list", "--json"}).toUtf8()).array();
    // A site in list has exactly the keys of kSite, show-site adds only "inputs" and "outputs",
    // and each channel has exactly kInput or kOutput.
    EXPECT_EQ(keysOf(sites[0].toObject()), sorted(kSite));
    const QJsonObject site =
        QJsonDocument::fromJson(ok({"show-site", "A", "--json"}).toUtf8()).object();
    EXPECT_EQ(keysOf(site), sorted(kSite + QStringList{"inputs", "outputs"}));
    EXPECT_EQ(keysOf(site["inputs"].toArray()[0].toObject()), sorted(kInput));
    EXPECT_EQ(keysOf(site["outputs"].toArray()[0].toObject()), sorted(kOutput));
}

// "#N" is a position to every tool: a site stored under such a name would be one site to
// quiv16e-db and another to quiv16e-ctl. The name rules are those of the editor's GRAVAR NOVO.
TEST_F(DbCommands, NamesTheToolsWouldMisreadAreRefusedWhereverNamesAreStored) {
    ok({"init"});
    ok({"add-site", "LOJA 01", "h", "1", "1"});
    // Expected message for a name of the form "#N", with the offending name filled in.
    const QString position =
        "O nome do local não pode ter a forma #N (%1): #N indica o N-ésimo local da lista nos "
        "comandos quiv16e-db e quiv16e-ctl.";
    const QString blank = "O nome do local não pode ser feito só de espaços.";
    // Each name is refused by add-site as argument 2 and by edit-site's --name as argument 4,
    // counting the command as 1. Spaces are trimmed before the "#N" check, so " #3 " is reported
    // as "#3".
    const std::pair<QString, QString> cases[] = {
        {"#1", position.arg("#1")},
        {"#20", position.arg("#20")},
        {" #3 ", position.arg("#3")},
        {"   ", blank},
        {"A\u200B",
         "O argumento 2 contém um caractere invisível ou que muda a direção do texto "
         "(U+200B); o painel não aceita esses caracteres."},
        {"\u202EA",
         "O argumento 2 contém um caractere invisível ou que muda a direção do texto "
         "(U+202E); o painel não aceita esses caracteres."},
        {"A\tB",
         "O argumento 2 contém um caractere de controle (U+0009), como nova linha, "
         "tabulação ou escape; o painel não aceita esses caracteres."},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name.toStdString());
        // Serial 2 and a valid host and port leave only the name at fault.
        EXPECT_EQ(fails({"add-site", name, "h", "1", "2"}, 2), message);
        EXPECT_EQ(fails({"edit-site", "LOJA 01", "--name", name}, 2),
                  QString(message).replace("argumento 2", "argumento 4"));
    }
    // None of the refused names reached the file.
    EXPECT_EQ(list(), "LOJA 01\th\t1\t00001\n");
    // "#1" as the site picks position 1, and "#1" as the new name is still refused.
    EXPECT_EQ(fails({"edit-site", "#1", "--name", "#1"}, 2), position.arg("#1"));
    // "#1a" and "N#1" are names, not positions.
    ok({"add-site", "#1a", "h", "1", "2"});
    // "#2" reaches the site named "#1a", and "N#1" is stored as an ordinary name.
    EXPECT_EQ(ok({"edit-site", "#2", "--name", "N#1"}),
              "Local \"N#1\": h, porta 1, série 00002.\n");
    // Renaming onto a name another site carries is a refusal with status 1, since the clash is
    // with the file.
    EXPECT_EQ(fails({"edit-site", "#2", "--name", "LOJA 01"}),
              "Já existe um local cadastrado com o nome \"LOJA 01\".");
}

// An older file may hold a site named "#1", or two of one name: "#N" still reaches the N-th
// site, and a new name repairs them.
TEST_F(DbCommands, PositionsReachSitesOfOlderFilesAndEditSiteRenamesThem) {
    ok({"init"});
    for (int n = 1; n <= 3; ++n)
        ok({"add-site", QString("LOJA 0%1").arg(n), "h", "1", QString::number(n)});
    {
        auto opened = Database::open(DataRoot::databaseFile());
        // appendSite stores a site literally named "#1" at position 4, which add-site would
        // refuse.
        SiteStore(*opened.db).appendSite({"#1", "h", "1", "KOR:00042"});
    }
    // "#1" always means position 1, so it shows "LOJA 01" and not the site named "#1".
    EXPECT_TRUE(ok({"show-site", "#1"}).startsWith("Local: LOJA 01 (posição #1)\n"));
    // Position 4 still reaches the "#1" site, and the printed serial comes from its Identificador
    // "KOR:00042".
    EXPECT_EQ(ok({"edit-site", "#4", "--name", "LOJA 42"}),
              "Local \"LOJA 42\": h, porta 1, série 00042.\n");
    EXPECT_TRUE(list().endsWith("LOJA 42\th\t1\t00042\n"));
}

TEST_F(DbCommands, PasswordStdinReadsTheFirstLine) {
    // Only the first line of standard input is the password; "resto" is ignored.
    Result r = run({"init", "--password-stdin"}, "segredo\nresto\n");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(settings().text("Senha"), "segredo");
    // A trailing "\r\n" is cut as a whole, so the stored password has no carriage return.
    r = run({"set-password", "--password-stdin"}, "nova senha\r\n");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(settings().text("Senha"), "nova senha");
    // Input with no line at all is reported as missing. An empty first line, or one of 13
    // characters, fails the length rule. All three exit with status 2.
    const std::pair<QString, QString> refused[] = {
        {"", "--password-stdin: a entrada padrão não trouxe a senha."},
        {"\n", "A senha deve ter de 1 a 12 caracteres."},
        {"1234567890123\n", "A senha deve ter de 1 a 12 caracteres."},
    };
    for (const auto& [input, message] : refused) {
        r = run({"set-password", "--password-stdin"}, input);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.trimmed(), message);
    }
    // None of the refused inputs changed the password.
    EXPECT_EQ(settings().text("Senha"), "nova senha");
}

TEST_F(DbCommands, HelpNamesEveryCommandAndTheExitStatuses) {
    // The help must name each command and option and the exit-status lines, matched as fixed
    // substrings including their leading spaces.
    const QString help = ok({"--help"});
    for (const char* command : {"init",
                                "--password",
                                "--prefix",
                                "set-password",
                                "add-site",
                                "edit-site",
                                "set-channel",
                                "--nf",
                                "--som",
                                "--pulso",
                                "--tempo",
                                "delete-site",
                                "list",
                                "show-site",
                                "--json",
                                "set-columns",
                                "set-reconnect",
                                "show-settings",
                                "history",
                                "--since",
                                "--until",
                                "set-history-limit",
                                "--version",
                                "  0  sucesso",
                                "  1  a operação falhou",
                                "  2  erro de uso",
                                "  3  ",
                                "--password-stdin",
                                "--name"}) {
        EXPECT_TRUE(help.contains(command)) << command;
    }
    // --version and -v print the same line, and -h prints the same help as --help.
    EXPECT_EQ(ok({"--version"}), "quiv16e-db 2.0\n");
    EXPECT_EQ(ok({"-v"}), "quiv16e-db 2.0\n");
    EXPECT_EQ(ok({"-h"}), help);
}

// The history as the tool prints it, oldest first: text lines and one JSON array, moments in
// ISO 8601 with their offset from UTC, rows taken over from an older journal table without one.
TEST_F(DbCommands, HistoryPrintsEveryRowOldestFirst) {
    ok({"init"});
    // With no history rows, the text form prints nothing and the JSON form prints an empty array.
    EXPECT_EQ(ok({"history"}), "");
    EXPECT_EQ(ok({"history", "--json"}), "[]\n");
    {
        auto opened = Database::open(DataRoot::databaseFile());
        SQLite::Database& db = *opened.db;
        // Before the panel's first write only the journal table holds rows: they are printed as
        // what the history begins with, and reading creates nothing.
        db.exec(
            "INSERT INTO BD_Eventos VALUES (7, 'Programa', 'Iniciado', '13/12/2026', "
            "'06:47:02', '', '- - - - -', '')");
    }
    // The journal row appears in the history with its event; it carries no moment, so "time" is
    // null.
    const QJsonArray before = QJsonDocument::fromJson(ok({"history", "--json"}).toUtf8()).array();
    ASSERT_EQ(before.size(), 1);
    EXPECT_EQ(before[0].toObject()["event"].toString(), "Programa");
    EXPECT_TRUE(before[0].toObject()["time"].isNull());
    {
        auto opened = Database::open(DataRoot::databaseFile());
        // Reading the history must not create History::kTable; createIfMissing then makes it for
        // the inserts below.
        EXPECT_FALSE(opened.db->tableExists(History::kTable)) << "a read created the table";
        History::createIfMissing(*opened.db);
        // Two rows: one with no moment, like a row taken from the journal, and one with the
        // millisecond moment 1796971622123.
        opened.db->exec(
            "INSERT INTO Event_history VALUES (NULL, NULL, 7, 'Programa', 'Iniciado', "
            "'13/12/2026', '06:47:02', '', '- - - - -', ''), "
            "(NULL, 1796971622123, 8, 'Saída S1', 'Ligada', '13/12/2026', '06:47:03', "
            "'127.0.0.1', '00001', '')");
    }
    // Once the history table exists, it alone is read: two rows print, and the journal row
    // inserted earlier does not appear again.
    const QStringList lines = ok({"history"}).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // A row without a moment prints "-" first, then the index, event, state, date and time texts,
    // host, serial and note, separated by tabs.
    EXPECT_EQ(lines[0], "-\t7\tPrograma\tIniciado\t13/12/2026\t06:47:02\t\t- - - - -\t");
    EXPECT_TRUE(lines[1].contains("\t8\tSaída S1\tLigada\t")) << lines[1].toStdString();

    const QJsonArray rows = QJsonDocument::fromJson(ok({"history", "--json"}).toUtf8()).array();
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject row = rows[1].toObject();
    // QJsonObject returns its keys sorted, so this is the full key set of a history row.
    EXPECT_EQ(row.keys(), QStringList({"date_text", "event", "host", "id", "index", "note",
                                       "serial", "state", "time", "time_text"}));
    EXPECT_EQ(row["index"].toInteger(), 8);
    EXPECT_EQ(row["host"].toString(), "127.0.0.1");
    const QString moment = row["time"].toString();
    // The moment prints in local time with its UTC offset, so only the day's tens digit is fixed;
    // the milliseconds .123 must survive.
    EXPECT_TRUE(QRegularExpression("^2026-12-1\\dT\\d\\d:\\d\\d:\\d\\d\\.123[+-]\\d\\d:\\d\\d$")
                    .match(moment)
                    .hasMatch())
        << moment.toStdString();
    // Parsing the printed moment gives back the stored milliseconds exactly.
    EXPECT_EQ(QDateTime::fromString(moment, Qt::ISODateWithMs).toMSecsSinceEpoch(), 1796971622123);

    // The bounds keep rows with a moment within them; a day alone counts whole.
    const auto count = [&](const QStringList& bounds) {
        return QJsonDocument::fromJson(ok(QStringList{"history", "--json"} + bounds).toUtf8())
            .array()
            .size();
    };
    // count returns how many rows history --json prints with the given bounds. Both bounds are
    // inclusive: the stored moment passes --since, and, written with a -03:00 offset, passes
    // --until. A --since later than it, or an --until without its milliseconds, excludes it.
    EXPECT_EQ(count({"--since", "2026-12-11T06:47:02.123Z"}), 1);
    EXPECT_EQ(count({"--since", "2026-12-11T06:47:03Z"}), 0);
    EXPECT_EQ(count({"--until", "2026-12-11T03:47:02.123-03:00"}), 1);
    EXPECT_EQ(count({"--until", "2026-12-11T06:47:02Z"}), 0);
    // Day-only bounds cover whole days, and the row without a moment is left out once any bound is
    // given, so the count is 1 of 2.
    EXPECT_EQ(count({"--since", "2026-12-10", "--until", "2026-12-12"}), 1);
    // Malformed dates, times and words are usage errors that quote the value, and a --since after
    // the --until is refused naming --until.
    for (const char* bad : {"2026-13-01", "13/12/2026", "2026-12-11T25:00", "ontem"})
        EXPECT_TRUE(fails({"history", "--since", bad}, 2).contains(bad)) << bad;
    EXPECT_TRUE(fails({"history", "--since", "2026-12-12", "--until", "2026-12-11"}, 2)
                    .contains("--until"));
}

TEST_F(DbCommands, SetHistoryLimitKeepsTheNewestRows) {
    ok({"init"});
    // A bound set before the panel's first write leaves the history to that write, which then
    // moves the journal table's rows into it as it does for any older file.
    ok({"set-history-limit", "700"});
    {
        // The limit is stored without creating History::kTable, and maxRows reads it back as 700.
        auto opened = Database::open(DataRoot::databaseFile());
        EXPECT_FALSE(opened.db->tableExists(History::kTable));
        EXPECT_EQ(History::maxRows(*opened.db), 700);
    }
    {
        auto opened = Database::open(DataRoot::databaseFile());
        History::createIfMissing(*opened.db);
        // Inserts 800 rows with Indice 1 to 800 and events "E1" to "E800", using a recursive
        // counter.
        opened.db->exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800) "
            "INSERT INTO Event_history (Indice, Tipo_evento) SELECT i, 'E' || i FROM n");
    }
    // Lowering the limit to 600 trims at once: the reply names the new and the old limit and the
    // 800 − 600 = 200 oldest rows removed.
    const QString said = ok({"set-history-limit", "600"});
    EXPECT_TRUE(said.contains("600 linhas (antes 700)")) << said.toStdString();
    EXPECT_TRUE(said.contains("200 linhas mais antigas")) << said.toStdString();
    const QStringList lines = ok({"history"}).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 600);
    // The oldest remaining row is index 201, and since it has no moment it prints "-" first.
    EXPECT_TRUE(lines.first().startsWith("-\t201\tE201\t"));
    auto opened = Database::open(DataRoot::databaseFile());
    EXPECT_EQ(History::maxRows(*opened.db), 600);
    // 499, 1000000001, a word and a negative number are each a usage error that quotes the value,
    // and the limit stays at 600.
    for (const char* bad : {"499", "1000000001", "mil", "-5"})
        EXPECT_TRUE(fails({"set-history-limit", bad}, 2).contains(bad)) << bad;
    EXPECT_EQ(History::maxRows(*opened.db), 600);
}

/*
 * Runs the quiv16e-db commands in-process through runCommand against a temporary data root, then
 * reopens the database with Database::open and SiteStore to check what each command stored. The
 * fixture's run captures the exit status and both output streams; ok and fails add the
 * expectations for a success or a refusal, so each test reads as a chain of commands. Most tests
 * begin with "init", because every other command needs an existing database. The case tables from
 * ConfigCases hold the command line to the same rules and messages as the editor's own checks.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/PanelLock.h"
#include "registry/SiteStore.h"
#include "tests/registry/ConfigCases.h"
#include "tests/support/TempDataRoot.h"
#include "tools/Comandos.h"

namespace {

// What one command left behind: its exit status and everything it wrote to standard output and to
// standard error.
struct Result {
    int status;
    QString out;
    QString err;
};

}  // namespace

// None of the tests creates a database before running "init".
// CommandsOtherThanInitNeedAnExistingDatabase relies on the DataRoot paths starting with no
// database file.
class DbCommands : public ::testing::Test {
  protected:
    TempDataRoot root;

    // The streams write straight into the strings of the returned Result. The status is
    // runCommand's return value, which ok expects to be 0 and fails expects to be 1.
    Result run(const QStringList& args) {
        Result result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        result.status = runCommand(args, out, err);
        return result;
    }
    // Runs a command that must succeed.
    QString ok(const QStringList& args) {
        // A success must also leave stderr empty, so a command that succeeds but prints a warning
        // still fails the test. The stdout text is returned so that callers can check its content.
        const Result r = run(args);
        EXPECT_EQ(r.status, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        return r.out;
    }
    // Runs a command that must fail and returns its message.
    QString fails(const QStringList& args) {
        // The status must be exactly 1 and the message must not be empty. trimmed drops the
        // trailing newline, so the tables compare against the bare message text.
        const Result r = run(args);
        EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
        return r.err.trimmed();
    }
    // Reopens the database on every call, so it reads what the last command committed. It returns
    // the settings row, the one that holds "Senha" and "Local".
    SiteRow settings() {
        auto opened = Database::open(DataRoot::databaseFile());
        return SiteStore(*opened.db).readSettings();
    }
    // One line per site, with name, host, port and serial separated by tabs. It is empty when the
    // table holds only the settings row.
    QString list() { return ok({"list"}); }
};

// The settings row gets "KOR" as its Local by default, and list still prints nothing, because that
// row is not a site.
TEST_F(DbCommands, InitAddSiteAndListOnAnEmptyRoot) {
    const QString created = ok({"init", "--password", "1234"});
    EXPECT_TRUE(created.contains(QDir::toNativeSeparators(DataRoot::databaseFile())));
    EXPECT_TRUE(QFileInfo(DataRoot::exportFolder()).isDir());
    EXPECT_EQ(settings().text("Senha"), "1234");
    EXPECT_EQ(settings().text("Local"), "KOR");
    EXPECT_EQ(list(), "");

    // The serial "1" is stored and printed padded to five digits as "00001", while "ab123" is kept
    // as typed. Identificador is Local, then ':', then the serial, so this gives "KOR:ab123".
    EXPECT_TRUE(ok({"add-site", "DEMONSTRAÇÃO", "127.0.0.1", "5000", "1"}).contains("00001"));
    ok({"add-site", "PORTARIA", "host.local", "5001", "ab123"});
    EXPECT_EQ(list().toStdString(),
              "DEMONSTRAÇÃO\t127.0.0.1\t5000\t00001\n"
              "PORTARIA\thost.local\t5001\tab123\n");

    auto opened = Database::open(DataRoot::databaseFile());
    SiteStore store(*opened.db);
    EXPECT_EQ(store.selectSite("PORTARIA").text("Identificador"), "KOR:ab123");
    EXPECT_EQ(store.selectedRow().integer("Porta"), 5001);
}

// --prefix takes the place of "KOR" at the start of Identificador: "ABC" + ':' + "00007". With no
// --password given, Senha stays empty.
TEST_F(DbCommands, PrefixStartsTheIdentificador) {
    ok({"init", "--prefix", "ABC"});
    ok({"add-site", "A", "h", "1", "7"});
    EXPECT_EQ(settings().text("Senha"), "");
    auto opened = Database::open(DataRoot::databaseFile());
    EXPECT_EQ(SiteStore(*opened.db).selectSite("A").text("Identificador"), "ABC:00007");
}

// Every bad option is refused before anything is written, so the database file never exists after
// any case. The second case has 13 characters, one over the limit of 12.
TEST_F(DbCommands, InitRefusesBadOptionsAndCreatesNothing) {
    const std::pair<QStringList, QString> cases[] = {
        {{"init", "--password", ""}, "A senha deve ter de 1 a 12 caracteres."},
        {{"init", "--password", "1234567890123"}, "A senha deve ter de 1 a 12 caracteres."},
        {{"init", "--password"}, "Falta o valor da opção --password."},
        {{"init", "--prefix", "A:B"}, "O prefixo não pode conter ':'."},
        {{"init", "--force"}, "Opção desconhecida para init: --force"},
    };
    for (const auto& [args, message] : cases) {
        EXPECT_EQ(fails(args), message);
        EXPECT_FALSE(QFileInfo::exists(DataRoot::databaseFile())) << message.toStdString();
    }
}

// A second init is refused as a whole: neither the new password nor the new prefix is applied, and
// the sites already added stay.
TEST_F(DbCommands, InitOnAnExistingDatabaseChangesNothing) {
    ok({"init", "--password", "velha"});
    ok({"add-site", "A", "h", "1", "1"});
    EXPECT_TRUE(fails({"init", "--password", "nova", "--prefix", "X"}).contains("já existe"));
    EXPECT_EQ(settings().text("Senha"), "velha");
    EXPECT_EQ(settings().text("Local"), "KOR");
    EXPECT_EQ(list(), "A\th\t1\t00001\n");
}

// A plain file in place of the export folder makes init fail after it may have started the
// database. Init must then leave no database file behind, and a later init succeeds once the
// blocker is removed.
TEST_F(DbCommands, InitThatFailsLeavesNoDatabaseBehind) {
    QFile blocker(DataRoot::exportFolder());  // a plain file where the folder must go
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(fails({"init"}).contains("Registros"));
    EXPECT_FALSE(QFileInfo::exists(DataRoot::databaseFile()));
    QFile::remove(DataRoot::exportFolder());
    ok({"init"});
}

// The arguments after add-site are name, host, port and serial. The limits checked are 20
// characters for the name, 32 for the host and 6 for the port. No refused case adds a row.
TEST_F(DbCommands, AddSiteRefusesWithTheMessagesOfTheEditor) {
    ok({"init"});
    const std::pair<QStringList, QString> cases[] = {
        {{"", "h", "1", "1"}, "Preencha todos os campos com as informações solicitadas."},
        {{"n", "h", "", "1"}, "Preencha todos os campos com as informações solicitadas."},
        {{"n", "h", "1", "abc"}, "'abc' não é um número inteiro válido."},
        {{QString(21, 'n'), "h", "1", "1"}, "O nome do local pode ter no máximo 20 caracteres."},
        {{"n", QString(33, 'h'), "1", "1"},
         "O endereço (IP / Dom) pode ter no máximo 32 caracteres."},
        {{"n", "h", "1234567", "1"}, "A porta pode ter no máximo 6 caracteres."},
    };
    for (const auto& [site, message] : cases)
        EXPECT_EQ(fails(QStringList{"add-site"} + site), message);
    EXPECT_EQ(list(), "");
}

// The limit is 20 sites: twenty additions succeed, the 21st is refused, and list still has 20
// lines.
TEST_F(DbCommands, TwentyFirstSiteIsRefused) {
    ok({"init"});
    for (int n = 1; n <= 20; ++n)
        ok({"add-site", QString("L%1").arg(n), "127.0.0.1", "5000", QString::number(n)});
    EXPECT_EQ(fails({"add-site", "L21", "127.0.0.1", "5000", "21"}),
              "Esta versão permite apenas 20 cadastros.");
    EXPECT_EQ(list().count('\n'), 20);
}

// deleteAll also removes the settings row. The inner scope closes that handle before the command
// opens the database again. Add-site must then refuse rather than make a site the table's only
// row.
TEST_F(DbCommands, AddSiteOnATableWithoutSettingsRowIsRefused) {
    ok({"init"});
    {
        auto opened = Database::open(DataRoot::databaseFile());
        SiteStore(*opened.db).deleteAll();
    }
    EXPECT_TRUE(fails({"add-site", "A", "h", "1", "1"}).contains("linha de configurações"));
    auto opened = Database::open(DataRoot::databaseFile());
    EXPECT_EQ(SiteStore(*opened.db).countRows(), 0);
}

// A password that is too long leaves the stored one in place. "Nova Senha 1" has exactly 12
// characters, and its blanks are accepted.
TEST_F(DbCommands, SetPasswordChecksLengthAndStores) {
    ok({"init", "--password", "1234"});
    EXPECT_EQ(fails({"set-password", "1234567890123"}), "A senha deve ter de 1 a 12 caracteres.");
    EXPECT_EQ(settings().text("Senha"), "1234");
    ok({"set-password", "Nova Senha 1"});
    EXPECT_EQ(settings().text("Senha"), "Nova Senha 1");
}

// Argument counts are checked exactly, both too few and too many, and each command names its own
// usage line. The empty argument list is reported as a missing command.
TEST_F(DbCommands, MissingOrWrongArgumentsAreRefused) {
    ok({"init"});
    const std::pair<QStringList, QString> cases[] = {
        {{}, "Falta o comando. Use: quiv16e-db --help"},
        {{"apaga"}, "Comando desconhecido: apaga. Use: quiv16e-db --help"},
        {{"add-site", "A", "h", "1"},
         "Faltam argumentos. Uso: quiv16e-db add-site NOME HOST PORTA SERIE"},
        {{"add-site", "A", "h", "1", "1", "x"},
         "Argumentos a mais. Uso: quiv16e-db add-site NOME HOST PORTA SERIE"},
        {{"set-password"}, "Faltam argumentos. Uso: quiv16e-db set-password SENHA"},
        {{"list", "x"}, "Argumentos a mais. Uso: quiv16e-db list"},
    };
    for (const auto& [args, message] : cases)
        EXPECT_EQ(fails(args), message);
    EXPECT_EQ(list(), "");
}

// Each case starts from no sites, adds sitesBefore filler sites, then adds the case's site. A
// refused case must print exactly c.message and leave the count unchanged. An accepted one must
// print the stored serial and appear last in the list, with the port printed as a number, so
// "0050" would list as "50".
TEST_F(DbCommands, AddSiteAppliesTheChecksOfGravarNovo) {
    ok({"init"});
    for (const NewSiteCase& c : newSiteCases()) {
        SCOPED_TRACE((c.nome + "|" + c.porta + "|" + c.serie).toStdString());
        removeAllSites(*Database::open(DataRoot::databaseFile()).db);
        for (int n = 1; n <= c.sitesBefore; ++n)
            ok({"add-site", QString("L%1").arg(n), "h", "1", "1"});
        const QStringList args{"add-site", c.nome, c.ip, c.porta, c.serie};
        if (!c.message.isEmpty()) {
            EXPECT_EQ(fails(args), c.message);
            EXPECT_EQ(list().count('\n'), c.sitesBefore);
            continue;
        }
        EXPECT_TRUE(ok(args).contains(c.stored));
        EXPECT_TRUE(list().endsWith(c.nome + '\t' + c.ip + '\t' + QString::number(c.porta.toInt()) +
                                    '\t' + c.stored + '\n'));
    }
}

// Positions 1 to 16 are the inputs E1 to E16, and 17 to 32 the outputs, so position 19 becomes S3.
// A case's flag becomes --nf on an input and --pulso on an output. Outputs always get --tempo with
// the case's time, even when that time is empty. The second site "OUTRO" shows any write that
// lands on the wrong row.
TEST_F(DbCommands, SetChannelAppliesTheRulesOfGravarValor) {
    ok({"init"});
    for (const ChannelCase& c : channelCases()) {
        SCOPED_TRACE(QString("%1 %2 '%3'").arg(c.position).arg(c.name, c.time).toStdString());
        removeAllSites(*Database::open(DataRoot::databaseFile()).db);
        ok({"add-site", "OUTRO", "h", "1", "1"});
        ok({"add-site", "A", "h", "1", "2"});
        const bool input = c.position <= 16;
        const int n = input ? c.position : c.position - 16;
        QStringList args{"set-channel", "A", QString(input ? "E%1" : "S%1").arg(n), c.name};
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
        // The name column of the channel under test. A channel never written reads as a single
        // blank here, so a refused command must leave " ".
        const QString name = of(input ? kInputName : kOutputName, n);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(fails(args), c.message);
            EXPECT_EQ(store.selectSite("A").text(name), " ");
            continue;
        }
        ok(args);
        expectStoredChannel(store.selectSite("A"), c);
        EXPECT_EQ(store.selectSite("OUTRO").text(name), " ") << "another site was changed";
    }
}

// "KOR" is the settings row's Local, yet it is not found as a site. "E+1" is refused even though a
// number parser would accept "+1". --pulso on an output without --tempo gives kZeroPulseText.
TEST_F(DbCommands, SetChannelRefusesWhatTheEditorCouldNotEnter) {
    ok({"init"});
    ok({"add-site", "A", "h", "1", "1"});
    const QString canal =
        "Canal inválido: %1. Use E1 a E16 para as entradas e S1 a S16 para as "
        "saídas.";
    const std::pair<QStringList, QString> cases[] = {
        {{"B", "E1", "x"}, "Local não encontrado: B"},
        {{"KOR", "E1", "x"}, "Local não encontrado: KOR"},  // the settings row is no site
        {{"A", "E17", "x"}, canal.arg("E17")},
        {{"A", "S0", "x"}, canal.arg("S0")},
        {{"A", "X1", "x"}, canal.arg("X1")},
        {{"A", "E+1", "x"}, canal.arg("E+1")},
        {{"A", "E1", QString(23, 'x')}, "O nome do canal pode ter no máximo 22 caracteres."},
        {{"A", "S1", "x", "--tempo", "10000"}, "O tempo pode ter no máximo 4 caracteres."},
        {{"A", "S1", "x", "--tempo"}, "Falta o valor da opção --tempo."},
        {{"A", "S1", "x", "--pulso"}, kZeroPulseText},
        {{"A", "E1", "x", "--pulso"}, "A opção --pulso vale só para saídas."},
        {{"A", "S1", "x", "--som"}, "A opção --som vale só para entradas."},
        {{"A", "S1", "x", "--cor"}, "Opção desconhecida para set-channel: --cor"},
        {{"A", "E1"},
         "Faltam argumentos. Uso: quiv16e-db set-channel LOCAL CANAL NOME [--nf] [--som] "
         "[--pulso] [--tempo MS]"},
    };
    for (const auto& [args, message] : cases)
        EXPECT_EQ(fails(QStringList{"set-channel"} + args), message);
    auto opened = Database::open(DataRoot::databaseFile());
    const SiteRow row = SiteStore(*opened.db).selectSite("A");
    // After every refusal above, both the E1 name column and the "BT1n" column are still blank: no
    // refused command wrote part of a channel.
    EXPECT_EQ(row.text("E1n"), " ");
    EXPECT_EQ(row.text("BT1n"), " ");
    // Leading zeros and lower case name the same channel.
    EXPECT_EQ(ok({"set-channel", "A", "s01", "sirene", "--pulso", "--tempo", "300"}),
              "Saída 1 de \"A\": SIRENE, pulso de 300 ms.\n");
}

// With two sites named "A", delete-site removes the one that comes first in the list and leaves
// the later one. Names are matched with their case, so "a" is not found, and the settings row can
// never be deleted.
TEST_F(DbCommands, DeleteSiteRemovesTheFirstSiteOfThatNameOnly) {
    ok({"init"});
    ok({"add-site", "A", "h1", "1", "1"});
    ok({"add-site", "B", "h2", "2", "2"});
    ok({"add-site", "A", "h3", "3", "3"});
    EXPECT_EQ(fails({"delete-site", "KOR"}), "Local não encontrado: KOR");
    EXPECT_EQ(fails({"delete-site", "a"}), "Local não encontrado: a");
    EXPECT_EQ(fails({"delete-site"}), "Faltam argumentos. Uso: quiv16e-db delete-site NOME");
    EXPECT_EQ(ok({"delete-site", "A"}), "Local \"A\" apagado.\n");
    EXPECT_EQ(list(), "B\th2\t2\t00002\nA\th3\t3\t00003\n");
    ok({"delete-site", "A"});
    ok({"delete-site", "B"});
    EXPECT_EQ(list(), "");
    EXPECT_EQ(fails({"delete-site", "B"}), "Local não encontrado: B");
    EXPECT_EQ(settings().text("Local"), "KOR") << "the settings row stays";
}

// An open panel keeps the row numbers of its sites: a deletion under it would make it write into
// the next site registered. The other commands go on while the panel runs.
TEST_F(DbCommands, DeleteSiteIsRefusedWhileAPanelHoldsTheRoot) {
    // While the PanelLock taken here is held, only delete-site is refused. Once the lock goes out
    // of scope at the closing brace, the same deletion succeeds.
    ok({"init"});
    ok({"add-site", "A", "h1", "1", "1"});
    {
        PanelLock panel(DataRoot::path());
        ASSERT_EQ(panel.take(), PanelLock::State::Held);
        EXPECT_TRUE(fails({"delete-site", "A"}).startsWith("O painel está aberto"));
        ok({"set-channel", "A", "E1", "portão"});
        EXPECT_EQ(list(), "A\th1\t1\t00001\n");
    }
    ok({"delete-site", "A"});
    EXPECT_EQ(list(), "");
}

// Every command except init fails with "não existe", and none of them creates the database file
// while failing.
TEST_F(DbCommands, CommandsOtherThanInitNeedAnExistingDatabase) {
    for (const QStringList& args :
         {QStringList{"list"}, QStringList{"set-password", "1"}, QStringList{"delete-site", "A"},
          QStringList{"set-channel", "A", "E1", "x"},
          QStringList{"add-site", "A", "h", "1", "1"}}) {
        EXPECT_TRUE(fails(args).contains("não existe")) << args.join(' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(DataRoot::databaseFile()));
}

// The help text must mention every command and every option that the other tests use.
TEST_F(DbCommands, HelpNamesEveryCommand) {
    const QString help = ok({"--help"});
    for (const char* command :
         {"init", "--password", "--prefix", "set-password", "add-site", "set-channel", "--nf",
          "--som", "--pulso", "--tempo", "delete-site", "list"}) {
        EXPECT_TRUE(help.contains(command)) << command;
    }
}

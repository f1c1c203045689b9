#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "tools/Comandos.h"
#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/SiteStore.h"
#include "tests/support/TempDataRoot.h"

namespace {

struct Result {
    int status;
    QString out;
    QString err;
};

}  // namespace

class Comandos : public ::testing::Test {
  protected:
    TempDataRoot root;

    Result run(const QStringList& args) {
        Result result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        result.status = Executa_Comando(args, out, err);
        return result;
    }
    // Runs a command that must succeed.
    QString ok(const QStringList& args) {
        const Result r = run(args);
        EXPECT_EQ(r.status, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        return r.out;
    }
    // Runs a command that must fail and returns its message.
    QString fails(const QStringList& args) {
        const Result r = run(args);
        EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
        return r.err.trimmed();
    }
    SiteRow settings() {
        auto opened = Database::open(DataRoot::databaseFile());
        return SiteStore(*opened.db).readSettings();
    }
    QString list() { return ok({"list"}); }
};

TEST_F(Comandos, InitAddSiteAndListOnAnEmptyRoot) {
    const QString created = ok({"init", "--password", "1234"});
    EXPECT_TRUE(created.contains(QDir::toNativeSeparators(DataRoot::databaseFile())));
    EXPECT_TRUE(QFileInfo(DataRoot::exportFolder()).isDir());
    EXPECT_EQ(settings().text("Senha"), "1234");
    EXPECT_EQ(settings().text("Local"), "KOR");
    EXPECT_EQ(list(), "");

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

TEST_F(Comandos, PrefixStartsTheIdentificador) {
    ok({"init", "--prefix", "ABC"});
    ok({"add-site", "A", "h", "1", "7"});
    EXPECT_EQ(settings().text("Senha"), "");
    auto opened = Database::open(DataRoot::databaseFile());
    EXPECT_EQ(SiteStore(*opened.db).selectSite("A").text("Identificador"), "ABC:00007");
}

TEST_F(Comandos, InitRefusesBadOptionsAndCreatesNothing) {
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

TEST_F(Comandos, InitOnAnExistingDatabaseChangesNothing) {
    ok({"init", "--password", "velha"});
    ok({"add-site", "A", "h", "1", "1"});
    EXPECT_TRUE(fails({"init", "--password", "nova", "--prefix", "X"}).contains("já existe"));
    EXPECT_EQ(settings().text("Senha"), "velha");
    EXPECT_EQ(settings().text("Local"), "KOR");
    EXPECT_EQ(list(), "A\th\t1\t00001\n");
}

TEST_F(Comandos, InitThatFailsLeavesNoDatabaseBehind) {
    QFile blocker(DataRoot::exportFolder());  // a plain file where the folder must go
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(fails({"init"}).contains("Registros"));
    EXPECT_FALSE(QFileInfo::exists(DataRoot::databaseFile()));
    QFile::remove(DataRoot::exportFolder());
    ok({"init"});
}

TEST_F(Comandos, AddSiteRefusesWithTheMessagesOfTheEditor) {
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

TEST_F(Comandos, TwentyFirstSiteIsRefused) {
    ok({"init"});
    for (int n = 1; n <= 20; ++n)
        ok({"add-site", QString("L%1").arg(n), "127.0.0.1", "5000", QString::number(n)});
    EXPECT_EQ(fails({"add-site", "L21", "127.0.0.1", "5000", "21"}),
              "Esta versão permite apenas 20 cadastros.");
    EXPECT_EQ(list().count('\n'), 20);
}

TEST_F(Comandos, AddSiteOnATableWithoutSettingsRowIsRefused) {
    ok({"init"});
    {
        auto opened = Database::open(DataRoot::databaseFile());
        SiteStore(*opened.db).deleteAll();
    }
    EXPECT_TRUE(fails({"add-site", "A", "h", "1", "1"}).contains("linha de configurações"));
    auto opened = Database::open(DataRoot::databaseFile());
    EXPECT_EQ(SiteStore(*opened.db).countRows(), 0);
}

TEST_F(Comandos, SetPasswordChecksLengthAndStores) {
    ok({"init", "--password", "1234"});
    EXPECT_EQ(fails({"set-password", "1234567890123"}), "A senha deve ter de 1 a 12 caracteres.");
    EXPECT_EQ(settings().text("Senha"), "1234");
    ok({"set-password", "Nova Senha 1"});
    EXPECT_EQ(settings().text("Senha"), "Nova Senha 1");
}

TEST_F(Comandos, MissingOrWrongArgumentsAreRefused) {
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

TEST_F(Comandos, CommandsOtherThanInitNeedAnExistingDatabase) {
    for (const QStringList& args : {QStringList{"list"}, QStringList{"set-password", "1"},
                                    QStringList{"add-site", "A", "h", "1", "1"}}) {
        EXPECT_TRUE(fails(args).contains("não existe")) << args.join(' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(DataRoot::databaseFile()));
}

TEST_F(Comandos, HelpNamesEveryCommand) {
    const QString help = ok({"--help"});
    for (const char* command :
         {"init", "--password", "--prefix", "set-password", "add-site", "list"}) {
        EXPECT_TRUE(help.contains(command)) << command;
    }
}

/*
 * Carries out quiv16e-db's commands on the panel's database. runCommand picks a handler by the
 * first argument and passes it the rest. Every refusal, whether a bad argument, a missing database
 * or a rejected value, is thrown as Database::Error through falha. runCommand catches it and
 * prints it to `err`, and the exit status then stays 1. Most argument checks run before the
 * database is opened, so a refused command writes nothing. Every command but init opens the file
 * through openExisting, and changes to sites run inside an IMMEDIATE transaction so a running
 * panel cannot write between the reads and the write.
 */
#include "tools/Comandos.h"

#include <SQLiteCpp/Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "registry/Channels.h"
#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/PanelLock.h"
#include "registry/SiteStore.h"

namespace {

// The prefix ends up in the settings row's Local column, held to a site name's length.
constexpr int kMaxPrefix = field_limits::kSiteName;

// The message is all the user sees; runCommand prints it as it stands.
[[noreturn]] void falha(const QString& message) {
    throw Database::Error(message);
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The argument count must match exactly; `uso` is the usage line quoted in the message.
void requireArguments(const QStringList& args, qsizetype count, const QString& uso) {
    if (args.size() < count)
        falha(QStringLiteral("Faltam argumentos. Uso: quiv16e-db %1").arg(uso));
    if (args.size() > count)
        falha(QStringLiteral("Argumentos a mais. Uso: quiv16e-db %1").arg(uso));
}

// `message` holds a %1 placeholder, which is filled with `max`.
void checkLength(const QString& value, int max, const QString& message) {
    if (value.size() > max)
        falha(message.arg(max));
}

// Every command but init works on a database that exists: a typing error in the data root must
// not leave a fresh empty database behind.
Database::Opened openExisting() {
    const QString file = DataRoot::databaseFile();
    if (!QFileInfo::exists(file)) {
        falha(QStringLiteral("O banco de dados %1 não existe. Crie-o com: quiv16e-db init")
                  .arg(nativePath(file)));
    }
    return Database::open(file);
}

// Options are read by hand in pairs. A repeated option keeps its last value, and the word after an
// option is always taken as its value, even if it starts with "--". Without --password nothing is
// checked for the password and it stays empty.
int init(const QStringList& args, QTextStream& out) {
    QString senha;
    QString prefixo = QStringLiteral("KOR");
    bool comSenha = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        if (option != "--password" && option != "--prefix")
            falha(QStringLiteral("Opção desconhecida para init: %1").arg(option));
        // An option given as the last argument has no value and is refused.
        if (i + 1 >= args.size())
            falha(QStringLiteral("Falta o valor da opção %1.").arg(option));
        if (option == "--password") {
            senha = args[++i];
            comSenha = true;
        } else {
            prefixo = args[++i];
        }
    }
    if (comSenha)
        checkNewPassword(senha);
    // Both prefix rules are checked before the file test, so a bad prefix is reported even when
    // the database already exists.
    checkLength(prefixo, kMaxPrefix, QStringLiteral("O prefixo pode ter no máximo %1 caracteres."));
    // The serial number is read as what follows the first ':' of Identificador.
    if (prefixo.contains(':'))
        falha(QStringLiteral("O prefixo não pode conter ':'."));

    const QString file = DataRoot::databaseFile();
    // An existing database is refused before anything is opened, so init never touches its data.
    if (QFileInfo::exists(file)) {
        falha(QStringLiteral("O banco de dados %1 já existe; nada foi alterado. Para trocar a "
                             "senha use: quiv16e-db set-password SENHA")
                  .arg(nativePath(file)));
    }
    try {
        Database::open(file, prefixo, senha);
    } catch (...) {
        // The file did not exist before: leave no half-made database that a second init
        // would then refuse.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(file + QLatin1String(suffix));
        // The error is passed on after the cleanup, so runCommand still reports it.
        throw;
    }
    out << "Banco de dados criado: " << nativePath(file) << '\n';
    // The export folder is shown as an absolute path, even when the data root was given as a
    // relative one.
    out << "Pasta de exportação: " << nativePath(QDir(DataRoot::exportFolder()).absolutePath())
        << '\n';
    if (!comSenha)
        out << "Nenhuma senha de acesso definida; defina-a com: quiv16e-db set-password SENHA\n";
    return 0;
}

int setPassword(const QStringList& args, QTextStream& out) {
    requireArguments(args, 1, QStringLiteral("set-password SENHA"));
    checkNewPassword(args[0]);
    auto opened = openExisting();
    // Only the Senha column of the settings row is changed.
    SiteStore(*opened.db).updateSettings({{QStringLiteral("Senha"), args[0]}});
    out << "Senha de acesso alterada.\n";
    return 0;
}

int addSite(const QStringList& args, QTextStream& out) {
    requireArguments(args, 4, QStringLiteral("add-site NOME HOST PORTA SERIE"));
    const QString& nome = args[0];
    const QString& ip = args[1];
    const QString& porta = args[2];
    // The limits the editor's fields enforce while typing: a site the editor could not have
    // produced is refused here too.
    checkLength(nome, field_limits::kSiteName,
                QStringLiteral("O nome do local pode ter no máximo %1 caracteres."));
    checkLength(ip, field_limits::kIp,
                QStringLiteral("O endereço (IP / Dom) pode ter no máximo %1 caracteres."));
    checkLength(porta, field_limits::kPort,
                QStringLiteral("A porta pode ter no máximo %1 caracteres."));

    auto opened = openExisting();
    SiteStore store(*opened.db);
    // The count, the prefix and the new row belong together: a panel saving a site at the same
    // moment cannot slip a 21st row in between.
    SQLite::Transaction transaction(*opened.db, SQLite::TransactionBehavior::IMMEDIATE);
    // The rows are counted inside the transaction, so the count that checkNewSite checks against
    // is still true when the row is appended. checkNewSite returns the serial in the form it is
    // stored.
    const int rows = store.countRows();
    const QString serie = checkNewSite(nome, ip, porta, args[3], rows);
    // On an empty table the new row would become the settings row.
    if (rows == 0) {
        falha(
            QStringLiteral("A tabela Bd_Valores não tem a linha de configurações. Recrie-a com: "
                           "quiv16e-db set-password SENHA"));
    }
    // The Identificador is the settings row's prefix, a ':' and the serial. For example, prefix
    // "KOR" and serial "00042" give "KOR:00042".
    const QString prefixo = store.readSettings().text(QStringLiteral("Local"));
    store.appendSite({nome, ip, porta, prefixo + ':' + serie});
    transaction.commit();
    // This is printed only after the commit, so the message never announces a site that was not
    // stored.
    out << "Local \"" << nome << "\" cadastrado com o número de série " << serie << ".\n";
    return 0;
}

// "E1".."E16" are the inputs, "S1".."S16" the outputs (any case, leading zeros allowed);
// returns the editor's selector position (1..16 inputs, 17..32 outputs).
int channelPosition(const QString& canal) {
    const QString upper = canal.toUpper();
    bool ok = false;
    // toInt alone would accept a sign such as "E+5", so the digits test refuses anything but
    // digits after the letter. For example "s05" becomes "S05", n is 5, and an output gives 5 +
    // kChannels, which is 21 when kChannels is 16. "E0" and "E17" are refused by the range test.
    const int n = upper.mid(1).toInt(&ok);
    const bool digits = upper.size() > 1 && !upper.mid(1).contains(QRegularExpression("[^0-9]"));
    if (!ok || !digits || n < 1 || n > kChannels ||
        (!upper.startsWith('E') && !upper.startsWith('S'))) {
        falha(QStringLiteral("Canal inválido: %1. Use E1 a E%2 para as entradas e S1 a S%2 para "
                             "as saídas.")
                  .arg(canal)
                  .arg(kChannels));
    }
    return upper.startsWith('E') ? n : n + kChannels;
}

int setChannel(const QStringList& args, QTextStream& out) {
    const QString uso = QStringLiteral(
        "set-channel LOCAL CANAL NOME [--nf] [--som] [--pulso] "
        "[--tempo MS]");
    // Only the minimum count is checked here; everything after LOCAL, CANAL and NOME is read as
    // options below.
    if (args.size() < 3)
        falha(QStringLiteral("Faltam argumentos. Uso: quiv16e-db %1").arg(uso));
    ChannelEntry entry;
    entry.position = channelPosition(args[1]);
    entry.name = args[2];
    const bool input = entry.position <= kChannels;
    bool nf = false, som = false, pulso = false;
    QString tempo = QStringLiteral("0");
    for (qsizetype i = 3; i < args.size(); ++i) {
        const QString& option = args[i];
        const bool inputOption = option == "--nf" || option == "--som";
        const bool outputOption = option == "--pulso" || option == "--tempo";
        // Each option must suit the channel's kind. For example "S3 X --som" is refused, because
        // --som is for inputs only. --tempo keeps its last value and defaults to "0".
        if (!inputOption && !outputOption)
            falha(QStringLiteral("Opção desconhecida para set-channel: %1").arg(option));
        if (inputOption && !input)
            falha(QStringLiteral("A opção %1 vale só para entradas.").arg(option));
        if (outputOption && input)
            falha(QStringLiteral("A opção %1 vale só para saídas.").arg(option));
        if (option == "--nf") {
            nf = true;
        } else if (option == "--som") {
            som = true;
        } else if (option == "--pulso") {
            pulso = true;
        } else {
            if (i + 1 >= args.size())
                falha(QStringLiteral("Falta o valor da opção --tempo."));
            tempo = args[++i];
        }
    }
    checkLength(entry.name, field_limits::kChannelName,
                QStringLiteral("O nome do canal pode ter no máximo %1 caracteres."));
    checkLength(tempo, field_limits::kPulseTime,
                QStringLiteral("O tempo pode ter no máximo %1 caracteres."));
    // One field carries either the normally-closed flag of an input or the pulse flag of an
    // output, depending on the channel's kind.
    entry.pulseOrNf = input ? nf : pulso;
    entry.sound = som;
    entry.time = tempo;

    auto opened = openExisting();
    SiteStore store(*opened.db);
    SQLite::Transaction transaction(*opened.db, SQLite::TransactionBehavior::IMMEDIATE);
    // findSite leaves the store on the found site, and that site is the one saveChannel writes and
    // selectedRow reads.
    if (store.findSite(args[0]).isEmpty())
        falha(QStringLiteral("Local não encontrado: %1").arg(args[0]));
    saveChannel(store, entry);
    transaction.commit();

    using namespace channel_columns;
    // The row is read back after the commit, so the output shows the values as stored, not as
    // typed.
    const SiteRow row = store.selectedRow();
    // This maps the selector position back to the channel's own number, 1 to kChannels.
    const int n = input ? entry.position : entry.position - kChannels;
    if (input) {
        out << "Entrada " << n << " de \"" << args[0] << "\": " << row.text(of(kInputName, n))
            << (row.boolean(of(kInputNormallyClosed, n)) ? ", NF" : "")
            << (row.boolean(of(kInputSound, n)) ? ", som" : "") << ".\n";
    } else {
        out << "Saída " << n << " de \"" << args[0] << "\": " << row.text(of(kOutputName, n));
        // The pulse time is printed only for a pulsed output.
        if (row.boolean(of(kOutputPulse, n)))
            out << ", pulso de " << row.integer(of(kOutputTime, n)) << " ms";
        out << ".\n";
    }
    return 0;
}

int deleteSite(const QStringList& args, QTextStream& out) {
    requireArguments(args, 1, QStringLiteral("delete-site NOME"));
    // An open panel keeps the row numbers of the sites it shows and edits: a deleted row's number
    // goes to the next site registered, and the panel would then write into that site. Held
    // until the deletion is done, so no panel starts in the middle of it.
    PanelLock lock(DataRoot::path());
    if (lock.take() == PanelLock::State::Busy) {
        falha(QStringLiteral("O painel está aberto com a pasta de dados %1. Feche-o antes de "
                             "apagar um local.")
                  .arg(nativePath(DataRoot::path())));
    }
    auto opened = openExisting();
    SiteStore store(*opened.db);
    SQLite::Transaction transaction(*opened.db, SQLite::TransactionBehavior::IMMEDIATE);
    // Only a site row with exactly this name, the first one in table order as in the editor;
    // the settings row is never a site.
    if (store.findSite(args[0]).isEmpty())
        falha(QStringLiteral("Local não encontrado: %1").arg(args[0]));
    // This deletes the row that findSite found; the lock is still held here.
    store.deleteSelected();
    transaction.commit();
    out << "Local \"" << args[0] << "\" apagado.\n";
    return 0;
}

int list(const QStringList& args, QTextStream& out) {
    requireArguments(args, 0, QStringLiteral("list"));
    auto opened = openExisting();
    // Each site comes out as one line with tab-separated fields; the serial is the part of the
    // Identificador after the first ':'.
    for (const SiteRow& row : SiteStore(*opened.db).sites()) {
        out << row.text(QStringLiteral("Local")) << '\t' << row.text(QStringLiteral("IP")) << '\t'
            << row.text(QStringLiteral("Porta")) << '\t'
            << serialNumberOf(row.text(QStringLiteral("Identificador"))) << '\n';
    }
    return 0;
}

}  // namespace

QString usageText() {
    // The %1 in this text is the database file's path, in native form.
    return QStringLiteral(
               "Uso: quiv16e-db COMANDO [ARGUMENTOS]\n"
               "Administra o banco de dados do painel QUIV-16E em %1\n"
               "(a variável KOR_QUIV16E_DIR, quando definida, troca a pasta).\n"
               "\n"
               "Comandos:\n"
               "  init [--password SENHA] [--prefix PREFIXO]\n"
               "        cria o banco de dados, as tabelas, a linha de configurações e a pasta\n"
               "        Registros. PREFIXO (padrão KOR) inicia o Identificador dos locais.\n"
               "        Recusado se o banco de dados já existe.\n"
               "  set-password SENHA\n"
               "        grava a senha de acesso (de 1 a 12 caracteres).\n"
               "  add-site NOME HOST PORTA SERIE\n"
               "        cadastra um local; a série com menos de 5 dígitos é completada com zeros.\n"
               "        No máximo 20 locais. A porta é um número inteiro de 1 a 65535.\n"
               "  set-channel LOCAL CANAL NOME [--nf] [--som] [--pulso] [--tempo MS]\n"
               "        dá nome e opções a um canal do local: CANAL E1 a E16 (entradas, com\n"
               "        --nf normalmente fechada e --som alerta sonoro) ou S1 a S16 (saídas,\n"
               "        com --pulso saída pulsada de --tempo MS, corrigido para 100 a 4000).\n"
               "        O nome é gravado em maiúsculas, como no GRAVAR VALOR do painel.\n"
               "  delete-site NOME\n"
               "        apaga o primeiro local com este nome.\n"
               "  list\n"
               "        um local por linha: nome, host, porta e série, separados por tabulação.\n"
               "  --help\n"
               "        mostra este texto.\n")
        .arg(nativePath(DataRoot::databaseFile()));
}

int runCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    // Status 1 is kept for every error caught below; only a command that returns sets another
    // status.
    int status = 1;
    try {
        if (args.isEmpty())
            falha(QStringLiteral("Falta o comando. Use: quiv16e-db --help"));
        const QString command = args.first();
        const QStringList rest = args.mid(1);
        // Three spellings of help are accepted, and all of them exit with status 0.
        if (command == "--help" || command == "-h" || command == "help") {
            out << usageText();
            status = 0;
        } else if (command == "init") {
            status = init(rest, out);
        } else if (command == "set-password") {
            status = setPassword(rest, out);
        } else if (command == "add-site") {
            status = addSite(rest, out);
        } else if (command == "set-channel") {
            status = setChannel(rest, out);
        } else if (command == "delete-site") {
            status = deleteSite(rest, out);
        } else if (command == "list") {
            status = list(rest, out);
        } else {
            falha(QStringLiteral("Comando desconhecido: %1. Use: quiv16e-db --help").arg(command));
        }
    } catch (const Database::Error& e) {
        err << e.message() << '\n';
    } catch (const SQLite::Exception& e) {
        // SQLite errors are reworded by Database::errorFor, with the database file's path.
        err << Database::errorFor(DataRoot::databaseFile(), e).message() << '\n';
    } catch (const std::exception& e) {
        err << "Erro: " << QString::fromUtf8(e.what()) << '\n';
    }
    // Both streams are flushed on success and on error alike, before the status is returned.
    out.flush();
    err.flush();
    return status;
}

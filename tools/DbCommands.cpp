/*
 * Turns a quiv16e-db command line into one change or one report on the data root's database.
 * runCommand picks the command by its first argument and catches every refusal: usage errors and
 * RefusedValue give kUsageError, while OperatorError, SQLite and other exceptions leave kFailed.
 * Each command first parses and checks its arguments against the editor's field limits, then opens
 * a database that already exists, so a refused value never touches the file. Commands that write
 * do their reads and writes inside one IMMEDIATE transaction. The file-level `warnings` pointer is
 * set only while runCommand runs, so openExisting can print settings-row notices to that run's
 * error stream.
 */
#include "tools/DbCommands.h"

#include <SQLiteCpp/Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "registry/Channels.h"
#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/PanelLock.h"
#include "registry/SiteRules.h"
#include "registry/SiteStore.h"
#include "tools/Arguments.h"
#include "tools/CommandSupport.h"
#include "tools/SiteReport.h"
#include "ui/CommandLine.h"

namespace {

// The prefix ends up in the settings row's Local column, held to a site name's length.
constexpr int kMaxPrefix = field_limits::kSiteName;

// Paths in messages use the platform's separators: on Windows "C:/dados/x.db" is shown as
// "C:\dados\x.db", and elsewhere the path is unchanged.
QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

namespace db_tool {

// runCommand catches OperatorError and prints only its message, leaving the exit status at
// kFailed. Being [[noreturn]] lets the switch in deleteSite call it with no break after it.
[[noreturn]] void fail(const QString& message) {
    throw OperatorError(message);
}

// Counts QString units, not bytes. The message carries a %1 that gets the limit: with max 12, a
// 13-character value is refused with "no máximo 12 caracteres". RefusedValue maps to the
// usage-error status.
void checkLength(const QString& value, int max, const QString& message) {
    if (value.size() > max)
        throw RefusedValue(message.arg(max));
}

namespace {

// Where a command's warnings go: the standard error of the command being run.
QTextStream* warnings = nullptr;

// QFileInfo::exists follows symbolic links, so a link to a missing target reads as absent. The
// isSymLink test keeps such a link from getting the "não existe" message and leaves it to
// Database::open to report.
void refuseMissingFile(const QString& file) {
    if (!QFileInfo(file).exists() && !QFileInfo(file).isSymLink()) {
        fail(QStringLiteral("O banco de dados %1 não existe. Crie-o com: quiv16e-db init")
                 .arg(nativePath(file)));
    }
}

}  // namespace

// Every command but init works on a database that exists: a typing error in the data root must
// not leave a fresh empty database behind, and an empty file is more likely a damaged database
// than a new one, so it is not made anew either (Database::open refuses it).
Database::Opened openExisting() {
    const QString file = DataRoot::databaseFile();
    refuseMissingFile(file);
    Database::Opened opened = Database::open(file);
    // The notice is printed only during runCommand, when `warnings` points at its error stream;
    // any other caller gets the Opened value but no warning.
    if (!opened.notice.isEmpty() && warnings)
        *warnings << "Aviso: " << opened.notice << '\n';
    return opened;
}

// Unlike openExisting, this path reports no notices, because a read-only open adds nothing to the
// settings row.
std::unique_ptr<SQLite::Database> openExistingReadOnly() {
    const QString file = DataRoot::databaseFile();
    refuseMissingFile(file);
    return Database::openReadOnly(file);
}

}  // namespace db_tool

using namespace db_tool;

namespace {

// The first line of standard input, without its line end: a password given so shows neither in
// the process list nor in the shell's history.
QString passwordFromInput(QTextStream* in) {
    // A non-null `in` replaces standard input, so a caller can supply the password line without a
    // console.
    QTextStream standardInput(stdin);
    QTextStream& stream = in ? *in : standardInput;
    QString line = stream.readLine();
    // readLine returns a null string only at end of input. An empty line is a non-null empty
    // string and is left for checkNewPassword to refuse.
    if (line.isNull())
        throw RefusedValue(
            QStringLiteral("--password-stdin: a entrada padrão não trouxe a senha."));
    // A line ended "\r\n" reads as "senha\r"; dropping the '\r' stores "senha".
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    // runCommand checks only the arguments for control characters, so a password read from input
    // needs its own check.
    checkNoControlCharacters({line});
    return line;
}

// Every value is checked before the file is looked at, so a refused option never creates or
// removes anything.
int init(const QStringList& args, QTextStream& out, QTextStream* in) {
    const QString usage =
        QStringLiteral("init [--password SENHA | --password-stdin] [--prefix PREFIXO]");
    CommandParser parser(
        QStringLiteral("init"),
        {valued("password", "SENHA"), flag("password-stdin"), valued("prefix", "PREFIXO")});
    parser.parse(args, 0, usage);
    const bool fromInput = parser.isSet(QStringLiteral("password-stdin"));
    if (fromInput && parser.isSet(QStringLiteral("password")))
        misuse(QStringLiteral("Use --password ou --password-stdin, não os dois. Uso: quiv16e-db %1")
                   .arg(usage));
    // With neither option given, the database is created without a password and the closing
    // message asks for set-password.
    const bool withPassword = fromInput || parser.isSet(QStringLiteral("password"));
    const QString password =
        fromInput ? passwordFromInput(in) : parser.value(QStringLiteral("password"));
    const QString prefix = parser.isSet(QStringLiteral("prefix"))
                               ? parser.value(QStringLiteral("prefix"))
                               : QStringLiteral("KOR");
    if (withPassword)
        checkNewPassword(password);
    checkLength(prefix, kMaxPrefix, QStringLiteral("O prefixo pode ter no máximo %1 caracteres."));
    // The serial number is read as what follows the first ':' of Identificador.
    if (prefix.contains(':'))
        throw RefusedValue(QStringLiteral("O prefixo não pode conter ':'."));

    const QString file = DataRoot::databaseFile();
    // Any existing file is refused here, an empty one too, so init never overwrites a database.
    if (QFileInfo::exists(file)) {
        fail(QStringLiteral("O banco de dados %1 já existe; nada foi alterado. Para trocar a "
                            "senha use: quiv16e-db set-password SENHA")
                 .arg(nativePath(file)));
    }
    // If creation throws, the main file and SQLite's "-wal", "-shm" and "-journal" sidecars are
    // removed. The exception is then rethrown so runCommand still reports it and sets the status.
    try {
        Database::open(file, prefix, password);
    } catch (...) {
        // The file did not exist before: leave no half-made database that a second init
        // would then refuse.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(file + QLatin1String(suffix));
        throw;
    }
    out << "Banco de dados criado: " << nativePath(file) << '\n';
    // The export folder is printed as an absolute path, even when the data root was given
    // relative.
    out << "Pasta de exportação: " << nativePath(QDir(DataRoot::exportFolder()).absolutePath())
        << '\n';
    if (!withPassword)
        out << "Nenhuma senha de acesso definida; defina-a com: quiv16e-db set-password SENHA\n";
    return 0;
}

// The positional count depends on the raw arguments: with --password-stdin it is zero, otherwise
// exactly one. For example, "set-password abc" gives args[0] == "abc".
int setPassword(const QStringList& arguments, QTextStream& out, QTextStream* in) {
    CommandParser parser(QStringLiteral("set-password"), {flag("password-stdin")});
    const bool fromInput = arguments.contains(QStringLiteral("--password-stdin"));
    const QStringList args =
        parser.parse(arguments, fromInput ? 0 : 1,
                     fromInput ? QStringLiteral("set-password --password-stdin")
                               : QStringLiteral("set-password SENHA | --password-stdin"));
    const QString password = fromInput ? passwordFromInput(in) : args[0];
    // The password is checked before the database is opened, so a refused one leaves the file
    // untouched.
    checkNewPassword(password);
    auto opened = openExisting();
    SiteStore(*opened.db).updateSettings({{QStringLiteral("Senha"), password}});
    out << "Senha de acesso alterada.\n";
    return 0;
}

// Lengths are checked first, then the database is opened, then checkNewSite runs inside the
// transaction against the current row count and sites.
int addSite(const QStringList& arguments, QTextStream& out) {
    const QStringList args =
        CommandParser(QStringLiteral("add-site"), {})
            .parse(arguments, 4, QStringLiteral("add-site NOME HOST PORTA SERIE"));
    const QString& name = args[0];
    const QString& ip = args[1];
    const QString& port = args[2];
    // The limits the editor's fields enforce while typing: a site the editor could not have
    // produced is refused here too.
    checkLength(name, field_limits::kSiteName,
                QStringLiteral("O nome do local pode ter no máximo %1 caracteres."));
    checkLength(ip, field_limits::kIp,
                QStringLiteral("O endereço (IP / Dom) pode ter no máximo %1 caracteres."));
    checkLength(port, field_limits::kPort,
                QStringLiteral("A porta pode ter no máximo %1 caracteres."));

    auto opened = openExisting();
    SiteStore store(*opened.db);
    // The count, the prefix and the new row belong together: a panel saving a site at the same
    // moment cannot slip a 21st row in between.
    SQLite::Transaction transaction(*opened.db, SQLite::TransactionBehavior::IMMEDIATE);
    // The count includes the settings row, so zero means that row is missing.
    const int rows = store.countRows();
    const QString serial = checkNewSite(name, ip, port, args[3], rows, store.listSites());
    // On an empty table the new row would become the settings row.
    if (rows == 0) {
        fail(
            QStringLiteral("A tabela Bd_Valores não tem a linha de configurações. Recrie-a com: "
                           "quiv16e-db set-password SENHA"));
    }
    // The prefix comes from the settings row's Local column. With prefix KOR the stored
    // Identificador is "KOR:" followed by the serial that checkNewSite returned.
    const QString prefix = store.readSettings().text(QStringLiteral("Local"));
    store.appendSite({name, ip, port, prefix + ':' + serial});
    transaction.commit();
    out << "Local \"" << name << "\" cadastrado com o número de série " << serial << ".\n";
    return 0;
}

// "E1".."E16" are the inputs, "S1".."S16" the outputs (any case, leading zeros allowed);
// returns the editor's selector position (1..16 inputs, 17..32 outputs).
int channelPosition(const QString& channel) {
    const QString upper = channel.toUpper();
    bool ok = false;
    const int n = upper.mid(1).toInt(&ok);
    const bool digits = upper.size() > 1 && !upper.mid(1).contains(QRegularExpression("[^0-9]"));
    if (!ok || !digits || n < 1 || n > kChannels ||
        (!upper.startsWith('E') && !upper.startsWith('S'))) {
        misuse(QStringLiteral("Canal inválido: %1. Use E1 a E%2 para as entradas e S1 a S%2 para "
                              "as saídas.")
                   .arg(channel)
                   .arg(kChannels));
    }
    return upper.startsWith('E') ? n : n + kChannels;
}

int setChannel(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const QString usage =
        QStringLiteral("set-channel LOCAL CANAL NOME [--nf] [--som] [--pulso --tempo MS]");
    CommandParser parser(QStringLiteral("set-channel"),
                         {flag("nf"), flag("som"), flag("pulso"), valued("tempo", "MS")});
    const QStringList args = parser.parse(arguments, 3, usage);
    ChannelEntry entry;
    entry.position = channelPosition(args[1]);
    entry.name = args[2];
    const bool input = entry.position <= kChannels;
    // --nf and --som are refused on outputs, and --pulso and --tempo on inputs, before any other
    // check. The error names the first misplaced option found.
    for (const char* option : {"nf", "som"}) {
        if (!input && parser.isSet(option))
            misuse(QStringLiteral("A opção --%1 vale só para entradas.").arg(option));
    }
    for (const char* option : {"pulso", "tempo"}) {
        if (input && parser.isSet(option))
            misuse(QStringLiteral("A opção --%1 vale só para saídas.").arg(option));
    }
    const bool pulse = parser.isSet("pulso");
    const bool timed = parser.isSet("tempo");
    // A pulsed output without a time is a usage error. The reverse case, a time without --pulso,
    // is accepted and only warned about after saving.
    if (pulse && !timed) {
        misuse(QStringLiteral("Falta a opção --tempo: uma saída pulsada precisa do tempo de pulso "
                              "(%1 a %2 ms).")
                   .arg(kMinPulseMs)
                   .arg(kMaxPulseMs));
    }
    // Without --tempo the time written is "0", which still passes the length check.
    const QString time = timed ? parser.value("tempo") : QStringLiteral("0");
    checkLength(entry.name, field_limits::kChannelName,
                QStringLiteral("O nome do canal pode ter no máximo %1 caracteres."));
    checkLength(time, field_limits::kPulseTime,
                QStringLiteral("O tempo pode ter no máximo %1 caracteres."));
    // One field holds both meanings: normally closed for an input, pulsed for an output. Because
    // --som is refused on outputs, sound is always false for them.
    entry.pulseOrNf = input ? parser.isSet("nf") : pulse;
    entry.sound = parser.isSet("som");
    entry.time = time;

    auto opened = openExisting();
    SiteStore store(*opened.db);
    SQLite::Transaction transaction(*opened.db, SQLite::TransactionBehavior::IMMEDIATE);
    // The site is looked up inside the transaction, so the row found is the row written.
    const SiteRow named = resolveSite(store, args[0]).row;
    const QString site = named.text(QStringLiteral("Local"));
    saveChannel(store, named.rowId(), entry);
    transaction.commit();

    using namespace channel_columns;
    // The row is read again after commit, so the report shows what was stored. Per the usage text,
    // that is the uppercased name and the time corrected to 100..4000.
    const SiteRow row = store.row(named.rowId());
    // The selector position is turned back into a channel number: position 21 is output 5.
    const int n = input ? entry.position : entry.position - kChannels;
    if (input) {
        out << "Entrada " << n << " de \"" << site << "\": " << row.text(of(kInputName, n))
            << (row.boolean(of(kInputNormallyClosed, n)) ? ", NF" : "")
            << (row.boolean(of(kInputSound, n)) ? ", som" : "") << ".\n";
    } else {
        out << "Saída " << n << " de \"" << site << "\": " << row.text(of(kOutputName, n));
        if (row.boolean(of(kOutputPulse, n)))
            out << ", pulso de " << row.integer(of(kOutputTime, n)) << " ms";
        out << ".\n";
    }
    // The editor too keeps a time typed for an output that is not pulsed; it only counts once
    // the output is made a pulse output.
    if (timed && !pulse) {
        err << "Aviso: a saída " << n << " não é pulsada; o tempo " << time
            << " fica gravado, mas só vale com --pulso.\n";
    }
    return 0;
}

int deleteSite(const QStringList& arguments, QTextStream& out) {
    const QStringList args = CommandParser(QStringLiteral("delete-site"), {})
                                 .parse(arguments, 1, QStringLiteral("delete-site LOCAL"));
    // An open panel keeps the row numbers of the sites it shows and edits: a deleted row's number
    // goes to the next site registered, and the panel would then write into that site. Held
    // until the deletion is done, so no panel starts in the middle of it.
    PanelLock lock(DataRoot::path());
    // Only Busy, Elsewhere and Obstructed refuse; Held and Failed both let the deletion go on. The
    // lock object lives until the function returns, after the commit and the message.
    switch (lock.take()) {
        case PanelLock::State::Busy:
            // fail never returns, so Busy does not fall into the next cases.
            fail(QStringLiteral("O painel está aberto com a pasta de dados %1. Feche-o antes de "
                                "apagar um local.")
                     .arg(nativePath(DataRoot::path())));
        case PanelLock::State::Elsewhere:
        case PanelLock::State::Obstructed:
            fail(lock.refusal());
        case PanelLock::State::Held:
        case PanelLock::State::Failed:
            break;
    }
    auto opened = openExisting();
    SiteStore store(*opened.db);
    SQLite::Transaction transaction(*opened.db, SQLite::TransactionBehavior::IMMEDIATE);
    // Only a site row, never the settings row.
    const SiteRow named = resolveSite(store, args[0]).row;
    const QString site = named.text(QStringLiteral("Local"));
    store.deleteSite(named.rowId());
    transaction.commit();
    out << "Local \"" << site << "\" apagado.\n";
    return 0;
}

// The read-only open means that listing neither creates nor repairs anything in the database.
int list(const QStringList& args, QTextStream& out) {
    CommandParser parser(QStringLiteral("list"), {flag("json")});
    parser.parse(args, 0, QStringLiteral("list [--json]"));
    const auto db = openExistingReadOnly();
    const QList<SiteRow> sites = SiteStore(*db).sites();
    if (parser.isSet("json")) {
        out << site_report::listJson(sites);
        return 0;
    }
    // Fields are separated by tabs and only the serial part of Identificador is printed, not the
    // prefix.
    for (const SiteRow& row : sites) {
        out << row.text(QStringLiteral("Local")) << '\t' << row.text(QStringLiteral("IP")) << '\t'
            << row.text(QStringLiteral("Porta")) << '\t'
            << serialNumberOf(row.text(QStringLiteral("Identificador"))) << '\n';
    }
    return 0;
}

}  // namespace

// %1 is filled with the database path in native form, taken from the data root as it is when help
// is printed; the exit-status help is appended after it.
QString usageText() {
    return QStringLiteral(
               "Uso: quiv16e-db COMANDO [ARGUMENTOS]\n"
               "Administra o banco de dados do painel QUIV-16E em %1\n"
               "(a variável KOR_QUIV16E_DIR, quando definida, troca a pasta).\n"
               "\n"
               "Comandos:\n"
               "  init [--password SENHA | --password-stdin] [--prefix PREFIXO]\n"
               "        cria o banco de dados, as tabelas, a linha de configurações e a pasta\n"
               "        Registros. PREFIXO (padrão KOR) inicia o Identificador dos locais.\n"
               "        --password-stdin lê a senha da primeira linha da entrada padrão: ela não\n"
               "        aparece na lista de processos (ps) nem no histórico do shell.\n"
               "        Recusado se o banco de dados já existe. Só init cria o banco; os outros\n"
               "        comandos recusam um arquivo ausente ou vazio.\n"
               "  set-password SENHA | --password-stdin\n"
               "        grava a senha de acesso (de 1 a 12 caracteres); --password-stdin a lê\n"
               "        da primeira linha da entrada padrão, como em init.\n"
               "  set-columns 0|1|2\n"
               "        a posição do seletor de colunas com que o painel abre (2: as quatro\n"
               "        colunas de entradas e saídas).\n"
               "  add-site NOME HOST PORTA SERIE\n"
               "        cadastra um local; a série com menos de 5 dígitos é completada com zeros.\n"
               "        No máximo 20 locais. A porta é um número inteiro de 1 a 65535.\n"
               "  edit-site LOCAL [--name NOME] [--host HOST] [--port PORTA] [--serial SERIE]\n"
               "        troca o nome, o endereço, a porta ou a série de um local, com as mesmas\n"
               "        verificações; os nomes dos canais ficam.\n"
               "  set-channel LOCAL CANAL NOME [--nf] [--som] [--pulso --tempo MS]\n"
               "        dá nome e opções a um canal do local: CANAL E1 a E16 (entradas, com\n"
               "        --nf normalmente fechada e --som alerta sonoro) ou S1 a S16 (saídas,\n"
               "        com --pulso saída pulsada de --tempo MS, corrigido para 100 a 4000).\n"
               "        --pulso exige --tempo; --tempo sem --pulso é gravado com um aviso.\n"
               "        O nome é gravado em maiúsculas, como no GRAVAR VALOR do painel.\n"
               "  delete-site LOCAL\n"
               "        apaga o local.\n"
               "  list [--json]\n"
               "        um local por linha: nome, host, porta e série, separados por tabulação.\n"
               "  show-site LOCAL [--json]\n"
               "        host, porta, série e o nome e as opções de cada canal do local.\n"
               "  set-reconnect on|off\n"
               "        liga ou desliga a reconexão automática: um enlace que cai sozinho\n"
               "        (dispositivo mudo, fechado, falha de leitura ou escrita) é tentado de\n"
               "        novo, primeiro após 2 s e depois com pausas crescentes até 30 s.\n"
               "        Desligada por padrão; vale a partir da próxima abertura do painel.\n"
               "  show-settings [--json]\n"
               "        as configurações: prefixo, se há senha, colunas, comandos enviados,\n"
               "        próxima linha do registro de eventos e a reconexão automática.\n"
               "  history [--since DATA] [--until DATA] [--json]\n"
               "        o histórico de eventos, do mais antigo ao mais novo: cada evento já\n"
               "        gravado no registro de 500 linhas, também os que o registro já\n"
               "        sobrescreveu. DATA: AAAA-MM-DD ou AAAA-MM-DDTHH:MM[:SS], hora local ou\n"
               "        com o fuso (-03:00); uma data sozinha vale o dia inteiro.\n"
               "  set-history-limit LINHAS\n"
               "        quantas linhas o histórico guarda (padrão 1000000, de 500 a\n"
               "        1000000000); além delas as mais antigas são apagadas.\n"
               "  --help, --version\n"
               "        mostra este texto ou a versão.\n"
               "\n"
               "LOCAL é o nome exato de um local ou #N, o N-ésimo local de list, como no\n"
               "quiv16e-ctl --site. Um nome usado por mais de um local é recusado como ambíguo:\n"
               "indique-o pela posição. Um nome de local não pode ter a forma #N nem ser feito\n"
               "só de espaços. Textos com caracteres de controle, invisíveis ou que mudam a\n"
               "direção do texto (U+200B, U+202E...), ou que não são UTF-8 válido, são recusados.\n"
               "\n")
               .arg(nativePath(DataRoot::databaseFile())) +
           command_line::exitStatusHelp();
}

int runCommand(const QStringList& args, QTextStream& out, QTextStream& err, QTextStream* in) {
    // The status starts at kFailed, so the catches that do not set it (OperatorError, SQLite and
    // std::exception) return the failure status.
    int status = command_line::kFailed;
    // The pointer is cleared again before returning, so openExisting never writes to a stream of a
    // finished run.
    warnings = &err;
    try {
        if (args.isEmpty())
            misuse(QStringLiteral("Falta o comando. Use: quiv16e-db --help"));
        // Every argument of every command is checked here once, before dispatch; text read from
        // input is checked separately.
        checkNoControlCharacters(args);
        const QString& command = args.first();
        const QStringList rest = args.mid(1);
        // "help" and "-h" are taken as well as "--help", all giving status 0.
        if (command == "--help" || command == "-h" || command == "help") {
            out << usageText();
            status = 0;
        } else if (command == "--version" || command == "-v") {
            out << command_line::versionLine(QStringLiteral("quiv16e-db")) << '\n';
            status = 0;
        } else if (command == "init") {
            status = init(rest, out, in);
        } else if (command == "set-password") {
            status = setPassword(rest, out, in);
        } else if (command == "set-columns") {
            status = setColumns(rest, out);
        } else if (command == "add-site") {
            status = addSite(rest, out);
        } else if (command == "edit-site") {
            status = editSite(rest, out);
        } else if (command == "set-channel") {
            status = setChannel(rest, out, err);
        } else if (command == "delete-site") {
            status = deleteSite(rest, out);
        } else if (command == "list") {
            status = list(rest, out);
        } else if (command == "show-site") {
            status = showSite(rest, out);
        } else if (command == "set-reconnect") {
            status = setReconnect(rest, out);
        } else if (command == "show-settings") {
            status = showSettings(rest, out);
        } else if (command == "history") {
            status = history(rest, out);
        } else if (command == "set-history-limit") {
            status = setHistoryLimit(rest, out);
        } else {
            // An unknown command is a usage error, so it gets kUsageError, not kFailed.
            misuse(QStringLiteral("Comando desconhecido: %1. Use: quiv16e-db --help").arg(command));
        }
    } catch (const UsageError& e) {
        err << e.message() << '\n';
        status = command_line::kUsageError;
    } catch (const RefusedValue& e) {
        // A value a rule refuses on its own is a command line to correct, as in every tool.
        err << e.message() << '\n';
        status = command_line::kUsageError;
    } catch (const OperatorError& e) {
        err << e.message() << '\n';
    } catch (const SQLite::Exception& e) {
        // Database::errorFor turns the SQLite exception into a message that names the database
        // file.
        err << Database::errorFor(DataRoot::databaseFile(), e).message() << '\n';
    } catch (const std::exception& e) {
        // std::exception is caught last, after the more specific types, so it only sees what those
        // did not match.
        err << "Erro: " << QString::fromUtf8(e.what()) << '\n';
    }
    warnings = nullptr;
    // Both streams are flushed before returning, so everything is written before the exit status
    // is used.
    out.flush();
    err.flush();
    return status;
}

#include "tools/ctl/CtlOptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <cmath>

#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/SiteStore.h"
#include "ui/CommandLine.h"

namespace {

using channel_columns::of;

[[noreturn]] void usage(const QString& message) {
    throw CtlFailure{kExitUsage, message};
}

// "S3", "s03" -> 3 for the letter 'S'; nullopt for anything else.
std::optional<int> channelNumber(const QString& text, QChar letter) {
    if (text.size() < 2 || text[0].toUpper() != letter)
        return std::nullopt;
    bool ok = false;
    const int n = text.mid(1).toInt(&ok);
    if (!ok || n < 1 || n > kChannels || !text[1].isDigit())
        return std::nullopt;
    return n;
}

int outputArgument(const QString& text) {
    if (const std::optional<int> n = channelNumber(text, u'S'))
        return *n;
    usage(QStringLiteral("Saída inválida: \"%1\" (use S1 a S16).").arg(text));
}

int inputArgument(const QString& text) {
    if (const std::optional<int> n = channelNumber(text, u'E'))
        return *n;
    usage(QStringLiteral("Entrada inválida: \"%1\" (use E1 a E16).").arg(text));
}

// Seconds as a script writes them ("5", "0.5"), in milliseconds; more than a day is refused so
// that a slip of the keyboard does not leave a command waiting for months.
qint64 secondsOption(const QString& name, const QString& text) {
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > 86'400) {
        usage(QStringLiteral("--%1 espera um número de segundos maior que zero e de no máximo "
                             "86400: \"%2\".")
                  .arg(name, text));
    }
    return std::max<qint64>(1, std::llround(seconds * 1000));
}

// The serial as saving a site stores it: five characters, or a number of up to five digits that
// is zero-filled (7 -> 00007).
QString serialOption(const QString& text) {
    if (text.size() == field_limits::kSerial)
        return text;
    bool ok = false;
    const uint number = text.toUInt(&ok);
    if (!ok || text.size() > field_limits::kSerial)
        usage(QStringLiteral("O número de série (ID) deve ter 5 dígitos."));
    return QStringLiteral("%1").arg(number, field_limits::kSerial, 10, QLatin1Char('0'));
}

// The time a pulse may be given, with the configuration editor's own words.
int pulseTime(const QString& text) {
    bool ok = false;
    const int ms = text.toInt(&ok);
    if (!ok || ms < kMinPulseMs || ms > kMaxPulseMs)
        usage(pulseTimePrompt());
    return ms;
}

}  // namespace

ParsedCommandLine parseCommandLine(const QStringList& args) {
    QCommandLineParser parser;
    // "-json" is not "-j -s -o -n": only the long forms exist.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version(QStringLiteral("version"), {});
    const QCommandLineOption site(QStringLiteral("site"), {}, QStringLiteral("nome"));
    const QCommandLineOption host(QStringLiteral("host"), {}, QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), {}, QStringLiteral("porta"));
    const QCommandLineOption serial(QStringLiteral("serial"), {}, QStringLiteral("série"));
    const QCommandLineOption json(QStringLiteral("json"), {});
    const QCommandLineOption count(QStringLiteral("count"), {}, QStringLiteral("n"));
    const QCommandLineOption forOption(QStringLiteral("for"), {}, QStringLiteral("segundos"));
    const QCommandLineOption ms(QStringLiteral("ms"), {}, QStringLiteral("ms"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), {}, QStringLiteral("segundos"));
    parser.addOptions(
        {help, version, site, host, port, serial, json, count, forOption, ms, timeout});

    ParsedCommandLine parsed;
    CtlCommand& c = parsed.command;
    if (!parser.parse(QStringList{QStringLiteral("quiv16e-ctl")} + args)) {
        // Qt's own texts are English; the operator reads Portuguese.
        if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
            usage(QStringLiteral("Opção desconhecida: --%1.").arg(unknown.first()));
        usage(command_line::parserError(parser.errorText()));
    }
    c.json = parser.isSet(json);
    if (parser.isSet(help)) {
        parsed.info = CtlInfo::Help;
        return parsed;
    }
    if (parser.isSet(version)) {
        parsed.info = CtlInfo::Version;
        return parsed;
    }
    // An option given twice would leave a reader guessing which one counts.
    for (const QCommandLineOption& o : {site, host, port, serial, count, forOption, ms, timeout}) {
        if (parser.values(o).size() > 1)
            usage(QStringLiteral("A opção --%1 foi dada mais de uma vez.").arg(o.names().first()));
    }

    const QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        usage(QStringLiteral("Falta o comando: status, watch, on, off, pulse ou wait."));
    const QString verb = words[0];
    qsizetype expected = 1;
    QList<const QCommandLineOption*> allowed;
    if (verb == u"status") {
        c.verb = CtlVerb::Status;
    } else if (verb == u"watch") {
        c.verb = CtlVerb::Watch;
        allowed = {&count, &forOption};
    } else if (verb == u"on" || verb == u"off" || verb == u"pulse") {
        c.verb = verb == u"on" ? CtlVerb::On : verb == u"off" ? CtlVerb::Off : CtlVerb::Pulse;
        expected = 2;
        if (c.verb == CtlVerb::Pulse)
            allowed = {&ms};
        if (words.size() < 2)
            usage(QStringLiteral("Falta a saída: %1 S1 a %1 S16.").arg(verb));
        c.channel = outputArgument(words[1]);
    } else if (verb == u"wait") {
        c.verb = CtlVerb::Wait;
        expected = 3;
        allowed = {&timeout};
        if (words.size() < 3)
            usage(QStringLiteral("Use: wait E1..E16 on|off [--timeout SEGUNDOS]."));
        c.channel = inputArgument(words[1]);
        if (words[2] != u"on" && words[2] != u"off")
            usage(QStringLiteral("Estado inválido: \"%1\" (use on ou off).").arg(words[2]));
        c.wantOn = words[2] == u"on";
    } else {
        usage(QStringLiteral("Comando desconhecido: \"%1\" (use status, watch, on, off, pulse ou "
                             "wait).")
                  .arg(verb));
    }
    if (words.size() > expected)
        usage(QStringLiteral("Argumento a mais: \"%1\".").arg(words[expected]));
    for (const QCommandLineOption* o : {&count, &forOption, &ms, &timeout}) {
        if (parser.isSet(*o) && !allowed.contains(o)) {
            usage(QStringLiteral("A opção --%1 não se aplica ao comando %2.")
                      .arg(o->names().first(), verb));
        }
    }

    if (parser.isSet(count)) {
        bool ok = false;
        const int n = parser.value(count).toInt(&ok);
        if (!ok || n < 1)
            usage(QStringLiteral("--count espera um número inteiro maior que zero: \"%1\".")
                      .arg(parser.value(count)));
        c.count = n;
    }
    if (parser.isSet(forOption))
        c.forMs = secondsOption(QStringLiteral("for"), parser.value(forOption));
    if (parser.isSet(timeout))
        c.timeoutMs = secondsOption(QStringLiteral("timeout"), parser.value(timeout));
    if (parser.isSet(ms))
        c.pulseMs = pulseTime(parser.value(ms));

    // The device: a registered site, or host, port and serial given here; never a mixture,
    // which would leave unclear which one is meant.
    if (parser.isSet(site)) {
        if (parser.isSet(host) || parser.isSet(port) || parser.isSet(serial))
            usage(QStringLiteral("Use --site ou --host/--port/--serial, não os dois."));
        c.site = parser.value(site);
        if (c.site.isEmpty())
            usage(QStringLiteral("--site espera o nome de um local cadastrado."));
    } else {
        if (!parser.isSet(host) || !parser.isSet(serial))
            usage(
                QStringLiteral("Indique o módulo: --site NOME, ou --host HOST --serial SÉRIE "
                               "[--port PORTA]."));
        c.host = parser.value(host).trimmed();
        if (c.host.isEmpty())
            usage(QStringLiteral("--host espera um nome ou endereço IPv4."));
        c.serial = serialOption(parser.value(serial));
        c.port = 5000;
        if (parser.isSet(port)) {
            try {
                c.port = checkPort(parser.value(port));
            } catch (const OperatorError& e) {
                usage(e.message());
            }
        }
    }
    return parsed;
}

void loadSite(CtlCommand& command, SiteChannels& channels) {
    const QString file = DataRoot::databaseFile();
    try {
        const std::unique_ptr<SQLite::Database> db = Database::openReadOnly(file);
        SiteStore store(*db);
        const SiteRow row = store.findSite(command.site);
        if (row.isEmpty()) {
            throw CtlFailure{kExitUsage, QStringLiteral("Local \"%1\" não encontrado em %2.")
                                             .arg(command.site, QDir::toNativeSeparators(file))};
        }
        command.host = row.text(QStringLiteral("IP")).trimmed();
        command.port = row.integer(QStringLiteral("Porta"));
        command.serial = serialNumberOf(row.text(QStringLiteral("Identificador")));
        // Saving a site stores five characters; anything else came from a foreign file and
        // would only make the device stay silent.
        if (command.serial.size() != field_limits::kSerial) {
            throw CtlFailure{kExitFailed,
                             QStringLiteral("O local \"%1\" não tem um número de série de 5 "
                                            "caracteres (Identificador \"%2\").")
                                 .arg(command.site, row.text(QStringLiteral("Identificador")))};
        }
        for (int n = 1; n <= kChannels; ++n) {
            channels.inputNames[n] = row.text(of(channel_columns::kInputName, n)).trimmed();
            channels.normallyClosed[n] = row.boolean(of(channel_columns::kInputNormallyClosed, n));
            channels.outputNames[n] = row.text(of(channel_columns::kOutputName, n)).trimmed();
            channels.pulse[n] = row.boolean(of(channel_columns::kOutputPulse, n));
            channels.pulseMs[n] = row.integer(of(channel_columns::kOutputTime, n));
        }
    } catch (const OperatorError& e) {
        throw CtlFailure{kExitFailed, e.message()};
    } catch (const SQLite::Exception& e) {
        throw CtlFailure{kExitFailed, Database::errorFor(file, e).message()};
    }
}

QString usageText() {
    return QStringLiteral(
               "Uso: quiv16e-ctl (--site NOME | --host HOST [--port PORTA] --serial SÉRIE)\n"
               "                 [--json] COMANDO\n"
               "O módulo QUIV-16E pela linha de comando, para roteiros e diagnóstico.\n"
               "\n"
               "Módulo:\n"
               "  --site NOME        um local cadastrado no banco de dados do painel\n"
               "                     (%1; a variável KOR_QUIV16E_DIR troca a pasta),\n"
               "                     lido sem nada gravar: host, porta, série e nomes dos canais\n"
               "  --host HOST        nome ou endereço IPv4 do módulo\n"
               "  --port PORTA       porta TCP, de 1 a 65535 (padrão 5000)\n"
               "  --serial SÉRIE     número de série; menos de 5 dígitos é completado com zeros\n"
               "\n"
               "Comandos:\n"
               "  status             as 16 entradas e as 16 saídas, com os nomes do local;\n"
               "                     entradas NF aparecem invertidas, como no painel\n"
               "  watch [--count N] [--for SEGUNDOS]\n"
               "                     consulta o módulo a cada 300 ms e mostra uma linha por\n"
               "                     mudança, com data e hora; termina após N mudanças, após\n"
               "                     SEGUNDOS, ou com erro se a conexão cair\n"
               "  on S1..S16         liga a saída e confere o estado informado pelo módulo\n"
               "  off S1..S16        desliga a saída e confere o estado informado pelo módulo\n"
               "  pulse S1..S16 [--ms MS]\n"
               "                     pulsa a saída por MS milissegundos (100 a 4000, em passos de\n"
               "                     25 ms); sem --ms, o tempo gravado no local\n"
               "  wait E1..E16 on|off [--timeout SEGUNDOS]\n"
               "                     espera a entrada chegar ao estado (padrão: até 60 s)\n"
               "\n"
               "Opções:\n"
               "  --json             um objeto JSON por resultado (watch: um por linha; um erro\n"
               "                     também sai como {\"ok\":false,\"exit\":N,\"error\":...})\n"
               "  -h, --help         mostra este texto\n"
               "  --version          mostra a versão\n"
               "\n"
               "Códigos de saída:\n"
               "  0  feito\n"
               "  1  falha do módulo ou da conexão (recusada, sem resposta, série incorreta,\n"
               "     modelo errado, conexão encerrada, módulo ocupado) ou do banco de dados\n"
               "  2  uso incorreto (comando, canal, opção ou tempo inválido; local não "
               "encontrado)\n"
               "  3  on/off que o módulo não confirmou, ou wait que esgotou o tempo\n"
               "\n"
               "As mensagens de erro vão para a saída de erro. O quiv16e-ctl nunca grava o\n"
               "registro de eventos nem as configurações do painel.\n")
        .arg(QDir::toNativeSeparators(DataRoot::databaseFile()));
}

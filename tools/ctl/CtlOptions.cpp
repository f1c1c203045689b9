/*
 * Turns the arguments of quiv16e-ctl into a CtlCommand and, for a registered site, fills that
 * command from the panel's database. parseCommandLine checks in a fixed order: Qt's parse, then
 * help and version, repeated options, the verb and its positional words, options that do not
 * belong to the verb, option values, and last the device given as a site or as host and serial.
 * Each refusal throws CtlFailure with kExitUsage through usage(), so only the first problem found
 * is reported. loadSite opens the database read-only and turns each failure into CtlFailure with
 * kExitFailed.
 */
#include "tools/ctl/CtlOptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <cmath>

#include "link/DeviceClient.h"
#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/SiteNames.h"
#include "registry/SiteRules.h"
#include "registry/SiteStore.h"
#include "ui/CommandLine.h"

namespace {

using channel_columns::of;

// Every refusal of the command line passes through here, so every one of them ends with the usage
// exit status and the caller decides how to print the message.
[[noreturn]] void usage(const QString& message) {
    throw CtlFailure{kExitUsage, message};
}

// "S3", "s03" -> 3 for the letter 'S'; nullopt for anything else.
std::optional<int> channelNumber(const QString& text, QChar letter) {
    // The letter is compared after toUpper, so "s3" and "S3" are the same channel; one character
    // alone, such as "S", is refused before any number is read.
    if (text.size() < 2 || text[0].toUpper() != letter)
        return std::nullopt;
    bool ok = false;
    const int n = text.mid(1).toInt(&ok);
    // The second character must be a digit, so a sign before the number ("S+3") is refused even
    // though toInt accepts it; leading zeros pass, so "S03" gives 3, while "S0" and "S17" fall
    // outside 1..kChannels.
    if (!ok || n < 1 || n > kChannels || !text[1].isDigit())
        return std::nullopt;
    return n;
}

// Returns only a valid output number; anything else never returns, because usage throws.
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
    // Rounded to the nearest millisecond: "0.5" gives 500, and a tiny positive value such as
    // "0.0001" rounds to 0 and is raised to 1 ms; the largest, 86400, gives 86 400 000.
    return std::max<qint64>(1, std::llround(seconds * 1000));
}

// Whole milliseconds from `min` to `max`; `hint` ends the refusal.
int millisecondsOption(const QString& name, const QString& text, int min, int max,
                       const QString& hint = {}) {
    bool ok = false;
    const int ms = text.toInt(&ok);
    // A value that is not a whole number ("1.5") fails toInt and is refused with the same message
    // as one out of range; the hint, when given, follows the closing period of the message.
    if (!ok || ms < min || ms > max) {
        usage(
            QStringLiteral("--%1 espera um número inteiro de milissegundos, de %2 a %3: \"%4\".%5")
                .arg(name)
                .arg(min)
                .arg(max)
                .arg(text, hint));
    }
    return ms;
}

// The serial with the rules of saving a site (checkSerial), so that a serial the device could
// never answer to stops here, before any connection.
QString serialOption(const QString& text) {
    if (text.isEmpty())
        usage(QStringLiteral("--serial espera o número de série do módulo."));
    // checkSerial returns the serial as the device will be addressed, which may differ from what
    // was typed; its refusal text becomes a usage error, so a bad serial exits like any other
    // mistake on the command line.
    try {
        return checkSerial(text);
    } catch (const RefusedValue& e) {
        usage(e.message());
    }
}

// The time a pulse may be given, with the configuration editor's own words.
int pulseTime(const QString& text) {
    bool ok = false;
    const int ms = text.toInt(&ok);
    // The range is kMinPulseMs..kMaxPulseMs, and the refusal reuses pulseTimePrompt, so the
    // operator reads the same limits as in the configuration editor.
    if (!ok || ms < kMinPulseMs || ms > kMaxPulseMs)
        usage(pulseTimePrompt());
    return ms;
}

// E gives an input (first member true) and S an output; "E3" and "S3" name different channels with
// the same number.
std::optional<CtlChannel> channelArgument(const QString& text) {
    if (const std::optional<int> n = channelNumber(text, u'E'))
        return CtlChannel{true, *n};
    if (const std::optional<int> n = channelNumber(text, u'S'))
        return CtlChannel{false, *n};
    return std::nullopt;
}

}  // namespace

ParsedCommandLine parseCommandLine(const QStringList& args) {
    QCommandLineParser parser;
    // "-json" is not "-j -s -o -n": only the long forms exist, and -h and -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = command_line::helpOption();
    const QCommandLineOption version = command_line::versionOption();
    const QCommandLineOption site(QStringLiteral("site"), {}, QStringLiteral("local"));
    const QCommandLineOption host(QStringLiteral("host"), {}, QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), {}, QStringLiteral("porta"));
    const QCommandLineOption serial(QStringLiteral("serial"), {}, QStringLiteral("série"));
    const QCommandLineOption json(QStringLiteral("json"), {});
    const QCommandLineOption verbose(QStringLiteral("verbose"), {});
    const QCommandLineOption force(QStringLiteral("force"), {});
    const QCommandLineOption count(QStringLiteral("count"), {}, QStringLiteral("n"));
    const QCommandLineOption forOption(QStringLiteral("for"), {}, QStringLiteral("segundos"));
    const QCommandLineOption ms(QStringLiteral("ms"), {}, QStringLiteral("ms"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), {}, QStringLiteral("ms"));
    const QCommandLineOption interval(QStringLiteral("interval"), {}, QStringLiteral("ms"));
    parser.addOptions({help, version, site, host, port, serial, json, verbose, force, count,
                       forOption, ms, timeout, interval});

    ParsedCommandLine parsed;
    CtlCommand& c = parsed.command;
    // QCommandLineParser takes the first list element as the program name, so one is put in front
    // of args, which arrive without it.
    if (!parser.parse(QStringList{QStringLiteral("quiv16e-ctl")} + args)) {
        // Qt's own texts are English; the operator reads Portuguese.
        if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
            const QString& name = unknown.first();
            // A one-character name is shown with one dash and any other with two, so "-x" and
            // "--xyz" are echoed as the operator wrote them.
            usage(QStringLiteral("Opção desconhecida: %1%2.")
                      .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
        usage(command_line::parserError(parser.errorText()));
    }
    c.json = parser.isSet(json);
    c.verbose = parser.isSet(verbose);
    c.force = parser.isSet(force);
    // Help and version are answered before the verb and the device are checked, so "--help" works
    // alongside anything else; json, verbose and force are read first so they still apply to that
    // answer.
    if (parser.isSet(help)) {
        parsed.info = CtlInfo::Help;
        return parsed;
    }
    if (parser.isSet(version)) {
        parsed.info = CtlInfo::Version;
        return parsed;
    }
    // An option given twice would leave a reader guessing which one counts.
    for (const QCommandLineOption& o :
         {site, host, port, serial, count, forOption, ms, timeout, interval}) {
        // Only options that take a value are checked; repeated flags such as --json change nothing
        // and pass.
        if (parser.values(o).size() > 1)
            usage(QStringLiteral("A opção --%1 foi dada mais de uma vez.").arg(o.names().first()));
    }

    const QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        usage(QStringLiteral("Falta o comando: status, watch, on, off, pulse ou wait."));
    const QString& verb = words[0];
    // The number of positional words the verb accepts, the verb included; allowed lists the
    // verb-specific options it takes, and stays empty for status and off.
    qsizetype expected = 1;
    QList<const QCommandLineOption*> allowed;
    if (verb == u"status") {
        c.verb = CtlVerb::Status;
        expected = 2;
        // status takes an optional channel of either kind: "status" alone shows everything,
        // "status S4" just that output.
        if (words.size() > 1) {
            c.channel = channelArgument(words[1]);
            if (!c.channel)
                usage(QStringLiteral("Canal inválido: \"%1\" (use E1 a E16 ou S1 a S16).")
                          .arg(words[1]));
        }
    } else if (verb == u"watch") {
        c.verb = CtlVerb::Watch;
        allowed = {&count, &forOption, &interval};
    } else if (verb == u"on" || verb == u"off" || verb == u"pulse") {
        c.verb = verb == u"on" ? CtlVerb::On : verb == u"off" ? CtlVerb::Off : CtlVerb::Pulse;
        // Only pulse takes --ms and only on takes --force; off keeps the empty list, so either
        // option given with off is refused below.
        if (c.verb == CtlVerb::Pulse)
            allowed = {&ms};
        if (c.verb == CtlVerb::On)
            allowed = {&force};
        if (words.size() < 2)
            usage(QStringLiteral("Falta a saída: %1 S1 a %1 S16 (ou várias: %1 S1 S2).").arg(verb));
        // Every word after the verb must be an output, in the order given; "on S1 S1" is refused
        // as a repeat rather than switched twice.
        for (const QString& word : words.mid(1)) {
            const int n = outputArgument(word);
            if (c.outputs.contains(n))
                usage(QStringLiteral("A saída S%1 foi dada mais de uma vez.").arg(n));
            c.outputs << n;
        }
        // Every word was consumed as an output, so the check for extra words never fires for on,
        // off or pulse.
        expected = words.size();
    } else if (verb == u"wait") {
        c.verb = CtlVerb::Wait;
        // wait needs exactly the input and the state: "wait E2 on" has three words, and a fourth
        // is reported as extra.
        expected = 3;
        allowed = {&forOption, &interval};
        if (words.size() < 3)
            usage(QStringLiteral("Use: wait E1..E16 on|off [--for SEGUNDOS]."));
        c.channel = CtlChannel{true, inputArgument(words[1])};
        if (words[2] != u"on" && words[2] != u"off")
            usage(QStringLiteral("Estado inválido: \"%1\" (use on ou off).").arg(words[2]));
        c.wantOn = words[2] == u"on";
    } else {
        usage(QStringLiteral("Comando desconhecido: \"%1\" (use status, watch, on, off, pulse ou "
                             "wait).")
                  .arg(verb));
    }
    // The first word past the expected count is the one named: "status E1 S2" has expected 2 and
    // reports "S2".
    if (words.size() > expected)
        usage(QStringLiteral("Argumento a mais: \"%1\".").arg(words[expected]));
    // Options outside this list (timeout, json, verbose and the device options) apply to every
    // verb; values of the listed ones are only read after this check, so "--ms abc" with on is
    // refused for the verb, not for its value.
    for (const QCommandLineOption* o : {&count, &forOption, &ms, &interval, &force}) {
        if (parser.isSet(*o) && !allowed.contains(o)) {
            usage(QStringLiteral("A opção --%1 não se aplica ao comando %2.")
                      .arg(o->names().first(), verb));
        }
    }

    if (parser.isSet(count)) {
        bool ok = false;
        // toInt refuses text that is not a whole number and values beyond int, so "--count 0",
        // "--count -1" and "--count 2.5" are all refused.
        const int n = parser.value(count).toInt(&ok);
        if (!ok || n < 1)
            usage(QStringLiteral("--count espera um número inteiro maior que zero: \"%1\".")
                      .arg(parser.value(count)));
        c.count = n;
    }
    if (parser.isSet(forOption))
        c.forMs = secondsOption(QStringLiteral("for"), parser.value(forOption));
    if (parser.isSet(timeout)) {
        // Milliseconds, as script writers know it from other device tools; a handful of them
        // would be a wait's seconds written the old way, and is refused with the way to write it.
        c.replyMs = millisecondsOption(
            QStringLiteral("timeout"), parser.value(timeout), kMinReplyMs, kMaxReplyMs,
            QStringLiteral(" O prazo de wait é dado em segundos com --for."));
    }
    if (parser.isSet(interval)) {
        c.intervalMs = millisecondsOption(QStringLiteral("interval"), parser.value(interval),
                                          kMinIntervalMs, kMaxIntervalMs);
    }
    if (parser.isSet(ms))
        c.pulseMs = pulseTime(parser.value(ms));

    // The device: a registered site, or host, port and serial given here; never a mixture,
    // which would leave unclear which one is meant.
    if (parser.isSet(site)) {
        // Naming a site with any of host, port or serial is refused even where both would point to
        // the same device.
        if (parser.isSet(host) || parser.isSet(port) || parser.isSet(serial))
            usage(QStringLiteral("Use --site ou --host/--port/--serial, não os dois."));
        c.site = parser.value(site);
        if (c.site.isEmpty())
            usage(QStringLiteral("--site espera o nome de um local cadastrado ou #N."));
    } else {
        if (!parser.isSet(host) || !parser.isSet(serial))
            usage(
                QStringLiteral("Indique o módulo: --site LOCAL, ou --host HOST --serial SÉRIE "
                               "[--port PORTA]."));
        // Trimmed before the empty test, so a host of only spaces is refused as missing; checkHost
        // then judges the trimmed text.
        c.host = parser.value(host).trimmed();
        if (c.host.isEmpty())
            usage(QStringLiteral("--host espera um nome ou endereço IPv4."));
        c.serial = serialOption(parser.value(serial));
        // The default port stands unless --port is given; checkPort converts the text and, like
        // checkHost, refuses with a RefusedValue whose message becomes a usage error.
        c.port = DeviceClient::kDefaultPort;
        try {
            checkHost(c.host);
            if (parser.isSet(port))
                c.port = checkPort(parser.value(port));
        } catch (const RefusedValue& e) {
            usage(e.message());
        }
    }
    return parsed;
}

void loadSite(CtlCommand& command, SiteChannels& channels) {
    const QString file = DataRoot::databaseFile();
    try {
        // Opened read-only: loadSite only reads the site's row and never writes the database.
        const std::unique_ptr<SQLite::Database> db = Database::openReadOnly(file);
        SiteStore store(*db);
        // resolveSite takes the site as written, an exact name or "#N"; its refusals, such as an
        // unknown name, are caught below as OperatorError.
        const NamedSite site = resolveSite(store, command.site);
        const SiteRow& row = site.row;
        // The site written as "#N" is replaced by the stored name here, so later messages show the
        // name, not the position.
        command.site = row.text(QStringLiteral("Local"));
        command.position = site.position;
        command.host = row.host().trimmed();
        command.port = row.port();
        command.serial = row.serialNumber();
        // Saving a site stores five characters; anything else came from a foreign file and
        // would only make the device stay silent.
        if (command.serial.size() != field_limits::kSerial) {
            throw CtlFailure{kExitFailed,
                             QStringLiteral("O local \"%1\" não tem um número de série de 5 "
                                            "caracteres (Identificador \"%2\").")
                                 .arg(command.site, row.text(QStringLiteral("Identificador")))};
        }
        // Channel names are stored under the channel number, 1 to kChannels, matching the numbers
        // of S1..S16 and E1..E16 on the command line.
        for (int n = 1; n <= kChannels; ++n) {
            channels.inputs[n] = site_json::storedInput(row, n);
            channels.outputs[n] = site_json::storedOutput(row, n);
        }
    } catch (const OperatorError& e) {
        throw CtlFailure{kExitFailed, e.message()};
    } catch (const SQLite::Exception& e) {
        throw CtlFailure{kExitFailed, Database::errorFor(file, e).message()};
    }
}

QString usageText() {
    // The %1 argument is the database path with native separators, so the help shows where --site
    // looks; the text on exit statuses is appended after it.
    return QStringLiteral(
               "Uso: quiv16e-ctl (--site LOCAL | --host HOST [--port PORTA] --serial SÉRIE)\n"
               "                 [--json] [--verbose] [--timeout MS] COMANDO\n"
               "O módulo QUIV-16E pela linha de comando, para roteiros e diagnóstico.\n"
               "\n"
               "Módulo:\n"
               "  --site LOCAL       um local cadastrado no banco de dados do painel: o nome\n"
               "                     exato, ou #N, o N-ésimo local de quiv16e-db list (um nome\n"
               "                     usado por mais de um local é recusado, com as posições)\n"
               "                     (%1; a variável KOR_QUIV16E_DIR troca a pasta),\n"
               "                     lido sem nada gravar: host, porta, série e nomes dos canais\n"
               "  --host HOST        nome ou endereço IPv4 do módulo\n"
               "  --port PORTA       porta TCP, de 1 a 65535 (padrão 5000)\n"
               "  --serial SÉRIE     número de série, com as regras do cadastro: 5 caracteres,\n"
               "                     ou um número de até 5 dígitos completado com zeros\n"
               "\n"
               "Comandos:\n"
               "  status [E1..E16|S1..S16]\n"
               "                     as 16 entradas e as 16 saídas, com os nomes do local, ou só\n"
               "                     o canal dado; entradas NF aparecem invertidas, como no "
               "painel\n"
               "  watch [--count N] [--for SEGUNDOS] [--interval MS]\n"
               "                     consulta o módulo a cada MS (padrão 300) e mostra uma linha\n"
               "                     por mudança, com data e hora; termina após N mudanças, após\n"
               "                     SEGUNDOS, ou com erro se a conexão cair ou o módulo ficar\n"
               "                     7 s sem enviar um quadro\n"
               "  on S1..S16 [S...] [--force]\n"
               "                     liga as saídas, uma a uma pela mesma conexão, e confere cada\n"
               "                     uma no estado informado pelo módulo. Uma saída de pulso é\n"
               "                     recusada (use pulse), a não ser com --force\n"
               "  off S1..S16 [S...] desliga as saídas e confere cada uma\n"
               "  pulse S1..S16 [S...] [--ms MS]\n"
               "                     pulsa as saídas por MS milissegundos (100 a 4000, em passos\n"
               "                     de 25 ms); sem --ms, o tempo gravado no local\n"
               "  wait E1..E16 on|off [--for SEGUNDOS] [--interval MS]\n"
               "                     espera a entrada chegar ao estado (padrão: até 60 s)\n"
               "\n"
               "Opções:\n"
               "  --json             um objeto JSON por resultado, com as chaves em snake_case\n"
               "                     e datas ISO 8601 com o fuso (watch: um por linha; um erro\n"
               "                     também sai como {\"ok\":false,\"exit\":N,\"error\":...})\n"
               "  --timeout MS       prazo da conexão e de cada resposta, de 100 a 60000 ms\n"
               "                     (padrão 2000)\n"
               "  --verbose          cada quadro enviado (->) e recebido (<-) na saída de erro\n"
               "  -h, --help         mostra este texto\n"
               "  -v, --version      mostra a versão\n"
               "\n"
               "As mensagens de erro vão para a saída de erro. O quiv16e-ctl nunca grava o\n"
               "registro de eventos nem as configurações do painel.\n"
               "\n")
               .arg(QDir::toNativeSeparators(DataRoot::databaseFile())) +
           command_line::exitStatusHelp();
}

/*
 * Reads quiv16e-db's command line. misuse() raises UsageError, which ends every refusal made here.
 * CommandParser wraps QCommandLineParser: before parsing it marks each argument that looks like a
 * negative number, so the parser keeps it as a value. Afterwards it strips that mark again from
 * the positional arguments and from option values. decodeArguments turns the raw process arguments
 * into text and refuses bytes that are not valid UTF-8, and checkNoControlCharacters runs the
 * stored-text rule over each decoded argument.
 */
#include "tools/Arguments.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "registry/SiteNames.h"
#include "ui/CommandLine.h"

[[noreturn]] void misuse(const QString& message) {
    throw UsageError(message);
}

namespace {

// QCommandLineParser takes "-1" for an option: such arguments are marked before parsing and
// unmarked after.
const QChar kNumberMark(0xE000);

QString unmarked(QString text) {
    if (text.startsWith(kNumberMark))
        text.remove(0, 1);
    return text;
}

}  // namespace

CommandParser::CommandParser(const QString& command, const QList<QCommandLineOption>& options)
    : command_(command) {
    // A single dash followed by a word is read as one long option, so "-tempo" means "tempo"
    // rather than the letters t, e, m, p and o.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.addOptions(options);
}

QStringList CommandParser::parse(const QStringList& args, qsizetype count, const QString& usage) {
    static const QRegularExpression negative(QStringLiteral("^-[0-9]"));
    // QCommandLineParser::parse takes the first element as the program name and skips it, so a
    // name goes in front of the real arguments.
    QStringList marked{QStringLiteral("quiv16e-db")};
    for (const QString& arg : args)
        marked << (negative.match(arg).hasMatch() ? kNumberMark + arg : arg);
    if (!parser_.parse(marked)) {
        const QStringList unknown = parser_.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.first();
            // A one-letter name is shown with one dash and a longer one with two: "x" gives "-x"
            // and "foo" gives "--foo".
            misuse(QStringLiteral("Opção desconhecida para %1: %2")
                       .arg(command_, (name.size() == 1 ? "-" : "--") + name));
        }
        // Any other parser failure, such as an option given without its value, is worded by
        // command_line::parserError.
        misuse(command_line::parserError(parser_.errorText()));
    }
    QStringList positional;
    for (const QString& arg : parser_.positionalArguments())
        positional << unmarked(arg);
    // The number of positional arguments must equal `count` exactly; too few and too many get
    // different messages.
    if (positional.size() < count)
        misuse(QStringLiteral("Faltam argumentos. Uso: quiv16e-db %1").arg(usage));
    if (positional.size() > count)
        misuse(QStringLiteral("Argumentos a mais. Uso: quiv16e-db %1").arg(usage));
    return positional;
}

QString CommandParser::value(const QString& name) const {
    // An option that is not set yields an empty string, which unmarked returns unchanged.
    return unmarked(parser_.value(name));
}

QCommandLineOption flag(const char* name) {
    return QCommandLineOption(QString::fromLatin1(name));
}

QCommandLineOption valued(const char* name, const char* valueName) {
    // The description is empty; the value name only marks the option as one that takes a value.
    return QCommandLineOption(QString::fromLatin1(name), QString(), QString::fromUtf8(valueName));
}

// Nothing the editor could not have typed reaches the file: control characters would break
// `list` and reach a terminal raw, invisible ones would make a name look like another.
void checkNoControlCharacters(const QStringList& args) {
    for (qsizetype i = 0; i < args.size(); ++i)
        checkVisibleText(args[i], QStringLiteral("O argumento %1").arg(i + 1));
}

std::optional<QStringList> decodeArguments(const QByteArrayList& raw, QString* error) {
    QStringList args;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // A fresh stateless decoder per argument keeps an incomplete sequence at the end of one
        // argument from being joined with the next one.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(raw[i]);
        if (decoder.hasError()) {
            // `error` may be null; the caller then gets only the empty result.
            if (error) {
                *error = QStringLiteral(
                             "O argumento %1 não é texto UTF-8 válido; nada foi "
                             "alterado.")
                             .arg(i + 1);
            }
            return std::nullopt;
        }
        args << text;
    }
    return args;
}

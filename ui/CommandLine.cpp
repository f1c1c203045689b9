/*
 * Holds the command-line pieces every program shares: a version line built from the QUIV_VERSION
 * macro, Portuguese help and version options, and translations of QCommandLineParser's English
 * error and help texts. parserError tries each English pattern in turn and falls back to a generic
 * prefix. helpText rewrites headings by plain text replacement.
 */
#include "ui/CommandLine.h"

#include <QRegularExpression>

namespace command_line {

QString versionLine(const QString& program) {
    return QStringLiteral("%1 %2").arg(program, QStringLiteral(QUIV_VERSION));
}

QCommandLineOption helpOption() {
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                              QStringLiteral("Mostra este texto e termina."));
}

QCommandLineOption versionOption() {
    return QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                              QStringLiteral("Mostra a versão e termina."));
}

QString parserError(const QString& qtText) {
    struct Wording {
        const char* english;
        const char* portuguese;
    };
    // Each pattern's first capture is the option name. The first pattern accepts both singular and
    // plural wording, with or without colon and quotes.
    static const Wording wordings[] = {
        {"^Unknown options?:? '?(.*?)'?\\.$", "Opção desconhecida: %1."},
        {"^Missing value after '(.*)'\\.$", "Falta o valor da opção %1."},
        {"^Unexpected value after '(.*)'\\.$", "A opção %1 não leva valor."},
    };
    for (const Wording& w : wordings) {
        const QRegularExpressionMatch match =
            QRegularExpression(QString::fromLatin1(w.english)).match(qtText);
        if (match.hasMatch()) {
            // For example, "Missing value after 'port'." captures "port", four characters, so it
            // becomes "--port", giving "Falta o valor da opção --port." A capture of "p" would get
            // a single dash.
            QString option = match.captured(1);
            // Qt names the option without its dashes; the operator typed them.
            if (!option.startsWith(QLatin1Char('-')))
                option.prepend(option.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"));
            return QString::fromUtf8(w.portuguese).arg(option);
        }
    }
    // No pattern matched, so Qt's own English text is kept after a Portuguese prefix.
    return QStringLiteral("Linha de comando inválida: %1").arg(qtText);
}

QString helpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    // The ^ anchor without multiline mode matches only the start of the whole text, so only the
    // first line's heading changes.
    text.replace(QRegularExpression(QStringLiteral("^Usage: ")), QStringLiteral("Uso: "));
    text.replace(QStringLiteral(" [options]"), QStringLiteral(" [opções]"));
    text.replace(QStringLiteral("\nOptions:\n"), QStringLiteral("\nOpções:\n"));
    text.replace(QStringLiteral("\nArguments:\n"), QStringLiteral("\nArgumentos:\n"));
    return text;
}

QString exitStatusHelp() {
    return QStringLiteral(
        "Códigos de saída (os mesmos em quiv16e, quiv16e-db, quiv16e-ctl e quiv16e-sim):\n"
        "  0  sucesso\n"
        "  1  a operação falhou: banco de dados, local não encontrado ou ambíguo, nome já\n"
        "     cadastrado, módulo ou conexão (recusada, sem resposta, série incorreta, modelo\n"
        "     errado, encerrada)\n"
        "  2  erro de uso: comando, opção ou argumento errado ou ausente, ou um valor que as\n"
        "     regras recusam por si (porta, série, canal, nome, tempo, senha)\n"
        "  3  a condição não se cumpriu a tempo (quiv16e-ctl: on/off não confirmado pelo\n"
        "     módulo, wait que esgotou o prazo)\n");
}

}  // namespace command_line

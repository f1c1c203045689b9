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
    static const Wording wordings[] = {
        {"^Unknown options?:? '?(.*?)'?\\.$", "Opção desconhecida: %1."},
        {"^Missing value after '(.*)'\\.$", "Falta o valor da opção %1."},
        {"^Unexpected value after '(.*)'\\.$", "A opção %1 não leva valor."},
    };
    for (const Wording& w : wordings) {
        const QRegularExpressionMatch match =
            QRegularExpression(QString::fromLatin1(w.english)).match(qtText);
        if (match.hasMatch()) {
            QString option = match.captured(1);
            // Qt names the option without its dashes; the operator typed them.
            if (!option.startsWith(QLatin1Char('-')))
                option.prepend(option.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"));
            return QString::fromUtf8(w.portuguese).arg(option);
        }
    }
    return QStringLiteral("Linha de comando inválida: %1").arg(qtText);
}

QString helpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    text.replace(QRegularExpression(QStringLiteral("^Usage: ")), QStringLiteral("Uso: "));
    text.replace(QStringLiteral(" [options]"), QStringLiteral(" [opções]"));
    text.replace(QStringLiteral("\nOptions:\n"), QStringLiteral("\nOpções:\n"));
    text.replace(QStringLiteral("\nArguments:\n"), QStringLiteral("\nArgumentos:\n"));
    return text;
}

QString exitStatusHelp() {
    return QStringLiteral(
        "Códigos de saída:\n"
        "  0  sucesso\n"
        "  1  a operação falhou\n"
        "  2  erro de uso (comando, opção ou argumento errado ou ausente)\n");
}

}  // namespace command_line

#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// What every program of the panel does on its command line alike: the exit statuses, the
// version line, and Portuguese in place of the English texts of QCommandLineParser, so that a
// program's help and its errors speak one language.
namespace command_line {

inline constexpr int kSuccess = 0;     // the operation succeeded
inline constexpr int kFailed = 1;      // the operation failed (database, rules, network)
inline constexpr int kUsageError = 2;  // the command line was wrong

// "quiv16e-db 2.0": the program's name and the panel's version.
QString versionLine(const QString& program);

// The help and version options, described in Portuguese (-h/--help, -v/--version).
QCommandLineOption helpOption();
QCommandLineOption versionOption();

// The parser's error (QCommandLineParser::errorText()) in Portuguese: an unknown option, a
// missing or an unexpected value, naming the option as typed.
QString parserError(const QString& qtText);

// QCommandLineParser::helpText() with its English headings put in Portuguese.
QString helpText(const QCommandLineParser& parser);

// The lines that end every program's help: what the exit statuses mean.
QString exitStatusHelp();

}  // namespace command_line

#pragma once

#include <QByteArrayList>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <optional>

#include "ui/OperatorError.h"

// How quiv16e-db reads its command line: each command's options through QCommandLineParser,
// with Portuguese messages, and the checks every argument passes before any command runs.

// A command line the tool cannot carry out as written: exit status 2.
class UsageError : public OperatorError {
  public:
    using OperatorError::OperatorError;
};

[[noreturn]] void misuse(const QString& message);

// Parses one command's arguments with its options; parse() returns the positional arguments,
// which must number exactly `count`, and raises UsageError otherwise. "-1" and the like are
// values, not options: a port, serial or time of "-1" is refused by the rules with their own
// message.
class CommandParser {
  public:
    CommandParser(const QString& command, const QList<QCommandLineOption>& options);
    QStringList parse(const QStringList& args, qsizetype count, const QString& usage);
    bool isSet(const QString& name) const { return parser_.isSet(name); }
    QString value(const QString& name) const;

  private:
    QString command_;
    QCommandLineParser parser_;
};

QCommandLineOption flag(const char* name);
QCommandLineOption valued(const char* name, const char* valueName);

// Raises RefusedValue naming the first argument that holds a character no stored text may
// hold (registry/SiteNames.h: control, invisible and direction-changing characters).
void checkNoControlCharacters(const QStringList& args);

// The process's arguments as text, without the program name. An argument that is not valid
// UTF-8 is refused (nothing may reach the database as a replacement character): the result is
// then empty and `error` says which argument it was.
std::optional<QStringList> decodeArguments(const QByteArrayList& raw, QString* error);

#pragma once

#include <QString>
#include <stdexcept>

// An error whose text is meant for the operator: Portuguese, complete, naming what was refused
// (the field, the column, the file). Every layer raises it for a check the operator's input or a
// stored value failed; dialogs::reportError shows its text as it is. Database failures are a kind
// of it (Database::Error), so catching this catches them too.
class OperatorError : public std::runtime_error {
  public:
    explicit OperatorError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A value the operator typed that a rule refuses on its own, whatever the database or the device
// holds: its form, its range, its characters. The command-line tools report it as a usage error
// (exit status 2); everything else an OperatorError says is an operation that failed (1).
class RefusedValue : public OperatorError {
  public:
    using OperatorError::OperatorError;
};

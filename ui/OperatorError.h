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

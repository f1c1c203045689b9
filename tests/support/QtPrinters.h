/*
 * Gives GoogleTest printers that show a QString, or each text of a QStringList, in double quotes
 * in failure messages.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Readable Qt texts in GoogleTest's failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '[';
    // Each text but the first gets a leading comma, so two texts print as ["a", "b"] and an empty
    // list as [].
    for (qsizetype i = 0; i < texts.size(); ++i)
        *os << (i ? ", \"" : "\"") << texts[i].toStdString() << '"';
    *os << ']';
}

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <stdexcept>

#include "journal/JournalModel.h"

// An export that could not be written; the text is for the operator and names the path.
class ExportError : public std::runtime_error {
  public:
    explicit ExportError(const QString& message);
    QString message() const;
};

// "Reg_dd_mm_yy_hh_nn.txt" for the given moment.
QString exportFileName(const QDateTime& now);

// Writes <folder>/Reg_dd_mm_yy_hh_nn.txt, replacing a file of that name: the journal as 8-bit
// text of the ANSI code page (Windows-1252 outside Windows), CR LF lines: header, separator,
// each used row and a separator, the footer, and a last separator without a line end. The folder is
// never created. Throws ExportError when the folder is missing or the file cannot be written; lines
// written before a failure stay in the file.
void SalvaRegistros(const JournalModel& journal, const QString& footer, const QString& folder,
                    const QDateTime& now);

// The text in the ANSI code page: one byte per character, "?" for what it cannot hold.
QByteArray ansiBytes(const QString& text);

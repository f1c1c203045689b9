#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "journal/JournalModel.h"
#include "ui/OperatorError.h"

// "Reg_dd_mm_yy_hh_nn.txt" for the given moment; with `copy` 2 or more, the name of a later
// export of that minute: "Reg_dd_mm_yy_hh_nn-2.txt", "-3", ...
QString exportFileName(const QDateTime& now, int copy = 1);

// Writes the journal into a new file <folder>/Reg_dd_mm_yy_hh_nn.txt as 8-bit text of the ANSI
// code page (Windows-1252 outside Windows), CR LF lines: header, separator, each used row and a
// separator, the footer, and a last separator without a line end. An earlier export is never
// replaced: when the name is taken (by a file, a folder or a link, even a dangling one) the next
// free "-2", "-3", ... name is used. The file is written whole under a temporary name in the
// folder (created exclusively, so nothing is ever written through a link planted there) and
// only then renamed to its export name, exclusively too: a crash during the export leaves no
// partial file under an export's name, and a failed write (a full disk) leaves no file at all.
// Temporary files of an export cut short are removed by the next. The folder is never created.
// Returns the path written. Throws OperatorError naming the path when the folder is missing or
// the file cannot be written.
QString SalvaRegistros(const JournalModel& journal, const QString& footer, const QString& folder,
                       const QDateTime& now);

// The text in the ANSI code page: one byte per character, "?" for what it cannot hold.
QByteArray ansiBytes(const QString& text);

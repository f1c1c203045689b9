#pragma once

#include <SQLiteCpp/Exception.h>

#include <QFileDevice>
#include <QString>

// The one place that words failures of the data root's files for the operator, in Portuguese.
// SQLite and the operating system describe them in English ("unable to open database file",
// "No space left on device"); the texts here name the file and what is wrong with it instead,
// found by looking at the file, its folder and its disk.
namespace failures {

// What keeps a new file from being made in `folder`, found by making one there and removing it:
// the folder is missing, is a file, sits on a read-only or full disk, or takes no writes. A clause
// to follow a colon ("a pasta C:\KOR_QUIV16E\Registros não existe"); empty when a file can be
// made.
QString folderProblem(const QString& folder);

// What keeps the folder `folder` from being made: something other than a folder in its place, or
// what folderProblem finds in the nearest folder above it that exists. Never empty.
QString makeFolderProblem(const QString& folder);

// Why the file `path` could not be created or written, after `file` failed on it: what
// folderProblem finds, a folder standing at the file's place, or else the kind of failure that
// `file` reports. A clause to follow a colon; never empty.
QString fileProblem(const QString& path, const QFileDevice& file);

// What stands at the database file's place when it is not a file: "O banco de dados ... não
// existe." or "... é uma pasta, não um arquivo."; empty when a file is there.
QString databasePlaceProblem(const QString& file);

// The operator's sentence for an SQLite failure on the database file `file`: locked, read-only,
// not a database, damaged, disk full (also an input/output error on a nearly full disk, which is
// how SQLite reports a -shm or WAL file that cannot grow), a file that cannot be opened (a folder
// in its place, a folder that takes no writes), a missing table or column (`table`, when given,
// names the table the statement worked on). Anything else carries SQLite's own text as a quoted
// detail. `opening` words that fallback for a failed open.
QString databaseProblem(const QString& file, const SQLite::Exception& e, bool opening = false,
                        const QString& table = QString());

}  // namespace failures

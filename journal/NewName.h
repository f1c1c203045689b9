#pragma once

#include <QString>

class QFile;

// Gives a finished file its final name only when nothing carries that name yet: never over an
// existing file, folder or link (dangling or not), and never in two steps that another program
// could slip between. The one place where this differs from one system to another.
namespace new_name {

enum class Result {
    Done,
    Taken,   // something carries the name; the file keeps its old name
    Failed,  // the system refused for another reason; the file keeps its old name
};

// On Result::Failed, `error` (when given) holds the system's reason.
Result renameTo(const QString& from, const QString& to, QString* error = nullptr);

// Asks the system to put an open file's bytes on the disk before it is renamed, so that a power
// cut right after the rename cannot leave an empty file under the final name.
bool syncToDisk(QFile& file);

}  // namespace new_name

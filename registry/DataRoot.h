#pragma once

#include <QString>

// Where the panel keeps its data. The one place that knows the platform's fixed folder and the
// KOR_QUIV16E_DIR override.
namespace DataRoot {

// C:\KOR_QUIV16E on Windows, $HOME/KOR_QUIV16E elsewhere; KOR_QUIV16E_DIR replaces it when set.
QString path();

// The database file "Bd" (no extension) under the root.
QString databaseFile();

// The export folder's name; the folder sits beside the database file.
inline constexpr const char* kExportFolderName = "Registros";

// The export folder "Registros" under the root.
QString exportFolder();

}  // namespace DataRoot

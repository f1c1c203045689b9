#pragma once

#include <QList>
#include <optional>

#include "registry/SiteFields.h"

class QListWidget;
class QListWidgetItem;

// The site list ListBox1: each line shows a site's name and keeps the row it stands for, so
// that a click loads the row clicked, never another row of the same name.
namespace site_list {

// Empties `list` and fills it with `sites`; the list sorts them for display.
void fill(QListWidget& list, const QList<SiteEntry>& sites);

// The row the line stands for; none for a line not filled by fill().
std::optional<qint64> rowOf(const QListWidgetItem& item);

}  // namespace site_list

#include "registry/ui/SiteList.h"

#include <QListWidget>

namespace site_list {

namespace {
constexpr int kRowRole = Qt::UserRole;
}  // namespace

void fill(QListWidget& list, const QList<SiteEntry>& sites) {
    list.clear();
    for (const SiteEntry& site : sites) {
        auto* item = new QListWidgetItem(site.local);
        item->setData(kRowRole, site.rowId);
        list.addItem(item);
    }
}

std::optional<qint64> rowOf(const QListWidgetItem& item) {
    const QVariant row = item.data(kRowRole);
    if (!row.isValid())
        return std::nullopt;
    return row.toLongLong();
}

}  // namespace site_list

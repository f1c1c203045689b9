#include "registry/ui/SiteList.h"

#include <QListWidget>

namespace site_list {

namespace {

constexpr int kRowRole = Qt::UserRole;

// Sorted by name as the list sorts; lines of one name keep table order, the older site first,
// the same at every start.
class SiteItem : public QListWidgetItem {
  public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& other) const override {
        if (QListWidgetItem::operator<(other))
            return true;
        if (other.QListWidgetItem::operator<(*this))
            return false;
        return data(kRowRole).toLongLong() < other.data(kRowRole).toLongLong();
    }
};

}  // namespace

void fill(QListWidget& list, const QList<SiteEntry>& sites) {
    list.clear();
    for (const SiteEntry& site : sites) {
        auto* item = new SiteItem(site.local);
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

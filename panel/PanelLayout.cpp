/*
 * Works out the I/O panel's geometry. Column edges come from a fixed pitch plus a per-column
 * indent. The item rectangles are built once on the first call to items(), and the filler
 * rectangles are a fixed table. itemName gives each item its objectName from its kind and a
 * two-digit channel.
 */
#include "panel/PanelLayout.h"

namespace panel_layout {

namespace {

// The first column's items hug the panel's left edge; the others are indented in their column.
int itemMargin(int column) {
    return column == 1 ? 0 : 18;
}

}  // namespace

int columnLeft(int column) {
    // Column 1 starts at 0, column 2 at 200 + 18 = 218 and column 4 at 600 + 18 = 618.
    return kColumnPitch * (column - 1) + itemMargin(column);
}

int columnRight(int column) {
    // The end is exclusive, so column 2 ends at 218 + 182 = 400.
    return columnLeft(column) + kItemWidth;
}

const std::array<ItemPlace, kItems>& items() {
    // The lambda runs only on the first call, and every later call returns the same array.
    static const std::array<ItemPlace, kItems> all = [] {
        std::array<ItemPlace, kItems> result;
        for (int i = 0; i < kItems; ++i) {
            // The first kChannels indices are inputs and the rest outputs. For example, i = 20
            // gives Saida channel 5, column 20 / 8 + 1 = 3 and row 4, so x = 418 and y = 49 + 4 ×
            // 35 = 189.
            const ItemKind kind = i < kChannels ? ItemKind::Entrada : ItemKind::Saida;
            const int channel = i % kChannels + 1;
            const int column = i / kRows + 1;
            const int row = i % kRows;
            result[i] = {kind, channel, itemName(kind, channel),
                         QRect(columnLeft(column), kHeaderHeight + row * kItemHeight, kItemWidth,
                               kItemHeight)};
        }
        return result;
    }();
    return all;
}

const std::array<FillerPlace, 4>& fillers() {
    static const std::array<FillerPlace, 4> all{{
        {QStringLiteral("Rectangle4"), QRect(182, 234, 17, 50)},
        {QStringLiteral("Rectangle5"), QRect(382, 232, 17, 50)},
        {QStringLiteral("Rectangle6"), QRect(582, 234, 17, 50)},
        {QStringLiteral("Rectangle7"), QRect(782, 234, 17, 50)},
    }};
    return all;
}

}  // namespace panel_layout

QString itemName(ItemKind kind, int channel) {
    return QStringLiteral("%1%2")
        .arg(kind == ItemKind::Entrada ? QStringLiteral("Entrada") : QStringLiteral("Saida"))
        .arg(channel, 2, 10, QLatin1Char('0'));
}

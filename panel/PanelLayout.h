#pragma once

#include <QRect>
#include <QString>
#include <array>

#include "registry/Channels.h"

// Geometry of the I/O panel, shared by the widget that draws it and by the window-width rule,
// so the two cannot drift apart.
enum class ItemKind { Entrada, Saida };

struct ItemPlace {
    ItemKind kind;
    int channel;   // 1..16
    QString name;  // "Entrada01" .. "Saida16", the item's objectName
    QRect rect;    // in panel coordinates
};

namespace panel_layout {

inline constexpr int kWidth = 865;
inline constexpr int kHeight = 335;
inline constexpr int kHeaderHeight = 49;
inline constexpr int kHeaderMargin = 2;
inline constexpr int kItemWidth = 182;
inline constexpr int kItemHeight = 35;
inline constexpr int kRows = 8;
inline constexpr int kColumns = 4;
inline constexpr int kColumnPitch = 200;
inline constexpr int kLedSize = 25;
inline constexpr int kItems = 2 * kChannels;  // inputs, then outputs

// Column 1..4: where its items begin and end, x in panel coordinates (end exclusive).
int columnLeft(int column);
int columnRight(int column);

// The 32 items in panel order: Entrada01..16 then Saida01..16, filled column by column.
const std::array<ItemPlace, kItems>& items();

// The four white fillers Rectangle4..Rectangle7 in the gaps right of each column.
struct FillerPlace {
    QString name;
    QRect rect;
};
const std::array<FillerPlace, 4>& fillers();

}  // namespace panel_layout

// "Entrada01" / "Saida16".
QString itemName(ItemKind kind, int channel);

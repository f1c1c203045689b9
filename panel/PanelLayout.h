#pragma once

#include <QRect>
#include <QString>
#include <array>

// Geometry of the I/O panel, shared by the widget that draws it and by the window-width rule,
// so the two cannot drift apart.
enum class ItemKind { Entrada, Saida };

struct ItemPlace {
    ItemKind kind;
    int canal;     // 1..16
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

// Column 1..4: where its items begin and end, x in panel coordinates (end exclusive).
int columnLeft(int column);
int columnRight(int column);

// The 32 items in panel order: Entrada01..16 then Saida01..16, filled column by column.
const std::array<ItemPlace, 32>& items();

// The four white fillers Rectangle4..Rectangle7 in the gaps right of each column.
struct FillerPlace {
    QString name;
    QRect rect;
};
const std::array<FillerPlace, 4>& fillers();

}  // namespace panel_layout

// "Entrada01" / "Saida16".
QString Nome_Item(ItemKind kind, int canal);

// Window width of the ComboBox2 position (0, 1, 2 -> 416, 616, 816), frame included, as the
// panel was drawn for a 16-pixel frame. Any other position follows the same comparisons
// (below 1 -> 416, above 1 -> 816).
int Largura_Posicao(int posicao);

// The client width (QWidget::width) to give the main window for ComboBox2 position `posicao`,
// so that exactly columns 1-2, 1-3 or 1-4 of the panel are fully in view and not one pixel of
// the next column shows. `moldura` is the frame width around the client area as measured
// (frameGeometry().width() - width(); 0 without a window manager), `recuoPainel` the panel's
// left edge in window coordinates. The drawn width minus the frame is kept whenever it fits,
// otherwise it is pulled into the range that shows the right columns.
int Largura_Cliente(int posicao, int moldura, int recuoPainel = 0);

#include "panel/PanelLayout.h"

#include <algorithm>

namespace panel_layout {

namespace {

// The first column's items hug the panel's left edge; the others are indented in their column.
int itemMargin(int column) {
    return column == 1 ? 0 : 18;
}

}  // namespace

int columnLeft(int column) {
    return kColumnPitch * (column - 1) + itemMargin(column);
}

int columnRight(int column) {
    return columnLeft(column) + kItemWidth;
}

const std::array<ItemPlace, 32>& items() {
    static const std::array<ItemPlace, 32> all = [] {
        std::array<ItemPlace, 32> result;
        for (int i = 0; i < 32; ++i) {
            const ItemKind kind = i < 16 ? ItemKind::Entrada : ItemKind::Saida;
            const int canal = i % 16 + 1;
            const int column = i / kRows + 1;
            const int row = i % kRows;
            result[i] = {kind, canal, Nome_Item(kind, canal),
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

QString Nome_Item(ItemKind kind, int canal) {
    return QStringLiteral("%1%2")
        .arg(kind == ItemKind::Entrada ? QStringLiteral("Entrada") : QStringLiteral("Saida"))
        .arg(canal, 2, 10, QLatin1Char('0'));
}

int Largura_Posicao(int posicao) {
    int largura = 416;
    if (posicao > 0)
        largura = 616;
    if (posicao > 1)
        largura = 816;
    return largura;
}

int Largura_Cliente(int posicao, int moldura, int recuoPainel) {
    using namespace panel_layout;
    const int lastColumn = posicao > 1 ? 4 : posicao > 0 ? 3 : 2;
    // Fully in view: the last column's right edge. Nothing of the next: one pixel short of its
    // left edge. The fourth column has no neighbour, the panel's own edge bounds it.
    const int least = recuoPainel + columnRight(lastColumn);
    const int most = recuoPainel + (lastColumn < kColumns ? columnLeft(lastColumn + 1) : kWidth);
    return std::clamp(Largura_Posicao(posicao) - std::max(moldura, 0), least, most);
}

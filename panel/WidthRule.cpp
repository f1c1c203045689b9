#include "panel/WidthRule.h"

#include <algorithm>

#include "panel/PanelLayout.h"

int drawnWindowWidth(int posicao) {
    int largura = 416;
    if (posicao > 0)
        largura = 616;
    if (posicao > 1)
        largura = 816;
    return largura;
}

int clientWidthFor(int posicao, int moldura, int panelIndent) {
    using namespace panel_layout;
    const int lastColumn = posicao > 1 ? 4 : posicao > 0 ? 3 : 2;
    // Fully in view: the last column's right edge. Nothing of the next: one pixel short of its
    // left edge. The fourth column has no neighbour, the panel's own edge bounds it.
    const int least = panelIndent + columnRight(lastColumn);
    const int most = panelIndent + (lastColumn < kColumns ? columnLeft(lastColumn + 1) : kWidth);
    return std::clamp(drawnWindowWidth(posicao) - std::max(moldura, 0), least, most);
}

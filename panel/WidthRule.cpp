#include "panel/WidthRule.h"

#include <algorithm>

#include "panel/PanelLayout.h"

int drawnWindowWidth(int position) {
    int width = 416;
    if (position > 0)
        width = 616;
    if (position > 1)
        width = 816;
    return width;
}

int clientWidthFor(int position, int frameWidth, int panelIndent) {
    using namespace panel_layout;
    const int lastColumn = position > 1 ? 4 : position > 0 ? 3 : 2;
    // Fully in view: the last column's right edge. Nothing of the next: one pixel short of its
    // left edge. The fourth column has no neighbour, the panel's own edge bounds it.
    const int least = panelIndent + columnRight(lastColumn);
    const int most = panelIndent + (lastColumn < kColumns ? columnLeft(lastColumn + 1) : kWidth);
    return std::clamp(drawnWindowWidth(position) - std::max(frameWidth, 0), least, most);
}

#include <gtest/gtest.h>

#include "panel/PanelLayout.h"
#include "panel/WidthRule.h"

using namespace panel_layout;

TEST(PanelLayout, ItemsFillFourColumnsOfEightColumnByColumn) {
    const auto& all = items();
    EXPECT_EQ(all[0].name, "Entrada01");
    EXPECT_EQ(all[0].rect, QRect(0, 49, 182, 35));
    EXPECT_EQ(all[7].rect.topLeft(), QPoint(0, 49 + 7 * 35));
    EXPECT_EQ(all[8].name, "Entrada09");
    EXPECT_EQ(all[8].rect.topLeft(), QPoint(218, 49));
    EXPECT_EQ(all[16].name, "Saida01");
    EXPECT_EQ(all[16].kind, ItemKind::Saida);
    EXPECT_EQ(all[16].channel, 1);
    EXPECT_EQ(all[16].rect.topLeft(), QPoint(418, 49));
    EXPECT_EQ(all[31].name, "Saida16");
    EXPECT_EQ(all[31].rect, QRect(618, 294, 182, 35));
    EXPECT_LE(all[31].rect.bottom() + 1, kHeight);
}

// The operator reads every item whole: no item covers part of another, none reaches into the
// header strip or out of the panel.
TEST(PanelLayout, NoTwoItemsOverlap) {
    const auto& all = items();
    const QRect itemArea(0, kHeaderHeight, kWidth, kHeight - kHeaderHeight);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(itemArea.contains(all[i].rect)) << all[i].name.toStdString();
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i].rect.intersects(all[j].rect))
                << all[i].name.toStdString() << " covers " << all[j].name.toStdString();
    }
}

namespace {

// Output column of a Saida item as the operator counts them: outputs 1-8 are the first,
// outputs 9-16 the second.
int outputColumn(const ItemPlace& item) {
    return (item.channel - 1) / kRows + 1;
}

}  // namespace

// At selector position k the inputs and the first k output columns are wholly in view, and not
// one pixel of output column k+1 (or any later one) shows, whatever the frame around the window
// and wherever the panel sits in it.
TEST(PanelLayout, WidthRuleShowsExactlyTheChosenColumns) {
    for (int posicao : {0, 1, 2}) {
        for (int moldura : {0, 8, 16, 24, 40}) {
            for (int recuo : {0, 1, 3}) {
                const int client = clientWidthFor(posicao, moldura, recuo);
                for (const ItemPlace& item : items()) {
                    SCOPED_TRACE(testing::Message()
                                 << "position " << posicao << " frame " << moldura << " panel at "
                                 << recuo << ": " << item.name.toStdString());
                    const int left = recuo + item.rect.left();
                    const int right = recuo + item.rect.right();  // last pixel column
                    const bool wanted =
                        item.kind == ItemKind::Entrada || outputColumn(item) <= posicao;
                    if (wanted)
                        EXPECT_LT(right, client) << "cut off at " << client;
                    else
                        EXPECT_GE(left, client) << "shows inside " << client;
                }
            }
        }
    }
}

// The drawn window widths, frame included, are kept wherever they show the right columns.
TEST(PanelLayout, WidthRuleKeepsTheDrawnWidthsWhereTheyFit) {
    EXPECT_EQ(drawnWindowWidth(0), 416);
    EXPECT_EQ(drawnWindowWidth(1), 616);
    EXPECT_EQ(drawnWindowWidth(2), 816);
    EXPECT_EQ(clientWidthFor(0, 0), 416);
    EXPECT_EQ(clientWidthFor(0, 16), 400);
    EXPECT_EQ(clientWidthFor(1, 16), 600);
    EXPECT_EQ(clientWidthFor(2, 16), 800);
    EXPECT_EQ(clientWidthFor(2, 0), 816);
    EXPECT_EQ(clientWidthFor(0, 24), 400);  // a wide frame would cut column 2
}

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
    EXPECT_EQ(all[16].canal, 1);
    EXPECT_EQ(all[16].rect.topLeft(), QPoint(418, 49));
    EXPECT_EQ(all[31].name, "Saida16");
    EXPECT_EQ(all[31].rect, QRect(618, 294, 182, 35));
    EXPECT_LE(all[31].rect.bottom() + 1, kHeight);
}

// Whatever the frame, the window shows the chosen columns whole and not one pixel of the next.
TEST(PanelLayout, WidthRuleShowsExactlyTheChosenColumns) {
    const struct {
        int posicao;
        int lastColumn;
        int design;  // frame included, as drawn for a 16-pixel frame
    } positions[] = {{0, 2, 416}, {1, 3, 616}, {2, 4, 816}};
    for (const auto& p : positions) {
        EXPECT_EQ(drawnWindowWidth(p.posicao), p.design);
        for (int moldura : {0, 8, 16, 24, 40}) {
            for (int recuo : {0, 1, 3}) {
                const int client = clientWidthFor(p.posicao, moldura, recuo);
                SCOPED_TRACE(testing::Message() << "position " << p.posicao << " frame " << moldura
                                                << " panel at " << recuo);
                EXPECT_GE(client, recuo + columnRight(p.lastColumn));
                if (p.lastColumn < kColumns) {
                    EXPECT_LE(client, recuo + columnLeft(p.lastColumn + 1));
                }
                // Where the drawn width fits, it is kept.
                if (moldura <= 16 && recuo == 0) {
                    EXPECT_EQ(client + moldura, p.design);
                }
            }
        }
    }
    EXPECT_EQ(clientWidthFor(0, 0), 416);
    EXPECT_EQ(clientWidthFor(0, 16), 400);
    EXPECT_EQ(clientWidthFor(1, 16), 600);
    EXPECT_EQ(clientWidthFor(2, 16), 800);
    EXPECT_EQ(clientWidthFor(2, 0), 816);
    EXPECT_EQ(clientWidthFor(0, 24), 400);  // a wide frame would cut column 2
}

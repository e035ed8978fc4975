// The colour entry panel's layout on the Options pages' 79 x 122 host and
// which points choose a cell.
#include "options/color_enter_panel.h"

#include <gtest/gtest.h>

namespace {

using namespace zul::options;

TEST(ColorEnterPanel, LaysOutTheCellsAndTheButtonOnTheHostsSize) {
    const ColorPanelLayout l = LayOutColorPanel(79, 122);
    const int lefts[] = {5, 23, 41, 59}, tops[] = {4, 22, 40, 58, 76};
    for (int i = 0; i < kColorRows; ++i)
        for (int j = 0; j < kColorColumns; ++j)
            EXPECT_EQ(l.cells[std::size_t(i * 4 + j)],
                      (PanelRect{lefts[j], tops[i], lefts[j] + 16, tops[i] + 16}))
                << "row " << i << " column " << j;
    EXPECT_EQ(l.other, (PanelRect{4, 101, 57, 118}));
    EXPECT_EQ(l.current, (PanelRect{59, 101, 75, 118}));
    EXPECT_EQ(l.bevel, (PanelRect{4, 96, 75, 98}));
    // A wider host spreads the remainder of its width before the first column.
    const ColorPanelLayout wide = LayOutColorPanel(88, 122);
    EXPECT_EQ(wide.cells[0].left, 2 + 4);
    EXPECT_EQ(wide.cells[1].left - wide.cells[0].left, 20);
}

TEST(ColorEnterPanel, OnlyPointsStrictlyInsideACellChooseIt) {
    const ColorPanelLayout l = LayOutColorPanel(79, 122);
    struct Case {
        int x, y, index;
    } cases[] = {
        {13, 12, 0},   // inside the first cell
        {5, 12, -1},   // on its left edge
        {21, 12, -1},  // on its right edge
        {13, 4, -1},   // on its top edge
        {22, 12, -1},  // the gap between the first two cells
        {24, 30, 5},   // row 2, column 2: maroon
        {70, 90, 19},  // the last cell
        {30, 110, -1}, // the "Other..." button is no cell
        {67, 110, -1}, // nor the current-colour field
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellAt(l, c.x, c.y), c.index) << c.x << "," << c.y;
    EXPECT_EQ(kColorPalette[5], 0x000080u);
    EXPECT_EQ(kColorPalette[4], 0x0000FFu) << "red";
    EXPECT_EQ(CellNumber(5), 6);
    EXPECT_EQ(CellNumber(19), 23);
}

} // namespace

// The playlist pane's layout: the top bars, the tree and list side by side,
// the property area at the bottom, and the splitters that follow their parts.

#include "library/pane_layout.h"

#include <gtest/gtest.h>

namespace zul::library {
namespace {

using R = PaneRect;

TEST(PaneLayout, PartsShareThePane) {
    struct Case {
        const char* what;
        PaneSizes sizes;
        PaneLayout expected;
    } cases[] = {
        {"everything shown",
         {true, true, 100, 120},
         {R{0, 0, 400, 60, true}, R{0, 60, 400, 13, true}, R{0, 73, 120, 226, true}, R{120, 73, 1, 226, true},
          R{121, 73, 279, 226, true}, R{0, 299, 400, 1, true}, R{0, 300, 400, 100, true}}},
        {"no tool bar: the status bar on top",
         {false, true, 0, 0},
         {R{}, R{0, 0, 400, 13, true}, R{}, R{}, R{0, 13, 400, 387, true}, R{}, R{}}},
        {"favourites only: no top area, sizes 0",
         {true, false, 0, 0},
         {R{}, R{}, R{}, R{}, R{0, 0, 400, 400, true}, R{}, R{}}},
        {"sizes larger than the pane are cut to it",
         {true, true, 1000, 1000},
         {R{0, 0, 400, 60, true}, R{0, 60, 400, 13, true}, R{0, 73, 400, 0, true}, R{},
          R{400, 73, 0, 0, true}, R{0, 72, 400, 1, false}, R{0, 73, 400, 327, true}}},
    };
    for (const auto& c : cases) {
        const PaneLayout l = LayOutPane(400, 400, c.sizes);
        EXPECT_EQ(l.toolBar, c.expected.toolBar) << c.what;
        EXPECT_EQ(l.statusBar, c.expected.statusBar) << c.what;
        EXPECT_EQ(l.tree, c.expected.tree) << c.what;
        EXPECT_EQ(l.treeSplitter, c.expected.treeSplitter) << c.what;
        EXPECT_EQ(l.list, c.expected.list) << c.what;
        EXPECT_EQ(l.propertySplitter, c.expected.propertySplitter) << c.what;
        EXPECT_EQ(l.properties, c.expected.properties) << c.what;
    }
}

TEST(PaneLayout, ATinyPaneNeverGivesNegativeSizes) {
    for (const int w : {0, 1, 5})
        for (const int h : {0, 1, 30, 80}) {
            const PaneLayout l = LayOutPane(w, h, PaneSizes{true, true, 50, 50});
            for (const PaneRect& r :
                 {l.toolBar, l.statusBar, l.tree, l.treeSplitter, l.list, l.propertySplitter, l.properties}) {
                EXPECT_GE(r.width, 0) << w << "x" << h;
                EXPECT_GE(r.height, 0) << w << "x" << h;
                EXPECT_LE(r.top + r.height, h) << w << "x" << h;
                EXPECT_LE(r.left + r.width, w) << w << "x" << h;
            }
        }
    EXPECT_TRUE(FavoritesOnly(1));
    EXPECT_FALSE(FavoritesOnly(2));
    EXPECT_TRUE(AppliesSavedSizes(0));
    EXPECT_FALSE(AppliesSavedSizes(2)) << "other styles neither load sizes nor switch to favourites";
}

} // namespace
} // namespace zul::library

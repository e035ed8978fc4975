// The playlist pane's layout: the top bars, the tree and list side by side,
// the property area at the bottom, and the splitters that follow their parts.

#include "library/pane_layout.h"

#include <gtest/gtest.h>

#include <vector>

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

TEST(PaneLayout, PlaylistOptionsTogglesShowAndHideTheParts) {
    enum Toggle { Tree, List, Properties };
    struct Case {
        const char* what;
        PaneSizes before;
        std::vector<Toggle> toggles;
        int treeWidth, listWidth, propertyHeight;
    } cases[] = {
        {"tree hidden: the list fills the row", {true, true, 100, 120}, {Tree}, 0, 400, 100},
        {"tree back at half the width", {true, true, 100, 0}, {Tree}, 200, 199, 100},
        {"list hidden: the tree fills the row", {true, true, 100, 120}, {List}, 400, 0, 100},
        {"list back beside a half-width tree", {true, true, 100, 120}, {List, List}, 200, 199, 100},
        {"the tree hidden while the list is: the list takes the row",
         {true, true, 100, 120},
         {List, Tree},
         0,
         400,
         100},
        {"the list hidden while the tree is: the tree takes the row",
         {true, true, 100, 0},
         {List},
         400,
         0,
         100},
        {"properties hidden", {true, true, 100, 120}, {Properties}, 120, 279, 0},
        {"properties back at a fifth of the height", {true, true, 0, 120}, {Properties}, 120, 279, 80},
    };
    for (const auto& c : cases) {
        PaneSizes s = c.before;
        for (const Toggle t : c.toggles) {
            const PaneLayout now = LayOutPane(400, 400, s);
            s = t == Tree   ? ToggleTreeWindow(s, now, 400)
                : t == List ? ToggleListWindow(s, now, 400)
                            : TogglePropertiesWindow(s, now, 400);
        }
        const PaneLayout l = LayOutPane(400, 400, s);
        EXPECT_EQ(l.tree.visible ? l.tree.width : 0, c.treeWidth) << c.what;
        EXPECT_EQ(l.list.visible ? l.list.width : 0, c.listWidth) << c.what;
        EXPECT_EQ(l.properties.visible ? l.properties.height : 0, c.propertyHeight) << c.what;
        EXPECT_EQ(l.treeSplitter.visible, l.tree.width > 0 && l.list.width > 0) << c.what;
        EXPECT_EQ(l.propertySplitter.visible, l.properties.height > 0) << c.what;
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

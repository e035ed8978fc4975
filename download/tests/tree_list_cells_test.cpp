#include "download/tree_list_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zul::download;

TEST(TreeListCells, CellsOfANodesText) {
    struct Case {
        const char *text, *separator;
        std::vector<std::string> cells; // cells 0.. then one past the last
    };
    const Case cases[] = {
        {"a;b;c", ";", {"a", "b", "c", ""}},
        {"a||b||", "||", {"a", "b", "", ""}}, // a separator of two characters goes whole
        {"", ";", {"", ""}},
        {";x", ";", {"", "x", ""}},
    };
    for (const Case& c : cases)
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(GetNodeColumn(c.text, c.separator, i), c.cells[i]) << c.text << " cell " << i;

    struct Set {
        std::size_t cell;
        const char* after;
        bool changed;
    };
    for (const Set& s : {Set{1, "a;x;c", true}, Set{2, "a;b;x", true}, Set{0, "x;b;c", true},
                         Set{5, "a;b;c", false}, Set{3, "a;b;c", false}}) {
        std::string text = "a;b;c";
        EXPECT_EQ(SetNodeColumn(text, ";", s.cell, "x"), s.changed) << s.cell;
        EXPECT_EQ(text, s.after) << s.cell;
    }
    std::string wide = "a||b||c";
    ASSERT_TRUE(SetNodeColumn(wide, "||", 1, "xyz"));
    EXPECT_EQ(wide, "a||xyz||c");
}

TEST(TreeListCells, ARowsCellsUnderTheColumns) {
    // Columns 100, 50, 60; the text starts after indent and picture at 35;
    // the row ends at 400; a list 300 wide; margin 4.
    const RowGeometry g{{100, 50, 60}, 35, 400, 300, 4};
    struct Box {
        const char* text;
        int column, left, right;
    };
    struct Case {
        const char* text;
        std::vector<Box> boxes;
    };
    const Case cases[] = {
        // Fewer cells than columns: the others stay empty.
        {"name;50%", {{"name", 0, 35, 96}, {"50%", 1, 100, 146}}},
        {"a;b;c", {{"a", 0, 35, 96}, {"b", 1, 100, 146}, {"c", 2, 150, 206}}},
        // More cells than columns: the list's width, and the last one reaches the row's end.
        {"a;b;c;d;e",
         {{"a", 0, 35, 96},
          {"b", 1, 100, 146},
          {"c", 2, 150, 206},
          {"d", -1, 210, 506},
          {"e", -1, 510, 396}}},
        // An empty text is still one cell.
        {"", {{"", 0, 35, 96}}},
    };
    for (const Case& c : cases) {
        const std::vector<CellBox> cells = LayoutRow(c.text, ";", g);
        ASSERT_EQ(cells.size(), c.boxes.size()) << c.text;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].text, c.boxes[i].text) << c.text << " cell " << i;
            EXPECT_EQ(cells[i].column, c.boxes[i].column) << c.text << " cell " << i;
            EXPECT_EQ(cells[i].left, c.boxes[i].left) << c.text << " cell " << i;
            EXPECT_EQ(cells[i].right, c.boxes[i].right) << c.text << " cell " << i;
        }
    }
    // Without column lines the margin is 2.
    const std::vector<CellBox> narrow = LayoutRow("a;b", ";", RowGeometry{{100, 50}, 35, 400, 300, 2});
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_EQ(narrow[0].right, 98);
    EXPECT_EQ(narrow[1].left, 100);
    EXPECT_EQ(narrow[1].right, 148);
}

TEST(TreeListCells, HeaderSectionsAndWidths) {
    const std::vector<int> widths{300, 50, 50};
    struct Hit {
        int x, section;
    };
    for (const Hit& h : {Hit{-5, -1}, Hit{0, -1}, Hit{1, 0}, Hit{300, 0}, Hit{301, 1}, Hit{350, 1},
                         Hit{351, 2}, Hit{2000, 2}})
        EXPECT_EQ(SectionAt(widths, h.x), h.section) << h.x;
    EXPECT_EQ(SectionAt({}, 10), -1);

    EXPECT_EQ(FirstColumnWidth(10, 19, 16), 35) << "snaps back to indent plus picture";
    EXPECT_EQ(FirstColumnWidth(10, 19, 0), 19) << "the indent alone without pictures";
    EXPECT_EQ(FirstColumnWidth(120, 19, 16), 120);

    using W = std::vector<int>;
    struct Stored {
        W in, out;
    };
    for (const Stored& s :
         {Stored{{0, 0, 0, 0, 0, 0}, {300, 50, 50, 50, 50, 300}},
          Stored{{200, 0, 70, 0, 0, 100}, {200, 1, 70, 1, 1, 300}},
          Stored{{0, 0, 0, 0, 0, 101}, {1, 1, 1, 1, 1, 101}}, Stored{{}, {300, 50, 50, 50, 50, 300}}})
        EXPECT_EQ(DownloaderColumnWidths(s.in), s.out) << ::testing::PrintToString(s.in);
}

} // namespace

// The geometry of the column tree list, apart from any window: a node's one
// text cut into cells at a separator, the cells laid out under the columns of
// the header, the header section under a point, the narrowest first column,
// and the downloader's column widths as stored in its options.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zul::download {

// Cell i of the text (cells are the parts between separators, the last part
// included; counted from 0); empty when the text has fewer cells.
[[nodiscard]] std::string GetNodeColumn(std::string_view text, std::string_view separator, std::size_t i);
// Replaces cell i, keeping every other cell and separator; false (the text
// unchanged) when it has fewer cells.
bool SetNodeColumn(std::string& text, std::string_view separator, std::size_t i, std::string_view value);

// One cell of a row as it is drawn: its text, the column it belongs to (-1
// past the last column: it takes the list's font), and the box it is drawn in
// (left to right, the margin already taken off the right).
struct CellBox {
    std::string text;
    int column;
    int left, right;
};
struct RowGeometry {
    std::vector<int> widths; // the columns' widths
    int textLeft;            // where the first cell's text starts (after indent and picture)
    int rowRight;            // the row's right edge
    int listWidth;           // the width of a cell past the last column
    int margin;              // the cell margin: 4 with column lines, 2 without
};
// The cells of a node's text: at least one (an empty text draws one empty
// cell), then one per separator. Cell 0 ends at column 0's width (measured
// from the client area's left, so it holds the indent); cell i ends at its
// own left plus column i's width (the list's width past the last column), and
// the last cell past the last column reaches the row's right edge. Each box
// ends a margin before that edge, and the next cell starts a margin after the
// box.
[[nodiscard]] std::vector<CellBox> LayoutRow(std::string_view text, std::string_view separator,
                                             const RowGeometry& g);

// The header section under x: the number of sections that begin left of x,
// less one (so -1 at or left of 0, the last section past the right end; a
// point on a border belongs to the section on its left).
[[nodiscard]] int SectionAt(const std::vector<int>& widths, int x);

// The width column 0 keeps when the user drags it: at least the indent plus
// the picture width (the indent alone without pictures).
[[nodiscard]] int FirstColumnWidth(int dragged, int indent, int imageWidth);

// The downloader's six column widths as read from its options: all 0 gives
// 300, 50, 50, 50, 50, 300; then each of the first five at 0 becomes 1, and a
// URL column of 100 or less becomes 300.
[[nodiscard]] std::vector<int> DownloaderColumnWidths(std::vector<int> stored);

} // namespace zul::download

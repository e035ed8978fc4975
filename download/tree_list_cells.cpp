#include "download/tree_list_cells.h"

#include <algorithm>

namespace zul::download {

namespace {

// Where cell i begins and ends in the text; false when there is no cell i.
bool CellSpan(std::string_view text, std::string_view separator, std::size_t i, std::size_t& begin,
              std::size_t& end) {
    begin = 0;
    for (std::size_t cell = 0;; ++cell) {
        const std::size_t sep = separator.empty() ? std::string_view::npos : text.find(separator, begin);
        end = sep == std::string_view::npos ? text.size() : sep;
        if (cell == i) return true;
        if (sep == std::string_view::npos) return false;
        begin = sep + separator.size();
    }
}

} // namespace

std::string GetNodeColumn(std::string_view text, std::string_view separator, std::size_t i) {
    std::size_t b = 0, e = 0;
    return CellSpan(text, separator, i, b, e) ? std::string(text.substr(b, e - b)) : std::string();
}

bool SetNodeColumn(std::string& text, std::string_view separator, std::size_t i, std::string_view value) {
    std::size_t b = 0, e = 0;
    if (!CellSpan(text, separator, i, b, e)) return false;
    text.replace(b, e - b, value);
    return true;
}

std::vector<CellBox> LayoutRow(std::string_view text, std::string_view separator, const RowGeometry& g) {
    std::vector<CellBox> cells;
    const int columns = static_cast<int>(g.widths.size());
    int left = g.textLeft;
    std::string_view rest = text;
    for (int i = 0;; ++i) {
        const std::size_t sep = separator.empty() ? std::string_view::npos : rest.find(separator);
        const bool last = sep == std::string_view::npos;
        CellBox cell;
        cell.text = std::string(last ? rest : rest.substr(0, sep));
        cell.column = i < columns ? i : -1;
        cell.left = left;
        // Past the last column a cell is as wide as the list; the last one
        // there reaches the row's end.
        const int width = i < columns ? g.widths[static_cast<std::size_t>(i)] : g.listWidth;
        int right = i == 0 ? width : left + width;
        if (last && i >= columns) right = g.rowRight;
        cell.right = right - g.margin;
        cells.push_back(std::move(cell));
        if (last) break;
        rest.remove_prefix(sep + separator.size());
        left = right; // the drawn right edge plus the margin
    }
    return cells;
}

int SectionAt(const std::vector<int>& widths, int x) {
    int count = 0, begin = 0;
    for (int w : widths) {
        if (begin >= x) break;
        ++count;
        begin += w;
    }
    return count - 1;
}

int FirstColumnWidth(int dragged, int indent, int imageWidth) {
    return std::max(dragged, indent + imageWidth);
}

std::vector<int> DownloaderColumnWidths(std::vector<int> w) {
    w.resize(6, 0);
    if (std::all_of(w.begin(), w.end(), [](int v) { return v == 0; })) w = {300, 50, 50, 50, 50, 300};
    for (int i = 0; i < 5; ++i)
        if (w[i] == 0) w[i] = 1;
    if (w[5] <= 100) w[5] = 300;
    return w;
}

} // namespace zul::download

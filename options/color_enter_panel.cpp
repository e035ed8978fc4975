#include "options/color_enter_panel.h"

namespace zul::options {

ColorPanelLayout LayOutColorPanel(int width, int height) {
    ColorPanelLayout l;
    const int q = (width - 6) / 4, r = (width - 6) % 4, h = (height - 12) / 6;
    for (int i = 0; i < kColorRows; ++i)
        for (int j = 0; j < kColorColumns; ++j) {
            PanelRect& c = l.cells[std::size_t(i * kColorColumns + j)];
            c.left = r + j * q + 4;
            c.top = i * h + 4;
            c.right = c.left + q - 2;
            c.bottom = c.top + h - 2;
        }
    const int buttonTop = l.cells[std::size_t((kColorRows - 1) * kColorColumns)].bottom + 9;
    l.other = {r + 3, buttonTop, r + 3 * q + 2, height - 4};
    l.current = {l.other.right + 2, buttonTop, width - 4, height - 4};
    l.bevel = {r + 3, buttonTop - 5, width - 4, buttonTop - 3};
    return l;
}

int CellAt(const ColorPanelLayout& layout, int x, int y) {
    for (int i = 0; i < kColorCells; ++i)
        if (layout.cells[std::size_t(i)].StrictlyHolds(x, y)) return i;
    return -1;
}

} // namespace zul::options

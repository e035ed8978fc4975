// The colour entry panel's layout: twenty colour cells in five rows of four,
// the "Other..." button and the current-colour field under them, all
// computed from the size of the panel that hosts it. Cells are numbered by
// row times 5 plus column (0-3, 5-8, 10-13, 15-18, 20-23), the numbers the
// panel's highlight keeps.
#pragma once

#include <array>
#include <cstdint>

namespace zul::options {

struct PanelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    // Both edges excluded: a point on a cell's edge chooses nothing.
    [[nodiscard]] bool StrictlyHolds(int x, int y) const {
        return x > left && x < right && y > top && y < bottom;
    }
    bool operator==(const PanelRect&) const = default;
};

inline constexpr int kColorRows = 5, kColorColumns = 4, kColorCells = kColorRows * kColorColumns;

// The palette in cell order, Windows colour values (0x00BBGGRR).
inline constexpr std::array<std::uint32_t, kColorCells> kColorPalette{
    0xFFFFFF, 0x000000, 0xC0C0C0, 0x808080, // white, black, silver, grey
    0x0000FF, 0x000080, 0x00FFFF, 0x008080, // red, maroon, yellow, olive
    0x00FF00, 0x008000, 0xFFFF00, 0x808000, // lime, green, aqua, teal
    0xFF0000, 0x800000, 0xFF00FF, 0x800080, // blue, navy, fuchsia, purple
    0x9098A8, 0x586078, 0xC8D0D8, 0xA4A0A0};

struct ColorPanelLayout {
    std::array<PanelRect, kColorCells> cells; // in palette order
    PanelRect other;                          // the "Other..." button
    PanelRect current;                        // the current-colour field
    PanelRect bevel;                          // the lowered line over the button
};

// The layout of a panel of width x height pixels.
[[nodiscard]] ColorPanelLayout LayOutColorPanel(int width, int height);

// The number of a cell (row times 5 plus column) from its palette index.
[[nodiscard]] constexpr int CellNumber(int index) {
    return index / kColorColumns * 5 + index % kColorColumns;
}
// The palette index of the cell that strictly holds the point; -1 for none.
[[nodiscard]] int CellAt(const ColorPanelLayout& layout, int x, int y);

} // namespace zul::options

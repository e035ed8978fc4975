// Where the playlist pane puts its parts: the tool bar (60 high) over the
// status bar (13 high) at the top, the tree and the element list side by side
// under them, the property list at the bottom, with one-pixel splitters
// between the areas. A size of 0 hides its part and the splitter beside it.
#pragma once

#include <cstdint>

namespace zul::library {

struct PaneRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = false;
    bool operator==(const PaneRect&) const = default;
};

inline constexpr int kToolBarHeight = 60;
inline constexpr int kStatusBarHeight = 13;

struct PaneSizes {
    bool toolBar = false;    // the look's ToolBarSize is not 0
    bool topArea = true;     // hidden in the favourites-only style
    int propertyHeight = 0;  // the property area; 0 hides it and its splitter
    int treeWidth = 0;       // the tree; 0 hides it and its splitter
    bool splitters = true;   // hidden in the favourites-only style
    bool listHidden = false; // the element list has no width: the tree fills the row
};

struct PaneLayout {
    PaneRect toolBar, statusBar, tree, treeSplitter, list, propertySplitter, properties;
};

// The parts' places in a pane of width x height pixels. Sizes larger than
// the room there is are cut to it, so that no part lies outside the pane.
[[nodiscard]] PaneLayout LayOutPane(int width, int height, const PaneSizes& sizes);

// The Playlist Options toggles on a pane of width x height laid out as
// `now` shows: the new sizes. The tree takes half the width when it comes
// back, the property area a fifth of the height. The list fills what the
// tree leaves and the tree the whole row while the list is hidden, so the
// two are never both without width.
[[nodiscard]] PaneSizes ToggleTreeWindow(const PaneSizes& sizes, const PaneLayout& now, int width);
[[nodiscard]] PaneSizes ToggleListWindow(const PaneSizes& sizes, const PaneLayout& now, int width);
[[nodiscard]] PaneSizes TogglePropertiesWindow(const PaneSizes& sizes, const PaneLayout& now, int height);

// The look's ControlStyle of the element list: 1 favourites only.
[[nodiscard]] constexpr bool FavoritesOnly(std::int32_t controlStyle) {
    return controlStyle == 1;
}
// Only the normal style (0) applies the user's saved sizes.
[[nodiscard]] constexpr bool AppliesSavedSizes(std::int32_t controlStyle) {
    return controlStyle == 0;
}

} // namespace zul::library

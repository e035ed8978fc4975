#include "library/pane_layout.h"

#include <algorithm>

namespace zul::library {

PaneLayout LayOutPane(int width, int height, const PaneSizes& sizes) {
    PaneLayout l;
    width = std::max(0, width);
    height = std::max(0, height);
    int top = 0;
    if (sizes.topArea) {
        // Without a tool bar the status bar comes first and the tool bar lies
        // outside the top area, where it is not seen.
        if (sizes.toolBar) {
            l.toolBar = {0, 0, width, std::min(kToolBarHeight, height), true};
            top = l.toolBar.height;
        }
        const int status = std::min(kStatusBarHeight, height - top);
        l.statusBar = {0, top, width, status, true};
        top += status;
    }
    const int client = height - top;
    const int props = std::clamp(sizes.propertyHeight, 0, client);
    if (props > 0) {
        l.properties = {0, height - props, width, props, true};
        const bool room = sizes.splitters && client - props >= 1;
        l.propertySplitter = {0, height - props - 1, width, 1, room};
    }
    const int upperHeight = std::max(0, client - props - (l.propertySplitter.visible ? 1 : 0));
    const int tree = sizes.listHidden ? width : std::clamp(sizes.treeWidth, 0, width);
    if (sizes.listHidden) {
        l.tree = {0, top, tree, upperHeight, tree > 0};
        l.list = {width, top, 0, upperHeight, false};
        return l;
    }
    int listLeft = 0;
    if (tree > 0) {
        l.tree = {0, top, tree, upperHeight, true};
        listLeft = tree;
        if (sizes.splitters && width - tree >= 1) {
            l.treeSplitter = {tree, top, 1, upperHeight, true};
            listLeft = tree + 1;
        }
    }
    l.list = {listLeft, top, width - listLeft, upperHeight, true};
    return l;
}

namespace {

int Half(int width) {
    return std::max(1, width / 2);
}

} // namespace

PaneSizes ToggleTreeWindow(const PaneSizes& sizes, const PaneLayout& now, int width) {
    PaneSizes s = sizes;
    // A hidden list fills what the tree leaves.
    s.listHidden = false;
    s.treeWidth = now.tree.visible && now.tree.width > 0 ? 0 : Half(width);
    return s;
}

PaneSizes ToggleListWindow(const PaneSizes& sizes, const PaneLayout& now, int width) {
    PaneSizes s = sizes;
    if (now.list.visible && now.list.width > 0) {
        s.listHidden = true;
    } else {
        s.listHidden = false;
        s.treeWidth = Half(width);
    }
    return s;
}

PaneSizes TogglePropertiesWindow(const PaneSizes& sizes, const PaneLayout& now, int height) {
    PaneSizes s = sizes;
    s.propertyHeight = now.properties.visible && now.properties.height > 0 ? 0 : std::max(1, height / 5);
    return s;
}

} // namespace zul::library

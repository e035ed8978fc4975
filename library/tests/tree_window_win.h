// The library tree's window as the window tests drive it: a borderless form
// with the tree, its adding and edit commands, the popup menu's keys and an
// element-list stand-in, focused once it is built. The caller sets the
// program folder and options first; set adding's and edit's hooks afterwards.
#pragma once

#include "library/plist_popup_win.h"
#include "library/tree_adding_win.h"
#include "library/tree_edit_win.h"
#include "library/tests/tree_nodes_win.h"

#include <memory>

namespace zul::library::testing {

struct TreeWindow {
    vcl::TForm form;
    std::unique_ptr<TPListTree> tree;
    ViewStandIn view;
    std::unique_ptr<TreeAdding> adding;
    std::unique_ptr<TPListTreeEdit> edit;
    std::unique_ptr<TPListPopupMenu> menu;

    TreeWindow(int width, int height) {
        form.borderStyle = vcl::TBorderStyle::None;
        form.SetBounds(100, 100, width, height);
        form.Show();
        tree = std::make_unique<TPListTree>(&form);
        tree->InitView();
        tree->SetListView(&view);
        adding = std::make_unique<TreeAdding>(*tree, &view);
        edit = std::make_unique<TPListTreeEdit>(*tree, *adding, &view);
        menu = std::make_unique<TPListPopupMenu>(*tree, *edit);
        SetForegroundWindow(form.GetHandle());
        SetFocus(tree->Handle());
    }
    ~TreeWindow() {
        menu.reset();
        edit.reset();
        adding.reset();
        tree.reset();
    }
    TreeWindow(const TreeWindow&) = delete;
    TreeWindow& operator=(const TreeWindow&) = delete;
};

} // namespace zul::library::testing

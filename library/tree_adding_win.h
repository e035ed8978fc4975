// The library tree's adding and sorting commands: names handed in by the
// views (dropped, pasted, from the player or the browser) go into a node's
// list through library/file_adding.h, a shown node's children sort through
// library/node_sort.h, and the tree and the element list show the result.
#pragma once

#include "library/file_adding.h"
#include "library/open_dialog.h"
#include "library/pane_busy.h"
#include "library/plist_tree_win.h"

#include <functional>
#include <string>
#include <vector>

class TreeAdding {
  public:
    TreeAdding(TPListTree& tree, PListViewLink* view) : tree_(tree), view_(view) {}

    // Adding is refused while this is false (the tree's edit state says so).
    bool addingAllowed = true;
    // The pane's busy indicator (null: none), shown while names are added.
    zul::library::PaneBusy* busy = nullptr;
    // Makes the open dialog that adding without names asks with (unset: such
    // an adding adds nothing).
    zul::library::OpenDialogFactory openDialog;
    // True only while an adding shows the open dialog; every adding is
    // refused meanwhile.
    [[nodiscard]] bool OpenDialogShown() const { return dialogShown_; }

    // Adds the names to the node (an element node: to its list). 0 when the
    // adding ran, -1 when nothing was added or adding is not allowed now.
    // The front player's playable kinds and the title options come from the
    // context; [OptionsSheet] SortOnLoad sorts the node afterwards.
    int AddFiles(HTREEITEM target, bool playlistsAsLists, const std::vector<std::string>& names,
                 bool keepStructure, bool recurse, bool replace, const zul::library::AddingContext& context);

    // Asks the user with the open dialog (zul::library::AskOpenDialog: Shift
    // held opens the folder page) and adds what was chosen to the node (an
    // element node: to its list); replace empties the list first. The request
    // flags go to the dialog. 0 when the adding ran, -1 when the dialog was
    // cancelled, nothing was added or adding is not allowed now.
    int AddFiles(HTREEITEM target, bool playlistsAsLists, bool replace, bool copyDataFiles, bool playerFlag,
                 const zul::library::AddingContext& context);

    // Adds one location to the node's list at once (a finished download, the
    // preview's file): named by the title, else by the location; the same
    // location may be added twice. The new element's node, or null when the
    // location is empty or the list could not take it.
    HTREEITEM AddElementToList(HTREEITEM node, const std::string& location, const std::string& title);

    // Sorts the children of the node the element list shows (kinds of
    // zul::library::SortKind, the random one from GetRandomIndex) and shows
    // them in their new order. False when nothing was sorted.
    bool Sort(int kind);

  private:
    // Shows the node's children anew from the library.
    void Refill(HTREEITEM node);
    // Runs an adding into the node's list with the tree's drawing off, and
    // shows the list anew afterwards (sorted when [OptionsSheet] SortOnLoad).
    int Adding(HTREEITEM target,
               const std::function<int(zul::library::AddingTree&, zul::library::AddingTree::Node)>& add);

    TPListTree& tree_;
    PListViewLink* view_;
    bool busy_ = false; // an adding under way (a nested message loop may call again)
    bool dialogShown_ = false;
};

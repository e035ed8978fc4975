// Files, folders, URLs and playlists added to a list of the library: what the
// players can play is kept, a folder can become a tree of sub-lists that
// mirrors it, M3U and PLS playlists are imported, every other name becomes an
// element, and the target list is written once at the end.
//
// The tree that shows the library is reached through AddingTree, so the
// library tree on Win32 and a recording fake in the tests run the same steps.
#pragma once

#include "library/element_making.h"
#include "library/open_dialog.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace zul::library {

class AddingTree {
  public:
    using Node = void*;
    virtual ~AddingTree() = default;
    [[nodiscard]] virtual std::string LibraryPath(Node node) = 0;
    [[nodiscard]] virtual bool IsElementNode(Node node) = 0;
    [[nodiscard]] virtual Node Parent(Node node) = 0;
    [[nodiscard]] virtual bool IsDeleted(Node node) = 0;
    [[nodiscard]] virtual bool HasChildren(Node node) = 0;
    // A list node (has-children mark, the folder picture) under parent.
    virtual Node AddListNode(Node parent, const std::string& name) = 0;
    // An element node; data: the play length in ms (0 when none was given).
    virtual void AddElementNode(Node parent, const std::string& name, std::int32_t data) = 0;
    // Removes a sub-list node again, from the tree and from the library.
    virtual void RemoveListNode(Node node) = 0;
    // Deletes the node's children from the tree (recorded as deleted first).
    virtual void DeleteChildren(Node node) = 0;
    // The node got children: a node with a built-in picture takes the folder picture.
    virtual void ChildrenAdded(Node node) = 0;
    // A caller's filter of added names: 0 keep, 1 replaced by `name`, other: skip.
    virtual int FilterAddedFile(std::string& name) { return 0; }
};

// What the players can play: extensions and MIME types, any letter case.
struct PlayableKinds {
    std::set<std::string> extensions;   // upper case, without "."
    std::set<std::string> contentTypes; // upper case
    [[nodiscard]] bool Extension(std::string_view ext) const;
    [[nodiscard]] bool ContentType(std::string_view type) const;
};

// A candidate passes by the text after " Content Type: " (when withTypes and
// it has one) or else by the text after its last "." in the extension list.
[[nodiscard]] bool IsPlayableName(const std::string& name, const PlayableKinds& kinds, bool withTypes);

struct AddingOptions {
    bool playlistsAsLists = false;
    bool keepStructure = false;
    bool recurse = false;
    bool replace = false;
    // The names were collected from the open dialog's folder page: playlist
    // files among them are skipped, not imported.
    bool fromFolderPage = false;
    // Names from a caller are tested against the content types too.
    bool namesFromCaller = true;
};

struct AddingContext {
    PlayableKinds kinds;
    TitleOptions titles;
    TitleReader readTitle;
    // The player's description of a playlist file (the name of the list it becomes).
    std::function<std::string(const std::string& file)> describe;
    // The open dialog's filter of the files the players play.
    std::string filesFilter;
};

// Adds the names to the target's list: 0 when the adding phase ran (or, with
// nothing collected, when sub-lists were made for folders), -1 otherwise.
int AddNames(AddingTree& tree, AddingTree::Node target, const std::vector<std::string>& names,
             const AddingOptions& options, const AddingContext& context);

// Adds what the open dialog gave (options: the caller's playlists-as-lists
// and replace). The file page's files go in as they are; the folder page's
// folder becomes a sub-list mirroring its tree with "Keep Structure" (the
// target emptied first with replace), else its playable files, playlists
// among them skipped. Results as AddNames.
int AddChoice(AddingTree& tree, AddingTree::Node target, const DialogChoice& choice,
              const AddingOptions& options, const AddingContext& context);

// The files of a folder for the open dialog's folder page without a kept
// structure: every file (of the whole tree with recurse) whose extension plays.
[[nodiscard]] std::vector<std::string> PlayableFolderFiles(const std::string& folder, bool recurse,
                                                           const PlayableKinds& kinds);

// A folder as a sub-list under node that mirrors its tree; true when the
// sub-list stayed (it received children).
bool AddKeptStructure(AddingTree& tree, AddingTree::Node node, const std::string& folder,
                      const AddingContext& context);

} // namespace zul::library

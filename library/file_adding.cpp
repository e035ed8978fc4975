#include "library/file_adding.h"

#include "library/playlist_import.h"
#include "playlist/library_fs.h"
#include "playlist/list_format.h"

namespace zul::library {
namespace {

// The list node a name goes to: an element's list.
AddingTree::Node ListNodeOf(AddingTree& tree, AddingTree::Node node) {
    return node && tree.IsElementNode(node) ? tree.Parent(node) : node;
}

// The text a folder's sub-list is named by: its own name, a drive's letter.
std::string FolderListName(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') &&
           !(folder.size() == 3 && folder[1] == ':'))
        folder.pop_back();
    const auto cut = folder.find_last_of("\\/:");
    std::string name = cut == std::string::npos ? folder : folder.substr(cut + 1);
    if (name.empty() && !folder.empty()) name = folder.substr(0, 1);
    return name;
}

int AddCollected(AddingTree& tree, AddingTree::Node target, const std::vector<std::string>& collected,
                 bool subLists, const AddingOptions& options, const AddingContext& context) {
    if (collected.empty()) return subLists ? 0 : -1;
    if (!target || tree.IsDeleted(target)) return -1;
    target = ListNodeOf(tree, target);
    if (!target) return -1;
    const std::string path = tree.LibraryPath(target);
    auto list = std::make_unique<TPList>(path, 0, kKindUnclassified, 3);
    if (list->GetKind() != kKindFolder && list->GetKind() != kKindList) return -1;
    if (options.replace) {
        list->DeleteAll();
        tree.DeleteChildren(target);
        list = std::make_unique<TPList>(path, 0, kKindUnclassified, 3);
    }
    AddingCall call{context.titles, context.readTitle, {}};
    ListBatch batch(*list, call);
    for (std::string name : collected) {
        const int filtered = tree.FilterAddedFile(name);
        if (filtered != 0 && filtered != 1) continue;
        if (PlaylistKindOf(name) != PlaylistKind::None) {
            if (options.fromFolderPage) continue;
            const std::string description = context.describe ? context.describe(name) : name;
            const ImportOutcome imported =
                ImportPlaylist(name, description, *list, options.playlistsAsLists, batch, call);
            const AddingTree::Node parent =
                imported.childMade ? tree.AddListNode(target, imported.childName) : target;
            for (const TPListElem& e : imported.elements)
                tree.AddElementNode(parent, e.Name, e.AdvProp.PlayLength == -1 ? 0 : e.AdvProp.PlayLength);
            continue;
        }
        if (const auto elem = batch.Add(name, {}, 0)) tree.AddElementNode(target, elem->Name, 0);
    }
    (void)batch.Write();
    if (tree.HasChildren(target)) tree.ChildrenAdded(target);
    return 0;
}

} // namespace

bool PlayableKinds::Extension(std::string_view ext) const {
    return extensions.count(UpperCase(ext)) != 0;
}

bool PlayableKinds::ContentType(std::string_view type) const {
    return contentTypes.count(UpperCase(type)) != 0;
}

bool IsPlayableName(const std::string& name, const PlayableKinds& kinds, bool withTypes) {
    if (const auto marker = name.find(kContentTypeMarker); marker != std::string::npos)
        return withTypes && kinds.ContentType(name.substr(marker + kContentTypeMarker.size()));
    const auto dot = name.rfind('.');
    return kinds.Extension(dot == std::string::npos ? name : name.substr(dot + 1));
}

std::vector<std::string> PlayableFolderFiles(const std::string& folder, bool recurse,
                                             const PlayableKinds& kinds) {
    TStringList files, out;
    (void)ListFolderFiles(folder, recurse, files);
    for (std::string& f : files)
        if (IsPlayableName(f, kinds, false)) out.push_back(std::move(f));
    return out;
}

bool AddKeptStructure(AddingTree& tree, AddingTree::Node node, const std::string& folder,
                      const AddingContext& context) {
    node = ListNodeOf(tree, node);
    if (!node) return false;
    std::string name = FolderListName(folder);
    TPList list(tree.LibraryPath(node), 0, kKindUnclassified, 2);
    if (list.GetKind() == kKindList) {
        if (!ConvertListFileToFolder(list.GetPath())) return false;
        list.kind = kKindFolder;
    }
    if (list.GetKind() != kKindFolder || list.CreateChild(name, true, true) == 0) return false;
    const AddingTree::Node child = tree.AddListNode(node, name);
    TStringList entries;
    (void)ListFolderEntries(folder, entries);
    AddingOptions nested;
    nested.playlistsAsLists = true;
    nested.keepStructure = true;
    nested.recurse = true;
    (void)AddNames(tree, child, entries, nested, context);
    if (!tree.HasChildren(child)) {
        tree.RemoveListNode(child);
        return false;
    }
    return true;
}

int AddNames(AddingTree& tree, AddingTree::Node target, const std::vector<std::string>& names,
             const AddingOptions& options, const AddingContext& context) {
    bool subLists = false;
    std::vector<std::string> collected;
    for (const std::string& name : names) {
        if (!plist::fs::DirExists(name)) {
            if (IsPlayableName(name, context.kinds, options.namesFromCaller)) collected.push_back(name);
        } else if (options.keepStructure) {
            subLists = AddKeptStructure(tree, target, name, context) || subLists;
        } else {
            TStringList files;
            (void)ListFolderFiles(name, options.recurse, files);
            for (std::string& f : files)
                if (IsPlayableName(f, context.kinds, options.namesFromCaller))
                    collected.push_back(std::move(f));
        }
    }
    return AddCollected(tree, target, collected, subLists, options, context);
}

int AddChoice(AddingTree& tree, AddingTree::Node target, const DialogChoice& choice,
              const AddingOptions& options, const AddingContext& context) {
    AddingOptions o = options;
    if (choice.mode != kFolderPage) {
        o.fromFolderPage = false;
        return AddCollected(tree, target, choice.files, false, o, context);
    }
    target = ListNodeOf(tree, target);
    if (!target) return -1;
    o.fromFolderPage = true;
    if (!choice.keepStructure)
        return AddCollected(tree, target, PlayableFolderFiles(choice.folder, choice.recurse, context.kinds),
                            false, o, context);
    if (options.replace) {
        TPList list(tree.LibraryPath(target), 0, kKindUnclassified, 3);
        list.DeleteAll();
        tree.DeleteChildren(target);
    }
    const bool made = AddKeptStructure(tree, target, choice.folder, context);
    return AddCollected(tree, target, {}, made, o, context);
}

} // namespace zul::library

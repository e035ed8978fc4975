// Creating entries, adding elements, the special lists, renaming, reordering
// and entry properties.
#include "core/util/file_writer.h"
#include "playlist/library_env.h"
#include "playlist/named_lock.h"
#include "playlist/tree_pictures.h"
#include "playlist/library_fs.h"
#include "playlist/plist.h"
#include "playlist/plist_internal.h"

using namespace plist;

namespace plist {

// Gives an ini file an empty [List] section when it has none; a [List] that
// already holds keys stays as it is.
static bool EnsureEmptyList(const std::string& file) {
    ProfileFile ini = LoadIni(file);
    if (ini.HasSection("List")) return true;
    ini.EmptySection("List");
    return ini.Save(file);
}

// Lists name in folder's dirinfo.di when it is missing there (or always, with force).
static bool ListInDirInfo(const std::string& folder, const std::string& name, bool force) {
    ProfileFile ini = LoadIni(DirInfoFile(folder));
    bool found = false;
    for (const std::string& v : ListValues(ini))
        found = found || v == name;
    if (found && !force) return true;
    AppendListValue(ini, name);
    return ini.Save(DirInfoFile(folder));
}

// The first free candidate among 200 in the folder: index, or -1.
static int FirstFreeIn(const std::string& folder, const std::string& name) {
    for (int i = 0; i < 200; ++i)
        if (!fs::Exists(folder + "\\" + Candidate(name, i))) return i;
    return -1;
}

// Chooses the name of a new entry: false when no candidate is free. With
// unique a taken name is replaced by the first free candidate. create tells
// whether the entry is still to be made (the plain name was free, or a unique
// one was chosen); otherwise the existing entry of that name is reused.
static bool ChooseNewName(const std::string& folder, std::string& name, bool unique, bool& create) {
    const int free = FirstFreeIn(folder, name);
    if (free < 0) return false;
    create = free == 0 || unique;
    if (unique && free != 0) name = Candidate(name, free);
    return true;
}

int CreateChildIn(const std::string& folder, std::string& name, bool unique, bool listInFolder,
                  bool checkName) {
    if (checkName ? !SafeChildName(name, folder) : !IsValidEntryName(name)) return 0;
    bool create = false;
    if (!ChooseNewName(folder, name, unique, create)) return 0;
    const std::string file = folder + "\\" + name;
    if (create && !fs::CreateNewFile(file)) return 0;
    if (!EnsureEmptyList(file)) return 0;
    if (listInFolder && !ListInDirInfo(folder, name, unique)) return 0;
    return 1;
}

int CreateSubFolderIn(const std::string& folder, std::string& name, bool unique, bool listInFolder) {
    if (!SafeChildName(name, folder)) return 0;
    bool create = false;
    if (!ChooseNewName(folder, name, unique, create)) return 0;
    const std::string sub = folder + "\\" + name;
    if (create && !fs::CreateDir(sub)) return 0;
    if (!(fs::FileExists(DirInfoFile(sub)) && !unique) && !WriteFileAtomic(DirInfoFile(sub), "") && unique)
        return 0;
    std::string own = "_" + name;
    if (CreateChildIn(sub, own, unique, false, false) == 0) return 0;
    if (!EnsureEmptyList(DirInfoFile(sub))) return 0;
    if (listInFolder && !ListInDirInfo(folder, name, false)) return 0;
    return 1;
}

} // namespace plist

int TPList::CreateChild(std::string& name, bool unique, bool listInFolder) {
    if (kind != kKindFolder) return 0;
    return CreateChildIn(path, name, unique, listInFolder, true);
}

int TPList::CreateSubFolder(std::string& name, bool unique, bool listInFolder) {
    if (kind != kKindFolder) return 0;
    return CreateSubFolderIn(path, name, unique, listInFolder);
}

// ---------------------------------------------------------------- list into folder
//
// A list file becomes a folder of the same name in steps ordered so that a
// crash between any two leaves the list file whole, or the folder with the
// list inside, or (for the moment between the two renames) both a complete
// folder under a staging name and the list under its set-aside name, with a
// journal beside them that tells the next look at the parent folder how to
// finish (RecoverListConversions):
//   1. the new folder is built under "<list>.~zcnew": an empty dirinfo.di and
//      its own list file, a whole copy of the list file;
//   2. the journal "<list>.~zconv" names the set-aside name;
//   3. the list file is renamed to its set-aside name;
//   4. the staging folder takes the list's name;
//   5. the parent's dirinfo.di lists the name (it normally does already);
//   6. the set-aside file and then the journal go.
// The set-aside name is never the only home of the list's elements: from step
// 1 on, the staging folder holds them too.

namespace plist {
namespace {

constexpr const char* kConversionLockName = "ZUL List Conversion Lock";
constexpr unsigned kConversionLockWaitMs = 15000;
// Both marks hold kConversionMark, which the look for leftovers searches for.
constexpr const char* kConversionMark = ".~zc";
constexpr const char* kJournalSuffix = ".~zconv";
constexpr const char* kStagingSuffix = ".~zcnew";

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The staging folder holds only the two files step 1 writes.
void RemoveStaging(const std::string& staging) {
    std::vector<fs::Entry> entries;
    (void)fs::ListDir(staging, entries);
    for (const fs::Entry& e : entries)
        if (!e.isDir) (void)fs::RemoveFile(staging + "\\" + e.name);
    (void)fs::RemoveDir(staging);
}

bool BuildStaging(const std::string& listPath, const std::string& staging) {
    std::string bytes;
    bool missing = false;
    if (!fs::ReadFile(listPath, bytes, missing) || !fs::CreateDir(staging)) return false;
    ProfileFile dirinfo;
    dirinfo.EmptySection("List");
    return dirinfo.Save(DirInfoFile(staging)) &&
           WriteFileAtomic(staging + "\\_" + LastComponent(listPath), bytes);
}

// The set-aside name the journal holds: the list's name followed by digits.
std::string ReadJournal(const std::string& journal, const std::string& listPath) {
    std::string aside;
    bool missing = false;
    if (!fs::ReadFile(journal, aside, missing)) return {};
    const std::string name = LastComponent(listPath);
    if (aside.size() <= name.size() || aside.compare(0, name.size(), name) != 0) return {};
    for (std::size_t i = name.size(); i < aside.size(); ++i)
        if (aside[i] < '0' || aside[i] > '9') return {};
    return ParentPath(listPath) + "\\" + aside;
}

// Puts a complete staging folder in place of a list file that is no longer
// there; false when it cannot be done now.
bool PlaceStaging(const std::string& staging, const std::string& list) {
    if (fs::FileExists(list)) {
        // Stopped before the list was set aside: it is whole where it was.
        RemoveStaging(staging);
        return true;
    }
    return fs::Exists(list) || fs::MoveFileTo(staging, list);
}

// Ends one conversion that a crash cut short, by its journal.
void FinishConversion(const std::string& folder, const std::string& name) {
    const std::string list = folder + "\\" + name;
    const std::string journal = list + kJournalSuffix, staging = list + kStagingSuffix;
    const std::string aside = ReadJournal(journal, list);
    if (fs::DirExists(staging) && !PlaceStaging(staging, list)) return; // tried again at the next look
    if (fs::DirExists(list) && fs::FileExists(OwnListFile(list))) {
        (void)ListInDirInfo(folder, name, false);
        if (!aside.empty() && fs::FileExists(aside) && !fs::RemoveFile(aside)) return;
    } else if (!aside.empty() && fs::FileExists(aside) && !fs::Exists(list)) {
        // Neither the staging folder nor the folder: the list goes back.
        if (!fs::MoveFileTo(aside, list)) return;
    }
    (void)fs::RemoveFile(journal);
}

void RecoverIn(const std::string& folder, const std::vector<fs::Entry>& marked) {
    const std::size_t journalLength = std::string(kJournalSuffix).size();
    const std::size_t stagingLength = std::string(kStagingSuffix).size();
    for (const fs::Entry& e : marked) {
        if (!e.isDir && EndsWith(e.name, kJournalSuffix)) {
            FinishConversion(folder, e.name.substr(0, e.name.size() - journalLength));
        } else if (e.isDir && EndsWith(e.name, kStagingSuffix)) {
            // A staging folder without a journal: stopped while it was built.
            const std::string name = e.name.substr(0, e.name.size() - stagingLength);
            const std::string list = folder + "\\" + name;
            if (!fs::Exists(list + kJournalSuffix) && PlaceStaging(folder + "\\" + e.name, list) &&
                fs::DirExists(list))
                (void)ListInDirInfo(folder, name, false);
        }
    }
}

bool ConvertLocked(const std::string& listPath) {
    const std::string parent = ParentPath(listPath);
    const std::string name = LastComponent(listPath);
    std::string aside;
    for (int i = 0; i < 200 && aside.empty(); ++i)
        if (!fs::Exists(listPath + std::to_string(i))) aside = listPath + std::to_string(i);
    if (aside.empty() || !SafeChildName(name, parent)) return false;
    TPList parentNode(parent, 0, kKindUnclassified, 2);
    if (parentNode.kind != kKindFolder) return false;

    const std::string staging = listPath + kStagingSuffix, journal = listPath + kJournalSuffix;
    if (fs::Exists(staging)) RemoveStaging(staging);
    if (!BuildStaging(listPath, staging)) {
        RemoveStaging(staging);
        return false;
    }
    zul::StopPoint("convert:staged");
    if (!WriteFileAtomic(journal, LastComponent(aside))) {
        RemoveStaging(staging);
        return false;
    }
    zul::StopPoint("convert:journal");
    if (!fs::MoveFileTo(listPath, aside)) {
        RemoveStaging(staging);
        (void)fs::RemoveFile(journal);
        return false;
    }
    zul::StopPoint("convert:aside");
    if (!fs::MoveFileTo(staging, listPath)) {
        if (fs::MoveFileTo(aside, listPath)) {
            RemoveStaging(staging);
            (void)fs::RemoveFile(journal);
        }
        return false;
    }
    zul::StopPoint("convert:moved");
    if (!ListInDirInfo(parent, name, false)) return false; // the journal finishes it later
    zul::StopPoint("convert:listed");
    (void)fs::RemoveFile(aside);
    zul::StopPoint("convert:aside-removed");
    (void)fs::RemoveFile(journal);
    return true;
}

} // namespace

void RecoverListConversions(const std::string& folder) {
    std::vector<fs::Entry> marked;
    if (!fs::ListDirHolding(folder, kConversionMark, marked) || marked.empty()) return;
    const auto lock = AcquireNamedLock(kConversionLockName, kConversionLockWaitMs);
    if (!lock) return;
    // Looked at again under the lock: a conversion that was running has ended.
    marked.clear();
    if (!fs::ListDirHolding(folder, kConversionMark, marked)) return;
    RecoverIn(folder, marked);
}

} // namespace plist

bool ConvertListFileToFolder(const std::string& listPath) {
    if (!fs::FileExists(listPath)) return false;
    const auto lock = AcquireNamedLock(kConversionLockName, kConversionLockWaitMs);
    if (!lock) return false;
    std::vector<fs::Entry> marked;
    if (fs::ListDirHolding(ParentPath(listPath), kConversionMark, marked))
        RecoverIn(ParentPath(listPath), marked);
    return fs::FileExists(listPath) && ConvertLocked(listPath);
}

std::string MakeFreeTargetName(const std::string& sourceFile, const std::string& targetFolder) {
    const std::string file = LastComponent(sourceFile);
    std::string candidate = targetFolder + "\\" + file;
    // Past the usual 201 names the numbers go on, so a taken name is never handed out.
    for (long i = 0; fs::Exists(candidate) && i < 1000000; ++i)
        candidate = targetFolder + "\\" + std::to_string(i) + file;
    return candidate;
}

int TPList::AddElement(TPListElem& elem, int copyFiles) {
    if (kind != kKindFolder && kind != kKindList) return -1;
    if (!IsValidElementName(elem.Name)) return -1;
    const std::string file = kind == kKindList ? path : OwnListFile(path);
    ProfileFile ini = LoadIni(file);
    std::string name;
    for (int i = 0; i < 200 && name.empty(); ++i) {
        const std::string c = Candidate(elem.Name, i);
        if (ini.ReadString(c, "Path", "Empty1") == "Empty1") name = c;
    }
    if (name.empty()) return -1;
    elem.Name = name;
    // A free name may still have a section without "Path": it is written over.
    ini.EraseSection(name);
    AppendListValue(ini, name);
    if (!elem.Path.empty()) ini.WriteString(name, "Path", HashForm(elem.Path));
    ini.WriteString(name, "Description", name);
    if (!elem.Image.empty()) ini.WriteString(name, "Image", HashForm(elem.Image));
    if (!elem.HTML.empty()) ini.WriteString(name, "HTML", HashForm(elem.HTML));
    if (!elem.Icon.empty()) ini.WriteString(name, "Icon", HashForm(elem.Icon));
    if (!IsAdvPropUnset(elem.AdvProp)) ini.WriteString(name, "AdvProp", FormatAdvProp(elem.AdvProp));
    if (!ini.Save(file)) return -1;
    if (copyFiles == 1) {
        const std::string data = GetDataFilesDir(path);
        if (data.empty()) {
            NumberedMessage(4);
            return -1;
        }
        if (IsNetworkPath(elem.Path)) {
            PeerLink* link = GetPeerLink();
            TPList node(path + "\\" + name, 0, kKindUnclassified, 8);
            if (!link || link->DownloadElementFiles(node, data) == -1) return -1;
        } else {
            TPListElem copied = elem;
            struct Slot {
                std::string* value;
                const char* key;
            } slots[] = {{&copied.Path, "Path"},
                         {&copied.Image, "Image"},
                         {&copied.HTML, "HTML"},
                         {&copied.Icon, "Icon"}};
            for (const Slot& s : slots) {
                if (s.value->empty()) continue;
                const std::string target = MakeFreeTargetName(*s.value, data);
                if (!fs::CopyFileTo(*s.value, target, false)) {
                    (void)ini.Save(file);
                    return -1;
                }
                *s.value = target;
                ini.WriteString(name, s.key, DollarForm(target));
            }
            if (!ini.Save(file)) return -1;
            elem = copied;
        }
    }
    listNames.push_back(name);
    elements.push_back(elem);
    return 0;
}

// ---------------------------------------------------------------- special lists

namespace {

bool EnsureSpecial(TPListTree* tree, const std::string& name, bool folder, int message) {
    const std::string root = TPList::GetListsDir();
    bool listed = false;
    {
        TPList rootNode(root, 0, kKindUnclassified, 8);
        for (const std::string& n : rootNode.folderNames)
            listed = listed || n == name;
    }
    TPList entry(root + "\\" + name, 0, kKindUnclassified, 2);
    const int wantKind = folder ? kKindFolder : kKindList;
    if (entry.kind == wantKind && listed) return true;
    TPList rootNode;
    rootNode.path = root;
    rootNode.kind = kKindFolder;
    std::string made = name;
    const int ok =
        folder ? rootNode.CreateSubFolder(made, false, true) : rootNode.CreateChild(made, false, true);
    if (ok == 0 || made != name || TPList::GetPathKind(root + "\\" + name) != wantKind) {
        NumberedMessage(message);
        return false;
    }
    if (tree && Hooks().treeAddRootChild)
        Hooks().treeAddRootChild(tree, name, folder ? kTreePictureFolder : kTreePictureEmptyFolder);
    return true;
}

bool PrepareTree(TPListTree* tree) {
    if (!tree) return true;
    auto& h = Hooks();
    if (h.treeHasRoot && !h.treeHasRoot(tree) && h.treeInitView) h.treeInitView(tree);
    return h.treeHasRoot && h.treeHasRoot(tree);
}

} // namespace

bool TPList::EnsureFavoritesLists(TPListTree* tree) {
    (void)PrepareTree(tree);
    return EnsureSpecial(tree, "Favorites", true, 5) && EnsureSpecial(tree, "Last Opened", false, 6);
}

bool TPList::EnsureDownloadLists(TPListTree* tree) {
    if (!PrepareTree(tree)) return false;
    return EnsureSpecial(tree, "Downloaded", true, 7) && EnsureSpecial(tree, "Current Downloads", false, 8);
}

// ---------------------------------------------------------------- renaming

int TPList::Rename(std::string& newName) {
    const std::string parent = ParentPath(path);
    const std::string oldName = LastComponent(path);
    if (kind == kKindElement) {
        if (!IsValidElementName(newName)) return 0;
        TPList parentNode(parent, 0, kKindUnclassified, 2);
        const std::string file = parentNode.kind == kKindFolder ? OwnListFile(parent) : parent;
        ProfileFile ini = LoadIni(file);
        std::string free;
        for (int i = 0; i < 200 && free.empty(); ++i) {
            const std::string c = Candidate(newName, i);
            if (ini.SectionKeys(c).empty()) free = c;
        }
        if (free.empty()) return 0;
        newName = free;
        for (const auto& [k, v] : ini.SectionPairs("List"))
            if (v == oldName) {
                ini.WriteString("List", k, newName);
                break;
            }
        const std::string p = ini.ReadString(oldName, "Path"), im = ini.ReadString(oldName, "Image"),
                          ht = ini.ReadString(oldName, "HTML"), ic = ini.ReadString(oldName, "Icon");
        const TAdvProp adv = ParseAdvProp(ini.ReadString(oldName, "AdvProp"));
        ini.EraseSection(oldName);
        if (!p.empty()) ini.WriteString(newName, "Path", HashForm(ExpandPath(p)));
        ini.WriteString(newName, "Description", newName);
        if (!im.empty()) ini.WriteString(newName, "Image", HashForm(ExpandPath(im)));
        if (!ht.empty()) ini.WriteString(newName, "HTML", HashForm(ExpandPath(ht)));
        if (!ic.empty()) ini.WriteString(newName, "Icon", HashForm(ExpandPath(ic)));
        if (!IsAdvPropUnset(adv)) ini.WriteString(newName, "AdvProp", FormatAdvProp(adv));
        if (!ini.Save(file)) return 0;
        RenameSharedList(path, parent + "\\" + newName);
        return 1;
    }
    if (kind != kKindFolder && kind != kKindList) return 0;
    if (!SafeChildName(newName, parent)) return 0;
    const int freeIdx = FirstFreeIn(parent, newName);
    if (freeIdx < 0) return 0;
    const std::string chosen = Candidate(newName, freeIdx);
    const std::string ownOld = path + "\\_" + oldName;
    const std::string ownNew = path + "\\_" + chosen;
    const bool hasOwn = kind == kKindFolder && fs::FileExists(ownOld);
    if (hasOwn && !fs::MoveFileTo(ownOld, ownNew)) return 0;
    if (!fs::MoveFileTo(path, parent + "\\" + chosen)) {
        if (hasOwn) (void)fs::MoveFileTo(ownNew, ownOld);
        return 0;
    }
    newName = chosen;
    ProfileFile ini = LoadIni(DirInfoFile(parent));
    for (const auto& [k, v] : ini.SectionPairs("List"))
        if (v == oldName) {
            ini.WriteString("List", k, newName);
            break;
        }
    const auto pairs = ini.SectionPairs(oldName);
    for (const auto& [k, v] : pairs)
        ini.WriteString(newName, k, v);
    if (!pairs.empty()) ini.EraseSection(oldName);
    (void)ini.Save(DirInfoFile(parent));
    RenameSharedList(path, parent + "\\" + newName);
    return 0;
}

void TPList::UpdateFromElement(TPListElem& elem, bool copyFiles) {
    const std::string parent = ParentPath(path);
    const std::string oldName = LastComponent(path);
    if (elem.Name != oldName) {
        std::string n = elem.Name;
        const std::string before = path;
        const int r = Rename(n);
        const bool renamed = kind == kKindElement ? r == 1 : !fs::Exists(before);
        // A rename that could not be made keeps the entry's name, so the rest of
        // the edit still lands on the entry that exists.
        elem.Name = renamed ? n : oldName;
    }
    if (kind == kKindElement) {
        TPList parentNode(parent, 0, kKindUnclassified, 2);
        const std::string file = parentNode.kind == kKindFolder ? OwnListFile(parent) : parent;
        ProfileFile ini = LoadIni(file);
        ini.WriteString(elem.Name, "Path", HashForm(elem.Path));
        (void)ini.Save(file);
    }
    path = parent + "\\" + elem.Name;
    (void)StoreProperties(elem, copyFiles);
}

int TPList::StoreProperties(TPListElem& elem, bool copyFiles) {
    const std::string parent = ParentPath(path);
    const std::string name = LastComponent(path);
    std::string file;
    if (kind == kKindElement) {
        TPList parentNode(parent, 0, kKindUnclassified, 2);
        file = parentNode.kind == kKindFolder ? OwnListFile(parent) : parent;
    } else if (kind == kKindFolder || kind == kKindList) {
        file = DirInfoFile(parent);
    } else {
        return -1;
    }
    ProfileFile ini = LoadIni(file);
    if (kind == kKindElement) {
        if (!elem.Image.empty()) ini.WriteString(name, "Image", DollarForm(elem.Image));
        if (!elem.HTML.empty()) ini.WriteString(name, "HTML", DollarForm(elem.HTML));
        if (!elem.Icon.empty()) ini.WriteString(name, "Icon", DollarForm(elem.Icon));
        if (!IsAdvPropUnset(elem.AdvProp)) ini.WriteString(name, "AdvProp", FormatAdvProp(elem.AdvProp));
    } else {
        ini.WriteString(name, "Image", DollarForm(elem.Image));
        ini.WriteString(name, "HTML", DollarForm(elem.HTML));
        ini.WriteString(name, "Icon", DollarForm(elem.Icon));
        ini.WriteString(name, "AdvProp", FormatAdvProp(elem.AdvProp));
    }
    if (!ini.Save(file)) return -1;
    if (!copyFiles) return 0;
    const std::string data = GetDataFilesDir(path);
    if (data.empty()) {
        NumberedMessage(4);
        return -1;
    }
    struct Slot {
        std::string* value;
        const char* key;
    } slots[] = {{&elem.Image, "Image"}, {&elem.HTML, "HTML"}, {&elem.Icon, "Icon"}};
    for (const Slot& s : slots) {
        if (s.value->empty() || ParentPath(ExpandPath(*s.value)) == data) continue;
        const std::string target = MakeFreeTargetName(ExpandPath(*s.value), data);
        if (!fs::CopyFileTo(ExpandPath(*s.value), target, false)) {
            (void)ini.Save(file);
            return -1;
        }
        *s.value = target;
        ini.WriteString(name, s.key, DollarForm(target));
    }
    return ini.Save(file) ? 0 : -1;
}

bool TPList::ReorderEntries(const TStringList& names) {
    auto rewrite = [](ProfileFile& ini, const std::vector<std::string>& keys, const TStringList& values,
                      std::size_t from) {
        for (std::size_t i = 0; i < keys.size(); ++i)
            ini.WriteString("List", keys[i], values[from + i]);
    };
    if (kind == kKindList) {
        ProfileFile ini = LoadIni(path);
        const auto keys = ini.SectionKeys("List");
        if (keys.size() != names.size()) return false;
        rewrite(ini, keys, names, 0);
        return ini.Save(path);
    }
    if (kind == kKindFolder) {
        ProfileFile dir = LoadIni(DirInfoFile(path));
        ProfileFile own = LoadIni(OwnListFile(path));
        const auto dk = dir.SectionKeys("List");
        const auto fk = own.SectionKeys("List");
        if (dk.size() + fk.size() != names.size()) return false;
        rewrite(dir, dk, names, 0);
        rewrite(own, fk, names, dk.size());
        return dir.Save(DirInfoFile(path)) && own.Save(OwnListFile(path));
    }
    return false;
}

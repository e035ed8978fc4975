// Removing, rewriting and copying node contents, and the folder walks.
#include "playlist/library_env.h"
#include "playlist/library_fs.h"
#include "playlist/plist.h"
#include "playlist/plist_internal.h"

using namespace plist;

// Deletes a child file or folder of this folder from disk; a name that is not a
// plain child name (a path that would leave the folder, "dirinfo.di", the own
// list file) is never joined to the folder and touches nothing.
bool TPList::DeleteChildFromDisk(const std::string& name) {
    if (!SafeChildName(name, path)) return false;
    const std::string child = path + "\\" + name;
    if (fs::FileExists(child) && fs::RemoveFile(child)) return true;
    if (!fs::Exists(child)) return true;
    if (DeleteFolderTree(child, true) == 1 && !fs::Exists(child)) return true;
    ShowMessageBox("Can not delete file " + child, "Warning.");
    return false;
}

void TPList::DeleteElement(int n) {
    if (n < 0 || n >= static_cast<int>(elements.size())) throw 0;
    const std::string name = elements[static_cast<std::size_t>(n)].Name;
    UnshareList(path + "\\" + name);
    const int nFolders = static_cast<int>(folderNames.size());
    if (kind == kKindList || (kind == kKindFolder && n >= nFolders)) {
        const std::string file = kind == kKindList ? path : OwnListFile(path);
        const int pos = kind == kKindList ? n : n - nFolders;
        ProfileFile ini = LoadIni(file);
        ShiftListDown(ini, pos);
        ini.EraseSection(name);
        (void)ini.Save(file);
        if (pos < static_cast<int>(listNames.size())) listNames.erase(listNames.begin() + pos);
    } else if (kind == kKindFolder) {
        ProfileFile ini = LoadIni(DirInfoFile(path));
        ShiftListDown(ini, n);
        ini.EraseSection(name);
        // The folder stops naming the child before the child goes: a crash
        // in between leaves an unnamed file, never a name without its file.
        (void)ini.Save(DirInfoFile(path));
        (void)DeleteChildFromDisk(name);
        folderNames.erase(folderNames.begin() + n);
    }
    elements.erase(elements.begin() + n);
}

void TPList::DeleteElementByName(const std::string& name, int kindFilter) {
    const int limit = (kindFilter == -1 || kindFilter == 2) ? static_cast<int>(elements.size())
                                                            : static_cast<int>(folderNames.size());
    for (int i = 0; i < limit && i < static_cast<int>(elements.size()); ++i)
        if (elements[static_cast<std::size_t>(i)].Name == name) {
            DeleteElement(i);
            return;
        }
}

void TPList::DeleteAll() {
    if (kind == kKindList) {
        (void)WriteFileAtomic(path, "");
    } else if (kind == kKindFolder) {
        for (const std::string& name : folderNames)
            (void)DeleteChildFromDisk(name);
        (void)WriteFileAtomic(DirInfoFile(path), "");
        (void)WriteFileAtomic(OwnListFile(path), "");
        folderNames.clear();
    } else {
        return;
    }
    listNames.clear();
    elements.clear();
}

int TPList::SaveContents(const TStringList* removedChildren, const TStringList* removedElements,
                         const std::vector<TPListElem>* describe) {
    if (kind == kKindList) return WriteListSection(path, listNames, removedElements, describe);
    if (kind != kKindFolder) return 0;
    if (WriteListSection(DirInfoFile(path), folderNames, removedChildren, nullptr) == 0) return 0;
    if (removedChildren)
        for (const std::string& name : *removedChildren)
            (void)DeleteChildFromDisk(name);
    return WriteListSection(OwnListFile(path), listNames, removedElements, describe);
}

bool TPList::CopyListInto(TPList& target, std::string& newName, bool downloadFiles,
                          const std::string* address) {
    if (target.kind == kKindList) {
        if (!ConvertListFileToFolder(target.path)) return false;
        target.kind = kKindFolder;
    }
    if (target.kind != kKindFolder) return false;
    // A node of another user opened without connecting (the paste opens its
    // sources so) still names a remote list: it is mirrored, not copied as a file.
    const bool remote = remoteFlag == 1 || IsNetworkPath(path);
    const std::string& remotePath = remoteFlag == 1 ? networkPath : path;
    const std::string own = LastComponent(remotePath);
    std::string free;
    for (int i = 0; i < 200 && free.empty(); ++i) {
        const std::string c = Candidate(own, i);
        if (!fs::Exists(target.path + "\\" + c)) free = c;
    }
    if (free.empty() || !SafeChildName(free, target.path)) return false;
    newName = free;
    const std::string dest = target.path + "\\" + newName;

    if (remote) {
        PeerLink* link = GetPeerLink();
        if (!link) return false;
        if (address) {
            if (!ConnectToUser(*address, ownerTree, NetworkPathUser(remotePath))) return false;
        } else if (OpenNetworkPath(remotePath, ownerTree) == -1) {
            return false;
        }
        if (link->MirrorRemoteList(*this, target.path, NetworkPathRemainder(remotePath)) == -1) return false;
        if (downloadFiles) {
            TPList fresh(dest, 0, kKindUnclassified, 0);
            const std::string data = GetDataFilesDir(dest);
            if (data.empty() || link->DownloadElementFiles(fresh, data) == -1) return false;
        }
        return true;
    }

    {
        ProfileFile ini = LoadIni(DirInfoFile(target.path));
        AppendListValue(ini, newName);
        if (!Image.empty()) ini.WriteString(newName, "Image", HashForm(Image));
        if (!HTML.empty()) ini.WriteString(newName, "HTML", HashForm(HTML));
        if (!Icon.empty()) ini.WriteString(newName, "Icon", HashForm(Icon));
        if (!IsAdvPropUnset(AdvProp)) ini.WriteString(newName, "AdvProp", FormatAdvProp(AdvProp));
        if (!ini.Save(DirInfoFile(target.path))) return false;
    }
    if (kind == kKindList) return fs::CopyFileTo(path, dest, true);
    if (kind != kKindFolder || !fs::CreateDir(dest)) return false;
    bool ok = true;
    for (const std::string& v : ListValues(LoadIni(DirInfoFile(path)))) {
        if (v.empty() || !SafeChildName(v, path)) continue;
        const std::string src = path + "\\" + v;
        if (fs::FileExists(src))
            ok = fs::CopyFileTo(src, dest + "\\" + v, true) && ok;
        else if (fs::DirExists(src))
            ok = CopyFolderTree(src, dest + "\\" + v) && ok;
    }
    const std::string copiedOwn = dest + "\\_" + LastComponent(path);
    if (fs::FileExists(OwnListFile(path))) ok = fs::CopyFileTo(OwnListFile(path), copiedOwn, true) && ok;
    if (fs::FileExists(DirInfoFile(path)))
        ok = fs::CopyFileTo(DirInfoFile(path), DirInfoFile(dest), true) && ok;
    if (newName != LastComponent(path) && fs::FileExists(copiedOwn))
        ok = fs::MoveFileTo(copiedOwn, dest + "\\_" + newName) && ok;
    return ok;
}

// ---------------------------------------------------------------- folder walks

bool TPList::CopyFolderTree(const std::string& source, const std::string& target) {
    if (source.empty()) return false;
    if (source.back() != '\\') {
        if (fs::FileExists(source)) return fs::CopyFileTo(source, target, true);
        if (!fs::DirExists(target) && !fs::CreateDir(target)) return false;
    }
    std::string src = source, dst = target;
    if (src.back() != '\\') src += '\\';
    if (dst.empty() || dst.back() != '\\') dst += '\\';
    std::vector<fs::Entry> entries;
    if (!fs::ListDir(src, entries)) return false;
    for (const fs::Entry& e : entries) {
        if (e.isDir) {
            // A junction or link is not followed: it could lead anywhere on the disk.
            if (e.isReparse) continue;
            if (!fs::DirExists(dst + e.name) && !fs::CreateDir(dst + e.name)) return false;
            if (!CopyFolderTree(src + e.name + "\\", dst + e.name + "\\")) return false;
        } else if (!fs::CopyFileTo(src + e.name, dst + e.name, true)) {
            return false;
        }
    }
    return true;
}

namespace {

// True when folder lies strictly inside the program folder, with no reparse
// point on the way down from it.
bool InsideProgramFolder(const std::string& folder) {
    const std::string root = fs::FullPath(ProgramFolder());
    const std::string full = fs::FullPath(folder);
    if (root.empty() || full.empty() || full.size() <= root.size() + 1) return false;
    if (!IStartsWith(full, root) || (full[root.size()] != '\\' && full[root.size()] != '/')) return false;
    for (std::size_t i = root.size() + 1; i <= full.size(); ++i)
        if (i == full.size() || full[i] == '\\' || full[i] == '/')
            if (fs::IsReparsePoint(full.substr(0, i)) && i != full.size()) return false;
    return true;
}

} // namespace

int TPList::DeleteFolderTree(const std::string& folder, bool top) {
    if (top) {
        removalDepth = 0;
        if (!InsideProgramFolder(folder)) return 0;
        // The folder itself being a link: remove the link, never what it points at.
        std::string self = folder;
        while (self.size() > 1 && self.back() == '\\')
            self.pop_back();
        if (fs::IsReparsePoint(self)) return fs::RemoveDir(self) ? 1 : 0;
    }
    ++removalDepth;
    std::string dir = folder;
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    std::vector<fs::Entry> entries;
    (void)fs::ListDir(dir, entries);
    int result = 1;
    for (const fs::Entry& e : entries) {
        const std::string p = dir + e.name;
        if (e.isDir) {
            if (e.isReparse)
                (void)fs::RemoveDir(p);
            else if (DeleteFolderTree(p, false) == 0)
                result = 0;
        } else if (!fs::RemoveFile(p)) {
            if (!fs::SetNormalAttributes(p)) {
                --removalDepth;
                return 0;
            }
            if (!fs::RemoveFile(p)) result = 0;
        }
    }
    (void)fs::RemoveDir(dir.substr(0, dir.size() - 1));
    --removalDepth;
    return result;
}

bool ListFolderFiles(const std::string& folder, bool descend, TStringList& out) {
    std::string dir = folder;
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    std::vector<fs::Entry> entries;
    (void)fs::ListDir(dir, entries);
    for (const fs::Entry& e : entries) {
        if (!e.isDir)
            out.push_back(dir + e.name);
        else if (descend && !e.isReparse)
            ListFolderFiles(dir + e.name + "\\", true, out);
    }
    return true;
}

bool ListFolderEntries(const std::string& folder, TStringList& out) {
    std::string dir = folder;
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    std::vector<fs::Entry> entries;
    (void)fs::ListDir(dir, entries);
    for (const fs::Entry& e : entries)
        out.push_back(dir + e.name);
    return true;
}

#include "playlist/plist.h"

#include "playlist/library_env.h"
#include "playlist/library_fs.h"
#include "playlist/net_inf.h"
#include "playlist/plist_internal.h"

#include <exception>

namespace plist {

namespace {
PeerLink* g_peer = nullptr;
}

void SetPeerLink(PeerLink* link) {
    g_peer = link;
}
PeerLink* GetPeerLink() {
    return g_peer;
}

static constexpr std::string_view kNetPrefix = ".\\Network\\";

std::string NetworkPathUser(const std::string& path) {
    if (!IStartsWith(path, kNetPrefix)) return {};
    const std::string rest = path.substr(kNetPrefix.size());
    return rest.substr(0, rest.find('\\'));
}

std::string NetworkPathRemainder(const std::string& path) {
    if (!IStartsWith(path, kNetPrefix)) return path;
    const std::string rest = path.substr(kNetPrefix.size());
    const auto p = rest.find('\\');
    return p == std::string::npos ? std::string() : rest.substr(p + 1);
}

std::string UrlEntryName(const std::string& url) {
    const auto scheme = url.find("://");
    std::string rest = scheme == std::string::npos ? url : url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("?#"));
    while (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    const auto slash = rest.find('/');
    if (slash != std::string::npos) return rest.substr(rest.rfind('/') + 1);
    // The host alone, without a login or a port.
    const auto at = rest.rfind('@');
    if (at != std::string::npos) rest = rest.substr(at + 1);
    return rest.substr(0, rest.find(':'));
}

std::string OwnListFile(const std::string& folder) {
    return folder + "\\_" + LastComponent(folder);
}

ProfileFile LoadIni(const std::string& file) {
    ProfileFile f;
    if (!f.Load(file)) f.Clear();
    return f;
}

std::vector<std::string> ListValues(const ProfileFile& ini) {
    std::vector<std::string> v;
    for (auto& [k, val] : ini.SectionPairs("List"))
        v.push_back(val);
    return v;
}

void AppendListValue(ProfileFile& ini, const std::string& value) {
    const auto count = ini.SectionKeys("List").size();
    ini.WriteString("List", std::to_string(count + 1), value);
}

void ShiftListDown(ProfileFile& ini, int n) {
    const int count = static_cast<int>(ini.SectionKeys("List").size());
    for (int k = n + 1; k <= count - 1; ++k)
        ini.WriteString("List", std::to_string(k), ini.ReadString("List", std::to_string(k + 1)));
    ini.DeleteKey("List", std::to_string(count));
}

bool SafeChildName(const std::string& name, const std::string& folder) {
    return IsValidEntryName(name, LastComponent(folder));
}

std::string Candidate(const std::string& name, int i) {
    return i == 0 ? name : std::to_string(i - 1) + name;
}

} // namespace plist

using namespace plist;

bool IsNetworkPath(const std::string& path) {
    if (IStartsWith(path, kNetPrefix)) return true;
    for (const char* p : {"http://", "https://", "ftp://", "rdo://", "zul://", "mms://"})
        if (IStartsWith(path, p)) return true;
    return false;
}

// ---------------------------------------------------------------- node

TPList::TPList() = default;

void TPList::InitMembers() {
    contentCursor = 0;
    folderNames.clear();
    listNames.clear();
    contentWalker.reset();
    playCursor = 0;
    connected = false;
}

TPList::TPList(const std::string& p, std::uint8_t shuffle, std::int8_t initialKind, std::int8_t loadMode,
               TPListTree* tree, const std::string* address) {
    Open(p, shuffle, initialKind, loadMode, tree, address);
}

void TPList::SetStopFlag(bool stop) {
    stopFlag = stop ? 1 : 0;
    if (const auto c = std::atomic_load(&peerConnection)) c->SetStop(stop);
    const std::lock_guard<std::mutex> g(stopRelayMutex_);
    if (stopRelay_) stopRelay_->SetStopFlag(stop);
}

void TPList::Open(const std::string& p, std::uint8_t shuffle, std::int8_t initialKind, std::int8_t loadMode,
                  TPListTree* tree, const std::string* address) {
    InitMembers();
    path = p;
    shuffleFlag = shuffle;
    ownerTree = tree;
    kind = initialKind;
    loopFlag = 0;
    remoteFlag = 0;
    if (IsNetworkPath(path))
        LoadNetwork(loadMode, address);
    else
        LoadLocal(loadMode);
}

TPList::~TPList() {
    contentWalker.reset();
    if (connected) Disconnect();
}

std::string TPList::GetProgramDir() {
    return ProgramFolder();
}
std::string TPList::GetListsDir() {
    return ProgramFolder() + "\\Lists";
}

void TPList::LoadLocal(int mode) {
    if (path == GetListsDir() + "\\.Sharings") {
        LoadSharedListsNode();
        return;
    }
    if (kind == kKindUnclassified) kind = GetPathKind(path);
    if (mode == 2) return;
    if (mode == 4) {
        ReadOwnProperties();
        return;
    }
    if (kind == kKindFolder)
        LoadFolder(mode);
    else if (kind == kKindList)
        LoadListFile(mode);
}

void TPList::ReadOwnProperties() {
    if (kind == kKindFailure) return;
    const std::string parent = ParentPath(path);
    const std::string name = LastComponent(path);
    std::string file;
    if (kind == kKindFolder || kind == kKindList) {
        file = DirInfoFile(parent);
    } else {
        TPList parentNode(parent, 0, kKindUnclassified, 2);
        file = parentNode.kind == kKindFolder ? OwnListFile(parent) : parent;
    }
    const ProfileFile ini = LoadIni(file);
    Path = ExpandPath(ini.ReadString(name, "Path"));
    Image = ExpandPath(ini.ReadString(name, "Image"));
    Icon = ExpandPath(ini.ReadString(name, "Icon"));
    HTML = ExpandPath(ini.ReadString(name, "HTML"));
    AdvProp = ParseAdvProp(ini.ReadString(name, "AdvProp"));
}

namespace {

// Fills an entry from its section by load mode. container: an entry of dirinfo.di.
void FillEntry(TPListElem& e, const ProfileFile& ini, int mode, bool container) {
    const std::string& s = e.Name;
    if (mode == 1) return;
    if (mode == 8 || mode == 9) {
        e.Icon = ExpandPath(ini.ReadString(s, "Icon"));
        if (!container) e.Path = ExpandPath(ini.ReadString(s, "Path"));
        if (mode == 9) e.AdvProp = ParseAdvProp(ini.ReadString(s, "AdvProp"));
        return;
    }
    e.Path = ExpandPath(ini.ReadString(s, "Path"));
    e.Image = ExpandPath(ini.ReadString(s, "Image"));
    e.HTML = ExpandPath(ini.ReadString(s, "HTML"));
    e.Icon = ExpandPath(ini.ReadString(s, "Icon"));
}

} // namespace

void TPList::LoadFolder(int mode) {
    RecoverListConversions(path);
    const std::string dirinfo = DirInfoFile(path);
    const std::string own = OwnListFile(path);
    try {
        if (mode == 1) {
            const std::string first = LoadIni(dirinfo).ReadString("List", "1");
            if (!first.empty()) {
                folderNames.push_back(first);
                return;
            }
            const std::string firstList = LoadIni(own).ReadString("List", "1");
            if (!firstList.empty()) {
                listNames.push_back(firstList);
                return;
            }
        }
        if (mode == 3) {
            ReadListSectionValues(dirinfo, folderNames);
        } else {
            const ProfileFile ini = LoadIni(dirinfo);
            for (const std::string& v : ListValues(ini)) {
                folderNames.push_back(v);
                if (mode == 5) continue;
                TPListElem e;
                e.Name = v;
                e.ListPath = path;
                FillEntry(e, ini, mode, true);
                elements.push_back(std::move(e));
                if (mode == 1) break;
            }
        }
        LoadListEntries(own, mode);
    } catch (const std::exception&) {
        NumberedMessage(1);
    }
}

void TPList::LoadListFile(int mode) {
    if (mode == 1) {
        // The file is read once: its entry "1" when that has a name, else its first entry.
        const ProfileFile ini = LoadIni(path);
        const std::string first = ini.ReadString("List", "1");
        if (!first.empty()) {
            listNames.push_back(first);
            return;
        }
        const auto values = ListValues(ini);
        if (values.empty()) return;
        listNames.push_back(values.front());
        TPListElem e;
        e.Name = values.front();
        e.ListPath = path;
        elements.push_back(std::move(e));
        return;
    }
    LoadListEntries(path, mode);
}

// The entries of one list file (the node's own, or the folder's "_" list) in
// the given load mode; their ListPath is this node's path.
void TPList::LoadListEntries(const std::string& file, int mode) {
    if (mode == 5) return;
    if (mode == 3) {
        ReadListSectionValues(file, listNames);
        return;
    }
    const ProfileFile ini = LoadIni(file);
    for (const std::string& v : ListValues(ini)) {
        listNames.push_back(v);
        TPListElem e;
        e.Name = v;
        e.ListPath = path;
        FillEntry(e, ini, mode, false);
        elements.push_back(std::move(e));
        if (mode == 1) return;
    }
}

void TPList::LoadSharedListsNode() {
    const ProfileFile ini = ReadNetInf();
    const auto count = ini.SectionKeys("Shared Lists").size();
    std::vector<TPListElem> first, second;
    for (std::size_t i = 1; i <= count; ++i) {
        const std::string v = ini.ReadString("Shared Lists", std::to_string(i));
        const auto slash = v.find('\\');
        const std::string name = slash == std::string::npos ? v : v.substr(0, slash + 1);
        TPList node(GetListsDir() + "\\" + name, 0, kKindUnclassified, 4);
        TPListElem e;
        e.Name = name;
        e.Path = node.Path;
        e.Image = node.Image;
        e.HTML = node.HTML;
        e.Icon = node.Icon;
        e.AdvProp = node.AdvProp;
        e.ListPath = node.path;
        if (node.kind == kKindElement) {
            listNames.push_back(name);
            second.push_back(std::move(e));
        } else {
            folderNames.push_back(name);
            first.push_back(std::move(e));
        }
    }
    elements = std::move(first);
    for (auto& e : second)
        elements.push_back(std::move(e));
}

void TPList::LoadNetwork(int mode, const std::string* address) {
    const std::string mirror = GetListsDir() + "\\NetTemp";
    if (!fs::DirExists(mirror)) {
        TPList root;
        root.path = GetListsDir();
        root.kind = kKindFolder;
        std::string name = "NetTemp";
        (void)root.CreateSubFolder(name, false, false);
    }
    TPList conn(mirror, 0, kKindUnclassified, 3);
    conn.networkPath = path;
    // A stop of this list reaches the connection it reads through.
    struct Relay {
        TPList& self;
        Relay(TPList& s, TPList& c) : self(s) {
            const std::lock_guard<std::mutex> g(self.stopRelayMutex_);
            c.stopFlag = self.stopFlag;
            self.stopRelay_ = &c;
        }
        ~Relay() {
            const std::lock_guard<std::mutex> g(self.stopRelayMutex_);
            self.stopRelay_ = nullptr;
        }
    } relay(*this, conn);
    conn.DeleteAll();
    // The mirror is the program's own scratch copy: whatever an earlier opening
    // left there unlisted goes too, so a stale copy is never read as this one.
    std::vector<fs::Entry> left;
    (void)fs::ListDir(mirror, left);
    for (const fs::Entry& e : left) {
        if (e.name == "dirinfo.di" || e.name == "_NetTemp") continue;
        const std::string p = mirror + "\\" + e.name;
        if (e.isDir)
            (void)conn.DeleteFolderTree(p, true);
        else
            (void)fs::RemoveFile(p);
    }
    if (mode == 6) return;

    if (address) {
        if (!conn.ConnectToUser(*address, ownerTree, NetworkPathUser(path))) {
            kind = kKindFailure;
            return;
        }
    } else if (conn.OpenNetworkPath(path, ownerTree) == -1) {
        kind = kKindFailure;
        return;
    }
    PeerLink* link = GetPeerLink();
    const std::string remainder = NetworkPathRemainder(path);
    const int type = link ? link->GetRemoteKind(conn, remainder) : -1;
    if (type == -1) {
        kind = kKindFailure;
        return;
    }
    remoteFlag = 1;
    networkPath = path;
    if (mode == 2) {
        kind = type;
        return;
    }
    if (mode == 4) {
        kind = type;
        if (link->GetRemoteProperties(conn, remainder) == -1) return;
        Path = conn.Path;
        Image = conn.Image;
        HTML = conn.HTML;
        Icon = conn.Icon;
        AdvProp = conn.AdvProp;
        return;
    }
    if (mode == 1 || mode == 7) {
        if (OpenNetworkPath(path, nullptr) == -1 || link->LoadRemoteContents(*this, remainder) == -1)
            kind = kKindFailure;
        else
            kind = type;
        return;
    }
    if (link->MirrorRemoteList(conn, mirror, remainder) == -1) {
        kind = kKindFailure;
        return;
    }
    const std::string name =
        IsNetworkPath(path) && !IStartsWith(path, kNetPrefix) ? UrlEntryName(path) : LastComponent(path);
    if (type == kKindElement) {
        path = mirror + "\\" + LastComponent(ParentPath(path)) + "\\" + name;
        return;
    }
    path = mirror + "\\" + name;
    kind = GetPathKind(path);
    if (kind == kKindFolder)
        LoadFolder(mode);
    else if (kind == kKindList)
        LoadListFile(mode);
}

bool TPList::ConnectToUser(const std::string& address, TPListTree* tree, const std::string& user) {
    PeerLink* link = GetPeerLink();
    connected = link && link->ConnectToUser(*this, address, tree, user);
    if (connected) peerAddress = address;
    return connected;
}

int TPList::OpenNetworkPath(const std::string& netPath, TPListTree* tree) {
    PeerLink* link = GetPeerLink();
    const int r = link ? link->OpenNetworkPath(*this, netPath, tree) : -1;
    connected = r != -1;
    return r;
}

void TPList::Disconnect() {
    if (connected && GetPeerLink()) GetPeerLink()->Disconnect(*this);
    connected = false;
}

int TPList::DownloadListFile(const std::string& location, zul::net::TIMapedMemStream& stream,
                             TPListTree* tree, const std::string* address) {
    PeerLink* link = GetPeerLink();
    return link ? link->DownloadListFile(*this, location, stream, tree, address) : -1;
}

// ---------------------------------------------------------------- paths

int TPList::GetPathKind(const std::string& p) {
    const std::string root = GetListsDir();
    if (p.compare(0, root.size(), root) != 0 || (p.size() > root.size() && p[root.size()] != '\\')) return -1;
    // A path that climbs out with ".." is not a library path.
    for (std::size_t i = root.size(); i < p.size();) {
        std::size_t j = p.find('\\', i + 1);
        if (j == std::string::npos) j = p.size();
        const std::string c = p.substr(i + 1, j - i - 1);
        if (c == "." || c == "..") return -1;
        i = j;
    }
    if (fs::FileExists(p)) return 1;
    if (fs::DirExists(p)) return 0;
    const std::string parent = ParentPath(p);
    const std::string name = LastComponent(p);
    std::string file;
    if (fs::FileExists(parent))
        file = parent;
    else if (fs::FileExists(OwnListFile(parent)))
        file = OwnListFile(parent);
    else
        return -1;
    return LoadIni(file).SectionKeys(name).empty() ? -1 : 2;
}

std::string TPList::TreePathToFilePath(std::span<const std::string> chain, int level) {
    if (chain.empty() || level < 0 || level >= static_cast<int>(chain.size())) return {};
    std::string result;
    for (std::size_t i = static_cast<std::size_t>(level) + 1; i < chain.size(); ++i)
        result += "\\" + chain[i];
    if (level != 0) return result.empty() ? result : result.substr(1);
    if (chain[0] == "Network" || chain[0] == "Search Result") return ".\\Network" + result;
    return GetListsDir() + result;
}

int TPList::ReadListSectionValues(const std::string& file, TStringList& names) {
    for (const std::string& v : ListValues(LoadIni(file)))
        names.push_back(v);
    return 1;
}

std::string ElementListFile(const std::string& listPath) {
    return fs::DirExists(listPath) ? OwnListFile(listPath) : listPath;
}

std::string GetDataFilesDir(const std::string& listPath) {
    std::string list = listPath;
    {
        TPList node(listPath, 0, kKindUnclassified, 2);
        if (node.kind == kKindElement) list = ParentPath(listPath);
    }
    const std::string setting = DataFilesFolder();
    if (setting.empty()) return {};
    if (!fs::DirExists(setting) && !fs::CreateDir(setting)) {
        NumberedMessage(3);
        return {};
    }
    const std::string root = TPList::GetListsDir();
    if (list == root) return setting;
    if (list.compare(0, root.size() + 1, root + "\\") != 0) return {};
    std::string out = setting;
    std::string rel = list.substr(root.size() + 1);
    std::size_t i = 0;
    while (i <= rel.size()) {
        std::size_t j = rel.find('\\', i);
        if (j == std::string::npos) j = rel.size();
        const std::string c = rel.substr(i, j - i);
        if (c.empty() || c == "." || c == "..") return {};
        out += "\\" + c;
        if (!fs::DirExists(out) && !fs::CreateDir(out)) return {};
        i = j + 1;
    }
    return out;
}

int WriteListSection(const std::string& file, const TStringList& names, const TStringList* erase,
                     const std::vector<TPListElem>* elems) {
    ProfileFile ini = LoadIni(file);
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        pairs.emplace_back(std::to_string(i + 1), names[i]);
    ini.ReplaceSection("List", pairs);
    if (erase)
        for (const std::string& s : *erase)
            ini.EraseSection(s);
    if (elems)
        for (const TPListElem& e : *elems) {
            ini.WriteString(e.Name, "Description", e.Name);
            ini.WriteString(e.Name, "Path", e.Path);
        }
    return ini.Save(file) ? 1 : 0;
}

// ---------------------------------------------------------------- elements

void LoadElementProperties(TPListElem& elem) {
    TPList node(elem.ListPath + "\\" + elem.Name, 0, kKindUnclassified, 4);
    elem.Path = node.Path;
    elem.Image = node.Image;
    elem.HTML = node.HTML;
    elem.Icon = node.Icon;
    elem.AdvProp = node.AdvProp;
}

void SaveElementProperties(TPListElem& elem, std::string* newName) {
    TPList node(elem.ListPath + "\\" + elem.Name, 0, kKindUnclassified, 2);
    TPListElem copy = elem;
    if (newName) copy.Name = *newName;
    node.UpdateFromElement(copy, false);
    elem.Name = copy.Name;
    if (newName) *newName = copy.Name;
}

std::string ElementCaption(const TPListElem& elem, bool withList) {
    if (!withList) return elem.Name;
    return LastComponent(elem.ListPath) + "\\" + elem.Name;
}

// ---------------------------------------------------------------- play order

void TPList::BuildPlayOrder() {
    playOrder.clear();
    if (kind == kKindElement) {
        const std::string name = LastComponent(path);
        const std::string list = ParentPath(path);
        TPListElem e;
        e.ListPath = list;
        if (IsNetworkPath(path)) {
            e.Name = name;
        } else {
            const std::string file = fs::FileExists(list) ? list : OwnListFile(list);
            e.Name = LoadIni(file).ReadString(name, "Description");
        }
        playOrder.push_back(std::move(e));
    } else {
        contentCursor = 0;
        contentWalker.reset();
        std::vector<TPListElem> all;
        TPListElem e;
        while (NextContentElement(e) == 0)
            all.push_back(e);
        if (shuffleFlag == 1) {
            while (!all.empty()) {
                const int k = RandomIndex(static_cast<int>(all.size()));
                playOrder.push_back(std::move(all[static_cast<std::size_t>(k)]));
                all.erase(all.begin() + k);
            }
        } else {
            playOrder = std::move(all);
        }
    }
    playCount = static_cast<std::int32_t>(playOrder.size());
}

int TPList::NextContentElement(TPListElem& elem) {
    const int nFolders = static_cast<int>(folderNames.size());
    const int nLists = static_cast<int>(listNames.size());
    if (contentCursor < nLists) {
        const auto at = static_cast<std::size_t>(nFolders + contentCursor);
        if (at >= elements.size()) return -1;
        elem = elements[at];
        ++contentCursor;
        return 0;
    }
    int k = contentCursor - nLists;
    if (k >= nFolders) return -1;
    auto makeWalker = [&](int i) {
        contentWalker = std::make_unique<TPList>(path + "\\" + folderNames[static_cast<std::size_t>(i)],
                                                 shuffleFlag, kKindUnclassified, 0);
        contentWalker->BuildPlayOrder();
    };
    if (!contentWalker) makeWalker(k);
    for (;;) {
        if (contentWalker->GetNextElement(elem) == 0) return 0;
        ++contentCursor;
        if (contentCursor >= nFolders + nLists) {
            contentWalker.reset();
            return -1;
        }
        makeWalker(contentCursor - nLists);
    }
}

int TPList::GetNextElement(TPListElem& elem) {
    if (playOrder.empty()) return -1;
    if (playCursor >= static_cast<int>(playOrder.size())) {
        if (!loopFlag) return -1;
        playCursor = 0;
    }
    elem = playOrder[static_cast<std::size_t>(playCursor++)];
    return 0;
}

int TPList::GetPrevElement(TPListElem& elem) {
    if (playOrder.empty()) return -1;
    if (playCursor > static_cast<int>(playOrder.size()))
        playCursor = static_cast<std::int32_t>(playOrder.size());
    if (playCursor <= 0) {
        if (!loopFlag) return -1;
        playCursor = static_cast<std::int32_t>(playOrder.size());
    }
    elem = playOrder[static_cast<std::size_t>(--playCursor)];
    return 0;
}

int TPList::GetElementAt(int n, TPListElem& elem) const {
    if (n < 0 || n >= static_cast<int>(playOrder.size())) return -1;
    elem = playOrder[static_cast<std::size_t>(n)];
    return 0;
}

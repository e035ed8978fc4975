#include "testkit/remote_tree_win.h"

#include <cstring>

namespace zul::testkit {

namespace {
constexpr SIZE_T kBlockSize = 4096;
constexpr SIZE_T kTextAt = 512; // the item record first, its text behind it
constexpr int kTextRoom = 1024;
} // namespace

RemoteBlock::RemoteBlock(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_) block_ = VirtualAllocEx(process_, nullptr, kBlockSize, MEM_COMMIT, PAGE_READWRITE);
}

RemoteBlock::~RemoteBlock() {
    if (block_) VirtualFreeEx(process_, block_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
}

std::vector<HTREEITEM> RemoteTreeView::Children(HTREEITEM parent) const {
    std::vector<HTREEITEM> out;
    HTREEITEM c = parent ? TreeView_GetChild(tree_, parent) : TreeView_GetRoot(tree_);
    for (; c; c = TreeView_GetNextSibling(tree_, c))
        out.push_back(c);
    return out;
}

std::string RemoteTreeView::Text(HTREEITEM item) const {
    if (!block_ || !item) return {};
    char* remoteText = static_cast<char*>(block_) + kTextAt;
    TVITEMA it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = remoteText;
    it.cchTextMax = kTextRoom;
    SIZE_T n = 0;
    if (!WriteProcessMemory(process_, block_, &it, sizeof it, &n)) return {};
    if (!SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(block_))) return {};
    char text[kTextRoom] = "";
    if (!ReadProcessMemory(process_, remoteText, text, sizeof text, &n)) return {};
    text[kTextRoom - 1] = '\0';
    return text;
}

std::vector<std::string> RemoteTreeView::Texts(HTREEITEM parent) const {
    std::vector<std::string> out;
    for (HTREEITEM c : Children(parent))
        out.push_back(Text(c));
    return out;
}

HTREEITEM RemoteTreeView::Child(HTREEITEM parent, const std::string& text) const {
    for (HTREEITEM c : Children(parent))
        if (Text(c) == text) return c;
    return nullptr;
}

bool RemoteTreeView::Expanded(HTREEITEM item) const {
    return (TreeView_GetItemState(tree_, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

HTREEITEM RemoteTreeView::Selected() const {
    return TreeView_GetSelection(tree_);
}

std::optional<RECT> RemoteTreeView::ScreenRect(HTREEITEM item) const {
    if (!block_ || !item) return std::nullopt;
    // The request carries the item in the rectangle's place.
    RECT r{};
    std::memcpy(&r, &item, sizeof item);
    SIZE_T n = 0;
    if (!WriteProcessMemory(process_, block_, &r, sizeof r, &n)) return std::nullopt;
    if (!SendMessageA(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(block_))) return std::nullopt;
    if (!ReadProcessMemory(process_, block_, &r, sizeof r, &n)) return std::nullopt;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(tree_, nullptr, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

std::optional<POINT> RemoteTreeView::ScreenPoint(HTREEITEM item) const {
    const std::optional<RECT> r = ScreenRect(item);
    if (!r) return std::nullopt;
    return POINT{(r->left + r->right) / 2, (r->top + r->bottom) / 2};
}

std::string RemoteTreeView::At(HTREEITEM item) const {
    const std::optional<POINT> p = ScreenPoint(item);
    if (!p) return "-1 -1";
    return std::to_string(p->x) + " " + std::to_string(p->y);
}

int RemoteListView::RowCount() const {
    return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
}

std::string RemoteListView::Text(int row, int column) const {
    if (!block_ || row < 0) return {};
    char* remoteText = static_cast<char*>(block_) + kTextAt;
    LVITEMA it{};
    it.iSubItem = column;
    it.pszText = remoteText;
    it.cchTextMax = kTextRoom;
    SIZE_T n = 0;
    if (!WriteProcessMemory(process_, block_, &it, sizeof it, &n)) return {};
    const LRESULT length =
        SendMessageA(list_, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(block_));
    if (length <= 0) return {};
    char text[kTextRoom] = "";
    if (!ReadProcessMemory(process_, remoteText, text, sizeof text, &n)) return {};
    text[kTextRoom - 1] = '\0';
    return text;
}

std::vector<std::string> RemoteListView::Texts() const {
    std::vector<std::string> out;
    for (int r = 0, count = RowCount(); r < count; ++r)
        out.push_back(Text(r));
    return out;
}

int RemoteListView::Find(const std::string& text) const {
    for (int r = 0, count = RowCount(); r < count; ++r)
        if (Text(r) == text) return r;
    return -1;
}

std::string RemoteListView::At(int row) const {
    if (!block_ || row < 0) return "-1 -1";
    RECT r{};
    r.left = LVIR_LABEL;
    SIZE_T n = 0;
    if (!WriteProcessMemory(process_, block_, &r, sizeof r, &n)) return "-1 -1";
    if (!SendMessageA(list_, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(block_)))
        return "-1 -1";
    if (!ReadProcessMemory(process_, block_, &r, sizeof r, &n)) return "-1 -1";
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list_, &p);
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

namespace {
struct ClassSearch {
    const char* cls;
    HWND found;
};
BOOL CALLBACK MatchClass(HWND w, LPARAM l) {
    auto* s = reinterpret_cast<ClassSearch*>(l);
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, s->cls) != 0) return TRUE;
    s->found = w;
    return FALSE;
}
} // namespace

HWND FindChildOfClass(HWND parent, const char* className) {
    ClassSearch s{className, nullptr};
    EnumChildWindows(parent, MatchClass, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

} // namespace zul::testkit

#include "browser/shell_views_win.h"

#include "browser/list_view_items_win.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The folder the records of the running enumeration are sorted in; shared by
// the module and given back when the program ends.
UniqueCom<IShellFolder>& SortFolder() {
    static UniqueCom<IShellFolder> folder;
    return folder;
}

void SetSortFolder(IShellFolder* folder) {
    if (folder) folder->AddRef();
    SortFolder().reset(folder);
}

HWND AppWindow() {
    return vcl::Application ? vcl::Application->Handle() : nullptr;
}

// The class library's OLE error.
[[noreturn]] void OleError() {
    throw 1;
}

// The hourglass while the shell lists a folder; the cursor before it comes back
// on every way out.
class HourGlass {
  public:
    HourGlass() : old_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~HourGlass() { SetCursor(old_); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

  private:
    HCURSOR old_;
};

std::string Narrow(const wchar_t* text) {
    if (!text) return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
}

std::wstring Wide(const std::string& text) {
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (n <= 1) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.data(), n);
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
}

// The shell's functions need COM on the thread; the first view on a thread
// joins it to a single-threaded apartment for the thread's life.
void EnsureCom() {
    thread_local bool joined = false;
    if (joined) return;
    joined = true;
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

bool IsEmptyID(LPCITEMIDLIST id) {
    return !id || id->mkid.cb == 0;
}

// The low 16 bits of CompareIDs' code as a signed number.
int CompareCode(HRESULT hr) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(HRESULT_CODE(hr)));
}

} // namespace

// ---------------------------------------------------------------- ID lists

std::uint32_t IDListSize(LPCITEMIDLIST list) {
    if (!list) return 0;
    std::uint32_t size = 0;
    for (auto* p = reinterpret_cast<const std::uint8_t*>(list);;) {
        std::uint16_t cb = 0;
        std::memcpy(&cb, p, sizeof cb);
        if (cb == 0) break;
        size += cb;
        p += cb;
    }
    return size + 2;
}

LPITEMIDLIST NextID(LPCITEMIDLIST list) {
    auto* p = reinterpret_cast<const std::uint8_t*>(list);
    return reinterpret_cast<LPITEMIDLIST>(const_cast<std::uint8_t*>(p + list->mkid.cb));
}

LPITEMIDLIST AllocIDList(std::uint32_t size) {
    IMalloc* malloc = nullptr;
    if (FAILED(SHGetMalloc(&malloc)) || !malloc) return nullptr;
    auto* list = static_cast<LPITEMIDLIST>(malloc->Alloc(size));
    if (list) std::memset(list, 0, size);
    malloc->Release();
    return list;
}

LPITEMIDLIST ConcatIDLists(LPCITEMIDLIST parent, LPCITEMIDLIST child) {
    const std::uint32_t parentSize = parent ? IDListSize(parent) - 2 : 0;
    const std::uint32_t childSize = child ? IDListSize(child) : 2;
    LPITEMIDLIST list = AllocIDList(parentSize + childSize);
    if (!list) return nullptr;
    auto* out = reinterpret_cast<std::uint8_t*>(list);
    if (parentSize) std::memcpy(out, parent, parentSize);
    if (child) std::memcpy(out + parentSize, child, childSize);
    return list;
}

void FreeIDList(LPITEMIDLIST list) {
    if (!list) return;
    IMalloc* malloc = nullptr;
    if (FAILED(SHGetMalloc(&malloc)) || !malloc) OleError();
    malloc->Free(list);
    malloc->Release();
}

ShellItemRec::~ShellItemRec() {
    try {
        FreeIDList(AbsoluteID);
        FreeIDList(RelativeID);
    } catch (int) {
        // Without the allocator the lists cannot be given back; nothing else to do.
    }
}

int CompareShellItems(const ShellItemRec& a, const ShellItemRec& b) {
    IShellFolder* folder = SortFolder().get();
    if (!folder) return 0;
    return CompareCode(folder->CompareIDs(0, a.RelativeID, b.RelativeID));
}

// ---------------------------------------------------------------- shared calls

TShellViewBase::~TShellViewBase() {
    try {
        FreeIDList(rootId_);
    } catch (int) {
    }
}

std::string TShellViewBase::GetDisplayName(IShellFolder* folder, LPCITEMIDLIST id, bool forParsing) {
    if (!folder) return {};
    STRRET ret{};
    if (FAILED(folder->GetDisplayNameOf(id, forParsing ? SHGDN_FORPARSING : SHGDN_NORMAL, &ret))) return {};
    switch (ret.uType) {
    case STRRET_WSTR: {
        std::string text = Narrow(ret.pOleStr);
        CoTaskMemFree(ret.pOleStr);
        return text;
    }
    case STRRET_OFFSET:
        return reinterpret_cast<const char*>(id) + ret.uOffset;
    case STRRET_CSTR:
        return std::string(ret.cStr, strnlen(ret.cStr, sizeof ret.cStr));
    default:
        return {};
    }
}

int TShellViewBase::GetIconIndex(LPCITEMIDLIST id, bool open) {
    SHFILEINFOA info{};
    UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
    if (open) flags |= SHGFI_OPENICON;
    SHGetFileInfoA(reinterpret_cast<LPCSTR>(id), 0, &info, sizeof info, flags);
    return info.iIcon;
}

namespace {
bool HasAttribute(IShellFolder* folder, LPCITEMIDLIST relative, SFGAOF wanted) {
    if (!folder) return false;
    SFGAOF attrs = wanted;
    LPCITEMIDLIST ids[] = {relative};
    if (FAILED(folder->GetAttributesOf(1, ids, &attrs))) return false;
    return (attrs & wanted) != 0;
}
} // namespace

bool TShellViewBase::IsDir(IShellFolder* folder, LPCITEMIDLIST relative) {
    return HasAttribute(folder, relative, SFGAO_FOLDER);
}

bool TShellViewBase::HasSubFolders(IShellFolder* folder, LPCITEMIDLIST relative) {
    return HasAttribute(folder, relative, SFGAO_HASSUBFOLDER) && IsDir(folder, relative);
}

bool TShellViewBase::IsFileSystem(IShellFolder* folder, LPCITEMIDLIST relative) {
    return HasAttribute(folder, relative, SFGAO_FILESYSTEM) && IsDir(folder, relative);
}

void TShellViewBase::SetShellInfo(ShellItemRec& rec, LPCITEMIDLIST parent, IShellFolder* folder,
                                  LPCITEMIDLIST relative) {
    rec.AbsoluteID = ConcatIDLists(parent, relative);
    rec.RelativeID = const_cast<LPITEMIDLIST>(relative);
    rec.Name = GetDisplayName(folder, relative, false);
    rec.ParsingName = GetDisplayName(desktop_.get(), rec.AbsoluteID, true);
    rec.Icon = GetIconIndex(rec.AbsoluteID, false);
    rec.SelectedIcon = GetIconIndex(rec.AbsoluteID, false);
    rec.Folder = IsDir(folder, relative) || HasSubFolders(folder, relative);
    rec.SubFolders = HasSubFolders(folder, relative);
}

std::string TShellViewBase::DisplayPathOf(LPCITEMIDLIST absolute) {
    return GetDisplayName(desktop_.get(), absolute, false);
}

void TShellViewBase::AttachDesktop() {
    EnsureCom();
    if (FAILED(SHGetDesktopFolder(desktop_.put())) || !desktop_) OleError();
    LPITEMIDLIST root = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(AppWindow(), CSIDL_DESKTOP, &root)) || !root) OleError();
    FreeIDList(std::exchange(rootId_, root));
}

bool TShellViewBase::EnumerateFolder(LPCITEMIDLIST folderId, DWORD flags, UniqueCom<IShellFolder>& enumerated,
                                     std::vector<std::unique_ptr<ShellItemRec>>& out,
                                     std::string* parsingPath) {
    UniqueCom<IShellFolder> folder;
    // The desktop's own empty list does not bind: the desktop folder lists it.
    IShellFolder* bound = nullptr;
    if (!IsEmptyID(folderId) &&
        SUCCEEDED(desktop_.get()->BindToObject(folderId, nullptr, IID_IShellFolder,
                                               reinterpret_cast<void**>(&bound))) &&
        bound) {
        folder.reset(bound);
        if (parsingPath) *parsingPath = GetDisplayName(desktop_.get(), folderId, true);
    } else {
        desktop_.get()->AddRef();
        folder.reset(desktop_.get());
        if (parsingPath) parsingPath->clear();
    }
    UniqueCom<IEnumIDList> items;
    if (folder.get()->EnumObjects(AppWindow(), flags, items.put()) != S_OK || !items) return false;

    SetSortFolder(folder.get());
    out.clear();
    LPITEMIDLIST id = nullptr;
    ULONG fetched = 0;
    while (items.get()->Next(1, &id, &fetched) == S_OK && fetched == 1 && id) {
        auto rec = std::make_unique<ShellItemRec>();
        SetShellInfo(*rec, folderId, folder.get(), id);
        out.push_back(std::move(rec));
        id = nullptr;
    }
    // A stable merge keeps to the array's bounds even if the shell's order
    // is not consistent.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return CompareShellItems(*a, *b) < 0; });
    enumerated = std::move(folder);
    return true;
}

// ---------------------------------------------------------------- list view

TBrowseListView::TBrowseListView(vcl::TWinControl* parent) : vcl::TWinControl(parent) {
    OnDblClick = [this] { OnListDblClick(); };
    OnKeyDown = [this](WORD key) { OnListKeyDown(key); };
    readOnly = true;
}

TBrowseListView::~TBrowseListView() {
    DestroyItems();
    try {
        FreeIDList(currentId_);
    } catch (int) {
    }
    DestroyHandle();
}

void TBrowseListView::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = WC_LISTVIEWA;
    p.systemClass = true;
    // The system image lists are shared: never destroyed with the view.
    p.style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_SHAREIMAGELISTS | LVS_AUTOARRANGE | viewStyle_;
    if (!multiSelect) p.style |= LVS_SINGLESEL;
    if (!readOnly) p.style |= LVS_EDITLABELS;
    if (!hideSelection) p.style |= LVS_SHOWSELALWAYS;
    p.exStyle = WS_EX_CLIENTEDGE;
}

void TBrowseListView::CreateWnd() {
    if (large_) SendMessageA(handle_, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large_));
    if (small_) SendMessageA(handle_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small_));
}

void TBrowseListView::SetViewStyle(DWORD style) {
    viewStyle_ = style & LVS_TYPEMASK;
    if (!handle_) return;
    const LONG_PTR old = GetWindowLongPtrA(handle_, GWL_STYLE);
    SetWindowLongPtrA(handle_, GWL_STYLE, (old & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | viewStyle_);
}

void TBrowseListView::Loaded() {
    if (designing && !showDesigning_) return;
    CreateTree();
}

void TBrowseListView::SetShowDesigning(bool on) {
    showDesigning_ = on;
    if (on)
        CreateTree();
    else
        Clear();
}

void TBrowseListView::CreateTree() {
    AttachDesktop();
    SHFILEINFOA info{};
    large_ = reinterpret_cast<HIMAGELIST>(SHGetFileInfoA("C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX));
    small_ = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA("C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    HandleNeeded();
    CreateWnd();
    CreateRoot(rootId_);
}

void TBrowseListView::CreateRoot(LPCITEMIDLIST root) {
    DestroyItems();
    auto rec = std::make_unique<ShellItemRec>();
    SetShellInfo(*rec, nullptr, desktop_.get(), ConcatIDLists(nullptr, root));
    desktop_.get()->AddRef();
    current_.reset(desktop_.get());
    FreeIDList(std::exchange(currentId_, ConcatIDLists(nullptr, root)));
    path_.clear();
    records_.push_back(std::move(rec));
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.pszText = const_cast<char*>("");
    item.lParam = reinterpret_cast<LPARAM>(records_.back().get());
    const int index =
        static_cast<int>(SendMessageA(GetHandle(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    SetNodeInfo(index, *records_.back());
}

void TBrowseListView::SetNodeInfo(int index, ShellItemRec& rec) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.iItem = index;
    item.pszText = const_cast<char*>(rec.Name.c_str());
    item.iImage = rec.Icon;
    item.lParam = reinterpret_cast<LPARAM>(&rec);
    SendMessageA(handle_, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void TBrowseListView::CreateNodes(int /*item*/, LPCITEMIDLIST folderId) {
    HourGlass hourGlass;
    HWND list = GetHandle();
    // The records the old items point to stay until the new ones are shown
    // (the ID handed in may be one of theirs).
    std::vector<std::unique_ptr<ShellItemRec>> old = std::move(records_);
    records_.clear();
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    LPITEMIDLIST copy = ConcatIDLists(nullptr, folderId);
    FreeIDList(std::exchange(currentId_, copy));

    UniqueCom<IShellFolder> folder;
    std::vector<std::unique_ptr<ShellItemRec>> found;
    if (!EnumerateFolder(currentId_, enumFlags_, folder, found, &path_)) return;
    current_ = std::move(folder);
    records_ = std::move(found);

    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (auto& rec : records_) {
        bool allowAdd = true;
        if (OnItemAdd && !IsDir(current_.get(), rec->RelativeID) &&
            !HasSubFolders(current_.get(), rec->RelativeID))
            OnItemAdd(this, rec->ParsingName, allowAdd);
        if (!allowAdd) continue;
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = Count();
        item.lParam = reinterpret_cast<LPARAM>(rec.get());
        const int index =
            static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        if (index >= 0) SetNodeInfo(index, *rec);
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void TBrowseListView::Refresh() {
    if (!desktop_ || !currentId_) return;
    CreateNodes(-1, currentId_);
}

void TBrowseListView::SetMask(const std::string& mask) {
    mask_ = mask;
    Refresh();
}

bool TBrowseListView::IsFolderItem(const ShellItemRec& rec) {
    return IsDir(current_.get(), rec.RelativeID) || HasSubFolders(current_.get(), rec.RelativeID);
}

void TBrowseListView::GetSelected(bool includeFolders, std::vector<std::string>& out) {
    for (int i : SelectedIndexes()) {
        SetSelected(i, false);
        ShellItemRec* rec = Record(i);
        if (!rec) continue;
        if (!IsFolderItem(*rec) || includeFolders) out.push_back(rec->ParsingName);
    }
}

void TBrowseListView::SelectAll() {
    for (int i = 0; i < Count(); ++i)
        SetSelected(i, true);
}

void TBrowseListView::Clear() {
    if (!handle_) return;
    SendMessageA(handle_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(handle_, LVM_DELETEALLITEMS, 0, 0);
    SendMessageA(handle_, WM_SETREDRAW, TRUE, 0);
}

void TBrowseListView::DestroyItems() {
    if (handle_) SendMessageA(handle_, LVM_DELETEALLITEMS, 0, 0);
    records_.clear();
}

std::string TBrowseListView::GetDisplay() {
    const std::vector<int> selected = SelectedIndexes();
    return selected.empty() ? std::string() : GetDisplayPath(selected.front());
}

std::string TBrowseListView::GetSysPath(int item) {
    ShellItemRec* rec = Record(item);
    if (!rec || !IsFileSystem(current_.get(), rec->RelativeID)) return {};
    return rec->ParsingName;
}

std::string TBrowseListView::GetDisplayPath(int item) {
    ShellItemRec* rec = Record(item);
    return rec ? DisplayPathOf(rec->AbsoluteID) : std::string();
}

int TBrowseListView::Count() {
    return zul::browser::ListViewCount(handle_);
}

ShellItemRec* TBrowseListView::Record(int index) {
    return reinterpret_cast<ShellItemRec*>(zul::browser::ListViewData(handle_, index));
}

std::string TBrowseListView::ItemCaption(int index) {
    return zul::browser::ListViewCaption(handle_, index);
}

int TBrowseListView::ItemImage(int index) {
    return zul::browser::ListViewImage(handle_, index);
}

int TBrowseListView::IndexOfCaption(const std::string& caption) {
    for (int i = 0; i < Count(); ++i)
        if (ItemCaption(i) == caption) return i;
    return -1;
}

std::vector<int> TBrowseListView::SelectedIndexes() {
    return zul::browser::ListViewSelected(handle_);
}

void TBrowseListView::SetSelected(int index, bool on) {
    zul::browser::ListViewSetSelected(handle_, index, on, false);
}

bool TBrowseListView::Editing() {
    return handle_ && SendMessageA(handle_, LVM_GETEDITCONTROL, 0, 0) != 0;
}

void TBrowseListView::OnListDblClick() {
    const std::vector<int> selected = SelectedIndexes();
    if (selected.empty()) return;
    const bool several = selected.size() > 1;
    for (std::size_t n = 0; n < selected.size(); ++n) {
        const int i =
            static_cast<int>(SendMessageA(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        ShellItemRec* rec = Record(i);
        if (!rec) return;
        const std::string display = GetDisplayPath(i);
        const std::string path = rec->ParsingName;
        if (IsFolderItem(*rec)) {
            if (OnDirChange && !several) {
                // The handler may list another folder: this item is gone then.
                OnDirChange(this, i, display, path);
                return;
            }
            SetSelected(i, false);
        } else {
            if (OnFileSelected) OnFileSelected(this, i, display, path);
            if (Record(i) != rec) return; // the handler changed the list
            SetSelected(i, false);
        }
    }
}

void TBrowseListView::OnListKeyDown(WORD key) {
    if (Editing()) return;
    if (key == VK_RETURN) {
        if (SelectedIndexes().size() < 2)
            OnListDblClick();
        else if (OnFilesSelect)
            OnFilesSelect(this);
    } else if (key == 'A' && (GetKeyState(VK_CONTROL) & 0x8000)) {
        SelectAll();
    }
}

bool TBrowseListView::Notified(const NMHDR& header, LRESULT& result) {
    result = 0;
    switch (header.code) {
    case NM_DBLCLK:
        if (OnDblClick) OnDblClick();
        return true;
    case LVN_KEYDOWN:
        if (OnKeyDown) OnKeyDown(reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
        return true;
    case LVN_ITEMCHANGED:
        ItemChanged(reinterpret_cast<const NMLISTVIEW&>(header));
        return true;
    case LVN_BEGINLABELEDITA:
    case LVN_BEGINLABELEDITW:
        result = readOnly ? TRUE : FALSE;
        return true;
    case LVN_ENDLABELEDITA:
    case LVN_ENDLABELEDITW:
        // Only the shown caption changes; the item on disk keeps its name.
        result = reinterpret_cast<const NMLVDISPINFOA&>(header).item.pszText ? TRUE : FALSE;
        return true;
    case NM_RCLICK:
        if (OnContextPopup) {
            POINT at{};
            GetCursorPos(&at);
            OnContextPopup(this, at);
        }
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- tree view

TBrowseTreeView::TBrowseTreeView(vcl::TWinControl* parent) : vcl::TWinControl(parent) {}

TBrowseTreeView::~TBrowseTreeView() {
    // The nodes go with the window before the records they point to.
    DestroyHandle();
    records_.clear();
}

void TBrowseTreeView::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = WC_TREEVIEWA;
    p.systemClass = true;
    // No TVS_LINESATROOT: the desktop stands alone at the top.
    p.style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | TVS_HASBUTTONS | TVS_HASLINES;
    if (!hideSelection) p.style |= TVS_SHOWSELALWAYS;
    p.exStyle = WS_EX_CLIENTEDGE;
}

void TBrowseTreeView::CreateWnd() {
    if (small_) SendMessageA(handle_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(small_));
}

void TBrowseTreeView::Loaded() {
    if (designing && !showDesigning_) return;
    CreateTree();
}

void TBrowseTreeView::SetShowDesigning(bool on) {
    showDesigning_ = on;
    if (on) {
        CreateTree();
    } else if (handle_) {
        SendMessageA(handle_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
        records_.clear();
    }
}

void TBrowseTreeView::CreateTree() {
    AttachDesktop();
    SHFILEINFOA info{};
    small_ = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA("C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    HandleNeeded();
    CreateWnd();
    CreateRoot(rootId_);
}

void TBrowseTreeView::CreateRoot(LPCITEMIDLIST root) {
    HWND tree = GetHandle();
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    records_.clear();
    auto rec = std::make_unique<ShellItemRec>();
    SetShellInfo(*rec, nullptr, desktop_.get(), ConcatIDLists(nullptr, root));
    desktop_.get()->AddRef();
    last_.reset(desktop_.get());
    HTREEITEM node = AddNode(TVI_ROOT, std::move(rec));
    Select(node);
    Expand(node);
}

HTREEITEM TBrowseTreeView::AddNode(HTREEITEM parent, std::unique_ptr<ShellItemRec> rec) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(rec->Name.c_str());
    insert.item.lParam = reinterpret_cast<LPARAM>(rec.get());
    auto node = reinterpret_cast<HTREEITEM>(
        SendMessageA(handle_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!node) return nullptr;
    ShellItemRec* raw = rec.get();
    records_.emplace(raw, std::move(rec));
    SetNodeInfo(node, *raw);
    return node;
}

void TBrowseTreeView::SetNodeInfo(HTREEITEM node, ShellItemRec& rec) {
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = node;
    item.cChildren = rec.SubFolders ? 1 : 0;
    item.iImage = rec.Icon;
    item.iSelectedImage = rec.SelectedIcon;
    SendMessageA(handle_, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void TBrowseTreeView::CreateNodes(HTREEITEM node, LPCITEMIDLIST folderId) {
    HourGlass hourGlass;
    UniqueCom<IShellFolder> folder;
    std::vector<std::unique_ptr<ShellItemRec>> found;
    if (!EnumerateFolder(folderId, enumFlags_, folder, found, nullptr)) {
        enumFailed_ = true;
        return;
    }
    enumFailed_ = false;
    last_ = std::move(folder);
    for (auto& rec : found)
        AddNode(node, std::move(rec));
}

ShellItemRec* TBrowseTreeView::Record(HTREEITEM node) {
    if (!node || !handle_) return nullptr;
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_PARAM;
    item.hItem = node;
    if (!SendMessageA(handle_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
    return reinterpret_cast<ShellItemRec*>(item.lParam);
}

std::string TBrowseTreeView::Caption(HTREEITEM node) {
    char text[MAX_PATH + 1] = {};
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_TEXT;
    item.hItem = node;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    if (handle_ && node) SendMessageA(handle_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return text;
}

HTREEITEM TBrowseTreeView::Selected() {
    return handle_ ? TreeView_GetSelection(handle_) : nullptr;
}

void TBrowseTreeView::Select(HTREEITEM node) {
    if (handle_ && node) TreeView_SelectItem(handle_, node);
}

void TBrowseTreeView::Expand(HTREEITEM node) {
    if (handle_ && node) TreeView_Expand(handle_, node, TVE_EXPAND);
}

bool TBrowseTreeView::Expanded(HTREEITEM node) {
    return handle_ && node && (TreeView_GetItemState(handle_, node, TVIS_EXPANDED) & TVIS_EXPANDED);
}

HTREEITEM TBrowseTreeView::Parent(HTREEITEM node) {
    return handle_ && node ? TreeView_GetParent(handle_, node) : nullptr;
}

HTREEITEM TBrowseTreeView::FirstChild(HTREEITEM node) {
    return handle_ && node ? TreeView_GetChild(handle_, node) : nullptr;
}

HTREEITEM TBrowseTreeView::NextSibling(HTREEITEM node) {
    return handle_ && node ? TreeView_GetNextSibling(handle_, node) : nullptr;
}

HTREEITEM TBrowseTreeView::TopItem() {
    return handle_ ? TreeView_GetRoot(handle_) : nullptr;
}

HTREEITEM TBrowseTreeView::NodeAt(POINT client) {
    TVHITTESTINFO hit{};
    hit.pt = client;
    return handle_ ? TreeView_HitTest(handle_, &hit) : nullptr;
}

bool TBrowseTreeView::_HasParent(HTREEITEM node) {
    return node && Parent(node) != nullptr;
}

void TBrowseTreeView::DeleteChildren(HTREEITEM node) {
    for (HTREEITEM child = FirstChild(node); child;) {
        HTREEITEM next = NextSibling(child);
        DestroyItems(child);
        ShellItemRec* rec = Record(child);
        TreeView_DeleteItem(handle_, child);
        records_.erase(rec);
        child = next;
    }
}

void TBrowseTreeView::DestroyItems(HTREEITEM node) {
    DeleteChildren(node);
}

void TBrowseTreeView::OnExpandingEvent(HTREEITEM node, bool& allow) {
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_CHILDREN;
    item.hItem = node;
    SendMessageA(handle_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    if (item.cChildren && !FirstChild(node)) {
        if (ShellItemRec* rec = Record(node)) CreateNodes(node, rec->AbsoluteID);
        allow = true;
    }
    if (OnBTExpanding) OnBTExpanding(this, node, allow);
}

void TBrowseTreeView::OnChangeEvent(HTREEITEM node) {
    if (OnBTChange) {
        OnBTChange(this, node, GetDisplayPath(node), GetSysPath(node));
    }
}

void TBrowseTreeView::Refresh() {
    HTREEITEM selected = Selected();
    if (!selected) return;
    HTREEITEM target = Expanded(selected) ? selected : Parent(selected);
    if (!target) return;
    if (target != selected) Select(target);
    DeleteChildren(target);
    // The node lists again on its next expansion: no children, not expanded
    // before, the has-children mark back.
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_CHILDREN;
    item.hItem = target;
    item.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    item.state = 0;
    item.cChildren = 1;
    SendMessageA(handle_, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    Expand(target);
}

void TBrowseTreeView::LevelUp() {
    if (HTREEITEM parent = Parent(Selected())) Select(parent);
}

std::string TBrowseTreeView::GetPath() {
    return GetSysPath(Selected());
}

std::string TBrowseTreeView::GetDisplay() {
    return GetDisplayPath(Selected());
}

std::string TBrowseTreeView::GetSysPath(HTREEITEM node) {
    ShellItemRec* rec = Record(node);
    if (!rec || IsEmptyID(rec->AbsoluteID)) return {};
    // The attributes are asked of the folder that holds the node's item.
    UniqueCom<IShellFolder> holder;
    LPCITEMIDLIST last = nullptr;
    if (FAILED(SHBindToParent(rec->AbsoluteID, IID_IShellFolder, reinterpret_cast<void**>(holder.put()),
                              &last)) ||
        !holder)
        return {};
    return IsFileSystem(holder.get(), last) ? rec->ParsingName : std::string();
}

std::string TBrowseTreeView::GetDisplayPath(HTREEITEM node) {
    ShellItemRec* rec = Record(node);
    return rec ? DisplayPathOf(rec->AbsoluteID) : std::string();
}

bool TBrowseTreeView::SetInitDir(const std::string& path) {
    if (path.empty() || !desktop_) return false;
    LPITEMIDLIST sought = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(AppWindow(), CSIDL_DRIVES, &sought)) || !sought) OleError();
    desktop_.get()->AddRef();
    UniqueCom<IShellFolder> comparing(desktop_.get());
    HTREEITEM child = FirstChild(TopItem());
    std::string rest = path;
    while (child) {
        ShellItemRec* rec = Record(child);
        if (!rec || CompareCode(comparing.get()->CompareIDs(0, sought, rec->RelativeID)) != 0) {
            child = NextSibling(child);
            continue;
        }
        FreeIDList(std::exchange(sought, nullptr));
        // A node listed before is not listed again by its expansion; its
        // folder is bound here so the next part is parsed where it belongs.
        const bool listsNow = !FirstChild(child);
        Expand(child);
        if (listsNow && enumFailed_) return false;
        UniqueCom<IShellFolder> folder;
        if (listsNow && last_) {
            last_.get()->AddRef();
            folder.reset(last_.get());
        } else if (FAILED(desktop_.get()->BindToObject(rec->AbsoluteID, nullptr, IID_IShellFolder,
                                                       reinterpret_cast<void**>(folder.put())))) {
            folder.reset();
        }

        const std::size_t slash = rest.find('\\');
        const std::string part = slash == std::string::npos ? rest : rest.substr(0, slash + 1);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        LPITEMIDLIST parsed = nullptr;
        std::wstring wide = Wide(part);
        ULONG eaten = 0;
        if (part.empty() || !folder ||
            FAILED(folder.get()->ParseDisplayName(AppWindow(), nullptr, wide.data(), &eaten, &parsed,
                                                  nullptr)) ||
            !parsed) {
            Select(child);
            return true;
        }
        sought = parsed;
        comparing = std::move(folder);
        child = FirstChild(child);
    }
    FreeIDList(sought);
    return true;
}

bool TBrowseTreeView::Notified(const NMHDR& header, LRESULT& result) {
    result = 0;
    switch (header.code) {
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDINGW: {
        const auto& change = reinterpret_cast<const NMTREEVIEWA&>(header);
        if (!(change.action & TVE_EXPAND)) return true;
        bool allow = true;
        OnExpandingEvent(change.itemNew.hItem, allow);
        result = allow ? FALSE : TRUE;
        return true;
    }
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW:
        OnChangeEvent(reinterpret_cast<const NMTREEVIEWA&>(header).itemNew.hItem);
        return true;
    case NM_RCLICK: {
        POINT at{};
        GetCursorPos(&at);
        POINT client = at;
        ScreenToClient(handle_, &client);
        if (rightClickSelect)
            if (HTREEITEM node = NodeAt(client)) Select(node);
        if (OnContextPopup) OnContextPopup(this, at);
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------- filtered list

TIFilteredListView::TIFilteredListView(vcl::TWinControl* parent) : TBrowseListView(parent) {
    OnDirChange = nullptr;
    OnFileSelected = nullptr;
    SetBounds(5, 32, 516, 137);
    readOnly = false;
    viewStyle_ = LVS_LIST;
    multiSelect = true;
}

void TIFilteredListView::ItemChanged(const NMLISTVIEW& change) {
    if (!(change.uChanged & LVIF_STATE)) return;
    if (!(change.uNewState & LVIS_FOCUSED) || !(change.uNewState & LVIS_SELECTED)) return;
    if (OnSelChange) OnSelChange(this, change.iItem);
}

LRESULT TIFilteredListView::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Enter opens the chosen items, also in a window with buttons.
    if (msg == WM_GETDLGCODE)
        return vcl::WithReturnKey(TBrowseListView::Dispatch(msg, wParam, lParam), lParam);
    if (msg == WM_CHAR) {
        if (Editing()) {
            wParam = 7;
        } else if (wParam == VK_BACK) {
            if (OnDirChange) OnDirChange(this, -1, "..", "..");
            return 0;
        }
    } else if (msg == WM_MOUSEMOVE && handle_) {
        LVHITTESTINFO hit{};
        hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int index =
            static_cast<int>(SendMessageA(handle_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (index != hovered_) {
            hovered_ = index;
            if (OnItemMouseMove) OnItemMouseMove(this, index);
        }
    }
    return TBrowseListView::Dispatch(msg, wParam, lParam);
}

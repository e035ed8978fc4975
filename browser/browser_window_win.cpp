#include "browser/browser_window_win.h"

#include "browser/browser_messages.h"
#include "core/app_frame_win.h"
#include "core/ini_file.h"
#include "core/instance_names.h"
#include "core/param_exchange.h"
#include "core/status_manager_win.h"
#include "core/util/ipath.h"
#include "playlist/file_refresh.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using zul::browser::kFavoriteSections;
using zul::browser::kTabSections;

// --- the favourites panel ---------------------------------------------------

void TFavoritesTree::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = WC_TREEVIEWA;
    p.systemClass = true;
    p.style = WS_CHILD | WS_TABSTOP | TVS_EDITLABELS | TVS_TRACKSELECT | TVS_SHOWSELALWAYS;
    p.exStyle = WS_EX_CLIENTEDGE;
}

TFileOpenFavoritesPanel::TFileOpenFavoritesPanel(vcl::TWinControl* owner)
    : vcl::TPanel(owner), label_(this), add_(this), tree_(this) {
    tree_.onNotify = [this](const NMHDR& h, LRESULT& r) { return TreeNotify(h, r); };
}

TFileOpenFavoritesPanel::~TFileOpenFavoritesPanel() {
    if (HandleAllocated()) KillTimer(GetHandle(), kOpenTimer);
}

void TFileOpenFavoritesPanel::BuildFavoritesUi() {
    label_.SetCaption("Favorites");
    label_.SetBounds(14, 11, label_.Width(), label_.Height());
    label_.Show();
    add_.SetText("Add");
    add_.onClick = [this] { AddClick(); };
    add_.Show();
    tree_.Show();
    Resize();
}

void TFileOpenFavoritesPanel::Resize() {
    const int W = Width(), H = Height();
    const int R = label_.Left() + label_.Width();
    if (R < W - 75)
        add_.SetBounds(W - 75, 8, 65, 19);
    else
        add_.SetBounds(W - (W - R - 10) - 5, 8, std::max(W - R - 10, 0), 19);
    tree_.SetBounds(4, 32, std::max(W - 8, 0), std::max(H - 32 - 4, 0));
}

HTREEITEM TFileOpenFavoritesPanel::AddNode(HTREEITEM parent, const std::string& text,
                                           const std::string* address) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent ? parent : TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = const_cast<char*>(text.c_str());
    if (address) {
        addresses_.push_back(std::make_unique<std::string>(*address));
        ins.item.lParam = reinterpret_cast<LPARAM>(addresses_.back().get());
    }
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree_.GetHandle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}

std::string TFileOpenFavoritesPanel::NodeText(HTREEITEM node) {
    char buf[1024] = "";
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    (void)SendMessageA(tree_.GetHandle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return buf;
}

HTREEITEM TFileOpenFavoritesPanel::Parent(HTREEITEM node) {
    return node ? TreeView_GetParent(tree_.GetHandle(), node) : nullptr;
}

std::vector<std::string> TFileOpenFavoritesPanel::Names(HTREEITEM group) {
    std::vector<std::string> out;
    for (HTREEITEM c = TreeView_GetChild(tree_.GetHandle(), group); c;
         c = TreeView_GetNextSibling(tree_.GetHandle(), c))
        out.push_back(NodeText(c));
    return out;
}

bool TFileOpenFavoritesPanel::Place(HTREEITEM leaf, int& kind, bool& user) {
    const HTREEITEM group = Parent(leaf);
    if (!group || !Parent(group)) return false;
    for (int k = 0; k < 3; ++k)
        for (int u = 0; u < 2; ++u)
            if (groups_[k][u] == group) {
                kind = k;
                user = u == 1;
                return true;
            }
    return false;
}

void TFileOpenFavoritesPanel::ReadFile(const std::string& file, bool user) {
    IniImage image;
    if (file.empty() || !image.LoadFromFile(file)) return;
    for (int k = 0; k < 3; ++k)
        for (const std::string& name : image.ReadSection(kFavoriteSections[k])) {
            const std::string address = image.ReadString(kFavoriteSections[k], name, "");
            (void)AddNode(groups_[k][user ? 1 : 0], name, &address);
        }
}

void TFileOpenFavoritesPanel::BuildFavoritesTree() {
    HWND tv = tree_.GetHandle();
    TreeView_SetIndent(tv, 10);
    const char* roots[3] = {"HTTP", "FTP", "Radio"};
    for (int k = 0; k < 3; ++k) {
        roots_[k] = AddNode(nullptr, roots[k], nullptr);
        groups_[k][0] = AddNode(roots_[k], "Advanced", nullptr);
        groups_[k][1] = AddNode(roots_[k], "User Added", nullptr);
    }
    ReadFile(AdvancedFile, false);
    ReadFile(UserFile, true);
}

void TFileOpenFavoritesPanel::SelectFavoriteGroup(int tab) {
    HWND tv = tree_.GetHandle();
    EnableWindow(add_.GetHandle(), tab >= 0);
    for (HTREEITEM r : roots_) {
        if (!r) continue;
        for (HTREEITEM g = TreeView_GetChild(tv, r); g; g = TreeView_GetNextSibling(tv, g))
            (void)TreeView_Expand(tv, g, TVE_COLLAPSE);
        (void)TreeView_Expand(tv, r, TVE_COLLAPSE);
    }
    if (tab < 0 || tab > 2) {
        (void)TreeView_SelectItem(tv, nullptr);
        return;
    }
    // Selecting by program is not a user's choice: nothing is to be opened.
    (void)TreeView_SelectItem(tv, groups_[tab][0]);
    KillTimer(GetHandle(), kOpenTimer);
    pending_ = nullptr;
    skipTick_ = false;
    (void)TreeView_EnsureVisible(tv, groups_[tab][0]);
    (void)TreeView_Expand(tv, groups_[tab][0], TVE_EXPAND);
    (void)TreeView_Expand(tv, groups_[tab][1], TVE_EXPAND);
}

void TFileOpenFavoritesPanel::Select(HTREEITEM node) {
    (void)TreeView_SelectItem(tree_.GetHandle(), node);
}

std::string TFileOpenFavoritesPanel::HomeAddress() const {
    char home[2048] = "";
    GetPrivateProfileStringA("FileCommon", "Home", "about:blank", home, sizeof home, AdvancedFile.c_str());
    return home;
}

void TFileOpenFavoritesPanel::OpenNode(HTREEITEM node) {
    int kind = 0;
    bool user = false;
    if (!OnOpenFavorite || !node || !Place(node, kind, user)) return;
    const std::string& file = user ? UserFile : AdvancedFile;
    if (file.empty()) return;
    char value[2048] = "";
    GetPrivateProfileStringA(kFavoriteSections[kind], NodeText(node).c_str(), HomeAddress().c_str(), value,
                             sizeof value, file.c_str());
    OnOpenFavorite(this, value, kind);
}

void TFileOpenFavoritesPanel::AddFavorite(const std::string& name, const std::string& address, int kind) {
    if (kind < 0 || kind > 2 || UserFile.empty()) return;
    (void)TIniFile(UserFile).WriteString(kFavoriteSections[kind], name, address);
    (void)AddNode(groups_[kind][1], name, &address);
}

void TFileOpenFavoritesPanel::AddClick() {
    const int kind = activeKind ? activeKind() : -1;
    if (kind < 0 || kind > 2) return;
    const std::string text = activeAddress ? activeAddress() : std::string();
    AddFavorite(text, text, kind);
    (void)TreeView_Expand(tree_.GetHandle(), groups_[kind][1], TVE_EXPAND);
}

void TFileOpenFavoritesPanel::DeleteNode(HTREEITEM node) {
    int kind = 0;
    bool user = false;
    if (!node || !Place(node, kind, user) || !user) return;
    (void)TIniFile(UserFile).DeleteKey(kFavoriteSections[kind], NodeText(node));
    if (pending_ == node) pending_ = nullptr;
    TVITEMA item{};
    item.mask = TVIF_PARAM;
    item.hItem = node;
    (void)SendMessageA(tree_.GetHandle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    (void)TreeView_DeleteItem(tree_.GetHandle(), node);
    const auto* text = reinterpret_cast<const std::string*>(item.lParam);
    addresses_.erase(std::remove_if(addresses_.begin(), addresses_.end(),
                                    [&](const std::unique_ptr<std::string>& a) { return a.get() == text; }),
                     addresses_.end());
}

void TFileOpenFavoritesPanel::RenameNode(HTREEITEM node, const std::string& newName) {
    int kind = 0;
    bool user = false;
    if (!node || !Place(node, kind, user)) return;
    const std::string old = NodeText(node);
    const std::string& file = user ? UserFile : AdvancedFile;
    char value[2048] = "";
    GetPrivateProfileStringA(kFavoriteSections[kind], old.c_str(), HomeAddress().c_str(), value, sizeof value,
                             file.c_str());
    TIniFile favorites(file);
    (void)favorites.DeleteKey(kFavoriteSections[kind], old);
    (void)favorites.WriteString(kFavoriteSections[kind], newName, value);
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = const_cast<char*>(newName.c_str());
    (void)SendMessageA(tree_.GetHandle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void TFileOpenFavoritesPanel::ContextMenu() {
    POINT pt;
    GetCursorPos(&pt);
    TVHITTESTINFO hit{};
    hit.pt = pt;
    ScreenToClient(tree_.GetHandle(), &hit.pt);
    const HTREEITEM node = TreeView_HitTest(tree_.GetHandle(), &hit);
    int kind = 0;
    bool user = false;
    const bool deletable = node && (hit.flags & TVHT_ONITEM) && Place(node, kind, user) && user;
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING | (deletable ? 0 : MF_GRAYED), 1, "delete");
    const int cmd = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y, 0, GetHandle(), nullptr);
    DestroyMenu(menu);
    if (cmd == 1 && deletable) DeleteNode(node);
}

bool TFileOpenFavoritesPanel::TreeNotify(const NMHDR& h, LRESULT& result) {
    switch (h.code) {
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW: {
        const auto& n = reinterpret_cast<const NMTREEVIEWA&>(h);
        // A selection the program makes (tab changes) is not the user's.
        if (n.action == TVC_UNKNOWN) return false;
        if (pending_) skipTick_ = true;
        pending_ = n.itemNew.hItem;
        SetTimer(GetHandle(), kOpenTimer, 700, nullptr);
        return false;
    }
    case TVN_BEGINLABELEDITA:
    case TVN_BEGINLABELEDITW: {
        const auto& d = reinterpret_cast<const NMTVDISPINFOA&>(h);
        int kind = 0;
        bool user = false;
        const bool fav = Place(d.item.hItem, kind, user);
        if (fav) oldName_ = NodeText(d.item.hItem);
        result = fav ? FALSE : TRUE;
        return true;
    }
    case TVN_ENDLABELEDITA: {
        const auto& d = reinterpret_cast<const NMTVDISPINFOA&>(h);
        if (d.item.pszText && oldName_ != d.item.pszText) RenameNode(d.item.hItem, d.item.pszText);
        result = FALSE; // the rename set the text already
        return true;
    }
    case TVN_KEYDOWN:
        if (reinterpret_cast<const NMTVKEYDOWN&>(h).wVKey == VK_DELETE) {
            DeleteNode(TreeView_GetSelection(tree_.GetHandle()));
            result = 0;
            return true;
        }
        return false;
    case NM_RCLICK:
        ContextMenu();
        result = 1;
        return true;
    default:
        return false;
    }
}

LRESULT TFileOpenFavoritesPanel::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && wParam == kOpenTimer) {
        if (skipTick_) {
            skipTick_ = false;
            return 0;
        }
        if (pending_) {
            KillTimer(GetHandle(), kOpenTimer);
            const HTREEITEM node = pending_;
            pending_ = nullptr;
            OpenNode(node);
        }
        return 0;
    }
    return vcl::TPanel::Dispatch(msg, wParam, lParam);
}

// --- the tab container ------------------------------------------------------

bool TSourceTabs::Notified(const NMHDR& header, LRESULT& result) {
    if (header.code != TCN_SELCHANGE) return false;
    SelectionChanged();
    result = 0;
    return true;
}

TUniFileOpenWnd::TUniFileOpenWnd(vcl::TWinControl* owner)
    : TAddToolWnd(owner), client_(this), favorites_(this), pages_(&client_), local_(this), http_(this),
      ftp_(this), radio_(this) {
    SetToggleGlyph("fotoolsv.bmp");
    const char* captions[4] = {"  Local  ", "  HTTP  ", "  FTP  ", "  Radio  "};
    TAddToolWnd* windows[4] = {&local_, &http_, &ftp_, &radio_};
    for (int i = 0; i < 4; ++i) {
        sheets_[i] = std::make_unique<TResizePanel>(&client_);
        pages_.AddPage(*sheets_[i], captions[i]);
        TResizePanel* sheet = sheets_[i].get();
        TAddToolWnd* w = windows[i];
        sheet->onResize = [sheet, w] { w->SetBounds(0, 0, sheet->Width(), sheet->Height()); };
    }
    favorites_.activeKind = [this] { return pages_.ActivePage() - 1; };
    favorites_.activeAddress = [this] {
        TUniWebBrowserWnd* p = Pane(pages_.ActivePage());
        return p ? p->AddressText() : std::string();
    };
}

TUniFileOpenWnd::~TUniFileOpenWnd() = default;

void TUniFileOpenWnd::SetSettingsFile(const std::string& path) {
    settingsFile_ = path;
    favorites_.UserFile = path;
}

void TUniFileOpenWnd::SetAdvancedFile(const std::string& path) {
    advancedFile_ = path;
    favorites_.AdvancedFile = path;
}

TUniWebBrowserWnd* TUniFileOpenWnd::Pane(int tab) {
    switch (tab) {
    case 1:
        return &http_.Pane();
    case 2:
        return &ftp_.Pane();
    case 3:
        return &radio_.Pane();
    default:
        return nullptr;
    }
}

IniImage TUniFileOpenWnd::ReadSettings() {
    IniImage image;
    (void)image.LoadFromFile(settingsFile_);
    TParamExchange ex;
    const auto fill = [&](const char* section) {
        ex.Clear();
        for (const std::string& key : image.ReadSection(section))
            ex.SetString(key.c_str(), image.ReadString(section, key, "").c_str());
    };
    fill(kTabSections[0]);
    local_.ReadTabSettings(ex);
    fill(kTabSections[1]);
    http_.ReadTabSettings(ex);
    fill(kTabSections[2]);
    ftp_.ReadTabSettings(ex);
    fill(kTabSections[3]);
    radio_.ReadTabSettings(ex);
    const char* s = "FileOpenWndSettings";
    if (image.ValueExists(s, "AddToolInitOpen"))
        initOpen_ = zul::browser::SettingNumber(image.ReadString(s, "AddToolInitOpen", "")).value_or(0) != 0;
    if (image.ValueExists(s, "AddToolWidth"))
        toolWidth_ = zul::browser::SettingNumber(image.ReadString(s, "AddToolWidth", "")).value_or(80);
    if (image.ValueExists(s, "OpenTabSheetNumber"))
        tabNumber_ = zul::browser::SettingNumber(image.ReadString(s, "OpenTabSheetNumber", "")).value_or(0);
    return image;
}

IniImage TUniFileOpenWnd::WriteSettings() {
    IniImage image;
    (void)image.LoadFromFile(settingsFile_);
    TParamExchange ex;
    const auto put = [&](const char* section) {
        for (std::int32_t i = 0; i < ex.GetCount(); ++i) {
            char* name = ex.GetNameAt(i);
            char* value = ex.GetStringAt(i);
            (void)image.WriteString(section, name, value ? value : "");
            std::free(name);
            std::free(value);
        }
        ex.Clear();
    };
    local_.WriteTabSettings(ex);
    put(kTabSections[0]);
    http_.WriteTabSettings(ex);
    put(kTabSections[1]);
    ftp_.WriteTabSettings(ex);
    put(kTabSections[2]);
    radio_.WriteTabSettings(ex);
    put(kTabSections[3]);
    (void)image.WriteInteger("FileOpenWndSettings", "AddToolInitOpen", IsToolShown() ? 1 : 0);
    (void)image.WriteInteger("FileOpenWndSettings", "AddToolWidth", ToolSize());
    (void)image.WriteInteger("FileOpenWndSettings", "OpenTabSheetNumber", tabNumber_);
    return image;
}

void TUniFileOpenWnd::LayoutPages() {
    pages_.SetBounds(0, 0, client_.Width(), client_.Height());
    pages_.SetActivePage(pages_.ActivePage());
    for (auto& s : sheets_)
        if (s->HandleAllocated())
            SetWindowPos(s->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TUniFileOpenWnd::SetupTabs() {
    (void)AttachTools(&client_, &favorites_, {3, toolWidth_, initOpen_ ? 1 : 0, 13});
    pages_.Show();
    pages_.onChange = [this] { TabChanged(); };
    client_.onResize = [this] { LayoutPages(); };
    TAddToolWnd* windows[4] = {&local_, &http_, &ftp_, &radio_};
    for (int i = 0; i < 4; ++i) {
        windows[i]->SetParent(sheets_[i].get());
        windows[i]->SetBounds(0, 0, sheets_[i]->Width(), sheets_[i]->Height());
        windows[i]->Show();
    }
    local_.OnUrlsChosen = [this](void*, const std::vector<std::string>& u, const std::vector<std::string>*) {
        if (OnUrlsChosen) OnUrlsChosen(this, u, nullptr);
    };
    local_.OnCloseRequest = [this](void*) {
        if (OnCloseRequest) OnCloseRequest(this);
    };
    local_.OnOpenInNewWindow = [this](void*, const std::string& folder) {
        if (OnOpenInNewWindow) OnOpenInNewWindow(this, folder);
    };
    const auto connect = [this](auto& w) {
        w.OnCloseRequest = [this](void*) {
            if (OnCloseRequest) OnCloseRequest(this);
        };
        w.OnUrlsChosen = [this](void*, const std::vector<std::string>& u, const std::vector<std::string>* t) {
            if (OnUrlsChosen) OnUrlsChosen(this, u, t);
        };
        w.OnPageRequest = [this](void*, const std::string& s) {
            if (OnPageRequest) OnPageRequest(this, s);
        };
        w.OnPageComplete = [this](void*, const std::string& s) {
            if (OnPageComplete) OnPageComplete(this, s);
        };
        w.OnPageStatus = [this](void*, const std::string& s) {
            if (OnPageStatus) OnPageStatus(this, s);
        };
        w.OnPageTitle = [this](void*, const std::string& s) {
            if (OnPageTitle) OnPageTitle(this, s);
        };
    };
    connect(http_);
    connect(ftp_);
    connect(radio_);
    favorites_.BuildFavoritesUi();
    favorites_.OnOpenFavorite = [this](void*, const std::string& a, int k) { OpenFavorite(a, k); };
    // Outside 0 to 3 nothing is set up and no page is chosen: the strip's first page shows.
    if (tabNumber_ >= 0 && tabNumber_ <= 3) {
        SetupTab(tabNumber_);
        pages_.SetActivePage(tabNumber_);
    }
    LayoutPages();
}

void TUniFileOpenWnd::SetupTab(int tab) {
    if (tab < 0 || tab > 3 || setUp_[tab]) return;
    setUp_[tab] = true;
    switch (tab) {
    case 0:
        local_.SetupTab();
        break;
    case 1:
        http_.SetupTab();
        break;
    case 2:
        ftp_.SetupTab();
        break;
    default:
        radio_.SetupTab();
        break;
    }
}

void TUniFileOpenWnd::BuildFavorites() {
    favorites_.BuildFavoritesTree();
    TabChanged();
}

void TUniFileOpenWnd::TabChanged() {
    tabNumber_ = pages_.ActivePage();
    SetupTab(tabNumber_);
    favorites_.SelectFavoriteGroup(tabNumber_ - 1);
}

void TUniFileOpenWnd::OpenFavorite(const std::string& address, int kind) {
    if (kind < 0 || kind > 2) return;
    SetupTab(kind + 1);
    pages_.SetActivePage(kind + 1);
    LayoutPages();
    if (kind == 0) http_.OpenUrl(address);
    if (kind == 1) ftp_.OpenUrl(address);
    if (kind == 2) radio_.OpenUrl(address);
}

bool TUniFileOpenWnd::GetDownloadFlag() const {
    const int tab = pages_.ActivePage();
    if (tab == 1) return const_cast<TFileOpenHttpWnd&>(http_).Pane().DownloadSelected;
    if (tab == 2) return const_cast<TFileOpenFtpWnd&>(ftp_).Pane().DownloadSelected;
    return false;
}

bool TUniFileOpenWnd::GetKeepStructure() const {
    return pages_.ActivePage() == 0 && local_.KeepStructure();
}

bool TUniFileOpenWnd::GetRecurseSubDirs() const {
    return pages_.ActivePage() == 0 && local_.RecurseSubDirs();
}

// --- the browser window -----------------------------------------------------

namespace {
std::string DataFile(const char* name) {
    return ProgramFolder() + "\\data\\" + name;
}
} // namespace

TAdvancedFileOpenForm::TAdvancedFileOpenForm(vcl::TForm* owner)
    : vcl::TForm(owner), tabs_(this), status_(this), owned_(owner != nullptr) {
    windowClassName = "TAdvancedFileOpenForm";
    borderStyle = vcl::TBorderStyle::Sizeable;
    SetCaption("ZUL Internet Browser");
    SetBounds(108, 167, 0, 0);
    SetClientSize(546, 356);
    if (IAppRegistry* r = zul::AppRegistry()) r->AddAppForm(this, zul::kAppBrowser);
    tabs_.SetBounds(0, 0, 546, 300);
    status_.sizeGrip = true;
    (void)status_.AddPanel(100);
    status_.HandleNeeded();
    status_.SetPanelWidth(2, 300);
    tabs_.SetAdvancedFile(DataFile("foadvanc.ini"));
    tabs_.SetSettingsFile(DataFile("foption.ini"));
    ReadWindowSettings();
    Resize();
    tabs_.OnUrlsChosen = [this](void*, const std::vector<std::string>& u, const std::vector<std::string>* t) {
        Selected(u, t);
    };
    tabs_.OnCloseRequest = [this](void*) {
        if (OnCloseRequest) OnCloseRequest(this);
    };
    tabs_.OnPageRequest = [this](void*, const std::string&) { status_.StartProgress(); };
    tabs_.OnPageComplete = [this](void*, const std::string&) { status_.PauseProgress(); };
    tabs_.OnPageStatus = [this](void*, const std::string& t) { status_.PostPanelText(t, 3); };
    tabs_.OnPageTitle = [this](void*, const std::string& t) { SetCaption(t); };
    tabs_.OnOpenInNewWindow = [this](void*, const std::string& folder) {
        (void)OpenNewBrowserWindow(*this, 0, folder);
    };
    tabs_.Show();
    tabs_.SetupTabs();
    tabs_.BuildFavorites();
    if (StatusManager) StatusManager->AddHandle(GetHandle());
    const std::string ico = ProgramFolder() + "\\Data\\browser.ico";
    icon_ = static_cast<HICON>(LoadImageA(nullptr, ico.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    if (icon_) PostMessageA(GetHandle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    (void)UpgradeFilePeriodically(7.0, "data\\foadvanc.ini", true, GetCurrentThreadId());
}

TAdvancedFileOpenForm::~TAdvancedFileOpenForm() {
    if (StatusManager && HandleAllocated()) StatusManager->RemoveHandle(GetHandle());
    DestroyHandle();
    if (icon_) DestroyIcon(icon_);
    if (IAppRegistry* r = zul::AppRegistry()) r->RemoveAppForm(this);
}

void TAdvancedFileOpenForm::CreateParams(vcl::TCreateParams& p) {
    vcl::TForm::CreateParams(p);
    // No owner window: a taskbar button of its own.
    p.parent = nullptr;
    p.style |= WS_SYSMENU;
    p.exStyle |= WS_EX_APPWINDOW;
}

void TAdvancedFileOpenForm::ReadWindowSettings() {
    const IniImage image = tabs_.ReadSettings();
    const zul::browser::WindowPlacement p = zul::browser::ReadWindowPlacement(
        image, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
    maximizeOnShow_ = p.maximized;
    if (!p.maximized) {
        const zul::browser::Size s = zul::browser::BrowserWindowMinSize({p.width, p.height});
        SetBounds(p.left, p.top, s.width, s.height);
    }
}

void TAdvancedFileOpenForm::SaveWindowSettings() {
    IniImage image = tabs_.WriteSettings();
    zul::browser::WindowPlacement p;
    if (HandleAllocated() && (IsZoomed(GetHandle()) || IsIconic(GetHandle()))) {
        p.maximized = true;
    } else {
        RECT r{};
        if (HandleAllocated()) GetWindowRect(GetHandle(), &r);
        p = {false, r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    zul::browser::WriteWindowPlacement(image, p);
    // The active tab's address box keeps its history; the Local tab has none.
    // One write for all of it: the file is the old settings or the new ones.
    if (TUniWebBrowserWnd* pane = tabs_.Pane(tabs_.ActivePage()))
        pane->AddressBox().SaveHistory(image, "history");
    (void)image.SaveToFile(DataFile("foption.ini"));
}

void TAdvancedFileOpenForm::Resize() {
    int statusHeight = 0;
    if (status_.HandleAllocated()) {
        SendMessageA(status_.GetHandle(), WM_SIZE, 0, 0);
        RECT r{};
        GetWindowRect(status_.GetHandle(), &r);
        statusHeight = r.bottom - r.top;
    }
    tabs_.SetBounds(0, 0, std::max(Width() - 10, 0), std::max(Height() - statusHeight - 30, 0));
}

void TAdvancedFileOpenForm::Selected(const std::vector<std::string>& urls,
                                     const std::vector<std::string>* types) {
    if (urls.empty()) return;
    if (OnUrlsSelected) OnUrlsSelected(this, urls);
    if (OnTypedUrlsSelected) OnTypedUrlsSelected(this, urls, types, tabs_.GetDownloadFlag());
    if (OnItemsSelected)
        OnItemsSelected(this, urls, types, tabs_.GetDownloadFlag(), tabs_.GetKeepStructure(),
                        tabs_.GetRecurseSubDirs());
}

void TAdvancedFileOpenForm::PlayerStatus() {
    if (!StatusManager) return;
    const std::string text = StatusManager->GetStatusText(0).c_str();
    QuorString::istring pos;
    (void)StatusManager->GetValue("curpos", pos);
    const std::string curpos = pos.c_str();
    status_.PostPanelText(curpos.empty() ? text : curpos + " " + text, 2);
}

LRESULT TAdvancedFileOpenForm::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETMINMAXINFO: {
        auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
        mm->ptMinTrackSize.x = 400;
        mm->ptMinTrackSize.y = 350;
        return 0;
    }
    case WM_ACTIVATE: {
        const LRESULT r = vcl::TForm::Dispatch(msg, wParam, lParam);
        if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE) {
            DialogActive = true;
            SetWindowPos(GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        } else if (LOWORD(wParam) == WA_INACTIVE) {
            DialogActive = false;
        }
        return r;
    }
    case WM_SHOWWINDOW:
        if (wParam && maximizeOnShow_) {
            maximizeOnShow_ = false;
            PostMessageA(GetHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        }
        break;
    case WM_CLOSE:
        SaveWindowSettings();
        if (owned_) {
            Hide();
        } else {
            delete this;
        }
        return 0;
    default:
        if (msg == WM_ZUL_STATUS_CHANGED) {
            PlayerStatus();
            return 0;
        }
        break;
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

TAdvancedFileOpenForm* OpenNewBrowserWindow(TAdvancedFileOpenForm& source, int tab, const std::string& text) {
    const std::string file = DataFile("foption.ini");
    IniImage image;
    (void)image.LoadFromFile(file);
    zul::browser::CloneStartValues start;
    start.tab = tab;
    start.text = text;
    RECT r{};
    GetWindowRect(source.GetHandle(), &r);
    start.sourceLeft = r.left;
    start.sourceTop = r.top;
    start.sourceWidth = r.right - r.left;
    start.sourceHeight = r.bottom - r.top;
    start.screenW = GetSystemMetrics(SM_CXFULLSCREEN);
    start.screenH = GetSystemMetrics(SM_CYFULLSCREEN);
    const zul::browser::SavedCloneValues saved = zul::browser::PrepareClone(image, start);
    (void)image.SaveToFile(file);

    auto* w = new TAdvancedFileOpenForm(nullptr);
    w->OnCloseRequest = source.OnCloseRequest;
    w->OnUrlsSelected = source.OnUrlsSelected;
    w->OnTypedUrlsSelected = source.OnTypedUrlsSelected;
    w->OnItemsSelected = source.OnItemsSelected;
    for (int i = 0; i < 3; ++i)
        w->extraHandlers[i] = source.extraHandlers[i];
    w->Show();

    IniImage back;
    (void)back.LoadFromFile(file);
    zul::browser::RestoreCloneValues(back, saved);
    (void)back.SaveToFile(file);

    if (saved.tab >= 1) {
        if (TUniWebBrowserWnd* pane = w->Tabs().Pane(saved.tab)) {
            auto copy = std::make_unique<char[]>(text.size() + 1);
            std::memcpy(copy.get(), text.c_str(), text.size() + 1);
            if (PostMessageA(pane->GetHandle(), WM_WEB_PANE_OPEN, 0, reinterpret_cast<LPARAM>(copy.get())))
                (void)copy.release(); // the pane frees it
        }
    }
    return w;
}

#include "browser/local_files_win.h"

#include "browser/browser_clipboard_win.h"
#include "core/util/ipath.h"
#include "core/util/pic_collection.h"
#include "net/url_texts.h"

#include <algorithm>
#include <memory>

namespace {

std::function<void(const std::string&)>& CommandRunner() {
    static std::function<void(const std::string&)> runner;
    return runner;
}

void RunCommandLine(const std::string& line) {
    if (CommandRunner()) {
        CommandRunner()(line);
        return;
    }
    (void)WinExec(line.c_str(), SW_SHOWNORMAL);
}

// The list view's style for the panel's 0 (large icons), 1 (small icons), 2 (list).
DWORD ListStyle(int style) {
    return style == 0 ? LVS_ICON : style == 1 ? LVS_SMALLICON : LVS_LIST;
}

struct ToolSpec {
    int left;
    const char* glyph;
    int glyphs;
    const char* hint;
    int group;
};
// The bar's buttons in their order (TFOLocalFiles::ToolButton).
constexpr ToolSpec kTools[] = {
    {4, "levelup.bmp", 2, "Level Up", 0},     {36, "forefrsh.bmp", 1, "Refresh", 0},
    {68, "fohome.bmp", 1, "Home", 0},         {100, "focloset.bmp", 4, "Close on file select.", 12},
    {139, "licons.bmp", 1, "Large Icons", 7}, {171, "sicons.bmp", 1, "Small Icons", 7},
    {203, "list.bmp", 1, "List", 7},
};

} // namespace

void TFOLocalFiles::SetCommandRunner(std::function<void(const std::string&)> runner) {
    CommandRunner() = std::move(runner);
}

TFOLocalFiles::TFOLocalFiles(vcl::TWinControl* parent)
    : vcl::TPanel(parent), coolBar_(this), toolPanel_(&coolBar_), clientPanel_(this),
      filesList_(&clientPanel_), dirList_(this), splitter_(this), keepStructure_(&clientPanel_),
      recurse_(&clientPanel_, BS_AUTOCHECKBOX), filter_(&clientPanel_), openButton_(&clientPanel_),
      label_(&clientPanel_), bevel_(&toolPanel_) {
    bevelOuter = vcl::TBevelCut::Raised;
    InitMenu();
    clientPanel_.bevelOuter = vcl::TBevelCut::None;
    InitCoolBar();

    // The file list.
    filesList_.hideSelection = false;
    filesList_.OnDirChange = [this](TBrowseListView*, int item, const std::string&, const std::string& path) {
        FilesListDirChange(item, path);
    };
    filesList_.OnFileSelected = [this](TBrowseListView*, int, const std::string&, const std::string& path) {
        FilesListFileSelected(path);
    };
    filesList_.OnItemAdd = [this](TBrowseListView*, const std::string& path, bool& allow) {
        FilesListItemAdd(path, allow);
    };
    filesList_.OnContextPopup = [this](TBrowseListView*, POINT at) {
        OnFilesListContextPopup();
        ShowPopup(at);
    };
    filesList_.OnFilesSelect = [this](TBrowseListView*) { OnFilesListFilesSelect(); };

    keepStructure_.SetText("Keep directory structure.");
    recurse_.SetText("Recurse subdirectories.");
    recurse_.onClick = [this] { ApplyKeepEnabled(); };
    SetRecurseSubDirs(true);

    // A change of the filter's selection lists the folder again under it.
    filter_.ShellListSetMask = [this](const std::string& mask) { filesList_.SetMask(mask); };
    filter_.SetTop(300);
    openButton_.SetText("Open");
    openButton_.onClick = [this] { OpenButtonClick(); };
    label_.SetCaption("Files Of Type");

    // The folder tree.
    dirList_.hideSelection = false;
    dirList_.rightClickSelect = true;
    dirList_.OnBTExpanding = [](TBrowseTreeView*, HTREEITEM, bool&) {};
    dirList_.OnBTChange = [this](TBrowseTreeView*, HTREEITEM node, const std::string&, const std::string&) {
        DirListBTChange(node);
    };
    dirList_.OnContextPopup = [this](TBrowseTreeView*, POINT at) {
        POINT client = at;
        ScreenToClient(dirList_.GetHandle(), &client);
        OnDirListContextPopup(dirList_.NodeAt(client));
        ShowPopup(at);
    };

    splitter_.resizeControl = &dirList_;
    splitter_.minSize = 5;

    Layout();
    SetViewStyle(2);
}

TFOLocalFiles::~TFOLocalFiles() {
    if (menu_) DestroyMenu(menu_); // the View submenu goes with it
}

void TFOLocalFiles::InitMenu() {
    viewMenu_ = CreatePopupMenu();
    AppendMenuA(viewMenu_, MF_STRING, kLargeIcons, "Large Icons");
    AppendMenuA(viewMenu_, MF_STRING, kSmallIcons, "Small Icons");
    AppendMenuA(viewMenu_, MF_STRING, kList, "List");
    menu_ = CreatePopupMenu();
    AppendMenuA(menu_, MF_STRING, kExplore, "Explore");
    AppendMenuA(menu_, MF_STRING, kOpenWithPlayer, "Open With ZUL Player");
    AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu_, MF_STRING, kOpenInNewWindow, "Open In New Window");
    AppendMenuA(menu_, MF_STRING, kOpenWithExplorer, "Open With Explorer");
    AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu_, MF_STRING, kCopyShortcut, "Copy Shortcut");
    AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(viewMenu_), "View");
    AppendMenuA(menu_, MF_STRING, kRefresh, "Refresh");
    AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu_, MF_STRING, kProperties, "Properties");
    SetMenuDefaultItem(menu_, kExplore, FALSE);
}

void TFOLocalFiles::InitCoolBar() {
    coolBar_.bevelOuter = vcl::TBevelCut::None;
    toolPanel_.bevelOuter = vcl::TBevelCut::None;
    // Without the collection the buttons stay plain (TPicCollection would
    // report the missing file).
    const std::string file = ipath("#\\Data\\abimages.pcl").str();
    const bool found = GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES;
    std::unique_ptr<TPicCollection> pictures;
    if (found) pictures = std::make_unique<TPicCollection>(file.c_str(), false);
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        const ToolSpec& spec = kTools[i];
        auto button = std::make_unique<vcl::TSpeedButton>(&toolPanel_);
        button->flat = true;
        button->SetBounds(spec.left, 6, 28, 24);
        if (pictures && pictures->IsOpen() && pictures->IndexOf(spec.glyph) >= 0) {
            zul::pic::TPicture glyph;
            pictures->GetPicture(spec.glyph, &glyph);
            button->SetGlyph(glyph, spec.glyphs);
        }
        button->SetHint(spec.hint);
        button->groupIndex = spec.group;
        tools_[i] = std::move(button);
    }
    tools_[kLevelUp]->SetEnabled(false);
    tools_[kLevelUp]->onClick = [this] { OnSBLevelUpClick(); };
    tools_[kRefreshButton]->onClick = [this] { OnSBRefreshClick(); };
    tools_[kHome]->onClick = [this] { OnSBHomeClick(); };
    tools_[kCloseOnSelect]->allowAllUp = true;
    tools_[kCloseOnSelect]->SetDown(true);
    tools_[kLargeButton]->onClick = [this] { SetViewStyle(0); };
    tools_[kSmallButton]->onClick = [this] { SetViewStyle(1); };
    tools_[kListButton]->onClick = [this] { SetViewStyle(2); };
    tools_[kListButton]->SetDown(true);
    bevel_.SetBounds(132, 3, 2, 36 - 6);
}

void TFOLocalFiles::Bevel::Paint(HDC dc) {
    RECT r;
    GetClientRect(handle_, &r);
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
}

void TFOLocalFiles::Splitter::MouseMove(int screenPos) {
    vcl::TSplitter::MouseMove(screenPos);
    owner_->treeWidth_ = owner_->dirList_.Width();
    owner_->Layout();
}

// The parts are shown once the panel has its window: showing one earlier
// would make every window above it, the owner's form included, before the
// owner has said what they are.
void TFOLocalFiles::CreateWnd() {
    vcl::TPanel::CreateWnd();
    for (vcl::TWinControl* c : std::initializer_list<vcl::TWinControl*>{
             &coolBar_, &toolPanel_, &clientPanel_, &filesList_, &dirList_, &keepStructure_, &recurse_,
             &filter_, &openButton_, &label_})
        c->Show();
    ApplyKeepEnabled();
    Layout();
}

void TFOLocalFiles::SetTreeWidth(int width) {
    treeWidth_ = std::max(5, width);
    Layout();
}

// The panel's own areas: the bar on top, the tree on the left, the splitter
// right of it and the client panel in the rest.
void TFOLocalFiles::Layout() {
    const int w = Width(), h = Height();
    constexpr int kBar = 36, kSplit = 3;
    coolBar_.SetBounds(0, 0, w, kBar);
    toolPanel_.SetBounds(0, 0, w, kBar);
    const int below = std::max(0, h - kBar);
    const int tree = std::min(treeWidth_, std::max(5, w - kSplit));
    dirList_.SetBounds(0, kBar, tree, below);
    splitter_.SetBounds(tree, kBar, kSplit, below);
    clientPanel_.SetBounds(tree + kSplit, kBar, std::max(0, w - tree - kSplit), below);
    OnPanelResize();
}

void TFOLocalFiles::OnPanelResize() {
    const int w = clientPanel_.Width(), h = clientPanel_.Height();
    filesList_.SetBounds(0, 3, std::max(0, w - 6), std::max(0, h - 75));
    const int comboTop = filesList_.Top() + filesList_.Height() + 6;
    const int comboWidth = std::max(0, w - 182);
    filter_.SetBounds(83, comboTop, comboWidth, 21);
    openButton_.SetBounds(83 + comboWidth + 8, comboTop, 75, 25);
    label_.SetBounds(10, comboTop + 3, 70, 13);
    recurse_.SetBounds(10, comboTop + 30, 130, 17);
    keepStructure_.SetBounds(10 + 130 + 20, comboTop + 30, 135, 17);
}

void TFOLocalFiles::SetViewStyle(int style) {
    viewStyle_ = std::clamp(style, 0, 2);
    tools_[kLargeButton + viewStyle_]->SetDown(true);
    CheckMenuRadioItem(viewMenu_, kLargeIcons, kList, kLargeIcons + static_cast<UINT>(viewStyle_),
                       MF_BYCOMMAND);
    filesList_.SetViewStyle(ListStyle(viewStyle_));
}

void TFOLocalFiles::SetRecurseSubDirs(bool on) {
    recurse_.SetChecked(on);
    ApplyKeepEnabled();
}

void TFOLocalFiles::ApplyKeepEnabled() {
    if (keepStructure_.HandleAllocated()) EnableWindow(keepStructure_.GetHandle(), recurse_.Checked());
}

void TFOLocalFiles::UpdateLevelUp() {
    tools_[kLevelUp]->SetEnabled(dirList_._HasParent(dirList_.Selected()));
}

void TFOLocalFiles::ListNodeFolder(HTREEITEM node) {
    if (ShellItemRec* rec = dirList_.Record(node)) filesList_.CreateNodes(-1, rec->AbsoluteID);
}

void TFOLocalFiles::Navigate(const std::string& path) {
    filesList_.Loaded();
    dirList_.Loaded();
    UpdateLevelUp();
    if (path.empty()) return;
    Navigating = true;
    if (dirList_.SetInitDir(path)) ListNodeFolder(dirList_.Selected());
    Navigating = false;
}

void TFOLocalFiles::Refresh() {
    dirList_.Refresh();
    ListNodeFolder(dirList_.Selected());
}

void TFOLocalFiles::DirListBTChange(HTREEITEM node) {
    if (!Navigating) ListNodeFolder(node);
    UpdateLevelUp();
}

void TFOLocalFiles::OnSBLevelUpClick() {
    dirList_.LevelUp();
    UpdateLevelUp();
}

void TFOLocalFiles::OnSBHomeClick() {
    if (!OnGetHomeDir) return;
    std::string path;
    OnGetHomeDir(path);
    (void)dirList_.SetInitDir(path);
}

void TFOLocalFiles::FilesListDirChange(int item, const std::string& path) {
    if (path == "..") {
        dirList_.LevelUp();
        return;
    }
    ShellItemRec* activated = filesList_.Record(item);
    HTREEITEM selected = dirList_.Selected();
    IShellFolder* folder = filesList_.CurrentFolder();
    if (!activated || !selected || !folder) return;
    dirList_.Expand(selected);
    for (HTREEITEM child = dirList_.FirstChild(selected); child; child = dirList_.NextSibling(child)) {
        ShellItemRec* rec = dirList_.Record(child);
        if (!rec) continue;
        const HRESULT hr = folder->CompareIDs(0, rec->RelativeID, activated->RelativeID);
        if (static_cast<std::int16_t>(static_cast<std::uint16_t>(HRESULT_CODE(hr))) != 0) continue;
        dirList_.Expand(child);
        dirList_.Select(child);
        return;
    }
}

void TFOLocalFiles::FilesListItemAdd(const std::string& path, bool& allowAdd) {
    const std::string& mask = filter_.CurrentMask;
    allowAdd = mask.empty() || zul::net::MatchesFileFilter(path, mask);
}

void TFOLocalFiles::FilesListFileSelected(const std::string& path) {
    if (OnFilesSelected) OnFilesSelected(this, std::vector<std::string>{path});
}

void TFOLocalFiles::OpenButtonClick() {
    result_.clear();
    filesList_.GetSelected(recurse_.Checked(), result_);
    if (OnFilesSelected) OnFilesSelected(this, result_);
}

// ---------------------------------------------------------------- popup menu

void TFOLocalFiles::SetMenuState(bool explore, bool newWindow, bool explorer, bool properties) {
    const auto on = [this](UINT id, bool enabled) {
        EnableMenuItem(menu_, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    on(kExplore, explore);
    on(kOpenInNewWindow, newWindow);
    on(kOpenWithExplorer, explorer);
    on(kProperties, properties);
    for (UINT always : {kOpenWithPlayer, kCopyShortcut, kRefresh})
        on(always, true);
}

void TFOLocalFiles::OnFilesListContextPopup() {
    popupNode_ = nullptr;
    const std::vector<int> selected = filesList_.SelectedIndexes();
    const ShellItemRec* one = selected.size() == 1 ? filesList_.Record(selected.front()) : nullptr;
    if (selected.empty())
        SetMenuState(false, false, true, false);
    else if (one && one->Folder)
        SetMenuState(true, true, true, true);
    else
        SetMenuState(false, false, false, true);
}

void TFOLocalFiles::OnDirListContextPopup(HTREEITEM node) {
    popupNode_ = node;
    const ShellItemRec* rec = dirList_.Record(dirList_.Selected());
    if (!rec)
        SetMenuState(false, false, true, false);
    else if (rec->Folder)
        SetMenuState(true, true, true, popupNode_ == nullptr);
    else
        SetMenuState(false, false, false, true);
}

bool TFOLocalFiles::MenuItemEnabled(UINT command) const {
    const UINT state = GetMenuState(menu_, command, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

bool TFOLocalFiles::MenuItemChecked(UINT command) const {
    const UINT state = GetMenuState(menu_, command, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
}

void TFOLocalFiles::ShowPopup(POINT at) {
    const UINT command = static_cast<UINT>(
        TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, GetHandle(), nullptr));
    if (command) RunMenuCommand(command);
}

std::string TFOLocalFiles::TargetFolder() {
    if (popupNode_) {
        const ShellItemRec* rec = dirList_.Record(popupNode_);
        return rec ? rec->ParsingName : std::string();
    }
    const std::vector<int> selected = filesList_.SelectedIndexes();
    if (selected.size() != 1) return filesList_.GetPath();
    const ShellItemRec* rec = filesList_.Record(selected.front());
    if (!rec) return filesList_.GetPath();
    if (rec->Folder) return rec->ParsingName;
    const std::size_t slash = rec->ParsingName.rfind('\\');
    return slash == std::string::npos ? std::string() : rec->ParsingName.substr(0, slash + 1);
}

void TFOLocalFiles::RunMenuCommand(UINT command) {
    switch (command) {
    case kExplore:
        Explore1Click();
        break;
    case kOpenWithPlayer:
        Open1Click();
        break;
    case kOpenInNewWindow:
        if (OnOpenInNewWindow) OnOpenInNewWindow(TargetFolder());
        break;
    case kOpenWithExplorer:
        OpenWithExplorer1Click();
        break;
    case kCopyShortcut:
        CopyShortcut1Click();
        break;
    case kLargeIcons:
    case kSmallIcons:
    case kList:
        SetViewStyle(static_cast<int>(command - kLargeIcons));
        break;
    case kRefresh:
        Refresh();
        break;
    case kProperties:
        Properties1Click();
        break;
    default:
        break;
    }
}

void TFOLocalFiles::Explore1Click() {
    if (popupNode_)
        dirList_.Select(popupNode_);
    else if (filesList_.OnDblClick)
        filesList_.OnDblClick();
}

void TFOLocalFiles::Open1Click() {
    if (!popupNode_) {
        OpenButtonClick();
        return;
    }
    const ShellItemRec* rec = dirList_.Record(popupNode_);
    if (OnFilesSelected && rec) OnFilesSelected(this, std::vector<std::string>{rec->ParsingName});
    dirList_.Select(popupNode_);
}

void TFOLocalFiles::OpenWithExplorer1Click() {
    RunCommandLine("explorer.exe " + TargetFolder() + ",/e");
}

void TFOLocalFiles::CopyShortcut1Click() {
    std::vector<std::string> paths;
    if (popupNode_) {
        if (const ShellItemRec* rec = dirList_.Record(popupNode_)) paths.push_back(rec->ParsingName);
    } else {
        const std::size_t count = filesList_.SelectedIndexes().size();
        for (std::size_t n = 0; n < count; ++n) {
            const std::vector<int> selected = filesList_.SelectedIndexes();
            if (selected.empty()) break;
            if (const ShellItemRec* rec = filesList_.Record(selected.front()))
                paths.push_back(rec->ParsingName);
            filesList_.SetSelected(selected.front(), false);
        }
    }
    (void)WriteBrowserClipboard(zul::browser::PathClipboardTexts(paths, filesList_.GetPath()));
}

void TFOLocalFiles::Properties1Click() {
    const std::vector<int> selected = filesList_.SelectedIndexes();
    IShellFolder* folder = filesList_.CurrentFolder();
    const ShellItemRec* rec = selected.empty() ? nullptr : filesList_.Record(selected.front());
    if (!rec || !folder) return;
    LPCITEMIDLIST ids[] = {rec->RelativeID};
    UniqueCom<IContextMenu> menu;
    if (FAILED(folder->GetUIObjectOf(GetHandle(), 1, ids, IID_IContextMenu, nullptr,
                                     reinterpret_cast<void**>(menu.put()))) ||
        !menu)
        return;
    CMINVOKECOMMANDINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = GetHandle();
    info.lpVerb = "properties";
    info.nShow = SW_SHOW;
    (void)menu.get()->InvokeCommand(&info);
}

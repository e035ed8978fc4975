#include "options/preferences_win.h"

#include "core/app_frame_win.h"
#include "core/folder_box_win.h"
#include "core/message_form_win.h"
#include "core/ini_file.h"
#include "core/options.h"
#include "core/util/ipath.h"
#include "core/util/pic_collection.h"
#include "editor/skins/interface_options_win.h"
#include "options/option_hints.h"
#include "options/options_messages.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

using zul::options::Categories;
using zul::options::CategoryInfo;
using zul::options::kCategoryCount;

TIPreferences* IPreferences = nullptr;
TIPrefRes* IPrefRes = nullptr;

namespace {

PreferencesHooks& Hooks() {
    static PreferencesHooks hooks;
    return hooks;
}

// The buttons of the restart questions: Yes and No with the program's animated icon.
constexpr int kRestartQuestionFlags = 84;
constexpr int kPanelCount = 20;

// The dialog's pictures: the header's two backdrops and the categories'
// pictures, numbered as the image list.
std::string PictureCollection() {
    return ipath("#\\Data\\optpics.pcl").str();
}

zul::pic::TPicture CollectionPicture(TPicCollection& collection, const std::string& name) {
    zul::pic::TPicture picture;
    if (collection.IndexOf(name.c_str()) >= 0) collection.GetPicture(name.c_str(), &picture);
    return picture;
}

int RecordOfNode(int nodeId) {
    if (!IPrefRes || nodeId < 0) return -1;
    auto& records = IPrefRes->Records();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i]->nodeId == nodeId) return static_cast<int>(i);
    return -1;
}

// Puts a page panel into the page area, filling it inside its bevels.
void AlignToPageArea(vcl::TPanel& panel, vcl::TWinControl& pageArea) {
    if (panel.GetParentControl() != &pageArea) panel.SetParent(&pageArea);
    panel.HandleNeeded();
    panel.SetBounds(2, 2, std::max(0, pageArea.Width() - 4), std::max(0, pageArea.Height() - 4));
    EnableWindow(panel.GetHandle(), TRUE);
}

} // namespace

void SetPreferencesHooks(PreferencesHooks hooks) {
    Hooks() = std::move(hooks);
}

const PreferencesHooks& GetPreferencesHooks() {
    return Hooks();
}

TOptionsDialogInterface::~TOptionsDialogInterface() {
    if (ownsBitmap && bitmap) DeleteObject(bitmap);
}

// ------------------------------------------------------------ controls

void TMnemonicLabel::CreateParams(vcl::TCreateParams& p) {
    vcl::TLabel::CreateParams(p);
    p.style &= ~static_cast<DWORD>(SS_NOPREFIX);
}

void TChangeEdit::Notify(WORD code) {
    if (code == EN_CHANGE && onChange) onChange();
}

void TClickCheckBox::Notify(WORD code) {
    vcl::TCheckBox::Notify(code);
    if (code == BN_CLICKED && onClick) onClick();
}

void TGroupBox::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "BUTTON";
    p.systemClass = true;
    p.style = WS_CHILD | BS_GROUPBOX;
}

TCategoryTreeView::TCategoryTreeView(vcl::TWinControl* parent) : vcl::TWinControl(parent) {
    visible_ = true;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
}

void TCategoryTreeView::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = WC_TREEVIEWA;
    p.systemClass = true;
    p.exStyle |= WS_EX_CLIENTEDGE;
    p.style |= WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
               TVS_TRACKSELECT | TVS_DISABLEDRAGDROP;
}

void TCategoryPicture::SetBitmap(HBITMAP bitmap) {
    // The record keeps its bitmap: the picture only shows it.
    bitmap_ = bitmap;
    Invalidate();
}

void TCategoryPicture::Paint(HDC dc) {
    RECT r;
    GetClientRect(handle_, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (!bitmap_) return;
    BITMAP info{};
    GetObjectA(bitmap_, sizeof info, &info);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap_);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

TCategoryHeader::~TCategoryHeader() {
    DropBrush();
}

void TCategoryHeader::DropBrush() {
    if (brush_) DeleteObject(brush_);
    if (brushBitmap_) DeleteObject(brushBitmap_);
    brush_ = nullptr;
    brushBitmap_ = nullptr;
}

void TCategoryHeader::Resize() {
    // The backdrop is stretched over the header: its brush has the header's size.
    DropBrush();
}

void TCategoryHeader::SendToBack(vcl::TWinControl& control) {
    if (control.HandleAllocated())
        SetWindowPos(control.GetHandle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT TCategoryHeader::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLORSTATIC && backdrop && backdrop->Visible() &&
        !backdrop->Picture().Pixels().Empty() && Width() > 0 && Height() > 0) {
        // A label paints its background with the backdrop as the header shows
        // it, lined up with the header's corner: the text stands on the picture.
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (!brush_) {
            HDC screen = GetDC(handle_);
            brushBitmap_ = CreateCompatibleBitmap(screen, Width(), Height());
            HDC mem = CreateCompatibleDC(screen);
            HGDIOBJ old = SelectObject(mem, brushBitmap_);
            vcl::DrawPixels(mem, backdrop->Picture().Pixels(), 0, 0, Width(), Height());
            SelectObject(mem, old);
            DeleteDC(mem);
            ReleaseDC(handle_, screen);
            brush_ = CreatePatternBrush(brushBitmap_);
        }
        if (brush_) {
            RECT label{};
            GetWindowRect(reinterpret_cast<HWND>(lParam), &label);
            MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&label), 2);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBrushOrgEx(dc, -label.left, -label.top, nullptr);
            return reinterpret_cast<LRESULT>(brush_);
        }
    }
    return vcl::TPanel::Dispatch(msg, wParam, lParam);
}

// ------------------------------------------------------------ the page form

namespace {

void MakeChildWindows(vcl::TWinControl& control) {
    for (vcl::TWinControl* child : control.Controls()) {
        child->HandleNeeded();
        MakeChildWindows(*child);
    }
}

} // namespace

TIPrefRes::TIPrefRes(vcl::TForm* owner)
    : vcl::TForm(owner), DownloadTimeoutEdit(nullptr), DownloadLimitEdit(nullptr),
      RetryCountEditDownload(nullptr), DownloadDirEdit(nullptr), CacheSettingsEdit(nullptr),
      EditCacheExpireDays(nullptr), CacheSettingsPictureCheckBox(nullptr),
      CacheSettingsMusicCheckBox(nullptr), CacheSettingsHTMLCheckBox(nullptr),
      DownloadDirBrowseButton(nullptr), ClearCacheButton(nullptr) {
    windowClassName = "TIPrefRes";
    SetCaption("IPrefRes");
    for (int i = 1; i <= kPanelCount; ++i) {
        // Shown once its window is made, with its controls, in the page area.
        std::unique_ptr<vcl::TPanel> panel;
        if (i == 1 || i == 3 || i == 12)
            panel = std::make_unique<TUpDownPagePanel>(this);
        else if (i == 2)
            panel = std::make_unique<TLayoutPanel>(this);
        else if (i == 13)
            panel = std::make_unique<TMiscPagePanel>(this);
        else if (i == 15)
            panel = std::make_unique<TTabbedPagePanel>(
                this, std::vector<std::string>{"  &Standard file types  ", "  A&dvanced file types  "});
        else if (i == 7)
            panel = std::make_unique<TTabbedPagePanel>(
                this, std::vector<std::string>{"  Local Hotkeys    ", "  Global Hotkeys    "});
        else
            panel = std::make_unique<Shown<vcl::TPanel>>(this);
        panel->bevelOuter = vcl::TBevelCut::None;
        panel->SetBounds(0, 0, 400, 300);
        panels_.push_back(std::move(panel));
    }
    MakeInterfacePages();
    MakeNetworkPage();
    MakePersonalPage();
    MakeProxiesPage();
    MakeServerPage();
    MakeDownloadPage();
    MakeMiscellaneousPage();
    MakeFileTypesPage();
    MakeHotkeysPage();
    MakeFigurePage();
    MakeAboutPages();
    MakePluginPages();
    MakeWinampPages();
    MakeEffectsPages();
    // The hot-key page's trees made the form's window, and with it the panels
    // and the controls they held then; the controls placed after have theirs
    // made now, so that every page shows whole whether or not its loader asks
    // for its windows.
    for (auto& panel : panels_)
        MakeChildWindows(*panel);
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "P%02d", static_cast<int>(i + 1));
        named_.emplace_back(name, panels_[i].get());
    }
    LoadHints();

    if (std::error_code ec; std::filesystem::exists(PictureCollection(), ec)) {
        TPicCollection collection(PictureCollection().c_str(), false);
        for (int i = 0;; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "Category%02d.bmp", i);
            if (collection.IndexOf(name) < 0) break;
            imageList1_.push_back(CollectionPicture(collection, name));
        }
        AboutGifPaintBox.Image3 = CollectionPicture(collection, "Logo.bmp");
        AboutGifPaintBox.Image4 = CollectionPicture(collection, "LogoMark.bmp");
    }

    const auto& table = Categories();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CategoryInfo& c = table[i];
        auto pair = std::make_unique<TKindPanel>();
        pair->kind = c.kind;
        pair->panel = Panel(c.panel);
        auto record = std::make_unique<TOptionsDialogInterface>();
        record->pageCallback = &OptionsPageCallback;
        record->path = c.path;
        record->pair = pair.get();
        // A category that shares another's picture shows that one's bitmap.
        record->ownsBitmap = c.bitmapOwner == static_cast<int>(i);
        record->bitmap = record->ownsBitmap ? CopyBitmap(c.image)
                                            : records_.at(static_cast<std::size_t>(c.bitmapOwner))->bitmap;
        pairs_.push_back(std::move(pair));
        records_.push_back(std::move(record));
    }
    Hide();
    interfaceManager_ = std::make_unique<zul::skins::TInterfaceOptionManager>(this);
}

TIPrefRes::~TIPrefRes() {
    Destroying = true;
    if (IPrefRes == this) IPrefRes = nullptr;
    // No message reaches the buttons between here and their windows' end.
    if (plainFont_) DeleteObject(plainFont_);
    if (boldFont_) DeleteObject(boldFont_);
    if (winampBoldFont_) DeleteObject(winampBoldFont_);
}

HBITMAP TIPrefRes::CopyBitmap(int image) const {
    if (image < 0 || static_cast<std::size_t>(image) >= imageList1_.size()) return nullptr;
    const zul::pic::Bitmap& pixels = imageList1_[static_cast<std::size_t>(image)].Pixels();
    if (pixels.Empty()) return nullptr;
    // A bitmap of the screen's format, filled by a straight copy.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, pixels.Width(), pixels.Height());
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    vcl::DrawPixels(dc, pixels, 0, 0, pixels.Width(), pixels.Height());
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

void TIPrefRes::LoadHints() {
    zul::options::HintComponent form{"IPrefRes", {}};
    for (const auto& [name, control] : named_)
        form.owned.push_back({name, {}});
    const TIniFile file(ipath("#\\Data\\Hints.ini").str());
    for (const zul::options::HintFound& hint : zul::options::ReadHints(file, form)) {
        auto it = std::find_if(named_.begin(), named_.end(),
                               [&](const auto& n) { return n.first == hint.component; });
        if (it == named_.end()) continue;
        vcl::TWinControl* control = it->second;
        // The tip follows the control's window wherever the dialog moves it.
        HWND window = control->GetHandle();
        if (!window || !vcl::AttachToolTip(GetHandle(), window, hint.text)) continue;
        hints_[control] = hint.text;
    }
}

std::string TIPrefRes::Hint(const vcl::TWinControl& control) const {
    auto it = hints_.find(&control);
    return it == hints_.end() ? std::string() : it->second;
}

void TIPrefRes::Mark(int& tag) {
    if (!Marking()) return;
    NotifyChanged(records_.empty() ? nullptr : records_.front().get());
    tag = 1;
}

void TIPrefRes::PlacePanels(vcl::TWinControl* pageArea) {
    if (!pageArea) return;
    for (auto& panel : panels_) {
        if (panel->GetParentControl() == pageArea) continue;
        panel->SetParent(pageArea);
        panel->HandleNeeded();
        panel->SetBounds(-10000, 2, panel->Width(), panel->Height());
        EnableWindow(panel->GetHandle(), FALSE);
    }
}

// ------------------------------------------------------------ callbacks

bool OptionsPageCallback(int kind, int nodeId, int otherNodeId, vcl::TWinControl* pageArea) {
    TIPrefRes* res = IPrefRes;
    if (!res || res->Destroying) return false;
    auto& records = res->Records();
    switch (kind) {
    case 0: {
        if (nodeId == otherNodeId) return true;
        const int now = RecordOfNode(nodeId), before = RecordOfNode(otherNodeId);
        vcl::TPanel* nowPanel = now >= 0 ? records[static_cast<std::size_t>(now)]->pair->panel : nullptr;
        vcl::TPanel* beforePanel =
            before >= 0 ? records[static_cast<std::size_t>(before)]->pair->panel : nullptr;
        res->Switching = true;
        res->Swapping = true;
        if (beforePanel && beforePanel != nowPanel && beforePanel->HandleAllocated()) {
            EnableWindow(beforePanel->GetHandle(), FALSE);
            beforePanel->SetLeft(-10000);
        }
        if (nowPanel && pageArea && (!beforePanel || beforePanel != nowPanel))
            AlignToPageArea(*nowPanel, *pageArea);
        res->Swapping = false;
        if (now >= 0) {
            switch (const int pageKind = records[static_cast<std::size_t>(now)]->pair->kind) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
                // Loading either one loads both.
                res->LoadInterfacePage();
                if (pageKind > 0) res->ShowInterfaceTree(pageKind - 1);
                break;
            case 5:
                res->LoadNetworkPage();
                break;
            case 6:
                res->LoadPersonalPage();
                break;
            case 7:
                res->LoadProxiesPage();
                break;
            case 8:
                res->LoadServerPage();
                break;
            case 18:
                res->LoadDownloadPage();
                break;
            case 19:
                res->LoadMiscellaneousPage();
                break;
            case 21:
                res->LoadFileTypesPage();
                break;
            case 9:
                res->LoadHotkeysPage();
                break;
            case 22:
                res->LoadFigurePage();
                break;
            case 17:
                res->LoadDownloadablePluginsPage();
                break;
            case 11:
                if (!res->WinampPagesLoaded) res->LoadWinampPages();
                break;
            case 20:
                res->LoadSoundEffectsPage();
                break;
            case 23:
                res->LoadAnalyzerPage();
                break;
            case 12:
            case 13:
            case 14:
            case 15:
            case 16:
                if (!res->WinampPagesLoaded) res->LoadWinampPages();
                res->ShowWinampSubPage(records[static_cast<std::size_t>(now)]->pair->kind - 12);
                break;
            default:
                // The other kinds' pages are not part of this program yet.
                break;
            }
        }
        res->Switching = false;
        return true;
    }
    case 2: {
        const int index = RecordOfNode(nodeId);
        if (index < 0) return false;
        res->Applying = true;
        res->PlacePanels(pageArea);
        res->LoadInterfacePage();
        switch (records[static_cast<std::size_t>(index)]->pair->kind) {
        case 0:
        case 1:
            res->ApplyInterfacePages();
            break;
        case 5:
            res->ApplyNetworkPages();
            break;
        case 19:
            res->ApplyMiscellaneousPages();
            res->ApplyAnalyzerPage();
            break;
        case 9:
            res->ApplyHotkeysPage();
            break;
        case 22:
            res->ApplyFigurePage();
            break;
        case 11:
            res->ApplyWinampPages();
            break;
        case 18:
            // The Download page's values go with the Network pages; this
            // step stores the downloadable plug-ins' switches.
            res->ApplyDownloadablePluginsPage();
            break;
        default:
            break;
        }
        res->Applying = false;
        return true;
    }
    case 3: {
        const int index = RecordOfNode(nodeId);
        if (index < 0) return false;
        const int pageKind = records[static_cast<std::size_t>(index)]->pair->kind;
        for (const CategoryInfo& c : Categories())
            if (c.kind == pageKind && Hooks().runHelp) Hooks().runHelp(c.help);
        return true;
    }
    default:
        return false;
    }
}

void GotoCategory(const char* path) {
    if (IPreferences && path) IPreferences->SelectCategory(path);
}

void NotifyChanged(TOptionsDialogInterface*) {
    if (IPreferences) IPreferences->EnableApply();
}

void EnableControl(vcl::TWinControl& control, bool enabled) {
    if (control.HandleAllocated()) EnableWindow(control.GetHandle(), enabled ? TRUE : FALSE);
    control.SetColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
}

HTREEITEM AddTreeNode(HWND tree, HTREEITEM parent, const std::string& text) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>(text.c_str());
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

std::string TreeNodeText(HWND tree, HTREEITEM node) {
    char buffer[256] = "";
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return buffer;
}

std::vector<HTREEITEM> TreeChildren(HWND tree, HTREEITEM parent) {
    std::vector<HTREEITEM> out;
    for (HTREEITEM i = parent ? TreeView_GetChild(tree, parent) : TreeView_GetRoot(tree); i;
         i = TreeView_GetNextSibling(tree, i))
        out.push_back(i);
    return out;
}

void ApplyProcessPriority() {
    DWORD priority = NORMAL_PRIORITY_CLASS;
    switch (static_cast<int>(TIOption("Program", "Priority").GetReal())) {
    case 1:
        priority = HIGH_PRIORITY_CLASS;
        break;
    case 2:
        priority = REALTIME_PRIORITY_CLASS;
        break;
    default:
        // 0 and any value the dialog never stores: the normal class.
        break;
    }
    SetPriorityClass(GetCurrentProcess(), priority);
}

void OpenOptionsDialog(const std::string& categoryPath) {
    if (IPreferences) {
        if (!categoryPath.empty()) IPreferences->SelectCategory(categoryPath);
        return;
    }
    HWND focus = GetFocus();
    {
        auto dialog = std::make_unique<TIPreferences>(nullptr);
        dialog->CategoryPath = categoryPath;
        dialog->ShowModal();
    }
    if (focus && IsWindow(focus)) SetFocus(focus);
}

// ------------------------------------------------------------ the dialog

TIPreferences::TIPreferences(vcl::TForm* owner)
    : vcl::TForm(owner), Label1(this), TreeOfItems(this), Panel7(this), TrueImage(&Panel7), HiImage(&Panel7),
      Image(&Panel7), Label2(&Panel7), Label3(&Panel7), MainPanel(this), AboutButton(this), OkButton(this),
      CancelButton(this), ApplyButton(this), HelpButton(this) {
    windowClassName = "TIPreferences";
    // Both backdrops start hidden: the window, once made, shows the one for
    // the screen's depth.
    for (vcl::TImage* backdrop : {&TrueImage, &HiImage}) {
        backdrop->Hide();
        backdrop->SetStretch(true);
    }
    if (std::error_code ec; std::filesystem::exists(PictureCollection(), ec)) {
        TPicCollection collection(PictureCollection().c_str(), false);
        TrueImage.SetPicture(CollectionPicture(collection, "TrueImage.bmp"));
        HiImage.SetPicture(CollectionPicture(collection, "HiImage.bmp"));
    }
    SetCaption("Options");
    borderStyle = vcl::TBorderStyle::Sizeable;
    centerOnScreen = true;
    SetBounds(0, 0, 555, 422);
    IPreferences = this;
    if (Hooks().registerHotKeys) Hooks().registerHotKeys();

    Label1.SetCaption("&Category:");
    Panel7.Show();
    Panel7.bevelOuter = vcl::TBevelCut::None;
    Label3.SetCaption("Some comments for current category");
    Label3.Hide();
    MainPanel.Show();
    MainPanel.bevelOuter = vcl::TBevelCut::Lowered;
    MainPanel.bevelInner = vcl::TBevelCut::Raised;
    AboutButton.SetText("A&bout");
    OkButton.SetText("&Ok");
    OkButton.isDefault = true;
    CancelButton.SetText("Cancel");
    CancelButton.isCancel = true;
    ApplyButton.SetText("A&pply");
    HelpButton.SetText("&Help");
    AboutButton.onClick = [this] { AboutButtonClick(); };
    OkButton.onClick = [this] { OkButtonClick(); };
    CancelButton.onClick = [this] { CancelButtonClick(); };
    ApplyButton.onClick = [this] { ApplyButtonClick(); };
    HelpButton.onClick = [this] { HelpButtonClick(); };
    SetActiveControl(&TreeOfItems);
    LayOut();

    prefRes_ = std::make_unique<TIPrefRes>(this);
    IPrefRes = prefRes_.get();
    categories_ = &prefRes_->Records();
    for (auto& record : *categories_) {
        record->gotoCategory = &GotoCategory;
        record->notifyChanged = &NotifyChanged;
        const int node = tree_.Add(record->path);
        record->nodeId = tree_.Nodes()[static_cast<std::size_t>(node)].data;
    }
    // Showing the controls above may have made the window already.
    if (HandleAllocated()) BuildTree();
}

TIPreferences::~TIPreferences() {
    Closing();
    prefRes_.reset();
    if (IPreferences == this) IPreferences = nullptr;
    if (Hooks().registerHotKeys) Hooks().registerHotKeys();
    if (titleFont_) DeleteObject(titleFont_);
}

void TIPreferences::CreateWnd() {
    vcl::TForm::CreateWnd();
    titleFont_ = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    if (titleFont_ && Label2.HandleAllocated())
        SendMessageA(Label2.GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_), TRUE);
    // The backdrop for the screen's colour depth, behind the header's other controls.
    HDC dc = GetDC(handle_);
    const bool trueColour = GetDeviceCaps(dc, BITSPIXEL) > 23;
    ReleaseDC(handle_, dc);
    vcl::TImage& shown = trueColour ? TrueImage : HiImage;
    (trueColour ? HiImage : TrueImage).Hide();
    shown.Show();
    Panel7.backdrop = &shown;
    Panel7.SendToBack(TrueImage);
    Panel7.SendToBack(HiImage);
    EnableWindow(ApplyButton.GetHandle(), FALSE);
    BuildTree();
    LayOut();
}

void TIPreferences::BuildTree() {
    if (!categories_) return;
    HWND tree = TreeOfItems.GetHandle();
    if (!tree) return;
    TreeView_DeleteAllItems(tree);
    treeItems_.assign(tree_.Nodes().size(), nullptr);
    for (std::size_t i = 0; i < tree_.Nodes().size(); ++i) {
        const zul::options::CategoryNode& n = tree_.Nodes()[i];
        TVINSERTSTRUCTA ins{};
        ins.hParent = n.parent >= 0 ? treeItems_[static_cast<std::size_t>(n.parent)] : TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_PARAM;
        ins.item.pszText = const_cast<char*>(n.text.c_str());
        ins.item.lParam = n.data;
        treeItems_[i] = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    }
    for (auto& record : *categories_) {
        const int node = tree_.NodeOfData(record->nodeId);
        record->node = node >= 0 ? treeItems_[static_cast<std::size_t>(node)] : nullptr;
    }
}

void TIPreferences::LayOut() {
    RECT r{0, 0, Width(), Height()};
    if (HandleAllocated()) GetClientRect(handle_, &r);
    const int w = r.right, h = r.bottom;
    Label1.SetBounds(8, 8, 120, 13);
    TreeOfItems.SetBounds(8, 24, 160, std::max(0, h - 24 - 44));
    const int pageLeft = 176, pageWidth = std::max(0, w - pageLeft - 8);
    Panel7.SetBounds(pageLeft, 8, pageWidth, 24);
    Panel7Resize();
    MainPanel.SetBounds(pageLeft, 36, pageWidth, std::max(0, h - 36 - 44));
    const int by = h - 33;
    AboutButton.SetBounds(8, by, 75, 25);
    HelpButton.SetBounds(w - 8 - 75, by, 75, 25);
    ApplyButton.SetBounds(w - 8 - 2 * 75 - 6, by, 75, 25);
    CancelButton.SetBounds(w - 8 - 3 * 75 - 12, by, 75, 25);
    OkButton.SetBounds(w - 8 - 4 * 75 - 18, by, 75, 25);
    // The page shown fills the page area.
    if (currentIndex_ >= 0 && categories_) {
        vcl::TPanel* panel = (*categories_)[static_cast<std::size_t>(currentIndex_)]->pair->panel;
        if (panel->GetParentControl() == &MainPanel && panel->Left() != -10000)
            panel->SetBounds(2, 2, std::max(0, MainPanel.Width() - 4), std::max(0, MainPanel.Height() - 4));
    }
}

void TIPreferences::Panel7Resize() {
    TrueImage.SetBounds(0, 0, Panel7.Width(), Panel7.Height());
    HiImage.SetBounds(0, 0, Panel7.Width(), Panel7.Height());
    Image.SetBounds(2, 2, 20, 20);
    Label2.SetBounds(28, 5, std::max(0, Panel7.Width() - 36), 14);
    Label3.SetBounds(std::max(0, Panel7.Width() - 8 - 200), 5, 200, 14);
}

void TIPreferences::Resize() {
    LayOut();
}

LRESULT TIPreferences::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr || !TreeOfItems.HandleAllocated() || hdr->hwndFrom != TreeOfItems.GetHandle()) break;
        if (hdr->code == TVN_SELCHANGEDA || hdr->code == TVN_SELCHANGEDW) {
            TreeOfItemsChange(reinterpret_cast<const NMTREEVIEWA*>(lParam)->itemNew.hItem);
            return 0;
        }
        if (hdr->code == NM_RCLICK) {
            // A right click selects the item under the pointer.
            TVHITTESTINFO hit{};
            GetCursorPos(&hit.pt);
            ScreenToClient(hdr->hwndFrom, &hit.pt);
            if (HTREEITEM item = TreeView_HitTest(hdr->hwndFrom, &hit))
                TreeView_SelectItem(hdr->hwndFrom, item);
            return 0;
        }
        break;
    }
    case WM_GETMINMAXINFO: {
        auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
        mm->ptMinTrackSize.x = 555;
        mm->ptMinTrackSize.y = 422;
        return 0;
    }
    case WM_ZUL_PREFERENCES_HELP:
        HelpButtonClick();
        return 0;
    default:
        break;
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

void TIPreferences::DoShow() {
    if (IAppRegistry* r = zul::AppRegistry()) r->AddDialogWindow(GetHandle());
    DialogActive = true;
    closed_ = false;
    if (!CategoryPath.empty())
        SelectCategory(CategoryPath);
    else
        TreeOfItems.SetFocus();
}

void TIPreferences::DoClose() {
    Closing();
}

void TIPreferences::Closing() {
    if (closed_) return;
    closed_ = true;
    if (IAppRegistry* r = zul::AppRegistry(); r && HandleAllocated()) r->RemoveDialogWindow(GetHandle());
    DialogActive = false;
}

void TIPreferences::SelectCategory(const std::string& path) {
    if (!categories_) return;
    std::vector<std::string> paths;
    for (auto& record : *categories_)
        paths.push_back(record->path);
    const int index = zul::options::FindCategory(paths, path);
    if (index < 0) return;
    HTREEITEM item = (*categories_)[static_cast<std::size_t>(index)]->node;
    HWND tree = TreeOfItems.GetHandle();
    if (!tree || !item) return;
    TreeView_SelectItem(tree, item);
    TreeOfItems.SetFocus();
}

void TIPreferences::TreeOfItemsChange(HTREEITEM item) {
    HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    currentIndex_ = -1;
    TVITEMA tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    if (item && SendMessageA(TreeOfItems.GetHandle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) {
        const int previous = currentNodeId_;
        currentNodeId_ = static_cast<int>(tv.lParam);
        currentIndex_ = RecordOfNode(currentNodeId_);
        if (currentIndex_ >= 0) {
            TOptionsDialogInterface& record = *(*categories_)[static_cast<std::size_t>(currentIndex_)];
            record.pageCallback(0, currentNodeId_, previous, &MainPanel);
            Image.SetBitmap(record.bitmap);
            Label2.SetText(tree_.HeaderPath(tree_.NodeOfData(currentNodeId_)));
            // The label's background is the backdrop: the old title goes with a repaint.
            if (Label2.HandleAllocated())
                RedrawWindow(Label2.GetHandle(), nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            CategoryPath = Label2.GetText();
        }
    }
    SetCursor(cursor);
}

void TIPreferences::SetDefaultButton(vcl::TButton& on, vcl::TButton& off) {
    on.isDefault = true;
    off.isDefault = false;
    if (on.HandleAllocated()) SendMessageA(on.GetHandle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    if (off.HandleAllocated()) SendMessageA(off.GetHandle(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (HandleAllocated())
        SendMessageA(handle_, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(on.GetHandle())), 0);
}

void TIPreferences::EnableApply() {
    if (ApplyButton.HandleAllocated()) EnableWindow(ApplyButton.GetHandle(), TRUE);
    SetDefaultButton(ApplyButton, OkButton);
}

void TIPreferences::ApplyButtonClick() {
    if (!categories_) return;
    int level = 0;
    for (auto& record : *categories_) {
        record->pageCallback(2, record->nodeId, -1, &MainPanel);
        level = std::max(level, record->restartLevel);
    }
    if (ApplyButton.HandleAllocated()) EnableWindow(ApplyButton.GetHandle(), FALSE);
    SetDefaultButton(OkButton, ApplyButton);
    // A box that was not shown (-1) counts as No.
    if (const int number = zul::options::RestartMessage(level); number != 0) {
        if (MainMessageBoxNum(0, number, kRestartQuestionFlags, 0) == IDYES) {
            switch (level) {
            case 1:
                Closing();
                SetModalResult(1);
                return;
            case 2:
                if (Hooks().terminate) Hooks().terminate();
                break;
            default:
                ExitWindowsEx(EWX_REBOOT, 0);
                break;
            }
        }
    }
    if (HandleAllocated()) {
        ShowWindow(handle_, SW_SHOW);
        SetForegroundWindow(handle_);
    }
}

void TIPreferences::OkButtonClick() {
    ApplyButtonClick();
    Closing();
    if (ModalResult() == 0) SetModalResult(1);
}

void TIPreferences::CancelButtonClick() {
    Closing();
    SetModalResult(2);
}

void TIPreferences::HelpButtonClick() {
    if (currentNodeId_ < 0 || currentIndex_ < 0) return;
    (*categories_)[static_cast<std::size_t>(currentIndex_)]->pageCallback(3, currentNodeId_, -1, &MainPanel);
}

void TIPreferences::AboutButtonClick() {
    SelectCategory("About ZUL Player");
}

// ------------------------------------------------------------ tabbed pages

LRESULT TNotifyPanel::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && lParam && onNotify) onNotify(*reinterpret_cast<const NMHDR*>(lParam));
    return vcl::TPanel::Dispatch(msg, wParam, lParam);
}

TTabbedPagePanel::TTabbedPagePanel(vcl::TWinControl* parent, std::vector<std::string> captions)
    : vcl::TPanel(parent), captions_(std::move(captions)) {
    visible_ = true;
    for (std::size_t i = 0; i < captions_.size(); ++i) {
        auto sheet = std::make_unique<TNotifyPanel>(this);
        sheet->SetBounds(0, 26, 400, 274);
        if (i != 0) sheet->Hide();
        sheets.push_back(std::move(sheet));
    }
}

void TTabbedPagePanel::CreateWnd() {
    vcl::TPanel::CreateWnd();
    tabs = CreateWindowExA(0, WC_TABCONTROLA, "",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | TCS_BUTTONS | TCS_FLATBUTTONS, 4, 2, 392, 22,
                           handle_, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!tabs) return;
    SendMessageA(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(vcl::DefaultFont()), 0);
    for (std::size_t i = 0; i < captions_.size(); ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = captions_[i].data();
        SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(sheet_), 0);
}

void TTabbedPagePanel::Resize() {
    const int w = Width(), h = Height();
    if (tabs) MoveWindow(tabs, 4, 2, std::max(0, w - 8), 22, TRUE);
    for (auto& sheet : sheets)
        sheet->SetBounds(0, 26, w, std::max(0, h - 26));
}

void TTabbedPagePanel::ShowSheet(int index) {
    if (index < 0 || index >= static_cast<int>(sheets.size())) return;
    sheet_ = index;
    if (tabs) SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(sheet_), 0);
    for (std::size_t i = 0; i < sheets.size(); ++i)
        sheets[i]->SetVisible(static_cast<int>(i) == sheet_);
}

LRESULT TTabbedPagePanel::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && tabs) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->hwndFrom == tabs && header->code == TCN_SELCHANGE) {
            ShowSheet(static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)));
            if (onChange) onChange();
            return 0;
        }
    }
    return vcl::TPanel::Dispatch(msg, wParam, lParam);
}

// Regions bring winsock2.h, which must come before windows.h.
#include "core/util/wnd_region_win.h"

#include "site/site_page_win.h"

#include "core/app_frame_win.h"
#include "core/ini_file.h"
#include "core/instance_names.h"
#include "core/message_form_win.h"
#include "core/site_settings.h"
#include "core/util/ipath.h"
#include "core/util/pic_groups.h"
#include "site/control_kinds.h"
#include "site/site_background_win.h"
#include "audio/plugins_window_win.h"
#include "site/controls/control_module_win.h"
#include "site/page_docking_win.h"
#include "site/placement/mouse_routing.h"
#include "site/placement/page_geometry.h"
#include "site/site_app_win.h"
#include "site/site_hooks.h"
#include "site/site_report.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

bool IgnoreAppActivation = false;
bool PageActivationGuard = false;
QuorArrays::TIArray<TIWndRegion*> PasteParentRegions;
QuorArrays::TIArray<TIWndRegion*> PasteChildRegions;
QuorArrays::TIArray<TIWndRegion*> PasteChildTargets;

namespace {

// A page has at most as many controls as the sender id of a site message can
// name (its low 16 bits).
constexpr int kMaxControls = 0xFFFF;

std::string SiteAppFile() {
    return ProgramFolder() + "\\SiteApp.ini";
}

int IndexOf(const QuorArrays::TIArray<TIWndRegion*>& list, const TIWndRegion* r) {
    for (std::int32_t i = 0; i < list.GetCount(); ++i)
        if (list[i] == r) return i;
    return -1;
}

// Where the pointer was when the mouse message now being handled happened.
// The page routes a press or a release from its WM_SETCURSOR, which comes
// while the message is taken from the queue; by then the pointer may have
// moved on (a quick click and move while the program was busy), and routing
// by the pointer's current place would give the press to no control or to
// another one. A mouse hook of the thread sees each message with its own
// point just before that WM_SETCURSOR.
struct HookedMouse {
    HHOOK hook = nullptr;
    UINT message = 0;
    POINT point{};
};
thread_local HookedMouse Mouse;

LRESULT CALLBACK RecordMouseProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        Mouse.message = static_cast<UINT>(wParam);
        Mouse.point = info->pt;
    }
    return CallNextHookEx(Mouse.hook, code, wParam, lParam);
}

void WatchMouseMessages() {
    if (!Mouse.hook)
        Mouse.hook = SetWindowsHookExA(WH_MOUSE, &RecordMouseProc, nullptr, GetCurrentThreadId());
}

// A double click's second press, as WM_SETCURSOR names it: a press.
UINT AsPress(UINT message) {
    switch (message) {
    case WM_LBUTTONDBLCLK:
        return WM_LBUTTONDOWN;
    case WM_RBUTTONDBLCLK:
        return WM_RBUTTONDOWN;
    case WM_MBUTTONDBLCLK:
        return WM_MBUTTONDOWN;
    case WM_NCLBUTTONDBLCLK:
        return WM_NCLBUTTONDOWN;
    case WM_NCRBUTTONDBLCLK:
        return WM_NCRBUTTONDOWN;
    default:
        return message;
    }
}

// The point of the mouse message a WM_SETCURSOR names; the pointer's current
// place when the hook did not see that message.
POINT PointOfMouseMessage(UINT message) {
    POINT at{};
    if (Mouse.hook && message != 0 && AsPress(message) == AsPress(Mouse.message)) return Mouse.point;
    GetCursorPos(&at);
    return at;
}

std::string CantFind(const std::string& factory) {
    char text[400];
    std::snprintf(text, sizeof text, "Can`t find [%s] function", factory.c_str());
    return text;
}

} // namespace

// ---------------------------------------------------------------- the module

void ShowSiteBox(vcl::TForm* owner, const std::string& text, const std::string& caption) {
    TMessageForm box(owner ? owner : BackForm);
    (void)box.ShowText(caption, text, MB_OK);
}

void InitSiteModule() {
    static bool done = false;
    if (done) return;
    done = true;
    HINSTANCE self = GetModuleHandleA(nullptr);
    HCURSOR moving = LoadCursorA(self, "MOVINGCURSOR");
    HCURSOR point = LoadCursorA(self, "POINTCURSOR");
    // A program built without the cursors shows the system's nearest ones.
    vcl::SetScreenCursor(kMovingCursor, moving ? moving : LoadCursor(nullptr, IDC_SIZEALL));
    vcl::SetScreenCursor(kPointCursor, point ? point : LoadCursor(nullptr, IDC_HAND));
    ShowSiteReportsAsBoxes();
}

void ShowSiteReportsAsBoxes() {
    zul::site::SetReportHandler(
        [](const std::string& text, const std::string& caption) { ShowSiteBox(nullptr, text, caption); });
}

// ---------------------------------------------------------------- construction

TSitePage<TIPagesIniMemoInterface>::TSitePage(vcl::TForm* owner, const std::string& windowName,
                                              const std::string& pageName, TIPagesIniMemoInterface* storage,
                                              bool designPage)
    : TIIWindow(owner, windowName), storage_(storage), region_(std::make_unique<TIWndRegion>()) {
    InitSiteModule();
    windowClassName = windowName.empty() ? std::string("TSitePage") : windowName;
    IgnoreAppActivation = false;
    design = designPage;
    SetNoErase(true);
    currentPage = backPage = pageName;
    background_ = std::make_unique<TISiteBackgroundImage>(this);
    // No window yet: this only resolves the names; the page loads with its window.
    SetCurrentPage(pageName, true);
    if (OpenSitePages().empty())
        if (IAppRegistry* r = zul::AppRegistry()) r->AddAppForm(this, zul::kAppPlayer);
}

TSitePage<TIPagesIniMemoInterface>::~TSitePage() {
    TakeOutOfDockingLists();
    DeleteControls();
    if (!currentPage.empty()) PicLGReconstruct(currentPage);
    beingDestroyed = true;
    background_.reset();
    storage_.reset();
    auto& pages = OpenSitePages();
    if (auto at = std::find(pages.begin(), pages.end(), this); at != pages.end()) {
        // The pages after this one move down a place: their docking marks follow.
        const auto gone = static_cast<std::int32_t>(at - pages.begin());
        pages.erase(at);
        for (TSiteMainPage* p : pages) {
            if (p->dockedTo == gone)
                p->dockedTo = -1;
            else if (p->dockedTo > gone)
                --p->dockedTo;
        }
    }
    if (IAppRegistry* r = zul::AppRegistry()) r->RemoveAppForm(this);
    DestroyHandle();
}

void TSitePage<TIPagesIniMemoInterface>::CreateParams(vcl::TCreateParams& p) {
    TIIWindow::CreateParams(p);
    if (!OwnerLess()) p.style &= ~static_cast<DWORD>(WS_SYSMENU);
}

void TSitePage<TIPagesIniMemoInterface>::CreateWnd() {
    HWND h = GetHandle();
    WatchMouseMessages();
    SetText("ZUL Player");
    DragAcceptFiles(h, TRUE);
    region_->SetPageWindow(h);
    GetWindowRect(h, &placed_);
    // Every window made anew builds the page again; the back page stays.
    const std::string back = backPage;
    SetCurrentPage(currentPage, true);
    backPage = back;
}

void TSitePage<TIPagesIniMemoInterface>::TakeOutOfDockingLists() {
    if (int i = IndexOf(PasteParentRegions, region_.get()); i >= 0) PasteParentRegions.DeleteAt(i);
    if (int i = IndexOf(PasteChildRegions, region_.get()); i >= 0) {
        PasteChildRegions.DeleteAt(i);
        PasteChildTargets.DeleteAt(i);
    }
}

// ---------------------------------------------------------------- loading

bool TSitePage<TIPagesIniMemoInterface>::SetCurrentPage(const std::string& name, bool show) {
    if (name.empty()) return false;
    if (HandleAllocated() && TIControl::HandlersRunning() > 0) {
        // A control asked while a control's handler runs: the controls the
        // switch would replace are in use, so it waits for them to return.
        pendingSwitch_ = {name, show};
        PostMessageA(GetHandle(), WM_SITE_SWITCH_PAGE, 0, 0);
        return true;
    }
    backPage = currentPage;
    currentPage = GetSelObjectOfClass(name);
    if (!storage_->IsPageExists(currentPage)) currentPage = GetSelObjectOfClass("Interface");
    className = GetObjectClassName(currentPage);
    winampPage =
        currentPage == "Winamp FullMode" || currentPage == "Winamp ShadowMode" || currentPage == "Winamp SFX";
    if (!HandleAllocated()) return true;
    LoadPage(show);
    return true;
}

void TSitePage<TIPagesIniMemoInterface>::DeleteControls() {
    pressedControl = hoveredControl = regionHoveredControl = nullptr;
    controls.Clear(true);
}

void TSitePage<TIPagesIniMemoInterface>::LoadPage(bool show) {
    PastePageClosing(this);
    Hide();
    loading = true;
    background_->DeleteDesktopPicture();
    DeleteControls();
    if (!backPage.empty()) PicLGReconstruct(backPage);
    ReadPageCaption();
    desktopPictureState = 1;
    SetPageNoDependOnDesktop(false);
    SetPageMode();

    TakeOutOfDockingLists();
    if (caption.pasteParent) {
        PasteParentRegions.Add(region_.get());
    } else {
        PasteChildRegions.Add(region_.get());
        PasteChildTargets.Add(nullptr);
        PastePage(this);
    }

    const int count = std::min(storage_->GetLinesCount(currentPage), kMaxControls);
    for (int k = 0; k < count; ++k) {
        TIControl* c = CreateTypicalControl(k);
        AppendControl(c);
        c->id = k;
    }
    // Every control exists before the first one becomes a child.
    for (TIControl* c : controls) {
        c->SetParent(this);
        c->HandleNeeded();
    }
    PicLGBlockReconstruct(currentPage);
    region_->UpdateWindowRgn();
    background_->RefreshImage(true);
    loading = false;
    if (show) Show();
}

void TSitePage<TIPagesIniMemoInterface>::AppendControl(TIControl* control) {
    controls.Add(control);
}

TIControl* TSitePage<TIPagesIniMemoInterface>::CreateTypicalControl(int n) {
    const std::string line = storage_->GetObjectLine(currentPage, n).value_or("");
    TIStringParams params(line);
    const char* kind = params.GetNextParam();
    if (!kind) {
        zul::site::Report("Error in section: " + currentPage, zul::site::kCorruptCaption);
        zul::site::Report(CantFind(zul::site::kFactoryPrefix), "Error Creating Control");
        return CreateEmptyWindowControl(this, params);
    }
    const std::string kindName = kind;
    const std::string factoryName = zul::site::kFactoryPrefix + kindName;
    // Only the kinds of the table have factories: a record cannot name any
    // other export of the program.
    TControlFactory factory = nullptr;
    if (zul::site::ControlKindOf(kindName) >= 0)
        factory = reinterpret_cast<TControlFactory>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), factoryName.c_str())));
    if (!factory) {
        zul::site::Report(CantFind(factoryName), "Error Creating Control");
        return CreateEmptyWindowControl(this, params);
    }
    try {
        if (TIControl* c = factory(this, params)) return c;
    } catch (...) {
    }
    // A kind that failed to build itself leaves an empty window with the record.
    zul::site::Report("Error in section: " + currentPage + "   key: Control" + std::to_string(n),
                      zul::site::kCorruptCaption);
    TIStringParams again(line);
    (void)again.GetNextParam();
    return CreateEmptyWindowControl(this, again);
}

zul::site::CaptionRecord TSitePage<TIPagesIniMemoInterface>::CaptionFields() const {
    zul::site::CaptionRecord r = caption;
    background_->WriteBackground(r);
    r.region = region_->WriteToString();
    return r;
}

bool TSitePage<TIPagesIniMemoInterface>::ReadPageCaption() {
    const auto text = storage_->GetObjectCaption(currentPage);
    if (!text) {
        caption = zul::site::CaptionRecord{};
        background_->DefaultBackground();
        region_->DefaultWndRegion();
        return false;
    }
    zul::site::CaptionRecord r = caption;
    r.hasOwnBackground = background_->hasOwnBackground;
    r.backgroundFile = background_->backgroundFile.relative();
    r.appearEffect = background_->appearEffect;
    r.desktopPictureFile = background_->desktopPictureFile.relative();
    const int read = zul::site::ReadCaptionRecord(*text, r);
    caption = r;
    if (read >= 20) background_->ReadBackground(r);
    if (read >= 21) region_->ReadFromString(r.region);
    if (read < zul::site::kCaptionFields)
        zul::site::Report("Error in section: " + currentPage + "   key: Caption ",
                          zul::site::kCorruptCaption);
    return true;
}

void TSitePage<TIPagesIniMemoInterface>::SavePageCaptionChanges() {
    if (currentPage.empty()) return;
    storage_->SetObjectCaption(currentPage, zul::site::WriteCaptionRecord(CaptionFields()));
}

// ---------------------------------------------------------------- placement

void TSitePage<TIPagesIniMemoInterface>::SetPageMode() {
    if (design && BackForm) {
        if (caption.popup)
            BackForm->SetBounds(BackForm->Left(), BackForm->Top(), 1, 1);
        else
            BackForm->SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }
    SetScreenMode();
    int areaW = GetSystemMetrics(SM_CXSCREEN), areaH = GetSystemMetrics(SM_CYSCREEN);
    HWND parent = HandleAllocated() ? GetParent(GetHandle()) : nullptr;
    if (!caption.popup && parent && (GetWindowLongPtrA(GetHandle(), GWL_STYLE) & WS_CHILD)) {
        RECT r;
        GetClientRect(parent, &r);
        areaW = r.right;
        areaH = r.bottom;
    }
    auto place = [](int align, int shift, int size, int area, int present, int& pos, int& len) {
        len = size;
        switch (align) {
        case 0:
            pos = shift;
            break;
        case 1:
            pos = area / 2 - size / 2 + shift;
            break;
        case 2:
            pos = area - size - shift;
            break;
        case 3:
            pos = 0;
            len = area;
            break;
        default:
            pos = present;
            break;
        }
    };
    int left, top, width, height;
    place(caption.alignX, caption.shiftX, caption.width, areaW, Left(), left, width);
    place(caption.alignY, caption.shiftY, caption.height, areaH, Top(), top, height);
    SetBounds(left, top, width, height);
    if (!HandleAllocated()) return;
    HWND h = GetHandle();
    HWND after = caption.staysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST;
    SetWindowPos(h, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (HWND owner = GetWindow(h, GW_OWNER))
        SetWindowPos(owner, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetText(caption.caption);
}

void TSitePage<TIPagesIniMemoInterface>::SetPageNoDependOnDesktop(bool post) {
    if (!background_->NeedDesktopSnapshot()) return;
    const std::string picture = storage_->GetObjectDefBackPicture(currentPage);
    const std::string style = storage_->GetObjectDefBackStyle(currentPage);
    const std::string colour = storage_->GetObjectDefBackColor(currentPage);
    auto number = [](const std::string& t) {
        char* end = nullptr;
        long v = std::strtol(t.c_str(), &end, 10);
        return (t.empty() || *end) ? 0 : static_cast<int>(v);
    };
    SiteAppSettings.defBackDesktop = ipath(picture).relative();
    SiteAppSettings.backgroundStyle = static_cast<std::uint8_t>(number(style));
    SiteAppSettings.backgroundColor = number(colour);
    TIniFile ini(SiteAppFile());
    ini.WriteString("SiteApp", "DefBackDesktop", SiteAppSettings.defBackDesktop);
    ini.WriteInteger("SiteApp", "BackgroundStyle", SiteAppSettings.backgroundStyle);
    ini.WriteInteger("SiteApp", "BackgroundColor", SiteAppSettings.backgroundColor);
    if (post && HandleAllocated()) PostMessageA(GetHandle(), WM_SITE_RELOAD_PAGE, 0, 0);
}

void TSitePage<TIPagesIniMemoInterface>::ChangeTaskbarShowStyle(bool withButton) {
    const bool old = TaskbarModeFlag;
    TaskbarModeFlag = withButton;
    recreating = true;
    RecreateWnd();
    HandleNeeded();
    recreating = false;
    TaskbarModeFlag = old;
}

// ---------------------------------------------------------------- controls and pages

TIControl* TSitePage<TIPagesIniMemoInterface>::AddControl(int x, int y) {
    auto* c = new TIControl(this, x, y);
    c->id = ControlCount();
    storage_->AddObjectLine(currentPage, c->GetString());
    AppendControl(c);
    c->SetParent(this);
    if (HandleAllocated()) c->HandleNeeded();
    return c;
}

bool TSitePage<TIPagesIniMemoInterface>::DeleteControl(int n) {
    if (n < 0 || n >= ControlCount()) throw 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TIControl* c = controls[i];
        std::vector<std::int32_t> kept;
        for (std::size_t k = 0; k < c->clients.size(); k += 2) {
            std::int32_t client = c->clients[k];
            if (client == n) continue;
            kept.push_back(client > n ? client - 1 : client);
            if (k + 1 < c->clients.size()) kept.push_back(c->clients[k + 1]);
        }
        c->clients = std::move(kept);
        c->SaveControl();
    }
    controls.DeleteAt(n);
    return storage_->DelObjectLine(currentPage, n);
}

void TSitePage<TIPagesIniMemoInterface>::AddPage(const std::string& name) {
    storage_->AddObject(name, "");
    // The new page's Caption record holds the defaults of a page without one.
    zul::site::CaptionRecord r;
    TIWndRegion empty;
    empty.DefaultWndRegion();
    r.region = empty.WriteToString();
    storage_->SetObjectCaption(name, zul::site::WriteCaptionRecord(r));
}

void TSitePage<TIPagesIniMemoInterface>::DeletePage(const std::string& name) {
    storage_->DeleteObject(name);
}

LRESULT TSitePage<TIPagesIniMemoInterface>::SendSMessage(TIControl* control, std::uint16_t number,
                                                         std::uint32_t lParam) {
    if (!control || !control->HandleAllocated()) return 0;
    return zul::site::SendSiteMessageTo(control->GetHandle(), zul::site::SiteWParam(number, 0),
                                        static_cast<LPARAM>(lParam));
}

int TSitePage<TIPagesIniMemoInterface>::SendSMessageToAll(std::uint16_t number, std::uint32_t lParam) {
    for (int i = 0; i < ControlCount(); ++i)
        SendSMessage(controls[i], number, lParam);
    return 0;
}

std::string TSitePage<TIPagesIniMemoInterface>::GetObjectPath(const std::string& object) const {
    return ipath(storage_->GetObjectFacePicture(object)).GetFilePath();
}

std::string TSitePage<TIPagesIniMemoInterface>::GetSelObjectOfClass(const std::string& name) const {
    return TIniFile(SiteAppFile()).ReadString("SiteApp", name + "PageName", name);
}

void TSitePage<TIPagesIniMemoInterface>::SetSelObjectOfClass(const std::string& cls,
                                                             const std::string& page) {
    TIniFile(SiteAppFile()).WriteString("SiteApp", cls + "PageName", page);
}

void TSitePage<TIPagesIniMemoInterface>::GetClasses(std::vector<std::string>& list) const {
    IniImage ini;
    list.clear();
    if (ini.LoadFromFile(FileSystemPath(ProgramFolder() + "\\siteapp.ini").string()))
        list = ini.ReadSection("Classes");
}

void TSitePage<TIPagesIniMemoInterface>::GetClassObjects(const std::string& cls,
                                                         std::vector<std::string>& list) {
    list.clear();
    storage_->ResetNextObject();
    for (std::string name = storage_->GetNextObject(); !name.empty(); name = storage_->GetNextObject())
        if (GetObjectClassName(name) == cls) list.push_back(name);
}

// ---------------------------------------------------------------- docking

void TSitePage<TIPagesIniMemoInterface>::SolvePasting() {
    PastePageOpened(this);
}

// ---------------------------------------------------------------- messages

namespace {

bool IsMainPage(const TSiteMainPage* page) {
    const auto& pages = OpenSitePages();
    return !pages.empty() && pages.front() == page;
}

// Whether the window lies in a page window made a child of `page` (a page
// control's hosted page), rather than in `page` itself.
bool InHostedPage(HWND under, HWND page) {
    for (HWND w = under; w && w != page; w = GetParent(w)) {
        if (!(GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD)) return false;
        char cls[16] = "";
        if (GetClassNameA(w, cls, sizeof cls) && std::string(cls) == "TSitePage") return true;
    }
    return false;
}

void Raise(HWND w) {
    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// What the mouse routing does, carried out on the page's controls.
class PageRouting : public zul::site::RoutingSink {
  public:
    PageRouting(TSiteMainPage& page, bool& moveStarted) : page_(page), moveStarted_(moveStarted) {}
    void Send(int c, int number) override {
        page_.SendSMessage(page_.Control(c), static_cast<std::uint16_t>(number), 0);
    }
    bool DeliverRightClick(int c) override {
        return page_.Control(c)->DeliverSiteMessage(
            zul::site::SiteWParam(zul::site::SM_MOUSE_RBTN_CLICKEDONSITE, 0), 0);
    }
    void Select(int c) override {
        if (const auto& select = zul::site::SiteEditor().selectControl) select(page_.Control(c)->id);
    }
    void PopUpMenu() override {
        POINT pt;
        GetCursorPos(&pt);
        if (const auto& menu = zul::site::PlayerMenu()) menu(pt.x, pt.y);
    }
    void StartMove(bool showFrame) override {
        moveStarted_ = ICreateMovingWindow(page_.GetHandle(), &page_.Region(), showFrame) != nullptr;
    }
    void SetMoveCursor() override { SetCursor(LoadCursor(nullptr, IDC_SIZEALL)); }

  private:
    TSiteMainPage& page_;
    bool& moveStarted_;
};

} // namespace

void TSitePage<TIPagesIniMemoInterface>::OnSize(WPARAM type) {
    if (!IsMainPage(this) || (type != SIZE_RESTORED && type != SIZE_MINIMIZED)) return;
    for (TSiteMainPage* p : OpenSitePages()) {
        if (p == this || !p->HandleAllocated()) continue;
        ShowWindow(p->GetHandle(), type == SIZE_RESTORED ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
}

void TSitePage<TIPagesIniMemoInterface>::OnActivate(WPARAM state) {
    auto& pages = OpenSitePages();
    if (PageActivationGuard || pages.empty()) return;
    PageActivationGuard = true;
    struct Clear {
        ~Clear() { PageActivationGuard = false; }
    } clear;
    const std::vector<TSiteMainPage*> open = pages; // raising runs handlers of the other pages
    if (LOWORD(state) == WA_CLICKACTIVE) {
        for (TSiteMainPage* p : open)
            if (p->HandleAllocated()) Raise(p->GetHandle());
        Raise(GetHandle());
        SetActiveWindow(GetHandle());
        if (!IsMainPage(this)) zOrderSkipCount = 7;
    } else if (LOWORD(state) == WA_ACTIVE && IsMainPage(this)) {
        for (std::size_t i = 1; i < open.size(); ++i)
            if (open[i]->HandleAllocated()) Raise(open[i]->GetHandle());
        Raise(GetHandle());
        SetActiveWindow(GetHandle());
    }
}

void TSitePage<TIPagesIniMemoInterface>::OnShowWindow(bool shown) {
    if (beingDestroyed) return;
    if (shown && background_->NeedDesktopSnapshot()) background_->RefreshImage(false);
    if (!IsMainPage(this)) return;
    for (TSiteMainPage* p : OpenSitePages()) {
        if (p == this || !p->HandleAllocated()) continue;
        const bool visible = IsWindowVisible(p->GetHandle()) != FALSE;
        if (shown && !visible) ShowWindow(p->GetHandle(), SW_SHOWNOACTIVATE);
        if (!shown && visible) ShowWindow(p->GetHandle(), SW_HIDE);
    }
}

void TSitePage<TIPagesIniMemoInterface>::OnActivateApp(bool active) {
    if (PluginsManagerWindow) PluginsManagerWindow->AlignWithFirstSitePage();
    // Another application taking over ends a move under way. The press that
    // starts a move may itself activate the program, and that activation can
    // arrive after the move began: it leaves the move alone.
    if (beingDestroyed || IgnoreAppActivation || DesktopSnapshotFlag || active) return;
    CancelPageMove();
}

LRESULT TSitePage<TIPagesIniMemoInterface>::OnSetCursor(LPARAM lParam) {
    zul::site::RoutingPage route;
    route.destroying = beingDestroyed;
    route.design = design;
    const auto& pages = OpenSitePages();
    route.mainIsDesign = !pages.empty() && pages.front()->design;
    route.allowMove = caption.allowMove;
    route.multiplePages = SiteAppSettings.multiplePagesMode;
    route.desktopSnapshot = background_->NeedDesktopSnapshot();
    route.className = className;
    route.currentPage = currentPage;

    const POINT cursor = PointOfMouseMessage(HIWORD(lParam));
    const auto& editor = zul::site::SiteEditor();
    const int edited = design && editor.editedControl ? editor.editedControl() : -1;
    std::vector<zul::site::RoutedControl> under;
    under.reserve(static_cast<std::size_t>(ControlCount()));
    for (int i = 0; i < ControlCount(); ++i) {
        TIControl* c = Control(i);
        zul::site::RoutedControl rc;
        rc.kind = c->kindNumber;
        rc.kindName = c->kindName;
        if (c->HandleAllocated()) {
            POINT at = cursor;
            ScreenToClient(c->GetHandle(), &at);
            rc.underCursor = zul::site::InControlArea(at.x, at.y, c->Width(), c->Height());
            rc.inBounds = rc.underCursor && c->bounds.Belong({at.x, at.y});
        }
        rc.sysCommandButton = rc.underCursor && IsSysCommandButton(c);
        rc.editorControl = edited >= 0 && c->id == edited;
        under.push_back(std::move(rc));
    }
    zul::site::RoutingState state;
    auto indexOf = [&](TIControl* c) {
        for (int i = 0; i < ControlCount(); ++i)
            if (Control(i) == c) return i;
        return -1;
    };
    state.pressed = indexOf(pressedControl);
    state.hovered = indexOf(hoveredControl);
    state.regionHovered = indexOf(regionHoveredControl);

    bool moveStarted = false;
    PageRouting sink(*this, moveStarted);
    const bool cursorSet = zul::site::RouteCursorMessage(static_cast<short>(LOWORD(lParam)), HIWORD(lParam),
                                                         route, under, state, sink);
    // A control's reaction may have switched the page (its controls are new) or
    // closed it: what the routing remembers holds only for the same controls.
    if (beingDestroyed || static_cast<std::size_t>(ControlCount()) != under.size()) return cursorSet ? 1 : 0;
    auto at = [&](int i) { return i >= 0 && i < ControlCount() ? Control(i) : nullptr; };
    pressedControl = at(state.pressed);
    hoveredControl = at(state.hovered);
    regionHoveredControl = at(state.regionHovered);
    return cursorSet ? 1 : 0;
}

void TSitePage<TIPagesIniMemoInterface>::OnWndPosChanging(WINDOWPOS& wp) {
    const auto& pages = OpenSitePages();
    if ((wp.flags & SWP_NOZORDER) || pages.empty()) return;
    if (zOrderForce)
        zOrderForce = false;
    else if (!pages.front()->HasOwnTaskbarButton())
        return;
    if (zOrderSkipCount > 0) {
        --zOrderSkipCount;
        return;
    }
    if (HasOwnTaskbarButton()) {
        for (TSiteMainPage* p : pages)
            p->zOrderLock = false;
        return;
    }
    if (zOrderLock) wp.flags |= SWP_NOZORDER;
    zOrderLock = true;
}

void TSitePage<TIPagesIniMemoInterface>::OnWndPosChanged(const WINDOWPOS& wp) {
    const RECT old = placed_;
    const int x = (wp.flags & SWP_NOMOVE) ? old.left : wp.x, y = (wp.flags & SWP_NOMOVE) ? old.top : wp.y;
    const int cx = (wp.flags & SWP_NOSIZE) ? old.right - old.left : wp.cx;
    const int cy = (wp.flags & SWP_NOSIZE) ? old.bottom - old.top : wp.cy;
    if (zul::site::IsParkedPlace(x, y)) return;
    placed_ = RECT{x, y, x + cx, y + cy};
    const bool moved = x != old.left || y != old.top;
    const bool sized = cx != old.right - old.left || cy != old.bottom - old.top;
    if (!moved && !sized) return;
    if (beingDestroyed || loading) return;

    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (auto shift = zul::site::ShiftOfPlace(caption.alignX, x, cx, sw)) caption.shiftX = *shift;
    if (auto shift = zul::site::ShiftOfPlace(caption.alignY, y, cy, sh)) caption.shiftY = *shift;
    if (!winampPage) {
        caption.width = cx;
        caption.height = cy;
    }
    if (design) SavePageCaptionChanges();
    auto low16 = [](long v) { return static_cast<std::uint32_t>(v) & 0xFFFFu; };
    if (moved) SendSMessageToAll(zul::site::SM_PAGE_MOVED, low16(old.top) << 16 | low16(old.left));
    if (sized)
        SendSMessageToAll(zul::site::SM_PAGE_SIZED,
                          low16(old.bottom - old.top) << 16 | low16(old.right - old.left));
    if (PluginsManagerWindow) PluginsManagerWindow->AlignWithFirstSitePage();

    const zul::site::PageRect now{x, y, x + cx, y + cy};
    const zul::site::PageRect kept =
        zul::site::KeepReachable(now, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
    if (!(kept == now) && HandleAllocated()) {
        dockedTo = -1;
        MoveWindow(GetHandle(), kept.left, kept.top, kept.Width(), kept.Height(), TRUE);
    }
}

void TSitePage<TIPagesIniMemoInterface>::OnBringToFront() {
    if (background_->NeedDesktopSnapshot()) {
        SetForegroundWindow(GetHandle());
        return;
    }
    if (vcl::Application) vcl::Application->BringToFront();
}

void TSitePage<TIPagesIniMemoInterface>::OnDestroy() {
    if (recreating || !IsMainPage(this)) return;
    SaveOpenedSitePages();
    for (const char* file : {"\\TmpPlayerDsk.bmp", "\\tmpPlayListBk.bmp", "\\TmpDefBackDsk.bmp"})
        DeleteFileA((ProgramFolder() + file).c_str());
    IgnoreAppActivation = true;
}

LRESULT TSitePage<TIPagesIniMemoInterface>::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SITE_SWITCH_PAGE: {
        if (!pendingSwitch_ || beingDestroyed) return 0;
        auto [name, show] = *pendingSwitch_;
        pendingSwitch_.reset();
        SetCurrentPage(name, show);
        return 0;
    }
    case WM_SITE_RELOAD_PAGE: {
        if (beingDestroyed) return 0;
        auto& pages = OpenSitePages();
        if (pages.empty() || pages.front()->design) return 0;
        const std::string back = backPage;
        SetCurrentPage(currentPage, true);
        backPage = back;
        return 0;
    }
    case WM_SITE_BRING_TO_FRONT:
        OnBringToFront();
        return 0;
    case WM_SITE_FOCUS_SUCKER: {
        HWND target = reinterpret_cast<HWND>(wParam);
        if (target && target != GetHandle() && IsWindow(target)) ::SetFocus(target);
        return 0;
    }
    case WM_DROPFILES:
        return DropFileOnSitePage(reinterpret_cast<HDROP>(wParam));
    case WM_CLOSE:
        SitePageCloseRequested(this);
        return 0;
    case WM_SIZE: {
        const LRESULT r = TIIWindow::Dispatch(msg, wParam, lParam);
        OnSize(wParam);
        return r;
    }
    case WM_ACTIVATE: {
        const LRESULT r = TIIWindow::Dispatch(msg, wParam, lParam);
        OnActivate(wParam);
        return r;
    }
    case WM_SHOWWINDOW: {
        const LRESULT r = TIIWindow::Dispatch(msg, wParam, lParam);
        OnShowWindow(wParam != 0);
        return r;
    }
    case WM_ACTIVATEAPP: {
        const LRESULT r = TIIWindow::Dispatch(msg, wParam, lParam);
        OnActivateApp(wParam != 0);
        return r;
    }
    case WM_CAPTURECHANGED:
        // The mouse taken away from a page being moved: its release will not come here.
        if (PageMoveRunning() && reinterpret_cast<HWND>(lParam) != GetHandle()) CancelPageMove();
        return TIIWindow::Dispatch(msg, wParam, lParam);
    case WM_SETCURSOR: {
        const LRESULT r = TIIWindow::Dispatch(msg, wParam, lParam);
        if (beingDestroyed || static_cast<short>(LOWORD(lParam)) == HTERROR) return r;
        // A page hosted inside this one routes its own mouse.
        if (InHostedPage(reinterpret_cast<HWND>(wParam), GetHandle())) return r;
        return OnSetCursor(lParam) ? 1 : r;
    }
    case WM_WINDOWPOSCHANGING: {
        const LRESULT r = TIIWindow::Dispatch(msg, wParam, lParam);
        OnWndPosChanging(*reinterpret_cast<WINDOWPOS*>(lParam));
        return r;
    }
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS wp = *reinterpret_cast<const WINDOWPOS*>(lParam);
        const LRESULT r = TIIWindow::Dispatch(msg, wParam, lParam);
        OnWndPosChanged(wp);
        return r;
    }
    case WM_DESTROY:
        OnDestroy();
        return TIIWindow::Dispatch(msg, wParam, lParam);
    default:
        return TIIWindow::Dispatch(msg, wParam, lParam);
    }
}

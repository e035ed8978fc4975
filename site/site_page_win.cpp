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
#include "site/site_report.h"
#include "site/standins_win.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

bool IgnoreAppActivation = false;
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
    pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
    if (IAppRegistry* r = zul::AppRegistry()) r->RemoveAppForm(this);
    DestroyHandle();
}

void TSitePage<TIPagesIniMemoInterface>::CreateParams(vcl::TCreateParams& p) {
    TIIWindow::CreateParams(p);
    if (!OwnerLess()) p.style &= ~static_cast<DWORD>(WS_SYSMENU);
}

void TSitePage<TIPagesIniMemoInterface>::CreateWnd() {
    HWND h = GetHandle();
    SetText("ZUL Player");
    DragAcceptFiles(h, TRUE);
    region_->SetPageWindow(h);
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

// ---------------------------------------------------------------- messages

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
    case WM_DROPFILES:
        return DropFileOnSitePage(reinterpret_cast<HDROP>(wParam));
    case WM_CLOSE:
        SitePageCloseRequested(this);
        return 0;
    default:
        return TIIWindow::Dispatch(msg, wParam, lParam);
    }
}

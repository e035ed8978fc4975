// Regions bring winsock2.h, which must come before windows.h.
#include "core/util/wnd_region_win.h"

#include "site/site_app_win.h"

#include "core/app_frame_win.h"
#include "core/ini_file.h"
#include "core/site_settings.h"
#include "core/util/ini_image.h"
#include "core/util/ipath.h"
#include "core/util/string_params.h"
#include "site/page_docking_win.h"
#include "site/site_app.h"
#include "site/site_background_win.h"
#include "site/site_hooks.h"

#include <algorithm>

namespace {

bool sitePagesSaved = false;
bool terminatingSiteApp = false;

std::string SiteAppFile() {
    return ProgramFolder() + "\\SiteApp.ini";
}

TSiteMainPage* MainPage() {
    auto& pages = OpenSitePages();
    return pages.empty() ? nullptr : pages.front();
}

// A folder's full path with "." and ".." resolved; empty when it has none.
std::string FullPath(const std::string& path) {
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return n == 0 || n >= sizeof full ? std::string() : std::string(full, n);
}

bool IsReparsePoint(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool NeedBkPictureForClass(const std::string& cls) {
    for (TSiteMainPage* p : OpenSitePages())
        if (p->className == cls && p->Background().appearEffect != 0) return true;
    return false;
}

} // namespace

std::vector<TSiteMainPage*>& OpenSitePages() {
    static std::vector<TSiteMainPage*> pages;
    return pages;
}

bool OpenSitePage(const std::string& name) {
    TSiteMainPage* main = MainPage();
    if (!main || main->design) return false;
    const std::string selected = main->GetSelObjectOfClass(name);
    if (!main->IsPageExists(selected) && IsSitePageOpened("Interface")) return false;
    const std::string cls = main->GetObjectClassName(name);
    for (TSiteMainPage* p : OpenSitePages())
        if (p->className == cls) return false;
    if (SiteAppSettings.multiplePagesMode && cls != "Interface" && cls != "WinShade") {
        TaskbarModeFlag = false; // a secondary page gets no taskbar button
        auto* page =
            new TSiteMainPage(BackForm, "SiteSecondaryWindow", cls, new TIPagesIniMemoInterface(), false);
        OpenSitePages().push_back(page);
        // Its window comes into being here: that loads and shows the page.
        page->HandleNeeded();
        page->SolvePasting();
        return true;
    }
    return main->SetCurrentPage(cls, true);
}

bool CloseSitePage(const std::string& name, TSiteMainPage* window) {
    TSiteMainPage* main = MainPage();
    if (!main || main->design) return false;
    std::string cls = main->GetObjectClassName(name);
    if (cls == "LastPage") {
        if (!SiteAppSettings.multiplePagesMode) {
            if (!window) return false;
            return window->SetCurrentPage(window->GetObjectClassName(window->backPage), true);
        }
        cls = "None";
    }
    if (window && (cls.empty() || cls == "None")) cls = window->className;
    if (cls == main->className) {
        TerminateSiteApp();
        return true;
    }
    auto& pages = OpenSitePages();
    auto found =
        std::find_if(pages.begin(), pages.end(), [&](TSiteMainPage* p) { return p->className == cls; });
    if (found == pages.end()) return false;
    TSiteMainPage* page = *found;
    PastePageClosing(page);
    delete page; // leaves the open pages as it goes
    return true;
}

bool OpenCloseSitePage(const std::string& name) {
    return IsSitePageOpened(name) ? CloseSitePage(name, nullptr) : OpenSitePage(name);
}

bool IsSitePageOpened(const std::string& name) {
    TSiteMainPage* main = MainPage();
    if (!main) return false;
    const std::string cls = main->GetObjectClassName(name);
    for (TSiteMainPage* p : OpenSitePages())
        if (p->className == cls) return true;
    return false;
}

void MinimizeSiteApp() {
    TSiteMainPage* main = MainPage();
    if (!main) return;
    if (main->HasOwnTaskbarButton())
        ShowWindow(main->GetHandle(), SW_MINIMIZE);
    else
        main->Hide();
}

void TerminateSiteApp() {
    if (OpenSitePages().empty() || terminatingSiteApp) return;
    terminatingSiteApp = true;
    SaveOpenedSitePages();
    auto& pages = OpenSitePages();
    while (!pages.empty())
        delete pages.back(); // the page leaves the list as it goes; the main page last
    terminatingSiteApp = false;
}

void SaveOpenedSitePages() {
    if (sitePagesSaved) return;
    sitePagesSaved = true;
    TSiteMainPage* main = MainPage();
    if (!main) return;
    std::vector<std::string> classes;
    for (TSiteMainPage* p : OpenSitePages())
        classes.push_back(p->className);
    SiteAppSettings.homePageName = zul::site::HomePageList(classes, main->design);
    TIniFile ini(SiteAppFile());
    (void)ini.WriteString("SiteApp", "HomePageName", SiteAppSettings.homePageName);
    (void)ini.WriteString("SiteApp", "LastPageName", main->backPage);
}

void SitePageCloseRequested(TSiteMainPage* page) {
    if (terminatingSiteApp || !page) return;
    if (page == MainPage()) {
        TerminateSiteApp();
        return;
    }
    auto& pages = OpenSitePages();
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) return;
    PastePageClosing(page);
    delete page;
}

LRESULT DropFileOnSitePage(HDROP drop) {
    if (!drop) return 0;
    std::vector<std::string> files;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char name[MAX_PATH];
        if (DragQueryFileA(drop, i, name, sizeof name)) files.emplace_back(name);
    }
    DragFinish(drop);
    const auto& take = zul::site::DroppedFiles();
    return take && !files.empty() ? take(files) : 0;
}

bool AllowSDeleteDir(const std::string& folder) {
    const std::string pictures = FullPath(ProgramFolder() + "\\Pictures");
    const std::string path = FullPath(folder);
    if (pictures.empty() || path.empty() || !zul::site::IsInsideFolder(pictures, path)) return false;
    // Every existing folder from the pictures folder down to the path itself
    // is a real folder: a link there could lead the delete elsewhere.
    for (std::string at = path;; at = at.substr(0, at.find_last_of("\\/"))) {
        if (IsReparsePoint(at)) return false;
        if (at.size() <= pictures.size() || at.find_last_of("\\/") == std::string::npos) break;
    }
    return true;
}

bool NeedBkPictureForPlayer() {
    return NeedBkPictureForClass("Interface");
}

bool NeedBkPictureForPlayList() {
    return NeedBkPictureForClass("PlayList");
}

void SetSiteInterfaceRegion(const std::string& page, const TICombinedRegion& region) {
    const std::string caption = SiteDescIniFile().ReadString(page, "Caption", "??");
    if (caption == "??") return;
    TIWndRegion shape;
    shape.design = region;
    shape.current = region;
    TIStringParams record(caption);
    record.ReplaceParam(20, shape.WriteToString(), false);
    const std::string text = record;
    (void)ChangeSiteDesc([&](TMemIniFile& ini) { ini.WriteString(page, "Caption", text); });
}

void FitFormToScreen(vcl::TForm* form, bool shrink) {
    if (form && shrink) form->SetBounds(form->Left(), form->Top(), 1, 1);
}

void SelectPageInSiteEditor(const std::string& page, TIControl*) {
    if (const auto& select = zul::site::SiteEditor().selectPage) select(page);
}

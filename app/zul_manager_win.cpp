#include <winsock2.h> // before windows.h (the preview window brings it)

#include "app/zul_manager_win.h"

#include "app/app_shell_win.h"
#include "app/back_window_win.h"
#include "app/browser_selection_win.h"
#include "app/core_objects_win.h"
#include "app/desktop_hook_win.h"
#include "browser/url_catcher_win.h"
#include "core/ini_file.h"
#include "core/instance_names.h"
#include "core/machine_names.h"
#include "core/util/ipath_win.h"
#include "download/downloader_form_win.h"
#include "download/preview_form_win.h"
#include "site/site_app_win.h"

#include <cstring>
#include <vector>

namespace {
constexpr UINT_PTR kRaiseTimer = 1111;
HANDLE closingMutex = nullptr; // held until the process ends

const char* const kBuiltInPages[] = {"Interface", "WinShade", "PlayList", "SFX"};
bool IsBuiltIn(const std::string& name) {
    for (const char* p : kBuiltInPages)
        if (name == p) return true;
    return false;
}

std::vector<std::string> SplitPages(const std::string& list) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : list.substr(0, 499)) {
        if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    for (auto& s : out) {
        while (!s.empty() && s.front() == ' ')
            s.erase(0, 1);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
    }
    return out;
}

int ReadAppShellStyle() {
    std::string text = TIniFile(ExecutableFolder() + "\\SiteApp.ini").ReadString("AppShell", "ShowStyle", "");
    const char* buf = text.c_str();
    char* end = nullptr;
    long v = std::strtol(buf, &end, 10);
    return (end == buf || *end) ? 1 : static_cast<int>(v);
}

struct WindowSearch {
    DWORD pid;
    std::vector<HWND> found;
};
BOOL CALLBACK CollectDialogs(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<WindowSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != s->pid) return TRUE;
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") == 0 || std::strcmp(cls, "Internet Explorer_TridentDlgFrame") == 0)
        s->found.push_back(w);
    return TRUE;
}
} // namespace

TZULManager* ZULManager = nullptr;
bool PlayerOpen = false;

TZULManager::TZULManager() : vcl::TWinControl(nullptr) {
    if (!ZULManager) {
        ZULManager = this;
        zul::SetAppRegistry(this);
    }
    HandleNeeded();
    ::SetTimer(GetHandle(), kRaiseTimer, 800, nullptr);
}

void TZULManager::ClosePlayerShell() {
    if (AppShell == playerShell_.get()) AppShell = nullptr;
    playerShell_.reset();
}

TZULManager::~TZULManager() {
    ClosePlayerShell();
    if (HandleAllocated()) ::KillTimer(GetHandle(), kRaiseTimer);
    if (ZULManager == this) {
        zul::SetAppRegistry(nullptr);
        ZULManager = nullptr;
    }
}

void TZULManager::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "TZULManager";
    p.style = (p.style & ~WS_CHILD) | WS_POPUP;
    p.parent = nullptr;
}

LRESULT TZULManager::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        RaiseLastDialog();
        return 0;
    }
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}

bool TZULManager::OpenApplication(int kind, const std::string& text) {
    if (SiteAppSettings.openMode == 0) return false;
    switch (kind) {
    case zul::kAppDownloader:
        if (!FindDownloaderWindow()) AddAppForm(CreateDownloaderWindow(), zul::kAppDownloader);
        if (vcl::TForm* d = FindDownloaderWindow()) {
            d->Show();
            SetWindowPos(d->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        }
        break;
    case zul::kAppBrowser:
        EnsureURLMimeCatcher();
        OpenBrowserWindow();
        break;
    case zul::kAppPreview:
        OpenPreviewWindow(text);
        break;
    case zul::kAppPlayer:
        OpenPlayer();
        break;
    default:
        break;
    }
    return true;
}

void TZULManager::OpenPlayer() {
    if (PlayerOpen) return;
    PlayerOpen = true;
    TaskbarModeFlag = false;
    int style = ReadAppShellStyle();
    if (style == 0 || style == 2) TaskbarModeFlag = true;
    if (SiteAppSettings.homePageName.empty() || SiteAppSettings.homePageName == "None")
        SiteAppSettings.homePageName = "Interface";
    auto names = SplitPages(SiteAppSettings.homePageName);

    TSiteMainPage* mainPage = nullptr;
    bool playListOpened = false, sfxOpened = false;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string name = names[i];
        std::string cls;
        std::string windowName;
        std::string lastPage;
        if (i == 0) {
            TIPagesIniMemoInterface probe;
            bool exists = IsBuiltIn(name) || probe.IsPageExists(name);
            cls = IsBuiltIn(name) ? name : probe.GetObjectClass(name);
            lastPage = TIniFile(ExecutableFolder() + "\\SiteApp.ini")
                           .ReadString("SiteApp", "LastPageName", "nonono")
                           .substr(0, 999);
            if (lastPage != "nonono" && !IsBuiltIn(lastPage) && !probe.IsPageExists(lastPage))
                lastPage = "nonono";
            windowName = "SiteMainWindow";
            if (SiteAppSettings.multiplePagesMode) {
                if (cls != "Interface" && cls != "WinShade") name = "Interface";
            } else if (!exists) {
                name = "Interface";
            }
        } else {
            if (!SiteAppSettings.multiplePagesMode || !mainPage) break;
            bool exists = IsBuiltIn(name) || mainPage->IsPageExists(name);
            if (!exists) continue;
            cls = IsBuiltIn(name) ? name : mainPage->GetObjectClassName(name);
            if (cls == "Interface" || cls == "WinShade") continue;
            if (cls == "PlayList") {
                if (playListOpened) continue;
                playListOpened = true;
            }
            if (cls == "SFX") {
                if (sfxOpened) continue;
                sfxOpened = true;
            }
            windowName = "SiteSecondaryWindow";
            TaskbarModeFlag = false;
        }
        auto* page = new TSiteMainPage(BackForm, windowName, name, new TIPagesIniMemoInterface(), false);
        OpenSitePages().push_back(page);
        // The page loads with its window.
        page->HandleNeeded();
        if (i == 0) {
            mainPage = page;
            if (lastPage != "nonono") page->backPage = lastPage;
        }
        page->SolvePasting();
    }
    if (mainPage) {
        playerShell_ = std::make_unique<TAppShell>(mainPage->GetHandle());
        AppShell = playerShell_.get();
        AppShell->notifyCallback = &TrayIconNotify;
        AppShell->SetSysTrayIconToolTip("Z.U.L. Player 1.8");
        AppShell->captionCallback = &RunningCaptionChanged;
    }
    LoadDesktopHook();
}

void TZULManager::AddAppForm(vcl::TForm* form, int kind) {
    if (!form) return;
    applications_.Add({form, static_cast<std::uint8_t>(kind)});
}

void TZULManager::RemoveAppForm(vcl::TForm* form) {
    for (std::int32_t i = 0; i < applications_.GetCount(); ++i) {
        if (applications_[i].form != form) continue;
        if (applications_[i].kind == zul::kAppPlayer) {
            UnloadDesktopHook();
            if (TAudioPlayerThread* thread = AudioPlayerThread) (void)thread->PostStop();
            ClosePlayerShell();
            PlayerOpen = false;
        }
        applications_.DeleteAt(i);
        break;
    }
    if (applications_.GetCount() == 0) {
        if (!closingMutex)
            closingMutex = CreateMutexA(nullptr, TRUE, zul::MachineName(zul::kMutexGoesToClose).c_str());
        RecordEvent("last-application-closed");
        zul::StopRegisteredThreads();
        if (vcl::Application) vcl::Application->Terminate();
    }
}

bool TZULManager::ClosingDown() {
    return closingMutex != nullptr;
}

void TZULManager::ShutDownApplication() {
    RecordEvent("shutdown");
    TerminateSiteApp();
    zul::StopRegisteredThreads();
    if (AudioPlayer) AudioPlayer->AppTerminated();
}

void TZULManager::CloseAllApplications() {
    TerminateSiteApp();
    while (applications_.GetCount() > 0) {
        vcl::TForm* f = applications_[applications_.GetCount() - 1].form;
        std::int32_t before = applications_.GetCount();
        if (f && f->HandleAllocated()) SendMessageA(f->GetHandle(), WM_CLOSE, 0, 0);
        // A window that did not leave on WM_CLOSE is taken off the list.
        if (applications_.GetCount() == before) RemoveAppForm(f);
    }
    // Nothing was open (design mode, or only dialogs): end as the last one would.
    if (vcl::Application && !vcl::Application->Terminated()) RemoveAppForm(nullptr);
}

HMENU TZULManager::CreateAppsMenu(int selector) {
    HMENU menu = CreatePopupMenu();
    if (selector != 0) AppendMenuA(menu, MF_STRING, kAppsMenuFirstId + zul::kAppPlayer, "ZUL &Player");
    AppendMenuA(menu, MF_STRING, kAppsMenuFirstId + zul::kAppBrowser, "ZUL &Browser");
    if (selector != 1)
        AppendMenuA(menu, MF_STRING, kAppsMenuFirstId + zul::kAppDownloader, "ZUL &Downloader");
    return menu;
}

void TZULManager::RaiseLastDialog() {
    WindowSearch s{GetCurrentProcessId(), {}};
    EnumWindows(&CollectDialogs, reinterpret_cast<LPARAM>(&s));
    for (HWND w : s.found)
        AddDialogWindow(w);
    for (std::int32_t i = dialogs_.GetCount() - 1; i >= 0; --i)
        if (!IsWindow(dialogs_[i])) dialogs_.DeleteAt(i);
    for (std::int32_t i = dialogs_.GetCount() - 1; i >= 0; --i) {
        if (IsWindowVisible(dialogs_[i])) {
            SetWindowPos(dialogs_[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return;
        }
    }
}

vcl::TForm* CreateDownloaderWindow() {
    if (Form9) return Form9;
    auto* window = new TForm9();
    window->HandleNeeded();
    return window;
}

vcl::TForm* FindDownloaderWindow() {
    return Form9;
}

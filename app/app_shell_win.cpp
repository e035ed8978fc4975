#include "app/app_shell_win.h"

#include "app/app_messages.h"
#include "app/back_window_win.h"
#include "core/ini_file.h"
#include "core/message_form_win.h"
#include "core/util/ipath_win.h"
#include "site/site_app_win.h"

#include <algorithm>
#include <cctype>

TAppShell* AppShell = nullptr;

namespace {
constexpr UINT_PTR kCaptionTimer = 104;

std::string ExeLongName() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    char longName[MAX_PATH];
    DWORD m = GetLongPathNameA(path, longName, MAX_PATH);
    return (m && m < MAX_PATH) ? std::string(longName, m) : std::string(path, n);
}

std::string Lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "#" stands for the program folder in stored paths.
std::string Expand(const std::string& p) {
    if (!p.empty() && p[0] == '#') return ExecutableFolder() + p.substr(1);
    return p;
}
std::string Shorten(const std::string& p) {
    std::string folder = Lower(ExecutableFolder());
    if (Lower(p).rfind(folder, 0) == 0) return "#" + p.substr(folder.size());
    return p;
}

// A decimal number; the default when the key is absent or not a number.
int ReadInt(const TIniFile& ini, const char* key, int def) {
    std::string text = ini.ReadString("AppShell", key, "");
    const char* buf = text.c_str();
    char* end = nullptr;
    long v = std::strtol(buf, &end, 10);
    return (end == buf || *end) ? def : static_cast<int>(v);
}
} // namespace

TAppShell::TAppShell(HWND mainPage) : vcl::TWinControl(nullptr), owner_(mainPage) {
    HandleNeeded();
    if (!AppShell) AppShell = this;
    iniFile_ = Expand("#\\SiteApp.ini");
    TIniFile ini(iniFile_);
    showStyle_ = ReadInt(ini, "ShowStyle", 1);
    std::string icons = ini.ReadString("AppShell", "SysTrayIconsFile", "");
    iconsFile_ = !icons.empty() ? Lower(Expand(icons)) : Lower(ExeLongName());
    iconNum_ = ReadInt(ini, "SysTrayShortcutIconNum", 0);
    runningCaption_ = ReadInt(ini, "RuningCaptionEnable", 0) == 1;
    toolTip_ = fixed_ = "ZUL Player";
    tray_.cbSize = sizeof tray_;
    PostMessageA(GetHandle(), WM_ZUL_SHELL_APPLY_STYLE, 0, 0);
    pending_ = 1 | 2 | 4;
    PostMessageA(GetHandle(), WM_ZUL_SHELL_APPLY_CAPTION, 0, 0);
}

TAppShell::~TAppShell() {
    RemoveTrayIcon();
    if (largeIcon_) DestroyIcon(largeIcon_);
    if (smallIcon_) DestroyIcon(smallIcon_);
    if (AppShell == this) AppShell = nullptr;
}

void TAppShell::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "TAppShell";
    p.style = WS_POPUP;
    p.parent = owner_;
}

void TAppShell::WriteKey(const char* key, const std::string& value) {
    // A file that cannot be written loses the value; the shell keeps it in memory.
    (void)TIniFile(iniFile_).WriteString("AppShell", key, value);
}

void TAppShell::SetIniFile(const std::string& path) {
    iniFile_ = Expand(path);
}

void TAppShell::SetAppShellShowStyle(int style) {
    if (style == showStyle_) return;
    showStyle_ = style;
    WriteKey("ShowStyle", std::to_string(style));
    PostMessageA(GetHandle(), WM_ZUL_SHELL_APPLY_STYLE, 0, 0);
}

void TAppShell::SetSysTrayIconToolTip(const std::string& tip) {
    std::string t = tip.substr(0, 62);
    if (t == toolTip_) return;
    toolTip_ = t;
    if (TrayIconShown()) {
        lstrcpynA(tray_.szTip, toolTip_.c_str(), sizeof tray_.szTip);
        tray_.uFlags = NIF_TIP;
        Shell_NotifyIconA(NIM_MODIFY, &tray_);
    }
}

void TAppShell::SetSysTrayIconsFile(const std::string& path) {
    std::string p = Lower(Expand(path));
    if (p == iconsFile_) return;
    iconsFile_ = p;
    WriteKey("SysTrayIconsFile", Shorten(p));
    iconRenewal_ = true;
    PostMessageA(GetHandle(), WM_ZUL_SHELL_APPLY_STYLE, 0, 0);
}

void TAppShell::SetSysTrayShortcutIconNum(int n) {
    if (n == iconNum_) return;
    iconNum_ = n;
    WriteKey("SysTrayShortcutIconNum", std::to_string(n));
    iconRenewal_ = true;
    PostMessageA(GetHandle(), WM_ZUL_SHELL_APPLY_STYLE, 0, 0);
}

HICON TAppShell::GetSysTrayShortcutIconHandle() {
    if (GetFileAttributesA(iconsFile_.c_str()) == INVALID_FILE_ATTRIBUTES) SetSysTrayIconsFile(ExeLongName());
    if (largeIcon_) DestroyIcon(largeIcon_);
    if (smallIcon_) DestroyIcon(smallIcon_);
    largeIcon_ = smallIcon_ = nullptr;
    if (ExtractIconExA(iconsFile_.c_str(), iconNum_, &largeIcon_, &smallIcon_, 1) > 0 && smallIcon_)
        return smallIcon_;
    SetSysTrayIconsFile(ExeLongName());
    SetSysTrayShortcutIconNum(0);
    if (ExtractIconExA(iconsFile_.c_str(), 0, &largeIcon_, &smallIcon_, 1) > 0 && smallIcon_)
        return smallIcon_;
    // The program carries no icon of its own yet: the system's application icon.
    return LoadIcon(nullptr, IDI_APPLICATION);
}

void TAppShell::RemoveTrayIcon() {
    if (tray_.hWnd) Shell_NotifyIconA(NIM_DELETE, &tray_);
    tray_ = NOTIFYICONDATAA{};
    tray_.cbSize = sizeof tray_;
}

void TAppShell::OnTaskBarApply() {
    auto& pages = OpenSitePages();
    if (pages.empty()) return;
    TSiteMainPage* page = pages.front();
    bool hasButton = page->HasOwnTaskbarButton();
    if (iconRenewal_) {
        RemoveTrayIcon();
        iconRenewal_ = false;
    }
    bool want = showStyle_ == 0 || showStyle_ == 2;
    bool drop = showStyle_ == 1 || showStyle_ == 3;
    if ((want && !hasButton) || (drop && hasButton)) {
        std::vector<std::pair<vcl::TForm*, bool>> shown;
        for (vcl::TForm* f : vcl::Application->Forms()) {
            shown.push_back({f, f->HandleAllocated() && IsWindowVisible(f->GetHandle())});
            if (f->HandleAllocated()) ShowWindow(f->GetHandle(), SW_HIDE);
        }
        owner_ = BackWindowHandle;
        SetWindowLongPtrA(GetHandle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_));
        page->ChangeTaskbarShowStyle(want);
        owner_ = page->GetHandle();
        SetWindowLongPtrA(GetHandle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_));
        for (auto& [f, vis] : shown)
            if (vis && f->HandleAllocated()) ShowWindow(f->GetHandle(), SW_SHOWNA);
    }
    if ((showStyle_ == 1 || showStyle_ == 2) && !TrayIconShown()) {
        tray_.cbSize = sizeof tray_;
        tray_.hWnd = GetHandle();
        tray_.uID = 0;
        tray_.uFlags = NIF_MESSAGE | NIF_ICON;
        tray_.uCallbackMessage = WM_ZUL_SHELL_TRAY_NOTIFY;
        tray_.hIcon = GetSysTrayShortcutIconHandle();
        if (!Shell_NotifyIconA(NIM_ADD, &tray_)) tray_.hWnd = nullptr;
    } else if ((showStyle_ == 0 || showStyle_ == 3) && TrayIconShown()) {
        RemoveTrayIcon();
    }
    if (TrayIconShown()) {
        if (toolTip_ != tray_.szTip) {
            lstrcpynA(tray_.szTip, toolTip_.c_str(), sizeof tray_.szTip);
            tray_.uFlags = NIF_TIP;
            Shell_NotifyIconA(NIM_MODIFY, &tray_);
        }
        HICON icon = GetSysTrayShortcutIconHandle();
        if (icon != tray_.hIcon) {
            tray_.hIcon = icon;
            tray_.uFlags = NIF_ICON;
            Shell_NotifyIconA(NIM_MODIFY, &tray_);
        }
    }
    RecordEvent("shell-style " + std::to_string(showStyle_) + " tray " + (TrayIconShown() ? "1" : "0") +
                " button " + (page->HasOwnTaskbarButton() ? "1" : "0"));
}

void TAppShell::SetRuningCaptionEnable(bool on) {
    if (on == runningCaption_) return;
    runningCaption_ = on;
    WriteKey("RuningCaptionEnable", on ? "1" : "0");
    pending_ |= 1;
    PostMessageA(GetHandle(), WM_ZUL_SHELL_APPLY_CAPTION, 0, 0);
}

void TAppShell::SetRuningCaptionText(const std::string& text) {
    if (text == running_) return;
    running_ = text;
    pending_ |= 2;
    PostMessageA(GetHandle(), WM_ZUL_SHELL_APPLY_CAPTION, 0, 0);
}

void TAppShell::SetCaptionFixedSection(const std::string& text) {
    if (text == fixed_) return;
    fixed_ = text;
    pending_ |= 4;
    PostMessageA(GetHandle(), WM_ZUL_SHELL_APPLY_CAPTION, 0, 0);
}

void TAppShell::MakeCaptionText() {
    if (captionPos_ >= static_cast<int>(running_.size())) captionPos_ = pauseTicks_ = 0;
    caption_ = fixed_ + " " + running_.substr(static_cast<size_t>(captionPos_)) +
               running_.substr(0, static_cast<size_t>(captionPos_));
    if (captionCallback) captionCallback(caption_);
    if (vcl::Application) vcl::Application->SetTitle(caption_);
    if (owner_) SetWindowTextA(owner_, caption_.c_str());
}

void TAppShell::OnCaptionApply() {
    if (pending_ & 1) {
        pending_ &= ~1;
        if (runningCaption_) {
            captionPos_ = pauseTicks_ = 0;
            ::SetTimer(GetHandle(), kCaptionTimer, 300, nullptr);
        } else {
            ::KillTimer(GetHandle(), kCaptionTimer);
        }
        MakeCaptionText();
    }
    if (pending_ & 2) {
        pending_ &= ~2;
        captionPos_ = pauseTicks_ = 0;
        if (runningCaption_) ::SetTimer(GetHandle(), kCaptionTimer, 300, nullptr);
        MakeCaptionText();
    }
    if (pending_ & 4) {
        pending_ &= ~4;
        MakeCaptionText();
    }
}

LRESULT TAppShell::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ZUL_SHELL_APPLY_STYLE:
        OnTaskBarApply();
        return 0;
    case WM_ZUL_SHELL_TRAY_NOTIFY:
        if (notifyCallback) notifyCallback(static_cast<UINT>(lParam));
        return 0;
    case WM_ZUL_SHELL_APPLY_CAPTION:
        OnCaptionApply();
        return 0;
    case WM_TIMER:
        if (wParam == kCaptionTimer) {
            if (pauseTicks_ <= 3)
                ++pauseTicks_;
            else {
                ++captionPos_;
                MakeCaptionText();
            }
            return 0;
        }
        break;
    default:
        break;
    }
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}

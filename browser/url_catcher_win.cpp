#include "platform/webview/web_browser_win.h" // before windows.h: it brings winsock2.h

#include "browser/url_catcher_win.h"

#include "audio/audio_player_win.h"
#include "browser/browser_messages.h"
#include "core/util/ipath_win.h"

#include <objbase.h>

#include <cstring>
#include <memory>

TFOURLMimeCatcher* URLMimeCatcher = nullptr;

namespace {

constexpr char kCheckKey[] = "SOFTWARE\\Corvath Software\\WebGleaner\\Active";
// Where the add-on's check page is asked for; the add-on knows it by this.
constexpr char kCheckAddress[] = "http://127.0.0.1/zul-web-gleaner-check";

std::function<void(const std::string&)>& Launcher() {
    static std::function<void(const std::string&)> launcher;
    return launcher;
}
std::function<void(const std::string&)>& CheckNavigator() {
    static std::function<void(const std::string&)> navigator;
    return navigator;
}

template <class F> bool Bind(HMODULE library, const char* name, F& to) {
    to = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return to != nullptr;
}

std::string TextAt(const char* block, std::size_t offset, std::size_t size) {
    if (!block) return {};
    const char* p = block + offset;
    return std::string(p, strnlen(p, size));
}

} // namespace

void TFOURLMimeCatcher::SetLauncher(std::function<void(const std::string&)> launcher) {
    Launcher() = std::move(launcher);
}

void TFOURLMimeCatcher::SetCheckNavigator(std::function<void(const std::string&)> navigator) {
    CheckNavigator() = std::move(navigator);
}

void TFOURLMimeCatcher::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "TFOURLMimeCatcher";
    p.style = (p.style & ~static_cast<DWORD>(WS_CHILD)) | WS_POPUP;
    p.parent = nullptr;
}

TFOURLMimeCatcher::TFOURLMimeCatcher() : vcl::TWinControl(nullptr) {
    const std::string folder = GetProgramFolder();
    char name[490] = "";
    GetPrivateProfileStringA("Web Gleaner", "DLLName", "WGlean.dll", name, sizeof name,
                             (folder + "\\options.ini").c_str());
    // Only a plain file name: the library is the program folder's own.
    if (std::strpbrk(name, "\\/:")) return;
    HMODULE library = LoadLibraryA((folder + "\\" + name).c_str());
    if (!library) return;
    if (!Bind(library, "ICInit", ICInit_) || !Bind(library, "ICDeinit", ICDeinit_) ||
        !Bind(library, "ICRegisterListener", ICRegisterListener_) ||
        !Bind(library, "ICUnregisterListener", ICUnregisterListener_) ||
        !Bind(library, "ICGetGlobalInfo", ICGetGlobalInfo_)) {
        ICInit_ = nullptr;
        ICDeinit_ = nullptr;
        ICRegisterListener_ = nullptr;
        ICUnregisterListener_ = nullptr;
        ICGetGlobalInfo_ = nullptr;
        FreeLibrary(library);
        return;
    }
    library_ = library;
    ICInit_();
    const HWND window = GetHandle();
    CheckAddOnActive();

    launcher_ = folder + "\\ZULLauncher.exe";
    char exe[MAX_PATH + 1] = "";
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::vector<std::string> types, extensions;
    if (AudioPlayer) {
        AudioPlayer->GetSupportedContentTypes(types);
        AudioPlayer->GetSupportedStreamExtensions(extensions);
    }
    for (const auto& plan : zul::browser::PlanListeners(types, extensions)) {
        const zul::browser::ICListenerRecord record = zul::browser::MakeListenerRecord(
            plan, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window)), launcher_, exe);
        ListenerIds.push_back(ICRegisterListener_(&record));
    }
}

TFOURLMimeCatcher::~TFOURLMimeCatcher() {
    if (library_) {
        for (std::int32_t id : ListenerIds)
            ICUnregisterListener_(id);
        ICDeinit_();
        FreeLibrary(library_);
    }
}

void TFOURLMimeCatcher::CheckAddOnActive() {
    const HRESULT com = CoInitialize(nullptr);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kCheckKey);
    if (CheckNavigator()) {
        CheckNavigator()(kCheckAddress);
    } else {
        // A hidden browser on the catcher: an add-on running in it sees the
        // navigation and creates the key before Navigate returns.
        zul::web::TCppWebBrowser_V1 browser(this);
        browser.Navigate(std::wstring(kCheckAddress, kCheckAddress + sizeof kCheckAddress - 1));
        browser.Stop();
    }
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCheckKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegCloseKey(key);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kCheckKey);
        AddOnActive = true;
    }
    if (SUCCEEDED(com)) CoUninitialize();
}

LRESULT TFOURLMimeCatcher::Catch(WPARAM listenerId) {
    const char* info = ICGetGlobalInfo_ ? ICGetGlobalInfo_() : nullptr;
    const std::string url = TextAt(info, zul::browser::kCaughtUrlOffset, 800);
    const std::string contentType = TextAt(info, zul::browser::kCaughtTypeOffset, 800);
    const bool specific = ListenerIds.empty() || static_cast<std::int32_t>(listenerId) != ListenerIds.back();
    const zul::browser::CatchOutcome out =
        zul::browser::DecideCatch(WaitingList, url, contentType, specific, launcher_);
    if (out.answer) {
        const HWND waiting = reinterpret_cast<HWND>(WaitingList[out.waiter].window);
        WaitingList.erase(WaitingList.begin() + static_cast<std::ptrdiff_t>(out.waiter));
        TSFOURLType answer = *out.answer;
        SendMessageA(waiting, WM_URL_TYPE_ANSWER, 0, reinterpret_cast<LPARAM>(&answer));
    } else if (!out.launch.empty()) {
        if (Launcher()) {
            Launcher()(out.launch);
        } else {
            STARTUPINFOA start{};
            start.cb = sizeof start;
            start.dwFlags = STARTF_USESHOWWINDOW;
            start.wShowWindow = SW_HIDE;
            PROCESS_INFORMATION process{};
            std::string command = out.launch;
            if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                               &process)) {
                CloseHandle(process.hThread);
                CloseHandle(process.hProcess);
            }
        }
    }
    return out.result;
}

LRESULT TFOURLMimeCatcher::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_URL_WAITER) {
        const char* url = reinterpret_cast<const char*>(lParam);
        WaitingList.push_back({url ? url : "", static_cast<std::uintptr_t>(wParam)});
        return 1;
    }
    if (msg == WM_URL_TYPE_ANSWER && library_) return Catch(wParam);
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}

void EnsureURLMimeCatcher() {
    if (!URLMimeCatcher) URLMimeCatcher = new TFOURLMimeCatcher();
}

bool RegisterURLWaiter(HWND window, const std::string& url) {
    if (!URLMimeCatcher) return false;
    return SendMessageA(URLMimeCatcher->GetHandle(), WM_URL_WAITER, reinterpret_cast<WPARAM>(window),
                        reinterpret_cast<LPARAM>(url.c_str())) != 0;
}

void DetectURLType(HWND window, TSFOURLType& record) {
    if (URLMimeCatcher && URLMimeCatcher->AddOnActive) {
        (void)RegisterURLWaiter(window, record.url);
        record.type = TSFOURLType::kPending;
        record.flag = true;
        return;
    }
    ProbeURLType(window, record);
    record.flag = false;
}

void NotifyBrowserIntegrationChanged() {}

void FreeURLMimeCatcher() {
    delete URLMimeCatcher;
    URLMimeCatcher = nullptr;
}

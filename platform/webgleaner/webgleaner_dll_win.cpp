// WGlean.dll: our stand-in for the browser add-on that tells registered
// programs about the responses whose content type or extension they asked
// for. It keeps the listeners registered with it and, when the browser side
// reports a response (WGCatch), fills its information block with the URL and
// the content type and sends message 7282 with the matching listener's id to
// that listener's window. The browser side of this stand-in is WGCatch (the
// hosting web view, or a test, calls it for a response it received) and
// WVBeforeNavigate, through which the web view shows the add-on each
// navigation: the program's check address makes the add-on leave its sign of
// life in the registry (and the navigation goes no further). regsvr32
// registers and unregisters it (DllRegisterServer, DllUnregisterServer): its
// registration is the key "Registered" beside that sign of life, and
// unregistering takes both away.
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

#pragma pack(push, 1)
struct ListenerRecord {
    std::int32_t id;
    std::uint32_t window;
    std::int32_t kind;
    char name[100];
    char target[260];
    char program[260];
    std::int32_t flag;
};
#pragma pack(pop)
static_assert(sizeof(ListenerRecord) == 636);

// The address the program navigates to find out whether the add-on runs in
// its browser, and the key the add-on then creates.
constexpr char kCheckAddress[] = "http://127.0.0.1/zul-web-gleaner-check";
constexpr char kCheckKey[] = "SOFTWARE\\Corvath Software\\WebGleaner\\Active";
constexpr char kRegisteredKey[] = "SOFTWARE\\Corvath Software\\WebGleaner\\Registered";

constexpr std::size_t kUrlOffset = 31804;
constexpr std::size_t kTypeOffset = 32604;
constexpr std::size_t kInfoSize = 33404;
// The add-on's own catch message (7282), the number its listeners expect.
constexpr UINT kCatchMessage = 7282;

std::mutex lock;
std::vector<ListenerRecord> listeners;
std::int32_t nextId = 1;
int inits = 0;
char info[kInfoSize];

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string ExtensionOf(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

void CopyText(char* to, std::size_t size, const char* from) {
    std::strncpy(to, from ? from : "", size - 1);
    to[size - 1] = '\0';
}

} // namespace

extern "C" {

__declspec(dllexport) HRESULT DllRegisterServer() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRegisteredKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return E_FAIL;
    RegCloseKey(key);
    return S_OK;
}

__declspec(dllexport) HRESULT DllUnregisterServer() {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kRegisteredKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kCheckKey);
    return S_OK;
}

__declspec(dllexport) void ICInit() {
    std::lock_guard<std::mutex> g(lock);
    ++inits;
}

__declspec(dllexport) void ICDeinit() {
    std::lock_guard<std::mutex> g(lock);
    listeners.clear();
}

__declspec(dllexport) std::int32_t ICRegisterListener(const ListenerRecord* record) {
    if (!record) return -1;
    std::lock_guard<std::mutex> g(lock);
    ListenerRecord r = *record;
    r.name[sizeof r.name - 1] = r.target[sizeof r.target - 1] = r.program[sizeof r.program - 1] = '\0';
    r.id = nextId++;
    listeners.push_back(r);
    return r.id;
}

__declspec(dllexport) void ICUnregisterListener(std::int32_t id) {
    std::lock_guard<std::mutex> g(lock);
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
        if (it->id == id) {
            listeners.erase(it);
            return;
        }
}

__declspec(dllexport) void* ICGetGlobalInfo() {
    return info;
}

// The listeners registered now, and a copy of one of them (false: no such).
__declspec(dllexport) int WGListenerCount() {
    std::lock_guard<std::mutex> g(lock);
    return static_cast<int>(listeners.size());
}

__declspec(dllexport) BOOL WGGetListener(int index, ListenerRecord* out) {
    std::lock_guard<std::mutex> g(lock);
    if (!out || index < 0 || index >= static_cast<int>(listeners.size())) return FALSE;
    *out = listeners[static_cast<std::size_t>(index)];
    return TRUE;
}

__declspec(dllexport) int WGInitCount() {
    std::lock_guard<std::mutex> g(lock);
    return inits;
}

// A response the browser received: the first listener of its content type,
// else of its extension, else the first catch-all is told. Returns what the
// listener answered (1: the program takes the content over), -1 when no
// listener matched.
__declspec(dllexport) int WVBeforeNavigate(const char* url) {
    if (!url || std::strcmp(url, kCheckAddress) != 0) return 0;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kCheckKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        RegCloseKey(key);
    return 1;
}

__declspec(dllexport) int WGCatch(const char* url, const char* contentType) {
    ListenerRecord match{};
    bool found = false;
    {
        std::lock_guard<std::mutex> g(lock);
        const std::string u = url ? url : "", type = contentType ? contentType : "";
        for (int pass = 0; pass < 3 && !found; ++pass)
            for (const ListenerRecord& r : listeners) {
                const bool hit = (pass == 0 && r.kind == 2 && SameText(r.name, type)) ||
                                 (pass == 1 && r.kind == 6 && SameText(r.name, ExtensionOf(u))) ||
                                 (pass == 2 && r.kind == 0);
                if (hit) {
                    match = r;
                    found = true;
                    break;
                }
            }
        CopyText(info + kUrlOffset, kTypeOffset - kUrlOffset, url);
        CopyText(info + kTypeOffset, kInfoSize - kTypeOffset, contentType);
    }
    if (!found) return -1;
    const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(match.window));
    return static_cast<int>(SendMessageA(window, kCatchMessage, static_cast<WPARAM>(match.id), 0));
}

} // extern "C"

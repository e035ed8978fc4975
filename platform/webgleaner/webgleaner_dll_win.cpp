// WGlean.dll: our stand-in for the browser add-on that tells registered
// programs about the responses whose content type or extension they asked
// for. As the real add-on, it is loaded both by the browser that it watches
// and by the programs that listen to it, and what it keeps is shared by all
// of them: the listeners registered with it and its information block live
// in a file mapping of its own, so a listener registered by one process is
// told about a response that another process reports.
//
// The browser side of this stand-in is WGCatch (the hosting browser, or a
// test acting as one, calls it for a response it received): it fills the
// information block with the URL and the content type and sends message 7282
// with the matching listener's id to that listener's window. WVBeforeNavigate
// is how the web view shows the add-on each navigation: the program's check
// address makes the add-on leave its sign of life in the registry (and the
// navigation goes no further). regsvr32 registers and unregisters it
// (DllRegisterServer, DllUnregisterServer): its registration is the key
// "Registered" beside that sign of life, and unregistering takes both away.
//
// With the test seams on (ZUL_TEST_SEAMS=1) the mapping's name starts with
// ZUL_TEST_NAME_PREFIX, so that the processes of one test share it and
// those of another test do not.
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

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
// More than a player registers (its types and extensions, the fixed lists
// and the catch-all) several times over.
constexpr int kMaxListeners = 512;
// A process that holds the lock longer has stopped: the call fails.
constexpr DWORD kLockWaitMs = 10000;

struct Shared {
    std::int32_t nextId;
    std::int32_t inits;
    std::int32_t count;
    ListenerRecord listeners[kMaxListeners];
    DWORD owners[kMaxListeners]; // the process that registered each listener
    char info[kInfoSize];
};

std::string SharedName(const char* what) {
    std::string name;
    const char* seams = std::getenv("ZUL_TEST_SEAMS");
    const char* prefix = std::getenv("ZUL_TEST_NAME_PREFIX");
    if (seams && std::strcmp(seams, "1") == 0 && prefix)
        for (const char* p = prefix; *p; ++p)
            name += *p == '\\' ? '_' : *p;
    return name + "WGlean " + what;
}

// The mapping and its lock, opened at the first call and kept with the library.
HANDLE mapping = nullptr;
HANDLE mutex = nullptr;
Shared* shared = nullptr;
INIT_ONCE opened = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK Open(PINIT_ONCE, PVOID, PVOID*) {
    mutex = CreateMutexA(nullptr, FALSE, SharedName("lock").c_str());
    mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Shared),
                                 SharedName("listeners").c_str());
    // A new mapping is all zeros: no listener, ids counted from 1.
    if (mapping) shared = static_cast<Shared*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    return TRUE;
}

// Holds the shared state's lock; ok() is false when there is no state or
// the lock could not be had.
class Locked {
  public:
    Locked() {
        InitOnceExecuteOnce(&opened, Open, nullptr, nullptr);
        if (shared && mutex) {
            const DWORD r = WaitForSingleObject(mutex, kLockWaitMs);
            held_ = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
        }
    }
    ~Locked() {
        if (held_) ReleaseMutex(mutex);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    [[nodiscard]] bool ok() const { return held_; }
    Shared* operator->() const { return shared; }
    Shared& operator*() const { return *shared; }

  private:
    bool held_ = false;
};

void RemoveAt(Shared& s, int index) {
    for (int i = index; i + 1 < s.count; ++i) {
        s.listeners[i] = s.listeners[i + 1];
        s.owners[i] = s.owners[i + 1];
    }
    --s.count;
}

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
    Locked s;
    if (s.ok()) ++s->inits;
}

// The calling program is done with the add-on: its listeners go.
__declspec(dllexport) void ICDeinit() {
    Locked s;
    if (!s.ok()) return;
    for (int i = s->count - 1; i >= 0; --i)
        if (s->owners[i] == GetCurrentProcessId()) RemoveAt(*s, i);
}

__declspec(dllexport) std::int32_t ICRegisterListener(const ListenerRecord* record) {
    if (!record) return -1;
    Locked s;
    if (!s.ok() || s->count >= kMaxListeners) return -1;
    ListenerRecord r = *record;
    r.name[sizeof r.name - 1] = r.target[sizeof r.target - 1] = r.program[sizeof r.program - 1] = '\0';
    r.id = ++s->nextId;
    s->listeners[s->count] = r;
    s->owners[s->count] = GetCurrentProcessId();
    ++s->count;
    return r.id;
}

__declspec(dllexport) void ICUnregisterListener(std::int32_t id) {
    Locked s;
    if (!s.ok()) return;
    for (int i = 0; i < s->count; ++i)
        if (s->listeners[i].id == id) {
            RemoveAt(*s, i);
            return;
        }
}

__declspec(dllexport) void* ICGetGlobalInfo() {
    Locked s;
    return s.ok() ? s->info : nullptr;
}

// The listeners registered now, and a copy of one of them (false: no such).
__declspec(dllexport) int WGListenerCount() {
    Locked s;
    return s.ok() ? s->count : 0;
}

__declspec(dllexport) BOOL WGGetListener(int index, ListenerRecord* out) {
    Locked s;
    if (!s.ok() || !out || index < 0 || index >= s->count) return FALSE;
    *out = s->listeners[index];
    return TRUE;
}

__declspec(dllexport) int WGInitCount() {
    Locked s;
    return s.ok() ? s->inits : 0;
}

__declspec(dllexport) int WVBeforeNavigate(const char* url) {
    if (!url || std::strcmp(url, kCheckAddress) != 0) return 0;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kCheckKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        RegCloseKey(key);
    return 1;
}

// A response the browser received: the first listener of its content type,
// else of its extension, else the first catch-all is told. Returns what the
// listener answered (1: the program takes the content over), -1 when no
// listener matched.
__declspec(dllexport) int WGCatch(const char* url, const char* contentType) {
    ListenerRecord match{};
    bool found = false;
    {
        Locked s;
        if (!s.ok()) return -1;
        const std::string u = url ? url : "", type = contentType ? contentType : "";
        for (int pass = 0; pass < 3 && !found; ++pass)
            for (int i = 0; i < s->count && !found; ++i) {
                const ListenerRecord& r = s->listeners[i];
                found = (pass == 0 && r.kind == 2 && SameText(r.name, type)) ||
                        (pass == 1 && r.kind == 6 && SameText(r.name, ExtensionOf(u))) ||
                        (pass == 2 && r.kind == 0);
                if (found) match = r;
            }
        CopyText(s->info + kUrlOffset, kTypeOffset - kUrlOffset, url);
        CopyText(s->info + kTypeOffset, kInfoSize - kTypeOffset, contentType);
    }
    if (!found) return -1;
    // Sent outside the lock: the listener reads the block through ICGetGlobalInfo.
    const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(match.window));
    return static_cast<int>(SendMessageA(window, kCatchMessage, static_cast<WPARAM>(match.id), 0));
}

} // extern "C"

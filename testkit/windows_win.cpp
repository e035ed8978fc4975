#include "testkit/windows_win.h"

#include "core/util/handle_win.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>

namespace zul::testkit {

namespace {
struct WindowSearch {
    const std::vector<DWORD>* pids;
    std::string_view className;
    HWND found = nullptr;
};

BOOL CALLBACK MatchWindow(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<WindowSearch*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (std::find(s->pids->begin(), s->pids->end(), pid) == s->pids->end()) return TRUE;
    char cls[256] = {};
    const int n = ::GetClassNameA(w, cls, sizeof cls);
    if (n <= 0 || std::string_view(cls, static_cast<std::size_t>(n)) != s->className) return TRUE;
    s->found = w;
    return FALSE;
}
} // namespace

HWND TopWindowOf(const std::vector<DWORD>& pids, std::string_view className) {
    WindowSearch s{&pids, className};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND TopWindowOf(DWORD pid, std::string_view className) {
    return TopWindowOf(std::vector<DWORD>{pid}, className);
}

std::string WindowClass(HWND w) {
    char cls[256] = "";
    const int n = ::GetClassNameA(w, cls, sizeof cls);
    return std::string(cls, static_cast<std::size_t>(std::max(n, 0)));
}

std::string WindowText(HWND w) {
    char text[2048] = "";
    DWORD_PTR n = 0;
    if (!::SendMessageTimeoutA(w, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000,
                               &n))
        return {};
    return text;
}

namespace {
BOOL CALLBACK CollectChild(HWND w, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
    return TRUE;
}
} // namespace

std::vector<HWND> ChildWindows(HWND parent, std::string_view className, std::string_view text) {
    std::vector<HWND> all, found;
    ::EnumChildWindows(parent, &CollectChild, reinterpret_cast<LPARAM>(&all));
    for (HWND w : all)
        if ((className.empty() || WindowClass(w) == className) && (text.empty() || WindowText(w) == text))
            found.push_back(w);
    return found;
}

::testing::AssertionResult WaitShownWindow(DWORD pid, std::string_view className, HWND& found, Bound bound) {
    return WaitUntil(
        [&] {
            found = TopWindowOf(pid, className);
            return found && ::IsWindowVisible(found);
        },
        bound, "a shown window of class " + std::string(className));
}

std::optional<std::string> RegistryText(HKEY root, const std::string& key, const char* name) {
    std::vector<char> value(4096);
    DWORD size = static_cast<DWORD>(value.size());
    if (::RegGetValueA(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                       value.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(value.data());
}

HWND ShownTopWindow(DWORD pid, std::string_view text) {
    struct Search {
        DWORD pid;
        std::string_view text;
        HWND found = nullptr;
    } search{pid, text};
    ::EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lp);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(w, &pid);
            if (pid == s.pid && ::IsWindowVisible(w) && WindowText(w) == s.text) s.found = w;
            return s.found == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HTREEITEM TreeItem(HWND tree, HTREEITEM parent, int n) {
    auto item = reinterpret_cast<HTREEITEM>(::SendMessageA(
        tree, TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT, reinterpret_cast<LPARAM>(parent)));
    for (int i = 0; i < n && item; ++i)
        item = reinterpret_cast<HTREEITEM>(
            ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    return item;
}

bool MutexExists(const std::string& name) {
    return UniqueKernelHandle(::OpenMutexA(SYNCHRONIZE, FALSE, name.c_str())).valid();
}

::testing::AssertionResult PumpUntil(const std::function<bool()>& condition, Bound bound,
                                     std::string_view what, Bound slice) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + bound;
    while (!condition()) {
        if (Clock::now() >= deadline) {
            if (condition()) break;
            return ::testing::AssertionFailure()
                   << std::string(what) << " did not happen within " << bound.count() << " ms";
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(slice.count()), QS_ALLINPUT);
        MSG m;
        while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessageA(&m);
        }
    }
    return ::testing::AssertionSuccess();
}

void PumpPastDoubleClick() {
    const DWORD from = ::GetTickCount();
    while (::GetTickCount() - from < ::GetDoubleClickTime() + 100)
        (void)PumpUntil([] { return false; }, Bound{50}, "a double-click time");
}

::testing::AssertionResult DrainMessages(Bound bound) {
    static const UINT marker = ::RegisterWindowMessageA("ZulTestkitDrainMarker");
    if (!::PostThreadMessageA(::GetCurrentThreadId(), marker, 0, 0))
        return ::testing::AssertionFailure() << "no marker could be posted to this thread";
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + bound;
    for (;;) {
        MSG m;
        while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == marker && !m.hwnd) return ::testing::AssertionSuccess();
            ::TranslateMessage(&m);
            ::DispatchMessageA(&m);
        }
        if (Clock::now() >= deadline)
            return ::testing::AssertionFailure()
                   << "this thread's queue was not drained within " << bound.count() << " ms";
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

int RunTopWindow(const char* className, const char* title, WNDPROC proc, RECT bounds,
                 const std::function<void(HWND)>& made) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, bounds.left, bounds.top,
                             bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr, nullptr,
                             wc.hInstance, nullptr);
    if (!w) return 2;
    ShowWindow(w, SW_SHOWNORMAL);
    if (made) made(w);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return 0;
}

} // namespace zul::testkit

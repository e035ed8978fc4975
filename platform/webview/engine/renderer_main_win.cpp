// ZULWebView.exe: the web view's renderer. The control starts it with the
// name of a pipe it made (and the page bounds), and it lives as long as that
// pipe: it connects, says it is ready, and then runs the engine on its main
// thread, taking the control's messages from a reader thread.
//
//   ZULWebView.exe --pipe \\.\pipe\<name> [--picture-pixels N] [--page-pixels N]
//
// A fault of any kind ends the process at once (no dialog, no debugger): the
// control sees the pipe close and shows its error page.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/webview/engine/engine.h"
#include "platform/webview/engine/gdi_win.h"
#include "platform/webview/webview_wire.h"

namespace {

namespace wire = zul::web::wire;

LONG CALLBACK EndOnFault(EXCEPTION_POINTERS* e) {
    const DWORD code = e->ExceptionRecord->ExceptionCode;
    // Fatal faults only; the first-chance exceptions a program may handle
    // (C++ throws, debugger notes) go on.
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_IN_PAGE_ERROR:
    case STATUS_HEAP_CORRUPTION:
    case EXCEPTION_NONCONTINUABLE_EXCEPTION:
        TerminateProcess(GetCurrentProcess(), code);
        break;
    default:
        break;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// The pipe, read by a thread of its own and written by the engine's thread:
// overlapped on both sides, since a handle opened for waiting I/O lets one
// operation run at a time.
class Pipe {
  public:
    explicit Pipe(HANDLE h) : h_(h), inbox_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~Pipe() { CloseHandle(inbox_); }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void StartReading() {
        reader_ = std::thread([this] { ReadLoop(); });
        reader_.detach(); // ends with the process
    }
    [[nodiscard]] HANDLE InboxEvent() const { return inbox_; }

    // Takes what arrived; false once the pipe is closed or broken.
    bool Take(std::deque<std::string>& out) {
        std::lock_guard<std::mutex> g(lock_);
        while (!queue_.empty()) {
            out.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        return !closed_;
    }

    // Writes a whole frame; false when the control is gone (or reads nothing
    // for a minute: then it is as good as gone).
    bool Write(const std::string& frame) {
        OVERLAPPED ov{};
        ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::size_t done = 0;
        bool ok = true;
        while (ok && done < frame.size()) {
            DWORD n = 0;
            ResetEvent(ov.hEvent);
            if (!WriteFile(h_, frame.data() + done, static_cast<DWORD>(frame.size() - done), &n, &ov)) {
                if (GetLastError() != ERROR_IO_PENDING ||
                    WaitForSingleObject(ov.hEvent, 60000) != WAIT_OBJECT_0 ||
                    !GetOverlappedResult(h_, &ov, &n, FALSE)) {
                    CancelIo(h_);
                    ok = false;
                    break;
                }
            }
            done += n;
        }
        CloseHandle(ov.hEvent);
        return ok;
    }

  private:
    void ReadLoop() {
        std::string buf(64 * 1024, '\0');
        OVERLAPPED ov{};
        ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        wire::FrameSplitter splitter;
        for (;;) {
            DWORD n = 0;
            ResetEvent(ov.hEvent);
            if (!ReadFile(h_, buf.data(), static_cast<DWORD>(buf.size()), &n, &ov)) {
                if (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(h_, &ov, &n, TRUE)) break;
            }
            if (n == 0) continue;
            splitter.Feed(std::string_view(buf.data(), n));
            std::lock_guard<std::mutex> g(lock_);
            while (auto payload = splitter.Next())
                queue_.push_back(std::move(*payload));
            if (splitter.Broken()) break;
            SetEvent(inbox_);
        }
        {
            std::lock_guard<std::mutex> g(lock_);
            closed_ = true;
        }
        SetEvent(inbox_);
    }

    HANDLE h_;
    HANDLE inbox_;
    std::thread reader_;
    std::mutex lock_;
    std::deque<std::string> queue_;
    bool closed_ = false;
};

// ZUL_WEBVIEW_TRACE, when set, names a file that gets one line for each
// message in and out: its direction, kind and the start of its fields.
FILE* trace = nullptr;

void Trace(const char* dir, const std::string& frameOrPayload, bool framed) {
    if (!trace) return;
    std::string_view p = frameOrPayload;
    if (framed) p.remove_prefix(std::min<std::size_t>(4, p.size()));
    wire::Reader r(p);
    std::fprintf(trace, "%s %u ", dir, static_cast<unsigned>(r.kind()));
    // The fields as text, as far as they are printable.
    for (char c : p.substr(std::min<std::size_t>(2, p.size()), 160))
        std::fputc(c >= 0x20 && c < 0x7F ? c : '.', trace);
    std::fprintf(trace, "\n");
    std::fflush(trace);
}

std::wstring Arg(int argc, wchar_t** argv, const wchar_t* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::wcscmp(argv[i], name) == 0) return argv[i + 1];
    return {};
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    ULONG guarantee = 64 * 1024; // room for the fault handler after a stack overflow
    SetThreadStackGuarantee(&guarantee);
    AddVectoredExceptionHandler(1, EndOnFault);

    const std::wstring name = Arg(argc, argv, L"--pipe");
    if (name.empty()) {
        std::fprintf(stderr, "usage: ZULWebView --pipe <name>\n");
        return 2;
    }
    zul::web::engine::Limits limits;
    if (auto v = Arg(argc, argv, L"--picture-pixels"); !v.empty()) limits.picturePixels = _wtoi64(v.c_str());
    if (auto v = Arg(argc, argv, L"--page-pixels"); !v.empty()) limits.pagePixels = _wtoi64(v.c_str());

    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "ZULWebView: cannot open the pipe (%lu)\n", GetLastError());
        return 3;
    }
    if (const char* t = std::getenv("ZUL_WEBVIEW_TRACE")) trace = std::fopen(t, "a");
    Pipe pipe(h);
    zul::web::engine::GdiPlatform platform([&](std::string frame) {
        Trace("out", frame, true);
        if (!pipe.Write(frame)) ExitProcess(4); // the control is gone: so is its page
    });
    auto engine = zul::web::engine::Engine::Start(platform, limits);
    if (!engine) return 5;
    pipe.StartReading();
    platform.Send(wire::Writer(wire::Kind::Ready).U32(GetCurrentProcessId()).Frame());

    std::deque<std::string> inbox;
    for (;;) {
        const int next = engine->Run();
        if (engine->QuitAsked()) break;
        WaitForSingleObject(pipe.InboxEvent(), next < 0 ? INFINITE : static_cast<DWORD>(next));
        const bool open = pipe.Take(inbox);
        while (!inbox.empty()) {
            const std::string payload = std::move(inbox.front());
            inbox.pop_front();
            Trace("in", payload, false);
            wire::Reader r(payload);
            if (r.kind() == wire::Kind::Surface) {
                const std::uint64_t section = r.U64();
                const int width = r.I32(), height = r.I32();
                if (!r.done()) return 6;
                platform.MapSurface(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(section)), width,
                                    height);
                engine->Resize(platform.Width(), platform.Height());
                continue;
            }
            if (!engine->OnMessage(payload)) return 6; // not our language: end
        }
        if (!open) break;
    }
    // The pipe closed or Quit came: nothing of the page needs saving.
    ExitProcess(0);
}

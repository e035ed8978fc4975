#include <winsock2.h> // before windows.h, for the clients' sockets

#include "platform/webview/web_browser_win.h"

#include <bcrypt.h>
#include <psapi.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/ftp/ftp_client_win.h"
#include "platform/ftp/ftp_protocol.h"
#include "platform/http/http_client_win.h"
#include "platform/http/http_protocol.h"
#include "platform/http/tls_reason.h"
#include "platform/webview/web_url.h"
#include "platform/webview/webview_wire.h"

namespace zul::web {

namespace {

namespace wire = zul::web::wire;

constexpr const char* kAgent = "ZULPlayer/1.8 WebView";
constexpr const wchar_t* kRendererExe = L"ZULWebView.exe";
// How long a renderer may take to connect, to answer a question about its
// page, and to answer the control's regular call while it lives.
constexpr DWORD kConnectMs = 20000;
constexpr auto kQueryWait = std::chrono::seconds(5);
constexpr ULONGLONG kSyncMs = 5000;
constexpr UINT_PTR kWatchTimer = 4711;
constexpr UINT kWatchMs = 500;
constexpr int kSilentLimitMs = 20000;
// What a renderer may have waiting in the control's inbox.
constexpr std::size_t kInboxBytes = std::size_t(64) << 20;

std::wstring Wide(const std::string& s) {
    if (s.empty()) return {};
    int n =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), nullptr, 0);
    const UINT cp = n > 0 ? CP_UTF8 : 1252; // not UTF-8: the Western code page
    const DWORD flags = n > 0 ? MB_ERR_INVALID_CHARS : 0;
    n = MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(std::max(n, 0)), L'\0');
    if (n > 0) MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string Utf8(const std::wstring& w) {
    if (w.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(std::max(n, 0)), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string GuessType(const std::string& url) {
    const std::string l = Lower(url.substr(0, url.find_first_of("?#")));
    auto ends = [&](const char* e) {
        return l.size() >= std::strlen(e) && l.compare(l.size() - std::strlen(e), std::string::npos, e) == 0;
    };
    if (ends(".txt")) return "text/plain";
    if (ends(".css")) return "text/css";
    if (ends(".gif")) return "image/gif";
    if (ends(".png")) return "image/png";
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    if (ends(".bmp")) return "image/bmp";
    if (ends(".ico")) return "image/x-icon";
    if (ends(".htm") || ends(".html")) return "text/html";
    return "application/octet-stream";
}

// The types the engine shows as a page.
bool Displayable(const std::string& contentType) {
    const std::string t = Lower(contentType.substr(0, contentType.find(';')));
    auto trimmed = t;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    return trimmed.empty() || trimmed == "text/html" || trimmed == "application/xhtml+xml" ||
           trimmed == "text/plain" || trimmed == "text/css" || trimmed.rfind("image/", 0) == 0;
}

bool NetworkScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ftp";
}

std::wstring RandomHex(int bytes) {
    std::string raw(static_cast<std::size_t>(bytes), '\0');
    if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(raw.data()), static_cast<ULONG>(raw.size()),
                        BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
        // Unique still: the time and a count; the pipe is made first-instance.
        static std::atomic<unsigned> count{0};
        const auto t = static_cast<unsigned long long>(GetTickCount64()) ^ (++count * 0x9E3779B97F4A7C15ull);
        std::memcpy(raw.data(), &t, std::min<std::size_t>(raw.size(), sizeof t));
    }
    static const wchar_t* digits = L"0123456789abcdef";
    std::wstring out;
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace

// ---- What workers and the pipe hand to the window -----------------------------

struct Inbox {
    std::mutex lock;
    HWND window = nullptr; // null once the control is gone
    // Set with every item, for a window that waits for the renderer without
    // running its message loop.
    HANDLE arrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ~Inbox() { CloseHandle(arrived); }
    struct Item {
        enum Kind { RendererSays, RendererGone, FetchEvent } kind;
        std::uint64_t generation = 0; // of the renderer the item belongs to
        std::uint32_t id = 0;
        int what = 0, status = 0;
        std::string text, extra;
    };
    std::deque<Item> items;
    std::size_t bytes = 0;
    // False when the inbox is over its bound (the item is dropped).
    bool Put(Item item) {
        std::lock_guard<std::mutex> g(lock);
        if (!window) return true;
        const std::size_t n = item.text.size() + item.extra.size();
        if (item.kind == Item::RendererSays && bytes + n > kInboxBytes) return false;
        bytes += n;
        const bool wake = items.empty();
        items.push_back(std::move(item));
        if (wake) PostMessageW(window, TCppWebBrowser_V1::ArrivedMessage(), 0, 0);
        SetEvent(arrived);
        return true;
    }
};

UINT TCppWebBrowser_V1::ArrivedMessage() {
    static const UINT msg = RegisterWindowMessageA("ZulWebViewArrived");
    return msg;
}

enum FetchWhat { kHead = 0, kData = 1, kEnd = 2, kFail = 3 };

// ---- The renderer process -------------------------------------------------------

struct TCppWebBrowser_V1::Renderer {
    std::uint64_t generation = 0;
    HANDLE process = nullptr, job = nullptr, pipe = nullptr;
    DWORD pid = 0;
    std::thread reader, writer;
    std::mutex wlock;
    std::condition_variable wcv;
    std::deque<std::string> wqueue;
    bool stopping = false;
    bool connected = false;
    std::mutex qlock;
    std::condition_variable qcv;
    std::map<std::uint32_t, std::optional<RECT>> answers;
    std::uint32_t nextQuery = 0;
    std::string killReason; // why the control ended it, when it did
    ULONGLONG lastHeard = 0;
    std::uint32_t ping = 0;

    ~Renderer() {
        {
            std::lock_guard<std::mutex> g(wlock);
            stopping = true;
        }
        wcv.notify_all();
        if (process) TerminateProcess(process, 1);
        if (pipe) CancelIoEx(pipe, nullptr);
        if (reader.joinable()) reader.join();
        if (writer.joinable()) writer.join();
        if (pipe) CloseHandle(pipe);
        if (job) CloseHandle(job);
        if (process) CloseHandle(process);
    }

    void Send(std::string frame) {
        {
            std::lock_guard<std::mutex> g(wlock);
            wqueue.push_back(std::move(frame));
        }
        wcv.notify_one();
    }

    // Waits for the connection (or the process's end), then writes what is
    // queued, in order.
    void WriteLoop(HANDLE connectedEvent) {
        const HANDLE waits[2] = {connectedEvent, process};
        if (WaitForMultipleObjects(2, waits, FALSE, kConnectMs) != WAIT_OBJECT_0) return;
        OVERLAPPED ov{};
        ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        for (;;) {
            std::string frame;
            {
                std::unique_lock<std::mutex> g(wlock);
                wcv.wait(g, [&] { return stopping || !wqueue.empty(); });
                if (stopping) break;
                frame = std::move(wqueue.front());
                wqueue.pop_front();
            }
            std::size_t done = 0;
            bool ok = true;
            while (ok && done < frame.size()) {
                DWORD n = 0;
                ResetEvent(ov.hEvent);
                if (!WriteFile(pipe, frame.data() + done, static_cast<DWORD>(frame.size() - done), &n, &ov) &&
                    (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(pipe, &ov, &n, TRUE)))
                    ok = false;
                done += n;
            }
            if (!ok) break;
        }
        CloseHandle(ov.hEvent);
    }

    void ReadLoop(const std::shared_ptr<Inbox>& inbox, HANDLE connectedEvent) {
        auto gone = [&](const std::string& reason) {
            inbox->Put(Inbox::Item{Inbox::Item::RendererGone, generation, 0, 0, 0, reason, {}});
        };
        OVERLAPPED ov{};
        ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // The renderer connects to the pipe we made for it; nobody else may.
        bool ok = ConnectNamedPipe(pipe, &ov) != 0;
        if (!ok) {
            const DWORD e = GetLastError();
            if (e == ERROR_PIPE_CONNECTED) {
                ok = true;
            } else if (e == ERROR_IO_PENDING) {
                const HANDLE waits[2] = {ov.hEvent, process};
                DWORD n = 0;
                ok = WaitForMultipleObjects(2, waits, FALSE, kConnectMs) == WAIT_OBJECT_0 &&
                     GetOverlappedResult(pipe, &ov, &n, FALSE);
                if (!ok) CancelIoEx(pipe, &ov);
            }
        }
        ULONG client = 0;
        if (ok && GetNamedPipeClientProcessId(pipe, &client) && client != pid) ok = false;
        if (!ok) {
            CloseHandle(ov.hEvent);
            gone("The page's renderer did not start.");
            return;
        }
        connected = true;
        SetEvent(connectedEvent);
        std::string buf(64 * 1024, '\0');
        wire::FrameSplitter splitter;
        std::string reason = "The page's renderer stopped.";
        for (;;) {
            DWORD n = 0;
            ResetEvent(ov.hEvent);
            if (!ReadFile(pipe, buf.data(), static_cast<DWORD>(buf.size()), &n, &ov) &&
                (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(pipe, &ov, &n, TRUE)))
                break;
            splitter.Feed(std::string_view(buf.data(), n));
            bool over = false;
            while (auto payload = splitter.Next()) {
                wire::Reader r(*payload);
                if (r.kind() == wire::Kind::QueryAnswer) {
                    // Answered here: the window waits for it without pumping.
                    const std::uint32_t id = r.U32();
                    const bool found = r.U8() != 0;
                    const int x = r.I32(), y = r.I32(), w = r.I32(), h = r.I32();
                    if (!r.done()) continue;
                    {
                        std::lock_guard<std::mutex> g(qlock);
                        answers[id] = found ? std::optional<RECT>(RECT{x, y, x + w, y + h}) : std::nullopt;
                    }
                    qcv.notify_all();
                    continue;
                }
                if (!inbox->Put(Inbox::Item{
                        Inbox::Item::RendererSays, generation, 0, 0, 0, std::move(*payload), {}})) {
                    over = true;
                    break;
                }
            }
            if (splitter.Broken() || over) {
                reason = "The page's renderer spoke out of turn.";
                break;
            }
        }
        CloseHandle(ov.hEvent);
        gone(reason);
    }
};

// ---- Fetches for the renderer -------------------------------------------------------

struct TCppWebBrowser_V1::Fetch {
    std::uint32_t id = 0;
    std::string url;
    bool isDoc = false;
    bool swallow = false; // the page's body is replaced by ours
    std::string docError;
    int hops = 0;
    // The worker and what stops it.
    std::atomic<bool> stop{false};
    std::mutex lock;
    http::THttpCli* http = nullptr;
    ftp::TMFtp* ftp = nullptr;
    std::thread thread;
    void Abort() {
        stop = true;
        std::lock_guard<std::mutex> g(lock);
        if (http) http->Abort();
        if (ftp) ftp->Abort();
    }
    ~Fetch() {
        Abort();
        if (thread.joinable()) thread.join();
    }
};

namespace {

// Hands a fetch's events to the window, data in pieces the pipe carries.
class FetchReporter {
  public:
    FetchReporter(std::shared_ptr<Inbox> inbox, std::uint64_t generation, std::uint32_t id)
        : inbox_(std::move(inbox)), generation_(generation), id_(id) {}
    void Head(int status, const std::string& type, const std::string& location) {
        Put(kHead, status, type, location);
    }
    void Data(const char* p, std::size_t n) {
        while (n > 0) {
            const std::size_t k = std::min<std::size_t>(n, wire::kDataPiece);
            Put(kData, 0, std::string(p, k), {});
            p += k;
            n -= k;
        }
    }
    void End() { Put(kEnd, 0, {}, {}); }
    void Fail(const std::string& reason) { Put(kFail, 0, reason, {}); }

  private:
    void Put(int what, int status, std::string text, std::string extra) {
        inbox_->Put(Inbox::Item{Inbox::Item::FetchEvent, generation_, id_, what, status, std::move(text),
                                std::move(extra)});
    }
    std::shared_ptr<Inbox> inbox_;
    std::uint64_t generation_;
    std::uint32_t id_;
};

void FetchHttp(const std::string& url, const FetchSettings& s, TCppWebBrowser_V1::Fetch& job,
               FetchReporter& out) {
    http::THttpCli cli;
    cli.URL = url;
    cli.Agent = kAgent;
    cli.Proxy = s.proxyHost;
    cli.ProxyPort = s.proxyHost.empty() ? std::string() : std::to_string(s.proxyPort);
    cli.ProxyUsername = s.proxyUser;
    cli.ProxyPassword = s.proxyPassword;
    cli.TimeOutMs = s.timeoutMs;
    // Each hop of a redirect is a fetch of the engine's own, so that it
    // knows the address its page came from; the control counts the hops.
    cli.MaxRedirects = 0;
    cli.NoCache = false;
    std::size_t bound = s.maxPageBytes, got = 0;
    bool tooLarge = false;
    cli.OnHeaderEnd = [&] {
        const std::string type = cli.ContentType();
        if (Lower(type).rfind("image/", 0) == 0) bound = s.maxPictureBytes;
        out.Head(cli.StatusCode(), type, cli.ResponseHeader("Location"));
    };
    cli.OnDocData = [&](const char* data, std::size_t n) {
        if (got + n > bound) {
            out.Data(data, bound - got);
            got = bound;
            tooLarge = true;
            cli.Abort();
            return;
        }
        got += n;
        out.Data(data, n);
    };
    {
        std::lock_guard<std::mutex> g(job.lock);
        job.http = &cli;
    }
    if (job.stop) cli.Abort();
    try {
        cli.Get();
        out.End();
    } catch (const http::THttpException& e) {
        if (job.stop && !tooLarge) {
            // Stopped by the control: nobody waits for it.
        } else if (tooLarge ||
                   (e.StatusCode >= 400 && e.StatusCode < 600 && cli.StatusCode() == e.StatusCode)) {
            out.End(); // the page as far as the bound, or the server's own answer with its status
        } else if (http::IsTlsErrorNumber(e.StatusCode)) {
            // A secure connection that failed names its reason (an untrusted
            // issuer, a name mismatch, ...); nothing is fetched in the clear.
            out.Fail(e.what());
        } else {
            out.Fail(std::string("The server cannot be reached: ") + e.what());
        }
    } catch (const std::exception& e) {
        out.Fail(e.what());
    }
    std::lock_guard<std::mutex> g(job.lock);
    job.http = nullptr;
}

void FetchFtp(const std::string& url, const FetchSettings& s, TCppWebBrowser_V1::Fetch& job,
              FetchReporter& out) {
    // ftp://[user[:password]@]host[:port]/path
    std::string rest = url.substr(6);
    const std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
    ftp::TMFtp cli;
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        const std::string login = authority.substr(0, at);
        cli.Username = PercentDecode(login.substr(0, login.find(':')));
        if (login.find(':') != std::string::npos)
            cli.Password = PercentDecode(login.substr(login.find(':') + 1));
        authority.erase(0, at + 1);
    } else {
        cli.Username = "anonymous";
        cli.Password = "guest@";
    }
    const std::size_t colon = authority.rfind(':');
    cli.Server = authority.substr(0, colon);
    if (colon != std::string::npos) cli.Port = std::atoi(authority.c_str() + colon + 1);
    cli.Passive = true;
    cli.TimeOut = std::max(s.timeoutMs / 1000, 5);
    std::vector<std::pair<std::string, bool>> entries;
    cli.OnListItem = [&](const std::string& record, bool folder) {
        if (entries.size() >= 5000) return;
        // "d*name*size*..." or "*name*size*..."
        const std::size_t a = record.find('*');
        if (a == std::string::npos) return;
        const std::size_t b = record.find('*', a + 1);
        entries.emplace_back(record.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1),
                             folder);
    };
    std::string body;
    bool tooLarge = false;
    const std::size_t bound = std::max(s.maxPageBytes, s.maxPictureBytes);
    cli.OnPacketRecived = [&](const char* data, std::size_t n) {
        if (body.size() + n > bound) {
            tooLarge = true;
            cli.Abort();
            return;
        }
        body.append(data, n);
    };
    {
        std::lock_guard<std::mutex> g(job.lock);
        job.ftp = &cli;
    }
    if (job.stop) cli.Abort();
    const std::string decoded = PercentDecode(path.substr(0, path.find_first_of("?#")));
    int code = cli.Login();
    bool ok = false;
    if (code == 0) {
        if (decoded.empty() || decoded.back() == '/') {
            code = cli.ChangeDirectory(decoded.empty() ? "/" : decoded);
            if (code == 0) code = cli.Refresh();
            if (code == 0) {
                const std::string page = TCppWebBrowser_V1::ListingPage(url, entries);
                out.Head(200, "text/html; charset=utf-8", {});
                out.Data(page.data(), page.size());
                ok = true;
            }
        } else {
            code = cli.GetFile(decoded);
            if (code == 0 || tooLarge) {
                out.Head(200, GuessType(url), {});
                out.Data(body.data(), body.size());
                ok = true;
            }
        }
    }
    if (ok)
        out.End();
    else if (!job.stop)
        out.Fail("The FTP server refused: " + cli.LastReply());
    cli.Disconnect();
    std::lock_guard<std::mutex> g(job.lock);
    job.ftp = nullptr;
}

void FetchFile(const std::string& url, const FetchSettings& s, FetchReporter& out) {
    const auto path = FileUrlPath(WithoutFragment(url).substr(0, url.find('?')));
    if (!path) {
        out.Fail("The address " + url + " names no file.");
        return;
    }
    HANDLE f = CreateFileW(Wide(*path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        out.Fail("The file " + *path + " cannot be read.");
        return;
    }
    std::string body;
    const std::size_t bound = std::max(s.maxPageBytes, s.maxPictureBytes);
    char buf[64 * 1024];
    DWORD n = 0;
    while (body.size() < bound && ReadFile(f, buf, sizeof buf, &n, nullptr) && n > 0)
        body.append(buf, std::min<std::size_t>(n, bound - body.size()));
    CloseHandle(f);
    out.Head(200, GuessType(url), {});
    out.Data(body.data(), body.size());
    out.End();
}

} // namespace

// ---- The control ---------------------------------------------------------------------

TCppWebBrowser_V1::TCppWebBrowser_V1(vcl::TWinControl* parent)
    : vcl::TCustomControl(parent), inbox_(std::make_shared<Inbox>()),
      pagePictures_(std::make_shared<std::atomic<int>>(0)) {}

TCppWebBrowser_V1::~TCppWebBrowser_V1() {
    {
        std::lock_guard<std::mutex> g(inbox_->lock);
        inbox_->window = nullptr;
    }
    fetches_.clear(); // aborts and joins every worker
    renderer_.reset();
    if (surfaceDc_) {
        SelectObject(surfaceDc_, surfaceOld_);
        DeleteDC(surfaceDc_);
    }
    if (surfaceBitmap_) DeleteObject(surfaceBitmap_);
    if (section_) CloseHandle(section_);
}

void TCppWebBrowser_V1::CreateParams(vcl::TCreateParams& p) {
    vcl::TCustomControl::CreateParams(p);
    p.className = "TCppWebBrowser_V1";
    p.style |= WS_VSCROLL | WS_TABSTOP | WS_CLIPCHILDREN;
}

DWORD TCppWebBrowser_V1::RendererProcessId() const {
    return renderer_ ? renderer_->pid : 0;
}

void TCppWebBrowser_V1::Send(std::string frame) {
    if (renderer_) renderer_->Send(std::move(frame));
}

bool TCppWebBrowser_V1::EnsureRenderer() {
    if (renderer_) return true;
    HandleNeeded();
    static std::atomic<std::uint64_t> generations{0};
    auto r = std::make_unique<Renderer>();
    r->generation = ++generations;
    const std::wstring pipeName = L"\\\\.\\pipe\\zulwebview." + std::to_wstring(GetCurrentProcessId()) +
                                  L"." + std::to_wstring(r->generation) + L"." + RandomHex(16);
    r->pipe = CreateNamedPipeW(pipeName.c_str(),
                               PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                               PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                               1, 256 * 1024, 256 * 1024, 0, nullptr);
    if (r->pipe == INVALID_HANDLE_VALUE) {
        r->pipe = nullptr;
        return false;
    }
    // The renderer lies beside the program that shows pages.
    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring exe = self;
    exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + kRendererExe;
    const std::int64_t side = PageLimits.maxPictureSide;
    std::wstring cmd = L"\"" + exe + L"\" --pipe " + pipeName + L" --picture-pixels " +
                       std::to_wstring(side * side) + L" --page-pixels " +
                       std::to_wstring(PageLimits.maxPagePixels);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                        nullptr, nullptr, &si, &pi))
        return false;
    r->process = pi.hProcess;
    r->pid = pi.dwProcessId;
    // Its memory is bounded by a job, which also ends it with the control.
    r->job = CreateJobObjectW(nullptr, nullptr);
    if (r->job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
        limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY |
                                                 JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
                                                 JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
        limit.ProcessMemoryLimit = PageLimits.rendererMemory;
        SetInformationJobObject(r->job, JobObjectExtendedLimitInformation, &limit, sizeof limit);
        AssignProcessToJobObject(r->job, pi.hProcess);
    }
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    HANDLE connected = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Renderer* raw = r.get();
    auto inbox = inbox_;
    r->lastHeard = GetTickCount64();
    r->reader = std::thread([raw, inbox, connected] { raw->ReadLoop(inbox, connected); });
    r->writer = std::thread([raw, connected] {
        raw->WriteLoop(connected);
        CloseHandle(connected);
    });
    renderer_ = std::move(r);
    SetTimer(handle_, kWatchTimer, kWatchMs, nullptr);
    SendSurface();
    return true;
}

void TCppWebBrowser_V1::SendSurface() {
    if (!HandleAllocated()) return;
    RECT rc;
    GetClientRect(handle_, &rc);
    const int w = std::clamp<int>(rc.right, 1, 8192), h = std::clamp<int>(rc.bottom, 1, 8192);
    if (w != surfaceW_ || h != surfaceH_ || !section_) {
        if (surfaceDc_) {
            SelectObject(surfaceDc_, surfaceOld_);
            DeleteDC(surfaceDc_);
            surfaceDc_ = nullptr;
        }
        if (surfaceBitmap_) DeleteObject(surfaceBitmap_);
        surfaceBitmap_ = nullptr;
        if (section_) CloseHandle(section_);
        section_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(w) * static_cast<DWORD>(h) * 4, nullptr);
        surfaceW_ = surfaceH_ = 0;
        if (!section_) return;
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        surfaceBitmap_ = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, section_, 0);
        if (!surfaceBitmap_) return;
        std::memset(bits, 0xFF, static_cast<std::size_t>(w) * h * 4); // white until the page paints
        surfaceDc_ = CreateCompatibleDC(nullptr);
        surfaceOld_ = SelectObject(surfaceDc_, surfaceBitmap_);
        surfaceW_ = w;
        surfaceH_ = h;
    }
    if (!renderer_) return;
    HANDLE remote = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), section_, renderer_->process, &remote, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return;
    Send(wire::Writer(wire::Kind::Surface)
             .U64(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(remote)))
             .I32(surfaceW_)
             .I32(surfaceH_)
             .Frame());
}

void TCppWebBrowser_V1::AbortFetches() {
    for (auto& [id, f] : fetches_)
        f->Abort();
    fetches_.clear();
}

void TCppWebBrowser_V1::RendererGone(const std::string& reason) {
    const std::string why = renderer_ && !renderer_->killReason.empty() ? renderer_->killReason : reason;
    AbortFetches();
    renderer_.reset();
    KillTimer(handle_, kWatchTimer);
    extentW_ = extentH_ = scrollX_ = scrollY_ = 0;
    UpdateScrollBar();
    const bool wasShowing = busy_ || !location_.empty();
    if (!wasShowing) return;
    if (showingCrash_) {
        // It died on our own error page too: the view says so itself.
        busy_ = false;
        complete_ = true;
        SetStatus(why);
        InvalidateRect(handle_, nullptr, FALSE);
        if (OnDocumentComplete) OnDocumentComplete(this, location_);
        return;
    }
    // Our error page in a new renderer, at the address that failed.
    const Pending p = busy_ ? pending_ : Pending{0, kSameEntry, location_};
    const std::string url = p.url.empty() ? location_ : p.url;
    if (!EnsureRenderer()) {
        busy_ = false;
        complete_ = true;
        SetStatus(why);
        return;
    }
    showingCrash_ = true;
    forcedError_ = why;
    pending_ = Pending{++nav_, p.historyTarget, url};
    docUrl_ = WithoutFragment(url);
    docFromNetwork_ = NetworkScheme(UrlScheme(url));
    docHops_ = 0;
    docFetch_ = 0;
    pageFetches_ = 0;
    *pagePictures_ = 0;
    busy_ = true;
    complete_ = false;
    Send(wire::Writer(wire::Kind::Load).U32(pending_.nav).Str(url).U8(1).Frame());
}

// ---- Navigation ----------------------------------------------------------------------

namespace {

// The browser's add-ons: the DLLs named by the values of kAddOnsKey (under
// the user's key), each loaded once and kept. One that exports
// WVBeforeNavigate sees every navigation before it starts and cancels it by
// answering nonzero. The key is read at each navigation, so an add-on
// installed while the program runs takes part from the next one.
constexpr char kAddOnsKey[] = "Software\\ZULPlayer\\WebView\\AddOns";
using BeforeNavigateFn = int(__cdecl*)(const char* url);

std::vector<BeforeNavigateFn> AddOnHooks() {
    static std::mutex lock;
    static std::vector<std::pair<std::string, BeforeNavigateFn>> loaded;
    std::vector<BeforeNavigateFn> out;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kAddOnsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return out;
    std::lock_guard<std::mutex> g(lock);
    for (DWORD i = 0;; ++i) {
        char name[256], path[MAX_PATH + 1] = {};
        DWORD nameSize = sizeof name, pathSize = MAX_PATH, type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(path),
                          &pathSize) != ERROR_SUCCESS)
            break;
        if (type != REG_SZ) continue;
        const std::string dll(path, strnlen(path, sizeof path));
        auto known =
            std::find_if(loaded.begin(), loaded.end(), [&](const auto& e) { return e.first == dll; });
        if (known == loaded.end()) {
            BeforeNavigateFn fn = nullptr;
            if (HMODULE module = LoadLibraryA(dll.c_str()))
                fn = reinterpret_cast<BeforeNavigateFn>(
                    reinterpret_cast<void*>(GetProcAddress(module, "WVBeforeNavigate")));
            known = loaded.insert(loaded.end(), {dll, fn});
        }
        if (known->second) out.push_back(known->second);
    }
    RegCloseKey(key);
    return out;
}

// True when an add-on cancels the navigation.
bool AddOnsCancel(const std::string& url) {
    bool cancel = false;
    for (BeforeNavigateFn hook : AddOnHooks())
        cancel |= hook(url.c_str()) != 0;
    return cancel;
}

} // namespace

void TCppWebBrowser_V1::Navigate(const std::wstring& url) {
    Go(Utf8(url), Origin::Program, kNewEntry, true);
}

void TCppWebBrowser_V1::GoBack() {
    if (CanGoBack())
        Go(history_[static_cast<std::size_t>(historyIndex_ - 1)], Origin::History, historyIndex_ - 1, true);
}

void TCppWebBrowser_V1::GoForward() {
    if (CanGoForward())
        Go(history_[static_cast<std::size_t>(historyIndex_ + 1)], Origin::History, historyIndex_ + 1, true);
}

void TCppWebBrowser_V1::GoHome() {
    Go(HomePage, Origin::Program, kNewEntry, true);
}

void TCppWebBrowser_V1::Refresh() {
    if (!location_.empty()) Go(location_, Origin::History, kSameEntry, false, true);
}

void TCppWebBrowser_V1::Stop() {
    Send(wire::Writer(wire::Kind::Stop).Frame());
    AbortFetches();
    if (busy_) {
        busy_ = false;
        complete_ = true;
        SetStatus("");
    }
}

void TCppWebBrowser_V1::Go(const std::string& rawUrl, Origin origin, int historyTarget, bool askFirst,
                           bool reload, std::uint32_t request) {
    auto refuse = [&] {
        if (request) Send(wire::Writer(wire::Kind::NavigateAnswer).U32(request).U32(0).Frame());
    };
    std::string url = rawUrl;
    if (url.empty()) return refuse();
    if (FileUrlPath(url) && UrlScheme(url).empty()) { // a plain path becomes a file address
        std::string u = "file:///";
        for (char c : url)
            u += c == '\\' ? '/' : c;
        url = u;
    }
    const std::string scheme = UrlScheme(url);
    // A page from the network cannot open local files.
    if (scheme == "file" && origin == Origin::Page && fromNetwork_) {
        SetStatus("A page from the network cannot open a local file.");
        return refuse();
    }
    if (askFirst && AddOnsCancel(url)) return refuse();
    if (askFirst && OnBeforeNavigate2) {
        bool cancel = false;
        OnBeforeNavigate2(this, url, cancel);
        if (cancel) return refuse();
    }
    if (!NetworkScheme(scheme) && scheme != "file" && Lower(url) != "about:blank") {
        // Scripts, mail and other schemes: nothing of them runs here.
        SetStatus("Cannot open " + http::WithoutUserInfo(url));
        return refuse();
    }
    if (!EnsureRenderer()) {
        SetStatus("The page's renderer cannot be started.");
        return refuse();
    }
    // Leave what ran before.
    AbortFetches();
    showingCrash_ = false;
    forcedError_.clear();
    pending_ = Pending{++nav_, historyTarget, url};
    docUrl_ = WithoutFragment(url);
    docFromNetwork_ = NetworkScheme(scheme);
    docHops_ = 0;
    docFetch_ = 0;
    pageFetches_ = 0;
    *pagePictures_ = 0;
    redirectHops_.clear();
    busy_ = true;
    complete_ = false;
    SetStatus("Opening page " + http::WithoutUserInfo(url) + "...");
    if (request)
        Send(wire::Writer(wire::Kind::NavigateAnswer).U32(request).U32(pending_.nav).Frame());
    else
        Send(wire::Writer(wire::Kind::Load).U32(pending_.nav).Str(url).U8(reload ? 1 : 0).Frame());
}

void TCppWebBrowser_V1::UpdateCommands(bool couldBack, bool couldForward) {
    if (!OnCommandStateChange) return;
    if (couldBack != CanGoBack()) OnCommandStateChange(this, CSC_NAVIGATEBACK, CanGoBack());
    if (couldForward != CanGoForward()) OnCommandStateChange(this, CSC_NAVIGATEFORWARD, CanGoForward());
}

void TCppWebBrowser_V1::SetStatus(const std::string& text) {
    if (text == status_) return;
    status_ = text;
    if (OnStatusTextChange) OnStatusTextChange(this, text);
}

// ---- What the renderer says ---------------------------------------------------------------

void TCppWebBrowser_V1::OnRendererMessage(const std::string& payload) {
    wire::Reader r(payload);
    auto malformed = [&] {
        if (renderer_) renderer_->killReason = "The page's renderer spoke out of turn.";
        RendererGone("The page's renderer spoke out of turn.");
    };
    if (renderer_) renderer_->lastHeard = GetTickCount64();
    switch (r.kind()) {
    case wire::Kind::Ready:
        r.U32();
        if (!r.done()) return malformed();
        return;
    case wire::Kind::Pong: {
        const std::uint32_t n = r.U32();
        if (!r.done()) return malformed();
        if (syncAwaited_ != 0 && n == syncAwaited_) syncDone_ = true;
        return;
    }
    case wire::Kind::FetchStart: {
        const std::uint32_t id = r.U32();
        const std::string url = r.Str(), body = r.Str(), type = r.Str();
        if (!r.done()) return malformed();
        return OnFetchStart(id, url, !type.empty());
    }
    case wire::Kind::FetchAbort: {
        const std::uint32_t id = r.U32();
        if (!r.done()) return malformed();
        if (auto it = fetches_.find(id); it != fetches_.end()) {
            it->second->Abort();
            fetches_.erase(it);
        }
        return;
    }
    case wire::Kind::NavigateRequest: {
        const std::uint32_t request = r.U32();
        const std::string url = r.Str();
        const bool newWindow = r.U8() != 0;
        if (!r.done()) return malformed();
        if (newWindow && OnNewWindow2) {
            bool cancel = false;
            OnNewWindow2(this, url, cancel);
            if (cancel) {
                Send(wire::Writer(wire::Kind::NavigateAnswer).U32(request).U32(0).Frame());
                return;
            }
        }
        return Go(url, Origin::Page, kNewEntry, true, false, request);
    }
    case wire::Kind::Committed: {
        const std::uint32_t nav = r.U32();
        const std::string url = r.Str();
        if (!r.done()) return malformed();
        if (nav != pending_.nav || nav == 0) return;
        const bool couldBack = CanGoBack(), couldForward = CanGoForward();
        // History: a new page cuts the forward entries; back and forward move the index.
        if (pending_.historyTarget == kNewEntry) {
            if (historyIndex_ + 1 < static_cast<int>(history_.size()))
                history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
            if (history_.empty() || history_.back() != url) history_.push_back(url);
            if (history_.size() > 100) history_.erase(history_.begin());
            historyIndex_ = static_cast<int>(history_.size()) - 1;
        } else if (pending_.historyTarget >= 0 &&
                   pending_.historyTarget < static_cast<int>(history_.size())) {
            historyIndex_ = pending_.historyTarget;
        }
        pending_.historyTarget = kSameEntry;
        location_ = url;
        fromNetwork_ = NetworkScheme(UrlScheme(url));
        if (OnNavigateComplete2) OnNavigateComplete2(this, url);
        UpdateCommands(couldBack, couldForward);
        return;
    }
    case wire::Kind::Complete: {
        const std::uint32_t nav = r.U32();
        r.Str();
        if (!r.done()) return malformed();
        if (nav != pending_.nav || !busy_) return;
        busy_ = false;
        complete_ = true;
        SetStatus("Done");
        if (OnDocumentComplete) OnDocumentComplete(this, location_);
        return;
    }
    case wire::Kind::Title: {
        std::string t = r.Str();
        if (!r.done()) return malformed();
        if (t == title_) return;
        title_ = std::move(t);
        if (OnTitleChange) OnTitleChange(this, title_);
        return;
    }
    case wire::Kind::Status: {
        std::string t = r.Str();
        if (!r.done()) return malformed();
        // The engine clears its text when the pointer leaves a link.
        SetStatus(!t.empty() ? http::WithoutUserInfo(t) : busy_ ? status_ : std::string("Done"));
        return;
    }
    case wire::Kind::Extent: {
        const int w = r.I32(), h = r.I32(), x = r.I32(), y = r.I32();
        if (!r.done()) return malformed();
        extentW_ = std::max(w, 0);
        extentH_ = std::max(h, 0);
        scrollX_ = std::max(x, 0);
        scrollY_ = std::max(y, 0);
        UpdateScrollBar();
        return;
    }
    case wire::Kind::Painted: {
        const int x = r.I32(), y = r.I32(), w = r.I32(), h = r.I32();
        if (!r.done()) return malformed();
        RECT area{x, y, x + w, y + h};
        InvalidateRect(handle_, &area, FALSE);
        ++paints_;
        return;
    }
    case wire::Kind::Pointer: {
        const int p = r.U8();
        if (!r.done()) return malformed();
        pointer_ = p;
        return;
    }
    case wire::Kind::Caret: {
        caret_ = r.U8() != 0;
        if (!r.done()) return malformed();
        return;
    }
    default:
        return malformed();
    }
}

void TCppWebBrowser_V1::AnswerPage(std::uint32_t id, const std::string& html) {
    Send(
        wire::Writer(wire::Kind::FetchHead).U32(id).I32(200).Str("text/html; charset=utf-8").Str("").Frame());
    for (std::size_t at = 0; at < html.size(); at += wire::kDataPiece)
        Send(wire::Writer(wire::Kind::FetchData)
                 .U32(id)
                 .Str(std::string_view(html).substr(at, wire::kDataPiece))
                 .Frame());
    Send(wire::Writer(wire::Kind::FetchEnd).U32(id).Frame());
}

void TCppWebBrowser_V1::EndFetch(std::uint32_t id) {
    if (auto it = fetches_.find(id); it != fetches_.end()) {
        it->second->Abort();
        fetches_.erase(it);
    }
}

void TCppWebBrowser_V1::OnFetchStart(std::uint32_t id, const std::string& rawUrl, bool post) {
    if (!renderer_ || fetches_.count(id)) return;
    const std::string url = WithoutFragment(rawUrl);
    const std::string scheme = UrlScheme(url);
    const bool isDoc = docFetch_ == 0 && url == docUrl_;
    auto fail = [&](const std::string& reason) {
        if (isDoc)
            AnswerPage(id, ErrorPage(url, reason));
        else
            Send(wire::Writer(wire::Kind::FetchFail).U32(id).Str(reason).Frame());
    };
    if (isDoc) {
        docFetch_ = id;
        if (!forcedError_.empty()) {
            AnswerPage(id, ErrorPage(url, forcedError_));
            forcedError_.clear();
            return;
        }
    } else if (++pageFetches_ > PageLimits.maxFetches) {
        return fail("The page asks for more than the view fetches.");
    }
    if (post) return fail("This view does not send forms that post their data.");
    if (!NetworkScheme(scheme) && scheme != "file")
        return fail("This view does not open addresses of the kind " + scheme + ".");
    // Only the program, and the pages it opened from this machine, read local files.
    if (scheme == "file" && !isDoc && docFromNetwork_)
        return fail("A page from the network cannot open a local file.");
    if (fetches_.size() >= 64) return fail("The page asks for too much at once.");
    auto f = std::make_shared<Fetch>();
    f->id = id;
    f->url = url;
    f->isDoc = isDoc;
    if (auto h = redirectHops_.find(url); h != redirectHops_.end()) {
        f->hops = h->second;
        redirectHops_.erase(h);
    }
    fetches_[id] = f;
    const FetchSettings settings = Settings;
    auto inbox = inbox_;
    const std::uint64_t generation = renderer_->generation;
    Fetch* raw = f.get();
    f->thread = std::thread([raw, url, scheme, settings, inbox, generation, id] {
        FetchReporter out(inbox, generation, id);
        if (scheme == "ftp")
            FetchFtp(url, settings, *raw, out);
        else if (scheme == "file")
            FetchFile(url, settings, out);
        else
            FetchHttp(url, settings, *raw, out);
    });
}

void TCppWebBrowser_V1::OnFetchEvent(std::uint32_t id, int what, int status, std::string text,
                                     std::string extra) {
    auto it = fetches_.find(id);
    if (it == fetches_.end()) return; // stopped or ended before
    const std::shared_ptr<Fetch> f = it->second;
    switch (what) {
    case kHead: {
        const bool redirect = status >= 300 && status < 400 && !extra.empty();
        if (f->isDoc) {
            if (status >= 400) {
                f->docError = "The server answered " + std::to_string(status) + ".";
                f->swallow = true;
                return;
            }
            if (redirect) {
                const std::string target = WithoutFragment(ResolveUrl(f->url, extra));
                if (++docHops_ > Settings.maxRedirects) {
                    f->docError = "The address moved too many times.";
                    f->swallow = true;
                    return;
                }
                // The next fetch of the target is the page.
                docUrl_ = target;
                docFromNetwork_ = NetworkScheme(UrlScheme(target));
                docFetch_ = 0;
            } else if (!Displayable(text)) {
                f->docError = "This view does not show files of the type " + text + ".";
                f->swallow = true;
                return;
            }
        } else if (redirect) {
            const std::string target = WithoutFragment(ResolveUrl(f->url, extra));
            if (f->hops + 1 > Settings.maxRedirects) {
                Send(wire::Writer(wire::Kind::FetchFail)
                         .U32(id)
                         .Str("The address moved too many times.")
                         .Frame());
                return EndFetch(id);
            }
            redirectHops_[target] = f->hops + 1;
        } else if (Lower(text).rfind("image/", 0) == 0 && ++*pagePictures_ > Settings.maxPictureFetches) {
            Send(wire::Writer(wire::Kind::FetchFail)
                     .U32(id)
                     .Str("The page has more pictures than the view shows.")
                     .Frame());
            return EndFetch(id);
        }
        Send(wire::Writer(wire::Kind::FetchHead).U32(id).I32(status).Str(text).Str(extra).Frame());
        // A redirect's own body is of no use.
        if (redirect) EndFetch(id);
        return;
    }
    case kData:
        if (!f->swallow) Send(wire::Writer(wire::Kind::FetchData).U32(id).Str(text).Frame());
        return;
    case kEnd:
        if (!f->docError.empty())
            AnswerPage(id, ErrorPage(f->url, f->docError));
        else
            Send(wire::Writer(wire::Kind::FetchEnd).U32(id).Frame());
        return EndFetch(id);
    case kFail:
        if (f->isDoc)
            AnswerPage(id, ErrorPage(f->url, f->docError.empty() ? text : f->docError));
        else
            Send(wire::Writer(wire::Kind::FetchFail).U32(id).Str(text).Frame());
        return EndFetch(id);
    default:
        return;
    }
}

// ---- Questions about the page ------------------------------------------------------------

std::optional<RECT> TCppWebBrowser_V1::Query(int what, const std::string& arg) {
    if (!renderer_ || !renderer_->connected) return std::nullopt;
    Renderer& r = *renderer_;
    std::uint32_t id;
    {
        std::lock_guard<std::mutex> g(r.qlock);
        id = ++r.nextQuery;
    }
    r.Send(wire::Writer(wire::Kind::Query).U32(id).U8(static_cast<std::uint8_t>(what)).Str(arg).Frame());
    std::unique_lock<std::mutex> g(r.qlock);
    if (!r.qcv.wait_for(g, kQueryWait, [&] { return r.answers.count(id) != 0; })) return std::nullopt;
    const std::optional<RECT> a = r.answers[id];
    r.answers.erase(id);
    return a;
}

std::optional<POINT> TCppWebBrowser_V1::LinkPoint(const std::string& href) {
    const auto box = Query(static_cast<int>(wire::QueryWhat::Link), href);
    if (!box) return std::nullopt;
    return POINT{box->left + std::min<LONG>((box->right - box->left) / 2, 10), (box->top + box->bottom) / 2};
}

std::optional<RECT> TCppWebBrowser_V1::TextRect(const std::string& text) {
    return Query(static_cast<int>(wire::QueryWhat::Text), text);
}

// ---- Pages of our own ------------------------------------------------------------------------

std::string TCppWebBrowser_V1::ErrorPage(const std::string& url, const std::string& reason) {
    // The title names the reason too: the owner shows it in its caption. The
    // address is shown without a login it may carry.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Cannot open the page: " +
           EscapeHtml(reason) +
           "</title><style>"
           "body { font-family: sans-serif; margin: 24px; color: #202020 }"
           " h1 { color: #a00000; font-size: 20px; margin: 0 0 12px 0 }"
           " p.address { color: #404040; word-wrap: break-word }"
           " p.reason { color: #404040; border-left: 4px solid #a00000; padding-left: 8px }"
           "</style></head><body><h1>Cannot open the page</h1><p class=\"address\">" +
           EscapeHtml(http::WithoutUserInfo(url)) + "</p><p class=\"reason\">" + EscapeHtml(reason) +
           "</p><p>Check the address and the network settings, then try again.</p></body></html>";
}

std::string TCppWebBrowser_V1::ListingPage(const std::string& url,
                                           const std::vector<std::pair<std::string, bool>>& entries) {
    std::string base = url;
    if (base.empty() || base.back() != '/') base += '/';
    std::string html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + EscapeHtml(url) +
        "</title><style>body { font-family: sans-serif; margin: 16px }"
        " h2 { font-size: 18px } ul { list-style: none; padding-left: 8px }"
        " li { margin: 2px 0 } a.folder { font-weight: bold }</style></head><body><h2>Index of " +
        EscapeHtml(url) + "</h2><ul><li><a class=\"folder\" href=\"../\">Parent folder</a>";
    for (const auto& [name, folder] : entries) {
        std::string href;
        for (unsigned char c : name) {
            if (std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '~')
                href += static_cast<char>(c);
            else {
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", c);
                href += buf;
            }
        }
        if (folder) href += '/';
        html += std::string("<li><a") + (folder ? " class=\"folder\"" : "") + " href=\"" + EscapeHtml(href) +
                "\">" + EscapeHtml(name) + (folder ? "/" : "") + "</a>";
    }
    return html + "</ul></body></html>";
}

// ---- The window ---------------------------------------------------------------------------

void TCppWebBrowser_V1::UpdateScrollBar() {
    if (!HandleAllocated()) return;
    RECT r;
    GetClientRect(handle_, &r);
    // Always shown (greyed when the page fits): a bar that came and went
    // would change the page's width, and so its layout, with it.
    SCROLLINFO si{sizeof si,
                  SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                  0,
                  std::max(extentH_ - 1, 0),
                  static_cast<UINT>(std::max<LONG>(r.bottom, 0)),
                  scrollY_,
                  0};
    SetScrollInfo(handle_, SB_VERT, &si, TRUE);
}

void TCppWebBrowser_V1::Resize() {
    if (renderer_) SendSurface();
    UpdateScrollBar();
}

void TCppWebBrowser_V1::Paint(HDC dc) {
    RECT rc;
    GetClientRect(handle_, &rc);
    if (surfaceDc_ && renderer_) {
        BitBlt(dc, 0, 0, std::min<LONG>(rc.right, surfaceW_), std::min<LONG>(rc.bottom, surfaceH_),
               surfaceDc_, 0, 0, SRCCOPY);
        if (rc.right > surfaceW_) {
            RECT right{surfaceW_, 0, rc.right, rc.bottom};
            FillRect(dc, &right, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        }
        if (rc.bottom > surfaceH_) {
            RECT below{0, surfaceH_, rc.right, rc.bottom};
            FillRect(dc, &below, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        }
    } else {
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (!status_.empty() && !busy_ && !renderer_) {
            // No renderer to show a page: the reason in plain words.
            SetBkMode(dc, TRANSPARENT);
            SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            RECT text{12, 12, rc.right - 12, rc.bottom - 12};
            const std::wstring w = Wide(status_);
            DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &text, DT_WORDBREAK | DT_NOPREFIX);
        }
    }
}

void TCppWebBrowser_V1::CheckMemory() {
    if (!renderer_) return;
    Renderer& r = *renderer_;
    if (WaitForSingleObject(r.process, 0) == WAIT_OBJECT_0) return; // the reader tells
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    if (GetProcessMemoryInfo(r.process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc) &&
        std::max<SIZE_T>(pmc.PrivateUsage, pmc.PagefileUsage) > PageLimits.rendererMemory) {
        r.killReason = "The page needs more memory than the view allows.";
        TerminateProcess(r.process, 1);
        return;
    }
    // A renderer that hears and says nothing for long has hung on its page.
    const ULONGLONG now = GetTickCount64();
    if (r.connected && now - r.lastHeard > static_cast<ULONGLONG>(kSilentLimitMs)) {
        r.killReason = "The page stopped answering.";
        TerminateProcess(r.process, 1);
        return;
    }
    if (r.connected) r.Send(wire::Writer(wire::Kind::Ping).U32(++r.ping).Frame());
}

void TCppWebBrowser_V1::SendMouse(int action, int button, LPARAM lParam, WPARAM keys) {
    std::uint32_t mods = 0;
    if (keys & MK_SHIFT) mods |= wire::kShift;
    if (keys & MK_CONTROL) mods |= wire::kCtrl;
    if (GetKeyState(VK_MENU) < 0) mods |= wire::kAlt;
    Send(wire::Writer(wire::Kind::Mouse)
             .U8(static_cast<std::uint8_t>(action))
             .U8(static_cast<std::uint8_t>(button))
             .I32(static_cast<short>(LOWORD(lParam)))
             .I32(static_cast<short>(HIWORD(lParam)))
             .U32(mods)
             .Frame());
}

void TCppWebBrowser_V1::ProcessInbox() {
    std::deque<Inbox::Item> items;
    {
        std::lock_guard<std::mutex> g(inbox_->lock);
        items.swap(inbox_->items);
        inbox_->bytes = 0;
    }
    for (auto& item : items) {
        // Each item may end the renderer; what its successor did not say is dropped.
        if (!renderer_ || item.generation != renderer_->generation) continue;
        switch (item.kind) {
        case Inbox::Item::RendererSays:
            OnRendererMessage(item.text);
            break;
        case Inbox::Item::RendererGone:
            RendererGone(item.text);
            break;
        case Inbox::Item::FetchEvent:
            OnFetchEvent(item.id, item.what, item.status, std::move(item.text), std::move(item.extra));
            break;
        }
    }
}

// Waits until the renderer has handled what was sent to it (the click or key
// before), handling what it says meanwhile: a link the click followed is
// asked of the owner before the click returns, as the mouse's user expects.
// A renderer that takes longer than the bound is waited for no more; what it
// says later is handled as ever.
void TCppWebBrowser_V1::SyncWithRenderer() {
    if (!renderer_ || !renderer_->connected) return;
    const std::uint32_t n = ++renderer_->ping;
    const std::uint64_t generation = renderer_->generation;
    Send(wire::Writer(wire::Kind::Ping).U32(n).Frame());
    syncAwaited_ = n;
    syncDone_ = false;
    const ULONGLONG until = GetTickCount64() + kSyncMs;
    while (!syncDone_ && renderer_ && renderer_->generation == generation) {
        const ULONGLONG now = GetTickCount64();
        if (now >= until) break;
        WaitForSingleObject(inbox_->arrived, static_cast<DWORD>(until - now));
        ProcessInbox();
    }
    syncAwaited_ = 0;
}

LRESULT TCppWebBrowser_V1::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == ArrivedMessage()) {
        ProcessInbox();
        return 0;
    }
    switch (msg) {
    case WM_CREATE: {
        std::lock_guard<std::mutex> g(inbox_->lock);
        inbox_->window = handle_;
        break;
    }
    case WM_TIMER:
        if (wParam == kWatchTimer) {
            CheckMemory();
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_VSCROLL: {
        RECT r;
        GetClientRect(handle_, &r);
        SCROLLINFO si{sizeof si, SIF_TRACKPOS};
        GetScrollInfo(handle_, SB_VERT, &si);
        int y = scrollY_;
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            y -= 40;
            break;
        case SB_LINEDOWN:
            y += 40;
            break;
        case SB_PAGEUP:
            y -= r.bottom;
            break;
        case SB_PAGEDOWN:
            y += r.bottom;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            y = si.nTrackPos;
            break;
        case SB_TOP:
            y = 0;
            break;
        case SB_BOTTOM:
            y = extentH_;
            break;
        default:
            return 0;
        }
        Send(wire::Writer(wire::Kind::ScrollTo).I32(scrollX_).I32(std::max(y, 0)).Frame());
        return 0;
    }
    case WM_MOUSEWHEEL: {
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ScreenToClient(handle_, &p);
        Send(wire::Writer(wire::Kind::Wheel).I32(GET_WHEEL_DELTA_WPARAM(wParam)).I32(p.x).I32(p.y).Frame());
        return 0;
    }
    case WM_KEYDOWN: {
        std::uint32_t code = 0;
        switch (wParam) {
        case VK_BACK:
            if (!caret_) {
                GoBack();
                return 0;
            }
            code = wire::kKeyBackspace;
            break;
        case VK_F5:
            Refresh();
            return 0;
        case VK_ESCAPE:
            if (busy_) {
                Stop();
                return 0;
            }
            code = wire::kKeyEscape;
            break;
        case VK_LEFT:
            code = wire::kKeyLeft;
            break;
        case VK_RIGHT:
            code = wire::kKeyRight;
            break;
        case VK_UP:
            code = wire::kKeyUp;
            break;
        case VK_DOWN:
            code = wire::kKeyDown;
            break;
        case VK_PRIOR:
            code = wire::kKeyPageUp;
            break;
        case VK_NEXT:
            code = wire::kKeyPageDown;
            break;
        case VK_HOME:
            code = wire::kKeyHome;
            break;
        case VK_END:
            code = wire::kKeyEnd;
            break;
        case VK_DELETE:
            code = wire::kKeyDelete;
            break;
        case VK_RETURN:
            code = wire::kKeyEnter;
            break;
        case VK_TAB:
            code = wire::kKeyTab;
            break;
        default:
            break;
        }
        if (code) {
            std::uint32_t mods = 0;
            if (GetKeyState(VK_SHIFT) < 0) mods |= wire::kShift;
            if (GetKeyState(VK_CONTROL) < 0) mods |= wire::kCtrl;
            Send(wire::Writer(wire::Kind::Key).U32(code).U32(mods).Frame());
            return 0;
        }
        break;
    }
    case WM_CHAR:
        // Characters for the page's fields; the keys above came as WM_KEYDOWN.
        if (wParam >= 0x20 && wParam != 0x7F) {
            const std::uint32_t mods = GetKeyState(VK_SHIFT) < 0 ? std::uint32_t{wire::kShift} : 0u;
            Send(wire::Writer(wire::Kind::Key).U32(static_cast<std::uint32_t>(wParam)).U32(mods).Frame());
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The second press of a double click is a press like the first: its
        // release follows a link once, as the first one's did.
        SetFocus();
        SetCapture(handle_);
        pressed_ = true;
        SendMouse(static_cast<int>(wire::MouseAction::Press), 1, lParam, wParam);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == handle_) ReleaseCapture();
        // A release without its press (a message a program sends) is a whole click.
        if (!pressed_) SendMouse(static_cast<int>(wire::MouseAction::Press), 1, lParam, wParam);
        pressed_ = false;
        SendMouse(static_cast<int>(wire::MouseAction::Release), 1, lParam, wParam);
        SyncWithRenderer();
        return 0;
    case WM_MOUSEMOVE:
        if (!tracking_) {
            TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, handle_, 0};
            tracking_ = TrackMouseEvent(&t) != 0;
        }
        SendMouse(static_cast<int>(wire::MouseAction::Move), 0, lParam, wParam);
        return 0;
    case WM_MOUSELEAVE:
        tracking_ = false;
        SendMouse(static_cast<int>(wire::MouseAction::Leave), 0, 0, 0);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            LPCTSTR shape = IDC_ARROW;
            switch (static_cast<wire::PointerShape>(pointer_)) {
            case wire::PointerShape::Hand:
                shape = IDC_HAND;
                break;
            case wire::PointerShape::Text:
                shape = IDC_IBEAM;
                break;
            case wire::PointerShape::Wait:
                shape = IDC_APPSTARTING;
                break;
            default:
                break;
            }
            SetCursor(LoadCursor(nullptr, shape));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return vcl::TCustomControl::Dispatch(msg, wParam, lParam);
}

} // namespace zul::web

#include <winsock2.h> // before windows.h, for the clients' sockets

#include "platform/webview/web_browser_win.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>

#include "platform/ftp/ftp_client_win.h"
#include "platform/ftp/ftp_protocol.h"
#include "platform/http/http_client_win.h"

namespace zul::web {

namespace {

constexpr const char* kAgent = "ZULPlayer/1.8 WebView";
constexpr int kLineStep = 40;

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

std::string WithoutFragment(const std::string& url) {
    return url.substr(0, url.find('#'));
}

std::string GuessType(const std::string& url) {
    const std::string l = Lower(url.substr(0, url.find_first_of("?#")));
    auto ends = [&](const char* e) {
        return l.size() >= std::strlen(e) && l.compare(l.size() - std::strlen(e), std::string::npos, e) == 0;
    };
    if (ends(".txt")) return "text/plain";
    if (ends(".gif")) return "image/gif";
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    if (ends(".bmp")) return "image/bmp";
    return "text/html";
}

} // namespace

// A fetch in flight: its abort reaches the client the worker uses.
struct TCppWebBrowser_V1::Job {
    std::atomic<bool> stop{false};
    std::mutex lock;
    http::THttpCli* http = nullptr;
    ftp::TMFtp* ftp = nullptr;
    void Abort() {
        stop = true;
        std::lock_guard<std::mutex> g(lock);
        if (http) http->Abort();
        if (ftp) ftp->Abort();
    }
};

struct TCppWebBrowser_V1::Inbox {
    std::mutex lock;
    HWND window = nullptr; // null once the control is gone
    struct Item {
        std::uint64_t serial;
        int picture; // -1: the page
        FetchResult page;
        std::shared_ptr<pic::TPicture> bitmap;
    };
    std::deque<Item> items;
    void Put(Item item) {
        std::lock_guard<std::mutex> g(lock);
        if (!window) return;
        items.push_back(std::move(item));
        PostMessageW(window, ArrivedMessage(), 0, 0);
    }
};

UINT TCppWebBrowser_V1::ArrivedMessage() {
    static const UINT msg = RegisterWindowMessageA("ZulWebViewFetched");
    return msg;
}

namespace {

FetchResult FetchHttp(const std::string& url, const FetchSettings& s, std::size_t maxBytes,
                      const std::shared_ptr<TCppWebBrowser_V1::Job>& job);

} // namespace

// The fetch itself, on a worker.
static FetchResult Fetch(const std::string& url, const FetchSettings& s, std::size_t maxBytes,
                         bool localAllowed, const std::shared_ptr<TCppWebBrowser_V1::Job>& job);

TCppWebBrowser_V1::TCppWebBrowser_V1(vcl::TWinControl* parent)
    : vcl::TCustomControl(parent), inbox_(std::make_shared<Inbox>()) {}

TCppWebBrowser_V1::~TCppWebBrowser_V1() {
    {
        std::lock_guard<std::mutex> g(inbox_->lock);
        inbox_->window = nullptr;
    }
    AbortJobs();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    for (auto& f : fonts_)
        DeleteObject(f.handle);
}

void TCppWebBrowser_V1::CreateParams(vcl::TCreateParams& p) {
    vcl::TCustomControl::CreateParams(p);
    p.className = "TCppWebBrowser_V1";
    p.style |= WS_VSCROLL | WS_TABSTOP | WS_CLIPCHILDREN;
}

void TCppWebBrowser_V1::AbortJobs() {
    for (auto& j : jobs_)
        j->Abort();
    jobs_.clear();
}

// Joins the workers that are done (each ends soon after its abort).
void TCppWebBrowser_V1::Reap() {
    if (threads_.size() < 8) return;
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

// ---- Navigation ------------------------------------------------------------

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
    if (!location_.empty()) Go(location_, Origin::History, kSameEntry, false);
}

void TCppWebBrowser_V1::Stop() {
    ++serial_;
    AbortJobs();
    if (busy_) {
        busy_ = false;
        complete_ = true;
        SetStatus("");
    }
}

void TCppWebBrowser_V1::Go(const std::string& rawUrl, Origin origin, int historyTarget, bool askFirst) {
    std::string url = rawUrl;
    if (url.empty()) return;
    if (FileUrlPath(url) && UrlScheme(url).empty()) { // a plain path becomes a file address
        std::string u = "file:///";
        for (char c : url)
            u += c == '\\' ? '/' : c;
        url = u;
    }
    const std::string scheme = UrlScheme(url);
    // A page from the network cannot open local files.
    const bool local = scheme == "file";
    if (local && origin == Origin::Page && fromNetwork_) {
        SetStatus("A page from the network cannot open a local file.");
        return;
    }
    if (askFirst && AddOnsCancel(url)) return;
    if (askFirst && OnBeforeNavigate2) {
        bool cancel = false;
        OnBeforeNavigate2(this, url, cancel);
        if (cancel) return;
    }
    if (scheme != "http" && scheme != "https" && scheme != "ftp" && scheme != "file" &&
        Lower(url) != "about:blank") {
        // Scripts, mail and other schemes: nothing of them runs here.
        SetStatus("Cannot open " + http::WithoutUserInfo(url));
        return;
    }
    // Leave what ran before.
    ++serial_;
    AbortJobs();
    historyTarget_ = historyTarget;
    busy_ = true;
    complete_ = false;
    SetStatus("Opening page " + http::WithoutUserInfo(url) + "...");
    if (Lower(url) == "about:blank") {
        FetchResult r;
        r.ok = true;
        r.finalUrl = url;
        r.contentType = "text/html";
        OnPageArrived(std::move(r), serial_);
        return;
    }
    StartFetch(url, origin != Origin::Page || !fromNetwork_);
}

void TCppWebBrowser_V1::StartFetch(const std::string& url, bool localAllowed) {
    Reap();
    auto job = std::make_shared<Job>();
    jobs_.push_back(job);
    const std::uint64_t serial = serial_;
    const FetchSettings settings = Settings;
    auto inbox = inbox_;
    threads_.emplace_back([job, inbox, serial, settings, url, localAllowed] {
        FetchResult r = Fetch(url, settings, settings.maxPageBytes, localAllowed, job);
        if (!job->stop) inbox->Put(Inbox::Item{serial, -1, std::move(r), nullptr});
    });
}

void TCppWebBrowser_V1::OnPageArrived(FetchResult result, std::uint64_t serial) {
    if (serial != serial_) return;
    const bool couldBack = CanGoBack(), couldForward = CanGoForward();
    const std::string url = result.finalUrl;
    // History: a new page cuts the forward entries; back and forward move the index.
    if (historyTarget_ == kNewEntry) {
        if (historyIndex_ + 1 < static_cast<int>(history_.size()))
            history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
        if (history_.empty() || history_.back() != url) history_.push_back(url);
        if (history_.size() > 100) history_.erase(history_.begin());
        historyIndex_ = static_cast<int>(history_.size()) - 1;
    } else if (historyTarget_ >= 0 && historyTarget_ < static_cast<int>(history_.size())) {
        historyIndex_ = historyTarget_;
    }
    historyTarget_ = kSameEntry;
    location_ = url;
    fromNetwork_ = UrlScheme(url) == "http" || UrlScheme(url) == "https" || UrlScheme(url) == "ftp";
    std::string html;
    if (!result.ok) {
        html = ErrorPage(url, result.error);
    } else {
        const std::string type = Lower(result.contentType.substr(0, result.contentType.find(';')));
        if (type.empty() || type == "text/html" || type == "application/xhtml+xml")
            html = std::move(result.body);
        else if (type == "text/plain")
            html = "<pre>" + EscapeHtml(result.body) + "</pre>";
        else if (type.rfind("image/", 0) == 0)
            html = "<img src=\"" + EscapeHtml(url) + "\">";
        else
            html = ErrorPage(url, "This view does not show files of the type " + type + ".");
    }
    ShowPage(html, url);
    if (OnNavigateComplete2) OnNavigateComplete2(this, url);
    UpdateCommands(couldBack, couldForward);
    StartPictures();
}

void TCppWebBrowser_V1::ShowPage(const std::string& html, const std::string& url) {
    page_ = std::make_unique<Page>(html, PageLimits);
    pageUrl_ = page_->Doc().base.empty() ? url : ResolveUrl(url, page_->Doc().base);
    pictures_.assign(page_->Pictures().size(), nullptr);
    scrollY_ = 0;
    hoverHref_.clear();
    title_ = page_->Doc().title.empty() ? url : page_->Doc().title;
    Relayout();
    if (OnTitleChange) OnTitleChange(this, title_);
}

void TCppWebBrowser_V1::StartPictures() {
    std::vector<std::pair<int, std::string>> wanted;
    const bool localAllowed = !fromNetwork_;
    for (std::size_t i = 0; i < page_->Pictures().size(); ++i) {
        if (static_cast<int>(wanted.size()) >= Settings.maxPictureFetches) break;
        const std::string src = ResolveUrl(pageUrl_, page_->Pictures()[i].src);
        const std::string scheme = UrlScheme(src);
        if (scheme == "http" || scheme == "https" || scheme == "ftp" || (scheme == "file" && localAllowed))
            wanted.emplace_back(static_cast<int>(i), WithoutFragment(src));
    }
    if (wanted.empty()) return Finish();
    Reap();
    auto job = std::make_shared<Job>();
    jobs_.push_back(job);
    const std::uint64_t serial = serial_;
    const FetchSettings settings = Settings;
    const int maxSide = PageLimits.maxPictureSide;
    auto inbox = inbox_;
    threads_.emplace_back([job, inbox, serial, settings, wanted, localAllowed, maxSide] {
        for (const auto& [index, src] : wanted) {
            if (job->stop) return;
            FetchResult r = Fetch(src, settings, settings.maxPictureBytes, localAllowed, job);
            auto picture = std::make_shared<pic::TPicture>();
            // The budget holds a picture to the largest side a page may show, squared.
            pic::PixelBudget budget(std::int64_t(maxSide) * maxSide);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(r.body.data());
            if (!r.ok || !picture->LoadFromBytes({bytes, r.body.size()}, nullptr, &budget) ||
                picture->Width() > maxSide || picture->Height() > maxSide)
                picture.reset();
            if (job->stop) return;
            inbox->Put(Inbox::Item{serial, index, {}, std::move(picture)});
        }
        inbox->Put(Inbox::Item{serial, -2, {}, nullptr}); // all pictures done
    });
}

void TCppWebBrowser_V1::OnPictureArrived(int index, std::shared_ptr<pic::TPicture> picture,
                                         std::uint64_t serial) {
    if (serial != serial_ || index < 0 || static_cast<std::size_t>(index) >= pictures_.size()) return;
    pictures_[static_cast<std::size_t>(index)] = std::move(picture);
    Relayout();
}

void TCppWebBrowser_V1::Finish() {
    busy_ = false;
    complete_ = true;
    SetStatus("Done");
    if (OnDocumentComplete) OnDocumentComplete(this, location_);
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

void TCppWebBrowser_V1::FollowLink(const LinkArea& link, bool newWindow) {
    const std::string url = ResolveUrl(pageUrl_, link.href);
    if (newWindow && OnNewWindow2) {
        bool cancel = false;
        OnNewWindow2(this, url, cancel);
        if (cancel) return;
    }
    if (WithoutFragment(url) == WithoutFragment(location_) && url.find('#') != std::string::npos) return;
    Go(url, Origin::Page, kNewEntry, true);
}

std::optional<POINT> TCppWebBrowser_V1::LinkPoint(const std::string& href) const {
    for (const auto& l : layout_.links)
        if (l.href == href) return POINT{l.x + std::min(l.w / 2, 10), l.y + l.h / 2};
    return std::nullopt;
}

// ---- Pages of our own ------------------------------------------------------

std::string TCppWebBrowser_V1::ErrorPage(const std::string& url, const std::string& reason) {
    // The title names the reason too: the owner shows it in its caption. The
    // address is shown without a login it may carry.
    return "<html><head><title>Cannot open the page: " + EscapeHtml(reason) +
           "</title><style>h1 { color: #a00000; font-size: 20px }"
           " p.reason { color: #404040 }</style></head><body><h1>Cannot open the page</h1><p>" +
           EscapeHtml(http::WithoutUserInfo(url)) + "</p><p class=reason>" + EscapeHtml(reason) +
           "</p><p>Check the address and the network settings, then try again.</p></body></html>";
}

std::string TCppWebBrowser_V1::ListingPage(const std::string& url,
                                           const std::vector<std::pair<std::string, bool>>& entries) {
    std::string base = url;
    if (base.empty() || base.back() != '/') base += '/';
    std::string html = "<html><head><title>" + EscapeHtml(url) + "</title></head><body><h2>Index of " +
                       EscapeHtml(url) + "</h2><ul><li><a href=\"../\">Parent folder</a>";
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
        html += "<li><a href=\"" + EscapeHtml(href) + "\">" + EscapeHtml(name) + (folder ? "/" : "") + "</a>";
    }
    return html + "</ul></body></html>";
}

// ---- Fetching (workers) ----------------------------------------------------

namespace {

FetchResult FetchHttp(const std::string& url, const FetchSettings& s, std::size_t maxBytes,
                      const std::shared_ptr<TCppWebBrowser_V1::Job>& job) {
    FetchResult r;
    r.finalUrl = url;
    http::THttpCli cli;
    cli.URL = url;
    cli.Agent = kAgent;
    cli.Proxy = s.proxyHost;
    cli.ProxyPort = s.proxyHost.empty() ? std::string() : std::to_string(s.proxyPort);
    cli.ProxyUsername = s.proxyUser;
    cli.ProxyPassword = s.proxyPassword;
    cli.TimeOutMs = s.timeoutMs;
    cli.MaxRedirects = s.maxRedirects;
    cli.NoCache = false;
    bool tooLarge = false;
    cli.OnDocData = [&](const char* data, std::size_t n) {
        if (r.body.size() + n > maxBytes) {
            r.body.append(data, maxBytes - r.body.size());
            tooLarge = true;
            cli.Abort();
            return;
        }
        r.body.append(data, n);
    };
    {
        std::lock_guard<std::mutex> g(job->lock);
        job->http = &cli;
    }
    if (job->stop) cli.Abort();
    try {
        cli.Get();
        r.ok = true;
    } catch (const http::THttpException& e) {
        if (tooLarge) {
            r.ok = true; // the page shows as far as the bound
        } else {
            r.status = e.StatusCode;
            // A secure connection that failed names its reason (an untrusted
            // issuer, a name mismatch, ...); nothing is fetched in the clear.
            r.error = http::IsTlsErrorNumber(e.StatusCode) ? std::string(e.what())
                      : e.StatusCode >= 300 && e.StatusCode < 600
                          ? "The server answered " + std::to_string(e.StatusCode) + "."
                          : std::string("The server cannot be reached: ") + e.what();
        }
    } catch (const std::exception& e) {
        r.error = e.what();
    }
    {
        std::lock_guard<std::mutex> g(job->lock);
        job->http = nullptr;
    }
    if (!cli.Location().empty()) r.finalUrl = cli.Location();
    r.contentType = cli.ContentType();
    if (r.ok && r.status == 0) r.status = cli.StatusCode();
    return r;
}

FetchResult FetchFtp(const std::string& url, const FetchSettings& s, std::size_t maxBytes,
                     const std::shared_ptr<TCppWebBrowser_V1::Job>& job) {
    FetchResult r;
    r.finalUrl = url;
    // ftp://[user[:password]@]host[:port]/path
    std::string rest = url.substr(6);
    const std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
    ftp::TMFtp cli;
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        const std::string login = authority.substr(0, at);
        cli.Username = login.substr(0, login.find(':'));
        if (login.find(':') != std::string::npos) cli.Password = login.substr(login.find(':') + 1);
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
    bool tooLarge = false;
    cli.OnPacketRecived = [&](const char* data, std::size_t n) {
        if (r.body.size() + n > maxBytes) {
            tooLarge = true;
            cli.Abort();
            return;
        }
        r.body.append(data, n);
    };
    {
        std::lock_guard<std::mutex> g(job->lock);
        job->ftp = &cli;
    }
    if (job->stop) cli.Abort();
    const std::string decoded = PercentDecode(path);
    int code = cli.Login();
    if (code == 0) {
        if (decoded.back() == '/') {
            code = cli.ChangeDirectory(decoded);
            if (code == 0) code = cli.Refresh();
            if (code == 0) {
                r.ok = true;
                r.contentType = "text/html";
                r.body = TCppWebBrowser_V1::ListingPage(url, entries);
            }
        } else {
            code = cli.GetFile(decoded);
            if (code == 0 || tooLarge) {
                r.ok = true;
                r.contentType = GuessType(url);
            }
        }
    }
    if (!r.ok) r.error = "The FTP server refused: " + cli.LastReply();
    cli.Disconnect();
    {
        std::lock_guard<std::mutex> g(job->lock);
        job->ftp = nullptr;
    }
    return r;
}

} // namespace

static FetchResult Fetch(const std::string& rawUrl, const FetchSettings& s, std::size_t maxBytes,
                         bool localAllowed, const std::shared_ptr<TCppWebBrowser_V1::Job>& job) {
    const std::string url = WithoutFragment(rawUrl);
    const std::string scheme = UrlScheme(url);
    if (scheme == "http" || scheme == "https") return FetchHttp(url, s, maxBytes, job);
    if (scheme == "ftp") return FetchFtp(url, s, maxBytes, job);
    FetchResult r;
    r.finalUrl = rawUrl;
    if (scheme == "file") {
        const auto path = FileUrlPath(url);
        if (!localAllowed || !path) {
            r.error = "A page from the network cannot open a local file.";
            return r;
        }
        auto bytes = pic::ReadWholeFile(*path, maxBytes);
        if (!bytes) {
            r.error = "The file " + *path + " cannot be read.";
            return r;
        }
        r.ok = true;
        r.body.assign(bytes->begin(), bytes->end());
        r.contentType = GuessType(url);
        return r;
    }
    r.error = "This view does not open addresses of the kind " + scheme + ".";
    return r;
}

// ---- Layout and painting ----------------------------------------------------

HFONT TCppWebBrowser_V1::FontFor(const Font& f) {
    for (const auto& e : fonts_)
        if (e.font == f) return e.handle;
    if (fonts_.size() > 64) { // a page of many sizes: start the cache again
        for (auto& e : fonts_)
            DeleteObject(e.handle);
        fonts_.clear();
    }
    HFONT h = CreateFontW(-f.size, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, f.underline, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          f.mono ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS,
                          f.mono ? L"Courier New" : L"Arial");
    fonts_.push_back(FontEntry{f, h});
    return h;
}

namespace {

class GdiMeasurer : public Measurer {
  public:
    explicit GdiMeasurer(std::function<HFONT(const Font&)> fontFor)
        : dc_(CreateCompatibleDC(nullptr)), fontFor_(std::move(fontFor)) {}
    ~GdiMeasurer() override { DeleteDC(dc_); }
    GdiMeasurer(const GdiMeasurer&) = delete;
    GdiMeasurer& operator=(const GdiMeasurer&) = delete;
    int TextWidth(const Font& f, std::string_view utf8) override {
        SelectObject(dc_, fontFor_(f));
        const std::wstring w = Wide(std::string(utf8));
        SIZE size{};
        GetTextExtentPoint32W(dc_, w.c_str(), static_cast<int>(w.size()), &size);
        return size.cx;
    }
    int LineHeight(const Font& f) override {
        SelectObject(dc_, fontFor_(f));
        TEXTMETRICW tm{};
        GetTextMetricsW(dc_, &tm);
        return tm.tmHeight + tm.tmExternalLeading;
    }

  private:
    HDC dc_;
    std::function<HFONT(const Font&)> fontFor_;
};

COLORREF Ref(std::uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

void TCppWebBrowser_V1::Relayout() {
    if (!page_) {
        layout_ = Layout{};
    } else {
        int width = width_;
        if (HandleAllocated()) {
            RECT r;
            GetClientRect(handle_, &r);
            width = r.right;
        }
        GdiMeasurer m([this](const Font& f) { return FontFor(f); });
        layout_ = page_->LayOut(std::max(width, 100), m, [this](int i) -> std::optional<std::pair<int, int>> {
            const auto& p = pictures_[static_cast<std::size_t>(i)];
            if (!p) return std::nullopt;
            return std::pair{p->Width(), p->Height()};
        });
    }
    UpdateScrollBar();
    if (HandleAllocated()) InvalidateRect(handle_, nullptr, FALSE);
}

void TCppWebBrowser_V1::UpdateScrollBar() {
    if (!HandleAllocated()) return;
    RECT r;
    GetClientRect(handle_, &r);
    scrollY_ = std::clamp(scrollY_, 0, std::max(layout_.height - static_cast<int>(r.bottom), 0));
    SCROLLINFO si{sizeof si,
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  std::max(layout_.height - 1, 0),
                  static_cast<UINT>(std::max<LONG>(r.bottom, 0)),
                  scrollY_,
                  0};
    SetScrollInfo(handle_, SB_VERT, &si, TRUE);
}

void TCppWebBrowser_V1::ScrollTo(int y) {
    RECT r{};
    if (HandleAllocated()) GetClientRect(handle_, &r);
    const int to = std::clamp(y, 0, std::max(layout_.height - static_cast<int>(r.bottom), 0));
    if (to == scrollY_) return;
    scrollY_ = to;
    UpdateScrollBar();
    if (HandleAllocated()) InvalidateRect(handle_, nullptr, FALSE);
}

void TCppWebBrowser_V1::Resize() {
    Relayout();
}

void TCppWebBrowser_V1::Paint(HDC dc) {
    RECT rc;
    GetClientRect(handle_, &rc);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, std::max<LONG>(rc.right, 1), std::max<LONG>(rc.bottom, 1));
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    HBRUSH bg = CreateSolidBrush(Ref(layout_.background));
    FillRect(mem, &rc, bg);
    DeleteObject(bg);
    SetBkMode(mem, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(mem, GetStockObject(DEFAULT_GUI_FONT));
    for (const zul::web::DrawItem& it : layout_.items) {
        const int y = it.y - scrollY_;
        if (y > rc.bottom || y + it.h < 0) continue;
        switch (it.kind) {
        case zul::web::DrawItem::Kind::Fill: {
            RECT r{it.x, y, it.x + it.w, y + it.h};
            HBRUSH b = CreateSolidBrush(Ref(it.color));
            FillRect(mem, &r, b);
            DeleteObject(b);
            break;
        }
        case zul::web::DrawItem::Kind::Text: {
            SelectObject(mem, FontFor(it.font));
            SetTextColor(mem, Ref(it.color));
            const std::wstring w = Wide(it.text);
            TextOutW(mem, it.x, y, w.c_str(), static_cast<int>(w.size()));
            break;
        }
        case zul::web::DrawItem::Kind::Picture: {
            const auto& p = it.picture >= 0 && static_cast<std::size_t>(it.picture) < pictures_.size()
                                ? pictures_[static_cast<std::size_t>(it.picture)]
                                : nullptr;
            if (p) {
                vcl::DrawPixels(mem, p->Pixels(), it.x, y, it.w, it.h);
            } else { // a frame where a picture is missing or still coming
                RECT r{it.x, y, it.x + it.w, y + it.h};
                FrameRect(mem, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
            }
            break;
        }
        }
    }
    if (GetFocus() == handle_) {
        RECT f = rc;
        DrawFocusRect(mem, &f);
    }
    BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
}

// ---- Messages ----------------------------------------------------------------

LRESULT TCppWebBrowser_V1::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == ArrivedMessage()) {
        std::deque<Inbox::Item> items;
        {
            std::lock_guard<std::mutex> g(inbox_->lock);
            items.swap(inbox_->items);
        }
        for (auto& item : items) {
            if (item.serial != serial_) continue;
            if (item.picture == -1)
                OnPageArrived(std::move(item.page), item.serial);
            else if (item.picture == -2)
                Finish();
            else
                OnPictureArrived(item.picture, std::move(item.bitmap), item.serial);
        }
        return 0;
    }
    switch (msg) {
    case WM_CREATE: {
        std::lock_guard<std::mutex> g(inbox_->lock);
        inbox_->window = handle_;
        break;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(handle_, nullptr, FALSE);
        break;
    case WM_VSCROLL: {
        RECT r;
        GetClientRect(handle_, &r);
        SCROLLINFO si{sizeof si, SIF_TRACKPOS};
        GetScrollInfo(handle_, SB_VERT, &si);
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            ScrollTo(scrollY_ - kLineStep);
            break;
        case SB_LINEDOWN:
            ScrollTo(scrollY_ + kLineStep);
            break;
        case SB_PAGEUP:
            ScrollTo(scrollY_ - r.bottom);
            break;
        case SB_PAGEDOWN:
            ScrollTo(scrollY_ + r.bottom);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            ScrollTo(si.nTrackPos);
            break;
        case SB_TOP:
            ScrollTo(0);
            break;
        case SB_BOTTOM:
            ScrollTo(layout_.height);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        ScrollTo(scrollY_ - GET_WHEEL_DELTA_WPARAM(wParam) * kLineStep * 3 / WHEEL_DELTA);
        return 0;
    case WM_KEYDOWN: {
        RECT r;
        GetClientRect(handle_, &r);
        switch (wParam) {
        case VK_UP:
            ScrollTo(scrollY_ - kLineStep);
            return 0;
        case VK_DOWN:
            ScrollTo(scrollY_ + kLineStep);
            return 0;
        case VK_PRIOR:
            ScrollTo(scrollY_ - r.bottom);
            return 0;
        case VK_NEXT:
        case VK_SPACE:
            ScrollTo(scrollY_ + r.bottom);
            return 0;
        case VK_HOME:
            ScrollTo(0);
            return 0;
        case VK_END:
            ScrollTo(layout_.height);
            return 0;
        case VK_BACK:
            GoBack();
            return 0;
        case VK_F5:
            Refresh();
            return 0;
        case VK_ESCAPE:
            Stop();
            return 0;
        default:
            break;
        }
        break;
    }
    case WM_LBUTTONDOWN:
        SetFocus();
        return 0;
    case WM_LBUTTONUP: {
        const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam)) + scrollY_;
        if (const LinkArea* link = layout_.LinkAt(x, y)) {
            // target="_blank" asks for a new window.
            bool blank = false;
            if (page_)
                for (const Node& n : page_->Doc().nodes)
                    if (n.tag == "a" && n.Attr("href") && *n.Attr("href") == link->href && n.Attr("target") &&
                        Lower(*n.Attr("target")) == "_blank")
                        blank = true;
            const LinkArea copy = *link; // the layout may change under the events
            FollowLink(copy, blank);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam)) + scrollY_;
        const LinkArea* link = layout_.LinkAt(x, y);
        const std::string href = link ? ResolveUrl(pageUrl_, link->href) : std::string();
        if (href != hoverHref_) {
            hoverHref_ = href;
            SetStatus(href.empty() ? (busy_ ? status_ : std::string("Done")) : href);
        }
        break;
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursor(nullptr, hoverHref_.empty() ? IDC_ARROW : IDC_HAND));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return vcl::TCustomControl::Dispatch(msg, wParam, lParam);
}

} // namespace zul::web

#include "net/content_probe_win.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/http/http_client_win.h"

namespace zul::net {

namespace {

constexpr const char* kAgent = "ZULPlayer/1.8 WireLib/1.42";
constexpr auto kIdlePoll = std::chrono::milliseconds(200);

char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The URL a question asks: spaces written as "%20", a missing scheme taken as http.
std::string RequestUrl(const std::string& name) {
    std::string url;
    for (char c : name) {
        if (c == ' ')
            url += "%20";
        else
            url += c;
    }
    if (GetURLProtocol(url).empty()) url = "http://" + url;
    return url;
}

std::string OriginOf(const std::string& url) {
    auto parsed = zul::http::ParseHttpUrl(url);
    return parsed ? parsed->Origin() : std::string();
}

} // namespace

std::string ContentTypeOfHeaders(const std::vector<std::string>& lines) {
    static const std::string key = "content-type:";
    for (const auto& line : lines) {
        std::string low(line);
        std::transform(low.begin(), low.end(), low.begin(), LowerChar);
        size_t at = low.find(key);
        if (at == std::string::npos) continue;
        std::string value = line.substr(at + key.size());
        size_t a = value.find_first_not_of(" \t");
        size_t b = value.find_last_not_of(" \t\r\n");
        return a == std::string::npos ? std::string() : value.substr(a, b - a + 1);
    }
    return {};
}

// ---------------------------------------------------------------- items

TICheckItem::TICheckItem(IFILEDATA* entry) : Entry(entry), OwnsEntry(false) {}

TICheckItem::TICheckItem(const TICheckItem& other) : Entry(new IFILEDATA()), OwnsEntry(true) {
    Entry->Name = other.Entry ? other.Entry->Name : std::string();
}

TICheckItem::~TICheckItem() {
    if (OwnsEntry) delete Entry;
}

void CopyCheckItem(const TICheckItem& from, TICheckItem& to) {
    if (from.Entry && to.Entry) {
        to.Entry->Name = from.Entry->Name;
        to.Entry->Description = from.Entry->Description;
    }
    to.ContentType = from.ContentType;
    to.Headers = from.Headers;
}

// ---------------------------------------------------------------- pool

TICheckContentType::TICheckContentType() = default;

TICheckContentType::~TICheckContentType() {
    {
        std::lock_guard<std::mutex> g(lock_);
        for (auto& t : threads_)
            t->CloseThread();
    }
    WaitUntilDone();
    std::lock_guard<std::mutex> g(lock_);
    queue_.Clear(true);
    answered_.Clear(true);
}

void TICheckContentType::AddUrlToQueue(TICheckItem* item) {
    if (!item) return;
    std::lock_guard<std::mutex> g(lock_);
    ++itemsLeft_;
    queue_.Add(item);
    // Threads on their way out take no more questions.
    const int serving = static_cast<int>(threads_.size()) - leaving_;
    if (serving < MaxThreads) {
        TICheckContentTypeThreadParams o = options_;
        o.TimeOut = TimeOut;
        threads_.push_back(TICheckContentTypeThread::Start(this, o));
    }
}

TICheckItem* TICheckContentType::GetNextUrl() {
    std::lock_guard<std::mutex> g(lock_);
    if (queue_.GetCount() == 0) return nullptr;
    TICheckItem* item = queue_[0];
    queue_.RemoveAt(0);
    return item;
}

TICheckItem* TICheckContentType::TakeNextFor(TICheckContentTypeThread* t) {
    std::lock_guard<std::mutex> g(lock_);
    if (queue_.GetCount() > 0 && !t->stop_) {
        TICheckItem* item = queue_[0];
        queue_.RemoveAt(0);
        return item;
    }
    if (!t->leaving_) {
        t->leaving_ = true;
        ++leaving_;
    }
    return nullptr;
}

void TICheckContentType::ClearQueue() {
    std::lock_guard<std::mutex> g(lock_);
    queue_.Clear(true);
    itemsLeft_ = 0;
}

void TICheckContentType::SetOptions(const TICheckContentTypeThreadParams& options) {
    {
        std::lock_guard<std::mutex> g(lock_);
        TimeOut = options.TimeOut;
        options_.Port = options.Port;
        options_.ProxyPort = options.ProxyPort;
        options_.ProxyHost = options.ProxyHost;
        options_.ProxyUserName = options.ProxyUserName;
        options_.ProxyPassword = options.ProxyPassword;
    }
    ReInit();
}

void TICheckContentType::ReInit() {
    std::lock_guard<std::mutex> g(lock_);
    TICheckContentTypeThreadParams o = options_;
    o.TimeOut = TimeOut;
    for (auto& t : threads_)
        t->SetOptions(o);
}

void TICheckContentType::Disconnect(bool wait) {
    {
        std::lock_guard<std::mutex> g(lock_);
        for (auto& t : threads_)
            t->CloseThread();
    }
    if (wait) WaitUntilDone();
}

int TICheckContentType::WaitUntilDone() {
    // No overall bound: every request ends by its own time-out or by Abort.
    while (RunningThreads() > 0)
        std::this_thread::sleep_for(kIdlePoll);
    return lastError_.load();
}

void TICheckContentType::Abort() {
    Disconnect(true);
    ClearQueue();
    WaitUntilDone();
}

int TICheckContentType::GetFileContentType(TICheckItem* item) {
    AddUrlToQueue(item);
    return WaitUntilDone();
}

void TICheckContentType::SetLastError(int code) {
    lastError_ = code;
}

int TICheckContentType::ItemsLeft() {
    std::lock_guard<std::mutex> g(lock_);
    return itemsLeft_;
}

int TICheckContentType::RunningThreads() {
    std::lock_guard<std::mutex> g(lock_);
    return static_cast<int>(threads_.size());
}

bool TICheckContentType::IsAnswered(const TICheckItem* item) {
    std::lock_guard<std::mutex> g(lock_);
    return std::find(answered_.begin(), answered_.end(), item) != answered_.end();
}

int TICheckContentType::AnsweredCount() {
    std::lock_guard<std::mutex> g(lock_);
    return answered_.GetCount();
}

void TICheckContentType::CountDone() {
    if (itemsLeft_ > 0) --itemsLeft_;
}

void TICheckContentType::DetachThread(TICheckContentTypeThread* t) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = std::find_if(threads_.begin(), threads_.end(), [t](const auto& p) { return p.get() == t; });
    if (it == threads_.end()) return;
    if (t->leaving_) --leaving_;
    threads_.erase(it);
}

void TICheckContentType::OnTICheckContentTypeThreadNeedAuthentication(TICheckContentTypeThread*,
                                                                      const std::string& url,
                                                                      std::string& user,
                                                                      std::string& password, bool& ok,
                                                                      int kind) {
    if (OnNeedAuthentication) OnNeedAuthentication(this, url, user, password, ok, kind);
    if (!ok) return;
    std::lock_guard<std::mutex> g(lock_);
    if (kind == 3) {
        options_.ProxyUserName = user;
        options_.ProxyPassword = password;
    } else if (kind == 1) {
        options_.UserName = user;
        options_.Password = password;
    }
}

void TICheckContentType::OnTICheckContentTypeThreadTransferDone(TICheckContentTypeThread* t) {
    if (OnTransferDone) OnTransferDone(this, t);
    // The last thing the thread does with the pool.
    DetachThread(t);
}

void TICheckContentType::OnTICheckContentTypeThreadError(TICheckContentTypeThread*, IFILEDATA* entry,
                                                         int code) {
    {
        std::lock_guard<std::mutex> g(lock_);
        CountDone();
    }
    SetLastError(code);
    if (OnError) OnError(this, entry, GetErrorMessage(code), code);
}

void TICheckContentType::OnTICheckContentTypeThreadItemContent(TICheckContentTypeThread*, TICheckItem* item,
                                                               bool answered) {
    {
        std::lock_guard<std::mutex> g(lock_);
        CountDone();
        if (answered) answered_.Add(item);
    }
    if (OnItemContent) OnItemContent(this, item);
}

// ---------------------------------------------------------------- thread

std::shared_ptr<TICheckContentTypeThread>
TICheckContentTypeThread::Start(TICheckContentType* pool, const TICheckContentTypeThreadParams& options) {
    std::shared_ptr<TICheckContentTypeThread> t(new TICheckContentTypeThread());
    t->pool_ = pool;
    t->options_ = options;
    t->self_ = t;
    std::thread([t] { t->Run(); }).detach();
    return t;
}

TICheckContentTypeThread::~TICheckContentTypeThread() = default;

void TICheckContentTypeThread::SetOptions(const TICheckContentTypeThreadParams& options) {
    std::lock_guard<std::mutex> g(optionsLock_);
    options_ = options;
}

void TICheckContentTypeThread::CloseThread() {
    done_ = true;
    stop_ = true;
    Disconnect();
}

void TICheckContentTypeThread::Disconnect() {
    std::lock_guard<std::mutex> g(clientLock_);
    if (client_) client_->Abort();
}

void TICheckContentTypeThread::SetError(int code) {
    errorCode_ = code;
    done_ = true;
}

void TICheckContentTypeThread::CheckError(int code) {
    if (code >= 10000 && code <= 11999) SetError(code);
}

void TICheckContentTypeThread::Run() {
    // The thread owns itself until it ends.
    auto keep = std::move(self_);
    try {
        Execute();
    } catch (...) {
        // Nothing may escape the thread; the pool still learns that it ended.
    }
    pool_->OnTICheckContentTypeThreadTransferDone(this);
}

void TICheckContentTypeThread::HeaderEnd(TICheckItem* item) {
    int status = 0;
    {
        std::lock_guard<std::mutex> g(clientLock_);
        if (client_) status = client_->StatusCode();
    }
    if (status == 401) {
        std::string user, password;
        bool ok = false;
        if (!authAsked_) {
            authAsked_ = true;
            pool_->OnTICheckContentTypeThreadNeedAuthentication(this, RequestUrl(item->Entry->Name), user,
                                                                password, ok, 1);
        }
        if (ok) {
            // Asked again with the login; it is kept for this server only.
            logins_[OriginOf(RequestUrl(item->Entry->Name))] = {user, password};
            retry_ = true;
        } else {
            SetError(401);
        }
    } else if (status >= 400 && status <= 599 && errorCode_ == 0) {
        SetError(status);
    }
}

void TICheckContentTypeThread::Ask(TICheckItem* item) {
    const std::string url = RequestUrl(item->Entry ? item->Entry->Name : std::string());
    done_ = false;
    authAsked_ = false;
    auto endUnanswered = [&] {
        // Stopped: the question ends without an answer.
        {
            std::lock_guard<std::mutex> g(pool_->lock_);
            pool_->CountDone();
        }
        delete item;
    };
    for (;;) {
        if (stop_) return endUnanswered();
        errorCode_ = 0;
        retry_ = false;
        zul::http::THttpCli http;
        {
            std::lock_guard<std::mutex> g(optionsLock_);
            http.Proxy = options_.ProxyHost;
            http.ProxyPort = std::to_string(options_.ProxyPort);
            http.ProxyUsername = options_.ProxyUserName;
            http.ProxyPassword = options_.ProxyPassword;
            http.TimeOutMs = options_.TimeOut;
        }
        http.Agent = kAgent;
        http.NoCache = true;
        http.ModifiedSince = 0;
        http.MultiThreaded = true;
        auto login = logins_.find(OriginOf(url));
        if (login != logins_.end()) {
            http.Username = login->second.first;
            http.Password = login->second.second;
        }
        http.OnHeaderEnd = [this, item] { HeaderEnd(item); };
        http.URL = url;
        {
            std::lock_guard<std::mutex> g(clientLock_);
            client_ = &http;
        }
        // A stop that came before the client was published aborts it here.
        if (stop_) http.Abort();
        try {
            http.Head();
        } catch (const zul::http::THttpException& e) {
            http.URL.clear();
            CheckError(e.StatusCode);
        } catch (const std::exception&) {
            SetError(10053); // the connection failed in a way the client did not number
        }
        std::vector<std::string> lines = http.RcvdHeader();
        {
            std::lock_guard<std::mutex> g(clientLock_);
            client_ = nullptr;
        }
        if (retry_ && !stop_) continue;
        if (errorCode_ != 0) {
            pool_->OnTICheckContentTypeThreadError(this, item->Entry, errorCode_);
            delete item;
            return;
        }
        if (stop_) return endUnanswered();
        // An answer, with or without a Content-Type line: either way the
        // question is done and the queue goes on.
        done_ = true;
        item->ContentType = ContentTypeOfHeaders(lines);
        item->Headers.clear();
        for (const auto& l : lines)
            item->Headers += l + "\r\n";
        pool_->OnTICheckContentTypeThreadItemContent(this, item, true);
        return;
    }
}

void TICheckContentTypeThread::Execute() {
    while (!stop_) {
        TICheckItem* item = pool_->TakeNextFor(this);
        if (!item) return;
        Ask(item);
    }
    // Stopped: leave the queue to the pool.
    (void)pool_->TakeNextFor(this);
}

// ---------------------------------------------------------------- one question

int CheckItemContentType(TICheckItem& item, const TICheckContentTypeThreadParams& options) {
    TICheckContentType pool;
    pool.SetOptions(options);
    pool.OnNeedAuthentication = options.OnNeedAuthentication;
    pool.OnItemContent = options.OnItemContent;
    pool.OnError = options.OnError;
    pool.OnTransferDone = options.OnTransferDone;
    pool.OnStatus = options.OnStatus;
    auto* copy = new TICheckItem(item);
    int result = pool.GetFileContentType(copy);
    if (pool.IsAnswered(copy)) CopyCheckItem(*copy, item);
    return result;
}

std::string GetURLContentType(const std::string& url, const TICheckContentTypeThreadParams& options) {
    IFILEDATA entry;
    entry.Name = url;
    TICheckItem item(&entry);
    if (CheckItemContentType(item, options) != 0) return {};
    return item.ContentType;
}

} // namespace zul::net

#include <windows.h>

#include <thread>

#include "net/transfer_win.h"
#include "net/url_texts.h"

namespace zul::net {

TIHTTPFTPStream::TIHTTPFTPStream(const std::string& location, const std::string& folder,
                                 const std::string& fileName)
    : TIMapedMemStream(folder, fileName, true) {
    FileLocation = location;
    if (!location.empty()) GetFile(location, false);
}

TIHTTPFTPStream::~TIHTTPFTPStream() {
    Disconnect(true);
}

TIHTTPFTPThreadParams TIHTTPFTPStream::MakeParams(bool withConnection, bool withRetry) {
    TIHTTPFTPThreadParams p;
    if (withConnection) {
        p.FtpProxyPassword = FtpProxyPassword;
        p.FtpProxyPort = FtpProxyPort;
        p.FtpProxyAddress = FtpProxyAddress;
        p.FtpProxyType = FtpProxyType;
        p.FtpProxyLogin = FtpProxyLogin;
        p.HttpProxyPort = HttpProxyPort;
        p.HttpProxyAddress = HttpProxyAddress;
        p.HttpProxyLogin = HttpProxyLogin;
        p.HttpProxyPassword = HttpProxyPassword;
        p.ServerPassword = ServerPassword;
        p.ServerUserName = ServerUserName;
        p.Port = ServerPort;
        p.SpareOption = SpareOption;
        p.TimeOut = TimeOut;
        p.Rollback = ResumeRollback;
        if (withRetry) p.RetryCount = RetryCount;
    }
    auto& h = p.Handlers;
    h.LoginSuccess = [this](int v) { OnThreadLoginSuccess(v); };
    h.NeedAuthentication = [this](const std::string& u, std::string& n, std::string& pw, bool& ok, int k) {
        OnThreadNeedAuthentication(u, n, pw, ok, k);
    };
    h.TransferDone = [this] {
        std::shared_ptr<TIHTTPFTPThread> t;
        {
            std::lock_guard<std::mutex> g(stateMutex_);
            t = thread_;
        }
        OnThreadTransferDone(t && t->Success());
    };
    h.Error = [this](int n) { OnThreadError(n); };
    h.Status = [this](int t, const std::string& s) { OnThreadStatus(t, s); };
    return p;
}

int TIHTTPFTPStream::StartThread(const std::string& location, int mode, TIHTTPFTPThreadParams& p) {
    SetTransferFinished(false);
    auto t = TIHTTPFTPThread::Start(location, mode, p, this);
    {
        std::lock_guard<std::mutex> g(stateMutex_);
        // The thread may already be done (a replay of nothing); keep the
        // reference only while it runs.
        if (!IsTransferFinished()) thread_ = t;
    }
    Protocol = p.Protocol;
    return 1;
}

void TIHTTPFTPStream::SetOptions(const TInternetClientOptions& o) {
    TimeOut = o.TimeOut;
    ServerPassword = o.ServerPassword;
    ServerUserName = o.ServerUserName;
    ServerPort = o.Port;
    FtpProxyPort = o.FtpProxyPort;
    FtpProxyAddress = o.FtpProxyAddress;
    FtpProxyType = o.FtpProxyType;
    FtpProxyLogin = o.FtpProxyLogin;
    FtpProxyPassword = o.FtpProxyPassword;
    SpareOption = o.SpareOption;
    HttpProxyPort = o.HttpProxyPort;
    HttpProxyAddress = o.HttpProxyAddress;
    HttpProxyLogin = o.HttpProxyLogin;
    HttpProxyPassword = o.HttpProxyPassword;
}

std::string TIHTTPFTPStream::GetContentType() {
    std::lock_guard<std::mutex> g(stateMutex_);
    for (const auto& l : headerLines_) {
        size_t p = l.find("Content-Type:");
        if (p != std::string::npos) return p + 14 <= l.size() ? l.substr(p + 14) : std::string();
    }
    return {};
}

std::string TIHTTPFTPStream::GetLocation() {
    return FileLocation.empty() ? FolderLocation : FileLocation;
}

void TIHTTPFTPStream::GetFile(const std::string& location, bool keepData) {
    Disconnect(true);
    FileLocation = location;
    FolderLocation.clear();
    Complete = false;
    Suspended = false;
    CanResume = false;
    SizeReported = false;
    Mode = kModeFile;
    SetTransferResult(0);
    if (!keepData) {
        SetFullSize(0);
        SetRingMode(-1);
        Truncate(0);
        Clear();
    }
    ReadFile(location);
}

int TIHTTPFTPStream::ReadFile(const std::string& location) {
    if (location.empty()) return 0;
    auto p = MakeParams(true, true);
    p.Handlers.PacketReceived = [this](std::int64_t o, std::int32_t z, const void* b, std::int32_t n) {
        OnThreadPacketReceived(o, z, b, n);
    };
    return StartThread(location, Mode, p);
}

void TIHTTPFTPStream::GetDir(const std::string& location) {
    Disconnect(true);
    FolderLocation = location;
    FileLocation.clear();
    Suspended = false;
    Mode = kModeDir;
    CanResume = false;
    SizeReported = false;
    Complete = false;
    SetTransferResult(0);
    SetFullSize(0);
    SetRingMode(-1);
    Truncate(0);
    Clear();
    ReadDir(location);
}

int TIHTTPFTPStream::ReadDir(const std::string& location) {
    if (location.empty()) return 0;
    auto p = MakeParams(true, false);
    p.Handlers.ListItem = [this](const std::string& r, bool f) { OnThreadListItem(r, f); };
    p.Handlers.Aborted = [this] { OnThreadStatus(kTransferDisconnected, "Server Disconnected."); };
    return StartThread(location, Mode, p);
}

int TIHTTPFTPStream::RefreshFile() {
    if (FileLocation.empty()) return 0;
    auto p = MakeParams(true, false);
    p.Handlers.PacketReceived = [this](std::int64_t o, std::int32_t z, const void* b, std::int32_t n) {
        OnThreadPacketReceived(o, z, b, n);
    };
    return StartThread(FileLocation, Complete ? kModeReport : kModeReportThenGet, p);
}

int TIHTTPFTPStream::RefreshDir() {
    if (FolderLocation.empty() || !Complete) return 0;
    auto p = MakeParams(false, false);
    p.Handlers.ListItem = [this](const std::string& r, bool f) { OnThreadListItem(r, f); };
    return StartThread(FolderLocation, kModeReplayListing, p);
}

void TIHTTPFTPStream::Refresh(bool fromScratch) {
    Disconnect(true);
    if (fromScratch) {
        NoStore = true;
        Clear();
        if (Mode == kModeFile)
            GetFile(FileLocation, false);
        else if (Mode == kModeDir)
            GetDir(FolderLocation);
        return;
    }
    if (Mode == kModeFile)
        (void)RefreshFile();
    else if (Mode == kModeDir) {
        if (Complete)
            (void)RefreshDir();
        else
            GetDir(FolderLocation);
    }
}

void TIHTTPFTPStream::Disconnect(bool wait) {
    std::shared_ptr<TIHTTPFTPThread> t;
    {
        std::lock_guard<std::mutex> g(stateMutex_);
        t = thread_;
    }
    if (t) t->CloseThread();
    if (wait) (void)WaitUntilDone();
}

int TIHTTPFTPStream::StopStream() {
    Disconnect(true);
    return 1;
}

int TIHTTPFTPStream::WaitUntilDone() {
    // Every transfer thread ends (its waits are bounded and a close aborts its
    // sockets), so this wait ends too.
    while (!WaitTransferFinished(std::chrono::milliseconds(50))) {
    }
    std::lock_guard<std::mutex> g(stateMutex_);
    thread_.reset();
    return GetTransferResult();
}

void TIHTTPFTPStream::SuspendStream() {
    if (Suspended) return;
    Disconnect(true);
    Suspended = true;
}

int TIHTTPFTPStream::ResumeStream() {
    if (!Suspended && !Complete) return 0;
    Suspended = false;
    if (CanResume || Complete) {
        if (Mode == kModeFile) return RefreshFile();
        if (Mode == kModeDir) return RefreshDir();
    }
    return 0;
}

void TIHTTPFTPStream::Flush() {
    Disconnect(true);
    SetTransferResult(0);
    Mode = 0;
    CanResume = false;
    Complete = false;
    SizeReported = false;
    FileLocation.clear();
    FolderLocation.clear();
    Clear();
}

void TIHTTPFTPStream::AssignStream(TIHTTPFTPStream& other) {
    Disconnect(true);
    FileLocation = other.FileLocation;
    FolderLocation = other.FolderLocation;
    Mode = other.Mode.load();
    Protocol = other.Protocol.load();
    Complete = other.Complete.load();
    CanResume = other.CanResume.load();
    SizeReported = other.SizeReported.load();
    RetryCount = other.RetryCount;
    (void)TIMapedMemStream::Assign(&other);
    SetFileSize(other.GetFileLength());
    Suspended = true;
}

void TIHTTPFTPStream::AssignFrom(TIMapedMemStream& source, const std::string& location) {
    Disconnect(true);
    if (GetURLProtocolType(location) == kProtoHttp) {
        FileLocation = location;
        FolderLocation.clear();
        Protocol = kProtoHttp;
    } else {
        FolderLocation = location;
        FileLocation.clear();
        Protocol = kProtoFtp;
    }
    Complete = true;
    Mode = 0;
    CanResume = false;
    SizeReported = false;
    SetTransferResult(0);
    (void)TIMapedMemStream::Assign(&source);
    SetFileSize(source.GetFileLength());
    Suspended = true;
    RetryCount = 0;
}

void TIHTTPFTPStream::OnThreadLoginSuccess(int v) {
    if (OnLoginSuccess) OnLoginSuccess(this, v);
}

void TIHTTPFTPStream::OnThreadNeedAuthentication(const std::string& url, std::string& user, std::string& pass,
                                                 bool& ok, int kind) {
    if (OnNeedAuthentication) OnNeedAuthentication(this, url, user, pass, ok, kind);
    if (!ok) return;
    if (kind == 0 || kind == 1) {
        ServerPassword = pass;
        ServerUserName = user;
    } else if (kind == 2) {
        FtpProxyLogin = user;
        FtpProxyPassword = pass;
    } else if (kind == 3) {
        HttpProxyLogin = user;
        HttpProxyPassword = pass;
    }
}

void TIHTTPFTPStream::OnThreadPacketReceived(std::int64_t offset, std::int32_t zero, const void* bytes,
                                             std::int32_t length) {
    if (OnPacketReceived) OnPacketReceived(this, offset, zero, bytes, length);
}

void TIHTTPFTPStream::OnThreadTransferDone(bool success) {
    {
        std::lock_guard<std::mutex> g(stateMutex_);
        Complete = success;
        thread_.reset();
    }
    // Raised without the lock: the handler may use this stream.
    if (OnTransferDone) OnTransferDone(this);
}

void TIHTTPFTPStream::OnThreadError(int number) {
    if (OnError) OnError(this, number, GetErrorMessage(number));
}

void TIHTTPFTPStream::OnThreadStatus(int type, const std::string& text) {
    if (type == kTransferRedirected)
        FileLocation = text.size() > 15 ? text.substr(15) : std::string();
    else if (type == kTransferCanResume)
        CanResume = true;
    else if (type == kTransferContentType) {
        std::lock_guard<std::mutex> g(stateMutex_);
        headerLines_.assign(1, "Content-Type: " + text);
    } else if (type == kTransferTotalSize)
        SizeReported = true;
    if (OnStatus) OnStatus(this, type, text);
}

void TIHTTPFTPStream::OnThreadListItem(const std::string& record, bool folder) {
    if (OnListItem) OnListItem(this, record, folder);
}

} // namespace zul::net

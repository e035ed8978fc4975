#include <windows.h>

#include "net/internet_client_win.h"

namespace zul::net {

namespace {

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n);
    size_t slash = p.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

} // namespace

TICustomInternetClient::TICustomInternetClient(const std::string& folder)
    : TIPCache<TIHTTPFTPStream>(kHistory), LocalFolder(folder.empty() ? ProgramFolder() : folder) {}

TICustomInternetClient::~TICustomInternetClient() {
    DisconnectAllConnections();
    // Flush of this class: a derived client's override is gone by now.
    TICustomInternetClient::Flush();
}

// ---------------------------------------------------------------- events

void TICustomInternetClient::OnTIHTTPFTPStreamLoginSuccess(TIHTTPFTPStream* s, int value) {
    if (IsCurrentStream(s) && OnLoginSuccess) OnLoginSuccess(this, value);
}

void TICustomInternetClient::OnTIHTTPFTPStreamPacketReceived(TIHTTPFTPStream* s, std::int32_t offset,
                                                             std::int32_t zero, const void* bytes,
                                                             std::int32_t length) {
    if (IsCurrentStream(s) && OnPacketReceived) OnPacketReceived(this, offset, zero, bytes, length);
}

void TICustomInternetClient::OnTIHTTPFTPStreamTransferDone(TIHTTPFTPStream* s) {
    if (IsCurrentStream(s) && OnTransferDone) OnTransferDone(this);
}

void TICustomInternetClient::OnTIHTTPFTPStreamError(TIHTTPFTPStream* s, int number, const std::string& text) {
    if (IsCurrentStream(s) && OnError) OnError(this, number, text);
}

void TICustomInternetClient::OnTIHTTPFTPStreamStatus(TIHTTPFTPStream* s, int code, const std::string& text) {
    if (IsCurrentStream(s) && OnStatus) OnStatus(this, code, text);
}

void TICustomInternetClient::OnTIHTTPFTPStreamListItem(TIHTTPFTPStream* s, const std::string& record,
                                                       bool folder) {
    if (IsCurrentStream(s) && OnListItem) OnListItem(this, record, folder);
}

void TICustomInternetClient::OnTIHTTPFTPStreamNeedAuthentication(TIHTTPFTPStream* s, const std::string& url,
                                                                 std::string& user, std::string& password,
                                                                 bool& ok, int kind) {
    if (IsCurrentStream(s) && OnNeedAuthentication) OnNeedAuthentication(this, url, user, password, ok, kind);
}

// ---------------------------------------------------------------- streams

void TICustomInternetClient::CopyOptions(TIHTTPFTPStream* s, bool withHttpLogin) {
    s->ServerPassword = ServerPassword;
    s->ServerUserName = ServerUserName;
    s->ServerPort = Port;
    s->FtpProxyPassword = FtpProxyPassword;
    s->FtpProxyPort = FtpProxyPort;
    s->FtpProxyAddress = FtpProxyAddress;
    s->FtpProxyType = FtpProxyType;
    s->FtpProxyLogin = FtpProxyLogin;
    s->SpareOption = SpareOption;
    s->HttpProxyPort = HttpProxyPort;
    s->HttpProxyAddress = HttpProxyAddress;
    if (withHttpLogin) {
        s->HttpProxyLogin = HttpProxyLogin;
        s->HttpProxyPassword = HttpProxyPassword;
    }
}

void TICustomInternetClient::InitStream(TIHTTPFTPStream* s) {
    CopyOptions(s, true);
    s->OnLoginSuccess = [this](TIHTTPFTPStream* st, int v) { OnTIHTTPFTPStreamLoginSuccess(st, v); };
    s->OnPacketReceived = [this](TIHTTPFTPStream* st, std::int32_t o, std::int32_t z, const void* b,
                                 std::int32_t n) { OnTIHTTPFTPStreamPacketReceived(st, o, z, b, n); };
    s->OnTransferDone = [this](TIHTTPFTPStream* st) { OnTIHTTPFTPStreamTransferDone(st); };
    s->OnError = [this](TIHTTPFTPStream* st, int n, const std::string& t) {
        OnTIHTTPFTPStreamError(st, n, t);
    };
    s->OnStatus = [this](TIHTTPFTPStream* st, int c, const std::string& t) {
        OnTIHTTPFTPStreamStatus(st, c, t);
    };
    s->OnListItem = [this](TIHTTPFTPStream* st, const std::string& r, bool f) {
        OnTIHTTPFTPStreamListItem(st, r, f);
    };
    s->OnNeedAuthentication = [this](TIHTTPFTPStream* st, const std::string& u, std::string& n,
                                     std::string& p, bool& ok,
                                     int k) { OnTIHTTPFTPStreamNeedAuthentication(st, u, n, p, ok, k); };
}

void TICustomInternetClient::ReInit() {
    // The newest entry too: a stream takes its values only when a transfer
    // starts, so a running one is not disturbed.
    for (TIHTTPFTPStream* s : *this)
        CopyOptions(s, false);
    for (TIHTTPFTPStream* s : FlushBuffer)
        CopyOptions(s, false);
}

void TICustomInternetClient::CacheFile(TIHTTPFTPStream* stream) {
    TIHTTPFTPStream* out = Add(stream, true);
    if (!out) return;
    out->Disconnect(true);
    AddToFlushBuffer(out);
}

void TICustomInternetClient::AddToFlushBuffer(TIHTTPFTPStream* stream) {
    if (!stream) return;
    const std::string location = stream->GetLocation();
    for (TIHTTPFTPStream* f : FlushBuffer) {
        if (f->GetLocation() == location) {
            f->AssignStream(*stream);
            // Its content lives on in the entry it was given to.
            delete stream;
            return;
        }
    }
    FlushBuffer.Add(stream);
}

void TICustomInternetClient::SyncronizeCacheWithCurrent() {
    TIHTTPFTPStream* cur = CurrentStream.load();
    if (!cur || TIPCache<TIHTTPFTPStream>::CurrentIndex == 0) return;
    const std::string location = cur->GetLocation();
    for (TIHTTPFTPStream* f : FlushBuffer) {
        if (f != cur && f->GetLocation() == location) {
            f->AssignStream(*cur);
            return;
        }
    }
    for (TIHTTPFTPStream* h : *this) {
        if (h != cur && h->GetLocation() == location) {
            h->AssignStream(*cur);
            return;
        }
    }
}

void TICustomInternetClient::SuspendCurrent() {
    if (TIHTTPFTPStream* cur = CurrentStream.load()) {
        cur->SuspendStream();
        SyncronizeCacheWithCurrent();
    }
}

TIHTTPFTPStream* TICustomInternetClient::NewCurrentStream() {
    // Owned by the history from CacheFile on.
    auto* s = new TIHTTPFTPStream("", LocalFolder, "");
    CurrentStream = s;
    InitStream(s);
    CacheFile(s);
    return s;
}

TIHTTPFTPStream* TICustomInternetClient::FindCopy(const std::string& url, bool listing) {
    auto usable = [&](TIHTTPFTPStream* s) {
        return s->GetLocation() == url && (s->Complete || (!listing && s->CanResume));
    };
    for (std::int32_t i = 1; i < GetCount(); ++i)
        if (usable((*this)[i])) return (*this)[i];
    for (TIHTTPFTPStream* f : FlushBuffer)
        if (usable(f)) return f;
    return nullptr;
}

void TICustomInternetClient::GetFile(const std::string& url) {
    LoadedFromCache = false;
    SuspendCurrent();
    TIHTTPFTPStream* s = NewCurrentStream();
    if (TIHTTPFTPStream* copy = FindCopy(url, false)) {
        s->AssignStream(*copy);
        if (s->ResumeStream() == 0) RecreateConnection();
        LoadedFromCache = true;
        return;
    }
    s->NoStore = LoadedFromCache;
    s->GetFile(url, false);
}

void TICustomInternetClient::GetDir(const std::string& url) {
    LoadedFromCache = false;
    SuspendCurrent();
    TIHTTPFTPStream* s = NewCurrentStream();
    if (TIHTTPFTPStream* copy = FindCopy(url, true)) {
        s->AssignStream(*copy);
        if (s->ResumeStream() == 0) RecreateConnection();
        LoadedFromCache = true;
        return;
    }
    s->NoStore = LoadedFromCache;
    s->GetDir(url);
}

void TICustomInternetClient::RecreateConnection() {
    TIHTTPFTPStream* cur = CurrentStream.load();
    if (!cur) return;
    if (cur->Mode == kModeDir)
        cur->GetDir(cur->GetLocation());
    else if (cur->Mode == kModeFile)
        cur->GetFile(cur->GetLocation(), false);
}

int TICustomInternetClient::RefreshCurrent(bool fromScratch) {
    TIHTTPFTPStream* cur = Current();
    if (!cur) return 0;
    cur->Refresh(fromScratch);
    return 1;
}

int TICustomInternetClient::WaitUntilDone() {
    TIHTTPFTPStream* cur = CurrentStream.load();
    return cur ? cur->WaitUntilDone() : -1;
}

int TICustomInternetClient::Read(void* buffer, int count) {
    TIHTTPFTPStream* cur = CurrentStream.load();
    return cur ? cur->Read(buffer, count) : -1;
}

int TICustomInternetClient::Seek(int offset, int origin) {
    TIHTTPFTPStream* cur = CurrentStream.load();
    if (!cur) return -1;
    int at = cur->Seek(offset, origin);
    if (at >= 0) cur->SetReadPosition(at);
    return at;
}

void TICustomInternetClient::Flush() {
    DisconnectAllConnections();
    Clear(true);
    CurrentStream = nullptr;
}

// ---------------------------------------------------------------- connections

void TICustomInternetClient::DisconnectCurrentConnection() {
    if (TIHTTPFTPStream* cur = CurrentStream.load()) cur->SuspendStream();
    SyncronizeCacheWithCurrent();
}

void TICustomInternetClient::DisconnectCurrentConnectionCarefully() {
    if (TIHTTPFTPStream* cur = CurrentStream.load()) cur->Disconnect(false);
    SyncronizeCacheWithCurrent();
}

void TICustomInternetClient::DisconnectAllConnections() {
    DisconnectCurrentConnection();
    for (TIHTTPFTPStream* s : *this)
        s->SuspendStream();
}

// ---------------------------------------------------------------- history

TIHTTPFTPStream* TICustomInternetClient::Current() {
    return GetCurrent();
}

int TICustomInternetClient::CurrentIndex() {
    return TIPCache<TIHTTPFTPStream>::CurrentIndex;
}

bool TICustomInternetClient::IsInCache(const std::string& url) {
    for (TIHTTPFTPStream* s : *this)
        if (s->GetLocation() == url) return true;
    return false;
}

bool TICustomInternetClient::IsHasInCache(const std::string& url) {
    if (IsInCache(url)) return true;
    for (TIHTTPFTPStream* f : FlushBuffer)
        if (f->GetLocation() == url) return true;
    return false;
}

bool TICustomInternetClient::IsFirst() {
    const int i = CurrentIndex();
    return GetCount() == 0 || i < 0 || i == GetCount() - 1;
}

bool TICustomInternetClient::IsLast() {
    return GetCount() == 0 || CurrentIndex() <= 0;
}

bool TICustomInternetClient::First() {
    if (GetCount() == 0) return false;
    DisconnectCurrentConnection();
    TIPCache<TIHTTPFTPStream>::CurrentIndex = 0;
    CurrentStream = (*this)[0];
    return true;
}

bool TICustomInternetClient::Forward() {
    const int i = CurrentIndex();
    if (i < 1) return false;
    DisconnectCurrentConnection();
    TIPCache<TIHTTPFTPStream>::CurrentIndex = i - 1;
    CurrentStream = (*this)[i - 1];
    if (CurrentStream.load()->ResumeStream() == 0) RecreateConnection();
    return true;
}

bool TICustomInternetClient::Back() {
    const int i = CurrentIndex();
    if (i < 0 || i >= GetCount() - 1) return false;
    DisconnectCurrentConnection();
    TIPCache<TIHTTPFTPStream>::CurrentIndex = i + 1;
    CurrentStream = (*this)[i + 1];
    if (CurrentStream.load()->ResumeStream() == 0) RecreateConnection();
    return true;
}

void TICustomInternetClient::SetCurrent(int index) {
    if (GetCount() == 0) return;
    TIHTTPFTPStream* target = (*this)[index]; // a bad index throws before anything changes
    DisconnectCurrentConnection();
    TIPCache<TIHTTPFTPStream>::CurrentIndex = index;
    CurrentStream = target;
}

void TICustomInternetClient::SetFooCurrent(int index) {
    if (GetCount() == 0) return;
    TIHTTPFTPStream* target = (*this)[index];
    TIPCache<TIHTTPFTPStream>::CurrentIndex = index;
    CurrentStream = target;
}

} // namespace zul::net

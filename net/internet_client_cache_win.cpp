#include <windows.h>

#include "core/message_form_win.h"
#include "net/files_buffer_win.h"
#include "net/internet_client_win.h"

namespace zul::net {

namespace {

// Numbered message 2000: a transfer could not be stored in the network cache.
void PostStoreFailed() {
    (void)PostMainMessageBoxNum(0, 2000, MB_ICONERROR, 0);
}

TIInternetClient::StoreFailedHook g_storeFailed = &PostStoreFailed;

} // namespace

void TIInternetClient::SetStoreFailedHook(StoreFailedHook hook) {
    g_storeFailed = hook ? hook : &PostStoreFailed;
}

TIInternetClient::TIInternetClient(const std::string& folder) : TICustomInternetClient(folder) {}

TIInternetClient::~TIInternetClient() {
    FlushToDisk();
}

void TIInternetClient::Store(TIHTTPFTPStream* stream) {
    if (!FilesBuffer) return;
    if (FilesBuffer->AddToCache(stream->GetLocation(), stream, kCacheAlways) != 0) g_storeFailed();
}

void TIInternetClient::FlushToDisk() {
    for (TIHTTPFTPStream* s : *this) {
        if (!s->Complete || s->NoStore) continue;
        s->SetRingMode(-1);
        Store(s);
    }
    for (TIHTTPFTPStream* s : FlushBuffer) {
        s->SetRingMode(-1);
        if (s->Complete && !s->NoStore) Store(s);
    }
}

void TIInternetClient::Flush() {
    FlushToDisk();
    TICustomInternetClient::Flush();
}

void TIInternetClient::CacheFile(TIHTTPFTPStream* stream) {
    TIHTTPFTPStream* out = Add(stream, true);
    if (!out) return;
    out->Disconnect(true);
    if (out->Complete && !out->NoStore) {
        out->SetRingMode(-1);
        Store(out);
    }
    // Stored (or not worth storing): the client is done with it.
    delete out;
}

void TIInternetClient::OpenCached(const std::string& url, bool listing) {
    const std::string path = FilesBuffer->GetCachedFilePath(url);
    SuspendCurrent();
    TIHTTPFTPStream* s = NewCurrentStream();
    {
        // The cached file stays where it is: a named file is never deleted by its stream.
        TIMapedMemStream file(LocalFolder, path, true);
        s->AssignFrom(file, url);
    }
    s->Mode = listing ? kModeDir : kModeFile;
    OnTIHTTPFTPStreamStatus(s, kTransferFromCache, "Loading from cache ...");
    if (s->ResumeStream() == 0) RecreateConnection();
    s->NoStore = true;
    LoadedFromCache = true;
}

void TIInternetClient::GetFile(const std::string& url) {
    LoadedFromCache = false;
    if (IsHasInCache(url) || !FilesBuffer || !FilesBuffer->IsCached(url))
        return TICustomInternetClient::GetFile(url);
    OpenCached(url, false);
}

void TIInternetClient::GetDir(const std::string& url) {
    LoadedFromCache = false;
    if (IsHasInCache(url) || !FilesBuffer || !FilesBuffer->IsCached(url))
        return TICustomInternetClient::GetDir(url);
    OpenCached(url, true);
}

} // namespace zul::net

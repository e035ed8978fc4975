// The internet client: web pages, files and FTP folder listings fetched for a
// browsing window or an internet folder shown as a playlist.
//
// Every location opened becomes one TIHTTPFTPStream, kept in a history of the
// last 10 (newest first) so that Back and Forward reopen a page or listing
// without fetching it again; streams that leave the history wait in the flush
// buffer. The client owns every stream in both. TIInternetClient adds the
// network cache of the media-location opener: a location cached there is
// replayed from disk, and finished transfers are stored there when they leave.
//
// Threads: the owner calls the client from one thread at a time. The streams'
// transfer threads raise the stream events; the client passes on only the
// events of its current stream (a suspended or replaced stream's late events
// are dropped), in the transfer thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "net/stream_cache.h"
#include "net/transfer_win.h"

class TMFilesBuffer;

namespace zul::net {

class TICustomInternetClient : public TIPCache<TIHTTPFTPStream> {
  public:
    static constexpr int kHistory = 10;

    // folder: where the streams make their temporary files (empty: the
    // program file's folder).
    explicit TICustomInternetClient(const std::string& folder);
    ~TICustomInternetClient() override;

    int LastError = 0;
    std::atomic<TIHTTPFTPStream*> CurrentStream{nullptr};
    bool LoadedFromCache = false;

    // Connection values handed to every stream (ReInit after changing them).
    std::string ServerPassword, ServerUserName;
    std::int32_t Port = 0;
    std::string FtpProxyPassword;
    std::int32_t FtpProxyPort = 0;
    std::string FtpProxyAddress;
    std::uint8_t FtpProxyType = 0;
    std::string FtpProxyLogin;
    std::int32_t SpareOption = 0;
    std::int32_t HttpProxyPort = 0;
    std::string HttpProxyAddress, HttpProxyLogin, HttpProxyPassword;
    std::string LocalFolder;

    // Events for the owner (sender first), raised in the transfer thread.
    std::function<void(TICustomInternetClient*, int)> OnLoginSuccess;
    std::function<void(TICustomInternetClient*, std::int32_t, std::int32_t, const void*, std::int32_t)>
        OnPacketReceived;
    std::function<void(TICustomInternetClient*)> OnTransferDone;
    std::function<void(TICustomInternetClient*, int, const std::string&)> OnError;
    std::function<void(TICustomInternetClient*, int, const std::string&)> OnStatus;
    std::function<void(TICustomInternetClient*, const std::string&, bool)> OnListItem;
    std::function<void(TICustomInternetClient*, const std::string&, std::string&, std::string&, bool&, int)>
        OnNeedAuthentication;

    // Stream event handlers (a derived owner replaces them).
    virtual void OnTIHTTPFTPStreamLoginSuccess(TIHTTPFTPStream* s, int value);
    virtual void OnTIHTTPFTPStreamPacketReceived(TIHTTPFTPStream* s, std::int32_t offset, std::int32_t zero,
                                                 const void* bytes, std::int32_t length);
    virtual void OnTIHTTPFTPStreamTransferDone(TIHTTPFTPStream* s);
    virtual void OnTIHTTPFTPStreamError(TIHTTPFTPStream* s, int number, const std::string& text);
    virtual void OnTIHTTPFTPStreamStatus(TIHTTPFTPStream* s, int code, const std::string& text);
    virtual void OnTIHTTPFTPStreamListItem(TIHTTPFTPStream* s, const std::string& record, bool folder);
    virtual void OnTIHTTPFTPStreamNeedAuthentication(TIHTTPFTPStream* s, const std::string& url,
                                                     std::string& user, std::string& password, bool& ok,
                                                     int kind);

    virtual void CacheFile(TIHTTPFTPStream* stream);
    virtual void InitStream(TIHTTPFTPStream* stream);
    // Opens a file or web page / an FTP folder listing as the new current entry.
    virtual void GetFile(const std::string& url);
    virtual void GetDir(const std::string& url);
    // Stops every transfer and frees every stream.
    virtual void Flush();
    [[nodiscard]] virtual int Read(void* buffer, int count);
    virtual int Seek(int offset, int origin);
    [[nodiscard]] virtual bool IsInCache(const std::string& url);
    [[nodiscard]] virtual bool IsHasInCache(const std::string& url);
    [[nodiscard]] virtual bool IsFirst();
    [[nodiscard]] virtual bool IsLast();
    [[nodiscard]] virtual TIHTTPFTPStream* Current();
    [[nodiscard]] virtual int CurrentIndex();
    virtual bool First();
    virtual bool Forward();
    virtual bool Back();
    virtual void SetCurrent(int index);
    virtual void SetFooCurrent(int index);
    virtual void FlushToDisk() {}

    [[nodiscard]] int RefreshCurrent(bool fromScratch);
    void RecreateConnection();
    int WaitUntilDone();
    [[nodiscard]] int GetLastError() const { return LastError; }

    void DisconnectCurrentConnection();
    void DisconnectCurrentConnectionCarefully();
    void DisconnectAllConnections();
    // Hands the connection values to the streams already made.
    void ReInit();
    void AddToFlushBuffer(TIHTTPFTPStream* stream);
    void SyncronizeCacheWithCurrent();

  protected:
    // The new stream every GetFile/GetDir starts with: made, initialised and
    // put at the front of the history as the current entry.
    TIHTTPFTPStream* NewCurrentStream();
    void SuspendCurrent();
    // An older copy of the location that can stand in for a new transfer.
    TIHTTPFTPStream* FindCopy(const std::string& url, bool listing);
    [[nodiscard]] bool IsCurrentStream(const TIHTTPFTPStream* s) const { return CurrentStream.load() == s; }
    void CopyOptions(TIHTTPFTPStream* s, bool withHttpLogin);
};

class TIInternetClient : public TICustomInternetClient {
  public:
    explicit TIInternetClient(const std::string& folder);
    ~TIInternetClient() override;

    TMFilesBuffer* FilesBuffer = nullptr; // not owned

    void GetFile(const std::string& url) override;
    void GetDir(const std::string& url) override;
    void Flush() override;
    void CacheFile(TIHTTPFTPStream* stream) override;
    // Stores every finished transfer that came from the network in the cache.
    void FlushToDisk() override;

    // Tells the user that a transfer could not be stored (numbered message
    // 2000); the default posts it to the back window without waiting.
    using StoreFailedHook = void (*)();
    static void SetStoreFailedHook(StoreFailedHook hook);

  private:
    void OpenCached(const std::string& url, bool listing);
    void Store(TIHTTPFTPStream* stream);
};

} // namespace zul::net

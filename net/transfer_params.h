// The records that carry the connection settings of one HTTP or FTP transfer
// from the program's options to the transfer thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zul::net {

struct TIStreamProxyOptions {
    std::string FtpProxyPassword;
    std::int32_t FtpProxyPort = 0;
    std::string FtpProxyAddress; // empty: none
    // The FTP client's proxy type: 0 none, 1 host, 2 host and user, 3 open,
    // 4 site, 5 user and site.
    std::uint8_t FtpProxyType = 0;
    std::string FtpProxyLogin;
    std::int32_t HttpProxyPort = 0;
    std::string HttpProxyAddress; // empty: no proxy
    std::string HttpProxyLogin;
    std::string HttpProxyPassword;
    std::int32_t RetryCount = 0;
};

// What a transfer thread tells its stream, and the stream its owner, with a
// text (TIHTTPFTPThreadHandlers::Status, TIHTTPFTPStream::OnStatus).
enum TransferStatus : int {
    kTransferStarted = 1,       // empty: the thread starts
    kTransferConnecting = 2,    // "Connecting to: " and the host
    kTransferConnected = 3,     // "Connected to: " and the host or proxy
    kTransferDisconnected = 4,  // the connection closed
    kTransferResolving = 5,     // "Resolving" and the host (FTP)
    kTransferCanResume = 9,     // "This server can resume download"
    kTransferListItem = 11,     // a listing's record (FTP)
    kTransferDone = 13,         // "Done": the thread ends
    kTransferTotalSize = 16,    // the total size in decimal
    kTransferReading = 17,      // "Reading ...": blocks held are reported again
    kTransferCannotResume = 20, // "This server can`t resume download"
    kTransferProgress = 24,     // the progress line
    kTransferRedirected = 25,   // "Redirected to: " and the new URL
    kTransferSpeed = 26,        // the speed text, with the progress line
    kTransferContentType = 27,  // the answer's content type (empty before a request)
    kTransferPercent = 28,      // the percent text, with the progress line
    kTransferError = 29,        // "Error!!!" after an error number was reported
    kTransferFromCache = 30,    // "Loading from cache ..." (the internet client)
};

// How a transfer thread talks to its stream.
struct TIHTTPFTPThreadHandlers {
    std::function<void(int)> LoginSuccess;
    // url, user name, password, ok, kind (0 FTP server, 1 HTTP server, 2 FTP proxy, 3 HTTP proxy)
    std::function<void(const std::string&, std::string&, std::string&, bool&, int)> NeedAuthentication;
    // offset, 0, bytes (null when blocks already held are reported), length
    std::function<void(std::int64_t, std::int32_t, const void*, std::int32_t)> PacketReceived;
    std::function<void()> TransferDone;
    std::function<void(int)> Error;
    std::function<void(int, const std::string&)> Status;
    std::function<void(const std::string&, bool)> ListItem;
    std::function<void()> Aborted;
};

struct TIHTTPFTPThreadParams : TIStreamProxyOptions {
    std::string ServerPassword;
    std::string ServerUserName;
    std::int32_t Port = 0;
    std::int32_t SpareOption = 0;
    // Written by the thread: 0 FTP, 1 HTTP or unknown scheme, 2 radio, 4 MMS.
    std::int32_t Protocol = 0;
    std::int32_t Rollback = 0;
    std::int32_t TimeOut = 0; // milliseconds
    TIHTTPFTPThreadHandlers Handlers;
};

struct TInternetClientOptions : TIHTTPFTPThreadParams {};

class TICheckContentType;
class TICheckContentTypeThread;
class TICheckItem;
struct IFILEDATA;

// Options of a content-type probe (HTTP HEAD requests): connection values, a
// bound for each request, and the events a one-off probe raises (each only
// when set; CheckItemContentType hands them to the pool it makes).
struct TICheckContentTypeThreadParams {
    int Port = 80;
    int ProxyPort = 0;
    std::string ProxyHost; // empty: no proxy
    // Offered when the proxy asks for a login.
    std::string ProxyUserName, ProxyPassword;
    // Offered when a server asks for a login.
    std::string UserName, Password;
    int TimeOut = 90000; // milliseconds

    // url, user name, password, ok, kind (1 web site, 3 proxy)
    std::function<void(TICheckContentType*, const std::string&, std::string&, std::string&, bool&, int)>
        OnNeedAuthentication;
    std::function<void(TICheckContentType*, TICheckItem*)> OnItemContent;
    std::function<void(TICheckContentType*, IFILEDATA*, const std::string&, int)> OnError;
    std::function<void(TICheckContentType*, TICheckContentTypeThread*)> OnTransferDone;
    std::function<void(TICheckContentType*, int, const std::string&)> OnStatus;
};

} // namespace zul::net

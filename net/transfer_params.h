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

} // namespace zul::net

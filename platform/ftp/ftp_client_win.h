// TMFtp: our FTP client on Winsock. Synchronous calls in the caller's thread
// that report through events as they go; Abort may come from any other thread
// and makes the running call return promptly.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace zul::ftp {

// Error codes, numbered as the transfer engine reports them (0: none).
enum FtpError : int {
    ftpOk = 0,
    ftpNetworkDown = 1,
    ftpInvalidAddress = 2,
    ftpInternal = 3,
    ftpGeneralSocket = 4,
    ftpConnAborted = 5,
    ftpConnReset = 6,
    ftpConnectTimeOut = 7,
    ftpOutOfSockets = 8,
    ftpNetUnreachable = 9,
    ftpAddressNotAvailable = 10,
    ftpConnRefused = 11,
    ftpProtocolError = 12,
    ftpCancelled = 13,
    ftpUnknown = 14,
    ftpAddressResolution = 15,
    ftpPrematureDisconnect = 16,
    ftpHostUnreachable = 17,
    ftpNoServer = 18,
    ftpNoProxyServer = 19,
    ftpFileOpen = 20,
    ftpFileWrite = 21,
    ftpFileRead = 22,
    ftpFileNotFound = 23,
    ftpTimeOut = 24,
    ftpServerDown = 25,
    ftpAccessDenied = 26,
    ftpDataError = 27,
    ftpResumeFailed = 28,
    ftpPermissionDenied = 29,
    ftpBadURL = 30,
    ftpTransferType = 31,
    ftpTransferPort = 32,
    ftpFatalTransferPort = 33,
    ftpTransferGet = 34,
    ftpTransferPut = 35,
    ftpFatalTransfer = 36,
    ftpTransferResumeFailed = 37
};

enum FtpInfo : int {
    ftpServerConnected,
    ftpServerConnecting,
    ftpServerDisconnected,
    ftpResolving,
    ftpDataTrace,
    ftpLoggedIn,
    ftpFileSize,
    ftpTransferDone
};

enum FtpNeed : int { ftpNeedAccount, ftpNeedUser, ftpNeedPassword };

class TMFtp {
  public:
    TMFtp();
    ~TMFtp();
    TMFtp(const TMFtp&) = delete;
    TMFtp& operator=(const TMFtp&) = delete;

    std::string Server;
    int Port = 21;
    std::string Username, Password;
    std::string ProxyServer;
    int ProxyPort = 0;
    // 0 none, 1 USER user@host at the proxy, 3 OPEN host, 4 SITE host after the
    // proxy login; 2 and 5 are refused (ftpNoProxyServer).
    int ProxyType = 0;
    std::string ProxyUsername, ProxyPassword;
    bool Passive = false;
    int TimeOut = 90; // seconds, for every wait on the network
    std::int64_t StartPoint = 0;
    // Data connections: socket receive buffer (SO_RCVBUF; 0 leaves the
    // system's choice) and the most one recv takes, as large as the HTTP
    // client's: a fast server is not held back while a piece is written out,
    // and each recv is a system round trip.
    int ReceiveBufferBytes = 4 * 1024 * 1024;
    int RecvChunkBytes = 1024 * 1024;

    std::function<void(int info, const std::string& text)> OnFtpInfo;
    std::function<void(int need, std::string& answer)> OnFtpNeedInfo;
    std::function<void(const char* data, size_t n)> OnPacketRecived;
    std::function<void(const std::string& record, bool folder)> OnListItem;

    [[nodiscard]] int Login();
    [[nodiscard]] bool Connected() const { return control_ != kNoSocket; }
    [[nodiscard]] bool SupportsResume() const { return canResume_; }
    [[nodiscard]] int GetFile(const std::string& path);
    [[nodiscard]] int ChangeDirectory(const std::string& path);
    // Lists the current folder.
    [[nodiscard]] int Refresh();
    void Disconnect();
    void Abort();
    [[nodiscard]] std::uint32_t Elapsed() const { return elapsed_; }
    [[nodiscard]] const std::string& LastReply() const { return lastReply_; }

  private:
    static constexpr std::uintptr_t kNoSocket = ~static_cast<std::uintptr_t>(0);
    int Connect(const std::string& host, int port, std::uintptr_t& out, int receiveBuffer = 0);
    int Send(const std::string& verb, const std::string& arg = {});
    int Reply(int& code);
    int Exchange(const std::string& verb, const std::string& arg, int& code);
    int OpenData(std::uintptr_t& listener, std::uintptr_t& data);
    int FinishData(std::uintptr_t listener, std::uintptr_t& data);
    int Info(int info, const std::string& text);
    void CloseSock(std::uintptr_t& s);
    int SocketError(int wsa) const;

    std::atomic<bool> aborted_{false};
    std::mutex sockMutex_;
    std::uintptr_t control_ = kNoSocket;
    std::uintptr_t data_ = kNoSocket;
    std::string pending_; // control bytes read past the last reply
    std::string lastReply_;
    bool canResume_ = false;
    std::uint32_t elapsed_ = 0;
};

} // namespace zul::ftp

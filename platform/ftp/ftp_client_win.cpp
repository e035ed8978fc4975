#include "platform/ftp/ftp_client_win.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/ftp/ftp_protocol.h"

namespace zul::ftp {
namespace {

void EnsureWinsock() {
    static const bool ok = [] {
        WSADATA d;
        return WSAStartup(MAKEWORD(2, 2), &d) == 0;
    }();
    (void)ok;
}

SOCKET S(std::uintptr_t s) {
    return static_cast<SOCKET>(s);
}

// Set before connect or listen, so that the window the connection opens with
// is the large one.
void SetReceiveBuffer(SOCKET s, int bytes) {
    if (bytes > 0) setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

} // namespace

TMFtp::TMFtp() {
    EnsureWinsock();
}

TMFtp::~TMFtp() {
    CloseSock(data_);
    CloseSock(control_);
}

void TMFtp::CloseSock(std::uintptr_t& s) {
    std::lock_guard<std::mutex> g(sockMutex_);
    if (s != kNoSocket) {
        closesocket(S(s));
        s = kNoSocket;
    }
}

void TMFtp::Abort() {
    aborted_ = true;
    std::lock_guard<std::mutex> g(sockMutex_);
    if (data_ != kNoSocket) shutdown(S(data_), SD_BOTH);
    if (control_ != kNoSocket) shutdown(S(control_), SD_BOTH);
}

int TMFtp::SocketError(int wsa) const {
    if (aborted_) return ftpCancelled;
    switch (wsa) {
    case WSAENETDOWN:
        return ftpNetworkDown;
    case WSAEADDRNOTAVAIL:
        return ftpAddressNotAvailable;
    case WSAECONNABORTED:
        return ftpConnAborted;
    case WSAECONNRESET:
        return ftpConnReset;
    case WSAETIMEDOUT:
        return ftpTimeOut;
    case WSAEMFILE:
    case WSAENOBUFS:
        return ftpOutOfSockets;
    case WSAENETUNREACH:
        return ftpNetUnreachable;
    case WSAECONNREFUSED:
        return ftpConnRefused;
    case WSAEHOSTUNREACH:
        return ftpHostUnreachable;
    case WSAHOST_NOT_FOUND:
    case WSANO_DATA:
    case WSATRY_AGAIN:
        return ftpAddressResolution;
    default:
        return ftpGeneralSocket;
    }
}

int TMFtp::Info(int info, const std::string& text) {
    if (OnFtpInfo) OnFtpInfo(info, text);
    return 0;
}

int TMFtp::Connect(const std::string& host, int port, std::uintptr_t& out, int receiveBuffer) {
    if (host.empty()) return ftpNoServer;
    Info(ftpResolving, host);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    std::string ps = std::to_string(port);
    if (getaddrinfo(host.c_str(), ps.c_str(), &hints, &res) != 0 || !res) return ftpAddressResolution;
    SOCKET s = socket(res->ai_family, res->ai_socktype, res->ai_protocol);
    if (s == INVALID_SOCKET) {
        freeaddrinfo(res);
        return ftpOutOfSockets;
    }
    {
        std::lock_guard<std::mutex> g(sockMutex_);
        out = s;
    }
    SetReceiveBuffer(s, receiveBuffer);
    u_long nb = 1;
    ioctlsocket(s, FIONBIO, &nb);
    int cr = connect(s, res->ai_addr, static_cast<int>(res->ai_addrlen));
    freeaddrinfo(res);
    if (cr != 0) {
        int err = WSAGetLastError();
        if (err != WSAEWOULDBLOCK) return SocketError(err);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(TimeOut);
        for (;;) {
            if (aborted_) return ftpCancelled;
            fd_set wr, ex;
            FD_ZERO(&wr);
            FD_ZERO(&ex);
            FD_SET(s, &wr);
            FD_SET(s, &ex);
            timeval tv{0, 100000};
            int n = select(0, nullptr, &wr, &ex, &tv);
            if (n > 0) {
                int soerr = 0;
                int len = sizeof soerr;
                getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soerr), &len);
                if (FD_ISSET(s, &ex) || soerr) return SocketError(soerr ? soerr : WSAECONNREFUSED);
                break;
            }
            if (n < 0) return SocketError(WSAGetLastError());
            if (std::chrono::steady_clock::now() > until) return ftpConnectTimeOut;
        }
    }
    nb = 0;
    ioctlsocket(s, FIONBIO, &nb);
    DWORD tmo = static_cast<DWORD>(TimeOut) * 1000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&tmo), sizeof tmo);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&tmo), sizeof tmo);
    return aborted_ ? ftpCancelled : ftpOk;
}

int TMFtp::Send(const std::string& verb, const std::string& arg) {
    auto line = Command(verb, arg);
    if (!line) return ftpBadURL; // a CR or LF in a path: never sent
    size_t sent = 0;
    while (sent < line->size()) {
        int n = send(S(control_), line->data() + sent, static_cast<int>(line->size() - sent), 0);
        if (n <= 0) return SocketError(WSAGetLastError());
        sent += static_cast<size_t>(n);
    }
    return ftpOk;
}

int TMFtp::Reply(int& code) {
    ReplyReader reader;
    std::vector<FtpReply> replies;
    // Bytes left over from the last read belong to the next reply.
    std::string carry;
    carry.swap(pending_);
    if (!carry.empty() && !reader.Feed(carry.data(), carry.size(), replies)) return ftpProtocolError;
    char buf[4096];
    while (replies.empty()) {
        if (control_ == kNoSocket) return ftpPrematureDisconnect;
        int n = recv(S(control_), buf, sizeof buf, 0);
        if (n == 0) return aborted_ ? ftpCancelled : ftpPrematureDisconnect;
        if (n < 0) return SocketError(WSAGetLastError());
        // Feed byte by byte up to the end of the first reply, keep the rest.
        for (int i = 0; i < n; ++i) {
            if (!replies.empty()) {
                pending_.append(buf + i, static_cast<size_t>(n - i));
                break;
            }
            if (!reader.Feed(buf + i, 1, replies)) return ftpProtocolError;
        }
    }
    code = replies[0].code;
    lastReply_ = replies[0].text;
    return ftpOk;
}

int TMFtp::Exchange(const std::string& verb, const std::string& arg, int& code) {
    if (int e = Send(verb, arg)) return e;
    return Reply(code);
}

int TMFtp::Login() {
    aborted_ = false;
    canResume_ = false;
    const bool viaProxy = !ProxyServer.empty() && ProxyType != 0;
    if (viaProxy && (ProxyType == 2 || ProxyType == 5)) return ftpNoProxyServer;
    std::string host = viaProxy ? ProxyServer : Server;
    int port = viaProxy ? ProxyPort : Port;
    Info(ftpServerConnecting, host);
    if (int e = Connect(host, port, control_)) return e;
    Info(ftpServerConnected, host);
    int code = 0;
    if (int e = Reply(code)) return e;
    if (code != 220) return ftpServerDown;

    std::string user = Username, pass = Password;
    if (user.empty()) {
        user = "anonymous";
        if (OnFtpNeedInfo) OnFtpNeedInfo(ftpNeedUser, user);
    }
    if (pass.empty() && (user == "anonymous" || user == "ftp")) {
        pass = "zulplayer@";
        if (OnFtpNeedInfo) OnFtpNeedInfo(ftpNeedPassword, pass);
    }
    if (viaProxy && ProxyType == 3) {
        if (int e = Exchange("OPEN", Server, code)) return e;
    } else if (viaProxy && ProxyType == 4) {
        if (int e = Exchange("USER", ProxyUsername, code)) return e;
        if (code == 331 && (Exchange("PASS", ProxyPassword, code) != 0 || code >= 400))
            return ftpAccessDenied;
        if (int e = Exchange("SITE", Server, code)) return e;
    }
    std::string loginUser = viaProxy && ProxyType == 1 ? user + "@" + Server : user;
    if (int e = Exchange("USER", loginUser, code)) return e;
    if (code == 331 || code == 332) {
        if (int e = Exchange("PASS", pass, code)) return e;
    }
    if (code == 332) {
        std::string acct;
        if (OnFtpNeedInfo) OnFtpNeedInfo(ftpNeedAccount, acct);
        if (int e = Exchange("ACCT", acct, code)) return e;
    }
    if (code != 230 && code != 202) return code == 530 ? ftpAccessDenied : ftpProtocolError;
    Info(ftpLoggedIn, lastReply_);
    if (int e = Exchange("TYPE", "I", code)) return e;
    if (code >= 400) return ftpTransferType;
    if (int e = Exchange("REST", "0", code)) return e;
    canResume_ = code == 350;
    return ftpOk;
}

int TMFtp::OpenData(std::uintptr_t& listener, std::uintptr_t& data) {
    int code = 0;
    if (Passive) {
        if (int e = Exchange("PASV", "", code)) return e;
        if (code != 227) return ftpTransferPort;
        auto hp = ParsePasv(lastReply_);
        if (!hp) return ftpTransferPort;
        // The data connection goes to the server we talk to, whatever address
        // the answer names: a reply cannot send us elsewhere.
        sockaddr_in peer{};
        int len = sizeof peer;
        getpeername(S(control_), reinterpret_cast<sockaddr*>(&peer), &len);
        char ip[64] = {};
        inet_ntop(AF_INET, &peer.sin_addr, ip, sizeof ip);
        return Connect(ip, hp->port, data, ReceiveBufferBytes);
    }
    sockaddr_in local{};
    int len = sizeof local;
    getsockname(S(control_), reinterpret_cast<sockaddr*>(&local), &len);
    SOCKET l = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (l == INVALID_SOCKET) return ftpOutOfSockets;
    listener = l;
    SetReceiveBuffer(l, ReceiveBufferBytes); // the accepted connection inherits it
    local.sin_port = 0;
    if (bind(l, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || listen(l, 1) != 0)
        return ftpFatalTransferPort;
    len = sizeof local;
    getsockname(l, reinterpret_cast<sockaddr*>(&local), &len);
    char ip[64] = {};
    inet_ntop(AF_INET, &local.sin_addr, ip, sizeof ip);
    if (int e = Exchange("PORT", PortArgument(ip, ntohs(local.sin_port)), code)) return e;
    if (code >= 400) return ftpTransferPort;
    return ftpOk;
}

// After the command that starts the transfer: accepts the active connection.
int TMFtp::FinishData(std::uintptr_t listener, std::uintptr_t& data) {
    if (listener == kNoSocket) return ftpOk;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(TimeOut);
    for (;;) {
        if (aborted_) return ftpCancelled;
        fd_set rd;
        FD_ZERO(&rd);
        FD_SET(S(listener), &rd);
        timeval tv{0, 100000};
        int n = select(0, &rd, nullptr, nullptr, &tv);
        if (n > 0) break;
        if (n < 0) return ftpFatalTransferPort;
        if (std::chrono::steady_clock::now() > until) return ftpTimeOut;
    }
    SOCKET a = accept(S(listener), nullptr, nullptr);
    if (a == INVALID_SOCKET) return ftpFatalTransferPort;
    DWORD tmo = static_cast<DWORD>(TimeOut) * 1000;
    setsockopt(a, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&tmo), sizeof tmo);
    std::lock_guard<std::mutex> g(sockMutex_);
    data = a;
    return ftpOk;
}

int TMFtp::GetFile(const std::string& path) {
    int code = 0;
    if (int e = Exchange("SIZE", path, code)) return e;
    if (code == 213) Info(ftpFileSize, lastReply_.size() > 4 ? lastReply_.substr(4) : std::string());
    std::uintptr_t listener = kNoSocket;
    int err = OpenData(listener, data_);
    auto cleanup = [&] {
        CloseSock(data_);
        if (listener != kNoSocket) closesocket(S(listener));
    };
    if (err) {
        cleanup();
        return err;
    }
    if (StartPoint > 0) {
        if ((err = Exchange("REST", std::to_string(StartPoint), code)) != 0 || code != 350) {
            cleanup();
            return err ? err : ftpResumeFailed;
        }
    }
    if ((err = Exchange("RETR", path, code)) != 0 || (code != 150 && code != 125)) {
        cleanup();
        if (err) return err;
        return code == 550 ? ftpFileNotFound : ftpTransferGet;
    }
    if ((err = FinishData(listener, data_)) != 0) {
        cleanup();
        return err;
    }
    auto started = std::chrono::steady_clock::now();
    std::vector<char> buf(static_cast<size_t>(std::max(RecvChunkBytes, 4096)));
    std::uint64_t lastTrace = 0;
    for (;;) {
        int n = recv(S(data_), buf.data(), static_cast<int>(buf.size()), 0);
        if (n == 0) break;
        if (n < 0) {
            err = SocketError(WSAGetLastError());
            break;
        }
        elapsed_ = static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                .count());
        if (OnPacketRecived) OnPacketRecived(buf.data(), static_cast<size_t>(n));
        if (aborted_) break;
        if (elapsed_ - lastTrace >= 500) {
            lastTrace = elapsed_;
            Info(ftpDataTrace, "");
        }
    }
    cleanup();
    if (aborted_) return ftpCancelled;
    if (err) return err;
    if ((err = Reply(code)) != 0) return err;
    if (code >= 400) return ftpPrematureDisconnect;
    Info(ftpTransferDone, lastReply_);
    return ftpOk;
}

int TMFtp::ChangeDirectory(const std::string& path) {
    int code = 0;
    if (int e = Exchange("CWD", path.empty() ? "/" : path, code)) return e;
    if (code >= 400) return code == 550 ? ftpFileNotFound : ftpPermissionDenied;
    return ftpOk;
}

int TMFtp::Refresh() {
    int code = 0;
    std::uintptr_t listener = kNoSocket;
    int err = OpenData(listener, data_);
    auto cleanup = [&] {
        CloseSock(data_);
        if (listener != kNoSocket) closesocket(S(listener));
    };
    if (err) {
        cleanup();
        return err;
    }
    if ((err = Exchange("LIST", "", code)) != 0 || (code != 150 && code != 125)) {
        cleanup();
        return err ? err : ftpTransferGet;
    }
    if ((err = FinishData(listener, data_)) != 0) {
        cleanup();
        return err;
    }
    std::string text;
    char buf[8192];
    for (;;) {
        int n = recv(S(data_), buf, sizeof buf, 0);
        if (n == 0) break;
        if (n < 0) {
            err = SocketError(WSAGetLastError());
            break;
        }
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > 64 * 1024 * 1024) {
            err = ftpDataError;
            break;
        }
    }
    cleanup();
    if (aborted_) return ftpCancelled;
    if (err) return err;
    if ((err = Reply(code)) != 0) return err;
    if (code >= 400) return ftpPrematureDisconnect;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        std::string line = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        pos = eol == std::string::npos ? text.size() : eol + 1;
        if (auto e = ParseListLine(line))
            if (OnListItem) OnListItem(MakeListRecord(*e), e->folder);
    }
    Info(ftpTransferDone, lastReply_);
    return ftpOk;
}

void TMFtp::Disconnect() {
    if (control_ != kNoSocket && !aborted_) {
        int code = 0;
        // A polite end; its answer does not matter.
        (void)Exchange("QUIT", "", code);
    }
    CloseSock(data_);
    CloseSock(control_);
    Info(ftpServerDisconnected, "Disconnected.");
}

} // namespace zul::ftp

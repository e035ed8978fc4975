#include "net/peer_fetch_win.h"

#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "core/status_text.h"
#include "net/peer_read.h"
#include "net/peer_socket_win.h"
#include "net/peer_status_win.h"
#include "net/url_texts.h"
#include "protocol/commands.h"

namespace zul::net {

namespace {

std::mutex g_transferMutex;
PeerFileTransfer g_transfer;
LinkAddressSource g_linkAddress; // under g_transferMutex
std::atomic<int> g_peerPort{2332};

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto p = text.find(sep, start);
        parts.push_back(text.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return parts;
}

// Shows the transfer's progress in the tree's busy indicator and the status values.
class FetchProgress final : public PeerReadObserver {
  public:
    explicit FetchProgress(TPListTree* tree) : tree_(tree) {}
    bool SizeKnown(std::int32_t total) override {
        start_ = std::chrono::steady_clock::now();
        slot_.Open(tree_);
        ResetStatusCode(status::kStatusConnecting);
        SetStatusCode(status::kStatusReceived);
        SetStatusValue("length", FormatByteSize(total));
        return true;
    }
    void Progress(std::int32_t received, std::int32_t total) override {
        // The 1 ms keeps the first block from dividing by zero.
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
        const double rate = received / ((ms + 1) * 0.001);
        char text[128];
        std::snprintf(text, sizeof text, "Receieved %d bytes of %d (at %.0f  bytes/sec)", received, total,
                      rate);
        slot_.Show(text);
        const int perc = total > 0 ? static_cast<int>(static_cast<double>(received) / total * 100) : 0;
        SetStatusValue("perc", std::to_string(perc));
        SetStatusValue("speed", FormatByteSize(static_cast<std::int64_t>(rate)) + "sec");
    }
    void End() { slot_.Close(); }

  private:
    TPListTree* tree_;
    StatusSlot slot_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace

void SetPeerFileTransfer(PeerFileTransfer transfer) {
    std::lock_guard<std::mutex> g(g_transferMutex);
    g_transfer = std::move(transfer);
}

int RunPeerFileTransfer(const std::string& location, TIMapedMemStream& stream, TPListTree* statusTree,
                        const std::string* address) {
    PeerFileTransfer t;
    {
        std::lock_guard<std::mutex> g(g_transferMutex);
        t = g_transfer;
    }
    return t ? t(location, stream, statusTree, address)
             : FetchPeerFile(location, stream, statusTree, address);
}

void SetLinkAddressSource(LinkAddressSource source) {
    std::lock_guard<std::mutex> g(g_transferMutex);
    g_linkAddress = std::move(source);
}

std::string LinkAddress(const std::string& link) {
    LinkAddressSource source;
    {
        std::lock_guard<std::mutex> g(g_transferMutex);
        source = g_linkAddress;
    }
    return source ? source(link) : std::string();
}

void SetPeerPort(int port) {
    g_peerPort = port;
}
int PeerPort() {
    return g_peerPort;
}

namespace {

// Ends a connection the way a peer can read to its end: no more sends, then what
// the peer still had under way is read and dropped (bounded) until it closes.
// Closing with its blocks unread would reset the connection, and the peer could
// lose the end pair and the closing command still waiting in its buffer.
void EndOrderly(UINT_PTR handle) {
    const SOCKET s = static_cast<SOCKET>(handle);
    if (::shutdown(s, SD_SEND) != 0) return;
    char sink[16384];
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval tv{0, 50 * 1000};
        const int ready = ::select(0, &set, nullptr, nullptr, &tv);
        if (ready == SOCKET_ERROR) return;
        if (ready == 0) continue;
        const int r = ::recv(s, sink, sizeof sink, 0);
        if (r == 0) return; // the peer closed its side
        if (r == SOCKET_ERROR && ::WSAGetLastError() != WSAEWOULDBLOCK) return;
    }
}

} // namespace

int FetchPeerFile(const std::string& location, TIMapedMemStream& stream, TPListTree* statusTree,
                  const std::string* address) {
    std::string link, remote;
    if (!SplitNetworkLocation(location, link, remote)) return -1;
    const std::string where = address ? *address : LinkAddress(link);
    if (where.empty()) return -1;

    TIUniSocket socket(nullptr); // the per-call texts of the socket stay off
    bool connected = false;
    for (const std::string& entry : Split(where, ';')) {
        if (entry.empty() || entry.find(':') != std::string::npos) continue;
        try {
            connected = socket.Connect(entry, nullptr, PeerPort());
        } catch (const TTerminateThrow&) {
            connected = false;
        }
        if (connected) break;
        socket.Disconnect();
    }
    if (!connected) return -1;
    SetStatusCode(status::kStatusConnecting);
    SetStatusValue("host", where);

    const int rcvbuf = 60000, oob = 0;
    if (::setsockopt(socket.Handle(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&rcvbuf),
                     sizeof rcvbuf) != 0 ||
        ::setsockopt(socket.Handle(), SOL_SOCKET, SO_OOBINLINE, reinterpret_cast<const char*>(&oob),
                     sizeof oob) != 0) {
        ResetStatusCode(status::kStatusConnecting);
        return -1;
    }
    FetchProgress progress(statusTree);
    int result;
    try {
        result = RunPeerFileCommand(socket, stream, remote, {&progress});
    } catch (const TTerminateThrow&) {
        result = -1;
    }
    progress.End();
    ResetStatusCode(status::kStatusConnecting);
    ResetStatusCode(status::kStatusReceived);
    // Closing command; the connection ends with the socket either way.
    peer::WireWriter close;
    peer::WriteCommand(close, peer::kCmdEnd);
    if (socket.IsConnected()) {
        socket.SetIdleLimit(std::chrono::milliseconds(2000));
        try {
            (void)close.SendTo(socket);
        } catch (const TTerminateThrow&) {
        }
        EndOrderly(socket.Handle());
    }
    socket.Disconnect();
    return result;
}

} // namespace zul::net

#include "playlist/peer_client_win.h"

#include <winsock2.h>

#include "core/options.h"
#include "core/status_manager_win.h"
#include "net/peer_fetch_win.h"
#include "net/peer_socket_win.h"

#include <memory>

namespace plist {

namespace {

// A PeerChannel on the peer socket.
class UniSocketChannel final : public PeerChannel {
  public:
    explicit UniSocketChannel(TPListTree* tree) : socket_(tree) {}
    bool Connect(const std::string& host, int port) override { return socket_.Connect(host, nullptr, port); }
    void Disconnect() override { socket_.Disconnect(); }
    bool Connected() const override { return socket_.IsConnected(); }
    int SendBuffer(const void* data, int n) override { return socket_.SendBuffer(data, n); }
    int ReceiveBuffer(void* data, int n) override { return socket_.ReceiveBuffer(data, n); }
    int GetReceiveLength() override { return socket_.GetReceiveLength(); }
    void SetStop(bool stop) override { socket_.SetStop(stop); }
    bool SetTransferOptions(int receiveBuffer, bool oobInline) override {
        const auto s = static_cast<SOCKET>(socket_.Handle());
        const int inl = oobInline ? 1 : 0;
        return s != INVALID_SOCKET &&
               ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer),
                            sizeof receiveBuffer) == 0 &&
               ::setsockopt(s, SOL_SOCKET, SO_OOBINLINE, reinterpret_cast<const char*>(&inl), sizeof inl) == 0;
    }
    std::string LastHost() const override { return socket_.Host(); }

  private:
    zul::net::TIUniSocket socket_;
};

std::unique_ptr<PeerClient> g_client;

} // namespace

void InstallPeerClient(PeerClientEnv env) {
    if (!env.makeChannel)
        env.makeChannel = [](TPListTree* tree) { return std::make_unique<UniSocketChannel>(tree); };
    if (!env.ownNick)
        env.ownNick = [] { return TIOption("Personal", "Nick").GetText(); };
    if (!env.sleep)
        env.sleep = [](int ms) { ::Sleep(static_cast<DWORD>(ms)); };
    if (!env.nowMs)
        env.nowMs = [] { return static_cast<std::int64_t>(::GetTickCount64()); };
    if (!env.statusCode)
        env.statusCode = [](int code, bool set) {
            if (StatusManager)
                set ? StatusManager->SetStatusCode(code) : StatusManager->ResetStatusCode(code);
        };
    if (!env.statusValue)
        env.statusValue = [](const std::string& name, const std::string& value) {
            if (StatusManager)
                StatusManager->SetValue(QuorString::istring(name.c_str()), QuorString::istring(value.c_str()));
        };
    UninstallPeerClient();
    g_client = std::make_unique<PeerClient>(std::move(env));
    SetPeerLink(g_client.get());
    PeerClient* client = g_client.get();
    zul::net::SetPeerFileTransfer([client](const std::string& location, zul::net::TIMapedMemStream& stream,
                                           TPListTree* tree, const std::string* address) {
        TPList context;
        return client->DownloadListFile(context, location, stream, tree, address);
    });
}

void UninstallPeerClient() {
    if (!g_client)
        return;
    zul::net::SetPeerFileTransfer(nullptr);
    if (GetPeerLink() == g_client.get())
        SetPeerLink(nullptr);
    g_client.reset();
}

PeerClient* InstalledPeerClient() { return g_client.get(); }

} // namespace plist

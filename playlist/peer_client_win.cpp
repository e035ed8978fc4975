#include "playlist/peer_client_win.h"

#include <winsock2.h>

#include "core/input_box_win.h"
#include "core/main_thread_win.h"
#include "core/options.h"
#include "core/status_manager_win.h"
#include "net/files_buffer_win.h"
#include "net/peer_fetch_win.h"
#include "net/peer_socket_win.h"
#include "net/peer_status_win.h"
#include "net/url_list_win.h"
#include "playlist/plist.h"
#include "net/proxy_settings.h"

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
               ::setsockopt(s, SOL_SOCKET, SO_OOBINLINE, reinterpret_cast<const char*>(&inl), sizeof inl) ==
                   0;
    }
    std::string LastHost() const override { return socket_.Host(); }
    void SetStatusTree(TPListTree* tree) override { socket_.SetPListTree(tree); }

  private:
    zul::net::TIUniSocket socket_;
};

// A web or FTP folder's internet client.
class UrlListClient final : public UrlFolderClient {
  public:
    UrlListClient(const std::string& url, TPListTree* tree, TMFilesBuffer* buffer)
        : list_(url, GetInternetClientOptions(-1), tree,
                buffer ? buffer->Cache().TempFolder() : TPList::GetProgramDir() + "\\Cache\\Temp") {
        list_.FilesBuffer = buffer;
        list_.SetPListTree(tree);
        list_.FileMask = zul::net::TURLList::kStreamingFilter;
    }
    std::string BaseUrl() const override { return list_.BaseURL; }
    std::string MakeFullUrl(const std::string& path) const override { return list_.MakeFullURL(path); }
    int GetListType(const std::string& path) override { return list_.GetListType(path); }
    int GetListProperties(const std::string& path, std::string& text1, std::string& text2) override {
        return list_.GetListProperties(path, text1, text2);
    }
    bool List(const std::string& url, UrlListing& out) override {
        return list_.GetSubItems(url, out.folderUrls, out.folderNames, out.fileUrls, out.fileNames) == 0;
    }
    void SetStop(bool stop) override {
        if (stop) list_.SetTerminateLastCommand();
    }
    void Flush() override { list_.Flush(); }
    void SetStatusTree(TPListTree* tree) override { list_.SetPListTree(tree); }

  private:
    zul::net::TURLList list_;
};

std::unique_ptr<PeerClient> g_client;
// The thread that installed the client runs the password dialog.
std::unique_ptr<zul::MainThreadCallWindow> g_dialogThread;

struct PasswordAsk {
    const PasswordRequest* request;
    std::string password;
};

// The dialog opens empty every time: no stored password is offered, least of
// all to a host that a name server named. It shows where the password goes.
int RunPasswordDialog(void* data) {
    auto* ask = static_cast<PasswordAsk*>(data);
    const PasswordRequest& r = *ask->request;
    std::string prompt = "Password for " + r.host + ":" + std::to_string(r.port);
    if (!r.comment.empty()) prompt += " (" + r.comment + ")";
    ask->password.clear();
    return ZulInputQuery(r.location, prompt, ask->password, true) ? 1 : 2;
}

std::optional<std::string> AskSharePassword(const PasswordRequest& request) {
    PasswordAsk ask{&request, {}};
    int result = 0;
    const HWND target = g_dialogThread ? g_dialogThread->Handle() : nullptr;
    if (!target || ::GetWindowThreadProcessId(target, nullptr) == ::GetCurrentThreadId()) {
        result = RunPasswordDialog(&ask);
    } else {
        TRunVCL1 call(&RunPasswordDialog, &ask, target);
        call.RunInMainThread();
        result = call.GetResult();
    }
    if (result != 1) return std::nullopt;
    return ask.password;
}

} // namespace

void InstallPeerClient(PeerClientEnv env, std::function<TMFilesBuffer*()> filesBuffer) {
    if (!env.makeUrlClient)
        env.makeUrlClient = [filesBuffer](const std::string& url, TPListTree* tree) {
            return std::make_unique<UrlListClient>(url, tree, filesBuffer ? filesBuffer() : nullptr);
        };
    if (!env.makeChannel) env.makeChannel = &MakeSocketChannel;
    if (!env.askPassword) {
        if (!g_dialogThread) g_dialogThread = std::make_unique<zul::MainThreadCallWindow>();
        env.askPassword = &AskSharePassword;
    }
    if (!env.ownNick) env.ownNick = [] { return TIOption("Personal", "Nick").GetText(); };
    if (!env.sleep) env.sleep = [](int ms) { ::Sleep(static_cast<DWORD>(ms)); };
    if (!env.nowMs) env.nowMs = [] { return static_cast<std::int64_t>(::GetTickCount64()); };
    if (!env.showBusy)
        env.showBusy = [](TPListTree* tree, const std::string& text) -> std::shared_ptr<void> {
            auto slot = std::make_shared<zul::net::StatusSlot>();
            slot->Open(tree);
            if (!slot->IsOpen()) return nullptr;
            slot->Show(text);
            return slot;
        };
    if (!env.statusCode)
        env.statusCode = [](int code, bool set) {
            if (StatusManager)
                set ? StatusManager->SetStatusCode(code) : StatusManager->ResetStatusCode(code);
        };
    if (!env.statusValue)
        env.statusValue = [](const std::string& name, const std::string& value) {
            if (StatusManager)
                StatusManager->SetValue(QuorString::istring(name.c_str()),
                                        QuorString::istring(value.c_str()));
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
    if (!g_client) return;
    zul::net::SetPeerFileTransfer(nullptr);
    if (GetPeerLink() == g_client.get()) SetPeerLink(nullptr);
    g_client.reset();
    g_dialogThread.reset();
}

PeerClient* InstalledPeerClient() {
    return g_client.get();
}

std::unique_ptr<PeerChannel> MakeSocketChannel(TPListTree* tree) {
    return std::make_unique<UniSocketChannel>(tree);
}

} // namespace plist

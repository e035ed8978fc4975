// Replies as a hostile server sends them: the first byte picks the question,
// the rest is what comes back. Every question must end in a result, never in a
// read past its data or an allocation the reply talked it into.
#include "net/sparse_stream.h"
#include "playlist/library_env.h"
#include "playlist/peer_client.h"

#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

class FuzzChannel final : public plist::PeerChannel {
  public:
    FuzzChannel(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    bool Connect(const std::string& host, int) override {
        host_ = host;
        if (connected_) return false;
        connected_ = true;
        return true;
    }
    void Disconnect() override { connected_ = false; }
    bool Connected() const override { return connected_; }
    int SendBuffer(const void*, int n) override { return connected_ ? n : -1; }
    int ReceiveBuffer(void* data, int n) override {
        if (!connected_ || n < 0 || static_cast<std::size_t>(n) > n_ - pos_) {
            connected_ = false;
            return -1;
        }
        std::memcpy(data, d_ + pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return n;
    }
    int GetReceiveLength() override { return static_cast<int>(std::min<std::size_t>(n_ - pos_, 7)); }
    void SetStop(bool) override {}
    bool SetTransferOptions(int, bool) override { return true; }
    std::string LastHost() const override { return host_; }

  private:
    const std::uint8_t* d_;
    std::size_t n_;
    std::size_t pos_ = 0;
    bool connected_ = false;
    std::string host_;
};

std::string Scratch() {
    static const std::string dir = [] {
        const auto p =
            std::filesystem::temp_directory_path() / ("peer_client_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p / "Lists" / "M");
        return p.string();
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t pick = data[0];
    plist::PeerClientEnv env;
    env.makeChannel = [&](TPListTree*) { return std::make_unique<FuzzChannel>(data + 1, size - 1); };
    env.ownNick = [] { return std::string("me"); };
    env.askPassword = [](const plist::PasswordRequest&) { return std::optional<std::string>("pw"); };
    env.sleep = [](int) {};
    plist::PeerClient client(env);
    plist::SetProgramFolder(Scratch());
    TPList node;
    // A direct address with one entry: no nick question decides anything, so the
    // reply bytes go to the question under test after the nick.
    if (!client.ConnectToUser(node, "h", nullptr, "Bob")) return 0;
    switch (pick % 8) {
    case 0:
        (void)client.GetPeerNick(node);
        break;
    case 1:
        (void)client.LoadRemoteContents(node, "Rock");
        break;
    case 2: {
        plist::RemoteTreeNode user;
        (void)client.LoadSharedLists(node, user);
        break;
    }
    case 3: {
        plist::RemoteTreeNode tree;
        (void)client.LoadFolderListing(node, "Rock", tree);
        break;
    }
    case 4:
        (void)client.GetRemoteProperties(node, "Rock");
        break;
    case 5: {
        std::string h, n;
        std::int32_t port = 0;
        (void)client.ResolveUserAddress(node, 5, h, n, port);
        break;
    }
    case 6:
        (void)client.AbortTransfer(node);
        break;
    case 7: {
        zul::net::TIMapedMemStream stream(Scratch(), "", false);
        const std::string address = "h";
        (void)client.DownloadListFile(node, ".\\Network\\Bob\\x.mp3", stream, nullptr, &address);
        break;
    }
    }
    return 0;
}

// Two users on one machine: user A's ZULServer.exe runs from a program folder
// of its own on 127.0.0.20 and shares a list of MP3s and a password-protected
// list; this process is user B, with its own program folder and library, and
// reaches A through the peer client on real sockets (directly, through a
// SOCKS5 proxy, and by ID at a name server on 127.0.0.3 where a user
// registered). A's server and the name server listen on a port of the suite's
// base, which this process's peer client is told; only the user reached by ID
// listens on the peer port 2332, since a registration names no other.
#include "testkit/zulserver_win.h" // before windows.h: it brings winsock2.h

#include "core/input_box_win.h"
#include "net/peer_socket_win.h"
#include "net/sparse_stream.h"
#include "net/test_servers_win.h"
#include "playlist/library_env.h"
#include "playlist/library_fs.h"
#include "playlist/net_inf.h"
#include "net/netclient_options.h"
#include "playlist/peer_client_win.h"
#include "playlist/profile_file.h"
#include "playlist/reg_ids.h"
#include "protocol/wire.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/ports.h"
#include "testkit/sha256_win.h"
#include "testkit/threads_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <filesystem>
#include <memory>
#include <thread>

namespace stdfs = std::filesystem;

namespace {

using zul::testkit::BinaryDir;
using zul::testkit::ReadAll;
using zul::testkit::ServerSpelling;
using zul::testkit::Sha256Hex;
using zul::testkit::WriteFile;
using ServerProcess = zul::testkit::ServerProgram;

constexpr const char* kUserA = "127.0.0.20";
constexpr const char* kNameServer = "127.0.0.3";
constexpr const char* kUserById = "127.0.0.22";

// The port of A's server and of the name server (base+100).
int PeerPort() {
    return zul::testkit::TestPort(100);
}

// Everything a stream holds from 0 to size.
std::string StreamBytes(zul::net::TIMapedMemStream& s, int size) {
    std::string out(static_cast<std::size_t>(size), '\0');
    s.SetReadPosition(0);
    const int got = s.ReadAvailable(out.data(), size);
    out.resize(static_cast<std::size_t>(std::max(got, 0)));
    return out;
}

class TwoUsers : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        zul::testkit::StartWinsock();
        root_ = std::make_unique<zul::testkit::ProgramFolder>("zulpeer");
        const stdfs::path a = *root_ / "UserA";
        zul::testkit::WriteMusicUser(a, kUserA, PeerPort(),
                                     "Name=Alice A.\r\nEMail=alice@example.org\r\nComment=shared music\r\n",
                                     {"a.mp3", "b.mp3", "c.mp3"});
        const stdfs::path la = a / "Lists";
        WriteFile(la / "dirinfo.di", "[List]\r\n1=Music\r\n2=Private\r\n");
        WriteFile(la / "Private", "[List]\r\n1=Secret\r\n\r\n[Secret]\r\nPath=#\\Media\\c.mp3\r\n");
        WriteFile(la / "Net.inf",
                  "[Shared Lists]\r\n1=Music\r\n2=Private\r\n\r\n[Private]\r\nPassword=open sesame\r\n"
                  "Comment=friends only\r\n");
        serverA_ = std::make_unique<ServerProcess>(a, kUserA, PeerPort());
        ASSERT_TRUE(serverA_->StartAndWait());
        aFolder_ = ServerSpelling(a);
    }
    static void TearDownTestSuite() {
        serverA_.reset();
        nameServer_.reset();
        root_.reset();
    }

    void SetUp() override {
        // The peer socket connects on registered threads; direct unless a test says otherwise.
        zul::testkit::EnsureThreadRegistry();
        zul::net::SetSocksSettingsSource([] { return zul::net::SocksSettings{}; });
        const stdfs::path b =
            *root_ /
            ("UserB-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        stdfs::create_directories(b / "Lists");
        prog_ = b.string();
        plist::SetProgramFolder(prog_);
        auto& h = plist::Hooks();
        h.numberedMessage = [this](int n) { numbered_.push_back(n); };
        h.messageBox = [this](const std::string& t, const std::string&) { boxes_.push_back(t); };
        h.dataFilesSetting = [this] { return prog_ + "\\Data"; };
        WriteFile(b / "Lists" / "Net.inf", "[Network Links]\r\nAlice=" + std::string(kUserA) + "\r\n");
        plist::PeerClientEnv env;
        env.ownNick = [] { return std::string("Bob"); };
        env.peerPort = PeerPort();
        env.askPassword = [this](const plist::PasswordRequest& r) {
            asked_.push_back(r);
            return password_;
        };
        plist::InstallPeerClient(env);
        client_ = plist::InstalledPeerClient();
        ASSERT_NE(client_, nullptr);
    }
    void TearDown() override {
        plist::UninstallPeerClient();
        zul::net::SetSocksSettingsSource([] { return zul::net::SocksSettings{}; });
    }

    // Fetches a location of user A into a fresh stream; the transfer's result.
    int Fetch(const std::string& location, zul::net::TIMapedMemStream& stream,
              const std::string* address = nullptr) {
        TPList context;
        return client_->DownloadListFile(context, location, stream, nullptr, address);
    }
    std::string Original(const char* file) { return ReadAll(*root_ / "UserA" / "Media" / file); }
    std::string RemoteFile(const char* file) { return ".\\Network\\Alice\\" + aFolder_ + "\\MEDIA\\" + file; }

    static inline std::unique_ptr<zul::testkit::ProgramFolder> root_;
    static inline std::unique_ptr<ServerProcess> serverA_;
    static inline std::unique_ptr<ServerProcess> nameServer_;
    static inline std::string aFolder_;
    std::string prog_;
    plist::PeerClient* client_ = nullptr;
    std::optional<std::string> password_;
    std::vector<plist::PasswordRequest> asked_;
    std::vector<int> numbered_;
    std::vector<std::string> boxes_;
};

TEST_F(TwoUsers, BrowsesTheSharesAndIsRefusedTheProtectedListUntilThePasswordIsGiven) {
    TPList user;
    ASSERT_TRUE(client_->ConnectToUser(user, kUserA, nullptr, "Alice"));
    EXPECT_EQ(client_->GetPeerNick(user), "Alice");
    std::string name, email, comment;
    ASSERT_TRUE(client_->GetUserInfo(user, name, email, comment));
    EXPECT_EQ(name, "Alice A.");
    EXPECT_EQ(email, "alice@example.org");
    EXPECT_EQ(comment, "shared music");

    plist::RemoteTreeNode top;
    ASSERT_EQ(client_->LoadSharedLists(user, top), 1);
    ASSERT_EQ(top.children.size(), 2u);
    EXPECT_EQ(top.children[0].name, "Music");
    EXPECT_EQ(top.children[1].name, "Private");
    EXPECT_TRUE(top.children[1].expandable);

    plist::RemoteTreeNode music;
    ASSERT_EQ(client_->LoadFolderListing(user, "Music", music), 0);
    ASSERT_FALSE(music.children.empty());
    EXPECT_EQ(music.children[0].name, "Best");
    EXPECT_TRUE(asked_.empty()) << "an open share asks for no password";

    // Without the password: neither its listing, nor its kind, nor its files.
    const std::string secret = RemoteFile("c.mp3");
    {
        plist::RemoteTreeNode refused;
        password_.reset();
        EXPECT_EQ(client_->LoadFolderListing(user, "Private", refused), 2);
        ASSERT_EQ(asked_.size(), 1u);
        EXPECT_EQ(asked_[0].comment, "friends only");
        EXPECT_EQ(asked_[0].host, kUserA);
        EXPECT_EQ(asked_[0].port, PeerPort());
        password_ = "guess";
        EXPECT_EQ(client_->LoadFolderListing(user, "Private", refused), 1);
        EXPECT_EQ(numbered_, std::vector<int>{9});
        EXPECT_TRUE(refused.children.empty());
        TPList kind(".\\Network\\Alice\\Private", 0, 3, 2);
        EXPECT_EQ(kind.kind, -1);
        zul::net::TIMapedMemStream stream(prog_, "", true);
        EXPECT_EQ(Fetch(secret, stream), -1);
    }
    // With it, the share opens to this address: opening the list asks for the
    // password first, then its contents, listing and files come.
    password_ = "open sesame";
    asked_.clear();
    TPList contents(".\\Network\\Alice\\Private", 0, 3, 7);
    EXPECT_EQ(contents.kind, 1);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].location, ".\\Network\\Alice\\Private");
    ASSERT_EQ(contents.elements.size(), 1u);
    EXPECT_TRUE(plist::IEquals(contents.elements[0].Path, secret));
    plist::RemoteTreeNode priv;
    ASSERT_EQ(client_->LoadFolderListing(user, "Private", priv), 0);
    ASSERT_EQ(priv.children.size(), 1u);
    EXPECT_EQ(priv.children[0].name, "Secret");
    zul::net::TIMapedMemStream stream(prog_, "", true);
    ASSERT_EQ(Fetch(secret, stream), 0);
    EXPECT_EQ(Sha256Hex(StreamBytes(stream, static_cast<int>(Original("c.mp3").size()))),
              Sha256Hex(Original("c.mp3")));
    client_->Disconnect(user);
}

TEST_F(TwoUsers, MirrorsAFolderAndDownloadsAndStreamsItsFiles) {
    TPList music(".\\Network\\Alice\\Music", 0, 3, 0);
    ASSERT_EQ(music.kind, 0);
    EXPECT_EQ(music.path, prog_ + "\\Lists\\NetTemp\\Music");
    EXPECT_EQ(music.networkPath, ".\\Network\\Alice\\Music");
    TPList best(prog_ + "\\Lists\\NetTemp\\Music\\Best", 0, 3, 0);
    ASSERT_EQ(best.kind, 1);
    ASSERT_EQ(best.elements.size(), 2u);
    // Element locations point back at user A, in A's own folders.
    EXPECT_TRUE(plist::IEquals(best.elements[0].Path, RemoteFile("a.mp3"))) << best.elements[0].Path;
    EXPECT_TRUE(plist::IEquals(best.elements[0].Icon, RemoteFile("a.mp3"))) << best.elements[0].Icon;
    EXPECT_TRUE(plist::IEquals(best.elements[1].Path, RemoteFile("b.mp3")));

    // A whole download, by the mirrored element's location.
    const std::string small = Original("a.mp3");
    zul::net::TIMapedMemStream whole(prog_, "", true);
    ASSERT_EQ(Fetch(best.elements[0].Path, whole), 0);
    EXPECT_EQ(whole.GetFullSize(), static_cast<std::int32_t>(small.size()));
    EXPECT_EQ(Sha256Hex(StreamBytes(whole, static_cast<int>(small.size()))), Sha256Hex(small));

    // Streaming: a reader seeks near the end, then back to the start, while the
    // transfer runs; each read waits for its range and gets the file's bytes.
    const std::string big = Original("b.mp3");
    const int size = static_cast<int>(big.size());
    zul::net::TIMapedMemStream stream(prog_, "", true);
    stream.SetTransferFinished(false);
    int result = -9;
    std::thread transfer([&] {
        result = Fetch(best.elements[1].Path, stream);
        stream.SetTransferFinished(true);
    });
    for (int at : {size - 30000, size / 2, 0}) {
        std::string got(8000, '\0');
        stream.SetReadPosition(at);
        const int n = stream.Read(got.data(), 8000);
        ASSERT_GT(n, 0) << "read at " << at;
        EXPECT_EQ(got.substr(0, static_cast<std::size_t>(n)),
                  big.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(n)))
            << "read at " << at;
    }
    transfer.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Sha256Hex(StreamBytes(stream, size)), Sha256Hex(big));

    // Copying the remote list into the library keeps its structure.
    TPList target(prog_ + "\\Lists", 0, 3, 3);
    std::string newName;
    TPList source(".\\Network\\Alice\\Music", 0, 3, 2);
    ASSERT_TRUE(source.CopyListInto(target, newName, false, nullptr));
    EXPECT_EQ(newName, "Music");
    TPList copied(prog_ + "\\Lists\\Music\\Best", 0, 3, 0);
    ASSERT_EQ(copied.elements.size(), 2u);
    EXPECT_TRUE(plist::IEquals(copied.elements[1].Path, RemoteFile("b.mp3")));
}

TEST_F(TwoUsers, DownloadsThroughTheSocksProxy) {
    const std::string socks = ReadAll(BinaryDir() / "testservers-socks" / "login.txt");
    ASSERT_FALSE(socks.empty()) << "the SOCKS5 fixture is not running";
    zul::net::SetSocksSettingsSource([] {
        zul::net::SocksSettings s;
        s.use = true;
        s.address = "127.0.0.1";
        s.port = zul::net::testing::SocksTestPort("open");
        return s;
    });
    zul::net::TIMapedMemStream stream(prog_, "", true);
    ASSERT_EQ(Fetch(RemoteFile("a.mp3"), stream), 0);
    EXPECT_EQ(Sha256Hex(StreamBytes(stream, static_cast<int>(Original("a.mp3").size()))),
              Sha256Hex(Original("a.mp3")));
}

TEST_F(TwoUsers, ReachesTheUserByIdWhereTheUserRegistered) {
    const stdfs::path ns = *root_ / "NameServer";
    WriteFile(ns / "Options.ini",
              "[Personal]\r\nNick=Registry\r\n[Server]\r\nListen Address=" + std::string(kNameServer) +
                  "\r\nListen Port=" + std::to_string(PeerPort()) + "\r\nAddress Server=Yes\r\n");
    // A server starts only with something to share.
    WriteFile(ns / "Lists" / "Net.inf", "[Shared Lists]\r\n1=Empty\r\n");
    WriteFile(ns / "Lists" / "Empty" / "dirinfo.di", "[List]\r\n");
    WriteFile(ns / "Lists" / "Empty" / "_Empty", "[List]\r\n");
    nameServer_ = std::make_unique<ServerProcess>(ns, kNameServer, PeerPort());
    ASSERT_TRUE(nameServer_->StartAndWait());

    // The user reached by ID shares like A, but its server listens on the
    // peer port: that is the port its registration names.
    const stdfs::path a = *root_ / "UserById";
    zul::testkit::WriteMusicUser(a, kUserById, zul::testkit::kDefaultPeerPort, "", {"a.mp3", "b.mp3"});
    WriteFile(a / "Options.ini", ReadAll(a / "Options.ini") + "Name Server Port=" +
                                     std::to_string(PeerPort()) + "\r\n"); // [Server] is its last section
    WriteFile(a / "Lists" / "dirinfo.di", "[List]\r\n1=Music\r\n");
    WriteFile(a / "Lists" / "Net.inf", "[Shared Lists]\r\n1=Music\r\n");
    ServerProcess byId(a, kUserById);
    ASSERT_TRUE(byId.StartAndWait());

    // The user registers the way its player does, with its program folder and
    // options: the record from [Personal], commands 15 and 18, and the new
    // entry in its Net.inf and ID file. The name server keeps the address the
    // registration came from, which is where the user's server listens.
    WriteFile(a / "sfratu32.dll", std::string(1279, '\x33'));
    const plist::ProfileFile aOptions = plist::ProfileFile::Parse(ReadAll(a / "Options.ini"));
    plist::SetProgramFolder(a.string());
    netopt::SetReader([aOptions](const std::string& section, const std::string& key) {
        return aOptions.ReadString(section, key);
    });
    std::int32_t id = -1;
    {
        TRegIDs reg;
        ASSERT_TRUE(reg.HasIdFile());
        const bool registered = reg.Register(kNameServer);
        const std::string entry = plist::ReadNetInf().ReadString("Registration Servers", "1");
        const std::vector<regids::Pair> pairs = reg.Pairs();
        netopt::SetReader(nullptr);
        plist::SetProgramFolder(prog_);
        ASSERT_TRUE(registered);
        ASSERT_EQ(pairs.size(), 1u);
        id = pairs[0].id;
        EXPECT_EQ(entry, std::string(kNameServer) + ":" + std::to_string(id));
        EXPECT_EQ(ReadAll(a / "sfratu32.dll").substr(0, 1279), std::string(1279, '\x33'));
    }

    // B knows the user only as an ID there.
    WriteFile(stdfs::path(prog_) / "Lists" / "Net.inf",
              "[Network Links]\r\nAlice=" + std::string(kNameServer) + ":" + std::to_string(id) + "\r\n");
    TPList user;
    ASSERT_EQ(client_->OpenNetworkPath(user, ".\\Network\\Alice", nullptr), 0);
    EXPECT_EQ(client_->GetPeerNick(user), "Alice");
    client_->Disconnect(user);
    zul::net::TIMapedMemStream stream(prog_, "", true);
    ASSERT_EQ(Fetch(".\\Network\\Alice\\" + ServerSpelling(a) + "\\MEDIA\\a.mp3", stream), 0);
    EXPECT_EQ(Sha256Hex(StreamBytes(stream, static_cast<int>(Original("a.mp3").size()))),
              Sha256Hex(Original("a.mp3")));

    // An unknown ID reaches nobody.
    const std::string unknown = std::string(kNameServer) + ":" + std::to_string(id + 1000);
    TPList nobody;
    EXPECT_FALSE(client_->ConnectToUser(nobody, unknown, nullptr, "Alice"));
}

// The client's own dialog: a masked input box that says where the password
// goes and opens empty; what the user types opens the share, Cancel gives up.
TEST_F(TwoUsers, AsksForTheSharePasswordInAMaskedInputBox) {
    plist::UninstallPeerClient();
    plist::PeerClientEnv env;
    env.ownNick = [] { return std::string("Bob"); };
    env.peerPort = PeerPort();
    plist::InstallPeerClient(env);
    client_ = plist::InstalledPeerClient();

    struct Shown {
        std::string caption, prompt, initial;
        bool masked = false;
    };
    std::vector<Shown> shown;
    std::optional<std::string> answer;
    vcl::SetModalHook([&](vcl::TForm& form) {
        auto& box = dynamic_cast<TZULInputForm&>(form);
        const LONG style = ::GetWindowLongA(box.Edit1.GetHandle(), GWL_STYLE);
        shown.push_back(
            {box.GetText(), box.Label1.GetText(), box.Edit1.GetText(), (style & ES_PASSWORD) != 0});
        if (answer) {
            box.Edit1.SetText(*answer);
            box.OkBtn.Click();
        } else {
            box.CancelBtn.Click();
        }
    });
    struct Unhook {
        ~Unhook() { vcl::SetModalHook(nullptr); }
    } unhook;

    TPList user;
    ASSERT_TRUE(client_->ConnectToUser(user, kUserA, nullptr, "Alice"));
    plist::RemoteTreeNode node;
    answer.reset();
    EXPECT_EQ(client_->LoadFolderListing(user, "Private", node), 2);
    answer = "open sesame";
    ASSERT_EQ(client_->LoadFolderListing(user, "Private", node), 0);
    ASSERT_EQ(node.children.size(), 1u);
    EXPECT_EQ(node.children[0].name, "Secret");
    ASSERT_EQ(shown.size(), 2u);
    for (const Shown& s : shown) {
        EXPECT_EQ(s.caption, ".\\Network\\Alice\\Private");
        EXPECT_NE(s.prompt.find(std::string(kUserA) + ":" + std::to_string(PeerPort())), std::string::npos)
            << s.prompt;
        EXPECT_NE(s.prompt.find("friends only"), std::string::npos) << s.prompt;
        EXPECT_EQ(s.initial, "");
        EXPECT_TRUE(s.masked);
    }
    client_->Disconnect(user);
}

} // namespace

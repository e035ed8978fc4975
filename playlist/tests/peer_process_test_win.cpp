// Two users on one machine: user A's ZULServer.exe runs from a program folder
// of its own on 127.0.0.20 and shares a list of MP3s and a password-protected
// list; this process is user B, with its own program folder and library, and
// reaches A through the peer client on real sockets (directly, through a
// SOCKS5 proxy, and by ID at a name server on 127.0.0.21).
#include <winsock2.h>
#include <ws2tcpip.h>

#include "core/util/handle_win.h"
#include "net/peer_socket_win.h"
#include "net/peer_test_util_win.h"
#include "net/sparse_stream.h"
#include "playlist/library_env.h"
#include "playlist/library_fs.h"
#include "playlist/peer_client_win.h"
#include "playlist/profile_file.h"
#include "server/peer_wire.h"

#include <bcrypt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

namespace stdfs = std::filesystem;

namespace {

constexpr const char* kUserA = "127.0.0.20";
constexpr const char* kNameServer = "127.0.0.21";

std::string Env(const char* name) {
    char buf[MAX_PATH * 2];
    const DWORD n = ::GetEnvironmentVariableA(name, buf, sizeof buf);
    return (n && n < sizeof buf) ? std::string(buf, n) : std::string();
}

stdfs::path BinDir() {
    char p[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, p, MAX_PATH);
    return stdfs::path(p).parent_path();
}

void WriteFile(const stdfs::path& p, const std::string& bytes) {
    stdfs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f << bytes;
}

std::string ReadAll(const stdfs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

std::string Sha256(const std::string& bytes) {
    BCRYPT_ALG_HANDLE alg = nullptr;
    BCRYPT_HASH_HANDLE h = nullptr;
    unsigned char digest[32] = {};
    std::string hex;
    if (::BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
        return "no-sha256";
    if (::BCryptCreateHash(alg, &h, nullptr, 0, nullptr, 0, 0) == 0) {
        (void)::BCryptHashData(h, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                               static_cast<ULONG>(bytes.size()), 0);
        (void)::BCryptFinishHash(h, digest, sizeof digest, 0);
        ::BCryptDestroyHash(h);
        char b[3];
        for (unsigned char c : digest) {
            std::snprintf(b, sizeof b, "%02x", c);
            hex += b;
        }
    }
    ::BCryptCloseAlgorithmProvider(alg, 0);
    return hex;
}

// Everything a stream holds from 0 to size.
std::string StreamBytes(zul::net::TIMapedMemStream& s, int size) {
    std::string out(static_cast<std::size_t>(size), '\0');
    s.SetReadPosition(0);
    const int got = s.ReadAvailable(out.data(), size);
    out.resize(static_cast<std::size_t>(std::max(got, 0)));
    return out;
}

// A raw connection from a chosen source address (the name-server registration
// of user A is made the way A's own server would make it: from A's address).
class RawClient {
  public:
    RawClient(const char* server, const char* self) {
        s_.reset(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        sockaddr_in me{};
        me.sin_family = AF_INET;
        ::inet_pton(AF_INET, self, &me.sin_addr);
        ::bind(s_.get(), reinterpret_cast<sockaddr*>(&me), sizeof me);
        DWORD timeout = 10000;
        ::setsockopt(s_.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(2332);
        ::inet_pton(AF_INET, server, &to.sin_addr);
        connected_ = ::connect(s_.get(), reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    bool Connected() const { return connected_; }
    bool Send(const std::vector<std::uint8_t>& b) {
        return ::send(s_.get(), reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()), 0) ==
               static_cast<int>(b.size());
    }
    std::int32_t I32() {
        char b[4];
        int got = 0;
        while (got < 4) {
            const int r = ::recv(s_.get(), b + got, 4 - got, 0);
            if (r <= 0)
                return INT32_MIN;
            got += r;
        }
        return peer::LoadInt32(reinterpret_cast<const std::uint8_t*>(b));
    }

  private:
    UniqueSocket s_;
    bool connected_ = false;
};

class ServerProcess {
  public:
    ServerProcess(stdfs::path dir, std::string address) : dir_(std::move(dir)), address_(std::move(address)) {}
    ~ServerProcess() {
        if (process_ && ::WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) {
            ::TerminateProcess(process_.get(), 9);
            ::WaitForSingleObject(process_.get(), 15000);
        }
    }
    bool Start() {
        stdfs::copy_file(BinDir() / "ZULServer.exe", dir_ / "ZULServer.exe", stdfs::copy_options::skip_existing);
        const std::string log = (dir_ / "boxes.txt").string();
        ::SetEnvironmentVariableA("ZUL_SERVER_MSGBOX_LOG", log.c_str());
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::string cmd = "\"" + (dir_ / "ZULServer.exe").string() + "\"";
        if (!::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir_.string().c_str(), &si,
                              &pi))
            return false;
        ::CloseHandle(pi.hThread);
        process_.reset(pi.hProcess);
        // Up to 30 s: the first start in a busy prefix can take long.
        const ULONGLONG deadline = ::GetTickCount64() + 30000;
        while (::GetTickCount64() < deadline) {
            if (::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0)
                return false;
            RawClient c(address_.c_str(), "127.0.0.29");
            if (c.Connected()) {
                peer::WireWriter w;
                w.Int32(peer::kCmdEnd);
                (void)c.Send(w.Data());
                return true;
            }
            ::Sleep(50);
        }
        return false;
    }
    std::string Boxes() const { return ReadAll(dir_ / "boxes.txt"); }

  private:
    stdfs::path dir_;
    std::string address_;
    UniqueKernelHandle process_;
};

// The server's own spelling of its folder: long form, capital letters.
std::string ServerSpelling(const stdfs::path& p) {
    char longPath[MAX_PATH] = {};
    ::GetLongPathNameA(p.string().c_str(), longPath, MAX_PATH);
    std::string s = longPath;
    for (auto& c : s)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

class TwoUsers : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        WSADATA wsa;
        ::WSAStartup(MAKEWORD(2, 2), &wsa);
        char tmp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, tmp);
        root_ = stdfs::path(tmp) / ("zulpeer-" + std::to_string(::GetCurrentProcessId()));
        stdfs::remove_all(root_);
        const stdfs::path a = root_ / "UserA";
        const stdfs::path media = stdfs::path(Env("ZUL_BINARY_DIR")) / "peerclient-media";
        for (const char* f : {"a.mp3", "b.mp3", "c.mp3"}) {
            stdfs::create_directories(a / "Media");
            stdfs::copy_file(media / f, a / "Media" / f);
        }
        WriteFile(a / "Options.ini", "[Personal]\r\nNick=Alice\r\nName=Alice A.\r\nEMail=alice@example.org\r\n"
                                     "Comment=shared music\r\n[Directories]\r\nData Files Directory=" +
                                         (a / "Data").string() + "\r\n[Server]\r\nListen Address=" + kUserA +
                                         "\r\nListen Port=2332\r\n");
        const stdfs::path la = a / "Lists";
        WriteFile(la / "dirinfo.di", "[List]\r\n1=Music\r\n2=Private\r\n");
        WriteFile(la / "Music" / "dirinfo.di", "[List]\r\n1=Best\r\n");
        WriteFile(la / "Music" / "_Music", "[List]\r\n");
        WriteFile(la / "Music" / "Best", "[List]\r\n1=Intro\r\n2=Long\r\n\r\n[Intro]\r\nPath=#\\Media\\a.mp3\r\n"
                                         "Icon=#\\Media\\a.mp3\r\n\r\n[Long]\r\nPath=#\\Media\\b.mp3\r\n");
        WriteFile(la / "Private", "[List]\r\n1=Secret\r\n\r\n[Secret]\r\nPath=#\\Media\\c.mp3\r\n");
        WriteFile(la / "Net.inf", "[Shared Lists]\r\n1=Music\r\n2=Private\r\n\r\n[Private]\r\nPassword=open sesame\r\n"
                                  "Comment=friends only\r\n");
        serverA_ = new ServerProcess(a, kUserA);
        ASSERT_TRUE(serverA_->Start()) << serverA_->Boxes();
        aFolder_ = ServerSpelling(a);
    }
    static void TearDownTestSuite() {
        delete serverA_;
        delete nameServer_;
        std::error_code ec;
        stdfs::remove_all(root_, ec);
    }

    void SetUp() override {
        // The peer socket connects on registered threads; direct unless a test says otherwise.
        zul::net::testing::EnsureThreadManager();
        zul::net::SetSocksSettingsSource([] { return zul::net::SocksSettings{}; });
        const stdfs::path b = root_ / ("UserB-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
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
    int Fetch(const std::string& location, zul::net::TIMapedMemStream& stream, const std::string* address = nullptr) {
        TPList context;
        return client_->DownloadListFile(context, location, stream, nullptr, address);
    }
    std::string Original(const char* file) { return ReadAll(root_ / "UserA" / "Media" / file); }
    std::string RemoteFile(const char* file) { return ".\\Network\\Alice\\" + aFolder_ + "\\MEDIA\\" + file; }

    static inline stdfs::path root_;
    static inline ServerProcess* serverA_ = nullptr;
    static inline ServerProcess* nameServer_ = nullptr;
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
        EXPECT_EQ(asked_[0].port, 2332);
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
    EXPECT_EQ(Sha256(StreamBytes(stream, static_cast<int>(Original("c.mp3").size()))), Sha256(Original("c.mp3")));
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
    EXPECT_EQ(Sha256(StreamBytes(whole, static_cast<int>(small.size()))), Sha256(small));

    // Streaming: a reader seeks near the end, then back to the start, while the
    // transfer runs; each read waits for its range and gets the file's bytes.
    const std::string big = Original("b.mp3");
    const int size = static_cast<int>(big.size());
    zul::net::TIMapedMemStream stream(prog_, "", true);
    stream.SetTransferFinished(false);
    int result = -9;
    std::thread transfer([&] { result = Fetch(best.elements[1].Path, stream); stream.SetTransferFinished(true); });
    for (int at : {size - 30000, size / 2, 0}) {
        std::string got(8000, '\0');
        stream.SetReadPosition(at);
        const int n = stream.Read(got.data(), 8000);
        ASSERT_GT(n, 0) << "read at " << at;
        EXPECT_EQ(got.substr(0, static_cast<std::size_t>(n)), big.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(n)))
            << "read at " << at;
    }
    transfer.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Sha256(StreamBytes(stream, size)), Sha256(big));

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
    const std::string socks = ReadAll(stdfs::path(Env("ZUL_BINARY_DIR")) / "testservers-socks" / "login.txt");
    ASSERT_FALSE(socks.empty()) << "the SOCKS5 fixture is not running";
    zul::net::SetSocksSettingsSource([] {
        zul::net::SocksSettings s;
        s.use = true;
        s.address = "127.0.0.1";
        s.port = 18500;
        return s;
    });
    zul::net::TIMapedMemStream stream(prog_, "", true);
    ASSERT_EQ(Fetch(RemoteFile("a.mp3"), stream), 0);
    EXPECT_EQ(Sha256(StreamBytes(stream, static_cast<int>(Original("a.mp3").size()))), Sha256(Original("a.mp3")));
}

TEST_F(TwoUsers, ReachesTheUserByIdAtANameServer) {
    const stdfs::path ns = root_ / "NameServer";
    WriteFile(ns / "Options.ini", "[Personal]\r\nNick=Registry\r\n[Server]\r\nListen Address=" +
                                      std::string(kNameServer) + "\r\nListen Port=2332\r\nAddress Server=Yes\r\n");
    // A server starts only with something to share.
    WriteFile(ns / "Lists" / "Net.inf", "[Shared Lists]\r\n1=Empty\r\n");
    WriteFile(ns / "Lists" / "Empty" / "dirinfo.di", "[List]\r\n");
    WriteFile(ns / "Lists" / "Empty" / "_Empty", "[List]\r\n");
    nameServer_ = new ServerProcess(ns, kNameServer);
    ASSERT_TRUE(nameServer_->Start()) << nameServer_->Boxes();

    // User A registers from its own address.
    std::int32_t id = -1;
    {
        RawClient reg(kNameServer, kUserA);
        ASSERT_TRUE(reg.Connected());
        peer::UserRecord rec;
        rec.SetNick("Alice");
        rec.SetPort(2332);
        peer::WireWriter w;
        w.Int32(peer::kCmdRegister);
        ASSERT_TRUE(reg.Send(w.Data()));
        ASSERT_EQ(reg.I32(), 0);
        peer::WireWriter body;
        body.Int32(peer::kUserRecordSize);
        body.Bytes(rec.Bytes());
        body.Int32(peer::kCmdEnd);
        ASSERT_TRUE(reg.Send(body.Data()));
        id = reg.I32();
        ASSERT_GE(id, 0);
        (void)reg.I32();
    }
    // B knows A only as an ID there.
    WriteFile(stdfs::path(prog_) / "Lists" / "Net.inf",
              "[Network Links]\r\nAlice=" + std::string(kNameServer) + ":" + std::to_string(id) + "\r\n");
    TPList user;
    ASSERT_EQ(client_->OpenNetworkPath(user, ".\\Network\\Alice", nullptr), 0);
    EXPECT_EQ(client_->GetPeerNick(user), "Alice");
    client_->Disconnect(user);
    zul::net::TIMapedMemStream stream(prog_, "", true);
    ASSERT_EQ(Fetch(RemoteFile("a.mp3"), stream), 0);
    EXPECT_EQ(Sha256(StreamBytes(stream, static_cast<int>(Original("a.mp3").size()))), Sha256(Original("a.mp3")));

    // An unknown ID reaches nobody, and nothing is sent to any other host.
    const std::string unknown = std::string(kNameServer) + ":" + std::to_string(id + 1000);
    TPList nobody;
    EXPECT_FALSE(client_->ConnectToUser(nobody, unknown, nullptr, "Alice"));
}

} // namespace

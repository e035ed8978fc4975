// Downloads from another user: user A's ZULServer.exe runs from a program
// folder of its own on 127.0.0.21 (port base+101, which this process's peer
// client is told) and shares a list of MP3s; this process is user B, whose
// library copies that list with its files. The files come
// through download sessions: download.inf gets the session and its items, a
// worker fetches them over the peer connection, the copied elements point at
// the downloaded files, and the session leaves the file when done. Sessions of
// the web and FTP servers of the transfer tests run beside them.
#include "net/test_servers_win.h"  // before windows.h: they bring winsock2.h
#include "testkit/zulserver_win.h" //

#include "download/file_downloader_win.h"
#include "download/tests/download_test_util_win.h"
#include "net/peer_socket_win.h"
#include "net/sparse_stream.h"
#include "testkit/ports.h"
#include "testkit/sha256_win.h"
#include "playlist/library_env.h"
#include "playlist/peer_client_win.h"
#include "playlist/plist.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

namespace stdfs = std::filesystem;

namespace {

using namespace zul::download::testing;
using zul::testkit::ReadAll;
using zul::testkit::Sha256Hex;
using Lines = std::vector<std::string>;
using zul::testkit::ServerSpelling;
using ServerProcess = zul::testkit::ServerProgram;

constexpr const char* kUserA = "127.0.0.21";

int PeerPort() {
    return zul::testkit::TestPort(101);
}

// The ranges the peer channels of this process ask for inside file
// transfers, and a gate that holds a transfer at its first received block
// until the test lets it go.
struct Wire {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
    bool inFile = false;
    bool gate = false;
    bool held = false;
    bool release = false;

    void Sent(const void* data, int n) {
        std::int32_t v[2] = {0, 0};
        std::memcpy(v, data, static_cast<std::size_t>(std::min(n, 8)));
        std::lock_guard<std::mutex> g(m);
        if (n >= 4 && v[0] == 7) {
            inFile = true; // the file command: its text and block size follow in the same send
        } else if (inFile && n == 8) {
            if (v[0] == -1 && v[1] == -1)
                inFile = false;
            else
                ranges.emplace_back(v[0], v[1]);
        }
    }
    void Received(int n) {
        std::unique_lock<std::mutex> g(m);
        if (!inFile || n <= 8 || !gate) return;
        gate = false;
        held = true;
        cv.notify_all();
        cv.wait_for(g, std::chrono::seconds(30), [this] { return release; });
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> Ranges() {
        std::lock_guard<std::mutex> g(m);
        return ranges;
    }
};

class RecordingChannel final : public plist::PeerChannel {
  public:
    RecordingChannel(std::unique_ptr<plist::PeerChannel> inner, Wire& wire)
        : inner_(std::move(inner)), wire_(wire) {}
    bool Connect(const std::string& host, int port) override { return inner_->Connect(host, port); }
    void Disconnect() override { inner_->Disconnect(); }
    bool Connected() const override { return inner_->Connected(); }
    int SendBuffer(const void* data, int n) override {
        wire_.Sent(data, n);
        return inner_->SendBuffer(data, n);
    }
    int ReceiveBuffer(void* data, int n) override {
        const int got = inner_->ReceiveBuffer(data, n);
        wire_.Received(n);
        return got;
    }
    int GetReceiveLength() override { return inner_->GetReceiveLength(); }
    void SetStop(bool stop) override { inner_->SetStop(stop); }
    bool SetTransferOptions(int receiveBuffer, bool oobInline) override {
        return inner_->SetTransferOptions(receiveBuffer, oobInline);
    }
    std::string LastHost() const override { return inner_->LastHost(); }

  private:
    std::unique_ptr<plist::PeerChannel> inner_;
    Wire& wire_;
};

class FromOtherUser : public ManagerFixture {
  protected:
    static void SetUpTestSuite() {
        zul::testkit::StartWinsock();
        root_ = std::make_unique<zul::testkit::ProgramFolder>("zuldlpeer");
        const stdfs::path a = *root_ / "UserA";
        zul::testkit::WriteMusicUser(a, kUserA, PeerPort(), "", {"a.mp3", "b.mp3"});
        const stdfs::path la = a / "Lists";
        WriteFile(la / "dirinfo.di", "[List]\r\n1=Music\r\n2=Nothing\r\n");
        // A shared list whose one file is empty.
        WriteFile(a / "Media" / "empty.mp3", "");
        WriteFile(la / "Nothing", "[List]\r\n1=Silence\r\n\r\n[Silence]\r\nPath=#\\Media\\empty.mp3\r\n");
        WriteFile(la / "Net.inf", "[Shared Lists]\r\n1=Music\r\n2=Nothing\r\n");
        server_ = std::make_unique<ServerProcess>(a, kUserA, PeerPort());
        ASSERT_TRUE(server_->StartAndWait());
        aFolder_ = ServerSpelling(a);
    }
    static void TearDownTestSuite() {
        server_.reset();
        root_.reset();
    }

    void SetUp() override {
        ManagerFixture::SetUp();
        zul::testkit::EnsureThreadRegistry();
        zul::net::SetSocksSettingsSource([] { return zul::net::SocksSettings{}; });
        prog_ = program_.string();
        plist::SetProgramFolder(prog_);
        auto& h = plist::Hooks();
        h.numberedMessage = [this](int n) { numbered_.push_back(n); };
        h.messageBox = [this](const std::string& t, const std::string&) { boxes_.push_back(t); };
        h.dataFilesSetting = [this] { return prog_ + "\\Data"; };
        WriteFile(program_ / "Lists" / "Net.inf", "[Network Links]\r\nAlice=" + std::string(kUserA) + "\r\n");
        plist::PeerClientEnv env;
        env.ownNick = [] { return std::string("Bob"); };
        env.peerPort = PeerPort();
        env.makeChannel = [this](TPListTree* tree) {
            return std::make_unique<RecordingChannel>(plist::MakeSocketChannel(tree), wire_);
        };
        ConnectDownloadSessions(env);
        plist::InstallPeerClient(env);
    }
    void TearDown() override {
        {
            std::lock_guard<std::mutex> g(wire_.m);
            wire_.release = true;
            wire_.cv.notify_all();
        }
        ManagerFixture::TearDown();
        plist::UninstallPeerClient();
        auto& h = plist::Hooks();
        h.numberedMessage = nullptr;
        h.messageBox = nullptr;
        h.dataFilesSetting = nullptr;
    }

    std::string Original(const char* file) { return ReadAll(*root_ / "UserA" / "Media" / file); }
    std::string RemoteFile(const char* file) { return ".\\Network\\Alice\\" + aFolder_ + "\\MEDIA\\" + file; }
    // Waits (handling the window's messages) until no worker runs and [List] is empty.
    ::testing::AssertionResult AllDone(zul::testkit::Bound bound = 60000ms) {
        return PumpUntil(
            [this] { return manager_->RunningWorkers() == 0 && IniSection(listFile_, "List").empty(); },
            bound, "every worker's end and an empty list");
    }

    static inline std::unique_ptr<zul::testkit::ProgramFolder> root_;
    static inline std::unique_ptr<ServerProcess> server_;
    static inline std::string aFolder_;
    std::string prog_;
    Wire wire_;
};

TEST_F(FromOtherUser, CopiesAListWithItsFilesThroughADownloadSession) {
    // download.inf as it stands when the session is started.
    plist::PeerClient* client = plist::InstalledPeerClient();
    ASSERT_NE(client, nullptr);
    Lines stored, list;
    {
        plist::PeerClientEnv env;
        ConnectDownloadSessions(env);
        env.ownNick = [] { return std::string("Bob"); };
        env.peerPort = PeerPort();
        auto start = env.startDownloadSession;
        env.startDownloadSession = [&, start](const std::string& s) {
            list = IniSection(listFile_, "List");
            stored = IniSection(listFile_, s);
            start(s);
        };
        plist::InstallPeerClient(env);
    }
    TPList target(prog_ + "\\Lists", 0, 3, 3);
    TPList source(".\\Network\\Alice\\Music\\Best", 0, 3, 2);
    std::string newName;
    ASSERT_TRUE(source.CopyListInto(target, newName, true, nullptr)) << ::testing::PrintToString(boxes_);
    EXPECT_EQ(list, Lines{std::string("1=Alice,") + kUserA});
    ASSERT_EQ(stored.size(), 3u) << ::testing::PrintToString(stored);
    const std::string copied = prog_ + "\\Lists\\" + newName;
    const zul::download::ItemFields first = zul::download::SplitItemLine(zul::download::LineKey(stored[0]));
    EXPECT_TRUE(plist::IEquals(first.source, RemoteFile("a.mp3"))) << first.source;
    EXPECT_EQ(first.listFile, copied);
    EXPECT_EQ(first.element, "Intro");
    EXPECT_EQ(first.property, "Path");
    EXPECT_EQ(stored[0].substr(stored[0].size() - 2), "=0");

    ASSERT_TRUE(AllDone()) << ::testing::PrintToString(IniSection(listFile_, "1"));
    EXPECT_TRUE(IniSection(listFile_, "1").empty());
    EXPECT_TRUE(Nodes().empty()) << "the finished session left the tree";
    EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);

    // Each element now names its downloaded file, in its "$" form.
    TPList best(copied, 0, 3, 0);
    ASSERT_EQ(best.elements.size(), 2u);
    struct Slot {
        const char* element;
        const char* property;
        const char* file;
    };
    for (const Slot& slot :
         {Slot{"Intro", "Path", "a.mp3"}, Slot{"Intro", "Icon", "a.mp3"}, Slot{"Long", "Path", "b.mp3"}}) {
        const std::string stored = IniValue(copied, slot.element, slot.property);
        ASSERT_EQ(stored.substr(0, 2), "$\\") << slot.element << " " << slot.property << ": " << stored;
        EXPECT_EQ(Sha256Hex(ReadAll(plist::ExpandPath(stored))), Sha256Hex(Original(slot.file))) << stored;
    }
}

TEST_F(FromOtherUser, ResumesWithTheRangeFirstAndAPauseIsStored) {
    const std::string whole = Original("b.mp3");
    ASSERT_GT(whole.size(), 150000u);
    const stdfs::path target = program_ / "Data" / "b.mp3";
    WriteFile(target, whole.substr(0, 100000));
    Window();
    const std::string session = manager_->AddSession("Alice", kUserA);
    ASSERT_EQ(session, "1");
    ASSERT_TRUE(manager_->AddItem(session, target.string(), RemoteFile("b.mp3"), "", "", ""));
    {
        std::lock_guard<std::mutex> g(wire_.m);
        wire_.gate = true;
    }
    manager_->StartSession(session);
    // The window's tree follows on this thread meanwhile.
    ASSERT_TRUE(PumpUntil(
        [this] {
            std::lock_guard<std::mutex> g(wire_.m);
            return wire_.held;
        },
        30000ms))
        << ::testing::PrintToString(boxes_);
    // The bytes on disk are not asked for again: the first range starts where they end.
    const auto ranges = wire_.Ranges();
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges[0], std::make_pair(100000, 20000));

    // Stopping the only item pauses the session; the worker ends without
    // deleting it.
    const TDownloadNode s = Nodes()[0];
    const TDownloadNode item = Nodes(s)[0];
    ASSERT_TRUE(manager_->GetNodeRecord(item));
    EXPECT_EQ(manager_->GetNodeRecord(item)->running, 1);
    // A player asking for the file meanwhile reads it through the download's stream.
    std::shared_ptr<zul::net::TIMapedMemStream> arriving;
    ASSERT_TRUE(manager_->FindStreamByFileName(target.string(), arriving));
    ASSERT_NE(arriving, nullptr);
    std::string head(1000, '\0');
    arriving->SetReadPosition(0);
    ASSERT_EQ(arriving->ReadAvailable(head.data(), 1000), 1000);
    EXPECT_EQ(head, whole.substr(0, 1000));
    arriving.reset();
    Window().Stop(item);
    {
        std::lock_guard<std::mutex> g(wire_.m);
        wire_.release = true;
        wire_.cv.notify_all();
    }
    ASSERT_TRUE(PumpUntil([this] { return manager_->RunningWorkers() == 0; }, 30000ms));
    EXPECT_EQ(IniValue(listFile_, "Session State", session), "Paused");
    EXPECT_EQ(IniValue(listFile_, "List", session), std::string("Alice,") + kUserA);
    EXPECT_EQ(IniSection(listFile_, session).size(), 1u);
    const auto have = static_cast<std::int32_t>(stdfs::file_size(target));
    EXPECT_GE(have, 100000);
    EXPECT_LT(have, static_cast<std::int32_t>(whole.size()));

    // Going on asks for the range after what is on disk and ends with the whole file.
    const std::size_t asked = wire_.Ranges().size();
    Window().Go(s);
    ASSERT_TRUE(AllDone());
    const auto after = wire_.Ranges();
    ASSERT_GT(after.size(), asked);
    EXPECT_EQ(after[asked].first, have);
    EXPECT_EQ(after[asked].second,
              std::min<std::int32_t>(20000, static_cast<std::int32_t>(whole.size()) - have));
    EXPECT_EQ(Sha256Hex(ReadAll(target)), Sha256Hex(whole));
    EXPECT_TRUE(Nodes().empty());
}

TEST_F(FromOtherUser, AnEmptyFileCompletesWithoutABlock) {
    const stdfs::path target = program_ / "Data" / "empty.mp3";
    Window();
    const std::string session = manager_->AddSession("Alice", kUserA);
    ASSERT_TRUE(manager_->AddItem(session, target.string(), RemoteFile("empty.mp3"), "", "", ""));
    manager_->StartSession(session);
    ASSERT_TRUE(AllDone());
    EXPECT_TRUE(stdfs::exists(target));
    EXPECT_EQ(stdfs::file_size(target), 0u);
    EXPECT_TRUE(wire_.Ranges().empty()) << "nothing to ask for";
    EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
}

TEST_F(FromOtherUser, SessionsFromTheWebFtpAndAnotherUserEndWithTheServersBytes) {
    using zul::net::testing::ExpectedBytes;
    using zul::net::testing::ServerUrl;
    auto bytes = [](std::uint32_t seed, std::size_t n) {
        const std::vector<unsigned char> b = ExpectedBytes(seed, n);
        return std::string(b.begin(), b.end());
    };
    struct Item {
        std::string base, source, file, expected;
    };
    const std::string web = ServerUrl("http", "nginx") + "/", ftp = ServerUrl("ftp", "ftp") + "/";
    const std::vector<Item> items = {
        {web, web + "files/small.bin", "small.bin", bytes(1, 100000)},
        {web, web + "files/big.bin", "big.bin", bytes(2, 3000000)},
        {ftp, ftp + "pub/music.bin", "music.bin", bytes(5, 1500000)},
        {kUserA, RemoteFile("a.mp3"), "a.mp3", Original("a.mp3")},
        {kUserA, RemoteFile("b.mp3"), "b.mp3", Original("b.mp3")},
    };
    // One session per place, its items in order, as the library makes them.
    std::vector<std::pair<std::string, std::string>> sessions; // base, number
    for (const Item& item : items) {
        auto known = std::find_if(sessions.begin(), sessions.end(),
                                  [&](const auto& s) { return s.first == item.base; });
        if (known == sessions.end()) {
            const std::string name = item.base == kUserA ? "Alice" : "127.0.0.1";
            known = sessions.insert(sessions.end(), {item.base, manager_->AddSession(name, item.base)});
            ASSERT_FALSE(known->second.empty());
        }
        ASSERT_TRUE(manager_->AddItem(known->second, (program_ / "Data" / item.file).string(), item.source,
                                      "", "", ""));
    }
    ASSERT_EQ(sessions.size(), 3u);
    for (const auto& [base, number] : sessions)
        manager_->StartSession(number);
    ASSERT_TRUE(AllDone(120000ms)) << ::testing::PrintToString(IniSection(listFile_, "List"));
    for (const Item& item : items)
        EXPECT_EQ(Sha256Hex(ReadAll(program_ / "Data" / item.file)), Sha256Hex(item.expected)) << item.source;
    EXPECT_TRUE(Nodes().empty());
    EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
}

} // namespace

// The property list's worker against other users' servers: a link shows what
// the user's real ZULServer.exe (on 127.0.0.122) says of its user; a link
// whose user cannot be reached shows the four rows without values; a read
// that waits for a server that takes the connection and never answers (a
// silent listener on 127.0.0.123) gives up as soon as the user points at
// another node, and deleting the list while such a read waits ends the
// worker without a deadlock and closes the connection.
#include "testkit/zulserver_win.h" // before windows.h: it brings winsock2.h

#include "library/plist_tree_win.h"
#include "library/property_list_win.h"
#include "library/tests/tree_nodes_win.h"

#include "core/options.h"
#include "net/peer_socket_win.h"
#include "playlist/library_env.h"
#include "playlist/peer_client_win.h"
#include "testkit/files.h"
#include "testkit/ports.h"
#include "testkit/threads_win.h"
#include "testkit/windows_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace stdfs = std::filesystem;
using Rows = std::vector<zul::library::PropertyRow>;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::WriteFile;

constexpr const char* kUser = "127.0.0.122";
constexpr const char* kSilent = "127.0.0.123";
constexpr const char* kNobody = "127.0.0.124"; // nothing listens there

int PeerPort() {
    return zul::testkit::TestPort(122);
}

// Takes connections on the peer port and never answers; notes when the
// client closes its connection.
class SilentPeer {
  public:
    SilentPeer() {
        listen_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<u_short>(PeerPort()));
        a.sin_addr.s_addr = inet_addr(kSilent);
        ok_ = listen_ != INVALID_SOCKET && bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
              listen(listen_, 4) == 0;
        if (ok_) thread_ = std::thread([this] { Run(); });
    }
    ~SilentPeer() {
        stopping_ = true;
        closesocket(listen_);
        if (const SOCKET s = peer_.exchange(INVALID_SOCKET); s != INVALID_SOCKET) closesocket(s);
        if (thread_.joinable()) thread_.join();
    }
    [[nodiscard]] bool Listening() const { return ok_; }
    [[nodiscard]] int Accepted() const { return accepted_; }
    [[nodiscard]] int Closed() const { return closed_; }

  private:
    void Run() {
        while (!stopping_) {
            const SOCKET s = accept(listen_, nullptr, nullptr);
            if (s == INVALID_SOCKET) return;
            peer_ = s;
            ++accepted_;
            char buf[256];
            while (recv(s, buf, sizeof buf, 0) > 0) {
            }
            ++closed_;
            if (peer_.exchange(INVALID_SOCKET) == s) closesocket(s);
        }
    }
    SOCKET listen_ = INVALID_SOCKET;
    std::atomic<SOCKET> peer_{INVALID_SOCKET};
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0}, closed_{0};
    bool ok_ = false;
    std::thread thread_;
};

class PropertyListPeers : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        zul::testkit::StartWinsock();
        root_ = std::make_unique<zul::testkit::ProgramFolder>("zulproppeer");
        const stdfs::path a = *root_ / "User";
        zul::testkit::WriteMusicUser(a, kUser, PeerPort(),
                                     "Name=Alice A.\r\nEMail=alice@example.org\r\nComment=shared music\r\n",
                                     {"a.mp3"});
        WriteFile(a / "Lists" / "dirinfo.di", "[List]\r\n1=Music\r\n");
        WriteFile(a / "Lists" / "Net.inf", "[Shared Lists]\r\n1=Music\r\n");
        server_ = std::make_unique<zul::testkit::ServerProgram>(a, kUser, PeerPort());
        ASSERT_TRUE(server_->StartAndWait());
    }
    static void TearDownTestSuite() {
        server_.reset();
        root_.reset();
    }

    void SetUp() override {
        zul::testkit::EnsureThreadRegistry();
        zul::net::SetSocksSettingsSource([] { return zul::net::SocksSettings{}; });
        const stdfs::path b =
            *root_ / ("Me-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        WriteFile(b / "Lists" / "dirinfo.di", "[List]\r\n");
        WriteFile(b / "Lists" / "Net.inf", "[Network Links]\r\nAlice=" + std::string(kUser) +
                                               "\r\nNobody=" + kNobody + "\r\nSilent=" + kSilent + "\r\n");
        plist::SetProgramFolder(b.string());
        options_ = std::make_unique<zul::FolderOptionsPlatform>(b.string());
        zul::SetOptionsPlatform(options_.get());
        plist::PeerClientEnv env;
        env.ownNick = [] { return std::string("Bob"); };
        env.peerPort = PeerPort();
        plist::InstallPeerClient(env);

        form_.borderStyle = vcl::TBorderStyle::None;
        form_.SetBounds(100, 100, 320, 480);
        form_.Show();
        tree_ = std::make_unique<TPListTree>(&form_);
        tree_->InitView();
        panel_ = std::make_unique<vcl::TPanel>(&form_);
        panel_->SetBounds(0, 300, 320, 180);
        panel_->Show();
        panel_->HandleNeeded();
        props_ = std::make_unique<TPropertyList>(panel_.get(), *tree_);
    }
    void TearDown() override {
        props_.reset();
        panel_.reset();
        tree_.reset();
        plist::UninstallPeerClient();
        zul::SetOptionsPlatform(nullptr);
    }

    [[nodiscard]] HTREEITEM Link(const std::string& name) const {
        return zul::library::testing::Child(*tree_, tree_->NetworkRoot(), name);
    }
    // The rows of the node once the list filled them anew.
    [[nodiscard]] ::testing::AssertionResult ShowsAfterFill(HTREEITEM node, const Rows& rows,
                                                            const char* what) {
        const int fills = props_->FillCount();
        props_->ShowNode(node, false);
        return PumpUntil([&] { return props_->FillCount() > fills && props_->Rows() == rows; }, Bound{30000},
                         what);
    }

    static inline std::unique_ptr<zul::testkit::ProgramFolder> root_;
    static inline std::unique_ptr<zul::testkit::ServerProgram> server_;
    std::unique_ptr<zul::FolderOptionsPlatform> options_;
    vcl::TForm form_;
    std::unique_ptr<TPListTree> tree_;
    std::unique_ptr<vcl::TPanel> panel_;
    std::unique_ptr<TPropertyList> props_;
};

TEST_F(PropertyListPeers, ALinkShowsWhatItsUsersServerSaysOfTheUser) {
    ASSERT_NE(Link("Alice"), nullptr);
    EXPECT_TRUE(ShowsAfterFill(Link("Alice"),
                               Rows{{"Name", "Alice A."},
                                    {"E-Mail", "alice@example.org"},
                                    {"Comment", "shared music"},
                                    {"Address", kUser}},
                               "the user's name, e-mail address, comment and address"));
    // Nobody answers there: no values are read, not even the address.
    EXPECT_TRUE(ShowsAfterFill(Link("Nobody"),
                               Rows{{"Name", ""}, {"E-Mail", ""}, {"Comment", ""}, {"Address", ""}},
                               "a link whose user cannot be reached"));
    EXPECT_TRUE(PumpUntil([&] { return tree_->WorkerCount() == 0; }, Bound{5000}, "the worker counted off"));
}

TEST_F(PropertyListPeers, ANewRequestStopsAReadThatGetsNoAnswer) {
    SilentPeer silent;
    ASSERT_TRUE(silent.Listening());
    props_->ShowNode(Link("Silent"), false);
    ASSERT_TRUE(PumpUntil([&] { return silent.Accepted() >= 1; }, Bound{20000}, "the read connected"));
    const int fills = props_->FillCount();
    // The client would wait a minute for an answer; pointing elsewhere ends
    // the wait at once.
    props_->ShowNode(tree_->LibraryRoot(), false);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return props_->FillCount() > fills && props_->Rows() == Rows{{"", ""}};
        },
        Bound{20000}, "the library root's row after the silent read gave up"));
    EXPECT_TRUE(PumpUntil([&] { return silent.Closed() >= silent.Accepted(); }, Bound{20000},
                          "the given-up read's connection closed"));
    EXPECT_TRUE(PumpUntil([&] { return tree_->WorkerCount() == 0; }, Bound{5000}, "the worker counted off"));
}

TEST_F(PropertyListPeers, DeletingTheListWhileItWaitsForAnAnswerEndsItsWorker) {
    SilentPeer silent;
    ASSERT_TRUE(silent.Listening());
    props_->ShowNode(Link("Silent"), false);
    ASSERT_TRUE(PumpUntil([&] { return silent.Accepted() >= 1; }, Bound{20000}, "the read connected"));
    ASSERT_EQ(tree_->WorkerCount(), 1);
    // Returns once the worker ended: it was stopped and its sends answered.
    props_.reset();
    EXPECT_EQ(tree_->WorkerCount(), 0);
    EXPECT_TRUE(PumpUntil([&] { return silent.Closed() >= 1; }, Bound{20000}, "the connection closed"));
    // The operations lock was given back.
    EXPECT_EQ(WaitForSingleObject(tree_->OperationsLock(), 0), WAIT_OBJECT_0);
    SetEvent(tree_->OperationsLock());
}

} // namespace

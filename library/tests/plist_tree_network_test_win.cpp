// The network part of the library tree against another user's real
// ZULServer.exe on 127.0.0.52: a link opened with the keyboard connects and
// shows the user's shared lists, a shared folder lists its lists, a protected
// share is refused with a wrong password and admitted with the right one (the
// dialog told where the password goes), a cancelled dialog leaves the node
// closed without a message, and a refreshed link connects anew. The "Add Link"
// node opens the add-link dialog, whose new link opens into the user's shares;
// replacing a link asks first. The property list reads a shared list's
// properties from the user's server and shows a link's address.
#include "testkit/zulserver_win.h" // before windows.h: it brings winsock2.h

#include "testkit/net_win.h"

#include "library/add_link_form_win.h"
#include "library/plist_pane_win.h"
#include "library/plist_tree_win.h"
#include "library/plist_view_win.h"
#include "library/tree_elements_win.h"
#include "library/property_list_win.h"
#include "library/tree_adding_win.h"
#include "library/tree_edit_win.h"
#include "library/tests/tree_nodes_win.h"

#include "core/options.h"
#include "net/peer_socket_win.h"
#include "playlist/library_env.h"
#include "playlist/peer_client_win.h"
#include "playlist/plist.h"
#include "testkit/back_window_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/ports.h"
#include "testkit/threads_win.h"
#include "testkit/windows_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace stdfs = std::filesystem;
namespace nodes = zul::library::testing;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::WriteFile;
using zul::testkit::Xdotool;

constexpr const char* kUserA = "127.0.0.52";
// A user whose peer takes the connection and never says a word.
constexpr const char* kSilentUser = "127.0.0.64";

int PeerPort() {
    return zul::testkit::TestPort(112);
}

class NetworkTree : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        zul::testkit::StartWinsock();
        root_ = std::make_unique<zul::testkit::ProgramFolder>("zultreenet");
        const stdfs::path a = *root_ / "UserA";
        zul::testkit::WriteMusicUser(a, kUserA, PeerPort(), "", {"a.mp3", "b.mp3"});
        WriteFile(a / "Lists" / "dirinfo.di", "[List]\r\n1=Music\r\n2=Private\r\n");
        WriteFile(a / "Lists" / "Private", "[List]\r\n1=Secret\r\n\r\n[Secret]\r\nPath=#\\Media\\b.mp3\r\n");
        WriteFile(a / "Lists" / "Net.inf", "[Shared Lists]\r\n1=Music\r\n2=Private\r\n\r\n[Private]\r\n"
                                           "Password=open sesame\r\nComment=friends only\r\n");
        server_ = std::make_unique<zul::testkit::ServerProgram>(a, kUserA, PeerPort());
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
            *root_ /
            ("UserB-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        prog_ = b.string();
        WriteFile(b / "Lists" / "dirinfo.di", "[List]\r\n");
        WriteFile(b / "Lists" / "Net.inf", "[Network Links]\r\nAlice=" + std::string(kUserA) + "\r\n");
        plist::SetProgramFolder(prog_);
        options_ = std::make_unique<zul::FolderOptionsPlatform>(prog_);
        zul::SetOptionsPlatform(options_.get());
        plist::Hooks().numberedMessage = [this](int n) { numbered_.push_back(n); };
        plist::PeerClientEnv env;
        env.ownNick = [] { return std::string("Bob"); };
        env.peerPort = PeerPort();
        env.askPassword = [this](const plist::PasswordRequest& r) -> std::optional<std::string> {
            asked_.push_back(r);
            if (answers_.empty()) return std::nullopt;
            auto a = answers_.front();
            answers_.pop_front();
            return a;
        };
        plist::InstallPeerClient(env);

        form_.borderStyle = vcl::TBorderStyle::None;
        form_.SetBounds(100, 100, 320, 480);
        form_.Show();
        tree_ = std::make_unique<TPListTree>(&form_);
        tree_->InitView();
    }
    void TearDown() override {
        tree_.reset();
        plist::UninstallPeerClient();
        plist::Hooks().numberedMessage = nullptr;
        zul::SetOptionsPlatform(nullptr);
    }

    [[nodiscard]] HTREEITEM Child(HTREEITEM parent, const std::string& text) const {
        return nodes::Child(*tree_, parent, text);
    }
    [[nodiscard]] std::vector<std::string> Children(HTREEITEM parent) const {
        return nodes::Children(*tree_, parent);
    }
    // Loads a network node's children on this thread; its child of that text,
    // or null when either is missing.
    [[nodiscard]] HTREEITEM LoadedChild(HTREEITEM node, int level, const std::string& text) const {
        if (!node) return nullptr;
        bool done = false;
        tree_->ExpandNetworkNode(node, level, done);
        return done ? Child(node, text) : nullptr;
    }
    // Opens the node as the user does: a click on it, then the Right key.
    [[nodiscard]] ::testing::AssertionResult OpenByKey(HTREEITEM node) const {
        if (auto ok = nodes::Select(*tree_, node); !ok) return ok;
        return Xdotool("key Right");
    }
    [[nodiscard]] ::testing::AssertionResult Expanded(HTREEITEM node, const char* what) const {
        return PumpUntil([&] { return nodes::Expanded(*tree_, node) && tree_->FirstChild(node) != nullptr; },
                         Bound{30000}, what);
    }

    static inline std::unique_ptr<zul::testkit::ProgramFolder> root_;
    static inline std::unique_ptr<zul::testkit::ServerProgram> server_;
    std::string prog_;
    std::unique_ptr<zul::FolderOptionsPlatform> options_;
    vcl::TForm form_;
    std::unique_ptr<TPListTree> tree_;
    std::vector<int> numbered_;
    std::vector<plist::PasswordRequest> asked_;
    std::deque<std::optional<std::string>> answers_;
};

TEST_F(NetworkTree, ALinkOpensIntoTheUsersSharesAndAProtectedShareWantsItsPassword) {
    const HTREEITEM alice = Child(tree_->NetworkRoot(), "Alice");
    ASSERT_NE(alice, nullptr);
    ASSERT_TRUE(OpenByKey(alice));
    ASSERT_TRUE(Expanded(alice, "the link opened into the user's shares"));
    EXPECT_EQ(Children(alice), (std::vector<std::string>{"Music", "Private"}));
    EXPECT_EQ(tree_->RemoteListCount(), 1u);
    ASSERT_NE(tree_->NetData(alice), nullptr);
    EXPECT_EQ(tree_->NetData(alice)->state, 2);

    const HTREEITEM music = Child(alice, "Music");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(tree_->NetData(music), nullptr);
    EXPECT_EQ(tree_->NetData(music)->state, 1);
    ASSERT_TRUE(OpenByKey(music));
    ASSERT_TRUE(Expanded(music, "the shared folder listed"));
    EXPECT_EQ(Children(music), (std::vector<std::string>{"Best"}));
    EXPECT_TRUE(asked_.empty()) << "an open share asks for no password";

    // Cancelled: the node stays closed and nothing is said.
    const HTREEITEM priv = Child(alice, "Private");
    ASSERT_NE(priv, nullptr);
    bool done = true;
    tree_->ExpandNetworkNode(priv, 2, done);
    EXPECT_FALSE(done);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].host, kUserA);
    EXPECT_EQ(asked_[0].port, PeerPort());
    EXPECT_EQ(asked_[0].comment, "friends only");
    EXPECT_EQ(tree_->FirstChild(priv), nullptr);
    EXPECT_TRUE(numbered_.empty());

    // A wrong password is refused (the client says so) and asked again; the right one admits.
    asked_.clear();
    answers_ = {std::string("guess"), std::string("open sesame")};
    ASSERT_TRUE(OpenByKey(priv));
    ASSERT_TRUE(Expanded(priv, "the protected share listed after its password"));
    EXPECT_EQ(asked_.size(), 2u);
    EXPECT_EQ(Children(priv), (std::vector<std::string>{"Secret"}));
    EXPECT_EQ(numbered_, (std::vector<int>{9}));
}

TEST_F(NetworkTree, ARefreshedLinkConnectsAnewAndAnUnreachableOneSaysSo) {
    const HTREEITEM alice = Child(tree_->NetworkRoot(), "Alice");
    const HTREEITEM music = LoadedChild(alice, 1, "Music");
    ASSERT_NE(music, nullptr);
    bool done = false;
    // A second expansion of a loaded link only attaches again.
    tree_->ExpandNetworkNode(alice, 1, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(Child(alice, "Music"), music);
    EXPECT_EQ(tree_->RemoteListCount(), 1u);

    tree_->RefreshNetworkLink(alice);
    EXPECT_EQ(tree_->FirstChild(alice), nullptr);
    EXPECT_TRUE(tree_->DeletedNodes().IsDeleted(music, false));
    EXPECT_EQ(tree_->NetData(alice)->state, 0);
    tree_->ExpandNetworkNode(alice, 1, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(Children(alice), (std::vector<std::string>{"Music", "Private"}));
    EXPECT_EQ(tree_->RemoteListCount(), 2u);

    // A link to nobody: message 14, the link stays unconnected.
    tree_->NetData(alice)->state = 0;
    tree_->NetData(alice)->address = "127.0.0.53"; // nothing listens there
    tree_->DeleteChildren(alice);
    tree_->ExpandNetworkNode(alice, 1, done);
    EXPECT_FALSE(done);
    EXPECT_EQ(numbered_, (std::vector<int>{14}));
    EXPECT_EQ(tree_->NetData(alice)->state, 0);
}

TEST_F(NetworkTree, ASharedListCopiedIntoTheLibraryGetsItsUsersLinkBackWhenNetInfLostIt) {
    const HTREEITEM best =
        LoadedChild(LoadedChild(Child(tree_->NetworkRoot(), "Alice"), 1, "Music"), 2, "Best");
    ASSERT_NE(best, nullptr);

    // Net.inf lost the link while the tree still shows the user's lists.
    const stdfs::path netInf = stdfs::path(prog_) / "Lists" / "Net.inf";
    WriteFile(netInf, "[Network Links]\r\n");
    ASSERT_TRUE(GetNetworkLinkAddress("Alice").empty());
    TreeAdding adding(*tree_, nullptr);
    TPListTreeEdit edit(*tree_, adding, nullptr);
    NodeClipboard().source = {best};
    NodeClipboard().sourceTree = tree_.get();
    NodeClipboard().pasteMode = 1;
    // Pasted into the library root, with the data-files question on: it is
    // asked once (and answered No: only the list comes).
    WriteFile(stdfs::path(prog_) / "Options.ini", "[TreeSettings]\r\nShowDownloadDataFilesDialog=Yes\r\n");
    zul::SetOptionsPlatform(options_.get());
    int asked = 0;
    edit.askDataFiles = [&] {
        ++asked;
        return false;
    };
    if (OpenClipboard(form_.GetHandle())) {
        EmptyClipboard();
        CloseClipboard();
    }
    edit.state.source = 0;
    edit.state.node = tree_->LibraryRoot();
    edit.Paste();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(GetNetworkLinkAddress("Alice"), kUserA) << "the copied list's user has a link again";
    // The list itself is mirrored into the library with its elements.
    const HTREEITEM copy = Child(tree_->LibraryRoot(), "Best");
    ASSERT_NE(copy, nullptr);
    (void)tree_->FillNodeChildren(copy);
    EXPECT_EQ(Children(copy), (std::vector<std::string>{"Intro", "Long"}));
    EXPECT_EQ(tree_->IsNetworkNode(copy), 0);
    // The user's own nodes bring no question.
    NodeClipboard().source = {copy};
    edit.state.node = tree_->LibraryRoot();
    edit.Paste();
    EXPECT_EQ(asked, 1);

    // A link that is there is left as it is: nothing asks to replace it.
    WriteFile(netInf, "[Network Links]\r\nAlice=127.0.0.9\r\n");
    tree_->EnsureLinkForNode(best);
    EXPECT_EQ(GetNetworkLinkAddress("Alice"), "127.0.0.9");
    NodeClipboard().source.clear();
}

TEST_F(NetworkTree, TheAddLinkNodeAddsALinkThatOpensAndReplacingOneAsksFirst) {
    WriteFile(stdfs::path(prog_) / "Lists" / "Net.inf",
              "[Network Links]\r\nAdd Link=\r\nAlice=" + std::string(kUserA) + "\r\n");
    tree_ = std::make_unique<TPListTree>(&form_);
    tree_->InitView();
    zul::testkit::RecordingBackWindow back;
    auto& texts = zul::testkit::RecordingBackWindow::Texts();
    texts.clear();
    struct Restore {
        ~Restore() {
            vcl::SetModalHook(nullptr);
            BackWindowHandle = nullptr;
            zul::testkit::RecordingBackWindow::TextAnswer() = IDNO;
        }
    } restore;

    // The dialog as the user meets it: the first free name, an HTTP address
    // prefix and OK disabled; the type follows the prefix and back.
    int shown = 0;
    vcl::SetModalHook([&](vcl::TForm& form) {
        auto* f = dynamic_cast<TAddNetLinkForm*>(&form);
        ASSERT_NE(f, nullptr);
        ++shown;
        EXPECT_EQ(f->GetText(), "Add link");
        EXPECT_EQ(f->eLinkName.GetText(), "List1");
        EXPECT_EQ(f->eAddress.GetText(), "http://");
        EXPECT_EQ(f->rgLinkType.ItemIndex(), 0);
        EXPECT_FALSE(IsWindowEnabled(f->OkButton.GetHandle())) << "a bare prefix is no address";
        f->eAddress.SetText("FTP://" + std::string(kUserA));
        EXPECT_EQ(f->rgLinkType.ItemIndex(), 1) << "the prefix chose the FTP type";
        EXPECT_TRUE(IsWindowEnabled(f->OkButton.GetHandle()));
        f->rgLinkType.SetItemIndex(0);
        f->rgLinkTypeClick();
        EXPECT_EQ(f->eAddress.GetText(), "http://" + std::string(kUserA));
        f->eLinkName.SetText("a=b");
        EXPECT_FALSE(IsWindowEnabled(f->OkButton.GetHandle())) << "Net.inf cannot hold that name";
        f->eLinkName.SetText("Bob");
        f->rgLinkType.SetItemIndex(2);
        f->rgLinkTypeClick();
        EXPECT_EQ(f->eAddress.GetText(), kUserA);
        f->OkButton.Click();
    });
    const HTREEITEM addLink = Child(tree_->NetworkRoot(), "Add Link");
    ASSERT_NE(addLink, nullptr);
    ASSERT_TRUE(OpenByKey(addLink));
    ASSERT_TRUE(PumpUntil([&] { return shown == 1 && Child(tree_->NetworkRoot(), "Bob"); }, Bound{10000},
                          "the dialog answered and the link's node added"));
    EXPECT_EQ(GetNetworkLinkAddress("Bob"), kUserA);
    EXPECT_TRUE(texts.empty()) << "a new name asks nothing";

    // The new link is a link like the others: it opens into the user's shares.
    const HTREEITEM bob = Child(tree_->NetworkRoot(), "Bob");
    ASSERT_TRUE(OpenByKey(bob));
    ASSERT_TRUE(Expanded(bob, "the added link opened into the user's shares"));
    EXPECT_EQ(Children(bob), (std::vector<std::string>{"Music", "Private"}));

    // A name that has a link already: No keeps the old address and adds no node.
    vcl::SetModalHook([&](vcl::TForm& form) {
        auto* f = dynamic_cast<TAddNetLinkForm*>(&form);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->eLinkName.GetText(), "List1");
        f->eLinkName.SetText("Alice");
        f->eAddress.SetText("127.0.0.53");
        f->OkButton.Click();
    });
    tree_->AddNetworkLink();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("Warning!: You have link to User: Alice already.", 0), 0u) << texts[0];
    EXPECT_EQ(GetNetworkLinkAddress("Alice"), kUserA);
    EXPECT_EQ(Children(tree_->NetworkRoot()), (std::vector<std::string>{"Add Link", "Alice", "Bob"}));

    // Yes replaces it: the same node, with the new address and nothing of the old link's.
    const HTREEITEM alice = Child(tree_->NetworkRoot(), "Alice");
    zul::testkit::RecordingBackWindow::TextAnswer() = IDYES;
    tree_->AddNetworkLink();
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_EQ(GetNetworkLinkAddress("Alice"), "127.0.0.53");
    EXPECT_EQ(Children(tree_->NetworkRoot()), (std::vector<std::string>{"Add Link", "Alice", "Bob"}));
    ASSERT_EQ(Child(tree_->NetworkRoot(), "Alice"), alice);
    ASSERT_NE(tree_->NetData(alice), nullptr);
    EXPECT_EQ(tree_->NetData(alice)->address, "127.0.0.53");
    EXPECT_EQ(tree_->NetData(alice)->state, 0);

    // Cancel adds nothing.
    vcl::SetModalHook([&](vcl::TForm& form) {
        auto* f = dynamic_cast<TAddNetLinkForm*>(&form);
        ASSERT_NE(f, nullptr);
        f->eAddress.SetText("127.0.0.9");
        f->CancelButton.Click();
    });
    tree_->AddNetworkLink();
    EXPECT_EQ(GetNetworkLinkAddress("List1"), "");
    EXPECT_EQ(Children(tree_->NetworkRoot()), (std::vector<std::string>{"Add Link", "Alice", "Bob"}));
}

TEST_F(NetworkTree, ThePropertyListReadsASharedListFromItsUsersServer) {
    using Rows = std::vector<zul::library::PropertyRow>;
    vcl::TPanel panel(&form_);
    panel.SetBounds(0, 300, 320, 180);
    panel.Show();
    panel.HandleNeeded();
    TPropertyList props(&panel, *tree_);
    const HTREEITEM alice = Child(tree_->NetworkRoot(), "Alice");
    ASSERT_NE(alice, nullptr);
    props.ShowNode(alice, false);
    ASSERT_TRUE(PumpUntil([&] { return props.Rows().size() == 4; }, Bound{20000}, "the link's rows"));
    EXPECT_EQ(props.Rows()[0].first, "Name");
    EXPECT_EQ(props.Rows()[3], (zul::library::PropertyRow{"Address", kUserA}));

    bool done = false;
    tree_->ExpandNetworkNode(alice, 1, done);
    ASSERT_TRUE(done);
    const HTREEITEM music = Child(alice, "Music");
    ASSERT_NE(music, nullptr);
    props.ShowNode(music, false);
    ASSERT_TRUE(PumpUntil([&] { return props.Rows().size() == 7; }, Bound{30000}, "the shared list's rows"));
    const Rows rows = props.Rows();
    EXPECT_EQ(rows[0], (zul::library::PropertyRow{"Owner", "Alice"})) << "another user's list: owner first";
    EXPECT_EQ(rows[5], (zul::library::PropertyRow{"ShortKey", "None"}));
    EXPECT_EQ(rows[6], (zul::library::PropertyRow{"Name", "Music"}));
}

// A peer that accepts and then keeps silent: a read from it lasts until the
// client gives up (its idle limit is a minute) or closes the connection.
class SilentPeer {
  public:
    SilentPeer()
        : listener_(kSilentUser, PeerPort(), [this](SOCKET s) {
              ++holding_;
              char byte = 0;
              while (!quit_) {
                  fd_set readable;
                  FD_ZERO(&readable);
                  FD_SET(s, &readable);
                  timeval slice{0, 100000};
                  if (::select(0, &readable, nullptr, nullptr, &slice) != 0 && ::recv(s, &byte, 1, 0) <= 0)
                      break;
              }
              --holding_;
          }) {}
    ~SilentPeer() { quit_ = true; }
    [[nodiscard]] bool Ok() const { return listener_.Ok(); }
    [[nodiscard]] int Accepted() const { return listener_.Accepted(); }
    // A client's connection is held open unanswered.
    [[nodiscard]] bool Holding() const { return holding_ > 0; }

  private:
    std::atomic<bool> quit_{false};
    std::atomic<int> holding_{0};
    zul::testkit::Listener listener_;
};

// The element list beside the tree reads another user's shares on its worker.
// A user whose peer keeps silent holds up nothing: while the read waits the
// window serves the user, a new request ends the read long before the peer's
// idle limit (without a word to the user), and deleting the list mid-read
// ends its worker; the worker count is 0 again each time.
TEST_F(NetworkTree, TheElementListReadsSharesOnItsWorkerAndANewRequestEndsASilentRead) {
    SilentPeer silent;
    ASSERT_TRUE(silent.Ok());
    const HTREEITEM alice = Child(tree_->NetworkRoot(), "Alice");
    ASSERT_NE(alice, nullptr);
    const HTREEITEM carol = tree_->AddNetworkLinkNode("Carol", kSilentUser);
    ASSERT_NE(carol, nullptr);
    vcl::TForm listForm;
    listForm.borderStyle = vcl::TBorderStyle::None;
    listForm.SetBounds(440, 100, 300, 400);
    listForm.Show();
    vcl::TPanel panel(&listForm);
    panel.SetBounds(0, 0, 300, 400);
    panel.Show();
    panel.HandleNeeded();
    TreeElements elements(*tree_);
    auto view = std::make_unique<TPListView>(&panel, elements);
    tree_->SetListView(view.get());
    auto rows = [&] {
        std::vector<std::string> out;
        for (int r = 0; r < ListView_GetItemCount(view->Handle()); ++r) {
            char buf[256] = {};
            ListView_GetItemText(view->Handle(), r, 0, buf, sizeof buf);
            out.emplace_back(buf);
        }
        return out;
    };
    auto idle = [&] { return !view->WorkerRunning() && tree_->WorkerCount() == 0; };

    view->ShowNode(alice, false);
    ASSERT_TRUE(PumpUntil([&] { return view->ShownNode() == alice && rows().size() == 3 && idle(); },
                          Bound{30000}, "Alice's shares listed"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", "Music", "Private"}));
    EXPECT_NE(Child(alice, "Music"), nullptr) << "the shares became the link's nodes";

    view->ShowNode(carol, false);
    ASSERT_TRUE(PumpUntil([&] { return silent.Holding() && tree_->WorkerCount() == 1; }, Bound{20000},
                          "the silent peer being read"));
    // The window serves the user meanwhile: the tree's selection moves.
    ASSERT_TRUE(TreeView_SelectItem(tree_->Handle(), tree_->LibraryRoot()));
    view->ShowNode(tree_->LibraryRoot(), false);
    ASSERT_TRUE(PumpUntil([&] { return view->ShownNode() == tree_->LibraryRoot() && idle(); }, Bound{20000},
                          "the read given up and the library shown"));
    EXPECT_TRUE(numbered_.empty()) << "giving up says nothing";
    EXPECT_EQ(tree_->FirstChild(carol), nullptr);
    EXPECT_FALSE(tree_->StopFlag());

    view->ShowNode(carol, false);
    ASSERT_TRUE(PumpUntil([&] { return silent.Accepted() == 2 && silent.Holding(); }, Bound{20000},
                          "the silent peer read again"));
    tree_->SetListView(nullptr);
    view.reset();
    EXPECT_EQ(tree_->WorkerCount(), 0);
    EXPECT_FALSE(tree_->StopFlag()) << "a list that went leaves no stop request behind";
    EXPECT_TRUE(numbered_.empty());
}

// The pane replaces its element list while the list's worker reads a silent
// peer, and is deleted while the new list's worker does: each returns, the
// worker ended, and the new list shows the library.
TEST_F(NetworkTree, ThePaneReplacesAndDeletesItsListMidRead) {
    SilentPeer silent;
    ASSERT_TRUE(silent.Ok());
    const std::string look = prog_ + "\\look.ini";
    WriteFile(look, "[Params]\r\nTreeSize=150\r\nPropListSize=40\r\n");
    auto pane = std::make_unique<TPTreeListView>(form_.GetHandle());
    pane->SetBounds(0, 0, 320, 480);
    pane->Show();
    pane->HandleNeeded();
    pane->SetProps(look);
    TPListTree& tree = *pane->Tree();
    const HTREEITEM carol = tree.AddNetworkLinkNode("Carol", kSilentUser);
    ASSERT_NE(carol, nullptr);

    // The pane's property list refreshes the node its list shows, on a
    // worker of its own that the list's worker would keep waiting for the
    // tree's lock while it reads the silent peer: each round starts once
    // that refresh is over.
    TPropertyList& properties = *pane->PropertyList();
    auto quiet = [&] {
        return pane->ListView()->ShownNode() == tree.LibraryRoot() && !properties.Busy() &&
               tree.WorkerCount() == 0;
    };
    ASSERT_TRUE(PumpUntil(quiet, Bound{20000}, "the pane showing the library"));
    for (int round = 1; round <= 2; ++round) {
        pane->ListView()->ShowNode(carol, false);
        // A worker the new request stopped (the pane's list may already have
        // shown the new node) ends on its own thread: wait for it to go.
        ASSERT_TRUE(PumpUntil(
            [&] { return silent.Accepted() == round && silent.Holding() && tree.WorkerCount() == 1; },
            Bound{20000}, "the silent peer being read by one worker"))
            << "round " << round << ", workers: " << tree.WorkerCount() << ", properties busy "
            << properties.Busy();
        if (round == 2) break;
        pane->SetProps(look);
        EXPECT_EQ(tree.WorkerCount(), 0) << "the old list's worker ended";
        ASSERT_TRUE(PumpUntil(quiet, Bound{20000}, "the new list shows the library"));
    }
    pane.reset();
    EXPECT_TRUE(numbered_.empty());
}

} // namespace

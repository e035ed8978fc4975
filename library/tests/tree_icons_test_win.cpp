// Other users' node icons in the library tree, against another user's real
// ZULServer.exe on 127.0.0.190 sharing a list whose entries carry BMP and ICO
// icons: the icons come over the peer file command while the nodes show the
// icon-pending picture, each is loaded once, lands in the network cache and
// shows on screen; an icon the server does not have and a server that is gone
// leave the default picture. A peer on 127.0.0.191 that drops every
// connection is tried once per icon, not again on every look-up.
#include "testkit/zulserver_win.h" // before windows.h: it brings winsock2.h

#include "testkit/net_win.h"

#include "library/plist_tree_win.h"
#include "library/tests/tree_nodes_win.h"
#include "library/tests/tree_pictures_win.h"

#include "core/options.h"
#include "core/util/screen_test_win.h"
#include "net/files_buffer_win.h"
#include "net/peer_socket_win.h"
#include "playlist/library_env.h"
#include "playlist/peer_client_win.h"
#include "playlist/plist.h"
#include "playlist/tree_pictures.h"
#include "testkit/files.h"
#include "testkit/ports.h"
#include "testkit/threads_win.h"
#include "testkit/windows_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace stdfs = std::filesystem;
namespace nodes = zul::library::testing;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::WriteFile;

constexpr const char* kUser = "127.0.0.190";
// A peer that takes every connection and closes it at once.
constexpr const char* kDroppingUser = "127.0.0.191";

constexpr zul::pic::Rgb kBmpColour{0x10, 0x80, 0xF0}; // b, g, r: orange
constexpr zul::pic::Rgb kIcoColour{0xC0, 0xC0, 0x10}; // teal

int PeerPort() {
    return zul::testkit::TestPort(770);
}

// A 16 x 16 icon of one colour, 32 bits a pixel, opaque: the icon directory,
// its one entry, the bitmap header (twice the height: colour and mask), the
// pixels and an all-zero mask.
void WriteIco(const stdfs::path& file, zul::pic::Rgb c) {
    std::string bytes;
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const std::uint32_t image = 40 + 16 * 16 * 4 + 16 * 4;
    put(0, 2), put(1, 2), put(1, 2);
    put(16, 1), put(16, 1), put(0, 1), put(0, 1), put(1, 2), put(32, 2), put(image, 4), put(22, 4);
    put(40, 4), put(16, 4), put(32, 4), put(1, 2), put(32, 2), put(0, 4), put(16 * 16 * 4, 4);
    put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    for (int i = 0; i < 16 * 16; ++i)
        put(c.b, 1), put(c.g, 1), put(c.r, 1), put(0xFF, 1);
    bytes.append(16 * 4, '\0');
    WriteFile(file, bytes);
}

class TreeIcons : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { zul::testkit::StartWinsock(); }

    void SetUp() override {
        zul::testkit::EnsureThreadRegistry();
        zul::net::SetSocksSettingsSource([] { return zul::net::SocksSettings{}; });
        root_ = std::make_unique<zul::testkit::ProgramFolder>("zultreeicons");
        const stdfs::path b = *root_ / "UserB";
        prog_ = b.string();
        WriteFile(b / "Lists" / "dirinfo.di", "[List]\r\n");
        WriteFile(b / "Lists" / "Net.inf",
                  "[Network Links]\r\nAlice=" + std::string(kUser) + "\r\nDropper=" + kDroppingUser + "\r\n");
        plist::SetProgramFolder(prog_);
        options_ = std::make_unique<zul::FolderOptionsPlatform>(prog_);
        zul::SetOptionsPlatform(options_.get());
        plist::Hooks().numberedMessage = [](int) {};
        plist::PeerClientEnv env;
        env.ownNick = [] { return std::string("Bob"); };
        env.peerPort = PeerPort();
        plist::InstallPeerClient(env);
        zul::net::CacheSettings cache;
        cache.pictures = true;
        buffer_ = std::make_unique<TMFilesBuffer>(prog_, cache);
        TPListTree::SetFilesBufferSource([this] { return buffer_.get(); });

        form_.borderStyle = vcl::TBorderStyle::None;
        form_.SetBounds(100, 100, 320, 480);
        form_.Show();
        NewTree();
    }
    void TearDown() override {
        tree_.reset();
        TPListTree::SetFilesBufferSource(nullptr);
        buffer_.reset();
        plist::UninstallPeerClient();
        plist::Hooks().numberedMessage = nullptr;
        zul::SetOptionsPlatform(nullptr);
    }

    void NewTree() {
        tree_.reset();
        tree_ = std::make_unique<TPListTree>(&form_);
        tree_->InitView();
        ASSERT_TRUE(nodes::GiveNodePictures(*tree_, prog_));
    }
    // Loads a network node's children on this thread; its child of that text.
    [[nodiscard]] HTREEITEM LoadedChild(HTREEITEM node, int level, const std::string& text) const {
        if (!node) return nullptr;
        bool done = false;
        tree_->ExpandNetworkNode(node, level, done);
        return done ? nodes::Child(*tree_, node, text) : nullptr;
    }
    [[nodiscard]] ::testing::AssertionResult FetchesDone() const {
        return PumpUntil([&] { return tree_->IconFetchesIdle(); }, Bound{30000}, "the icon fetches ended");
    }
    // Waits until the screen shows the colour in the node's picture, left of its text.
    [[nodiscard]] ::testing::AssertionResult Shows(HTREEITEM node, zul::pic::Rgb colour) const {
        TreeView_EnsureVisible(tree_->Handle(), node);
        RECT text{};
        if (!TreeView_GetItemRect(tree_->Handle(), node, &text, TRUE))
            return ::testing::AssertionFailure() << "the node is not shown";
        POINT at{text.left - 10, (text.top + text.bottom) / 2};
        ClientToScreen(tree_->Handle(), &at);
        return PumpUntil([&] { return zul::testing::Screen(at.x, at.y, 1, 1).Pixel(0, 0) == colour; },
                         Bound{10000}, "the node's icon on screen");
    }

    std::unique_ptr<zul::testkit::ProgramFolder> root_;
    std::string prog_;
    std::unique_ptr<zul::FolderOptionsPlatform> options_;
    std::unique_ptr<TMFilesBuffer> buffer_;
    vcl::TForm form_;
    std::unique_ptr<TPListTree> tree_;
};

TEST_F(TreeIcons, AnotherUsersIconsAreFetchedOnceCachedAndShownAndAMissingOrUnreachableOneKeepsTheDefault) {
    // Alice shares the list Icons (its own icon is the BMP) whose entries
    // carry the BMP, the ICO, an icon her machine does not have, none, and a
    // file named as an icon that is none.
    const stdfs::path a = *root_ / "UserA";
    zul::testkit::WriteMusicUser(a, kUser, PeerPort(), "", {"a.mp3", "b.mp3"});
    nodes::WriteBmp(a / "Media" / "orange.bmp", kBmpColour);
    WriteIco(a / "Media" / "teal.ico", kIcoColour);
    WriteFile(a / "Lists" / "dirinfo.di",
              "[List]\r\n1=Icons\r\n\r\n[Icons]\r\nIcon=#\\Media\\orange.bmp\r\n");
    WriteFile(a / "Media" / "bogus.ico", "not a picture at all");
    WriteFile(a / "Lists" / "Icons", "[List]\r\n1=Orange\r\n2=Teal\r\n3=Lost\r\n4=Plain\r\n5=Bogus\r\n\r\n"
                                     "[Orange]\r\nPath=#\\Media\\a.mp3\r\nIcon=#\\Media\\orange.bmp\r\n\r\n"
                                     "[Teal]\r\nPath=#\\Media\\b.mp3\r\nIcon=#\\Media\\teal.ico\r\n\r\n"
                                     "[Lost]\r\nPath=#\\Media\\a.mp3\r\nIcon=#\\Media\\lost.bmp\r\n\r\n"
                                     "[Plain]\r\nPath=#\\Media\\b.mp3\r\n\r\n"
                                     "[Bogus]\r\nPath=#\\Media\\b.mp3\r\nIcon=#\\Media\\bogus.ico\r\n");
    WriteFile(a / "Lists" / "Net.inf", "[Shared Lists]\r\n1=Icons\r\n");
    zul::testkit::ServerProgram server(a, kUser, PeerPort());
    ASSERT_TRUE(server.StartAndWait());

    // The server names its files in full: the icons' locations follow.
    const std::string media = ".\\Network\\Alice\\" + zul::testkit::ServerSpelling(a) + "\\Media\\";
    const std::string orangeName = media + "orange.bmp", tealName = media + "teal.ico";

    const HTREEITEM icons = LoadedChild(nodes::Child(*tree_, tree_->NetworkRoot(), "Alice"), 1, "Icons");
    ASSERT_NE(icons, nullptr);
    const HTREEITEM orange = LoadedChild(icons, 2, "Orange");
    ASSERT_NE(orange, nullptr);
    const HTREEITEM teal = nodes::Child(*tree_, icons, "Teal");
    const HTREEITEM lost = nodes::Child(*tree_, icons, "Lost");
    const HTREEITEM plain = nodes::Child(*tree_, icons, "Plain");
    const HTREEITEM bogus = nodes::Child(*tree_, icons, "Bogus");
    ASSERT_TRUE(teal && lost && plain && bogus);
    // Their icons are on their way: the nodes show the icon-pending picture.
    EXPECT_EQ(tree_->Image(teal), kTreePictureIconPending);
    EXPECT_EQ(tree_->Image(lost), kTreePictureIconPending);
    EXPECT_EQ(tree_->Image(bogus), kTreePictureIconPending);
    EXPECT_EQ(tree_->Image(plain), kTreePictureElement);

    ASSERT_TRUE(FetchesDone());
    const int orangeImage = tree_->Image(orange);
    EXPECT_GE(orangeImage, 5);
    EXPECT_EQ(tree_->Image(icons), orangeImage) << "the list and its entry share the one icon";
    EXPECT_GE(tree_->Image(teal), 5);
    EXPECT_NE(tree_->Image(teal), orangeImage);
    EXPECT_EQ(tree_->Image(lost), kTreePictureElement) << "an icon the server does not have";
    EXPECT_EQ(tree_->Image(plain), kTreePictureElement);
    EXPECT_EQ(tree_->Image(bogus), kTreePictureElement) << "a file that is no icon";
    // Each is loaded once, from its copy in the network cache.
    EXPECT_EQ(tree_->IconCache(), (std::vector<std::string>{buffer_->GetCachedFilePath(orangeName),
                                                            buffer_->GetCachedFilePath(tealName)}));
    EXPECT_EQ(ImageList_GetImageCount(TreeView_GetImageList(tree_->Handle(), TVSIL_NORMAL)), 7);
    TreeView_Expand(tree_->Handle(), icons, TVE_EXPAND);
    EXPECT_TRUE(Shows(teal, kIcoColour));
    EXPECT_TRUE(Shows(orange, kBmpColour));
    // A failed icon is not fetched again: asked anew it fails at once.
    EXPECT_EQ(tree_->GetIconImageIndex(media + "lost.bmp", false), -1);
    EXPECT_EQ(tree_->GetIconImageIndex(media + "bogus.ico", false), -1);
    EXPECT_TRUE(tree_->IconFetchesIdle());

    // With Alice gone, a new tree finds the icons in the network cache without fetching.
    ASSERT_TRUE(server.Quit().has_value());
    NewTree();
    EXPECT_EQ(tree_->GetIconImageIndex(tealName, true), 5);
    EXPECT_EQ(tree_->GetIconImageIndex(tealName, false), 5) << "loaded once";
    // An icon the cache does not hold cannot come from a server that is gone.
    const std::string other = media + "other.bmp";
    EXPECT_EQ(tree_->GetIconImageIndex(other, true), kTreePictureIconPending) << "not fetched";
    EXPECT_EQ(tree_->GetIconImageIndex(other, false), kTreePictureIconPending) << "fetch under way";
    ASSERT_TRUE(FetchesDone());
    EXPECT_EQ(tree_->GetIconImageIndex(other, true), -1);
    EXPECT_EQ(tree_->GetIconImageIndex(other, false), -1);
    EXPECT_EQ(tree_->IconCache().size(), 1u);
}

TEST_F(TreeIcons, AnIconOfAPeerThatDropsTheConnectionIsTriedOnce) {
    zul::testkit::Listener dropper(kDroppingUser, PeerPort(), [](SOCKET) {});
    ASSERT_TRUE(dropper.Ok());
    const std::string name = ".\\Network\\Dropper\\C:\\icons\\x.ico";
    EXPECT_EQ(tree_->GetIconImageIndex(name, false), kTreePictureIconPending);
    ASSERT_TRUE(FetchesDone());
    const int tries = dropper.Accepted();
    EXPECT_GE(tries, 1);
    // Asked again and again (as every refresh of the nodes does): no new connection.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tree_->GetIconImageIndex(name, false), -1);
        EXPECT_EQ(tree_->GetIconImageIndex(name, true), -1);
    }
    ASSERT_TRUE(FetchesDone());
    EXPECT_EQ(dropper.Accepted(), tries);
    // Web icons are not fetched: without a peer to ask they fail at once.
    EXPECT_EQ(tree_->GetIconImageIndex("http://127.0.0.1/icon.bmp", false), -1);
}

} // namespace

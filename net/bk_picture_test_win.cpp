#include "net/test_servers_win.h" // before windows.h: it brings winsock2.h

#include "net/bk_picture_win.h"
#include "core/util/handed_blocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/main_thread_win.h"
#include "core/options.h"
#include "net/files_buffer_win.h"
#include "net/peer_fetch_win.h"
#include "platform/picture/bmp_codec.h"
#include "testkit/threads_win.h"

using namespace zul::net;
using zul::testkit::ScratchDir;
using namespace std::chrono_literals;

namespace {

// What the receiving windows got: (message, wParam, text or "<null>").
std::vector<std::string> g_received;
// What each receiver found decoded for the location it got, as it handled the
// message: "WxH", "no picture" or "not decoded".
std::vector<std::string> g_decoded;

void LookUpDecoded(int kind, const std::string& location) {
    auto p = zul::net::BkPicture(kind, location);
    if (!p)
        g_decoded.push_back("not decoded");
    else if (!*p)
        g_decoded.push_back("no picture");
    else
        g_decoded.push_back(std::to_string((*p)->Width()) + "x" + std::to_string((*p)->Height()));
}

// The player's notification as the assembly would name it for the pictures.
UINT PlayerNotifyMessage() {
    static const UINT msg = RegisterWindowMessageA("bk picture test: player notification");
    return msg;
}
constexpr WPARAM kPlayerBackgroundCode = 10;

LRESULT CALLBACK Receiver(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    // The player's owner runs the calls the downloaders post it.
    if (zul::HandleRunInMainThread(msg, lp)) return 0;
    if (msg == WM_BK_PLAYLIST_PICTURE) {
        char* text = reinterpret_cast<char*>(lp);
        g_received.push_back("playlist " + std::string(text ? text : "<null>"));
        LookUpDecoded(1, text ? text : "");
        // The copy is handed out: taken back, not freed.
        if (text) {
            EXPECT_TRUE(zul::TakeBackBlock(text));
        }
        return 0;
    }
    if (msg == PlayerNotifyMessage() && wp == kPlayerBackgroundCode) {
        g_received.push_back("player " + std::string(reinterpret_cast<const char*>(lp)));
        LookUpDecoded(0, reinterpret_cast<const char*>(lp));
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

HWND MakeReceiver() {
    static bool registered = [] {
        WNDCLASSA c{};
        c.lpfnWndProc = Receiver;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "BkPictureTestReceiver";
        return RegisterClassA(&c) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowA("BkPictureTestReceiver", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Pumps this thread's messages until n messages arrived (bounded).
bool WaitReceived(size_t n, std::chrono::milliseconds bound = 20s) {
    auto until = std::chrono::steady_clock::now() + bound;
    while (g_received.size() < n && std::chrono::steady_clock::now() < until) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
    }
    return g_received.size() >= n;
}

// Pumps until the downloaders of both kinds have gone, then a little more for
// anything posted late.
void Settle() {
    auto until = std::chrono::steady_clock::now() + 20s;
    while ((CurrentBkPicDownloader(0) || CurrentBkPicDownloader(1)) &&
           std::chrono::steady_clock::now() < until)
        WaitReceived(g_received.size() + 1, 20ms);
    WaitReceived(g_received.size() + 1, 200ms);
}

class BkPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        zul::testkit::EnsureThreadRegistry();
        g_received.clear();
        g_decoded.clear();
        std::ofstream(prog.file("Options.ini"), std::ios::binary)
            << "[OptionsSheet]\r\nShowPlayerBK=Yes\r\nShowPlaylistBK=Yes\r\n[Cache]\r\nSize=1000\r\n";
        options = std::make_unique<zul::FolderOptionsPlatform>(prog.str());
        zul::SetOptionsPlatform(options.get());
        buffer = std::make_unique<TMFilesBuffer>(prog.str(), CacheSettings{1000, false, true, 0});
        control = MakeReceiver();
        second = MakeReceiver();
        owner = MakeReceiver();
        BkPictureTargets t;
        t.FilesBuffer = buffer.get();
        t.NeedForPlayer = [] { return true; };
        t.NeedForPlaylist = [] { return true; };
        t.SetPlayerLocation = [this](const std::string& l) { playerLocation = l; };
        t.PlayerOwner = owner;
        t.PlayerNotifyMessage = PlayerNotifyMessage();
        t.PlayerBackgroundCode = kPlayerBackgroundCode;
        t.PlaylistControl = control;
        t.PlaylistSecond = second;
        SetBkPictureTargets(t);
        picture = prog.file("local.jpg");
        std::ofstream(picture, std::ios::binary) << "JPEGDATA";
    }
    void TearDown() override {
        ShutdownBkPictureDownloads();
        SetPeerFileTransfer(nullptr);
        SetBkPictureTargets({});
        buffer.reset();
        zul::SetOptionsPlatform(nullptr);
        for (HWND w : {control, second, owner})
            DestroyWindow(w);
    }

    ScratchDir prog{"bkpic"};
    std::unique_ptr<zul::FolderOptionsPlatform> options;
    std::unique_ptr<TMFilesBuffer> buffer;
    HWND control = nullptr, second = nullptr, owner = nullptr;
    std::string playerLocation, picture;
};

// A peer transfer that writes the given bytes, counting its calls.
struct FakePeer {
    std::atomic<int> calls{0};
    std::string bytes = "PEERPICTURE";
    void Install() {
        SetPeerFileTransfer([this](const std::string&, TIMapedMemStream& s, TPListTree*, const std::string*) {
            ++calls;
            if (s.SeekAndWrite(0, soFromBeginning, bytes.data(), static_cast<int>(bytes.size())) !=
                static_cast<int>(bytes.size()))
                return -1;
            s.SetFullSize(static_cast<std::int32_t>(bytes.size()));
            return 0;
        });
    }
};

std::string FileText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

} // namespace

TEST_F(BkPicture, LocalPictureAndEmptyLocationDeliveredAtOnce) {
    DownloadPlaylistBackground(picture);
    ASSERT_TRUE(WaitReceived(2));
    EXPECT_EQ(g_received, (std::vector<std::string>{"playlist " + picture, "playlist " + picture}));

    g_received.clear();
    DownloadPlaylistBackground("");
    ASSERT_TRUE(WaitReceived(2));
    EXPECT_EQ(g_received, (std::vector<std::string>{"playlist <null>", "playlist <null>"}));

    g_received.clear();
    DownloadPlayerBackground(picture);
    ASSERT_TRUE(WaitReceived(1));
    EXPECT_EQ(g_received, std::vector<std::string>{"player " + picture});
    EXPECT_EQ(playerLocation, picture);
}

TEST_F(BkPicture, OptionOffOrNoDesktopPageDoesNothing) {
    std::ofstream(prog.file("Options.ini"), std::ios::binary)
        << "[OptionsSheet]\r\nShowPlayerBK=No\r\nShowPlaylistBK=Yes\r\n[Cache]\r\nSize=1000\r\n";
    zul::SetOptionsPlatform(options.get()); // read the file afresh
    DownloadPlayerBackground(picture);
    EXPECT_EQ(CurrentBkPicDownloader(0), nullptr);
    BkPictureTargets t;
    t.FilesBuffer = buffer.get();
    t.NeedForPlaylist = [] { return false; };
    t.PlaylistControl = control;
    SetBkPictureTargets(t);
    DownloadPlaylistBackground(picture);
    EXPECT_EQ(CurrentBkPicDownloader(1), nullptr);
    Settle();
    EXPECT_TRUE(g_received.empty());
}

TEST_F(BkPicture, PeerPictureFetchedOnceThenDeliveredFromTheCache) {
    FakePeer peer;
    peer.Install();
    const std::string location = ".\\Network\\Bob\\Pics\\cover.jpg";
    DownloadPlaylistBackground(location);
    ASSERT_TRUE(WaitReceived(2));
    EXPECT_EQ(peer.calls.load(), 1);
    ASSERT_TRUE(buffer->IsCached(location));
    const std::string cached = buffer->GetCachedFilePath(location);
    EXPECT_EQ(g_received[0], "playlist " + cached);
    EXPECT_EQ(FileText(cached), peer.bytes);

    // Cached now: delivered as the cached copy without a transfer.
    g_received.clear();
    DownloadPlayerBackground(location);
    ASSERT_TRUE(WaitReceived(1));
    EXPECT_EQ(g_received, std::vector<std::string>{"player " + cached});
    EXPECT_EQ(peer.calls.load(), 1);
}

TEST_F(BkPicture, PictureCachingOffShowsTheTemporaryCopy) {
    buffer = std::make_unique<TMFilesBuffer>(prog.str(), CacheSettings{1000, false, false, 0});
    BkPictureTargets t;
    t.FilesBuffer = buffer.get();
    t.NeedForPlaylist = [] { return true; };
    t.PlaylistControl = control;
    SetBkPictureTargets(t);
    FakePeer peer;
    peer.Install();
    DownloadPlaylistBackground(".\\Network\\Bob\\Pics\\nocache.jpg");
    ASSERT_TRUE(WaitReceived(1));
    const std::string path = g_received[0].substr(std::string("playlist ").size());
    EXPECT_FALSE(path.empty());
    EXPECT_EQ(FileText(path), peer.bytes);
}

TEST_F(BkPicture, OnlyTheLastOfTwoQuickCallsDelivers) {
    // The first picture's transfer runs until it is stopped.
    std::atomic<bool> firstStarted{false}, firstStopped{false};
    SetPeerFileTransfer([&](const std::string&, TIMapedMemStream& s, TPListTree*, const std::string*) {
        firstStarted = true;
        firstStopped = static_cast<bool>(zul::testkit::WaitUntil([&] { return s.IsStopped(); }, 30s));
        return 1;
    });
    DownloadPlaylistBackground(".\\Network\\Bob\\Pics\\slow.jpg");
    ASSERT_TRUE(zul::testkit::WaitUntil([&] { return firstStarted.load(); }, 20s, "the first transfer"));
    DownloadPlaylistBackground(picture);
    Settle();
    EXPECT_TRUE(firstStopped);
    EXPECT_EQ(g_received, (std::vector<std::string>{"playlist " + picture, "playlist " + picture}));
}

// The downloader decodes the picture on its own thread: when the receivers get
// the location, the picture is there to take, or known to be none (a file
// that is no picture, or one declaring more than the picture budget, here a
// GIF screen of 65535 x 65535 in 35 bytes); the location is delivered all the same.
TEST_F(BkPicture, PictureIsDecodedBeforeItIsDelivered) {
    const std::string real = prog.file("real.bmp");
    auto bmp = zul::pic::WriteBmp(zul::pic::Bitmap(3, 2));
    std::ofstream(real, std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    const std::string huge = prog.file("huge.gif");
    std::ofstream(huge, std::ios::binary)
        << std::string("GIF89a\xFF\xFF\xFF\xFF\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00"
                       "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
                       35);

    DownloadPlaylistBackground(real);
    ASSERT_TRUE(WaitReceived(2));
    DownloadPlayerBackground(huge);
    ASSERT_TRUE(WaitReceived(3));
    DownloadPlaylistBackground(picture); // "JPEGDATA": no picture
    ASSERT_TRUE(WaitReceived(5));
    EXPECT_EQ(g_received, (std::vector<std::string>{"playlist " + real, "playlist " + real, "player " + huge,
                                                    "playlist " + picture, "playlist " + picture}));
    EXPECT_EQ(g_decoded, (std::vector<std::string>{"3x2", "3x2", "no picture", "no picture", "no picture"}));
    // Only the last delivery of a kind is kept.
    EXPECT_EQ(zul::net::BkPicture(1, real), std::nullopt);
    EXPECT_NE(zul::net::BkPicture(0, huge), std::nullopt);
    EXPECT_EQ(zul::net::BkPicture(0, real), std::nullopt);
}

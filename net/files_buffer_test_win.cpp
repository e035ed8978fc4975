// The media-location opener under Wine: each way a location opens (running
// download, local file, cached copy, URL on the loopback nginx, another user's
// shared file from a scripted peer, directly and through dante's SOCKS5), and
// the cache the finished files go into.
#include "net/scripted_peer_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/options.h"
#include "core/util/ini_image.h"
#include "net/files_buffer_win.h"
#include "net/peer_fetch_win.h"
#include "net/peer_socket_win.h"
#include "core/util/ipath.h"
#include "net/test_servers_win.h"
#include "testkit/threads_win.h"

namespace zul::net {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ScriptedPeer;
using zul::testkit::Pattern;
using zul::testkit::ScratchDir;

const int kPeerPort = testing::PeerTestPort(4);
const int kSocksOpen = testing::SocksTestPort("open");

// Reads the whole location through the handle in player-sized pieces.
std::vector<unsigned char> ReadAll(TMFileStream& r, int size) {
    std::vector<unsigned char> out;
    std::vector<unsigned char> b(4096);
    while (static_cast<int>(out.size()) < size) {
        const int want = std::min<int>(4096, size - static_cast<int>(out.size()));
        const int got = r.Read(want, b.data());
        if (got <= 0) break;
        out.insert(out.end(), b.begin(), b.begin() + got);
    }
    return out;
}

class Opener : public ::testing::Test {
  protected:
    void SetUp() override {
        zul::testkit::EnsureThreadRegistry();
        // The library's link table, as the program installs its lookup.
        SetLinkAddressSource([](const std::string& link) -> std::string {
            if (link == "Bob") return "127.0.0.1";
            if (link == "Far") return "127.0.0.1:77";
            return {};
        });
        SetPeerPort(kPeerPort);
        SetSocksSettingsSource([] { return SocksSettings{}; });
        buffer = std::make_unique<TMFilesBuffer>(prog.str(), CacheSettings{1000, true, true, 0});
    }
    void TearDown() override {
        buffer.reset();
        SetSocksSettingsSource(nullptr);
        SetPeerPort(2332);
        SetLinkAddressSource(nullptr);
    }
    // Waits (bounded) until the buffer's readings have ended.
    ::testing::AssertionResult ReadingsEnd() {
        return zul::testkit::WaitUntil([&] { return buffer->RunningReadings() == 0; }, 60s,
                                       "the readings' end");
    }

    ScratchDir prog{"opener"};
    std::unique_ptr<TMFilesBuffer> buffer;
};

TEST_F(Opener, LocalFilesOpenWithoutTouchingTheCache) {
    const auto data = Pattern(150000, 4);
    zul::testkit::WriteFile(prog.file("local.mp3"), data);
    TMFileStream r(buffer.get());
    ASSERT_EQ(buffer->Open(prog.file("local.mp3"), &r, nullptr), 0);
    EXPECT_EQ(r.GetKind(), TMFileStream::kFile);
    EXPECT_EQ(r.GetSize(), 150000);
    EXPECT_EQ(ReadAll(r, 150000), data);

    TMFileStream missing(buffer.get());
    EXPECT_EQ(buffer->Open(prog.file("missing.mp3"), &missing, nullptr), -1);
    EXPECT_EQ(missing.GetKind(), TMFileStream::kNothing);
    EXPECT_FALSE(fs::exists(buffer->Cache().IndexFile()));
}

TEST_F(Opener, CachedCopyOpensAsAFileAndAMissingCopyFails) {
    const auto data = Pattern(3000, 5);
    zul::testkit::WriteFile(prog.file("done.bin"), data);
    TIAPIFileStream finished(prog.file("done.bin"));
    ASSERT_EQ(buffer->AddToCache("http://cache.invalid/x/song.mp3", &finished, kCacheMusic), 0);
    ASSERT_TRUE(buffer->IsCached("http://cache.invalid/x/song.mp3"));

    {
        TMFileStream r(buffer.get());
        ASSERT_EQ(buffer->Open("http://cache.invalid/x/song.mp3", &r, nullptr), 0);
        EXPECT_EQ(r.GetKind(), TMFileStream::kFile);
        EXPECT_EQ(ReadAll(r, 3000), data);
    }

    // Deleted by hand: the entry does not start a new download.
    fs::remove(buffer->GetCachedFilePath("http://cache.invalid/x/song.mp3"));
    TMFileStream gone(buffer.get());
    EXPECT_EQ(buffer->Open("http://cache.invalid/x/song.mp3", &gone, nullptr), -1);
    EXPECT_FALSE(buffer->IsCurrentLocation("http://cache.invalid/x/song.mp3"));
}

TEST_F(Opener, RunningDownloadIsReadWhereItIsWritten) {
    auto s = std::make_shared<TIMapedMemStream>(buffer->Cache().TempFolder(), "", true);
    const auto data = Pattern(5000, 6);
    s->SetFullSize(5000);
    s->SetFileSize(5000);
    ASSERT_EQ(s->SeekAndWrite(0, soFromBeginning, data.data(), 5000), 5000);
    bool known = true;
    buffer->SetRunningDownloadFinder([&](const std::string& loc, std::shared_ptr<TIMapedMemStream>& out) {
        if (loc != "http://dl.invalid/a.mp3") return false;
        if (known) out = s;
        return true;
    });
    TMFileStream r(buffer.get());
    ASSERT_EQ(buffer->Open("http://dl.invalid/a.mp3", &r, nullptr), 0);
    EXPECT_EQ(r.GetKind(), TMFileStream::kNetwork);
    EXPECT_TRUE(buffer->IsCurrentStream(s.get()));
    EXPECT_EQ(ReadAll(r, 5000), data);

    known = false; // a download of it runs, but its stream cannot be read
    TMFileStream none(buffer.get());
    EXPECT_EQ(buffer->Open("http://dl.invalid/a.mp3", &none, nullptr), -1);
}

TEST_F(Opener, NetworkPathsAndLocalPaths) {
    EXPECT_TRUE(buffer->IsNetworkPath("\\\\server\\share\\a.mp3"));
    EXPECT_FALSE(buffer->IsNetworkPath("C:\\music\\a.mp3"));
    EXPECT_FALSE(buffer->IsNetworkPath("C:\\music\\b.mp3")); // remembered now
    EXPECT_TRUE(IsLocalFilePath("C:\\a.mp3"));
    EXPECT_FALSE(IsLocalFilePath(".\\Network\\Bob\\a.mp3"));
    EXPECT_FALSE(IsLocalFilePath("http://h/a.mp3"));
}

TEST_F(Opener, SharedFileStreamsWhileItArrivesAndIsCachedWhenWhole) {
    const auto data = Pattern(300000, 7);
    ScriptedPeer peer("127.0.0.1", kPeerPort, data);
    ASSERT_TRUE(peer.Ok());
    const std::string where = ".\\Network\\Bob\\Rock\\song.mp3";
    {
        TMFileStream r(buffer.get());
        ASSERT_EQ(buffer->Open(where, &r, nullptr), 0);
        EXPECT_EQ(r.GetKind(), TMFileStream::kNetwork);
        EXPECT_EQ(r.GetSize(), 300000);
        EXPECT_EQ(ReadAll(r, 300000), data);
        ASSERT_TRUE(ReadingsEnd());
    }
    EXPECT_EQ(peer.Path(), "Rock\\song.mp3");
    // The opening bytes come with the server's first block, unasked: a
    // sequential read sends no request, only the end pair.
    EXPECT_EQ(peer.Requests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{-1, -1}}));
    EXPECT_TRUE(zul::testkit::WaitUntil([&] { return peer.SawClose(); }, 10s, "the peer connection's close"));
    ASSERT_TRUE(buffer->IsCached(where));

    // Opened again: the cached copy, without asking the peer.
    TMFileStream again(buffer.get());
    ASSERT_EQ(buffer->Open(where, &again, nullptr), 0);
    EXPECT_EQ(again.GetKind(), TMFileStream::kFile);
    EXPECT_EQ(ReadAll(again, 300000), data);
    EXPECT_EQ(peer.Connections(), 1);
}

TEST_F(Opener, SeekingReaderThroughSocksGetsItsRangeFirst) {
    const auto data = Pattern(2000000, 8);
    ScriptedPeer peer("127.0.0.1", kPeerPort, data);
    peer.pace = 15ms; // about 1.5 s for the whole file: the seek lands before the run gets there
    SetSocksSettingsSource([] { return SocksSettings{true, "127.0.0.1", kSocksOpen, "", ""}; });
    TMFileStream r(buffer.get());
    ASSERT_EQ(buffer->Open(".\\Network\\Bob\\big.mp3", &r, nullptr), 0);
    std::vector<unsigned char> head(1000);
    ASSERT_EQ(r.Read(1000, head.data()), 1000);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), data.begin()));

    ASSERT_EQ(r.Seek(1700000, soFromBeginning), 1700000);
    std::vector<unsigned char> mid(4096);
    ASSERT_EQ(r.Read(4096, mid.data()), 4096);
    EXPECT_TRUE(std::equal(mid.begin(), mid.end(), data.begin() + 1700000));

    // The opening bytes came with the server's run; the seek is the first request.
    const auto req = peer.Requests();
    ASSERT_GE(req.size(), 1u);
    EXPECT_EQ(req[0], std::make_pair(1700000, 4096));
    r.Stop();
}

TEST_F(Opener, PlayerThatStopsEndsTheTransferAndNothingIsCached) {
    const auto data = Pattern(2000000, 9);
    ScriptedPeer peer("127.0.0.1", kPeerPort, data);
    peer.pace = 20ms;
    const std::string where = ".\\Network\\Bob\\stop.mp3";
    {
        TMFileStream r(buffer.get());
        ASSERT_EQ(buffer->Open(where, &r, nullptr), 0);
        std::vector<unsigned char> b(100);
        ASSERT_EQ(r.Read(100, b.data()), 100);
        r.Stop();
    }
    ASSERT_TRUE(ReadingsEnd());
    EXPECT_FALSE(buffer->IsCached(where));
    EXPECT_FALSE(buffer->IsCurrentLocation(where));
    // The peer hears the end pair once it looks up from its next block.
    EXPECT_TRUE(zul::testkit::WaitUntil([&] { return peer.Requests().back() == std::make_pair(-1, -1); }, 10s,
                                        "the end pair"));
}

TEST_F(Opener, FaultyPeersLeaveNothingInTheCache) {
    struct Case {
        const char* what;
        ScriptedPeer::Mode mode;
    } cases[] = {
        {"refusal", ScriptedPeer::Mode::kRefuse},
        {"early end", ScriptedPeer::Mode::kEarlyEnd},
        {"hostile header", ScriptedPeer::Mode::kHostile},
    };
    const auto data = Pattern(200000, 10);
    for (const auto& c : cases) {
        ScriptedPeer peer("127.0.0.1", kPeerPort, data);
        peer.mode = c.mode;
        const std::string where = std::string(".\\Network\\Bob\\") + c.what + ".mp3";
        TMFileStream r(buffer.get());
        if (buffer->Open(where, &r, nullptr) == 0) {
            // Opened before the fault: the player never gets the whole file.
            EXPECT_NE(ReadAll(r, 200000), data) << c.what;
        }
        ASSERT_TRUE(ReadingsEnd()) << c.what;
        EXPECT_FALSE(buffer->IsCached(where)) << c.what;
    }
    // A link that names a user at a name server cannot be reached directly, and
    // an unknown link not at all: the open fails, or the reader's first read does
    // (the reading thread makes its stream current before it connects).
    for (const char* where : {".\\Network\\Far\\a.mp3", ".\\Network\\Nobody\\a.mp3"}) {
        TMFileStream r(buffer.get());
        if (buffer->Open(where, &r, nullptr) == 0) {
            std::vector<unsigned char> b(10);
            EXPECT_EQ(r.Read(10, b.data()), -1) << where;
        }
        EXPECT_FALSE(buffer->IsCached(where)) << where;
    }
}

TEST_F(Opener, UrlOpensOneDownloadThatBothReadersShare) {
    const std::string url = testing::ServerUrl("http", "nginx") + "/files/song.mp3";
    const auto expected = testing::ExpectedBytes(3, 50000);
    {
        // Music caching off: the finished download stays the current stream.
        buffer = std::make_unique<TMFilesBuffer>(prog.str(), CacheSettings{1000, false, true, 0});
        TMFileStream first(buffer.get());
        ASSERT_EQ(buffer->Open(url, &first, nullptr), 0);
        EXPECT_EQ(first.GetKind(), TMFileStream::kNetwork);
        EXPECT_TRUE(buffer->IsCurrentLocation(url));
        TMFileStream second(buffer.get());
        ASSERT_EQ(buffer->Open(url, &second, nullptr), 0);
        EXPECT_EQ(second.GetKind(), TMFileStream::kNetwork);
        EXPECT_EQ(first.GetSize(), 50000);
        EXPECT_EQ(ReadAll(first, 50000), expected);
        EXPECT_EQ(ReadAll(second, 50000), expected);
        EXPECT_FALSE(buffer->IsCached(url));
    }
    // With music caching on, the finished download goes into the cache (the
    // reader may already get the cached copy when the download was that quick).
    buffer = std::make_unique<TMFilesBuffer>(prog.str(), CacheSettings{1000, true, true, 0});
    TMFileStream r(buffer.get());
    ASSERT_EQ(buffer->Open(url, &r, nullptr), 0);
    EXPECT_EQ(ReadAll(r, 50000), expected);
    EXPECT_TRUE(zul::testkit::WaitUntil([&] { return buffer->IsCached(url); }, 30s, "the file in the cache"));
    EXPECT_EQ(zul::testkit::ReadBytes(buffer->GetCachedFilePath(url)), expected);

    // A location the server does not have fails the reader, and is not cached.
    const std::string missing = testing::ServerUrl("http", "nginx") + "/files/none.mp3";
    TMFileStream bad(buffer.get());
    if (buffer->Open(missing, &bad, nullptr) == 0) {
        std::vector<unsigned char> b(10);
        EXPECT_EQ(bad.Read(10, b.data()), -1);
    }
    EXPECT_FALSE(buffer->IsCached(missing));
}

TEST(OpenerOptions, ZeroCacheSizeIsWrittenBackAs1000) {
    ScratchDir prog("options");
    std::ofstream(prog.file("Options.ini")) << "[Cache]\r\nSize=0\r\nMusic files=yes\r\n";
    zul::FolderOptionsPlatform platform(prog.str());
    zul::SetOptionsPlatform(&platform);
    ::SetProgramFolder(prog.str()); // as start-up sets it
    {
        zul::testkit::EnsureThreadRegistry();
        TMFilesBuffer b;
        EXPECT_EQ(b.Cache().Limit(), 1024000);
        EXPECT_EQ(b.Cache().CacheFolder(), prog.str() + "\\Cache");
    }
    IniImage ini;
    ASSERT_TRUE(ini.LoadFromFile(prog.file("Options.ini")));
    EXPECT_EQ(ini.ReadString("Cache", "Size", ""), "1000");
    zul::SetOptionsPlatform(nullptr);
    ::SetProgramFolder("");
}

} // namespace
} // namespace zul::net

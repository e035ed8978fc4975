// The downloader window's Play on a file still arriving from the web server
// (paced on its /slow/ path): the player reads it through the download's
// stream, the sound comes out while the transfer goes on, the seek bar
// follows the player and seeks it, and Stop playing stops it. The file ends
// byte for byte as the server has it.
#include "audio/playback_testkit_win.h" // before windows.h: it brings winsock2.h
#include "net/test_servers_win.h"

#include "download/tests/download_test_util_win.h"

#include "audio/audio_messages.h"
#include "net/files_buffer_win.h"
#include "site/scroll/uni_scroll_win.h"
#include "site/scroll_messages.h"
#include "testkit/env_win.h"
#include "testkit/sha256_win.h"
#include "testkit/sound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace zul::download::testing;
using zul::audio::testkit::Media;
using zul::audio::testkit::PlaybackChain;
using zul::audio::testkit::ToneLevel;

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The song without its first frame when that frame is the encoder's tag
// frame ("Info" or "Xing"), whose frame count would give copies joined
// behind it the length of one copy.
std::string WithoutTagFrame(const std::string& song) {
    static const int kBitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    if (song.size() < 4 || static_cast<unsigned char>(song[0]) != 0xFF ||
        (static_cast<unsigned char>(song[1]) & 0xFE) != 0xFA)
        return song;
    const int index = (static_cast<unsigned char>(song[2]) >> 4) & 0xF;
    const bool padded = (static_cast<unsigned char>(song[2]) >> 1) & 1;
    if (index == 0 || index >= 15) return song;
    const std::size_t length =
        144u * 1000u * static_cast<unsigned>(kBitrates[index]) / 44100u + (padded ? 1 : 0);
    const std::string head = song.substr(0, std::min(length, song.size()));
    if (head.find("Info") == std::string::npos && head.find("Xing") == std::string::npos) return song;
    return song.substr(length);
}

class PlayArriving : public ManagerFixture {
  protected:
    void SetUp() override {
        ManagerFixture::SetUp();
        // The chain first: the window listens to its front player.
        PlaybackChain& chain = PlaybackChain::Get();
        chain.Buffer().SetRunningDownloadFinder(
            [](const std::string& location, std::shared_ptr<zul::net::TIMapedMemStream>& stream) {
                return DownloadManager && DownloadManager->FindStreamByFileName(location, stream);
            });
        // Forty copies of a 3 s tone: two minutes, about 1.9 MB, some 5 s
        // through the paced path.
        const std::string tone = WithoutTagFrame(ReadFile(Media("tone440.mp3")));
        ASSERT_GT(tone.size(), 10000u);
        for (int i = 0; i < 40; ++i)
            song_ += tone;
        served_ = zul::net::testing::ServerFile("www/files/dl-play.mp3");
        WriteFile(served_, song_);
    }
    void TearDown() override {
        PlaybackChain::Get().Buffer().SetRunningDownloadFinder(nullptr);
        ManagerFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove(served_, ec);
    }

    std::string song_;
    std::string served_;
};

TEST_F(PlayArriving, PlaysTheItemWhileItArrivesAndSeeksWithTheBar) {
    PlaybackChain& chain = PlaybackChain::Get();
    TForm9& window = Window();
    ::ShowWindow(window.GetHandle(), SW_SHOWNORMAL);
    const std::string target = (program_ / "Data" / "dl-play.mp3").string();
    const std::string base = zul::net::testing::ServerUrl("http", "nginx") + "/";
    const std::string session = manager_->AddSession("127.0.0.1", base);
    ASSERT_TRUE(manager_->AddItem(session, target, base + "slow/dl-play.mp3", "", "", ""));
    manager_->StartSession(session);
    const TDownloadNode s = Nodes()[0];
    const TDownloadNode item = Nodes(s)[0];
    ASSERT_TRUE(PumpUntil(
        [&] {
            const auto r = manager_->GetNodeRecord(item);
            return r && r->running && r->position >= 100000;
        },
        30000ms, "the first 100000 bytes"));

    std::error_code ec;
    std::filesystem::remove(zul::testkit::CaptureFile(), ec);
    chain.Notes().clear();
    window.Select(item);
    ::SendMessageA(window.GetHandle(), WM_COMMAND, TForm9::kCmdPlay, 0);
    ASSERT_TRUE(chain.WaitCode(kNotifyStarted));
    // A second and a half of sound while the file still arrives.
    const std::uintmax_t wanted = 44100u * 4u * 3u / 2u;
    ASSERT_TRUE(PumpUntil(
        [&] {
            std::error_code e;
            const auto size = std::filesystem::file_size(zul::testkit::CaptureFile(), e);
            return !e && size >= wanted;
        },
        20000ms, "sound in the capture file"));
    const auto r = manager_->GetNodeRecord(item);
    ASSERT_TRUE(r) << "the download ended before the sound came";
    EXPECT_LT(r->position, static_cast<std::int32_t>(song_.size())) << "still arriving";
    const auto pcm = zul::testkit::DropSilentFrames(zul::testkit::ReadPcm(zul::testkit::CaptureFile()));
    ASSERT_GT(pcm.size(), 2u * 22050u);
    EXPECT_GT(ToneLevel(pcm, 440, 0, 22050), 10 * ToneLevel(pcm, 1000, 0, 22050)) << "the tone";

    // The download ends with the server's bytes and leaves the list.
    ASSERT_TRUE(PumpUntil([&] { return manager_->RunningWorkers() == 0 && Nodes().empty(); }, 60000ms,
                          "the download's end"));
    EXPECT_EQ(zul::testkit::Sha256Hex(ReadFile(target)), zul::testkit::Sha256Hex(song_));

    // The seek bar to its middle: the player goes on from the middle of
    // the song (two minutes long), and the bar follows its position.
    TUniScroll* bar = window.SeekBar();
    ASSERT_NE(bar, nullptr);
    chain.Notes().clear();
    bar->SetPosition(50);
    ::SendMessageA(window.GetHandle(), WM_UNISCROLL_HNOTIFY, 0, 0);
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (const auto& n : chain.Notes())
                if (n.code == kNotifyPosition && n.time[1] * 60 + n.time[2] >= 58) return true;
            return false;
        },
        20000ms, "a position past the middle"));
    ASSERT_TRUE(PumpUntil([&] { return bar->GetPosition() >= 48 && bar->GetPosition() <= 60; }, 10000ms,
                          "the bar at the position"))
        << "bar " << bar->GetPosition() << ", length "
        << zul::audio::HMSToSeconds(AudioPlayer->GetPlayLength()) << " s, at "
        << zul::audio::HMSToSeconds(AudioPlayer->GetCurPosition()) << " s, seen "
        << IsSWindowVisible(window.GetHandle());

    // Stop playing stops the player; the bar goes back to its start.
    ::SendMessageA(window.GetHandle(), WM_COMMAND, TForm9::kCmdStopPlaying, 0);
    ASSERT_TRUE(chain.WaitCode(kNotifyStopped));
    ASSERT_TRUE(PumpUntil([&] { return bar->GetPosition() == 0; }, 10000ms, "the bar back at 0"));
}

} // namespace

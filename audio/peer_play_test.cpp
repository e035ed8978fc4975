// A song another user shares, in the playback chain: a real ZULServer.exe on
// 127.0.0.42 shares an MP3; the chain plays its ".\Network\..." path through
// the program's opener (peer reading thread, sparse stream, reader handle) and
// Wine's ALSA output lands in capture.raw. Here the stream itself is watched:
// the first sound comes while it is still filling, and the reader closes over
// a stream that holds the whole file. (That the sound is the local file's is
// shown through the real program, in peer_song_program_test.cpp.)
#include <gtest/gtest.h>

#include "audio/playback_testkit_win.h" // before windows.h: it brings winsock2.h

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testkit/env_win.h"
#include "testkit/ports.h"
#include "testkit/sound.h"

namespace {

using namespace std::chrono_literals;
using zul::audio::testkit::Media;
using zul::audio::testkit::PlaybackChain;
using zul::audio::testkit::PumpUntil;
using zul::audio::testkit::SharingServer;
using zul::testkit::CaptureFile;
using zul::testkit::DropSilentFrames;
using zul::testkit::ReadPcm;

// The port from the suite's loopback port base, so two suites can run at once.
int ServerPort() {
    return zul::testkit::TestPort(422);
}

std::uintmax_t CapturedBytes() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(CaptureFile(), ec);
    return ec ? 0 : size;
}

void RemoveCapture() {
    std::error_code ec;
    std::filesystem::remove(CaptureFile(), ec);
}

class PeerPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        chain_ = &PlaybackChain::Get();
        server_ = std::make_unique<SharingServer>("127.0.0.42", ServerPort());
        chain_->Notes().clear();
    }
    void TearDown() override {
        chain_->Thread().PostStop();
        EXPECT_TRUE(PumpUntil([&] { return chain_->Front().IsStopped(); }, 15000ms, "the chain stopped"));
        // Notifications already on their way belong to this test, not the next.
        EXPECT_TRUE(chain_->Drain());
        server_.reset();
    }

    // Plays a location to its end; the captured PCM without the frames the
    // device filled with silence.
    std::vector<std::int16_t> PlayToEnd(const std::string& location) {
        RemoveCapture();
        chain_->Notes().clear();
        chain_->Play(location);
        EXPECT_TRUE(chain_->WaitCode(kNotifyStarted, 30000ms)) << location;
        EXPECT_TRUE(chain_->WaitCode(kNotifyItemEnded, 60000ms)) << location;
        // The step past the last item reports the list's end (cannot play,
        // then the end once more): nothing of this play is left to come.
        EXPECT_TRUE(
            PumpUntil([&] { return chain_->Count(kNotifyItemEnded) >= 2; }, 15000ms, "the list's end"));
        // The end is announced once the device took the last buffer; the
        // capture has it once the song's whole length (stereo, 16 bits) is in.
        const std::uintmax_t bytes =
            zul::audio::HMSToSeconds(chain_->First(kNotifyStarted).time) * 44100u * 4u;
        EXPECT_TRUE(PumpUntil([&] { return CapturedBytes() >= bytes; }, 15000ms, "the whole song captured"))
            << CapturedBytes() << " of " << bytes;
        return DropSilentFrames(ReadPcm(CaptureFile()));
    }

    PlaybackChain* chain_ = nullptr;
    std::unique_ptr<SharingServer> server_;
};

TEST_F(PeerPlay, SharedSongStartsBeforeItHasArrivedAndEndsWithTheWholeFile) {
    const std::string song = Media("peer.mp3");
    const std::string where = server_->Share(song, "song.mp3");
    ASSERT_TRUE(server_->Start());

    // The first sound reaches the device while the stream is still filling.
    RemoveCapture();
    chain_->Play(where);
    ASSERT_TRUE(PumpUntil([] { return CapturedBytes() > 0; }, 30000ms, "the first sound", 1ms))
        << chain_->Mpeg()->ErrorText();
    bool gaps = true, complete = true;
    chain_->Mpeg()->GetStreamState(gaps, complete);
    EXPECT_FALSE(complete) << "the whole file had arrived before the first sound";
    EXPECT_EQ(chain_->Front().GetCurrentPlayerKind(), kKindMpeg);
    chain_->Thread().PostStop();
    ASSERT_TRUE(chain_->WaitCode(kNotifyStopped));
    ASSERT_TRUE(
        PumpUntil([&] { return chain_->Mpeg()->Decoder()->InputState() == 1; }, 15000ms, "the input closed"));

    // Played to the end, its reader closes over a stream that holds the whole
    // file, and all of it was played.
    const auto remote = PlayToEnd(where);
    chain_->Mpeg()->GetStreamState(gaps, complete);
    EXPECT_FALSE(gaps);
    EXPECT_TRUE(complete);
    EXPECT_GT(remote.size(), 2u * 44100u * 19u);
}

TEST_F(PeerPlay, AFileTheServerDoesNotShareDoesNotPlay) {
    const std::string hidden = server_->ListsFolder() + "\\Private\\hidden.mp3";
    CreateDirectoryA((server_->ListsFolder() + "\\Private").c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(Media("tone440.mp3").c_str(), hidden.c_str(), FALSE));
    ASSERT_TRUE(server_->Start());
    chain_->Play(server_->NetworkPath("Private\\hidden.mp3"));
    ASSERT_TRUE(chain_->WaitCode(kNotifyCannotPlay, 30000ms));
    EXPECT_EQ(chain_->Count(kNotifyStarted), 0);
    EXPECT_FALSE(chain_->Front().CommandsBlocked());
}

} // namespace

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

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "net/test_util.h"

namespace {

using zul::audio::testkit::DropSilentFrames;
using zul::audio::testkit::PlaybackChain;
using zul::audio::testkit::PumpFor;
using zul::audio::testkit::PumpUntil;
using zul::audio::testkit::ReadPcm;
using zul::audio::testkit::SharingServer;
using zul::audio::testkit::WinePath;

// The port from the suite's loopback port base, so two suites can run at once.
int ServerPort() {
    return zul::net::testing::NetTestPortBase() + 422;
}

std::string TestData(const char* name) {
    const char* bin = std::getenv("ZUL_BINARY_DIR");
    return WinePath(std::string(bin ? bin : ".") + "/audio-testdata/" + name);
}

bool Captured() {
    WIN32_FILE_ATTRIBUTE_DATA d;
    return GetFileAttributesExA(TestData("capture.raw").c_str(), GetFileExInfoStandard, &d) &&
           d.nFileSizeLow > 0;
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
        PumpUntil([&] { return chain_->Front().IsStopped(); }, 15000);
        server_.reset();
    }

    // Plays a location to its end; the captured PCM without the frames the
    // device filled with silence.
    std::vector<std::int16_t> PlayToEnd(const std::string& location) {
        DeleteFileA(TestData("capture.raw").c_str());
        chain_->Notes().clear();
        chain_->Play(location);
        EXPECT_TRUE(chain_->WaitCode(kNotifyStarted, 30000)) << location;
        EXPECT_TRUE(chain_->WaitCode(kNotifyItemEnded, 60000)) << location;
        PumpFor(200);
        return DropSilentFrames(ReadPcm(TestData("capture.raw")));
    }

    PlaybackChain* chain_ = nullptr;
    std::unique_ptr<SharingServer> server_;
};

TEST_F(PeerPlay, SharedSongStartsBeforeItHasArrivedAndEndsWithTheWholeFile) {
    const std::string song = TestData("peer.mp3");
    const std::string where = server_->Share(song, "song.mp3");
    ASSERT_TRUE(server_->Start());

    // The first sound reaches the device while the stream is still filling.
    DeleteFileA(TestData("capture.raw").c_str());
    chain_->Play(where);
    ASSERT_TRUE(PumpUntil(&Captured, 30000, 1)) << chain_->Mpeg()->ErrorText();
    bool gaps = true, complete = true;
    chain_->Mpeg()->GetStreamState(gaps, complete);
    EXPECT_FALSE(complete) << "the whole file had arrived before the first sound";
    EXPECT_EQ(chain_->Front().GetCurrentPlayerKind(), kKindMpeg);
    chain_->Thread().PostStop();
    ASSERT_TRUE(chain_->WaitCode(kNotifyStopped));
    PumpUntil([&] { return chain_->Mpeg()->Decoder()->InputState() == 1; }, 15000);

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
    ASSERT_TRUE(CopyFileA(TestData("tone440.mp3").c_str(), hidden.c_str(), FALSE));
    ASSERT_TRUE(server_->Start());
    chain_->Play(server_->NetworkPath("Private\\hidden.mp3"));
    ASSERT_TRUE(chain_->WaitCode(kNotifyCannotPlay, 30000));
    EXPECT_EQ(chain_->Count(kNotifyStarted), 0);
    EXPECT_FALSE(chain_->Front().CommandsBlocked());
}

} // namespace

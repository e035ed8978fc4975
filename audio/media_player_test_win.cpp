// The media-control player under Wine: a WAV file played through the media
// control interface by the program's playback chain, with the sound captured
// from Wine's ALSA file device; the MIDI and CD paths, which have no
// synthesiser and no drive here, for their errors; the kind's rules.
#include "audio/playback_testkit_win.h"
#include "testkit/env_win.h" // before windows.h: it brings winsock2.h

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "audio/audio_messages.h"
#include "audio/media_player_win.h"
#include "testkit/ports.h"
#include "testkit/windows_win.h"

namespace {

using zul::audio::testkit::DropSilentFrames;
using zul::audio::testkit::PlaybackChain;
using zul::audio::testkit::PumpUntil;
using zul::audio::testkit::ReadPcm;

using zul::audio::testkit::Media;
using zul::audio::testkit::TestData;

// A listener window for a kind made alone: the kind's notifications in order,
// and the play lengths it started with.
std::vector<int> g_codes;
std::vector<zul::audio::PlayTime> g_lengths;
LRESULT CALLBACK Record(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PLAYER_NOTIFY) {
        g_codes.push_back(static_cast<int>(wp));
        if (wp == kNotifyStarted && lp) {
            zul::audio::PlayTime t{};
            std::memcpy(t.data(), reinterpret_cast<const void*>(lp), 3);
            g_lengths.push_back(t);
        }
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}
HWND RecordingWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Record;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MediaKindListener";
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                           nullptr);
}

} // namespace

TEST(MediaPlayerRules, DeviceKindsTracksAndClaims) {
    EXPECT_EQ(TPlayer_Media::DeviceKindOf("C:\\a\\song.mid"), TPlayer_Media::kSequencer);
    EXPECT_EQ(TPlayer_Media::DeviceKindOf("x.Rmi"), TPlayer_Media::kSequencer);
    EXPECT_EQ(TPlayer_Media::DeviceKindOf("D:\\Track07.cda"), TPlayer_Media::kCDAudio);
    EXPECT_EQ(TPlayer_Media::DeviceKindOf("a.wav"), TPlayer_Media::kNone);
    EXPECT_EQ(TPlayer_Media::DeviceKindOf("noext"), TPlayer_Media::kNone);
    EXPECT_EQ(TPlayer_Media::CDTrackOf("D:\\Track07.cda"), 7);
    EXPECT_EQ(TPlayer_Media::CDTrackOf("D:\\Track03.cda"), 3);
    EXPECT_EQ(TPlayer_Media::CDTrackOf("D:\\Track.cda"), 1);
    EXPECT_EQ(TPlayer_Media::CDTrackOf("D:\\TrackAB.cda"), 1);

    HWND w = RecordingWindow();
    TPlayer_Media kind(w);
    EXPECT_FALSE(kind.CanPlay("WAV", nullptr));
    EXPECT_TRUE(kind.CanPlay("MID", nullptr));
    EXPECT_TRUE(kind.CanPlay("CDA", nullptr));
    const std::string missing = Media("missing.wav"), tone = Media("tone440.wav");
    EXPECT_FALSE(kind.CanPlay("WAV", &missing));
    EXPECT_EQ(kind.ErrorText(), "Can not open specified file.");
    EXPECT_TRUE(kind.CanPlay("WAV", &tone));
    const std::string garbage = Media("garbage.mp3");
    EXPECT_FALSE(kind.CanPlay("MP3", &garbage));
    EXPECT_EQ(kind.ErrorText(), "Not supported format!");
    EXPECT_EQ(kind.GetSupportedExtensions(), "*.WAV;*.MOD;*.MID;*.CDA");
    EXPECT_EQ(kind.GetDescriptionFromFile("C:\\x\\y.wav"), "y.wav");
    EXPECT_EQ(kind.GetFormatTag(), "WM");
    EXPECT_EQ(kind.BreakStreamRead(), -1);

    // A 60-second file: 0:01:01 (a seconds value of 0 becomes 1).
    ASSERT_EQ(kind.Open(Media("minute.wav")), 0) << kind.ErrorText();
    const auto len = kind.GetPlayLength();
    EXPECT_EQ(len, (zul::audio::PlayTime{0, 1, 1}));
    EXPECT_EQ(kind.GetPlayLengthUnits(), 60000);
    EXPECT_EQ(kind.GetFormatFlags(), 0u);
    kind.Close();
    EXPECT_EQ(kind.DeviceKind(), TPlayer_Media::kNone);
    EXPECT_EQ(kind.Open(Media("missing.wav")), -1);
    EXPECT_EQ(kind.ErrorText(), "File not found!");
    DestroyWindow(w);
}

TEST(MediaPlayerRules, MidiAndCdFailWithTheDevicesError) {
    // No synthesiser and no CD drive under Wine: the device's own error text.
    const std::string mid = TestData("tiny.mid");
    {
        // A format-0 file: one track with one note.
        const unsigned char smf[] = {'M', 'T', 'h', 'd',  0,   0,   0, 6,    0,    0,  0, 1,
                                     0,   96,  'M', 'T',  'r', 'k', 0, 0,    0,    12, 0, 0x90,
                                     60,  100, 96,  0x80, 60,  0,   0, 0xFF, 0x2F, 0};
        std::ofstream(mid, std::ios::binary).write(reinterpret_cast<const char*>(smf), sizeof smf);
    }
    HWND w = RecordingWindow();
    TPlayer_Media kind(w);
    // Without a MIDI output the sequencer would "play" without ever moving:
    // the file is refused at the open.
    g_codes.clear();
    const int opened = kind.Open(zul::audio::testkit::WinePath(mid));
    std::printf("MIDI: %u outputs, open %d, error \"%s\"\n", midiOutGetNumDevs(), opened,
                kind.ErrorText().c_str());
    if (midiOutGetNumDevs() == 0) {
        EXPECT_EQ(opened, -1);
        EXPECT_EQ(kind.ErrorText(), "No MIDI output device");
        EXPECT_EQ(kind.DeviceKind(), TPlayer_Media::kNone);
    } else {
        ASSERT_EQ(opened, 0);
        ASSERT_EQ(kind.Play(), 0);
        EXPECT_TRUE(PumpUntil([] { return std::count(g_codes.begin(), g_codes.end(), kNotifyItemEnded) > 0; },
                              std::chrono::milliseconds(10000)));
    }
    kind.Close();

    EXPECT_EQ(kind.Open("D:\\Track03.cda"), -1);
    EXPECT_FALSE(kind.ErrorText().empty());
    std::printf("CD: error \"%s\"\n", kind.ErrorText().c_str());
    EXPECT_EQ(kind.DeviceKind(), TPlayer_Media::kNone);
    EXPECT_EQ(kind.Redirector(), nullptr);
    DestroyWindow(w);
    std::remove(mid.c_str());
}

TEST(MediaPlayerChain, WavPlaysThroughTheMediaControlAndReachesTheDevice) {
    PlaybackChain& chain = PlaybackChain::Get();
    std::error_code removeError;
    std::filesystem::remove(zul::testkit::CaptureFile(), removeError);
    chain.Notes().clear();
    chain.Play(Media("tone440.wav"));
    ASSERT_TRUE(chain.WaitCode(kNotifyStarted)) << chain.Front().ErrorText();
    EXPECT_EQ(chain.Front().GetCurrentPlayerKind(), kKindMediaControl);
    EXPECT_EQ(chain.First(kNotifyStarted).time, (zul::audio::PlayTime{0, 0, 2}));
    ASSERT_TRUE(chain.WaitCode(kNotifyItemEnded, std::chrono::milliseconds(20000)));
    // A second stop the kind might send comes from the device after the end:
    // the window to see one is a fixed 600 ms.
    (void)PumpUntil([] { return false; }, std::chrono::milliseconds(600));
    std::string codes;
    for (const auto& n : chain.Notes())
        codes += std::to_string(n.code) + "@" + std::to_string(n.tick % 100000) + " ";
    // The kind reports the stop at the end once (the front player reports
    // the item's end itself).
    EXPECT_EQ(chain.Count(kNotifyStopped), 1) << codes;

    const auto captured = DropSilentFrames(ReadPcm(zul::testkit::CaptureFile()));
    ASSERT_GE(captured.size(), 2u * 44100 * 19 / 10) << "less than 1.9 s of sound reached the device";
    // A 440 Hz tone at half scale in both channels: its zero crossings and peak.
    int crossings = 0, peak = 0;
    for (std::size_t i = 2; i + 1 < 2u * 44100; i += 2) {
        crossings += (captured[i - 2] < 0) != (captured[i] < 0);
        peak = std::max(peak, std::abs(static_cast<int>(captured[i])));
        ASSERT_NEAR(captured[i], captured[i + 1], 100);
    }
    EXPECT_NEAR(crossings, 880, 10);
    EXPECT_NEAR(peak, 16384, 400);
}

TEST(MediaPlayerNetwork, AFileAnotherUserSharesPlaysFromTheCacheOnceItIsWhole) {
    PlaybackChain& chain = PlaybackChain::Get(); // the opener the kind fetches through
    zul::audio::testkit::SharingServer server("127.0.0.45", zul::testkit::TestPort(425));
    const std::string where = server.Share(Media("tone440.wav"), "tone.wav");
    const std::string later = server.Share(Media("tone440.wav"), "later.wav");
    ASSERT_TRUE(server.Start());
    HWND w = RecordingWindow();
    g_codes.clear();
    g_lengths.clear();
    {
        TPlayer_Media kind(w);
        // Started at once with no length; the device plays the cached copy.
        ASSERT_EQ(kind.Open(where), 0) << kind.ErrorText();
        EXPECT_TRUE(kind.NetworkPending());
        EXPECT_EQ(kind.GetCurPositionUnits(), 0);
        ASSERT_EQ(kind.Play(), 0);
        ASSERT_TRUE(PumpUntil([] { return g_lengths.size() >= 2; }, std::chrono::milliseconds(30000),
                              "the cached copy playing"))
            << kind.ErrorText();
        EXPECT_EQ(g_lengths[0], (zul::audio::PlayTime{0, 0, 0}));
        EXPECT_EQ(g_lengths[1], (zul::audio::PlayTime{0, 0, 2}));
        EXPECT_FALSE(kind.NetworkPending());
        ASSERT_TRUE(
            PumpUntil([] { return std::count(g_codes.begin(), g_codes.end(), kNotifyItemEnded) == 1; },
                      std::chrono::milliseconds(20000), "the end of the cached copy"));
        kind.Close();

        // Stopped before the file arrives: it is not played when it does (a
        // second kind fetches it meanwhile and plays it from the cache).
        g_lengths.clear();
        ASSERT_EQ(kind.Open(later), 0);
        ASSERT_EQ(kind.Play(), 0);
        kind.Stop();
        EXPECT_FALSE(kind.NetworkPending());
        {
            TPlayer_Media second(w);
            ASSERT_EQ(second.Open(later), 0);
            ASSERT_EQ(second.Play(), 0);
            ASSERT_TRUE(PumpUntil([] { return g_lengths.size() >= 3; }, std::chrono::milliseconds(30000),
                                  "the second kind playing the file"));
            EXPECT_TRUE(zul::audio::GetMediaOpener()->IsCached(later));
            second.Stop();
            second.Close();
        }
        ASSERT_TRUE(zul::testkit::DrainMessages());
        // The stopped kind's start, then the second kind's two.
        EXPECT_EQ(g_lengths, (std::vector<zul::audio::PlayTime>{{0, 0, 0}, {0, 0, 0}, {0, 0, 2}}));
        EXPECT_FALSE(kind.TimerEnabled() && kind.DeviceKind() != TPlayer_Media::kNone);
        kind.Close();

        // A fetch that fails ends the track, with no box and no device.
        ASSERT_EQ(kind.Open(server.NetworkPath("Private\\none.wav")), 0);
        ASSERT_EQ(kind.Play(), 0);
        ASSERT_TRUE(PumpUntil([&] { return !kind.TimerEnabled(); }, std::chrono::milliseconds(30000),
                              "the failed fetch ending the track"));
        EXPECT_FALSE(kind.NetworkPending());
        EXPECT_EQ(kind.DeviceKind(), TPlayer_Media::kNone);
    }
    DestroyWindow(w);
    (void)chain;
}

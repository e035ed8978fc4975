#include "site/figure/sound_listener.h"
#include "site/figure/test_sound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using zul::figure::test::ClickTrack;
using zul::figure::test::Feed;
using zul::figure::test::kRate;

// The history holds 60 blocks of 2,480 samples; a period is 3,300 ms over the
// beats it counts, so a tempo reads as the beats that fit in the history,
// give or take the one cut at its edge.
TEST(SoundListener, AClickTrackReadsAsItsTempo) {
    const double windowSeconds = 60.0 * TIListener::kBlock / kRate;
    for (double bpm : {60.0, 90.0, 120.0, 150.0}) {
        SCOPED_TRACE(bpm);
        TIListener listener;
        Feed(listener, ClickTrack(bpm, 12));
        const double beats = windowSeconds * bpm / 60;
        const float T = listener.GetParams().L.T;
        const int fewest = int(std::floor(beats)), most = int(std::ceil(beats));
        EXPECT_TRUE(T == float(3300 / fewest) || T == float(3300 / most))
            << "period " << T << " ms, expected 3300 / " << fewest << " or 3300 / " << most;
        // As beats per minute over the history's 3,300 ms.
        const double read = 60000.0 / T;
        EXPECT_NEAR(read, bpm, bpm / beats + 1) << "read " << read;
    }
}

TEST(SoundListener, StereoOf4960ValuesFillsOneBlock) {
    TIListener listener;
    std::vector<std::int16_t> sound(4960, 100);
    listener.SetBuffer(sound.data(), 4958);
    EXPECT_EQ(listener.BlocksAnalysed(), 0);
    listener.SetBuffer(sound.data(), 2);
    EXPECT_EQ(listener.BlocksAnalysed(), 1);
    listener.SetBuffer(sound.data(), 4960);
    EXPECT_EQ(listener.BlocksAnalysed(), 2);
}

TEST(SoundListener, SilenceInTheFirstChannelLeavesTheStatistics) {
    TIListener listener;
    const TIListener::Params before = listener.GetParams();
    std::vector<std::int16_t> sound = ClickTrack(120, 8);
    for (std::size_t i = 0; i < sound.size(); i += 2)
        sound[i] = 0; // only the hum of the second channel
    Feed(listener, sound);
    ASSERT_GE(listener.BlocksAnalysed(), 76);
    const TIListener::Params after = listener.GetParams();
    EXPECT_EQ(after.L.m, before.L.m);
    EXPECT_EQ(after.L.T, before.L.T);
    EXPECT_EQ(after.H.d, before.H.d);
}

TEST(SoundListener, AHistoryWithoutRisesHasTheLongestPeriod) {
    float falling[TIListener::kHistory];
    for (int i = 0; i < TIListener::kHistory; ++i)
        falling[i] = float(1000 - 10 * i);
    TIListener::Stats s;
    TIListener::FillParams(s, falling);
    EXPECT_EQ(s.T, 3300.0f);
    EXPECT_FLOAT_EQ(s.m, 705.0f);
    EXPECT_FLOAT_EQ(s.s, 0.0f);
    float zeros[TIListener::kHistory] = {};
    TIListener::Stats kept{1, 2, 3, 4, 5};
    TIListener::FillParams(kept, zeros);
    EXPECT_EQ(kept.T, 5.0f);
    EXPECT_EQ(kept.m, 1.0f);
}

TEST(SoundListener, StylesFollowTheMusic) {
    bool playing = true;
    TIListener listener;
    listener.SetMusicSource([&] { return playing; });
    const auto sound = ClickTrack(120, 6);
    // Too little heard yet: 2.
    listener.SetBuffer(sound.data(), 2 * TIListener::kBlock * 59);
    EXPECT_EQ(listener.ListenStyle(), 2);
    Feed(listener, sound);
    const int style = listener.ListenStyle();
    EXPECT_GE(style, 2);
    EXPECT_LE(style, 5);
    EXPECT_NE(listener.TempoFactor(), 1.0f);
    TIListener::Result r;
    listener.Listen(r);
    EXPECT_FALSE(r.noMusic);
    // Paused: no music, 1.
    playing = false;
    EXPECT_EQ(listener.ListenStyle(), 1);
    listener.Listen(r);
    EXPECT_TRUE(r.noMusic);
    // A new song starts from empty histories.
    listener.Reset();
    EXPECT_EQ(listener.BlocksAnalysed(), 0);
    EXPECT_EQ(listener.TempoFactor(), 1.0f);
    EXPECT_EQ(listener.ListenStyle(), 2);
}

TEST(SoundListener, NothingIsTakenWhileTheFigureIsStopped) {
    bool stopped = true;
    TIListener listener;
    listener.SetStoppedSource([&] { return stopped; });
    std::vector<std::int16_t> sound(4960, 100);
    listener.SetBuffer(sound.data(), sound.size());
    EXPECT_EQ(listener.BlocksAnalysed(), 0);
    stopped = false;
    listener.SetBuffer(sound.data(), sound.size());
    EXPECT_EQ(listener.BlocksAnalysed(), 1);
}

TEST(SoundListener, SoftCurve) {
    const struct {
        double x, k, y;
    } cases[] = {{0, 55, 0},
                 {1, 55, 1},
                 {0.5, 1, 0.5},
                 {0.5, 3, 0.75},
                 {0.5, 1.0 / 3, 0.25},
                 {1, -2, 1},
                 {0.5, 0, 0.0001 * 0.5 / (0.5 * (0.0001 - 1) + 1)}};
    for (const auto& c : cases)
        EXPECT_NEAR(SoftCurve(c.x, c.k), c.y, 1e-9) << c.x << " " << c.k;
}

// The sound thread feeds while the figure asks and a song restarts.
TEST(SoundListener, FeedsAskAndResetsFromThreeThreads) {
    TIListener listener;
    listener.SetMusicSource([] { return true; });
    const auto sound = ClickTrack(120, 4);
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        for (int round = 0; round < 3; ++round)
            Feed(listener, sound);
        done = true;
    });
    std::thread figure([&] {
        while (!done) {
            const int style = listener.ListenStyle();
            EXPECT_GE(style, 1);
            EXPECT_LE(style, 5);
            (void)listener.TempoFactor();
        }
    });
    for (int i = 0; i < 20 && !done; ++i)
        listener.Reset();
    feeder.join();
    figure.join();
    EXPECT_GT(listener.BlocksAnalysed(), 0);
}

} // namespace

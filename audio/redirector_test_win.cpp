// The line-in redirector and the mixer lines under Wine. Wine gives the
// program no CD line and no recording selector, so a start must fail cleanly:
// state 3 reported, everything released, the state back at idle, the thread
// and its window gone when the redirector goes.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

#include "audio/mixer_lines_win.h"
#include "audio/redirector_win.h"

namespace {

std::atomic<int> g_blocks{0};
void CountBlocks(std::int16_t**, std::int32_t*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    ++g_blocks;
}

} // namespace

TEST(Redirector, StartWithoutCdLineFailsAndReleasesEverything) {
    for (bool withOutput : {false, true}) {
        {
            TCDRedirector r(GetModuleHandleA(nullptr), &CountBlocks, withOutput);
            ASSERT_NE(r.Window(), nullptr);
            char cls[64] = {};
            GetClassNameA(r.Window(), cls, sizeof cls);
            EXPECT_STREQ(cls, "__REDIRECTOR");
            EXPECT_EQ(r.GetState(), TCDRedirector::kIdle);
            const DWORD t0 = GetTickCount();
            EXPECT_FALSE(r.Start());
            EXPECT_LT(GetTickCount() - t0, TCDRedirector::kWaitMs);
            EXPECT_EQ(r.GetState(), TCDRedirector::kIdle);
            r.Stop(); // idle: nothing to do
            EXPECT_EQ(r.GetState(), TCDRedirector::kIdle);
            // A second attempt behaves the same: nothing was left open.
            EXPECT_FALSE(r.Start());
            EXPECT_EQ(r.GetState(), TCDRedirector::kIdle);
        }
        EXPECT_EQ(FindWindowA("__REDIRECTOR", nullptr), nullptr);
    }
    EXPECT_EQ(g_blocks.load(), 0);
}

TEST(Redirector, TwoRedirectorsShareTheWindowClass) {
    TCDRedirector a(GetModuleHandleA(nullptr), &CountBlocks, false);
    TCDRedirector b(GetModuleHandleA(nullptr), &CountBlocks, true);
    EXPECT_NE(a.Window(), nullptr);
    EXPECT_NE(b.Window(), nullptr);
}

TEST(MixerLines, LinesBeyondTheFiveAreNeverReached) {
    // Wine's mixers keep no levels and its wave device takes no volume by
    // device number: what the lines give here is printed, not asserted.
    for (int kind : {0, 1, 2, 3, 4}) {
        std::uint32_t level = 0;
        std::printf("line %d: volume %s\n", kind, GetMixerVolume(kind, level) ? "read" : "missing");
    }
    std::uint32_t v = 0;
    bool m = false;
    EXPECT_FALSE(GetMixerVolume(7, v));
    EXPECT_FALSE(SetMixerVolume(5, 1));
    EXPECT_FALSE(GetMixerMute(-1, m));
    EXPECT_FALSE(SetMixerMute(-1, true));
}

TEST(FullDuplex, CodeOfThisMachine) {
    // Wine's wave mapper here: the code names what the devices allow, and the
    // test leaves no device open (a second run gives the same code).
    const int first = TestFullDuplex();
    std::printf("full duplex code %d (wave out %u, wave in %u, mixers %u)\n", first, waveOutGetNumDevs(),
                waveInGetNumDevs(), mixerGetNumDevs());
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 5);
    EXPECT_EQ(TestFullDuplex(), first);
    if (waveOutGetNumDevs() == 0 && waveInGetNumDevs() == 0) EXPECT_NE(first, 0);
}

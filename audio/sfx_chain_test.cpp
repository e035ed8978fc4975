#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/sfx_chain.h"

using zul::audio::HDFilter;
using zul::audio::HDsp;
using zul::audio::SfxChain;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<std::int16_t> Sine(int frames, double cyclesPerFrame, double amp) {
    std::vector<std::int16_t> v(static_cast<std::size_t>(2 * frames));
    for (int i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(amp * std::sin(2 * kPi * cyclesPerFrame * i));
        v[2 * i] = s;
        v[2 * i + 1] = s;
    }
    return v;
}

} // namespace

TEST(SfxFilter, FlatEqualizerIsIdentityAndNotRunOnOwnPath) {
    SfxChain chain;
    for (int b = 0; b < 10; ++b)
        chain.SetEqualizeBand(b, 50);
    const auto& k = chain.Dsp().Kernel();
    EXPECT_EQ(k[0], 4096);
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(k[i], 0) << "tap " << i;
    EXPECT_FALSE(chain.Dsp().IsShaped());

    chain.SetOnOff(true);
    std::vector<std::int16_t> block = {32767, -32767, 100, -100, 0, 1};
    const auto before = block;
    ASSERT_TRUE(chain.ProcessBlock(block.data(), static_cast<int>(block.size()), 16));
    EXPECT_EQ(block, before); // values beyond +-32000 pass because nothing ran
}

TEST(SfxFilter, ShapedEqualizerRunsAndIdentityKernelStillClips) {
    SfxChain chain;
    chain.SetOnOff(true);
    chain.SetEqualizeBand(3, 100);
    EXPECT_TRUE(chain.Dsp().IsShaped());

    HDFilter identity(10, 4096);
    std::vector<std::int16_t> block = {32767, -32767, 31999, -5};
    ASSERT_TRUE(identity.Apply(block.data(), 4, 2));
    EXPECT_EQ(block, (std::vector<std::int16_t>{32000, -32000, 31999, -5}));
}

TEST(SfxFilter, HistoryCarriesAcrossBlocks) {
    // One long block and the same samples split in two must filter alike.
    SfxChain a, b;
    a.SetFidelityVolume(100);
    b.SetFidelityVolume(100);
    ASSERT_TRUE(a.Fidelity().IsShaped());
    auto whole = Sine(500, 0.07, 12000);
    auto split = whole;
    ASSERT_TRUE(a.Fidelity().Apply(whole.data(), 1000, 2));
    ASSERT_TRUE(b.Fidelity().Apply(split.data(), 314, 2));
    ASSERT_TRUE(b.Fidelity().Apply(split.data() + 314, 686, 2));
    EXPECT_EQ(whole, split);
}

TEST(SfxSettings, BoostAndFidelityBandGains) {
    struct Case {
        int level;
        float g1, g2, g3, g4, g5;
    } cases[] = {
        {0, 1, 1, 0.5f, 2, 3},
        {100, 3, 3, 1.5f, 6, 9},
        {50, 2, 2, 1, 4, 6},
    };
    for (const auto& c : cases) {
        SfxChain chain;
        chain.SetBoostVolume(c.level);
        auto& f = chain.Boost();
        EXPECT_FLOAT_EQ(f.BandGain(0), 1) << c.level;
        EXPECT_FLOAT_EQ(f.BandGain(1), c.g1) << c.level;
        EXPECT_FLOAT_EQ(f.BandGain(2), c.g2) << c.level;
        EXPECT_FLOAT_EQ(f.BandGain(3), c.g3) << c.level;
        EXPECT_FLOAT_EQ(f.BandGain(4), c.g4) << c.level;
        EXPECT_FLOAT_EQ(f.BandGain(5), c.g5) << c.level;
        for (int b = 6; b < 10; ++b)
            EXPECT_FLOAT_EQ(f.BandGain(b), 1) << c.level;
    }
    SfxChain chain;
    chain.SetFidelityVolume(100);
    EXPECT_FLOAT_EQ(chain.Fidelity().BandGain(9), 8);
    EXPECT_FLOAT_EQ(chain.Fidelity().BandGain(8), 1);
    chain.SetEchoDelay(100);
    chain.SetEchoVolume(100);
    chain.SetSurroundDelay(25);
    EXPECT_EQ(chain.EchoDelay(), 60000);
    EXPECT_FLOAT_EQ(chain.EchoVolume(), 0.5f);
    EXPECT_FLOAT_EQ(chain.SurroundAmount(), 0.25f);
}

TEST(SfxEffects, EffectsClipAtPlusMinus32000) {
    // Every effect writes through the +-32000 clip.
    enum Effect { kEcho, kSurround, kFidelity, kBoost };
    for (Effect e : {kEcho, kSurround, kFidelity, kBoost}) {
        SfxChain chain;
        chain.SetOnOff(true);
        chain.SetEchoDelay(0);
        chain.SetSurroundDelay(100);
        chain.SetBoostVolume(100);
        chain.SetFidelityVolume(100);
        chain.SetEchoEnable(e == kEcho);
        chain.SetSurroundEnable(e == kSurround);
        chain.SetFidelityEnable(e == kFidelity);
        chain.SetBoostEnable(e == kBoost);
        std::vector<std::int16_t> block(20000);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = (i / 2) % 2 ? 32767 : -32767;
        ASSERT_TRUE(chain.ProcessBlock(block.data(), static_cast<int>(block.size()), 16));
        int atLimit = 0;
        for (auto v : block) {
            ASSERT_LE(v, 32000) << "effect " << e;
            ASSERT_GE(v, -32000) << "effect " << e;
            atLimit += (v == 32000 || v == -32000);
        }
        EXPECT_GT(atLimit, 0) << "effect " << e;
    }
}

TEST(SfxEffects, EchoDelayIsCountedInSamples) {
    SfxChain chain;
    chain.SetOnOff(true);
    chain.SetEchoEnable(true);
    chain.SetEchoDelay(1);    // 600 samples
    chain.SetEchoVolume(100); // 0.5
    std::vector<std::int16_t> block(2000, 0);
    block[3] = 10000;
    ASSERT_TRUE(chain.ProcessBlock(block.data(), 2000, 16));
    EXPECT_EQ(block[3], 10000);
    EXPECT_EQ(block[603], 5000);
    int nonZero = 0;
    for (auto v : block)
        nonZero += v != 0;
    EXPECT_EQ(nonZero, 2);

    // An impulse near the end of one block echoes in the next one.
    std::vector<std::int16_t> first(1000, 0), second(1000, 0);
    first[900] = -8000;
    ASSERT_TRUE(chain.ProcessBlock(first.data(), 1000, 16));
    ASSERT_TRUE(chain.ProcessBlock(second.data(), 1000, 16));
    EXPECT_EQ(second[500], -4000);

    // Delay 0 is a gain of 1 + volume.
    SfxChain gain;
    gain.SetOnOff(true);
    gain.SetEchoEnable(true);
    gain.SetEchoDelay(0);
    gain.SetEchoVolume(100);
    std::vector<std::int16_t> g = {1000, -2000, 30000, -30000};
    ASSERT_TRUE(gain.ProcessBlock(g.data(), 4, 16));
    EXPECT_EQ(g, (std::vector<std::int16_t>{1500, -3000, 32000, -32000}));
}

TEST(SfxEffects, SurroundFeedsOtherChannel2500FramesLater) {
    SfxChain chain;
    chain.SetOnOff(true);
    chain.SetSurroundEnable(true);
    chain.SetSurroundDelay(100);
    std::vector<std::int16_t> block(6000, 0);
    block[0] = 20000; // left of frame 0
    ASSERT_TRUE(chain.ProcessBlock(block.data(), 6000, 16));
    // The cosine weight starts at 1: frame 2500's right gets the left input.
    EXPECT_NEAR(block[2 * 2500 + 1], 20000, 20);
    EXPECT_EQ(block[2 * 2500], 0);
}

TEST(SfxEngine, MasterSwitchOffStoresButDoesNotChange) {
    SfxChain chain;
    chain.SetEchoEnable(true);
    chain.SetBoostEnable(true);
    std::vector<std::int16_t> block(2048, 1234);
    ASSERT_TRUE(chain.ProcessBlock(block.data(), 2048, 16));
    EXPECT_EQ(block, std::vector<std::int16_t>(2048, 1234));
    EXPECT_FALSE(chain.Dsp().RingEmpty());
    EXPECT_EQ(chain.Dsp().WritePosition(), 2048);

    std::vector<std::int16_t> eight(16, 5);
    EXPECT_FALSE(chain.ProcessBlock(eight.data(), 16, 8));
    EXPECT_EQ(chain.Dsp().WritePosition(), 2048);
}

TEST(SfxEngine, LongBlockGrowsLines) {
    SfxChain chain;
    chain.SetOnOff(true);
    chain.SetEchoEnable(true);
    chain.SetSurroundEnable(true);
    chain.SetSurroundDelay(0);
    chain.SetEchoDelay(0);
    chain.SetEchoVolume(100);
    std::vector<std::int16_t> block(20000, 100);
    ASSERT_TRUE(chain.ProcessBlock(block.data(), 20000, 16));
    EXPECT_EQ(chain.Dsp().EchoLineSize(), 90000u);
    EXPECT_EQ(chain.Dsp().SurroundLineSize(), 90000u);
    EXPECT_EQ(chain.Dsp().LargestBlock(), 20000);
    EXPECT_EQ(block[19999], 150); // echo ran over the whole block
}

TEST(SfxAnalysis, WindowAfterResetAndAtRingStart) {
    SfxChain chain;
    std::int16_t l[1024], r[1024];
    EXPECT_FALSE(chain.ReadWindow(l, r, 44100, 25)); // nothing stored yet

    std::vector<std::int16_t> block(500, 7);
    ASSERT_TRUE(chain.ProcessBlock(block.data(), 500, 16));
    // 25 ms at 44100 Hz reaches before the ring's start: the window starts at 0.
    EXPECT_TRUE(chain.ReadWindow(l, r, 44100, 25));
    EXPECT_EQ(l[0], 7);
    EXPECT_FALSE(chain.ReadWindow(l, r, 44100, 25));
    ASSERT_TRUE(chain.ProcessBlock(block.data(), 500, 16));
    EXPECT_TRUE(chain.ReadWindow(l, r, 44100, 25));

    chain.Dsp().Reset();
    EXPECT_FALSE(chain.ReadWindow(l, r, 44100, 0));
}

TEST(SfxAnalysis, WindowPastRingEndReadsFromStart) {
    HDsp dsp(10, 4096, 1024);
    std::vector<std::int16_t> block(4000);
    for (int i = 0; i < 4000; ++i)
        block[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
    dsp.StoreSamples(block.data(), 4000);
    dsp.StoreSamples(block.data(), 4000); // write position 8000 of 10000
    std::int16_t l[1024], r[1024];
    ASSERT_TRUE(dsp.ReadWindow(l, r, 1000, 2048));
    EXPECT_EQ(l[0], 3000); // `back` samples before the write position
    EXPECT_EQ(r[0], 3001);
    // start 8000 + 2048 reaches the capacity: read from 0 instead.
    ASSERT_TRUE(dsp.ReadWindow(l, r, 0, 2048));
    EXPECT_EQ(l[0], 0);
    EXPECT_EQ(r[0], 1);
    dsp.StoreSamples(block.data(), 4000); // does not fit behind 8000: stored at 0
    EXPECT_EQ(dsp.WritePosition(), 4000);
    ASSERT_TRUE(dsp.ReadWindow(l, r, 3000, 2048));
    EXPECT_EQ(l[0], 1000);
}

TEST(SfxAnalysis, SpectrumPeakBin) {
    // The spectrum is |real part|: a cosine that starts at the window's first
    // frame peaks at its bin.
    for (int bin : {16, 64, 200}) {
        SfxChain chain;
        std::vector<std::int16_t> block(2048);
        for (int i = 0; i < 1024; ++i)
            block[static_cast<std::size_t>(2 * i)] = block[static_cast<std::size_t>(2 * i + 1)] =
                static_cast<std::int16_t>(1500 * std::cos(2 * kPi * bin * i / 1024.0));
        ASSERT_TRUE(chain.ProcessBlock(block.data(), 2048, 16));
        std::int16_t l[1024], r[1024];
        ASSERT_TRUE(chain.ReadWindow(l, r, 2048, 1000)); // 1000 ms at 2048 Hz: 2048 samples back
        std::int32_t spectrum[1024];
        chain.Spectrum(l, spectrum);
        int peak = 1;
        for (int k = 1; k < 512; ++k)
            if (spectrum[k] > spectrum[peak]) peak = k;
        EXPECT_EQ(peak, bin);
        EXPECT_GT(spectrum[bin], 100000);
        EXPECT_LT(spectrum[bin / 2], 1000);
    }
}

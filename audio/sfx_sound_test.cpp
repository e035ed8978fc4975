// The effects measured on real sound: sox makes sines and noise, the blocks
// go through the program's own sample path (the effect chain as the front
// player runs it, 4000 samples per block) and the output is measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/sfx_chain.h"

using zul::audio::SfxChain;
namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Interleaved 16-bit stereo at 44100 Hz made by sox from its synth arguments.
std::vector<std::int16_t> Sox(const std::string& synth) {
    const fs::path raw = fs::temp_directory_path() / ("zul-sfx-sound-" + std::to_string(::getpid()) + ".raw");
    const std::string cmd = "sox -n -t raw -r 44100 -e signed -b 16 -c 2 -L " + raw.string() + " " + synth;
    if (std::system(cmd.c_str()) != 0) return {};
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(raw);
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    return out;
}

// Through the sample path in blocks of 4000 samples, as the decoders deliver.
std::vector<std::int16_t> Process(SfxChain& chain, std::vector<std::int16_t> x) {
    for (std::size_t at = 0; at < x.size(); at += 4000) {
        const int n = static_cast<int>(std::min<std::size_t>(4000, x.size() - at));
        EXPECT_TRUE(chain.ProcessBlock(x.data() + at, n, 16));
    }
    return x;
}

// Amplitude of one frequency in the left channel (a single DFT bin over the
// samples after the first `skip` frames).
double Level(const std::vector<std::int16_t>& x, double hz, std::size_t skip = 4410) {
    double re = 0, im = 0;
    const std::size_t frames = x.size() / 2;
    for (std::size_t i = skip; i < frames; ++i) {
        const double a = 2 * kPi * hz * static_cast<double>(i) / 44100.0;
        re += x[2 * i] * std::cos(a);
        im += x[2 * i] * std::sin(a);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(frames - skip);
}

SfxChain EqualizerWith(int band, int level, int mirror = -1) {
    SfxChain chain;
    chain.SetOnOff(true);
    chain.SetEqualizeEnable(true);
    chain.SetEqualizeBand(band, level);
    if (mirror >= 0) chain.SetEqualizeBand(mirror, level);
    return chain;
}

} // namespace

TEST(SfxSound, EqualizerBandGainAtItsCentreFrequency) {
    // Band j of the 10-tap design sits at j x 4410 Hz; its mirror band 10 - j
    // shares the frequency, and each contributes (1 + i)/2 and (1 - i)/2 of
    // its gain there: one band at 2.0 gives |(2 + 2i + 1 - i)/2| = 1.58, the
    // pair at 2.0 gives 2.0, one band at 0 gives 0.71.
    struct Case {
        int band, level, mirror;
        double hz, gain;
    };
    const Case cases[] = {
        {1, 100, -1, 4410, std::sqrt(10.0) / 2}, {1, 100, 9, 4410, 2.0}, {2, 100, 8, 8820, 2.0},
        {1, 0, -1, 4410, std::sqrt(2.0) / 2},    {2, 0, 8, 8820, 0.0},
    };
    const auto tone = [](double hz) {
        return Sox("synth 1 sine " + std::to_string(static_cast<int>(hz)) + " vol 0.3");
    };
    for (const Case& c : cases) {
        const auto in = tone(c.hz);
        ASSERT_EQ(in.size(), 88200u) << "sox made no sound";
        SfxChain chain = EqualizerWith(c.band, c.level, c.mirror);
        ASSERT_TRUE(chain.Dsp().IsShaped());
        const auto out = Process(chain, in);
        const double gain = Level(out, c.hz) / Level(in, c.hz);
        EXPECT_NEAR(gain, c.gain, 0.04) << "band " << c.band << " level " << c.level;
        // The other band's centre is left as it was.
        const double other = c.hz == 4410 ? 8820 : 4410;
        const auto in2 = tone(other);
        SfxChain chain2 = EqualizerWith(c.band, c.level, c.mirror);
        EXPECT_NEAR(Level(Process(chain2, in2), other) / Level(in2, other), 1.0, 0.04) << "band " << c.band;
    }
}

TEST(SfxSound, EchoOfNoiseArrivesAfterTheDelay) {
    const auto in = Sox("synth 0.3 whitenoise vol 0.3");
    ASSERT_EQ(in.size(), 26460u);
    for (int level : {1, 3}) {
        SfxChain chain;
        chain.SetOnOff(true);
        chain.SetEchoEnable(true);
        chain.SetEchoDelay(level); // level x 600 samples of the interleaved stream
        chain.SetEchoVolume(100);  // 0.5
        const auto out = Process(chain, in);
        // What the echo added, correlated with the input at every lag up to
        // 2400 samples: the peak is the delay, its weight the volume.
        int best = 0;
        double bestC = 0, energy = 0;
        for (int lag = 0; lag <= 2400; lag += 2) {
            double c = 0;
            for (std::size_t i = static_cast<std::size_t>(lag); i < in.size(); ++i)
                c += double(out[i] - in[i]) * in[i - static_cast<std::size_t>(lag)];
            if (c > bestC) bestC = c, best = lag;
        }
        EXPECT_EQ(best, level * 600);
        for (std::size_t i = static_cast<std::size_t>(best); i < in.size(); ++i)
            energy += double(in[i - static_cast<std::size_t>(best)]) * in[i - static_cast<std::size_t>(best)];
        EXPECT_NEAR(bestC / energy, 0.5, 0.03);
    }
}

TEST(SfxSound, BoostRaisesTheLevelWithoutWrapping) {
    // The boost filter lifts bands 1 to 5; at band 1's centre (4410 Hz) a
    // gain g there and 1.0 in the mirror band give |g(1 + i) + (1 - i)| / 2.
    const auto quiet = Sox("synth 1 sine 4410 vol 0.1");
    const auto loud = Sox("synth 1 sine 4410 vol 0.9");
    ASSERT_EQ(quiet.size(), 88200u);
    ASSERT_EQ(loud.size(), 88200u);
    for (int level : {0, 50, 100}) {
        const double g = level / 100.0 * 2 + 1;
        SfxChain chain;
        chain.SetOnOff(true);
        chain.SetBoostEnable(true);
        chain.SetBoostVolume(level);
        const auto soft = Process(chain, quiet);
        const double gain = Level(soft, 4410) / Level(quiet, 4410);
        EXPECT_NEAR(gain, std::hypot(g + 1, g - 1) / 2, 0.05) << "level " << level;

        // The loud tone: where the quiet output scaled up passes the limits,
        // the loud output sits at +-32000 of the same sign; nothing wraps.
        SfxChain chain2;
        chain2.SetOnOff(true);
        chain2.SetBoostEnable(true);
        chain2.SetBoostVolume(level);
        const auto out = Process(chain2, loud);
        int clipped = 0;
        for (std::size_t i = 8820; i < out.size(); ++i) {
            ASSERT_LE(std::abs(out[i]), 32000);
            const double ideal = soft[i] * 9.0;
            if (ideal > 34000) ASSERT_EQ(out[i], 32000) << "sample " << i << " level " << level;
            if (ideal < -34000) ASSERT_EQ(out[i], -32000) << "sample " << i << " level " << level;
            clipped += std::abs(out[i]) == 32000;
        }
        if (level > 0) EXPECT_GT(clipped, 1000) << "level " << level;
    }
}

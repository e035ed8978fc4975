// What the plug-in tests share: WAV files of known samples.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace zul::audio::plugintest {

// A canonical 16-bit PCM WAV of a stereo sawtooth whose steps keep every value
// distinct from its neighbours; its data bytes in *data.
inline std::string MakeWave(const std::filesystem::path& path, int seconds, std::string* data) {
    const int rate = 44100, channels = 2, frames = rate * seconds;
    std::string pcm(static_cast<std::size_t>(frames) * channels * 2, '\0');
    auto* s = reinterpret_cast<std::int16_t*>(pcm.data());
    for (int f = 0; f < frames; ++f) {
        s[2 * f] = static_cast<std::int16_t>((f * 97) % 20001 - 10000);
        s[2 * f + 1] = static_cast<std::int16_t>(-((f * 61) % 16001 - 8000));
    }
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    const std::string header = "RIFF" + u32(36 + static_cast<std::uint32_t>(pcm.size())) + "WAVEfmt " +
                               u32(16) + u16(1) + u16(channels) + u32(rate) + u32(rate * channels * 2) +
                               u16(channels * 2) + u16(16) + "data" +
                               u32(static_cast<std::uint32_t>(pcm.size()));
    std::ofstream(path, std::ios::binary) << header << pcm;
    if (data) *data = pcm;
    return path.string();
}

} // namespace zul::audio::plugintest

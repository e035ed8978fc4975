#include "testkit/sound.h"

#include <chrono>

#include <cmath>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zul::testkit {

std::vector<std::int16_t> ReadPcm(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> s(bytes.size() / 2);
    if (!s.empty()) std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

std::vector<std::int16_t> DropSilentFrames(const std::vector<std::int16_t>& pcm) {
    std::vector<std::int16_t> out;
    out.reserve(pcm.size());
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
        if (pcm[i] == 0 && pcm[i + 1] == 0) continue;
        out.push_back(pcm[i]);
        out.push_back(pcm[i + 1]);
    }
    return out;
}

bool SoundIn(const std::filesystem::path& file) {
    const auto pcm = ReadPcm(file);
    return std::any_of(pcm.begin(), pcm.end(), [](std::int16_t s) { return s != 0; });
}

double ToneLevel(const std::vector<std::int16_t>& pcm, double freq, std::size_t first, std::size_t frames) {
    const double w = 2 * 3.14159265358979323846 * freq / 44100.0;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < frames && 2 * (first + i) < pcm.size(); ++i) {
        const double s0 = pcm[2 * (first + i)] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - coeff * s1 * s2) / static_cast<double>(frames);
}

std::vector<std::filesystem::path> CapturedStreams(const std::filesystem::path& capture) {
    std::vector<std::filesystem::path> out;
    if (capture.empty()) return out;
    for (int i = 0;; ++i) {
        std::filesystem::path p = capture;
        if (i > 0) {
            char suffix[8];
            std::snprintf(suffix, sizeof suffix, ".%04d", i);
            p += suffix;
        }
        if (!std::filesystem::exists(p)) return out;
        out.push_back(p);
    }
}

std::vector<std::int16_t> PlayedSound(const std::filesystem::path& capture) {
    std::vector<std::int16_t> all;
    for (const std::filesystem::path& p : CapturedStreams(capture)) {
        const std::vector<std::int16_t> pcm = ReadPcm(p);
        all.insert(all.end(), pcm.begin(), pcm.end());
    }
    return DropSilentFrames(all);
}

std::vector<double> TonesHeard(const std::vector<std::int16_t>& pcm, const std::vector<double>& tones) {
    constexpr std::size_t kTenth = 4410, kRun = 5;
    std::vector<double> heard;
    double runTone = 0;
    std::size_t run = 0;
    for (std::size_t first = 0; (first + kTenth) * 2 <= pcm.size(); first += kTenth) {
        double best = 0, level = 0;
        for (double tone : tones)
            if (const double l = ToneLevel(pcm, tone, first, kTenth); l > level) best = tone, level = l;
        run = best == runTone ? run + 1 : 1;
        runTone = best;
        if (run == kRun && (heard.empty() || heard.back() != best)) heard.push_back(best);
    }
    return heard;
}

std::size_t HeardSamples(const std::filesystem::path& capture) {
    return DropSilentFrames(ReadPcm(capture)).size();
}

::testing::AssertionResult WaitSoundQuiet(const std::filesystem::path& capture, std::size_t& heard,
                                          Bound quiet, Bound bound, std::string_view what) {
    heard = HeardSamples(capture);
    auto quietSince = std::chrono::steady_clock::now();
    return WaitUntil(
        [&] {
            const std::size_t now = HeardSamples(capture);
            if (now != heard) {
                heard = now;
                quietSince = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - quietSince > quiet;
        },
        bound, what);
}

} // namespace zul::testkit

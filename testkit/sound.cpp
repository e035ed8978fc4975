#include "testkit/sound.h"

#include <cmath>

#include <algorithm>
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

} // namespace zul::testkit

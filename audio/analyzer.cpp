#include "audio/analyzer.h"

#include <algorithm>

namespace zul::audio {

void AnalyzerBars::Setup(const AnalyzerSetup& s) {
    s_ = s;
    s_.lines = std::clamp(s_.lines, 1, 200);
    s_.levels = std::clamp(s_.levels, 1, 50);
    s_.barWidth = std::max(s_.barWidth, 1);
    s_.gap = std::max(s_.gap, 0);
    scaleHeight_ = static_cast<int>(s_.levels * 1.5);
    divisor_ = 150000 / std::max(scaleHeight_, 1);
    const double perLine = std::max(static_cast<double>(kSpectrumPoints - 10) / s_.lines, 1.0);
    pointsPerBar_ = std::max(static_cast<int>(s_.barWidth * perLine), 1);
    pitch_ = s_.barWidth + s_.gap;
    barCount_ = s_.lines / pitch_;
    levelMeter_ = s_.style != 0 && barCount_ == 2;
    previous_.assign(static_cast<std::size_t>(s_.lines) + 2, 0);
    peaks_.assign(static_cast<std::size_t>(s_.lines), 0);
    peakAges_.assign(static_cast<std::size_t>(s_.lines), 0);
    if (s_.style == 0) {
        picture_.width = s_.lines * pitch_ + 1;
        picture_.height = s_.levels + 2;
    } else {
        picture_.width = s_.levels + 1;
        picture_.height = s_.lines * pitch_ + 1;
    }
    picture_.pixels.assign(
        static_cast<std::size_t>(picture_.width) * static_cast<std::size_t>(picture_.height), 0);
    redraw_ = -1;
}

std::vector<std::int8_t> AnalyzerBars::FromSpectrum(const std::int32_t* left, const std::int32_t* right,
                                                    int channels) const {
    const auto limit = [this](std::int64_t v) {
        return static_cast<std::int8_t>(std::clamp<std::int64_t>(v, 0, s_.levels));
    };
    std::vector<std::int8_t> bars(static_cast<std::size_t>(s_.lines), 0);
    if (levelMeter_) {
        for (int ch = 0; ch < 2; ++ch) {
            const std::int32_t* sp = ch == 1 && right && channels == 2 ? right : left;
            std::int64_t sum = 0;
            for (int k = 0; k < kSpectrumPoints; ++k)
                sum += sp[k];
            bars[static_cast<std::size_t>(ch)] = limit(sum / pointsPerBar_ / divisor_);
        }
        return bars;
    }
    const bool both = channels == 2 && right && s_.maxOfChannels;
    for (int i = 0; i < barCount_; ++i) {
        std::int64_t best = 0;
        for (int k = i * pointsPerBar_; k < (i + 1) * pointsPerBar_ && k < 1024; ++k) {
            const std::int64_t v = both ? std::max(left[k], right[k]) : left[k];
            best = std::max(best, v);
        }
        bars[static_cast<std::size_t>(i)] = limit(best / divisor_);
    }
    return bars;
}

void AnalyzerBars::SetColors(std::uint32_t peak, const std::vector<std::uint32_t>& levelColors) {
    peakColor_ = peak;
    levelColors_.fill(0);
    for (std::size_t k = 0; k < levelColors.size() && k < levelColors_.size(); ++k)
        levelColors_[k] = levelColors[k];
}

std::uint32_t AnalyzerBars::Level(int k) const {
    return k >= 0 && k < static_cast<int>(levelColors_.size()) ? levelColors_[static_cast<std::size_t>(k)]
                                                               : 0;
}

void AnalyzerBars::Paint(int x, int y, std::uint32_t c) {
    if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height) return;
    picture_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_.width) +
                    static_cast<std::size_t>(x)] = c;
}

void AnalyzerBars::Clear() {
    std::fill(previous_.begin(), previous_.end(), 0);
    std::fill(peaks_.begin(), peaks_.end(), 0);
    redraw_ = 1;
}

std::vector<int> AnalyzerBars::Draw(std::vector<std::int8_t> values, bool playing) {
    values.resize(static_cast<std::size_t>(s_.lines), 0);
    const int levels = s_.levels;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (s_.peaks && values[i] >= peaks_[i]) {
            peaks_[i] = values[i];
            peakAges_[i] = 0;
        }
        // Bars fall gradually and rise at once.
        if (s_.sluggishness && values[i] < previous_[i])
            values[i] = static_cast<std::int8_t>(values[i] + (previous_[i] - values[i]) / 2);
    }
    std::fill(picture_.pixels.begin(), picture_.pixels.end(), 0); // the background
    for (int i = 0; i < barCount_; ++i) {
        const int v = values[static_cast<std::size_t>(i)];
        for (int w = 0; w < s_.barWidth; ++w) {
            const int across = i * pitch_ + w;
            if (s_.style == 0) {
                for (int r = 0; r < levels; ++r) {
                    if (!s_.upsideDown && r > levels - v) Paint(across, r, Level(r - (levels - v)));
                    if (s_.upsideDown && r < v) Paint(across, r, Level(v - r));
                }
            } else {
                for (int k = 0; k < v; ++k)
                    Paint(s_.upsideDown ? levels - k : k, across, Level(k));
            }
        }
    }
    std::vector<int> drawn(static_cast<std::size_t>(s_.lines), -1);
    if (s_.peaks && !levelMeter_) {
        bool moving = false;
        for (int i = 0; i < barCount_; ++i) {
            auto& peak = peaks_[static_cast<std::size_t>(i)];
            auto& age = peakAges_[static_cast<std::size_t>(i)];
            if (peak <= previous_[static_cast<std::size_t>(i)]) continue;
            drawn[static_cast<std::size_t>(i)] = peak;
            if (s_.style == 0) {
                const int row = s_.upsideDown ? peak - 1 : levels - peak;
                for (int w = 0; w < s_.barWidth; ++w)
                    Paint(i * pitch_ + w, row, peakColor_);
            } else if (pitch_ < 2) {
                Paint(peak, i * pitch_, peakColor_);
            } else {
                for (int w = 0; w < s_.barWidth; ++w)
                    Paint(peak, i * pitch_ + w, peakColor_);
            }
            if (age > 2) peak = static_cast<std::int8_t>(peak - (age - 2));
            age = static_cast<std::int8_t>(std::min(age + 1, 100));
            moving = moving || peak > values[static_cast<std::size_t>(i)];
        }
        redraw_ = playing || moving ? 1 : 0;
    }
    std::copy(values.begin(), values.end(), previous_.begin());
    return drawn;
}

} // namespace zul::audio

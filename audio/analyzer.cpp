#include "audio/analyzer.h"

#include <algorithm>
#include <cstdlib>

namespace zul::audio {

namespace {

// "r,g,b" with blanks allowed around the numbers.
std::optional<std::uint32_t> ParseRgb(std::string_view line) {
    std::uint32_t rgb = 0;
    for (int part = 0; part < 3; ++part) {
        const std::size_t comma = part < 2 ? line.find(',') : line.size();
        if (comma == std::string_view::npos) return std::nullopt;
        std::string_view num = line.substr(0, comma);
        while (!num.empty() && (num.front() == ' ' || num.front() == '\t'))
            num.remove_prefix(1);
        while (!num.empty() && (num.back() == ' ' || num.back() == '\t' || num.back() == '\r'))
            num.remove_suffix(1);
        if (num.empty() || num.size() > 3) return std::nullopt;
        unsigned v = 0;
        for (const char c : num) {
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + static_cast<unsigned>(c - '0');
        }
        if (v > 255) return std::nullopt;
        rgb = (rgb << 8) | v;
        line.remove_prefix(part < 2 ? comma + 1 : comma);
    }
    return rgb;
}

} // namespace

std::optional<AnalyzerColors> ParseAnalyzerColors(std::string_view text, int levels) {
    AnalyzerColors out;
    for (int k = 0; k <= levels; ++k) {
        const std::size_t end = text.find('\n');
        const auto rgb = ParseRgb(text.substr(0, end));
        if (!rgb) return std::nullopt;
        if (k < levels)
            out.levels.push_back(*rgb);
        else
            out.peak = *rgb;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return out;
}

void AnalyzerBars::Setup(const AnalyzerSetup& s) {
    s_ = s;
    s_.lines = std::clamp(s_.lines, 1, 200);
    s_.levels = std::clamp(s_.levels, 1, 50);
    s_.barWidth = std::max(s_.barWidth, 1);
    s_.gap = std::max(s_.gap, 0);
    s_.step = std::max(s_.step, 1);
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
    if (s_.oscilloscope) {
        picture_.width = s_.lines * s_.step + 1;
        picture_.height = s_.levels + 2;
    } else if (s_.style == 0) {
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

void AnalyzerBars::PaintBackground() {
    std::fill(picture_.pixels.begin(), picture_.pixels.end(), 0);
    const int w = std::min(picture_.width, background_.width);
    const int h = std::min(picture_.height, background_.height);
    for (int y = 0; y < h; ++y)
        std::copy_n(background_.pixels.begin() + static_cast<std::ptrdiff_t>(y) * background_.width, w,
                    picture_.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture_.width);
}

void AnalyzerBars::Clear() {
    std::fill(previous_.begin(), previous_.end(), 0);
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
    PaintBackground();
    for (int i = 0; i < barCount_ && (s_.style != 0 || s_.linesOn); ++i) {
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

std::vector<std::pair<int, int>> AnalyzerBars::LinePoints(const std::vector<std::int8_t>& values,
                                                          int pass) const {
    const auto value = [&](int j) {
        return j >= 0 && j < barCount_ && j < static_cast<int>(values.size())
                   ? values[static_cast<std::size_t>(j)]
                   : 0;
    };
    const int mid = s_.levels / 2;
    const int step = s_.step;
    std::vector<std::pair<int, int>> points;
    points.reserve(static_cast<std::size_t>(s_.lines) * 3 + 1);
    for (int j = 0; j < s_.lines; ++j) {
        const int x = j * step - pass;
        points.emplace_back(x, mid - value(j) + 1);
        points.emplace_back(x + step / 3, mid - value(j) + 1);
        points.emplace_back(x + 2 * step / 3, mid - value(j + 1) + 1);
    }
    points.emplace_back(s_.lines * step + 50, mid - value(s_.lines) + 1);
    return points;
}

// Joins two points as the system's line drawing does: every pixel of the way
// but the last one.
void AnalyzerBars::Line(int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        if (x0 >= picture_.width && sx > 0) return; // the rest lies beyond the picture
        std::uint32_t c = peakColor_;
        if (s_.style == 1)
            c = y0 >= 0 && y0 < static_cast<int>(rowColors_.size()) ? rowColors_[static_cast<std::size_t>(y0)]
                                                                    : 0;
        Paint(x0, y0, c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void AnalyzerBars::DrawLines(const std::vector<std::int8_t>& values) {
    PaintBackground();
    for (int pass = 0; pass < s_.barWidth; ++pass) {
        const auto points = LinePoints(values, pass);
        for (std::size_t k = 1; k < points.size(); ++k)
            Line(points[k - 1].first, points[k - 1].second, points[k].first, points[k].second);
    }
    std::fill(previous_.begin(), previous_.end(), 0);
    std::copy_n(values.begin(), std::min(values.size(), previous_.size()), previous_.begin());
}

} // namespace zul::audio

// The spectrum analyzer's data and drawing, without a window: bars (vertical
// or horizontal) with falling peaks, or two level-meter bars, computed from
// the effects engine's spectra and drawn into a 24-bit picture that the
// analyzer control copies to its window. The line graph (oscilloscope) is not
// drawn here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zul::audio {

struct AnalyzerSetup {
    int lines = 75;  // width of the drawing in columns (10 to 200)
    int levels = 16; // height in pixels, one colour per level (5 to 30)
    int style = 0;   // bars: 0 vertical, 1 horizontal
    int barWidth = 1;
    int gap = 0;
    bool peaks = true;
    bool sluggishness = true;
    bool upsideDown = false;
    bool maxOfChannels = true; // the larger of left and right per point
};

// A picture of 0xRRGGBB pixels, row by row from the top.
struct AnalyzerPicture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    [[nodiscard]] std::uint32_t At(int x, int y) const {
        return pixels.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x));
    }
};

class AnalyzerBars {
  public:
    static constexpr int kSpectrumPoints = 230;

    void Setup(const AnalyzerSetup& s);
    [[nodiscard]] const AnalyzerSetup& Params() const noexcept { return s_; }
    [[nodiscard]] int Divisor() const noexcept { return divisor_; }
    [[nodiscard]] int PointsPerBar() const noexcept { return pointsPerBar_; }
    [[nodiscard]] int BarCount() const noexcept { return barCount_; }
    [[nodiscard]] int Pitch() const noexcept { return pitch_; }
    [[nodiscard]] bool LevelMeter() const noexcept { return levelMeter_; }

    // Bar values of one frame from the spectra (1024 values each; right may be
    // null with one channel): each bar the largest of its points, divided by
    // the divisor, limited to the levels; in level-meter mode bar 0 the left
    // and bar 1 the right channel's sum of its first 230 points.
    [[nodiscard]] std::vector<std::int8_t> FromSpectrum(const std::int32_t* left, const std::int32_t* right,
                                                        int channels) const;

    // One frame: raises the peaks, lets bars fall gradually with
    // sluggishness, draws bars and peaks over the background into the
    // picture and keeps the values as the previous ones. The drawn peak
    // heights (-1 where none was drawn) are handed back for inspection.
    std::vector<int> Draw(std::vector<std::int8_t> values, bool playing);
    // Stops: the previous values and the peaks are cleared.
    void Clear();

    // Level colour k (k < levels) and the peak colour, as 0xRRGGBB.
    void SetColors(std::uint32_t peak, const std::vector<std::uint32_t>& levelColors);
    [[nodiscard]] const AnalyzerPicture& Picture() const noexcept { return picture_; }
    [[nodiscard]] const std::vector<std::int8_t>& Previous() const noexcept { return previous_; }
    // 1 while peaks still move, 0 when nothing is left to animate.
    [[nodiscard]] int RedrawState() const noexcept { return redraw_; }

  private:
    std::uint32_t Level(int k) const;
    void Paint(int x, int y, std::uint32_t c);

    AnalyzerSetup s_;
    int scaleHeight_ = 24;
    int divisor_ = 6250;
    int pointsPerBar_ = 2;
    int pitch_ = 1;
    int barCount_ = 75;
    bool levelMeter_ = false;
    std::vector<std::int8_t> previous_, peaks_, peakAges_;
    std::uint32_t peakColor_ = 0xFFFFFF;
    std::array<std::uint32_t, 50> levelColors_{};
    AnalyzerPicture picture_;
    int redraw_ = -1;
};

} // namespace zul::audio

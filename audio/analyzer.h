// The spectrum analyzer's data and drawing, without a window: bars (vertical
// or horizontal) with falling peaks, two level-meter bars, or the line graph
// (oscilloscope), computed from the effects engine's spectra or from values
// pushed by another control, and drawn over the background into a picture of
// 0xRRGGBB pixels that the analyzer window copies to the screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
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
    bool linesOn = true;       // vertical bars are painted only while set
    bool oscilloscope = false; // the line graph; style 0 plain, 1 coloured by row
    int step = 1;              // line graph: pixels between two columns' points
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

// A colours file: `levels` lines of level colours and then the peak colour's
// line, each red, green and blue as decimal numbers 0 to 255 separated by ",".
struct AnalyzerColors {
    std::vector<std::uint32_t> levels; // 0xRRGGBB
    std::uint32_t peak = 0;
};
// None when a line is missing or is not three such numbers.
[[nodiscard]] std::optional<AnalyzerColors> ParseAnalyzerColors(std::string_view text, int levels);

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
    // Playing stopped: the previous values are cleared; the peaks stay and
    // fall on the following idle frames.
    void Clear();
    // Nothing is left to animate and the background was shown.
    void MarkIdle() noexcept { redraw_ = -1; }

    // The line graph of one frame: for each of bar-width passes, each one
    // pixel further left, a polyline through three points per column (two at
    // the column's value, one at the next column's), in the peak colour or,
    // coloured, each pixel in its row's colour. Values beyond the frame are 0.
    void DrawLines(const std::vector<std::int8_t>& values);
    // The points of one pass of the line graph (x, y), as DrawLines joins them.
    [[nodiscard]] std::vector<std::pair<int, int>> LinePoints(const std::vector<std::int8_t>& values,
                                                              int pass) const;

    // Level colour k (k < levels) and the peak colour, as 0xRRGGBB.
    void SetColors(std::uint32_t peak, const std::vector<std::uint32_t>& levelColors);
    // The coloured line graph's colour of each pixel row (row 0 at the top).
    void SetRowColors(std::vector<std::uint32_t> rows) { rowColors_ = std::move(rows); }
    // The picture drawn under everything (the part of the page under the
    // control); where it is smaller than the drawing, black.
    void SetBackground(AnalyzerPicture background) { background_ = std::move(background); }
    [[nodiscard]] const AnalyzerPicture& Background() const noexcept { return background_; }
    [[nodiscard]] const AnalyzerPicture& Picture() const noexcept { return picture_; }
    [[nodiscard]] const std::vector<std::int8_t>& Previous() const noexcept { return previous_; }
    // 1 while peaks still move, 0 when nothing is left to animate.
    [[nodiscard]] int RedrawState() const noexcept { return redraw_; }

  private:
    std::uint32_t Level(int k) const;
    void Paint(int x, int y, std::uint32_t c);
    void PaintBackground();
    void Line(int x0, int y0, int x1, int y1);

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
    std::vector<std::uint32_t> rowColors_;
    AnalyzerPicture picture_, background_;
    int redraw_ = -1;
};

} // namespace zul::audio

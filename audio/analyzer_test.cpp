#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/analyzer.h"
#include "audio/sfx_chain.h"

using zul::audio::AnalyzerBars;
using zul::audio::AnalyzerSetup;

namespace {

AnalyzerBars Bars(AnalyzerSetup s) {
    AnalyzerBars b;
    b.Setup(s);
    return b;
}

} // namespace

TEST(Analyzer, ScaleBarsAndLevelMeter) {
    AnalyzerBars b = Bars({});
    EXPECT_EQ(b.Divisor(), 6250);
    EXPECT_EQ(b.BarCount(), 75);
    EXPECT_EQ(b.PointsPerBar(), 2); // trunc(220 / 75)
    std::vector<std::int32_t> left(1024, 0);
    left[1] = 62500;  // bar 0
    left[10] = 99999; // bar 5
    left[20] = 100000;
    left[21] = 900000; // bar 10: limited
    const auto bars = b.FromSpectrum(left.data(), nullptr, 1);
    EXPECT_EQ(bars[0], 10);
    EXPECT_EQ(bars[5], 15);
    EXPECT_EQ(bars[10], 16);
    EXPECT_EQ(bars[1], 0);

    // With two channels the larger of the two counts, unless asked otherwise.
    std::vector<std::int32_t> right(1024, 0);
    right[2] = 30000;
    EXPECT_EQ(b.FromSpectrum(left.data(), right.data(), 2)[1], 4);
    AnalyzerSetup leftOnly;
    leftOnly.maxOfChannels = false;
    EXPECT_EQ(Bars(leftOnly).FromSpectrum(left.data(), right.data(), 2)[1], 0);

    // Two horizontal bars: a level meter, left and right.
    AnalyzerSetup meter;
    meter.lines = 2;
    meter.style = 1;
    AnalyzerBars m = Bars(meter);
    ASSERT_TRUE(m.LevelMeter());
    EXPECT_EQ(m.PointsPerBar(), 110);
    std::vector<std::int32_t> l(1024, 3000), r(1024, 30000);
    const auto lr = m.FromSpectrum(l.data(), r.data(), 2);
    EXPECT_EQ(lr[0], 1);  // 230 x 3000 / 110 / 6250
    EXPECT_EQ(lr[1], 10); // 230 x 30000 / 110 / 6250
    const auto drawn = m.Draw(lr, true);
    EXPECT_EQ(drawn, (std::vector<int>{-1, -1})); // no peaks on a meter
    AnalyzerSetup wide;
    wide.barWidth = 2;
    wide.gap = 1;
    AnalyzerBars w = Bars(wide);
    EXPECT_EQ(w.BarCount(), 25);
    EXPECT_EQ(w.PointsPerBar(), 5);
}

TEST(Analyzer, SluggishBarsAndFallingPeaks) {
    AnalyzerBars slow = Bars({});
    std::vector<int> heights;
    slow.Draw({16}, true);
    for (int f = 0; f < 5; ++f) {
        slow.Draw({0}, true);
        heights.push_back(slow.Previous()[0]);
    }
    EXPECT_EQ(heights, (std::vector<int>{8, 4, 2, 1, 0}));

    AnalyzerSetup quick;
    quick.sluggishness = false;
    AnalyzerBars b = Bars(quick);
    std::vector<int> peaks;
    peaks.push_back(b.Draw({16}, false)[0]);
    for (int f = 0; f < 10; ++f)
        peaks.push_back(b.Draw({0}, false)[0]);
    EXPECT_EQ(peaks, (std::vector<int>{16, -1, 16, 16, 16, 15, 13, 10, 6, 1, -1}));
    EXPECT_EQ(b.RedrawState(), 0);
}

TEST(Analyzer, VerticalBarPixels) {
    AnalyzerBars b = Bars({});
    std::vector<std::uint32_t> colors;
    for (int k = 0; k < 16; ++k)
        colors.push_back(0x010000u * static_cast<std::uint32_t>(k + 1));
    b.SetColors(0x00FF00, colors);
    std::vector<std::int8_t> v(75, 0);
    v[3] = 5;
    b.Draw(v, true);
    const auto& p = b.Picture();
    EXPECT_EQ(p.width, 76);
    EXPECT_EQ(p.height, 18);
    EXPECT_EQ(p.At(3, 15), colors[4]); // row r paints with level colour r - (levels - v)
    EXPECT_EQ(p.At(3, 12), colors[1]);
    EXPECT_EQ(p.At(3, 11), 0x00FF00u); // the peak's row, levels - peak
    EXPECT_EQ(p.At(3, 10), 0u);
    EXPECT_EQ(p.At(2, 15), 0u);
    EXPECT_EQ(p.At(4, 15), 0u);
}

TEST(Analyzer, OneKilohertzSinePeaksAtItsBar) {
    // 44100 Hz, 1024 points: 43 Hz a point, 1 kHz at point 23, bar 11.
    zul::audio::SfxChain chain;
    std::vector<std::int16_t> block(2 * 4410);
    for (std::size_t i = 0; i < block.size() / 2; ++i)
        block[2 * i] = block[2 * i + 1] = static_cast<std::int16_t>(
            8000 * std::sin(2 * 3.14159265358979 * 1000.0 * static_cast<double>(i) / 44100));
    ASSERT_TRUE(chain.ProcessBlock(block.data(), static_cast<int>(block.size()), 16));
    std::int16_t l[1024], r[1024];
    ASSERT_TRUE(chain.ReadWindow(l, r, 44100, 75));
    std::int32_t sl[1024], sr[1024];
    chain.Spectrum(l, sl);
    chain.Spectrum(r, sr);
    AnalyzerBars b = Bars({});
    const auto bars = b.FromSpectrum(sl, sr, 2);
    int top = 0;
    for (int i = 1; i < b.BarCount(); ++i)
        if (bars[static_cast<std::size_t>(i)] > bars[static_cast<std::size_t>(top)]) top = i;
    EXPECT_EQ(top, 11);
    EXPECT_GT(bars[11], 8);
    EXPECT_LE(bars[40], 1);
}

TEST(Analyzer, LineGraphPointsAndPixels) {
    // The equalizer curve of ten bands on a ten-column graph, 6 pixels a column.
    AnalyzerSetup s;
    s.oscilloscope = true;
    s.lines = 10;
    s.step = 6;
    AnalyzerBars b = Bars(s);
    ASSERT_EQ(b.Picture().width, 61);
    ASSERT_EQ(b.Picture().height, 18);
    const std::vector<std::int8_t> curve{8, 0, -8, 3, 0, 0, 0, 0, 0, 4};
    const auto points = b.LinePoints(curve, 0);
    ASSERT_EQ(points.size(), 31u);
    struct Case {
        std::size_t index;
        int x, y;
    };
    const Case cases[] = {
        {0, 0, 1},    {1, 2, 1},  {2, 4, 9}, // column 0 at 8, towards column 1 at 0
        {6, 12, 17},  {8, 16, 6},            // column 2 at -8, towards column 3 at 3
        {29, 58, 9},                         // after the last column counts 0
        {30, 110, 9},                        // the last point, lines x step + 50
    };
    for (const Case& c : cases) {
        EXPECT_EQ(points[c.index].first, c.x) << c.index;
        EXPECT_EQ(points[c.index].second, c.y) << c.index;
    }
    // A second pass lies one pixel further left.
    EXPECT_EQ(b.LinePoints(curve, 1)[3].first, 5);

    b.SetColors(0x00FF00, {});
    b.DrawLines(curve);
    const auto& p = b.Picture();
    EXPECT_EQ(p.At(0, 1), 0x00FF00u);
    EXPECT_EQ(p.At(2, 1), 0x00FF00u);   // along the top of column 0
    EXPECT_EQ(p.At(12, 17), 0x00FF00u); // column 2 at the bottom
    EXPECT_EQ(p.At(0, 9), 0u);
    EXPECT_EQ(p.At(30, 0), 0u);

    // Coloured: every pixel of the line takes its row's colour.
    AnalyzerSetup c = s;
    c.style = 1;
    AnalyzerBars coloured = Bars(c);
    std::vector<std::uint32_t> rows;
    for (std::uint32_t r = 0; r < 18; ++r)
        rows.push_back(0x100000u * (r + 1));
    coloured.SetRowColors(rows);
    coloured.DrawLines(curve);
    int lit = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 61; ++x) {
            const std::uint32_t px = coloured.Picture().At(x, y);
            if (px == 0) continue;
            ++lit;
            EXPECT_EQ(px, rows[static_cast<std::size_t>(y)]) << x << "," << y;
        }
    EXPECT_GT(lit, 60);
}

TEST(Analyzer, BackgroundUnderTheBars) {
    AnalyzerSetup s;
    s.lines = 10;
    AnalyzerBars b = Bars(s);
    zul::audio::AnalyzerPicture bg;
    bg.width = 5; // smaller than the drawing: black beyond it
    bg.height = 18;
    bg.pixels.assign(5 * 18, 0x123456);
    b.SetBackground(bg);
    b.SetColors(0xFFFFFF, std::vector<std::uint32_t>(16, 0xAA0000));
    std::vector<std::int8_t> v(10, 0);
    v[1] = 16;
    b.Draw(v, true);
    const auto& p = b.Picture();
    EXPECT_EQ(p.At(0, 5), 0x123456u);
    EXPECT_EQ(p.At(1, 5), 0xAA0000u);
    EXPECT_EQ(p.At(7, 5), 0u);

    // With the lines switched off the vertical bars are not painted.
    s.linesOn = false;
    AnalyzerBars off = Bars(s);
    off.SetBackground(bg);
    off.SetColors(0xFFFFFF, std::vector<std::uint32_t>(16, 0xAA0000));
    off.Draw(v, true);
    EXPECT_EQ(off.Picture().At(1, 5), 0x123456u);
}

TEST(Analyzer, ColoursFile) {
    const auto three = zul::audio::ParseAnalyzerColors("255,0,0\r\n0, 128 ,0\n0,0,255\n10,20,30\n", 3);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->levels, (std::vector<std::uint32_t>{0xFF0000, 0x008000, 0x0000FF}));
    EXPECT_EQ(three->peak, 0x0A141Eu);
    const char* bad[] = {
        "255,0,0\n0,128,0\n0,0,255\n",          // the peak line missing
        "255,0,0\n0,128\n0,0,255\n1,1,1\n",     // two numbers
        "255,0,0\n0,128,256\n0,0,255\n1,1,1\n", // beyond 255
        "255,0,0\n0,x,0\n0,0,255\n1,1,1\n",     // not a number
    };
    for (const char* text : bad)
        EXPECT_FALSE(zul::audio::ParseAnalyzerColors(text, 3)) << text;
}

// The path tracer: following a black line through a mask, its turn order,
// marks, loops and the start pixel; the cyclic direction type.

#include "site/scroll/path_tracer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zul::scroll {
namespace {

using zul::pic::Bitmap;
using zul::pic::Point;

// A 24-bit mask from rows of text: '#' is a black (line) pixel.
Bitmap Mask(const std::vector<std::string>& rows) {
    Bitmap b(std::int32_t(rows[0].size()), std::int32_t(rows.size()));
    for (std::int32_t y = 0; y < b.Height(); ++y)
        for (std::int32_t x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y,
                       rows[std::size_t(y)][std::size_t(x)] == '#' ? zul::pic::Rgb{0, 0, 0}
                                                                   : zul::pic::Rgb{255, 255, 255});
    return b;
}

std::vector<Point> ToVector(const PathPoints& p) {
    return std::vector<Point>(p.begin(), p.end());
}

TEST(PathTracer, DirectionsWrapModuloEight) {
    struct Case {
        int value, plus, minus;
    } cases[] = {{0, 1, 7}, {7, 0, 6}, {3, 4, 2}, {9, 2, 0}, {-1, 0, 6}, {-9, 0, 6}, {100, 5, 3}};
    for (const auto& c : cases) {
        TFindDirection d(c.value);
        EXPECT_EQ(int(d + 1), c.plus) << c.value;
        EXPECT_EQ(int(d - 1), c.minus) << c.value;
        EXPECT_EQ(int(TFindDirection(d)), (c.plus + 7) % 8) << "copy keeps the value";
    }
    TFindDirection d(2);
    (void)(d + 4);
    EXPECT_EQ(int(d), 2) << "operands stay";
    EXPECT_EQ(Neighbour({5, 5}, fdUpLeft), (Point{4, 4}));
    EXPECT_EQ(Neighbour({5, 5}, fdRight), (Point{6, 5}));
    EXPECT_EQ(Neighbour({5, 5}, fdDownLeft), (Point{4, 6}));
    EXPECT_EQ(Neighbour({5, 5}, 8), (Point{-1, -1}));
}

TEST(PathTracer, TracesLines) {
    struct Case {
        const char* name;
        std::vector<std::string> mask;
        Point start;
        int direction;
        std::vector<Point> path;
    } cases[] = {
        {"straight line from its end",
         {"......", ".####.", "......"},
         {1, 1},
         fdRight,
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"a left turn by 45 degrees",
         {"....#", "...#.", "###..", "....."},
         {0, 2},
         fdRight,
         {{0, 2}, {1, 2}, {2, 2}, {3, 1}, {4, 0}}},
        {"start beside the line is not taken",
         {"......", "..###.", "......"},
         {1, 1},
         fdRight,
         {{2, 1}, {3, 1}, {4, 1}}},
        {"a closed loop ends back at its start",
         {"###", "#.#", "###"},
         {0, 0},
         fdRight,
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}},
        {"clockwise before counter-clockwise",
         {"..#", "##.", "..#"},
         {0, 1},
         fdRight,
         {{0, 1}, {1, 1}, {2, 2}}},
        {"a reversal is the last resort", {"#.##"}, {3, 0}, fdRight, {{3, 0}, {2, 0}}},
        {"start outside the mask", {"##"}, {5, 0}, fdRight, {}},
    };
    for (const auto& c : cases) {
        Bitmap mask = Mask(c.mask);
        PathPoints path;
        Point current;
        TracePath(mask, c.start.x, c.start.y, TFindDirection(c.direction), path, current);
        EXPECT_EQ(ToVector(path), c.path) << c.name;
        if (!c.path.empty()) EXPECT_EQ(current, c.path.back()) << c.name;
        for (const Point& p : c.path)
            EXPECT_EQ(mask.Row(p.y)[p.x], kTracedMark) << c.name;
    }
}

TEST(PathTracer, ASecondTraceOfATracedLineAddsNothing) {
    Bitmap mask = Mask({".###."});
    PathPoints path;
    Point current;
    TracePath(mask, 1, 0, TFindDirection(fdRight), path, current);
    ASSERT_EQ(path.GetCount(), 3);
    TracePath(mask, 1, 0, TFindDirection(fdRight), path, current);
    EXPECT_EQ(path.GetCount(), 3);
    EXPECT_EQ(mask.Format(), zul::pic::PixelFormat::Indexed8);
    EXPECT_EQ(mask.Row(0)[0], 255) << "white pixels are off the line";
}

} // namespace
} // namespace zul::scroll

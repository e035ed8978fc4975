// The shape of a window kept as data: an ordered list of elliptic, polygonal
// and round-rectangle parts, each combined into the result with its own region
// combine mode, stored as a parameter text such as
//   CombinedRegion{EllipticRgn{1,2,0,0,100,60},PolygonRgn{2,4,3,1,10,10,50,10,30,40}}
// This is the portable model (text, parts, scaling, a point test that follows
// the window system's combine rules); TICombinedRegion adds the region handle.
//
// A polygon part holds at most 398 points. Appending a longer one is refused,
// and a text that carries one (or a part of unknown kind or with a negative
// point count) loses that part when it is taken in, so every part of a region
// can be read back without failing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture/bitmap.h"

// Region combine modes and polygon fill modes, as the window system numbers them.
namespace zul::rgn {
inline constexpr int kAnd = 1, kOr = 2, kXor = 3, kDiff = 4, kCopy = 5;
inline constexpr int kAlternate = 1, kWinding = 2;
inline constexpr int kMaxPolygonPoints = 398;
using zul::pic::Point;
using zul::pic::Rect;
} // namespace zul::rgn

struct ICEllipticRgnData {
    std::int32_t left, top, right, bottom, mode;
};
struct ICRoundRectRgnData {
    std::int32_t left, top, right, bottom, width, height, mode;
};
struct ICPolygonRgnData {
    std::int32_t count, fillMode, mode;
    zul::pic::Point points[400];
};

class TICombinedRegionModel {
  public:
    enum Kind { kElliptic = 1, kPolygon = 2, kRoundRect = 3 };

    TICombinedRegionModel();
    TICombinedRegionModel(const TICombinedRegionModel& other);
    virtual ~TICombinedRegionModel();

    TICombinedRegionModel& operator=(const TICombinedRegionModel& other);
    TICombinedRegionModel& operator=(const std::string& text);
    [[nodiscard]] std::string ToText() const { return text_; }
    [[nodiscard]] std::string AsText() const { return ToText(); }
    void Assign(const TICombinedRegionModel& other) { *this = other; }

    void AddEllipticRgn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                        std::int32_t mode);
    void AddRoundRectRgn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                         std::int32_t width, std::int32_t height, std::int32_t mode);
    // False (nothing appended) for a negative count or more than 398 points.
    bool AddPolygonRgn(const zul::pic::Point* points, std::int32_t count, std::int32_t fillMode,
                       std::int32_t mode);

    [[nodiscard]] int GetRgnCount() const;
    [[nodiscard]] int GetRgnType(int i) const;
    // Reading part i into a record of another kind throws the int 0.
    void GetRgnData(int i, ICEllipticRgnData& d) const;
    void GetRgnData(int i, ICPolygonRgnData& d) const;
    void GetRgnData(int i, ICRoundRectRgnData& d) const;
    [[nodiscard]] ICEllipticRgnData GetEllipticRgnData(int i) const;
    [[nodiscard]] ICPolygonRgnData GetPolygonRgnData(int i) const;
    [[nodiscard]] ICRoundRectRgnData GetRoundRectRgnData(int i) const;
    void SetRgnData(int i, const ICEllipticRgnData& d);
    void SetRgnData(int i, const ICPolygonRgnData& d);
    void SetRgnData(int i, const ICRoundRectRgnData& d);

    [[nodiscard]] bool IsEmpty() const { return GetRgnCount() == 0; }
    void Scale(float sx, float sy, const zul::pic::Rect* selection = nullptr);
    void Offset(float dx, float dy, const zul::pic::Rect* selection = nullptr);

    // Whether pixel (x, y) lies in the combined shape (pixel centres tested
    // against the ideal ellipses and polygons; edges may differ from the
    // window system's rasterisation by a pixel).
    [[nodiscard]] bool Contains(std::int32_t x, std::int32_t y) const;

  protected:
    // Every change of the parts calls this first (the handle owner drops its handle).
    virtual void OnChanged() {}

  private:
    void AppendPart(const std::string& part);
    void ReplacePart(int i, const std::string& part);
    [[nodiscard]] std::string Part(int i) const;
    template <class F> void Transform(const zul::pic::Rect* selection, F f);

    std::string text_;
};

// The part texts, as a region text holds them.
[[nodiscard]] std::string EllipticPartText(const ICEllipticRgnData& d);
[[nodiscard]] std::string RoundRectPartText(const ICRoundRectRgnData& d);
[[nodiscard]] std::string PolygonPartText(const zul::pic::Point* points, std::int32_t count,
                                          std::int32_t fillMode, std::int32_t mode);

#include "core/util/combined_region.h"

#include <climits>
#include <cmath>

#include "core/util/string_params.h"

using zul::pic::Point;
using zul::pic::Rect;

namespace {

constexpr const char* kDefaultText = "ICombinedRegion{}";

// Checks one part text: false for a polygon whose points cannot be read back
// into its record. Parts of other kinds are kept (users skip unknown kinds).
bool PartIsReadable(const char* part) {
    if (!part) return false;
    TIStringParams p{std::string(part)};
    if (p.GetNextParamInt() != 2) return true;
    (void)p.GetNextParamInt();
    std::int32_t count = p.GetNextParamInt();
    return count >= 0 && count <= zul::rgn::kMaxPolygonPoints;
}

} // namespace

std::string EllipticPartText(const ICEllipticRgnData& d) {
    TIStringParams p("EllipticRgn");
    p.SetNextParam(1);
    p.SetNextParam(d.mode);
    p.SetNextParam(d.left);
    p.SetNextParam(d.top);
    p.SetNextParam(d.right);
    p.SetNextParam(d.bottom);
    p.End();
    return p;
}

std::string RoundRectPartText(const ICRoundRectRgnData& d) {
    TIStringParams p("RoundRectRgn");
    p.SetNextParam(3);
    p.SetNextParam(d.mode);
    p.SetNextParam(d.left);
    p.SetNextParam(d.top);
    p.SetNextParam(d.right);
    p.SetNextParam(d.bottom);
    p.SetNextParam(d.width);
    p.SetNextParam(d.height);
    p.End();
    return p;
}

std::string PolygonPartText(const Point* points, std::int32_t count, std::int32_t fillMode,
                            std::int32_t mode) {
    TIStringParams p("PolygonRgn");
    p.SetNextParam(2);
    p.SetNextParam(mode);
    p.SetNextParam(count);
    p.SetNextParam(fillMode);
    for (std::int32_t i = 0; i < count; ++i) {
        p.SetNextParam(points[i].x);
        p.SetNextParam(points[i].y);
    }
    p.End();
    return p;
}

TICombinedRegionModel::TICombinedRegionModel() : text_(kDefaultText) {}
TICombinedRegionModel::TICombinedRegionModel(const TICombinedRegionModel& other) : text_(other.text_) {}
TICombinedRegionModel::~TICombinedRegionModel() = default;

TICombinedRegionModel& TICombinedRegionModel::operator=(const TICombinedRegionModel& other) {
    OnChanged();
    if (this != &other) text_ = other.text_;
    return *this;
}

TICombinedRegionModel& TICombinedRegionModel::operator=(const std::string& text) {
    OnChanged();
    TIStringParams in(text);
    text_ = in.Text();
    if (text_.empty()) return *this;
    // Keep the readable parts; a part that could not be read back is dropped here
    // rather than failing every later use of the region.
    int n = in.GetParamsCount();
    bool allGood = true;
    for (int i = 0; i < n && allGood; ++i)
        allGood = PartIsReadable(in.GetParam(i));
    if (allGood) return *this;
    std::string name = text_.substr(0, text_.find('{'));
    std::vector<std::string> keep;
    for (int i = 0; i < n; ++i) {
        const char* part = in.GetParam(i);
        if (PartIsReadable(part)) keep.emplace_back(part);
    }
    TIStringParams out(name.c_str());
    for (const auto& k : keep)
        out.SetNextParam(k);
    out.End();
    text_ = out.Text();
    return *this;
}

void TICombinedRegionModel::AppendPart(const std::string& part) {
    OnChanged();
    if (text_.find('{') == std::string::npos) text_ = kDefaultText;
    TIStringParams p(text_);
    p.SetParamAtLast(part);
    text_ = p.Text();
}

void TICombinedRegionModel::ReplacePart(int i, const std::string& part) {
    OnChanged();
    TIStringParams p(text_);
    p.ReplaceParam(i, part, false);
    text_ = p.Text();
}

std::string TICombinedRegionModel::Part(int i) const {
    TIStringParams p(text_);
    const char* s = p.GetParam(i);
    return s ? std::string(s) : std::string();
}

void TICombinedRegionModel::AddEllipticRgn(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                                           std::int32_t mode) {
    AppendPart(EllipticPartText(ICEllipticRgnData{l, t, r, b, mode}));
}

void TICombinedRegionModel::AddRoundRectRgn(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                                            std::int32_t w, std::int32_t h, std::int32_t mode) {
    AppendPart(RoundRectPartText(ICRoundRectRgnData{l, t, r, b, w, h, mode}));
}

bool TICombinedRegionModel::AddPolygonRgn(const Point* points, std::int32_t count, std::int32_t fillMode,
                                          std::int32_t mode) {
    if (count < 0 || count > zul::rgn::kMaxPolygonPoints || (count > 0 && !points)) return false;
    AppendPart(PolygonPartText(points, count, fillMode, mode));
    return true;
}

int TICombinedRegionModel::GetRgnCount() const {
    TIStringParams p(text_);
    return p.GetParamsCount();
}

int TICombinedRegionModel::GetRgnType(int i) const {
    TIStringParams p(Part(i));
    return p.GetNextParamInt();
}

void TICombinedRegionModel::GetRgnData(int i, ICEllipticRgnData& d) const {
    TIStringParams p(Part(i));
    if (p.GetNextParamInt() != kElliptic) throw 0;
    d.mode = p.GetNextParamInt();
    d.left = p.GetNextParamInt();
    d.top = p.GetNextParamInt();
    d.right = p.GetNextParamInt();
    d.bottom = p.GetNextParamInt();
}

void TICombinedRegionModel::GetRgnData(int i, ICRoundRectRgnData& d) const {
    TIStringParams p(Part(i));
    if (p.GetNextParamInt() != kRoundRect) throw 0;
    d.mode = p.GetNextParamInt();
    d.left = p.GetNextParamInt();
    d.top = p.GetNextParamInt();
    d.right = p.GetNextParamInt();
    d.bottom = p.GetNextParamInt();
    d.width = p.GetNextParamInt();
    d.height = p.GetNextParamInt();
}

void TICombinedRegionModel::GetRgnData(int i, ICPolygonRgnData& d) const {
    TIStringParams p(Part(i));
    if (p.GetNextParamInt() != kPolygon) throw 0;
    d.mode = p.GetNextParamInt();
    d.count = p.GetNextParamInt();
    d.fillMode = p.GetNextParamInt();
    if (d.count < 0 || d.count > zul::rgn::kMaxPolygonPoints) throw 0;
    for (std::int32_t k = 0; k < d.count; ++k) {
        d.points[k].x = p.GetNextParamInt();
        d.points[k].y = p.GetNextParamInt();
    }
}

ICEllipticRgnData TICombinedRegionModel::GetEllipticRgnData(int i) const {
    ICEllipticRgnData d{};
    GetRgnData(i, d);
    return d;
}
ICPolygonRgnData TICombinedRegionModel::GetPolygonRgnData(int i) const {
    ICPolygonRgnData d{};
    GetRgnData(i, d);
    return d;
}
ICRoundRectRgnData TICombinedRegionModel::GetRoundRectRgnData(int i) const {
    ICRoundRectRgnData d{};
    GetRgnData(i, d);
    return d;
}

void TICombinedRegionModel::SetRgnData(int i, const ICEllipticRgnData& d) {
    ReplacePart(i, EllipticPartText(d));
}
void TICombinedRegionModel::SetRgnData(int i, const ICRoundRectRgnData& d) {
    ReplacePart(i, RoundRectPartText(d));
}
void TICombinedRegionModel::SetRgnData(int i, const ICPolygonRgnData& d) {
    if (d.count < 0 || d.count > zul::rgn::kMaxPolygonPoints) throw 0;
    ReplacePart(i, PolygonPartText(d.points, d.count, d.fillMode, d.mode));
}

namespace {
bool In(const Rect* s, std::int32_t x, std::int32_t y) {
    return s->left <= x && x <= s->right && s->top <= y && y <= s->bottom;
}
// Truncation toward zero; results beyond 32 bits (only from absurd stored
// coordinates) stop at the nearest end instead of being undefined.
std::int32_t Trunc(float v) {
    double t = std::trunc(double(v));
    if (!(t >= -2147483648.0)) return t != t ? 0 : INT32_MIN;
    if (t > 2147483647.0) return INT32_MAX;
    return std::int32_t(t);
}
} // namespace

template <class F> void TICombinedRegionModel::Transform(const Rect* sel, F f) {
    int n = GetRgnCount();
    for (int i = 0; i < n; ++i) {
        switch (GetRgnType(i)) {
        case kElliptic: {
            ICEllipticRgnData d = GetEllipticRgnData(i);
            if (sel && !(In(sel, d.left, d.top) && In(sel, d.right, d.bottom))) break;
            f(d.left, d.top, nullptr, nullptr);
            f(d.right, d.bottom, nullptr, nullptr);
            SetRgnData(i, d);
            break;
        }
        case kRoundRect: {
            ICRoundRectRgnData d = GetRoundRectRgnData(i);
            if (sel && !(In(sel, d.left, d.top) && In(sel, d.right, d.bottom))) break;
            f(d.left, d.top, nullptr, nullptr);
            f(d.right, d.bottom, &d.width, &d.height);
            SetRgnData(i, d);
            break;
        }
        case kPolygon: {
            ICPolygonRgnData d = GetPolygonRgnData(i);
            bool all = true;
            for (std::int32_t k = 0; k < d.count && sel; ++k)
                all = all && In(sel, d.points[k].x, d.points[k].y);
            if (!all) break;
            for (std::int32_t k = 0; k < d.count; ++k)
                f(d.points[k].x, d.points[k].y, nullptr, nullptr);
            SetRgnData(i, d);
            break;
        }
        default:
            break;
        }
    }
}

void TICombinedRegionModel::Scale(float sx, float sy, const Rect* selection) {
    OnChanged();
    Transform(selection, [&](std::int32_t& x, std::int32_t& y, std::int32_t* w, std::int32_t* h) {
        x = Trunc(float(x) * sx);
        y = Trunc(float(y) * sy);
        if (w) *w = Trunc(float(*w) * sx);
        if (h) *h = Trunc(float(*h) * sy);
    });
}

void TICombinedRegionModel::Offset(float dx, float dy, const Rect* selection) {
    OnChanged();
    Transform(selection, [&](std::int32_t& x, std::int32_t& y, std::int32_t*, std::int32_t*) {
        x = Trunc(float(x) + dx);
        y = Trunc(float(y) + dy);
    });
}

namespace {

bool InEllipse(double l, double t, double r, double b, double px, double py) {
    double rx = (r - l) / 2, ry = (b - t) / 2;
    if (rx <= 0 || ry <= 0) return false;
    double cx = (l + r) / 2, cy = (t + b) / 2;
    double u = (px - cx) / rx, v = (py - cy) / ry;
    return u * u + v * v <= 1.0;
}

bool InPolygon(const ICPolygonRgnData& d, double px, double py) {
    int winding = 0, crossings = 0;
    for (std::int32_t k = 0; k < d.count; ++k) {
        const Point& a = d.points[k];
        const Point& b = d.points[(k + 1) % d.count];
        if ((a.y <= py) != (b.y <= py)) {
            double x = a.x + (py - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
            if (x > px) {
                ++crossings;
                winding += b.y > a.y ? 1 : -1;
            }
        }
    }
    return d.fillMode == zul::rgn::kWinding ? winding != 0 : (crossings & 1) != 0;
}

} // namespace

bool TICombinedRegionModel::Contains(std::int32_t x, std::int32_t y) const {
    const double px = x + 0.5, py = y + 0.5;
    bool in = false;
    int n = GetRgnCount();
    for (int i = 0; i < n; ++i) {
        bool part = false;
        int mode = 0;
        switch (GetRgnType(i)) {
        case kElliptic: {
            auto d = GetEllipticRgnData(i);
            part = InEllipse(d.left, d.top, d.right, d.bottom, px, py);
            mode = d.mode;
            break;
        }
        case kRoundRect: {
            auto d = GetRoundRectRgnData(i);
            mode = d.mode;
            part = px >= d.left && px < d.right && py >= d.top && py < d.bottom;
            double rw = d.width / 2.0, rh = d.height / 2.0;
            if (part && rw > 0 && rh > 0) {
                double cx = px < d.left + rw ? d.left + rw : (px > d.right - rw ? d.right - rw : px);
                double cy = py < d.top + rh ? d.top + rh : (py > d.bottom - rh ? d.bottom - rh : py);
                double u = (px - cx) / rw, v = (py - cy) / rh;
                part = u * u + v * v <= 1.0;
            }
            break;
        }
        case kPolygon: {
            auto d = GetPolygonRgnData(i);
            mode = d.mode;
            part = d.count >= 3 && InPolygon(d, px, py);
            break;
        }
        default:
            continue;
        }
        switch (mode) {
        case zul::rgn::kAnd:
            in = in && part;
            break;
        case zul::rgn::kOr:
            in = in || part;
            break;
        case zul::rgn::kXor:
            in = in != part;
            break;
        case zul::rgn::kDiff:
            in = in && !part;
            break;
        case zul::rgn::kCopy:
            in = part;
            break;
        default:
            break; // the window system refuses other modes: no change
        }
    }
    return in;
}

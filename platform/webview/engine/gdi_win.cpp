#include "platform/webview/engine/gdi_win.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/webview/engine/engine_bitmap.h"

extern "C" {
#include <libwapcaplet/libwapcaplet.h>

#include "utils/errors.h"

#include "netsurf/layout.h"
#include "netsurf/plot_style.h"
#include "netsurf/plotters.h"
}

namespace zul::web::engine {

namespace {

// ---- Text: UTF-8 in, UTF-16 to GDI, offsets back in bytes -------------------

struct Wide {
    std::wstring text;
    std::vector<std::size_t> byteAt; // byte offset of each UTF-16 unit, and one past the end
};

Wide ToWide(const char* s, std::size_t n) {
    Wide w;
    w.text.reserve(n);
    w.byteAt.reserve(n + 1);
    std::size_t i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            len = 2;
        } else if ((c >> 4) == 14 && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
            cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            len = 3;
        } else if ((c >> 3) == 30 && i + 3 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80 &&
                   (s[i + 3] & 0xC0) == 0x80) {
            cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) |
                 (s[i + 3] & 0x3Fu);
            len = 4;
        }
        if (cp >= 0x10000 && cp < 0x110000) {
            cp -= 0x10000;
            w.text.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            w.byteAt.push_back(i);
            w.text.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
            w.byteAt.push_back(i);
        } else {
            w.text.push_back(static_cast<wchar_t>(cp > 0xFFFF ? 0xFFFD : cp));
            w.byteAt.push_back(i);
        }
        i += len;
    }
    w.byteAt.push_back(n);
    return w;
}

// ---- Fonts ----------------------------------------------------------------------

int CALLBACK AddFace(const LOGFONTW* f, const TEXTMETRICW*, DWORD, LPARAM p) {
    std::wstring name = f->lfFaceName;
    std::transform(name.begin(), name.end(), name.begin(), ::towlower);
    reinterpret_cast<std::set<std::wstring>*>(p)->insert(name);
    return 1;
}

std::set<std::wstring>& InstalledFaces() {
    static std::set<std::wstring> faces = [] {
        std::set<std::wstring> out;
        HDC dc = CreateCompatibleDC(nullptr);
        LOGFONTW lf{};
        lf.lfCharSet = DEFAULT_CHARSET;
        EnumFontFamiliesExW(dc, &lf, AddFace, reinterpret_cast<LPARAM>(&out), 0);
        DeleteDC(dc);
        return out;
    }();
    return faces;
}

bool Installed(const std::wstring& face) {
    std::wstring l = face;
    std::transform(l.begin(), l.end(), l.begin(), ::towlower);
    return InstalledFaces().count(l) != 0;
}

// The face for a generic family: the first of a list that the system has.
std::wstring GenericFace(plot_font_generic_family_t family) {
    static const wchar_t* const sans[] = {L"DejaVu Sans", L"Liberation Sans", L"Arial", L"Tahoma", nullptr};
    static const wchar_t* const serif[] = {L"DejaVu Serif", L"Liberation Serif", L"Times New Roman", nullptr};
    static const wchar_t* const mono[] = {L"DejaVu Sans Mono", L"Liberation Mono", L"Courier New", nullptr};
    const wchar_t* const* list = family == PLOT_FONT_FAMILY_SERIF       ? serif
                                 : family == PLOT_FONT_FAMILY_MONOSPACE ? mono
                                                                        : sans;
    for (const wchar_t* const* f = list; *f; ++f)
        if (Installed(*f)) return *f;
    return list[0];
}

struct FontKey {
    std::wstring face;
    int pixels, weight;
    bool italic;
    bool operator<(const FontKey& o) const {
        return std::tie(face, pixels, weight, italic) < std::tie(o.face, o.pixels, o.weight, o.italic);
    }
};

struct FontCache {
    std::vector<std::pair<FontKey, HFONT>> fonts;
    ~FontCache() {
        for (auto& f : fonts)
            DeleteObject(f.second);
    }
} fontCache;

HFONT FontFor(const plot_font_style_t* style) {
    // The page's own families first, as far as the system has them.
    std::wstring face;
    if (style->families)
        for (lwc_string* const* f = style->families; *f && face.empty(); ++f) {
            const std::string name(lwc_string_data(*f), lwc_string_length(*f));
            std::wstring wname(name.begin(), name.end());
            if (Installed(wname)) face = wname;
        }
    if (face.empty()) face = GenericFace(style->family);
    // Points (fixed point) to pixels at 96 an inch.
    const int pixels =
        std::max(1, static_cast<int>(std::lround(style->size * 96.0 / (72.0 * PLOT_STYLE_SCALE))));
    const FontKey key{face, pixels, std::clamp(style->weight, 100, 900),
                      (style->flags & (FONTF_ITALIC | FONTF_OBLIQUE)) != 0};
    for (const auto& f : fontCache.fonts)
        if (!(f.first < key) && !(key < f.first)) return f.second;
    if (fontCache.fonts.size() >= 64) { // a page of many styles: start again
        for (auto& f : fontCache.fonts)
            DeleteObject(f.second);
        fontCache.fonts.clear();
    }
    HFONT h = CreateFontW(-pixels, 0, 0, 0, key.weight, key.italic, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                          face.c_str());
    if (!h) h = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fontCache.fonts.emplace_back(key, h);
    return h;
}

HDC MeasureDc() {
    static HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

nserror TextWidth(const plot_font_style_t* style, const char* s, std::size_t n, int* width) {
    const Wide w = ToWide(s, n);
    HDC dc = MeasureDc();
    SelectObject(dc, FontFor(style));
    SIZE size{};
    GetTextExtentPoint32W(dc, w.text.c_str(), static_cast<int>(w.text.size()), &size);
    *width = size.cx;
    return NSERROR_OK;
}

// The right edge of each UTF-16 unit of the text.
std::vector<int> Extents(const plot_font_style_t* style, const Wide& w) {
    std::vector<int> dx(w.text.size());
    if (w.text.empty()) return dx;
    HDC dc = MeasureDc();
    SelectObject(dc, FontFor(style));
    SIZE size{};
    // Without a place for the count that fits, the extents of every unit come.
    GetTextExtentExPointW(dc, w.text.c_str(), static_cast<int>(w.text.size()), 0, nullptr, dx.data(), &size);
    return dx;
}

nserror TextPosition(const plot_font_style_t* style, const char* s, std::size_t n, int x, std::size_t* offset,
                     int* actualX) {
    const Wide w = ToWide(s, n);
    const std::vector<int> dx = Extents(style, w);
    // The boundary between units nearest to x.
    std::size_t best = 0;
    int bestX = 0;
    for (std::size_t i = 0; i < dx.size(); ++i) {
        if (std::abs(dx[i] - x) < std::abs(bestX - x)) {
            best = i + 1;
            bestX = dx[i];
        }
    }
    *offset = w.byteAt[best];
    *actualX = bestX;
    return NSERROR_OK;
}

nserror TextSplit(const plot_font_style_t* style, const char* s, std::size_t n, int x, std::size_t* offset,
                  int* actualX) {
    const Wide w = ToWide(s, n);
    const std::vector<int> dx = Extents(style, w);
    // The units that fit in x.
    std::size_t fit = 0;
    while (fit < dx.size() && dx[fit] <= x)
        ++fit;
    if (fit == dx.size()) {
        *offset = n;
        *actualX = dx.empty() ? 0 : dx.back();
        return NSERROR_OK;
    }
    // Back to a space that ends a fitting part, else on to the first space.
    std::size_t at = w.byteAt[fit];
    while (at > 0 && s[at] != ' ')
        --at;
    if (at == 0) {
        at = w.byteAt[fit];
        while (at < n && s[at] != ' ')
            ++at;
        if (at == 0) at = n; // never a split before the first character
    }
    *offset = at;
    return TextWidth(style, s, at, actualX);
}

gui_layout_table layoutTable = {TextWidth, TextPosition, TextSplit};

// ---- Plotters --------------------------------------------------------------------

struct Painter {
    HDC dc = nullptr;
    std::uint8_t* bits = nullptr; // top-down BGRX, width * 4 a row
    int width = 0, height = 0;
    RECT clip{};
};

Painter painter;

bool Transparent(colour c) {
    return (c & NS_TRANSPARENT) != 0;
}

COLORREF Ref(colour c) {
    return static_cast<COLORREF>(c & 0xFFFFFF); // both keep red in the low byte
}

HPEN MakePen(const plot_style_t* style) {
    const int width = std::max(1, plot_style_fixed_to_int(style->stroke_width));
    int kind = PS_SOLID;
    if (width == 1 && style->stroke_type == PLOT_OP_TYPE_DOT) kind = PS_DOT;
    if (width == 1 && style->stroke_type == PLOT_OP_TYPE_DASH) kind = PS_DASH;
    return CreatePen(kind, width, Ref(style->stroke_colour));
}

bool Strokes(const plot_style_t* style) {
    return style->stroke_type != PLOT_OP_TYPE_NONE && !Transparent(style->stroke_colour);
}

bool Fills(const plot_style_t* style) {
    return style->fill_type != PLOT_OP_TYPE_NONE && !Transparent(style->fill_colour);
}

nserror PlotClip(const redraw_context*, const rect* r) {
    painter.clip = RECT{std::max(r->x0, 0), std::max(r->y0, 0), std::min(r->x1, painter.width),
                        std::min(r->y1, painter.height)};
    HRGN region = CreateRectRgnIndirect(&painter.clip);
    SelectClipRgn(painter.dc, region);
    DeleteObject(region);
    return NSERROR_OK;
}

nserror PlotRectangle(const redraw_context*, const plot_style_t* style, const rect* r) {
    if (Fills(style)) {
        RECT area{r->x0, r->y0, r->x1, r->y1};
        HBRUSH b = CreateSolidBrush(Ref(style->fill_colour));
        FillRect(painter.dc, &area, b);
        DeleteObject(b);
    }
    if (Strokes(style)) {
        HPEN pen = MakePen(style);
        HGDIOBJ oldPen = SelectObject(painter.dc, pen);
        HGDIOBJ oldBrush = SelectObject(painter.dc, GetStockObject(NULL_BRUSH));
        Rectangle(painter.dc, r->x0, r->y0, r->x1 + 1, r->y1 + 1);
        SelectObject(painter.dc, oldBrush);
        SelectObject(painter.dc, oldPen);
        DeleteObject(pen);
    }
    return NSERROR_OK;
}

nserror PlotLine(const redraw_context*, const plot_style_t* style, const rect* l) {
    if (!Strokes(style)) return NSERROR_OK;
    HPEN pen = MakePen(style);
    HGDIOBJ old = SelectObject(painter.dc, pen);
    MoveToEx(painter.dc, l->x0, l->y0, nullptr);
    LineTo(painter.dc, l->x1, l->y1);
    SelectObject(painter.dc, old);
    DeleteObject(pen);
    return NSERROR_OK;
}

nserror PlotPolygon(const redraw_context*, const plot_style_t* style, const int* p, unsigned int n) {
    if (n < 3 || !Fills(style)) return NSERROR_OK;
    std::vector<POINT> points(n);
    for (unsigned int i = 0; i < n; ++i)
        points[i] = POINT{p[2 * i], p[2 * i + 1]};
    HBRUSH b = CreateSolidBrush(Ref(style->fill_colour));
    HGDIOBJ oldBrush = SelectObject(painter.dc, b);
    HGDIOBJ oldPen = SelectObject(painter.dc, GetStockObject(NULL_PEN));
    Polygon(painter.dc, points.data(), static_cast<int>(n));
    SelectObject(painter.dc, oldPen);
    SelectObject(painter.dc, oldBrush);
    DeleteObject(b);
    return NSERROR_OK;
}

nserror PlotPath(const redraw_context*, const plot_style_t* style, const float* p, unsigned int n,
                 const float t[6]) {
    auto at = [&](unsigned int i) {
        const float x = p[i], y = p[i + 1];
        return POINT{static_cast<LONG>(std::lround(t[0] * x + t[2] * y + t[4])),
                     static_cast<LONG>(std::lround(t[1] * x + t[3] * y + t[5]))};
    };
    BeginPath(painter.dc);
    for (unsigned int i = 0; i < n;) {
        switch (static_cast<int>(p[i])) {
        case PLOTTER_PATH_MOVE:
            if (i + 2 >= n) return AbortPath(painter.dc), NSERROR_INVALID;
            MoveToEx(painter.dc, at(i + 1).x, at(i + 1).y, nullptr);
            i += 3;
            break;
        case PLOTTER_PATH_LINE:
            if (i + 2 >= n) return AbortPath(painter.dc), NSERROR_INVALID;
            LineTo(painter.dc, at(i + 1).x, at(i + 1).y);
            i += 3;
            break;
        case PLOTTER_PATH_BEZIER: {
            if (i + 6 >= n) return AbortPath(painter.dc), NSERROR_INVALID;
            const POINT b[3] = {at(i + 1), at(i + 3), at(i + 5)};
            PolyBezierTo(painter.dc, b, 3);
            i += 7;
            break;
        }
        case PLOTTER_PATH_CLOSE:
            CloseFigure(painter.dc);
            i += 1;
            break;
        default:
            AbortPath(painter.dc);
            return NSERROR_INVALID;
        }
    }
    EndPath(painter.dc);
    HBRUSH b = Fills(style) ? CreateSolidBrush(Ref(style->fill_colour)) : nullptr;
    HPEN pen = Strokes(style) ? MakePen(style) : nullptr;
    HGDIOBJ oldBrush = SelectObject(painter.dc, b ? static_cast<HGDIOBJ>(b) : GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = SelectObject(painter.dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
    if (b && pen)
        StrokeAndFillPath(painter.dc);
    else if (b)
        FillPath(painter.dc);
    else if (pen)
        StrokePath(painter.dc);
    SelectObject(painter.dc, oldPen);
    SelectObject(painter.dc, oldBrush);
    if (b) DeleteObject(b);
    if (pen) DeleteObject(pen);
    return NSERROR_OK;
}

nserror PlotDisc(const redraw_context*, const plot_style_t* style, int x, int y, int radius) {
    HBRUSH b = Fills(style) ? CreateSolidBrush(Ref(style->fill_colour)) : nullptr;
    HPEN pen = Strokes(style) ? MakePen(style) : nullptr;
    HGDIOBJ oldBrush = SelectObject(painter.dc, b ? static_cast<HGDIOBJ>(b) : GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = SelectObject(painter.dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
    Ellipse(painter.dc, x - radius, y - radius, x + radius + 1, y + radius + 1);
    SelectObject(painter.dc, oldPen);
    SelectObject(painter.dc, oldBrush);
    if (b) DeleteObject(b);
    if (pen) DeleteObject(pen);
    return NSERROR_OK;
}

nserror PlotArc(const redraw_context*, const plot_style_t* style, int x, int y, int radius, int angle1,
                int angle2) {
    if (!Strokes(style) && !Fills(style)) return NSERROR_OK;
    plot_style_t s = *style;
    if (!Strokes(&s)) {
        s.stroke_type = PLOT_OP_TYPE_SOLID;
        s.stroke_colour = s.fill_colour;
    }
    HPEN pen = MakePen(&s);
    HGDIOBJ old = SelectObject(painter.dc, pen);
    const double a1 = angle1 * 3.14159265358979 / 180, a2 = angle2 * 3.14159265358979 / 180;
    Arc(painter.dc, x - radius, y - radius, x + radius, y + radius,
        x + static_cast<int>(radius * std::cos(a1)), y - static_cast<int>(radius * std::sin(a1)),
        x + static_cast<int>(radius * std::cos(a2)), y - static_cast<int>(radius * std::sin(a2)));
    SelectObject(painter.dc, old);
    DeleteObject(pen);
    return NSERROR_OK;
}

// A picture scaled into (x, y, w, h), blended over what is there, inside the
// clip. Each target pixel takes the average of the source pixels it covers
// when the picture shrinks, the nearest one when it grows.
void Composite(const Bitmap& b, int x, int y, int w, int h) {
    const RECT& c = painter.clip;
    const int x0 = std::max<int>(x, c.left), x1 = std::min<int>(x + w, c.right);
    const int y0 = std::max<int>(y, c.top), y1 = std::min<int>(y + h, c.bottom);
    if (x0 >= x1 || y0 >= y1 || w <= 0 || h <= 0) return;
    std::vector<int> sx0(static_cast<std::size_t>(x1 - x0)), sx1(sx0.size());
    for (int tx = x0; tx < x1; ++tx) {
        const std::int64_t a = std::int64_t(tx - x) * b.width / w;
        const std::int64_t e = std::max<std::int64_t>(a + 1, std::int64_t(tx - x + 1) * b.width / w);
        sx0[static_cast<std::size_t>(tx - x0)] = static_cast<int>(std::min<std::int64_t>(a, b.width - 1));
        sx1[static_cast<std::size_t>(tx - x0)] = static_cast<int>(std::min<std::int64_t>(e, b.width));
    }
    for (int ty = y0; ty < y1; ++ty) {
        const int syA =
            static_cast<int>(std::min<std::int64_t>(std::int64_t(ty - y) * b.height / h, b.height - 1));
        const int syB = static_cast<int>(std::min<std::int64_t>(
            std::max<std::int64_t>(syA + 1, std::int64_t(ty - y + 1) * b.height / h), b.height));
        std::uint8_t* out = painter.bits + (std::size_t(ty) * painter.width + x0) * 4;
        for (int tx = x0; tx < x1; ++tx, out += 4) {
            const int a = sx0[static_cast<std::size_t>(tx - x0)], e = sx1[static_cast<std::size_t>(tx - x0)];
            unsigned r = 0, gr = 0, bl = 0, al = 0, n = 0;
            // At most 4 x 4 source pixels are averaged: enough to keep a
            // shrunk picture smooth without reading all of a huge one.
            const int stepX = std::max(1, (e - a) / 4), stepY = std::max(1, (syB - syA) / 4);
            for (int sy = syA; sy < syB; sy += stepY)
                for (int sxp = a; sxp < e; sxp += stepX) {
                    const std::uint8_t* in = b.pixels + (std::size_t(sy) * b.width + sxp) * 4;
                    const unsigned pa = b.opaque ? 255 : in[3];
                    r += in[0] * pa;
                    gr += in[1] * pa;
                    bl += in[2] * pa;
                    al += pa;
                    ++n;
                }
            if (al == 0) continue;
            const unsigned alpha = al / n; // coverage of the target pixel
            // Colours weighted by their alpha, then blended by the coverage.
            const unsigned rr = r / al, gg = gr / al, bb = bl / al;
            out[0] = static_cast<std::uint8_t>((bb * alpha + out[0] * (255 - alpha)) / 255);
            out[1] = static_cast<std::uint8_t>((gg * alpha + out[1] * (255 - alpha)) / 255);
            out[2] = static_cast<std::uint8_t>((rr * alpha + out[2] * (255 - alpha)) / 255);
        }
    }
}

nserror PlotBitmap(const redraw_context*, struct bitmap* bitmap, int x, int y, int w, int h, colour,
                   bitmap_flags_t flags) {
    const auto* b = reinterpret_cast<const Bitmap*>(bitmap);
    if (!b || !b->pixels || w <= 0 || h <= 0) return NSERROR_OK;
    GdiFlush(); // what GDI drew before is in the memory now
    const RECT& c = painter.clip;
    int startX = x, startY = y;
    if (flags & BITMAPF_REPEAT_X)
        while (startX > c.left)
            startX -= w;
    if (flags & BITMAPF_REPEAT_Y)
        while (startY > c.top)
            startY -= h;
    // Tiles that start past the clip, or a picture that repeats too finely
    // to be worth it, end the loops.
    for (int ty = startY; ty < c.bottom; ty += h) {
        for (int tx = startX; tx < c.right; tx += w) {
            Composite(*b, tx, ty, w, h);
            if (!(flags & BITMAPF_REPEAT_X)) break;
        }
        if (!(flags & BITMAPF_REPEAT_Y)) break;
    }
    return NSERROR_OK;
}

nserror PlotText(const redraw_context*, const plot_font_style_t* style, int x, int y, const char* text,
                 std::size_t length) {
    const Wide w = ToWide(text, length);
    SelectObject(painter.dc, FontFor(style));
    SetTextColor(painter.dc, Ref(style->foreground));
    SetBkMode(painter.dc, TRANSPARENT);
    SetTextAlign(painter.dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    ExtTextOutW(painter.dc, x, y, 0, nullptr, w.text.c_str(), static_cast<UINT>(w.text.size()), nullptr);
    return NSERROR_OK;
}

nserror PlotGroup(const redraw_context*, const char*) {
    return NSERROR_OK;
}

nserror PlotGroupEnd(const redraw_context*) {
    return NSERROR_OK;
}

nserror PlotFlush(const redraw_context*) {
    GdiFlush();
    return NSERROR_OK;
}

const plotter_table plotters = {PlotClip,     PlotArc,   PlotDisc,   PlotLine, PlotRectangle,
                                PlotPolygon,  PlotPath,  PlotBitmap, PlotText, PlotGroup,
                                PlotGroupEnd, PlotFlush, false};

} // namespace

GdiPlatform::GdiPlatform(std::function<void(std::string)> send) : send_(std::move(send)) {}

GdiPlatform::~GdiPlatform() {
    Unmap();
}

void GdiPlatform::Unmap() {
    if (dc_) {
        SelectObject(dc_, oldBitmap_);
        DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    if (section_) CloseHandle(section_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    section_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
}

bool GdiPlatform::MapSurface(HANDLE section, int width, int height) {
    Unmap();
    section_ = section;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height; // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, section, 0);
    if (!bitmap_) return false;
    dc_ = CreateCompatibleDC(nullptr);
    oldBitmap_ = SelectObject(dc_, bitmap_);
    bits_ = static_cast<std::uint8_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

const gui_layout_table* GdiPlatform::Layout() {
    return &layoutTable;
}

Platform::Canvas GdiPlatform::BeginPaint(int x, int y, int width, int height) {
    if (!dc_) return {};
    painter = Painter{dc_, bits_, width_, height_, RECT{x, y, x + width, y + height}};
    HRGN region = CreateRectRgnIndirect(&painter.clip);
    SelectClipRgn(dc_, region);
    DeleteObject(region);
    return Canvas{&plotters, &painter};
}

void GdiPlatform::EndPaint() {
    GdiFlush();
    SelectClipRgn(dc_, nullptr);
}

} // namespace zul::web::engine

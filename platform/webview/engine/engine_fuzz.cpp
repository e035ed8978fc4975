// The web engine fed through its frontend's entry, as the renderer runs it:
// the input is the page the engine fetches (webview_html_fuzz), or the style
// sheet a fixed page of many kinds of element links (webview_css_fuzz,
// ZUL_FUZZ_STYLE_SHEET). A host of ours answers the engine's fetches over the
// same messages the control sends, measures text with a fixed width and
// draws with plotters that only read what they are given. Each input is
// parsed, styled, laid out and painted, and the engine is asked where a link
// and a text are; its idle time is skipped.
#include "platform/webview/engine/engine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/webview/engine/engine_bitmap.h"
#include "platform/webview/webview_wire.h"

#define restrict __restrict
extern "C" {
#include "utils/errors.h"

#include "netsurf/layout.h"
#include "netsurf/plot_style.h"
#include "netsurf/plotters.h"
}

namespace {

namespace wire = zul::web::wire;
using zul::web::engine::Engine;

// ---- Text of a fixed width: 8 pixels a byte, the size aside -----------------

constexpr int kCharWidth = 8;

nserror Width(const plot_font_style_t*, const char*, std::size_t length, int* width) {
    *width = static_cast<int>(length) * kCharWidth;
    return NSERROR_OK;
}

nserror Position(const plot_font_style_t*, const char*, std::size_t length, int x, std::size_t* offset,
                 int* actual) {
    std::size_t i = x <= 0 ? 0 : static_cast<std::size_t>((x + kCharWidth / 2) / kCharWidth);
    if (i > length) i = length;
    *offset = i;
    *actual = static_cast<int>(i) * kCharWidth;
    return NSERROR_OK;
}

nserror Split(const plot_font_style_t*, const char* s, std::size_t length, int x, std::size_t* offset,
              int* actual) {
    std::size_t fit = x <= 0 ? 0 : static_cast<std::size_t>(x / kCharWidth);
    if (fit >= length) {
        *offset = length;
        *actual = static_cast<int>(length) * kCharWidth;
        return NSERROR_OK;
    }
    std::size_t at = fit;
    while (at > 0 && s[at] != ' ')
        --at;
    if (at == 0) {
        at = fit;
        while (at < length && s[at] != ' ')
            ++at;
        if (at == 0) at = length;
    }
    *offset = at;
    *actual = static_cast<int>(at) * kCharWidth;
    return NSERROR_OK;
}

gui_layout_table layout = {Width, Position, Split};

// ---- Plotters that read what they are given ---------------------------------

volatile unsigned sink = 0;

nserror Clip(const redraw_context*, const rect*) {
    return NSERROR_OK;
}
nserror Arc(const redraw_context*, const plot_style_t*, int, int, int, int, int) {
    return NSERROR_OK;
}
nserror Disc(const redraw_context*, const plot_style_t*, int, int, int) {
    return NSERROR_OK;
}
nserror Line(const redraw_context*, const plot_style_t*, const rect*) {
    return NSERROR_OK;
}
nserror Rectangle(const redraw_context*, const plot_style_t*, const rect*) {
    return NSERROR_OK;
}
nserror Polygon(const redraw_context*, const plot_style_t*, const int* p, unsigned int n) {
    for (unsigned int i = 0; i < 2 * n; ++i)
        sink = sink + static_cast<unsigned>(p[i]);
    return NSERROR_OK;
}
nserror Path(const redraw_context*, const plot_style_t*, const float*, unsigned int, const float*) {
    return NSERROR_OK;
}
nserror Bitmap(const redraw_context*, struct bitmap* bitmap, int, int, int, int, colour, bitmap_flags_t) {
    const auto* b = reinterpret_cast<const zul::web::engine::Bitmap*>(bitmap);
    // The first and last pixel: a picture shorter than its size shows here.
    if (b && b->pixels && b->width > 0 && b->height > 0)
        sink = sink + b->pixels[0] + b->pixels[(std::size_t(b->width) * b->height - 1) * 4 + 3];
    return NSERROR_OK;
}
nserror Text(const redraw_context*, const plot_font_style_t*, int, int, const char* text,
             std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        sink = sink + static_cast<unsigned char>(text[i]);
    return NSERROR_OK;
}
nserror Group(const redraw_context*, const char*) {
    return NSERROR_OK;
}
nserror GroupEnd(const redraw_context*) {
    return NSERROR_OK;
}
nserror Flush(const redraw_context*) {
    return NSERROR_OK;
}

const plotter_table plotters = {Clip,   Arc,  Disc,  Line,     Rectangle, Polygon, Path,
                                Bitmap, Text, Group, GroupEnd, Flush,     false};

// ---- The host ----------------------------------------------------------------

class Host : public zul::web::engine::Platform {
  public:
    void Send(std::string frame) override { outbox.push_back(frame.substr(4)); }
    const gui_layout_table* Layout() override { return &layout; }
    Canvas BeginPaint(int, int, int, int) override { return Canvas{&plotters, nullptr}; }
    void EndPaint() override {}
    std::deque<std::string> outbox;
};

// A page of many kinds of element for the style sheet to meet.
constexpr std::string_view kSheetPage =
    "<!DOCTYPE html><html><head><title>t</title><link rel=stylesheet href=s.css></head><body class=b>"
    "<div id=menu class='m x'><a href=a.html>a</a><a href=b.html target=_blank>b</a></div>"
    "<h1 id=h>Heading <span>one</span></h1><p class=p>Text <em>em</em> <strong>strong</strong> "
    "<code>code</code> and <a href=#h>a link</a>.</p><ul><li>one<li>two<ol><li>three</ol></ul>"
    "<table border=1><caption>c</caption><tr><th>h<th colspan=2>h2<tr><td>1<td rowspan=2>2<td>3"
    "<tr><td>4<td>5</table><dl><dt>t<dd>d</dl><blockquote><p>q</blockquote><pre>pre\n  text</pre>"
    "<form action=f.html><input name=q value=v><input type=checkbox checked><select><option>o"
    "</select><textarea>ta</textarea><input type=submit></form><hr><img src=i.png alt=picture width=20>"
    "<div style='float:right;width:30%'>float</div><div style='position:absolute;top:5px'>abs</div>"
    "</body></html>";

std::string Payload(const wire::Writer& w) {
    return w.Frame().substr(4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Host host;
    // Small bounds on pictures keep a unit quick; a page of data: pictures
    // still decodes them.
    static std::unique_ptr<Engine> engine = [] {
        zul::web::engine::Limits limits;
        limits.picturePixels = 1 << 20;
        limits.pagePixels = 4 << 20;
        auto e = Engine::Start(host, limits);
        if (e) e->Resize(800, 600);
        return e;
    }();
    if (!engine) return 0;
    static std::uint32_t unit = 0;
    ++unit;
    // A page of its own each time: the engine's cache never answers for it.
    const std::string base = "http://fuzz.invalid/" + std::to_string(unit) + "/";
    const std::string page = base + "page.html";
    const std::string_view input(reinterpret_cast<const char*>(data), size);
#ifdef ZUL_FUZZ_STYLE_SHEET
    const std::string_view document = kSheetPage, sheet = input;
#else
    const std::string_view document = input, sheet = {};
#endif
    host.outbox.clear();
    if (!engine->OnMessage(Payload(wire::Writer(wire::Kind::Load).U32(unit).Str(page).U8(0)))) return 0;
    bool complete = false, asked = false;
    for (int step = 0; step < 400 && !complete; ++step) {
        const int next = engine->Run();
        // Nothing to answer: on to the next scheduled time (a time due within
        // the millisecond counts as one away).
        if (host.outbox.empty() && next >= 0) engine->PassTime(std::max(next, 1));
        while (!host.outbox.empty()) {
            const std::string out = std::move(host.outbox.front());
            host.outbox.pop_front();
            wire::Reader r(out);
            if (r.kind() == wire::Kind::Complete) {
                complete = r.U32() == unit;
                continue;
            }
            if (r.kind() == wire::Kind::NavigateRequest) {
                const std::uint32_t request = r.U32();
                (void)engine->OnMessage(
                    Payload(wire::Writer(wire::Kind::NavigateAnswer).U32(request).U32(0)));
                continue;
            }
            if (r.kind() != wire::Kind::FetchStart) continue;
            const std::uint32_t id = r.U32();
            const std::string url = r.Str();
            std::string_view body;
            std::string type;
            if (url == page) {
                body = document;
                type = "text/html";
            } else if (url == base + "s.css" && !sheet.empty()) {
                body = sheet;
                type = "text/css";
            } else {
                (void)engine->OnMessage(Payload(wire::Writer(wire::Kind::FetchFail).U32(id).Str("none")));
                continue;
            }
            (void)engine->OnMessage(
                Payload(wire::Writer(wire::Kind::FetchHead).U32(id).I32(200).Str(type).Str("")));
            for (std::size_t at = 0; at < body.size(); at += wire::kDataPiece)
                (void)engine->OnMessage(Payload(
                    wire::Writer(wire::Kind::FetchData).U32(id).Str(body.substr(at, wire::kDataPiece))));
            (void)engine->OnMessage(Payload(wire::Writer(wire::Kind::FetchEnd).U32(id)));
        }
        if (complete && !asked) {
            // Where a link and a text are, then a scroll and a paint of the rest.
            asked = true;
            (void)engine->OnMessage(Payload(wire::Writer(wire::Kind::Query).U32(1).U8(0).Str("a.html")));
            (void)engine->OnMessage(Payload(wire::Writer(wire::Kind::Query).U32(2).U8(1).Str("Text")));
            (void)engine->OnMessage(Payload(wire::Writer(wire::Kind::ScrollTo).I32(0).I32(300)));
            engine->Run();
        }
    }
    return 0;
}

#include "platform/picture/gif_codec.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <gif_lib.h>

namespace zul::pic {

namespace {

struct Reader {
    std::span<const std::uint8_t> data;
    std::size_t pos = 0;
};

int ReadFn(GifFileType* gif, GifByteType* buf, int len) {
    auto* r = static_cast<Reader*>(gif->UserData);
    if (len <= 0) return 0;
    std::size_t n = std::min<std::size_t>(std::size_t(len), r->data.size() - r->pos);
    std::memcpy(buf, r->data.data() + r->pos, n);
    r->pos += n;
    return int(n);
}

struct GifCloser {
    void operator()(GifFileType* g) const {
        int err = 0;
        DGifCloseFile(g, &err);
    }
};

GifColourTable TableOf(const ColorMapObject& map) {
    GifColourTable t;
    t.count = std::uint16_t(std::clamp(map.ColorCount, 0, 256));
    for (int i = 0; i < t.count; ++i)
        t.colours[std::size_t(i)] = Rgb{map.Colors[i].Blue, map.Colors[i].Green, map.Colors[i].Red};
    return t;
}

// The part of rect that lies on a width x height screen.
Rect Clip(const Rect& r, std::int32_t width, std::int32_t height) {
    return Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width),
                std::min(r.bottom, height)};
}

void FillWhite(Bitmap& b, const Rect& r) {
    for (std::int32_t y = r.top; y < r.bottom; ++y)
        std::memset(b.Row(y) + 3 * std::size_t(r.left), 0xFF, 3 * std::size_t(r.Width()));
}

} // namespace

std::optional<GifAnimation> DecodeGif(std::span<const std::uint8_t> data, std::string* error,
                                      std::size_t maxFrames, PixelBudget* budget) {
    auto fail = [&](const char* why) -> std::optional<GifAnimation> {
        if (error) *error = why;
        return std::nullopt;
    };
    PixelBudget own;
    PixelBudget& pixels = budget ? *budget : own;
    if (data.size() < 13 || std::memcmp(data.data(), "GIF8", 4) != 0) return fail("not a GIF file");
    Reader reader{data, 0};
    int err = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadFn, &err));
    if (!gif) return fail("cannot read the GIF header");
    GifAnimation anim;
    anim.width = gif->SWidth;
    anim.height = gif->SHeight;
    // The screen is what a composer paints on and what a picture of the
    // animation holds: it is taken once, before any frame.
    if (!pixels.Take(anim.width, anim.height))
        return fail("bad GIF screen size, or a screen larger than the picture budget");
    int globalTable = -1;
    if (gif->SColorMap) {
        anim.tables.push_back(TableOf(*gif->SColorMap));
        globalTable = 0;
    }

    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    bool haveGcb = false;

    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return fail("damaged GIF record");
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) return fail("damaged GIF extension");
            bool first = true, netscape = false;
            while (ext) {
                if (code == GRAPHICS_EXT_FUNC_CODE && first && ext[0] >= 4) {
                    if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) haveGcb = true;
                } else if (code == APPLICATION_EXT_FUNC_CODE && first && ext[0] == 11 &&
                           std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0) {
                    netscape = true;
                } else if (netscape && !first && ext[0] >= 3 && ext[1] == 1) {
                    anim.loopCount = ext[2] | (ext[3] << 8);
                }
                first = false;
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) return fail("damaged GIF extension");
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return fail("damaged GIF image descriptor");
        if (anim.frames.size() >= maxFrames) return fail("too many GIF frames");
        const GifImageDesc& d = gif->Image;
        if (!pixels.Take(d.Width, d.Height))
            return fail("bad GIF frame size, or frames larger than the picture budget");
        GifFrame frame;
        if (d.ColorMap) {
            if (anim.tables.size() >= 0xFFFF) return fail("too many GIF colour tables");
            frame.table = std::uint16_t(anim.tables.size());
            anim.tables.push_back(TableOf(*d.ColorMap));
        } else if (globalTable >= 0) {
            frame.table = std::uint16_t(globalTable);
        } else {
            return fail("GIF frame without colour map");
        }
        frame.area = Rect{d.Left, d.Top, d.Left + d.Width, d.Top + d.Height};
        if (haveGcb) {
            frame.delayMs = gcb.DelayTime * 10;
            if (gcb.TransparentColor >= 0 && gcb.TransparentColor < 256)
                frame.transparent = std::int16_t(gcb.TransparentColor);
            if (gcb.DisposalMode >= 0 && gcb.DisposalMode <= 3)
                frame.disposal = GifDisposal(gcb.DisposalMode);
        }

        // Rows are stored as they arrive, so a frame that declares more rows
        // than its data holds costs only what was read before the data ran out.
        const std::size_t w = std::size_t(d.Width);
        auto readRow = [&](std::int32_t y) {
            std::size_t at = std::size_t(y) * w;
            if (frame.indexes.size() < at + w) frame.indexes.resize(at + w);
            return DGifGetLine(gif.get(), frame.indexes.data() + at, d.Width) != GIF_ERROR;
        };
        if (d.Interlace) {
            // Four passes; the first (every eighth row) already spans the frame's height.
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (std::int32_t y = start[pass]; y < d.Height; y += step[pass])
                    if (!readRow(y)) return fail("damaged GIF pixels");
        } else {
            for (std::int32_t y = 0; y < d.Height; ++y)
                if (!readRow(y)) return fail("damaged GIF pixels");
        }
        frame.indexes.resize(w * std::size_t(d.Height));
        anim.frames.push_back(std::move(frame));
        haveGcb = false;
        gcb = GraphicsControlBlock{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    }
    if (anim.frames.empty()) return fail("GIF without frames");
    return anim;
}

void GifComposer::Restart() {
    if (canvas_.Width() != anim_.width || canvas_.Height() != anim_.height)
        canvas_ = Bitmap(anim_.width, anim_.height);
    FillWhite(canvas_, Rect{0, 0, anim_.width, anim_.height});
    saved_ = Bitmap();
    shown_ = 0;
}

void GifComposer::PaintNext() {
    // First undo what the frame shown last asked to be undone.
    if (shown_ > 0) {
        const GifFrame& last = anim_.frames[shown_ - 1];
        const Rect r = Clip(last.area, anim_.width, anim_.height);
        if (!r.IsEmpty()) {
            if (last.disposal == GifDisposal::Background)
                FillWhite(canvas_, r);
            else if (last.disposal == GifDisposal::Previous && !saved_.Empty())
                CopyRect(saved_, 0, 0, r.Width(), r.Height(), canvas_, r.left, r.top);
        }
    }
    const GifFrame& f = anim_.frames[shown_];
    const Rect r = Clip(f.area, anim_.width, anim_.height);
    saved_ = Bitmap();
    if (!r.IsEmpty()) {
        if (f.disposal == GifDisposal::Previous) {
            saved_ = Bitmap(r.Width(), r.Height());
            CopyRect(canvas_, r.left, r.top, r.Width(), r.Height(), saved_, 0, 0);
        }
        const GifColourTable& table = anim_.tables[f.table];
        const std::size_t w = std::size_t(f.area.Width());
        for (std::int32_t y = r.top; y < r.bottom; ++y) {
            const std::uint8_t* src = f.indexes.data() + std::size_t(y - f.area.top) * w;
            std::uint8_t* dst = canvas_.Row(y);
            for (std::int32_t x = r.left; x < r.right; ++x) {
                const int idx = src[x - f.area.left];
                if (idx == f.transparent || idx >= table.count) continue; // shows through
                const Rgb& c = table.colours[std::size_t(idx)];
                dst[3 * x] = c.b;
                dst[3 * x + 1] = c.g;
                dst[3 * x + 2] = c.r;
            }
        }
    }
    ++shown_;
}

const Bitmap& GifComposer::Frame(std::size_t index) {
    if (index >= anim_.frames.size()) index = anim_.frames.empty() ? 0 : anim_.frames.size() - 1;
    if (shown_ == 0 || index + 1 < shown_) Restart();
    while (shown_ <= index && shown_ < anim_.frames.size())
        PaintNext();
    return canvas_;
}

Bitmap GifComposer::Release() {
    shown_ = 0;
    saved_ = Bitmap();
    return std::move(canvas_);
}

} // namespace zul::pic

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

constexpr Rgb kWhite{255, 255, 255};
// Skin pictures are small; a larger screen is refused before anything is allocated.
constexpr std::int64_t kMaxScreenPixels = std::int64_t(1) << 22;

void Fill(Bitmap& b, std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h, Rgb c) {
    for (std::int32_t y = std::max(y0, 0); y < std::min(y0 + h, b.Height()); ++y)
        for (std::int32_t x = std::max(x0, 0); x < std::min(x0 + w, b.Width()); ++x)
            b.SetPixel(x, y, c);
}

} // namespace

std::optional<GifAnimation> DecodeGif(std::span<const std::uint8_t> data, std::string* error,
                                      std::size_t maxFrames) {
    auto fail = [&](const char* why) -> std::optional<GifAnimation> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (data.size() < 13 || std::memcmp(data.data(), "GIF8", 4) != 0) return fail("not a GIF file");
    Reader reader{data, 0};
    int err = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadFn, &err));
    if (!gif) return fail("cannot read the GIF header");
    GifAnimation anim;
    anim.width = gif->SWidth;
    anim.height = gif->SHeight;
    if (anim.width <= 0 || anim.height <= 0 || std::int64_t(anim.width) * anim.height > kMaxScreenPixels)
        return fail("bad GIF screen size");

    Bitmap canvas; // made at the first frame, so a header alone allocates nothing
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    bool haveGcb = false;
    std::vector<GifPixelType> line;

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
        const GifImageDesc& d = gif->Image;
        if (d.Width <= 0 || d.Height <= 0 || std::int64_t(d.Width) * d.Height > kMaxScreenPixels)
            return fail("bad GIF frame size");
        const ColorMapObject* cmap = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!cmap) return fail("GIF frame without colour map");
        if (anim.frames.size() >= maxFrames) return fail("too many GIF frames");
        if (canvas.Empty()) {
            canvas = Bitmap(anim.width, anim.height);
            Fill(canvas, 0, 0, anim.width, anim.height, kWhite);
        }

        Bitmap before;
        int disposal = haveGcb ? gcb.DisposalMode : DISPOSAL_UNSPECIFIED;
        if (disposal == DISPOSE_PREVIOUS) before = canvas;
        int transparent = haveGcb ? gcb.TransparentColor : NO_TRANSPARENT_COLOR;

        line.assign(std::size_t(d.Width), 0);
        auto putLine = [&](std::int32_t y) {
            if (y < 0 || y >= canvas.Height()) return;
            for (std::int32_t i = 0; i < d.Width; ++i) {
                std::int32_t x = d.Left + i;
                if (x < 0 || x >= canvas.Width()) continue;
                int idx = line[std::size_t(i)];
                if (idx == transparent || idx >= cmap->ColorCount) continue; // unknown indexes show through
                const GifColorType& c = cmap->Colors[idx];
                canvas.SetPixel(x, y, Rgb{c.Blue, c.Green, c.Red});
            }
        };
        if (d.Interlace) {
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (std::int32_t y = start[pass]; y < d.Height; y += step[pass]) {
                    if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR)
                        return fail("damaged GIF pixels");
                    putLine(d.Top + y);
                }
        } else {
            for (std::int32_t y = 0; y < d.Height; ++y) {
                if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR)
                    return fail("damaged GIF pixels");
                putLine(d.Top + y);
            }
        }
        anim.frames.push_back(GifFrame{canvas, haveGcb ? gcb.DelayTime * 10 : 0});
        if (disposal == DISPOSE_BACKGROUND)
            Fill(canvas, d.Left, d.Top, d.Width, d.Height, kWhite);
        else if (disposal == DISPOSE_PREVIOUS)
            canvas = std::move(before);
        haveGcb = false;
        gcb = GraphicsControlBlock{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    }
    if (anim.frames.empty()) return fail("GIF without frames");
    return anim;
}

} // namespace zul::pic

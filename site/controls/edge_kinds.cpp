#include "site/controls/edge_kinds.h"

#include "core/util/string_params.h"

#include <utility>

namespace zul::site::kinds {

RecordRead ReadBorder(TIStringParams& custom, BorderRecord& r) {
    if (!StartRecord(custom)) return RecordRead::Empty;
    RecordFields f(custom);
    (void)(f.Text(r.image) && f.Text(r.nearCorner) && f.Text(r.farCorner) && f.Int(r.style) &&
           f.Int(r.topShift) && f.Int(r.bottomShift));
    return f.Result();
}

RecordRead ReadCaption(TIStringParams& custom, CaptionRecord& r, TIArraySiteMsgs& doubleClick) {
    if (!StartRecord(custom)) return RecordRead::Empty;
    RecordFields f(custom);
    (void)(f.Text(r.center) && f.Text(r.image) && f.Text(r.leftCorner) && f.Text(r.rightCorner) &&
           f.Messages(doubleClick));
    return f.Result();
}

std::optional<Place> BorderPlace(std::int32_t style, std::int32_t pw, std::int32_t ph, std::int32_t mw,
                                 std::int32_t mh, std::int32_t topShift, std::int32_t bottomShift) {
    switch (style) {
    case kBorderLeft:
        return Place{0, topShift, mw, ph - topShift - bottomShift};
    case kBorderRight:
        return Place{pw - mw, topShift, mw, ph - topShift - bottomShift};
    case kBorderTop:
        return Place{topShift, 0, pw - topShift - bottomShift, mh};
    case kBorderBottom:
        return Place{topShift, ph - mh, pw - topShift - bottomShift, mh};
    default:
        return std::nullopt;
    }
}

bool BorderRunsDown(std::int32_t style) {
    return style == kBorderLeft || style == kBorderRight;
}

StripLayout LayStrip(std::int32_t length, std::int32_t nearLength, std::int32_t farLength,
                     std::int32_t middleLength) {
    StripLayout s;
    const std::int32_t start = nearLength, end = length - farLength;
    s.farAt = end;
    if (middleLength < 1) return s;
    // Tiles follow one another while those placed cover less than the tiling.
    for (std::int64_t at = start; at - start < std::int64_t(end) - start; at += middleLength)
        s.tiles.push_back(static_cast<std::int32_t>(at));
    return s;
}

namespace {

void Put(const zul::pic::Bitmap& src, zul::pic::Bitmap& dst, std::int32_t x, std::int32_t y) {
    if (!src.Empty()) zul::pic::CopyRect(src, 0, 0, src.Width(), src.Height(), dst, x, y);
}

// The tiles and corners along one axis of the strip.
void Lay(zul::pic::Bitmap& out, bool down, const zul::pic::Bitmap& nearCorner, const zul::pic::Bitmap& middle,
         const zul::pic::Bitmap& farCorner) {
    auto along = [down](const zul::pic::Bitmap& b) {
        return b.Empty() ? 0 : (down ? b.Height() : b.Width());
    };
    const std::int32_t length = down ? out.Height() : out.Width();
    const StripLayout s = LayStrip(length, along(nearCorner), along(farCorner), along(middle));
    auto at = [&](const zul::pic::Bitmap& b, std::int32_t pos) {
        if (down)
            Put(b, out, 0, pos);
        else
            Put(b, out, pos, 0);
    };
    at(nearCorner, 0);
    for (std::int32_t t : s.tiles)
        at(middle, t);
    at(farCorner, s.farAt);
}

} // namespace

zul::pic::Bitmap DrawStrip(std::int32_t width, std::int32_t height, bool down,
                           const zul::pic::Bitmap& nearCorner, const zul::pic::Bitmap& middle,
                           const zul::pic::Bitmap& farCorner) {
    if (width <= 0 || height <= 0) return {};
    zul::pic::Bitmap out(width, height);
    Lay(out, down, nearCorner, middle, farCorner);
    return out;
}

std::pair<std::int32_t, std::int32_t> CaptionPicturePlace(std::int32_t barWidth, std::int32_t barHeight,
                                                          std::int32_t width, std::int32_t height) {
    return {barWidth / 2 - width / 2, (barHeight - height) / 2};
}

zul::pic::Bitmap DrawCaptionBar(std::int32_t width, const zul::pic::Bitmap& leftCorner,
                                const zul::pic::Bitmap& middle, const zul::pic::Bitmap& rightCorner,
                                const zul::pic::Bitmap& caption) {
    const std::int32_t height = middle.Empty() ? 0 : middle.Height();
    if (width <= 0 || height <= 0) return {};
    zul::pic::Bitmap out(width, height);
    Lay(out, false, leftCorner, middle, rightCorner);
    if (!caption.Empty()) {
        const auto [x, y] = CaptionPicturePlace(width, height, caption.Width(), caption.Height());
        Put(caption, out, x, y);
    }
    return out;
}

} // namespace zul::site::kinds

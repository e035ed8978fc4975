#include "site/scroll/flat_picture.h"

#include <algorithm>

namespace zul::scroll {

using zul::pic::Bitmap;
using zul::pic::PixelFormat;

namespace {

// The picture as 24-bit pixels (the strip's format).
Bitmap As24(const Bitmap& p) {
    Bitmap copy = p;
    copy.SetPixelFormat(PixelFormat::Bgr24);
    return copy;
}

} // namespace

void TFlatPicture::Append(const Bitmap& picture) {
    if (!hasStrip_) return;
    Bitmap p = As24(picture);
    if (horizontal_) {
        std::int32_t h = std::max(strip_.Height(), p.Height());
        std::int32_t w = strip_.Width() + frameSize_;
        strip_.SetSize(w, h);
        zul::pic::CopyRect(p, 0, 0, p.Width(), p.Height(), strip_, w - frameSize_, 0);
    } else {
        std::int32_t w = std::max(strip_.Width(), p.Width());
        std::int32_t h = strip_.Height() + frameSize_;
        strip_.SetSize(w, h);
        zul::pic::CopyRect(p, 0, 0, p.Width(), p.Height(), strip_, 0, h - frameSize_);
    }
    cachedIndex_ = -1;
}

void TFlatPicture::SetFrame(std::int32_t i, const Bitmap& picture) {
    if (!hasStrip_) return;
    Bitmap p = As24(picture);
    if (horizontal_) {
        strip_.SetSize(strip_.Width(), std::max(strip_.Height(), p.Height()));
        zul::pic::CopyRect(p, 0, 0, p.Width(), p.Height(), strip_, i * frameSize_, 0);
    } else {
        strip_.SetSize(std::max(strip_.Width(), p.Width()), strip_.Height());
        zul::pic::CopyRect(p, 0, 0, p.Width(), p.Height(), strip_, 0, i * frameSize_);
    }
    cachedIndex_ = -1;
}

void TFlatPicture::Clear() {
    if (!hasStrip_) return;
    strip_ = Bitmap();
    cachedIndex_ = -1;
}

std::int32_t TFlatPicture::GetFrameCount() const {
    if (!hasStrip_ || frameSize_ <= 0) return 0;
    return (horizontal_ ? strip_.Width() : strip_.Height()) / frameSize_;
}

bool TFlatPicture::IsEmpty() const {
    return GetFrameCount() == 0;
}

const Bitmap* TFlatPicture::GetFrame(std::int32_t i) {
    if (!hasStrip_) return nullptr;
    if (i != cachedIndex_) {
        if (horizontal_) {
            cache_ = Bitmap(frameSize_, strip_.Height());
            zul::pic::CopyRect(strip_, i * frameSize_, 0, frameSize_, strip_.Height(), cache_, 0, 0);
        } else {
            cache_ = Bitmap(strip_.Width(), frameSize_);
            zul::pic::CopyRect(strip_, 0, i * frameSize_, strip_.Width(), frameSize_, cache_, 0, 0);
        }
        cachedIndex_ = i;
    }
    return &cache_;
}

void TFlatPicture::FreePictures() {
    hasStrip_ = false;
    strip_ = Bitmap();
    cache_ = Bitmap();
    cachedIndex_ = -1;
}

Bitmap TileTrackFrame(const Bitmap& frame, std::int32_t length, bool vertical) {
    const std::int32_t own = vertical ? frame.Height() : frame.Width();
    if (own <= 0 || own >= length) return frame;
    Bitmap p = As24(frame);
    Bitmap out = vertical ? Bitmap(p.Width(), length + 1) : Bitmap(length + 1, p.Height());
    for (std::int32_t at = 0; at < length + 1; at += own) {
        if (vertical)
            zul::pic::CopyRect(p, 0, 0, p.Width(), p.Height(), out, 0, at);
        else
            zul::pic::CopyRect(p, 0, 0, p.Width(), p.Height(), out, at, 0);
    }
    return out;
}

} // namespace zul::scroll

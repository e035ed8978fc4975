// TFlatPicture: a strip of equally sized frames kept in one bitmap (the track
// parts' frames of a skinned scroll bar), and the tiling that lengthens a
// short track frame to its track.
#pragma once

#include <cstdint>

#include "platform/picture/bitmap.h"

namespace zul::scroll {

class TFlatPicture {
  public:
    // horizontal: frames lie side by side along x (the tall track frames of a
    // vertical scroll bar); otherwise one below the other.
    explicit TFlatPicture(bool horizontal) : horizontal_(horizontal) {}
    virtual ~TFlatPicture() = default;

    void SetFrameSize(std::int32_t size) { frameSize_ = size; }
    [[nodiscard]] std::int32_t FrameSize() const { return frameSize_; }
    [[nodiscard]] bool Horizontal() const { return horizontal_; }
    // Adds a frame at the end of the strip.
    void Append(const zul::pic::Bitmap& picture);
    // Draws a picture into frame slot i, growing the strip across when the
    // picture is larger across.
    void SetFrame(std::int32_t i, const zul::pic::Bitmap& picture);
    // An empty strip (nothing when there is none).
    void Clear();
    [[nodiscard]] std::int32_t GetFrameCount() const;
    [[nodiscard]] bool IsEmpty() const;
    // A copy of frame i, kept until another frame is asked for; null without strip.
    [[nodiscard]] const zul::pic::Bitmap* GetFrame(std::int32_t i);
    // No strip and no cache from here on.
    void FreePictures();
    [[nodiscard]] const zul::pic::Bitmap* Strip() const { return hasStrip_ ? &strip_ : nullptr; }

  private:
    bool horizontal_;
    std::int32_t frameSize_ = 10;
    bool hasStrip_ = true;
    zul::pic::Bitmap strip_;
    zul::pic::Bitmap cache_;
    std::int32_t cachedIndex_ = -1;
};

// A track frame lengthened to one pixel more than a track of `length`: the
// frame drawn again at every multiple of its own length (along y for a
// vertical scroll bar, x otherwise). A frame at least that long, or one of no
// length, comes back as it is.
[[nodiscard]] zul::pic::Bitmap TileTrackFrame(const zul::pic::Bitmap& frame, std::int32_t length,
                                              bool vertical);

} // namespace zul::scroll

// Animated GIF decoding through giflib.
//
// A decoded animation keeps each frame as the file holds it: the colour
// indexes of the frame's own rectangle, with its colour table, transparent
// index and disposal method. Memory therefore grows with the pixels the file
// carries, not with frames x screen; a 2048 x 2048 screen of 1 x 1 frames
// stays a few bytes per frame. GifComposer paints the frames, one after
// another, onto one screen-sized 24-bit canvas, the way they are shown:
// transparent pixels let the frame before show through, and the screen starts
// pure white, the see-through colour of this program's pictures.
//
// Every frame's rectangle, and the screen, is taken from a PixelBudget before
// anything is allocated for it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/picture/bitmap.h"
#include "platform/picture/pixel_budget.h"

namespace zul::pic {

enum class GifDisposal : std::uint8_t {
    Keep = 0, // none given: the frame stays
    DoNotDispose = 1,
    Background = 2, // its rectangle goes back to white
    Previous = 3,   // its rectangle goes back to what was there before it
};

struct GifFrame {
    Rect area;                         // on the screen; may reach past it (clipped when painted)
    std::vector<std::uint8_t> indexes; // area.Width() x area.Height(), rows top-down, de-interlaced
    std::uint16_t table = 0;           // index into GifAnimation::tables
    std::int16_t transparent = -1;     // index shown as see-through, -1 for none
    GifDisposal disposal = GifDisposal::Keep;
    std::int32_t delayMs = 0; // as the frame's control block gives it (0: none)
};

struct GifColourTable {
    std::array<Rgb, 256> colours{};
    std::uint16_t count = 0; // indexes at or above count show through
};

struct GifAnimation {
    std::int32_t width = 0, height = 0; // the logical screen
    std::int32_t loopCount = 1;         // 0: forever (NETSCAPE2.0 block); 1 when absent
    std::vector<GifColourTable> tables; // the global table first (when the file has one)
    std::vector<GifFrame> frames;
};

// Decodes a GIF; nothing (and error set) for a damaged file, more than
// maxFrames frames, or a screen or frames the budget does not cover (null: a
// budget of its own with the default limit).
[[nodiscard]] std::optional<GifAnimation> DecodeGif(std::span<const std::uint8_t> data,
                                                    std::string* error = nullptr,
                                                    std::size_t maxFrames = 1000,
                                                    PixelBudget* budget = nullptr);

// Paints the frames of an animation in showing order onto one canvas.
class GifComposer {
  public:
    explicit GifComposer(const GifAnimation& animation) : anim_(animation) {}

    // The screen as it shows frame index (0 <= index < frames). Going forward
    // paints only the frames in between; going back starts again from frame 0.
    const Bitmap& Frame(std::size_t index);
    // Hands the canvas out (showing the frame painted last); the next Frame starts over.
    [[nodiscard]] Bitmap Release();

  private:
    void Restart();
    void PaintNext();

    const GifAnimation& anim_;
    Bitmap canvas_;
    std::size_t shown_ = 0; // frames painted so far (the canvas shows frame shown_ - 1)
    Bitmap saved_;          // under the last frame, when its disposal is Previous
};

} // namespace zul::pic

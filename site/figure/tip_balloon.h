// The tip balloon's logic: the hex texts of messages.ini, which tip shows
// next and what is written back, and where the balloon stands against the
// point it shows.
#pragma once

#include <optional>
#include <string>

namespace zul::figure {

inline constexpr int kBalloonWidth = 204;
inline constexpr int kBalloonHeight = 175;
inline constexpr int kMaxLoopCount = 5;

// Two hexadecimal digits a byte (an odd last digit is read alone; a pair
// without a hex digit gives 0); the text ends at the first zero byte.
[[nodiscard]] std::string DecodeHexText(const std::string& hex);

// Section [n] of messages.ini as the balloon reads it.
struct TipSection {
    int loopCount = 0;
    int messageNum = 0;
    int messageCount = 0;
};
// What showing a tip does: the tip shown and the values written back.
struct TipStep {
    int shown = 0;
    int messageNumWritten = 0;
    std::optional<int> loopCountWritten;
};
// ShowTip: the next tip, wrapping to the first and counting the wrap (up to 5).
[[nodiscard]] TipStep NextTip(const TipSection& section);
// ">>": the tip MESSAGENUM, the one after it written.
[[nodiscard]] TipStep ForwardTip(const TipSection& section);
// "<<": the tip before the one shown (the last before the first).
[[nodiscard]] TipStep BackTip(const TipSection& section, int shown);

struct BalloonPlace {
    int left = 0, top = 0;
    bool below = false;     // the balloon hangs below the point (mirrored top to bottom)
    bool toTheLeft = false; // it opens to the left of the point (mirrored left to right)
    bool operator==(const BalloonPlace&) const = default;
};
// Where the balloon pointing at screen point (x, y) stands.
[[nodiscard]] BalloonPlace PlaceBalloon(int x, int y, int screenWidth);

// A dragged balloon moves each way only by offsets of at least 5 pixels.
[[nodiscard]] int DragStep(int offset);

} // namespace zul::figure

// The scroll control's Custom record and arithmetic: the picture source, the
// scroll bar's kind and steps, its sixteen option flags and how they make the
// scroll bar's option word, and the published values. Portable; the kind's
// window (scroll_control_win.h) is a layer over it.
#pragma once

#include "site/controls/simple_kinds.h"
#include "site/site_messages.h"

#include <array>
#include <cstdint>
#include <string>

class TIStringParams;

namespace zul::site::kinds {

// One option flag of the record: the caption its dialog shows and the bit it
// sets in the scroll bar's option word.
struct ScrollFlag {
    const char* caption;
    std::int32_t bit;
};
inline constexpr int kScrollFlagCount = 16;
// In the record's order.
inline constexpr std::array<ScrollFlag, kScrollFlagCount> kScrollFlags{{
    {"Thumb Animation", 0x2},
    {"Track Animation", 0x4},
    {"Thumb On Track", 0x8},
    {"Thumb Rotate", 0x10},
    {"Bottom Track Fixed", 0x80},
    {"Thumb Pos Inverse", 0x200000},
    {"Dyn Thumb Click", 0x800},
    {"Dyn Thumb Change", 0x1000},
    {"Dyn Thumb Rotate", 0x2000},
    {"Dyn Track Click", 0x4000},
    {"Dyn Track Change", 0x8000},
    {"Dyn Arrow Click", 0x10000},
    {"Dyn Arrow Change", 0x20000},
    {"Thumb Inertion", 0x40000},
    {"Track Fixed", 0x80000},
    {"Path Strech", 0x100000},
}};
// A track click jumps to the clicked place: always on for a scroll control.
inline constexpr std::int32_t kScrollTrackClickJump = 0x100;

struct ScrollControlRecord {
    std::string picturePath;      // short form ('#', '$'); a file base or a collection (.pcl)
    std::string nameInCollection; // item prefix; empty or "none": separate files
    std::int32_t vertical = 1;    // the scroll bar's kind: 1 vertical, anything else horizontal
    bool pathed = false;
    std::int32_t lineStep = 1;
    std::int32_t pageStep = 5;
    std::int32_t thumbMax = 100;
    // Thumb On Track on, every other flag off.
    std::array<bool, kScrollFlagCount> flags{false, false, true};
    // Optional, after the message lists: the thumb is hidden while the page's
    // player face has no song playing or paused (a position bar that stays
    // empty until a song plays).
    bool thumbWhilePlaying = false;
};

// Reads the record; Empty: no picture path, so no scroll bar is made.
// changed: sent when the user moves the thumb; finished: when a change ends.
RecordRead ReadScrollControl(TIStringParams& custom, ScrollControlRecord& r, TIArraySiteMsgs& changed,
                             TIArraySiteMsgs& finished);

// The scroll bar's option word from the one it has: the track-click jump set,
// each flag's bit set or cleared, every other bit kept.
[[nodiscard]] std::int32_t ScrollControlStyle(std::int32_t current,
                                              const std::array<bool, kScrollFlagCount>& flags);

// Whether the name in collection means separate picture files.
[[nodiscard]] bool PicturesAreFiles(const std::string& nameInCollection);

// The values the control publishes after every change.
struct ScrollValues {
    std::int32_t pos = 0, percent = 0, max = 0;
};
[[nodiscard]] ScrollValues ScrollControlValues(std::int32_t position, std::int32_t max);

// A scroll bar's notification (position in the high word, event code in the
// low word): the code that ends a change, after which only the change-finished
// messages go out.
inline constexpr std::int32_t kScrollEndChange = 8;
[[nodiscard]] inline bool EndsChange(std::uint32_t wParam) {
    return (wParam & 0xFFFF) == static_cast<std::uint32_t>(kScrollEndChange);
}

} // namespace zul::site::kinds

// What the player face shows and what its commands do to the volume and the
// balance, apart from its window: the title line (or the transfer status in
// its place), the two time labels, the format text, the position in percent,
// the volume and balance arithmetic, and which bound controls a notification
// refreshes. The control feeds it the front player's values.
#pragma once

#include "core/status_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zul::site {

// The bound controls a refresh reaches, one bit each.
enum FacePart : std::uint32_t {
    kFaceTitle = 0x2,
    kFaceFormat = 0x4,
    kFaceVolumeScroll = 0x20,
    kFaceVolumeLabel = 0x40,
    kFaceBitRate = 0x80,
    kFaceSampleRate = 0x100,
    kFaceShuffle = 0x200,
    kFaceRepeat = 0x400,
    kFaceMute = 0x800,
    kFacePlay = 0x1000,
    kFacePause = 0x2000,
    kFaceStop = 0x4000,
    kFaceBalance = 0x8000,
};
// The sets refreshed together.
inline constexpr std::uint32_t kFaceAll = 0xFFE7;     // at window creation
inline constexpr std::uint32_t kFaceStarted = 0x7987; // a song started
inline constexpr std::uint32_t kFaceLengthLearnt = 0x7187;
inline constexpr std::uint32_t kFaceButtons = 0x7000;
inline constexpr std::uint32_t kFaceVolume = 0x8060; // volume scroll and label, balance
inline constexpr std::uint32_t kFaceVolumeOnly = 0x60;
inline constexpr std::uint32_t kFaceRates = 0x180;
inline constexpr std::uint32_t kFaceTitleOnly = 0x3;

// A play time as the player reports it.
struct FaceTime {
    int hours = 0, minutes = 0, seconds = 0;
    [[nodiscard]] int InSeconds() const { return hours * 3600 + minutes * 60 + seconds; }
};

// The title line: the transfer status when the status mask is one of the
// status codes alone, else the song's title framed by its length ("" when the
// element has no description). listPath is the playing element's list path;
// its last component names the list unless it is "Last Opened" or the user
// chose not to see lists in titles.
[[nodiscard]] std::string FaceTitle(int statusMask, const std::string& host, const FaceTime& length,
                                    const std::string& description, const std::string& listPath,
                                    bool showListInTitle);

// The minutes and seconds labels at a position: the time played, or the time
// left of a song lengthSeconds long.
[[nodiscard]] std::pair<std::string, std::string> FaceTimeLabels(bool remaining, const FaceTime& position,
                                                                 int lengthSeconds);

// The format label: the element's lower-case extension, or the player's
// format name when the extension is longer than 4 characters or is "cgi".
[[nodiscard]] std::string FaceFormatText(const std::string& elementPath, const std::string& formatTag);

// The position in percent (whole); 0 while the length is unknown.
[[nodiscard]] int FacePercent(const FaceTime& position, int lengthSeconds);

// The volume word (0..65535) after SM_APLAYER_SETVOLUME with parameter l:
// 100001..100100 raise it, 200001..200100 lower it, anything else is a
// percentage. None when a percentage gives the word already kept.
[[nodiscard]] std::optional<int> FaceVolumeAfter(std::uint32_t l, int kept);
// The volume scroll's position and the volume label's number for a word.
[[nodiscard]] int FaceVolumePercent(int word);

// The balance (-128..128) for SM_APLAYER_SETBALANCE's percentage, and the
// balance scroll's position for a balance.
[[nodiscard]] int FaceBalanceFromPercent(std::uint32_t percent);
[[nodiscard]] int FaceBalancePosition(int balance);

} // namespace zul::site

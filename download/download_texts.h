// What the downloader window shows of an item while it is fetched: its
// progress, the time still needed, the total size and the speed, worked out
// from the item's record and the milliseconds its run has taken, and the row
// and session texts made of them. Sizes read in KB below 1 MB and in MB from
// there, with one decimal digit when it is not 0 (1536 bytes "1.4KB",
// 2097152 bytes "2MB"). Locations are shown without the user name and
// password a URL may carry.
#pragma once

#include <cstdint>
#include <string>

#include "download/download_list.h"

namespace zul::download {

// "1.4KB", "0.9KB", "2MB": v bytes as the columns show sizes.
[[nodiscard]] std::string SizeText(std::int64_t v);
// The speed of `received` bytes in `elapsedMs` milliseconds, per 1024 ms:
// "12.5KB/sec", "3MB/sec".
[[nodiscard]] std::string SpeedText(std::int64_t received, std::int64_t elapsedMs);
// A number of seconds as "h:mm:ss", or "mm:ss" under an hour.
[[nodiscard]] std::string TimeText(std::int64_t seconds);

struct ItemTexts {
    std::string name;     // the file name of the target
    std::string progress; // "68%", the loaded size while the total is not announced, or "??"
    std::string time;     // what is still needed, or "??"
    std::string total;    // the total size, or "??"
    std::string speed;    // of this run, or "??"
    std::string source;   // the location, without credentials
};
// The texts of an item whose run has taken elapsedMs so far.
[[nodiscard]] ItemTexts MakeItemTexts(const TProcessInfo& item, std::int64_t elapsedMs);

// The item's row: its six texts joined by ";" (the column separator).
[[nodiscard]] std::string RowText(const ItemTexts& t);
// A collapsed session shows its running item after its name.
[[nodiscard]] std::string CollapsedSessionText(const std::string& sessionName, const ItemTexts& t);

// The status bar's panels for a selected node: the library list the item
// belongs to, without the library folder and the backslash after it ("Playlist:
// " and the rest of the path; a list outside the library folder whole), and
// how often it was resumed.
[[nodiscard]] std::string PlaylistPanelText(const std::string& listFile, const std::string& listsDir);
[[nodiscard]] std::string ResumesPanelText(int failures);

// The seek bar (0 to 100) for a position of a play length in whole seconds;
// 0 while the length is not known.
[[nodiscard]] int SeekBarPosition(int positionSeconds, int lengthSeconds);
// The player's position (in its own units) for a seek bar position.
[[nodiscard]] int SeekTarget(int barPosition, int lengthUnits);

// The transfer animation's next frame (1 to 9): the frames run up and down
// between the ends, the direction turning at 9 and at 1. The direction is
// the window's, shared by every running item.
[[nodiscard]] int NextAnimationFrame(int frame, int& direction);

// A location as the window, status texts and logs may show it: a URL's
// "user:password@" is dropped; other texts come back unchanged.
[[nodiscard]] std::string ShownLocation(const std::string& location);

} // namespace zul::download

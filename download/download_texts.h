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

// A location as the window, status texts and logs may show it: a URL's
// "user:password@" is dropped; other texts come back unchanged.
[[nodiscard]] std::string ShownLocation(const std::string& location);

} // namespace zul::download

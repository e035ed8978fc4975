#include "download/download_texts.h"

#include "net/url_texts.h"

#include <algorithm>
#include <cctype>

namespace zul::download {

namespace {

constexpr std::int64_t kKB = 1024, kMB = 1048576;

// The tenth digit of v read in units of `unit`: the whole tenths past the
// whole units, worked out with the integer tenth of the unit (102 or 104857),
// which can make it come out one low or below 0; it is kept in 0 to 9.
std::int64_t TenthDigit(std::int64_t tenths, std::int64_t whole, std::int64_t unit) {
    const std::int64_t tenth = unit / 10;
    const std::int64_t digit = (tenths * tenth - whole * unit) / tenth;
    return std::clamp<std::int64_t>(digit, 0, 9);
}

std::string WithTenth(std::int64_t whole, std::int64_t digit) {
    std::string s = std::to_string(whole);
    if (digit != 0) s += "." + std::to_string(digit);
    return s;
}

std::string TwoDigits(std::int64_t v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

} // namespace

std::string SizeText(std::int64_t v) {
    const std::int64_t unit = v >= kMB ? kMB : kKB;
    const std::int64_t whole = v / unit;
    return WithTenth(whole, TenthDigit(v / (unit / 10), whole, unit)) + (unit == kMB ? "MB" : "KB");
}

std::string SpeedText(std::int64_t received, std::int64_t elapsedMs) {
    // A run not yet 1 ms old counts as 1 ms, so the speed stays a number.
    const double value = static_cast<double>(received) /
                         (static_cast<double>(std::max<std::int64_t>(elapsedMs, 1)) * 0.0009765625);
    const std::int64_t unit = value >= static_cast<double>(kMB) ? kMB : kKB;
    const std::int64_t whole = static_cast<std::int64_t>(value / static_cast<double>(unit));
    const std::int64_t tenths = static_cast<std::int64_t>(value / static_cast<double>(unit / 10));
    return WithTenth(whole, TenthDigit(tenths, whole, unit)) + (unit == kMB ? "MB" : "KB") + "/sec";
}

std::string TimeText(std::int64_t seconds) {
    const std::int64_t h = seconds / 3600, m = (seconds - 3600 * h) / 60, r = seconds - 3600 * h - 60 * m;
    return (h != 0 ? std::to_string(h) + ":" : std::string()) + TwoDigits(m) + ":" + TwoDigits(r);
}

ItemTexts MakeItemTexts(const TProcessInfo& item, std::int64_t elapsedMs) {
    ItemTexts t;
    const std::size_t slash = item.target.find_last_of("\\/");
    t.name = slash == std::string::npos ? item.target : item.target.substr(slash + 1);
    t.source = ShownLocation(item.source);
    t.progress = t.time = t.total = t.speed = "??";
    const std::int64_t total = item.totalSize, position = item.position;
    if (total == -1 || total == 0) return t;
    const std::int64_t received = position - item.bytesAtStart;
    if (received < 1) {
        t.progress = "0%";
    } else {
        if (total == -2) {
            t.progress = SizeText(position);
        } else {
            t.progress = std::to_string(position * 100 / total) + "%";
            const double remainingMs = static_cast<double>(total - position) / static_cast<double>(received) *
                                       static_cast<double>(std::max<std::int64_t>(elapsedMs, 0));
            t.time = TimeText(static_cast<std::int64_t>(remainingMs) / 1000);
        }
        t.speed = SpeedText(received, elapsedMs);
    }
    if (total >= 1) t.total = SizeText(total);
    return t;
}

std::string RowText(const ItemTexts& t) {
    return t.name + ";" + t.progress + ";" + t.time + ";" + t.total + ";" + t.speed + ";" + t.source;
}

std::string CollapsedSessionText(const std::string& sessionName, const ItemTexts& t) {
    return sessionName + " --> " + RowText(t);
}

std::string ShownLocation(const std::string& location) {
    return zul::net::StripURLCredentials(location);
}

std::string PlaylistPanelText(const std::string& listFile, const std::string& listsDir) {
    std::string shown = listFile;
    if (!listsDir.empty() && listFile.size() > listsDir.size() &&
        std::equal(listsDir.begin(), listsDir.end(), listFile.begin(),
                   [](char a, char b) {
                       return std::tolower(static_cast<unsigned char>(a)) ==
                              std::tolower(static_cast<unsigned char>(b));
                   }) &&
        listFile[listsDir.size()] == '\\')
        shown = listFile.substr(listsDir.size() + 1);
    return "Playlist:  " + shown;
}

std::string ResumesPanelText(int failures) {
    return "Resumed:  " + std::to_string(failures);
}

int SeekBarPosition(int positionSeconds, int lengthSeconds) {
    if (lengthSeconds <= 0) return 0;
    return static_cast<int>(static_cast<double>(positionSeconds) / lengthSeconds * 100.0);
}

int SeekTarget(int barPosition, int lengthUnits) {
    return static_cast<int>(barPosition * 0.01 * lengthUnits);
}

int NextAnimationFrame(int frame, int& direction) {
    if (frame >= 9) direction = -1;
    if (frame <= 1) direction = 1;
    return frame + direction;
}

} // namespace zul::download

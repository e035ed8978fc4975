#include "audio/player_text.h"

#include <algorithm>

namespace zul::audio {

std::uint32_t HMSToSeconds(const PlayTime& t) noexcept {
    return t[0] * 3600u + t[1] * 60u + t[2];
}

PlayTime MillisecondsToHMS(std::uint32_t ms) noexcept {
    if (ms == 0) return {0, 0, 0};
    const std::uint32_t s = ms / 1000;
    const std::uint32_t h = s / 3600;
    const std::uint32_t m = (s - h * 3600) / 60;
    const std::uint32_t sec = s - h * 3600 - m * 60;
    // A seconds field of 0 stays 0: two minutes read 0:02:00.
    return {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(sec)};
}

std::uint16_t MonoOfPacked(std::uint32_t packed) noexcept {
    return static_cast<std::uint16_t>(std::max(packed >> 16, packed & 0xFFFF));
}

int BalanceOfPacked(std::uint32_t packed) noexcept {
    const int h = static_cast<int>(packed >> 16);
    const int l = static_cast<int>(packed & 0xFFFF);
    if (h + l == 0) return 0;
    return (h - l) / 512;
}

std::uint32_t PackedForBalance(std::uint16_t mono, int n) noexcept {
    const int m = mono;
    int high = m, low = m;
    if (n > 0)
        high = m - m * n / 128;
    else if (n < 0)
        low = m + m * n / 128;
    return (static_cast<std::uint32_t>(high & 0xFFFF) << 16) | static_cast<std::uint32_t>(low & 0xFFFF);
}

std::string UpperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string TypeOfLocation(std::string_view location) {
    const auto dot = location.rfind('.');
    return std::string(dot == std::string_view::npos ? location : location.substr(dot + 1));
}

std::string FileNameOf(std::string_view path) {
    const auto slash = path.rfind('\\');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    if (what.empty()) return text;
    std::size_t pos = 0;
    while ((pos = text.find(what, pos)) != std::string::npos) {
        text.replace(pos, what.size(), with);
        pos += with.size();
    }
    return text;
}

std::string MapDisplayTitle(std::string title, bool spaceFrom20, bool underscoreToSpace) {
    if (spaceFrom20) title = ReplaceAll(std::move(title), "%20", " ");
    for (char& c : title) {
        if (c == '[')
            c = '(';
        else if (c == ']')
            c = ')';
        else if (c == '_' && underscoreToSpace)
            c = ' ';
    }
    return title;
}

std::vector<std::string> SplitCommaText(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view item = text.substr(start, end - start);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        if (!item.empty()) out.emplace_back(item);
        start = end + 1;
    }
    return out;
}

namespace {
std::string JoinMask(const std::vector<std::string>& exts) {
    std::string r;
    for (std::size_t i = 0; i < exts.size(); ++i) {
        if (i) r += ';';
        r += "*.";
        r += exts[i];
    }
    return r;
}
} // namespace

std::string MpegExtensionMask(const std::vector<std::string>& advExts) {
    std::string r = "*.MP2;*.MP3;*.M3U;*.PLS";
    if (!advExts.empty()) r += ";" + JoinMask(advExts);
    return r;
}

std::string MpegFilesFilter(const std::vector<std::string>& advExts) {
    std::string r =
        "MPEG Audio Files (*.MP2;*.MP3)|*.MP2;*.MP3|WinAmp Playlist files (*.M3U;*.PLS)|*.M3U;*.PLS";
    if (!advExts.empty()) {
        const std::string joined = JoinMask(advExts);
        r += "|Advanced Types (" + joined + ")|" + joined;
    }
    return r;
}

bool MpegClaimsType(std::string_view type, const std::vector<std::string>& advExts) {
    const std::string t = UpperAscii(type);
    if (t == "MP3" || t == "MP2" || t == "M3U" || t == "PLS") return true;
    // The content types the kind announces (a caught link may name only its
    // type), upper-cased as the front asks.
    if (t == "AUDIO/MPEG" || t == "AUDIO/X-SCPLS") return true;
    return std::any_of(advExts.begin(), advExts.end(),
                       [&](const std::string& e) { return UpperAscii(e) == t; });
}

bool IsMpegWaveHeader(std::span<const std::uint8_t> header) noexcept {
    if (header.size() < 22) return false;
    return (header[20] | (header[21] << 8)) == 85;
}

std::string Id3v1Title(std::span<const std::uint8_t> tail) {
    if (tail.size() < 33 || tail[0] != 'T' || tail[1] != 'A' || tail[2] != 'G') return {};
    std::string title;
    for (std::size_t i = 3; i < 33 && tail[i] != 0; ++i)
        title += static_cast<char>(tail[i]);
    while (!title.empty() && static_cast<unsigned char>(title.back()) <= ' ')
        title.pop_back();
    for (char& c : title)
        if (c == '\\') c = '|';
    return title;
}

std::string JoinFilesFilter(const std::vector<std::string>& masks, const std::vector<std::string>& filters) {
    std::string r = "All supported types|";
    bool first = true;
    for (const auto& m : masks) {
        if (m.empty()) continue;
        if (!first) r += ';';
        r += m;
        first = false;
    }
    for (auto f : filters) {
        if (!f.empty() && f.back() == '|') f.pop_back();
        if (f.empty()) continue;
        r += '|';
        r += f;
    }
    return r + "|All files (*.*)|*.*";
}

std::string JoinStreamsMask(const std::vector<std::string>& masks) {
    std::string r = "All supported types|";
    for (std::size_t i = 0; i < masks.size(); ++i) {
        if (i) r += ';';
        r += masks[i];
    }
    return r;
}

std::string JoinStreamsFilter(const std::vector<std::string>& masks,
                              const std::vector<std::string>& filters) {
    std::string r = JoinStreamsMask(masks);
    for (auto f : filters) {
        if (!f.empty() && f.back() == '|') f.pop_back();
        if (f.empty()) continue;
        r += '|';
        r += f;
    }
    return r;
}

void RemoveDuplicates(std::vector<std::string>& list) {
    std::vector<std::string> out;
    for (auto& s : list)
        if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(std::move(s));
    list.swap(out);
}

std::string ExtensionsMask(const std::vector<std::string>& extensions) {
    std::vector<std::string> list = extensions;
    RemoveDuplicates(list);
    return JoinMask(list);
}

std::optional<std::string> NameFromTitle(std::string_view name, std::string_view fileName,
                                         std::string_view title) {
    if (fileName.empty() || title == name) return std::nullopt;
    bool bearsFileName = name == fileName;
    if (!bearsFileName && name.size() > fileName.size() && name.ends_with(fileName)) {
        const std::string_view number = name.substr(0, name.size() - fileName.size());
        bearsFileName =
            std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    if (!bearsFileName) return std::nullopt;
    return std::string(title);
}

} // namespace zul::audio

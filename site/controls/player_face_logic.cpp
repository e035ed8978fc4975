#include "site/controls/player_face_logic.h"

#include <algorithm>
#include <cctype>

namespace zul::site {

namespace {

std::string TwoDigits(int n) {
    return (n >= 0 && n <= 9 ? "0" : "") + std::to_string(n);
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::string FaceTitle(int statusMask, const std::string& host, const FaceTime& length,
                      const std::string& description, const std::string& listPath, bool showListInTitle) {
    switch (statusMask) {
    case status::kStatusConnecting:
        return "   connecting " + host;
    case status::kStatusReceived:
    case status::kStatusReceiving:
        return "   receiving data from " + host;
    case status::kStatusBuffering:
        return "  buffering  ";
    default:
        break;
    }
    if (description.empty()) return {};
    const std::string l = TwoDigits(length.minutes) + ":" + TwoDigits(length.seconds); // hours are not shown
    std::string list;
    if (showListInTitle) {
        const std::size_t slash = listPath.find_last_of("\\/");
        list = (slash == std::string::npos ? listPath : listPath.substr(slash + 1)) + " - ";
        if (Lower(list) == "last opened - ") list.clear();
    }
    return "    [ " + l + " ]  " + list + description + " ***       " + " [ " + l + " ]     ";
}

std::pair<std::string, std::string> FaceTimeLabels(bool remaining, const FaceTime& position,
                                                   int lengthSeconds) {
    if (!remaining) return {" " + TwoDigits(position.minutes) + " :", TwoDigits(position.seconds)};
    const int left = lengthSeconds - position.InSeconds();
    const int minutes = std::max(0, left / 60), seconds = std::max(0, left % 60);
    return {"-" + TwoDigits(minutes) + " :", TwoDigits(seconds)};
}

std::string FaceFormatText(const std::string& elementPath, const std::string& formatTag) {
    const std::size_t slash = elementPath.find_last_of("\\/");
    const std::size_t dot = elementPath.rfind('.');
    std::string ext;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        ext = Lower(elementPath.substr(dot + 1));
    if (ext.size() > 4 || ext == "cgi") return formatTag;
    return ext;
}

int FacePercent(const FaceTime& position, int lengthSeconds) {
    if (lengthSeconds <= 0) return 0;
    return static_cast<int>(static_cast<long long>(position.InSeconds()) * 100 / lengthSeconds);
}

std::optional<int> FaceVolumeAfter(std::uint32_t l, int kept) {
    if (l >= 100001 && l <= 100100)
        return std::min(65535, kept + static_cast<int>((l - 100000) * 65535 / 100));
    if (l >= 200001 && l <= 200100) return std::max(0, kept - static_cast<int>((l - 200000) * 65535 / 100));
    const long long w = static_cast<long long>(l) * 65535 / 100;
    // A percentage past 100 would leave the word's range: it is cut to it.
    const int word = static_cast<int>(std::clamp<long long>(w, 0, 65535));
    if (word == kept) return std::nullopt;
    return word;
}

int FaceVolumePercent(int word) {
    return word * 100 / 65535;
}

int FaceBalanceFromPercent(std::uint32_t percent) {
    const long long b = static_cast<long long>(std::min<std::uint32_t>(percent, 100)) * 256 / 100 - 128;
    return static_cast<int>(b);
}

int FaceBalancePosition(int balance) {
    return (balance * 100 + 12800) / 256;
}

} // namespace zul::site

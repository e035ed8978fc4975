#include "download/preview_link.h"

#include "download/download_targets.h"
#include "net/url_texts.h"

#include <algorithm>

namespace zul::download {

namespace {

std::string Trimmed(std::string s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.back()))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && blank(s[i]))
        ++i;
    return s.substr(i);
}

// The value after the marker, from `from` on; npos when the marker is absent.
std::string ValueOf(const std::string& text, const std::string& marker, std::size_t from, bool& found) {
    const std::size_t at = text.find(marker, from);
    found = at != std::string::npos;
    if (!found) return {};
    const std::size_t start = at + marker.size();
    const std::size_t end = text.find("/*", start);
    return Trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

std::string TwoDigits(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

} // namespace

PreviewLink ParsePreviewCommand(const std::string& text) {
    PreviewLink link;
    bool found = false;
    link.contentType = ValueOf(text, "/*CONTENTTYPE:", 0, found);
    const std::size_t after = found ? text.find("/*CONTENTTYPE:") : 0;
    bool extension = false;
    const std::string ext = ValueOf(text, "/*EXTENSION:", after, extension);
    if (extension) link.contentType = ext;
    link.url = ValueOf(text, "/*URL:", 0, found);
    return link;
}

std::string PreviewLocation(const PreviewLink& link) {
    return link.url + " Content Type: " + link.contentType;
}

std::string PreviewTarget(const std::string& folder, const std::string& url) {
    std::string dir = folder;
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    const std::string name = zul::net::UnescapeSpaces(zul::net::GetURLFileName(url));
    // The name as the URL has it must pass too: its escapes could hide a
    // folder change that another program decodes.
    const std::size_t slash = url.rfind('/');
    const std::string raw = slash == std::string::npos ? url : url.substr(slash + 1);
    if (name.empty() || !IsSafeDownloadName(name) || !IsSafeDownloadName(raw.substr(0, raw.find('?'))))
        return dir + "Error.err";
    return dir + name;
}

std::string PreviewCaption(const std::string& url) {
    return "ZUL Preview - " + zul::net::UnescapeSpaces(zul::net::GetURLFileName(url));
}

std::string PreviewTimeText(int hours, int minutes, int seconds, int lengthSeconds, bool elapsed) {
    const int position = hours * 3600 + minutes * 60 + seconds;
    if (elapsed || position > lengthSeconds)
        return TwoDigits(hours * 60 + minutes) + " :" + TwoDigits(seconds);
    const int left = std::max(0, lengthSeconds - position);
    return "-" + TwoDigits(left / 60) + " :" + TwoDigits(left % 60);
}

int PreviewPositionBar(int positionSeconds, int lengthSeconds) {
    if (lengthSeconds <= 0) return 0;
    return static_cast<int>(static_cast<long long>(positionSeconds) * 100 / lengthSeconds);
}

int VolumeBarPosition(std::uint16_t volume) {
    return 100 - static_cast<int>(static_cast<std::uint32_t>(volume) * 100u / 65535u);
}

std::uint16_t VolumeOfBar(int barPosition) {
    const int bar = std::clamp(barPosition, 0, 100);
    return static_cast<std::uint16_t>((100 - bar) * 65535 / 100);
}

} // namespace zul::download

#include "browser/url_type.h"

#include "net/url_texts.h"

#include <algorithm>
#include <cctype>

namespace zul::browser {

bool IsPlayableContentType(const std::string& contentType) {
    static const char* const kPlayable[] = {"audio/x-pn-realaudio", "audio/mpeg", "video/x-ms-asf",
                                            "audio/x-scpls"};
    return std::any_of(std::begin(kPlayable), std::end(kPlayable),
                       [&](const char* t) { return contentType == t; });
}

TSFOURLType ProbeAnswer(const std::string& url, const std::string& contentType) {
    TSFOURLType answer;
    answer.url = url;
    answer.contentType = contentType;
    answer.type = IsPlayableContentType(contentType) ? TSFOURLType::kPlayable : TSFOURLType::kNotPlayable;
    return answer;
}

std::uint8_t TypeByExtension(const std::string& url,
                             const std::function<bool(const std::string& ext)>& canPlay) {
    std::string ext = zul::net::GetURLFileExt(url);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The player is asked first: a type it claims by name needs no probe,
    // whatever the server would send.
    if (!ext.empty() && canPlay && canPlay(ext)) return TSFOURLType::kPlayable;
    if (ext.empty() || ext == "htm" || ext == "html") return TSFOURLType::kNotPlayable;
    return TSFOURLType::kPending;
}

} // namespace zul::browser

#include "browser/browser_clipboard.h"

#include "core/util/comma_text.h"

namespace zul::browser {

BrowserClipboardTexts LinkClipboardTexts(const std::vector<ChosenLink>& chosen,
                                         const std::string& listingAddress) {
    BrowserClipboardTexts out;
    std::vector<std::string> entries;
    if (chosen.empty()) {
        out.plain = listingAddress;
        entries.push_back(listingAddress + kContentTypeMarker);
    } else {
        for (const ChosenLink& link : chosen) {
            out.plain += link.address + "\r\n";
            entries.push_back(link.contentType.empty()
                                  ? link.address
                                  : link.address + kContentTypeMarker + link.contentType);
        }
    }
    out.list = zul::WriteCommaText(entries);
    return out;
}

BrowserClipboardTexts PathClipboardTexts(const std::vector<std::string>& chosen,
                                         const std::string& folderPath) {
    BrowserClipboardTexts out;
    if (chosen.empty()) {
        out.plain = folderPath;
        out.list = zul::WriteCommaText({folderPath});
        return out;
    }
    for (const std::string& path : chosen)
        out.plain += path + "\r\n";
    out.list = zul::WriteCommaText(chosen);
    return out;
}

BrowserClipboardEntry SplitBrowserEntry(const std::string& entry) {
    const std::size_t at = entry.find(kContentTypeMarker);
    if (at == std::string::npos) return {entry, {}};
    return {entry.substr(0, at), entry.substr(at + sizeof kContentTypeMarker - 1)};
}

} // namespace zul::browser

#include "download/plugin_download.h"

#include <algorithm>

#include "core/util/comma_text.h"
#include "net/url_texts.h"

namespace zul::download {
namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool Blank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

bool IsPluginKind(std::string_view name) {
    return name == "RA" || name == "NS";
}

std::string PluginLibraryName(std::string_view name) {
    return std::string(name) + "PLUG.DLL";
}

std::string RedirectUrl(const std::string& prefix, const std::string& name) {
    return prefix + name + "redirect.txt";
}

std::string ArchiveUrlOf(std::string_view content) {
    content = content.substr(0, content.find('\0'));
    while (!content.empty() && Blank(content.front()))
        content.remove_prefix(1);
    while (!content.empty() && Blank(content.back()))
        content.remove_suffix(1);
    return std::string(content);
}

std::string ArchiveFileName(const std::string& url) {
    const std::string name = zul::net::GetURLFileName(url);
    if (name.find_first_of("/\\") != std::string::npos || !zul::zip::IsPlainEntryName(name)) return {};
    return name;
}

std::string RefusalOf(const std::vector<zul::zip::Entry>& entries, const std::string& name) {
    if (!IsPluginKind(name)) return "no plug-in of that kind is fetched";
    for (const zul::zip::Entry& e : entries)
        if (!zul::zip::IsPlainEntryName(e.name))
            return "the entry \"" + e.name + "\" leads outside its folder";
    const std::string library = PluginLibraryName(name);
    const bool holds = std::any_of(entries.begin(), entries.end(),
                                   [&](const zul::zip::Entry& e) { return Upper(e.name) == library; });
    return holds ? std::string() : "the archive holds no " + library;
}

std::string NamesWith(std::string_view names, const std::string& name) {
    std::vector<std::string> list = zul::ReadCommaText(names);
    list.push_back(name);
    return zul::WriteCommaText(list);
}

bool LiesInside(std::string_view folder, std::string_view temporary) {
    if (temporary.empty() || folder.size() <= temporary.size()) return false;
    return Upper(folder.substr(0, temporary.size())) == Upper(temporary);
}

} // namespace zul::download

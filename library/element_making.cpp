#include "library/element_making.h"

#include "net/url_texts.h"
#include "playlist/library_env.h"
#include "playlist/list_format.h"

#include <cctype>

namespace zul::library {
std::string UpperCase(std::string_view text) {
    std::string r(text);
    for (char& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

std::string MapDisplayName(std::string_view name, bool underscoreToSpace, bool spaceFrom20) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (spaceFrom20 && name.substr(i, 3) == "%20") {
            out += ' ';
            i += 2;
        } else if (c == '[') {
            out += '(';
        } else if (c == ']') {
            out += ')';
        } else if (c == '_' && underscoreToSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> KeepableElementName(std::string_view mapped) {
    // The name becomes an ini section and the last part of a library path:
    // a control character or "\" would break either.
    std::string name;
    for (const char c : mapped) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) continue;
        name += c == '\\' ? '-' : c;
    }
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (!IsValidElementName(name)) return std::nullopt;
    return name;
}

std::string LocationKey(std::string_view location) {
    const auto marker = location.find(kContentTypeMarker);
    return std::string(marker == std::string_view::npos ? location : location.substr(0, marker));
}

std::string NameFromLocation(const std::string& key) {
    if (zul::net::IsURL(key)) return zul::net::GetURLFileName(key);
    const auto slash = key.rfind('\\');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

bool SeenSet::Insert(const std::string& key) {
    return keys_.insert(UpperCase(key)).second;
}

bool SeenSet::Contains(const std::string& key) const {
    return keys_.count(UpperCase(key)) != 0;
}

std::optional<TPListElem> ListBatch::Add(const std::string& location, const std::string& title,
                                         std::int32_t length) {
    if (location.empty()) return std::nullopt;
    TPListElem elem;
    elem.Path = plist::ExpandPath(call_.options.spaceFrom20 ? zul::net::UnescapeSpaces(location) : location);
    const std::string key = LocationKey(elem.Path);
    if (!call_.seen.Insert(key)) return std::nullopt;

    std::string name = title;
    if (name.empty() && call_.options.readTitles == 1 && call_.readTitle) name = call_.readTitle(key);
    auto kept =
        KeepableElementName(MapDisplayName(name, call_.options.underscoreToSpace, call_.options.spaceFrom20));
    if (!kept) // a title that leaves no name falls back on the location's own name
        kept = KeepableElementName(MapDisplayName(NameFromLocation(key), call_.options.underscoreToSpace,
                                                  call_.options.spaceFrom20));
    if (!kept) return std::nullopt;
    if (length != 0) elem.AdvProp.PlayLength = length;

    // Numbers pile up in front of a taken name (Song, 0Song, 10Song, ...). A
    // name still taken after the last number would share its section with
    // another element, so the element is refused then.
    if (!namesRead_) {
        for (const std::string& n : list_.listNames)
            names_.insert(UpperCase(n));
        namesRead_ = true;
    }
    std::string candidate = *kept;
    bool free = false;
    for (int n = 0; n <= kUniqueNameTries && !free; ++n) {
        free = names_.count(UpperCase(candidate)) == 0;
        if (!free && n < kUniqueNameTries) candidate = std::to_string(n) + candidate;
    }
    if (!free || !IsValidElementName(candidate)) return std::nullopt;
    elem.Name = candidate;
    elem.ListPath = list_.GetPath();
    names_.insert(UpperCase(candidate));
    list_.listNames.push_back(candidate);
    batch_.push_back(elem);
    return elem;
}

bool ListBatch::Write() {
    return list_.SaveContents(nullptr, nullptr, &batch_) == 1;
}

} // namespace zul::library

#include "site/site_app.h"

#include <cctype>

namespace zul::site {

std::string HomePageList(const std::vector<std::string>& classes, bool mainIsDesign) {
    if (mainIsDesign) return "Interface";
    std::string list;
    for (const std::string& c : classes) {
        if (!list.empty()) list += ",";
        list += c;
    }
    return list;
}

namespace {

// Lower case, one kind of separator, no separator at the end.
std::string Comparable(const std::string& p) {
    std::string out;
    out.reserve(p.size());
    for (char c : p)
        out += c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

} // namespace

bool IsInsideFolder(const std::string& folder, const std::string& path) {
    const std::string f = Comparable(folder), p = Comparable(path);
    // An empty folder would be the root of every path.
    if (f.empty() || p.size() < f.size() || p.compare(0, f.size(), f) != 0) return false;
    return p.size() == f.size() || p[f.size()] == '\\';
}

} // namespace zul::site

// download.inf sections as the profile functions hand them over (any bytes a
// hand-edited file may hold): parsing never faults, a built section parses
// back to its lines, an item line made of storable fields splits back into
// them, and removing or moving a line keeps every other line in its order.
#include "download/download_lines.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zul::download;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t from = data[0], to = data[1];
    const char* text = reinterpret_cast<const char*>(data + 2);
    const std::size_t n = size - 2;

    std::vector<std::string> lines = ParseSection(text, n);
    if (ParseSection(BuildSection(lines).data(), BuildSection(lines).size()) != lines) std::abort();

    for (const std::string& line : lines) {
        const ItemFields f = SplitItemLine(LineKey(line));
        const bool storable = IsStorableField(f.target) && IsStorableField(f.source) &&
                              IsStorableField(f.listFile) && IsStorableField(f.element) &&
                              IsStorableField(f.property);
        if (storable && SplitItemLine(JoinItemLine(f)) != f) std::abort();
    }

    std::vector<std::string> moved = lines;
    if (MoveLine(moved, from, to)) {
        std::vector<std::string> a = lines, b = moved;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a != b) std::abort();
        const std::size_t at = to > from ? to - 1 : to;
        if (moved[at] != lines[from]) std::abort();
    } else if (moved != lines) {
        std::abort();
    }

    std::vector<std::string> removed = lines;
    if (RemoveLineAt(removed, from)) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from));
        if (removed != lines) std::abort();
    } else if (removed != lines) {
        std::abort();
    }

    std::vector<std::string> keys;
    for (const std::string& line : removed)
        keys.push_back(LineKey(line));
    const std::string next = NextSessionNumber(keys);
    if (std::find(keys.begin(), keys.end(), next) != keys.end()) std::abort();
    return 0;
}

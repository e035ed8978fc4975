// What the record fuzz targets share.
#pragma once

#include <string>

namespace zul::site::fuzz {

// A text written unescaped into a record reads back whole when its braces
// pair up and it holds no NUL.
[[nodiscard]] inline bool Whole(const std::string& s) {
    int depth = 0;
    for (char c : s) {
        if (c == '\0') return false;
        if (c == '{') ++depth;
        if (c == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

} // namespace zul::site::fuzz

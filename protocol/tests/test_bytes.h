// Byte runs written out in a test.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace peer::testing {

inline std::vector<std::uint8_t> B(std::initializer_list<int> v) {
    std::vector<std::uint8_t> out;
    for (int x : v)
        out.push_back(static_cast<std::uint8_t>(x));
    return out;
}

} // namespace peer::testing

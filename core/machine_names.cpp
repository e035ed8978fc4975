#include "core/machine_names.h"

#include <cstdlib>

namespace zul {

std::string MachineName(std::string_view name) {
    const char* seams = std::getenv("ZUL_TEST_SEAMS");
    const char* prefix = std::getenv("ZUL_TEST_NAME_PREFIX");
    if (!seams || std::string_view(seams) != "1" || !prefix) return std::string(name);
    std::string out(prefix);
    for (char& c : out)
        if (c == '\\') c = '_';
    out.append(name);
    return out;
}

} // namespace zul

// What the skin tests share: the third-party skins the skin_artefacts fixture
// makes in the build tree, and the case naming one of them as a folder or archive.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "editor/skins/skin_files.h"

namespace zul::skins::testing {

inline std::filesystem::path Artefacts() {
    const char* bin = std::getenv("ZUL_BINARY_DIR");
    return std::filesystem::path(bin ? bin : ".") / "test-skins";
}

struct RealSkin {
    const char* name;
    const char* packing; // "" for the folder, else the archive's extension
};
inline void PrintTo(const RealSkin& s, std::ostream* os) {
    *os << s.name << (*s.packing ? s.packing : " folder");
}
inline std::string CaseName(const RealSkin& s) {
    return std::string(s.name) + (*s.packing ? "Archive" : "Folder");
}
inline std::optional<SkinFiles> Open(const RealSkin& s, std::string* why) {
    if (*s.packing)
        return SkinFiles::FromZipFile((Artefacts() / (std::string(s.name) + s.packing)).string(), why);
    return SkinFiles::FromFolder((Artefacts() / s.name).string(), why);
}

} // namespace zul::skins::testing

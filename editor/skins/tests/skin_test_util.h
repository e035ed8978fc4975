// What the skin tests share: the third-party skins the skin_artefacts fixture
// makes in the build tree, and the case naming one of them as a folder or archive.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "core/util/pic_collection.h"
#include "editor/skins/skin_files.h"
#include "platform/picture/bmp_codec.h"
#include "testkit/files.h"

namespace zul::skins::testing {

inline std::filesystem::path Artefacts() {
    const char* bin = std::getenv("ZUL_BINARY_DIR");
    return std::filesystem::path(bin ? bin : ".") / "test-skins";
}

// The base collection the build draws.
inline std::string BaseCollectionPath() {
    const char* bin = std::getenv("ZUL_BINARY_DIR");
    return (std::filesystem::path(bin ? bin : ".") / "bin" / "Data" / "wampbase.pcl").string();
}

// A BMP file's pixels as 24-bit; empty when it cannot be read.
inline zul::pic::Bitmap ReadBmpFile(const std::filesystem::path& file) {
    const std::string s = zul::testkit::ReadAll(file);
    auto r = zul::pic::ReadBmp({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
    if (!r.bitmap) return zul::pic::Bitmap();
    r.bitmap->SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    return *r.bitmap;
}

// A picture of a collection file as 24-bit; empty when it holds none of the name.
inline zul::pic::Bitmap FromCollection(const std::string& file, const std::string& name) {
    TPicCollection c(file.c_str(), false);
    zul::pic::TPicture p;
    c.GetPicture(name.c_str(), &p);
    zul::pic::Bitmap b = p.Pixels();
    if (!b.Empty()) b.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    return b;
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

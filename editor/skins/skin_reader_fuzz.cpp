#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "editor/skins/skin_files.h"
#include "editor/skins/skin_reader.h"

// One unit is a skin archive: its skin files go through the bitmap reader and
// the text readers as a stranger's skin would. The same bytes are also read as
// each text file, so the text parsers see inputs no archive would carry.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto files = zul::skins::SkinFiles::FromZip(bytes, nullptr)) {
        // A small budget keeps a unit's work bounded by the bytes it brings.
        (void)zul::skins::ReadSkin(*files, std::int64_t(1) << 18);
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)zul::skins::ReadVisColors(zul::skins::SplitLines(text));
    const auto regions = zul::skins::ReadRegionTexts(text);
    for (int type = 0; type < 4; ++type)
        if (const auto* t = regions.ForType(type)) (void)zul::skins::RegionPolygons(*t);
    (void)zul::skins::RegionPolygons(
        {std::string(text.substr(0, size / 2)), std::string(text.substr(size / 2))});
    (void)zul::skins::ReadPlaylistLook(text);
    return 0;
}

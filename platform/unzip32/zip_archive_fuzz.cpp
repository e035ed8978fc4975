#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/unzip32/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> archive(data, size);
    const auto entries = zul::zip::ReadDirectory(archive);
    if (!entries) return 0;
    for (const zul::zip::Entry& e : *entries) {
        (void)zul::zip::IsPlainEntryName(e.name);
        // The bound keeps a unit's work proportional to what it could unpack.
        (void)zul::zip::ReadEntry(archive, e, 1 << 20);
    }
    return 0;
}

// The last bytes of any file as a tag: reading must not fault, and a tag that
// was read writes out to bytes that read back as the same tag.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "library/id3v1_tag.h"

using namespace zul::library;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto tag = ParseId3v1(bytes);
    if (!tag || size < static_cast<std::size_t>(kId3v1Size)) return 0;
    const auto written = FormatId3v1(*tag);
    const auto again = ParseId3v1(std::string_view(written.data(), written.size()));
    if (!again || !(*again == *tag)) std::abort();
    return 0;
}

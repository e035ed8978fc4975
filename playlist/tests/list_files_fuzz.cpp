// Library files and element blocks arrive from other users (mirrored lists,
// contents replies): parsing any bytes must stay in bounds, and what the
// profile writer produces must read back to the same values.
#include "playlist/list_format.h"
#include "playlist/profile_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const plist::ProfileFile f = plist::ProfileFile::Parse(bytes);
    const std::string once = f.Serialize();
    const plist::ProfileFile g = plist::ProfileFile::Parse(once);
    if (g.Serialize() != once) std::abort();
    for (const std::string& s : f.SectionNames())
        if (f.SectionPairs(s) != g.SectionPairs(s)) std::abort();

    TPListElem e;
    if (size <= 0x7fffffff) (void)ParseElementBlock(e, data, static_cast<std::int32_t>(size));
    (void)ParseAdvProp(bytes);
    return 0;
}

// Playlist bytes from anywhere: neither reader may fault, and every location
// either reader keeps is below 260 characters: a URL whose server part is
// printable ASCII, or an absolute path that resolves to itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/playlist_import.h"

using namespace zul::library;

namespace {

void Check(const PlaylistEntry& e) {
    if (e.location.empty() || e.location.size() >= 260) std::abort();
    if (const auto scheme = e.location.find("://"); scheme != std::string::npos) {
        const auto server = scheme + 3;
        const auto end = std::min(e.location.find_first_of("/?#", server), e.location.size());
        if (end == server) std::abort();
        for (std::size_t i = server; i < end; ++i) {
            const auto c = static_cast<unsigned char>(e.location[i]);
            if (c <= 0x20 || c >= 0x7F) std::abort();
        }
        return;
    }
    if (EntryLocation(e.location, "C:\\other") != e.location) std::abort();
    for (const char c : e.location)
        if (static_cast<unsigned char>(c) < 0x20) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const PlaylistEntry& e : ParseM3U(bytes, "D:\\lists\\sub"))
        Check(e);
    for (const PlaylistEntry& e : ParsePLS(bytes, "\\\\server\\share\\lists"))
        Check(e);
    return 0;
}

// Playlists another program wrote: the library_playlists fixture has GNOME's
// playlist library write M3U (with "/" and with "\" separators) and PLS files
// of the same four entries, and each must read as those entries.

#include "library/playlist_import.h"

#include "testkit/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zul::library {
namespace {

std::filesystem::path Written(const char* name) {
    const char* bin = std::getenv("ZUL_BINARY_DIR");
    return std::filesystem::path(bin ? bin : ".") / "test-playlists" / name;
}

TEST(PlaylistsOfAnotherProgram, ReadAsTheEntriesItWasGiven) {
    // Its M3U lines carry "#EXTINF:,title" (no length: an unknown one), its
    // PLS has no Length lines (none given) and a line of its own.
    const std::vector<PlaylistEntry> m3u = {
        {"E:\\Playlists\\Music\\Band\\one song.mp3", "Band - One Song", -1000},
        {"E:\\Playlists\\other.mp3", "Other", -1000},
        {"http://radio.example:8000/night", "Night Radio", -1000},
        {"E:\\Playlists\\Cafe & Co.mp3", "", -1000},
    };
    std::vector<PlaylistEntry> pls = m3u;
    for (auto& e : pls)
        e.length = 0;
    for (const char* name : {"totem.m3u", "totem-dos.m3u"}) {
        const std::string bytes = zul::testkit::ReadAll(Written(name));
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(ParseM3U(bytes, "E:\\Playlists"), m3u) << name << "\n" << bytes;
    }
    const std::string bytes = zul::testkit::ReadAll(Written("totem.pls"));
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(ParsePLS(bytes, "E:\\Playlists"), pls) << bytes;
}

} // namespace
} // namespace zul::library

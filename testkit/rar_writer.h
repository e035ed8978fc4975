// RAR archives for the tests, written from the published RAR 4 block layout
// (marker, archive header, one file header per entry, end of archive), every
// entry stored unpacked with its CRC-32. Independent of the program's reader:
// it shares no code with it, so an archive that the reader takes shows the
// reader follows the format, not itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zul::testkit {

struct RarEntry {
    std::string name;  // path inside the archive, folders split by '\'
    std::string bytes; // ignored for a folder
    bool folder = false;
};

// The archive's bytes; file CRC and header CRCs as the format gives them.
[[nodiscard]] std::string StoredRar(const std::vector<RarEntry>& entries);
// Writes StoredRar(entries) as the file.
void WriteStoredRar(const std::filesystem::path& file, const std::vector<RarEntry>& entries);

} // namespace zul::testkit

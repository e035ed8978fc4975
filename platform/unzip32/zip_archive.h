// Reading .zip archives held in memory: the central directory, and the bytes
// of one entry (stored or deflated), checked against the entry's CRC-32 and
// sizes. Archives come from outside (downloads, skins), so every offset and
// size is checked against the buffer before it is used, and an entry is never
// inflated past the size its directory record gives. Portable and fuzzed; the
// archive library of the program (unzip32_dll_win.cpp) writes what this reads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zul::zip {

struct Entry {
    std::string name; // as stored: parts separated by "/" (some tools write "\")
    std::uint16_t flags = 0;
    std::uint16_t method = 0; // 0 stored, 8 deflated
    std::uint32_t crc32 = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t headerOffset = 0; // of the entry's local header
    [[nodiscard]] bool IsFolder() const {
        return !name.empty() && (name.back() == '/' || name.back() == '\\');
    }
    [[nodiscard]] bool IsEncrypted() const { return (flags & 1) != 0; }
};

// The entries of the archive's central directory, in directory order; empty
// with the reason in *why when the buffer holds no readable directory.
[[nodiscard]] std::optional<std::vector<Entry>> ReadDirectory(std::span<const std::uint8_t> archive,
                                                              std::string* why = nullptr);

enum class EntryError { None, BadHeader, Encrypted, Method, Truncated, Corrupt, TooLarge, Checksum };

struct EntryBytes {
    std::vector<std::uint8_t> bytes;
    EntryError error = EntryError::None;
};

// The bytes of one entry of the directory ReadDirectory gave; refused
// (TooLarge) when the entry's size is above maxSize.
[[nodiscard]] EntryBytes ReadEntry(std::span<const std::uint8_t> archive, const Entry& entry,
                                   std::uint32_t maxSize);

[[nodiscard]] std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// An entry is written below the folder it is unpacked into only when its name
// is a plain relative path: no drive, no leading separator, no "." or ".."
// part, no empty part (but a trailing separator, which names a folder), no
// character the file system does not take, no part that Windows would trim
// into another name (a trailing dot or blank), and no device name.
[[nodiscard]] bool IsPlainEntryName(std::string_view name);

} // namespace zul::zip

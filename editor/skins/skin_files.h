// The files of a Winamp 2 skin, found by name without regard to letter case,
// from a folder or from a .wsz/.zip archive held in memory.
//
// Skins come from strangers, so only the files the converter reads are taken,
// each bounded in size, and only from the skin's own level: an archive entry
// below a sub-folder, or with a name that is not a plain file name, is not the
// skin's (the converter reads the unpacked folder's top level too); a folder
// entry that is a link or any other non-regular file is passed over.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zul::skins {

// A skin file larger than this is refused: the largest bitmap of a skin,
// eqmain.bmp, is 275 by 315 pixels (about 260 KB in 24 bits); 8 MB leaves room
// for oversized or 32-bit bitmaps without letting a stranger fill memory.
inline constexpr std::uint32_t kMaxSkinFileBytes = 8u << 20;
// Archive and folder entries looked at before the search gives up.
inline constexpr std::size_t kMaxSkinEntries = 4096;

// Lower-case names of every file the converter reads: the eleven skin
// bitmaps, the font and digit bitmaps, the play state pictures and the three text files.
[[nodiscard]] const std::vector<std::string>& SkinFileNames();

class SkinFiles {
  public:
    // Reads the skin's files from a folder. Nothing, with the reason, when the
    // folder cannot be listed or a skin file is too large or unreadable.
    [[nodiscard]] static std::optional<SkinFiles> FromFolder(const std::string& folder, std::string* why);
    // Reads them from a zip archive's bytes; nothing, with the reason, when the
    // archive has no readable directory or a skin file is damaged or too large.
    [[nodiscard]] static std::optional<SkinFiles> FromZip(std::span<const std::uint8_t> archive,
                                                          std::string* why);
    // Reads the archive file whole (refused above kMaxSkinArchiveBytes), then FromZip.
    [[nodiscard]] static std::optional<SkinFiles> FromZipFile(const std::string& path, std::string* why);

    // The bytes of a skin file by its name in any letter case; null when absent.
    [[nodiscard]] const std::vector<std::uint8_t>* Find(std::string_view name) const;
    [[nodiscard]] bool Has(std::string_view name) const { return Find(name) != nullptr; }
    [[nodiscard]] std::size_t Count() const { return files_.size(); }

    // Adds or replaces a file (tests and callers that already hold the bytes).
    void Put(std::string_view name, std::vector<std::uint8_t> bytes);

  private:
    std::map<std::string, std::vector<std::uint8_t>> files_; // lower-case name -> bytes
};

// 64 MB: skins are packed in a few hundred KB.
inline constexpr std::size_t kMaxSkinArchiveBytes = std::size_t(64) << 20;

[[nodiscard]] std::string LowerAscii(std::string_view text);

} // namespace zul::skins

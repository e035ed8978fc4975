// The ID3 version 1 tag: the last 128 bytes of a music file ("TAG", title,
// artist, album, year, comment, genre number). Writing puts the 128 bytes at
// the tag's place in one go and never cuts into the audio: a file whose tag
// went away since it was read gets a new tag appended, and an append that
// fails is taken back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zul::library {

inline constexpr int kId3v1Size = 128;
inline constexpr int kGenreCount = 148;
inline constexpr int kNoGenre = 255;

struct Id3v1Tag {
    std::string title, artist, album, year, comment; // 30, 30, 30, 4 and 30 bytes at most
    int genre = kNoGenre;
    bool operator==(const Id3v1Tag&) const = default;
};

// Genre names 0 to 79 of the tag's own list and 80 to 147 of the extended
// list; nothing outside.
[[nodiscard]] std::optional<std::string_view> GenreName(int number);
// The genre numbers in the order of their names (the dialog's sorted list).
[[nodiscard]] std::vector<int> GenresByName();

// The tag in 128 bytes; nothing when they do not start with "TAG" in any
// letter case (fewer bytes: only that header is looked at). Texts end at their
// first zero byte or at their width.
[[nodiscard]] std::optional<Id3v1Tag> ParseId3v1(std::string_view last128);
// The 128 bytes of a tag: "TAG", each text in a field of blanks followed by a
// zero byte when it is shorter than the field (cut to the field's width).
[[nodiscard]] std::array<char, kId3v1Size> FormatId3v1(const Id3v1Tag& tag);

// A file's name without folder and extension: the title of a file without a tag.
[[nodiscard]] std::string TitleFromFileName(std::string_view path);

struct TagFile {
    bool exists = false;
    bool hasTag = false;
    Id3v1Tag tag; // title from the file name when it has no tag
};
[[nodiscard]] TagFile ReadTagFile(const std::string& path);

enum class TagWrite {
    Done,
    NoFile,     // the file is not there (nothing to do)
    CannotOpen, // not writable: read-only, locked
    Failed,     // the write itself failed; the file is as it was
};
// Writes the tag over the file's tag when it has one, else appends it.
[[nodiscard]] TagWrite WriteTagFile(const std::string& path, const Id3v1Tag& tag);
// Cuts the tag off; Done also when there was none (the file unchanged).
[[nodiscard]] TagWrite RemoveTagFile(const std::string& path);

} // namespace zul::library

// M3U and PLS playlists read into list elements. Entries resolve against the
// playlist's own folder; URLs stay as they are. An entry that names a device,
// a stream of a file, or a path the system could not open is refused, and the
// rest of the playlist goes on.
#pragma once

#include "library/element_making.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zul::library {

struct PlaylistEntry {
    std::string location;    // absolute path or URL
    std::string title;       // empty: none given
    std::int32_t length = 0; // milliseconds; 0 none given
    bool operator==(const PlaylistEntry&) const = default;
};

enum class PlaylistKind { None, M3U, PLS };
// By the text after the last "." in any letter case (".m3u8" is none).
[[nodiscard]] PlaylistKind PlaylistKindOf(std::string_view name);

// The folder relative entries of a playlist file resolve against: the name up
// to its last "\" or ":".
[[nodiscard]] std::string PlaylistFolder(std::string_view file);

// An entry's location: leading blanks dropped, control characters dropped,
// a URL ("scheme://...") unchanged, anything else made absolute against the
// folder with "." and ".." resolved. Empty when the entry is refused: nothing
// left, a device ("CON", "COM1.txt", "\\.\..."), a ":" past the drive (a file's
// stream), a wildcard or other character no file name holds, a URL whose
// server part is empty or holds blanks or bytes above 0x7F, or a location
// (path or URL) of 260 characters or more.
[[nodiscard]] std::string EntryLocation(std::string_view raw, std::string_view folder);

// The entries of the texts, in file order, entries without a location left out.
[[nodiscard]] std::vector<PlaylistEntry> ParseM3U(std::string_view bytes, std::string_view folder);
[[nodiscard]] std::vector<PlaylistEntry> ParsePLS(std::string_view bytes, std::string_view folder);

// Reads a playlist file. Nothing when an M3U file cannot be read; a PLS file
// that cannot be read has no entries.
[[nodiscard]] std::optional<std::vector<PlaylistEntry>> ReadPlaylist(const std::string& file);

// The name of the list a playlist becomes: the description's file name
// without folder and extension, with characters no file name may hold turned
// into "-"; "Playlist" when nothing usable is left.
[[nodiscard]] std::string PlaylistListName(std::string_view description);

struct ImportOutcome {
    bool childMade = false;
    std::string childName;            // the child list, when one was made
    std::vector<TPListElem> elements; // the new elements, in entry order
};

// Imports one playlist file. Without asList the elements join the target's
// batch (written with it by the caller). With asList a child list named after
// the description is made in the target (a list file becomes a folder first)
// and written at once; when the playlist cannot be read it stays, empty. The
// target's folder names take the child in, so a later write of the target
// keeps it. targetBatch must be the batch of target.
ImportOutcome ImportPlaylist(const std::string& file, const std::string& description, TPList& target,
                             bool asList, ListBatch& targetBatch, AddingCall& call);

} // namespace zul::library

// File-system access of the playlist library. Paths are the system's own
// backslash texts; the Win32 build passes them to the ANSI file functions, the
// native build (tests under the sanitizers) maps "\" to "/".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plist::fs {

struct Entry {
    std::string name;
    bool isDir = false;
    bool isReparse = false; // junction, mount point or symbolic link: never descended into
    std::uint64_t size = 0; // bytes of a file as the listing gives it
};

[[nodiscard]] bool FileExists(const std::string& path); // a file, not a folder
[[nodiscard]] bool DirExists(const std::string& path);
[[nodiscard]] bool Exists(const std::string& path);
[[nodiscard]] bool IsReparsePoint(const std::string& path);
[[nodiscard]] bool CreateDir(const std::string& path);
[[nodiscard]] bool RemoveDir(const std::string& path);
[[nodiscard]] bool RemoveFile(const std::string& path);
// Clears read-only and similar attributes so that the file can be deleted.
[[nodiscard]] bool SetNormalAttributes(const std::string& path);
[[nodiscard]] bool CopyFileTo(const std::string& from, const std::string& to, bool overwrite);
// Renames; fails when the target exists.
[[nodiscard]] bool MoveFileTo(const std::string& from, const std::string& to);
// Creates an empty file; fails when something of that name exists.
[[nodiscard]] bool CreateNewFile(const std::string& path);
// Entries of a folder without "." and "..", in one sweep of the folder; false
// when it cannot be listed.
[[nodiscard]] bool ListDir(const std::string& path, std::vector<Entry>& out);
// The entries whose names hold mark (a text without wildcards), found by the
// system's own name search: cheap for a large folder holding none.
[[nodiscard]] bool ListDirHolding(const std::string& path, const std::string& mark, std::vector<Entry>& out);
// Absolute path with "." and ".." resolved and no trailing "\" (empty on failure).
[[nodiscard]] std::string FullPath(const std::string& path);

[[nodiscard]] bool ReadFile(const std::string& path, std::string& out, bool& missing);
// Writes the file whole through the suite's writer (core/util/file_writer.h).
[[nodiscard]] bool WriteFileAtomic(const std::string& path, std::string_view bytes);

} // namespace plist::fs

// Helpers shared by the library model's source files.
#pragma once

#include "playlist/plist.h"
#include "playlist/profile_file.h"

#include <string>

namespace plist {

// The folder's own list file: folder + "\_" + the folder's last component.
[[nodiscard]] std::string OwnListFile(const std::string& folder);
[[nodiscard]] inline std::string DirInfoFile(const std::string& folder) {
    return folder + "\\dirinfo.di";
}

[[nodiscard]] ProfileFile LoadIni(const std::string& file);

// Values of [List] in key order as the file holds them.
[[nodiscard]] std::vector<std::string> ListValues(const ProfileFile& ini);
// Appends a value under key (number of keys + 1).
void AppendListValue(ProfileFile& ini, const std::string& value);
// Removes the entry at 0-based position n: later keys move down one, the last
// key goes (keys being the decimal numbers from 1).
void ShiftListDown(ProfileFile& ini, int n);

// A child name that is safe to join to its folder for a disk operation.
[[nodiscard]] bool SafeChildName(const std::string& name, const std::string& folder);

// Creation primitives on a folder path (the node operations wrap them).
[[nodiscard]] int CreateChildIn(const std::string& folder, std::string& name, bool unique, bool listInFolder,
                                bool checkName);
[[nodiscard]] int CreateSubFolderIn(const std::string& folder, std::string& name, bool unique,
                                    bool listInFolder);

// Names with a decimal prefix: plain, then "0" + name ... (count - 1 candidates numbered).
[[nodiscard]] std::string Candidate(const std::string& name, int i);

} // namespace plist

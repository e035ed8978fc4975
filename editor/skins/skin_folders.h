// The file-tree operations of the skins manager: deleting skin files (or all
// files) below a folder, testing a folder for skins, and copying skins from
// one folder to another. Names are compared without regard to letter case.
// A link met on the way is neither followed nor deleted through: a skin folder
// comes from a stranger and must not lead an operation elsewhere.
#pragma once

#include <string>
#include <vector>

namespace zul::skins {

using NameList = std::vector<std::string>;

// Deletes, in the folder (and with recursive in its sub-folders), the files
// named in the list (every file when names is null) and any file whose name
// holds ".ZIP"; read-only files are made writable first. removeFolders: each
// folder walked is removed afterwards when it has become empty.
void DeleteFiles(const std::string& folder, bool removeFolders, const NameList* names, bool recursive);

// True when the folder holds a listed file (requireAll: every listed file) or
// a file of one of the archive kinds (extensions without the dot, upper
// case); with recursive, also when a sub-folder does.
[[nodiscard]] bool HasSkinFiles(const std::string& folder, const NameList& names, const NameList* kinds,
                                bool recursive, bool requireAll);

// Copies the listed files and archives of the source folder into the
// destination, overwriting; with recursive, each sub-folder that holds skins
// arrives as a sub-folder named in upper case. False for an empty source.
bool CopySkinFiles(const std::string& dest, const std::string& source, const NameList& names,
                   const NameList* kinds, bool recursive, bool requireAll);

} // namespace zul::skins

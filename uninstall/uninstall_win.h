// uninstall.exe's two stages. The first runs from the program folder: it
// closes or waits for the running programs, gives back what the installation
// changed in the system and starts its copy in the temporary folder as the
// second stage, which deletes the installation's files and folders.
#pragma once

#include <string>

namespace uninstall {

struct FirstStageOptions {
    bool full = true;             // cleared in the silent mode
    bool removeUserFiles = false; // the user's lists and downloads go too
};

// The first stage for the program folder `folder` (ending with a backslash);
// `owner` is the form's window (the clipboard's owner). True when the second
// stage was started.
bool RunFirstStage(const std::string& folder, const FirstStageOptions& options, void* owner);

// The second stage with the program folder given on its command line; it does
// nothing unless it runs from the system's temporary folder.
int RunSecondStage(const std::string& programFolder);

// Empties `folder` (files, and sub-folders when asked) and removes it when
// asked; true when it held no entry. Links (reparse points) are removed, never
// followed; a path under `keep` stays.
bool DeleteFolder(const std::string& folder, bool removeItself, bool withSubFolders,
                  const std::string& keep = {});

} // namespace uninstall

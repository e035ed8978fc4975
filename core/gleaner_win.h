// The URL-catching browser add-on, bound at run time: the program asks it to
// leave alone the URLs the program opens or downloads itself, and to catch
// them again afterwards. The library's name is [Web Gleaner] DLLName of the
// program folder's options.ini (default "WGlean.dll"); it is loaded from the
// program folder on first use and kept for the process's life. Any thread.
#pragma once

#include <string>

// Asks the add-on not to catch the URL (flag: the add-on's own, 0 for a
// stream the player opens, 1 for a page the downloader opens). 1 when done
// or nothing was to be done (an empty URL, an add-on without the call), 0
// when the library does not load.
int SetGleanerBlockURL(const std::string& url, int flag);
// Lifts the block of the URL; results as above.
int ResetGleanerBlockURL(const std::string& url);

namespace zul {
// The library file the add-on is loaded from: the program folder and the
// configured name; empty when the name is not a plain file name (a name that
// would lead out of the program folder is refused).
[[nodiscard]] std::string GleanerLibraryPath(const std::string& programFolder, const std::string& name);
} // namespace zul

// Unpacking .zip archives (downloaded player plug-ins, Winamp skins) through
// the archive library UNZIP32.DLL, found on the system's search path and
// loaded for each call.
#pragma once

#include <string>

// Unpacks every entry of the archive into the folder, replacing existing files
// without asking. 1 when the library was called (whether or not every entry
// came out: callers check the files they need), 0 when it could not be found
// or loaded. Main thread, one call at a time. The library's messages go to
// the standard output.
int UnzipArchive(const std::string& archive, const std::string& folder);

// The uninstaller's part of the wave-mapper hook driver: the system's own
// wave mapper is registered again and the driver's record removed.
#pragma once

#include <string>

// ownFolder: the folder of the uninstaller's executable, where the driver
// files were delivered. True when the driver had been installed (its record
// was found), whether or not the removal then succeeded, so the uninstaller
// can say what it found.
bool RemoveHookDriver(const std::string& ownFolder);

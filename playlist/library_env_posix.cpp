// Native flavour: no per-user data protection and no module folder; tests set
// the program folder and fill the hooks they need.
#include "playlist/library_env.h"

namespace plist {

void InstallPlatformHooks(LibraryHooks&) {}

std::string DefaultProgramFolder() {
    return {};
}

} // namespace plist

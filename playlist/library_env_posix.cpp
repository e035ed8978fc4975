// Native flavour: no module folder; tests set the program folder.
#include "playlist/library_env.h"

namespace plist {

std::string DefaultProgramFolder() {
    return {};
}

} // namespace plist

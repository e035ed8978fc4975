// Native flavour: no sockets here; tests install a connector.
#include "playlist/reg_ids.h"

namespace regids {

std::unique_ptr<Link> ConnectPlatform(const std::string&, int) {
    return nullptr;
}

} // namespace regids

// Native flavour: no HTTP client; requests fail unless a test installs a transport.
#include "playlist/central_server.h"

namespace central {

std::unique_ptr<Transport> MakePlatformTransport() {
    return nullptr;
}

} // namespace central

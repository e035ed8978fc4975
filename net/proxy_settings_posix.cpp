// Native flavour: there is no web browser whose settings could be read.
#include "net/proxy_settings.h"

namespace proxy {

bool ReadSystemBrowserProxy(std::string& proxyServer, bool& enabled) {
    proxyServer.clear();
    enabled = false;
    return false;
}

} // namespace proxy

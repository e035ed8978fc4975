// Texts from outside the program: the browser's proxy value, central-server
// answers, the address tool's output.
#include "playlist/central_server.h"
#include "playlist/proxy_settings.h"
#include "server/address_watch.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    QuorArrays::TIPArray<TBrowserProxySettings> list;
    proxy::ParseProxyServer(text, list);
    if (list.GetCount() != 3) __builtin_trap();
    std::string body;
    if (central::AcceptBody(text, body)) (void)central::ParseSession(body, 45000.5);
    (void)central::IsReplacementDataFile(text, "1");
    std::vector<std::string> addresses, masks;
    zulserver::ParseAddressToolOutput(text, addresses, masks);
    if (masks.size() > addresses.size()) __builtin_trap();
    return 0;
}

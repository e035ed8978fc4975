// The browser's proxy value, as the registry holds whatever was written there:
// any text gives exactly the three entries.
#include "net/proxy_settings.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    QuorArrays::TIPArray<TBrowserProxySettings> list;
    proxy::ParseProxyServer(text, list);
    if (list.GetCount() != 3) __builtin_trap();
    return 0;
}

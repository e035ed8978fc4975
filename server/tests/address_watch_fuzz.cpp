// The address tool's output, whatever the tool printed: never more masks than
// addresses.
#include "server/address_watch.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> addresses, masks;
    zulserver::ParseAddressToolOutput(text, addresses, masks);
    if (masks.size() > addresses.size()) __builtin_trap();
    return 0;
}

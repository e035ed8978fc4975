// Central-server answers as they arrive from outside the program.
#include "playlist/central_server.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string body;
    if (central::AcceptBody(text, body)) (void)central::ParseSession(body, 45000.5);
    (void)central::IsReplacementDataFile(text, "1");
    return 0;
}

// The SHA-256 of bytes, to compare large transferred files in a failure message
// of reasonable length.
#pragma once

#include <string>

namespace zul::testkit {

// Lower-case hexadecimal; "no-sha256" when the provider cannot be opened.
[[nodiscard]] std::string Sha256Hex(const std::string& bytes);

} // namespace zul::testkit

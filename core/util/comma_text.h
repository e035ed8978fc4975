// The class library's comma text: entries separated by ",", an entry quoted
// (with its quotes doubled) when it holds blanks, commas or quotes, or is
// empty. Option values that hold lists of names are kept in this form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zul {

[[nodiscard]] std::vector<std::string> ReadCommaText(std::string_view text);
[[nodiscard]] std::string WriteCommaText(const std::vector<std::string>& entries);

} // namespace zul

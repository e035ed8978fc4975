// Addresses as the web view control handles them: schemes, resolving a link
// against the page it is on, local paths of file addresses, and HTML text of
// the control's own pages (error pages, FTP folders).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zul::web {

// The scheme in lower case ("http", "ftp", "file", ...); empty when there is none.
[[nodiscard]] std::string UrlScheme(std::string_view url);
// An address resolved against the page's address (scheme, host, absolute and
// relative paths, "..", queries and fragments).
[[nodiscard]] std::string ResolveUrl(std::string_view base, std::string_view link);
// %XX escapes decoded; slash, when given, takes the place of '/'.
[[nodiscard]] std::string PercentDecode(std::string_view text, char slash = '/');
// The local path a file address names ("file:///C:/A%20B/x" -> "C:\A B\x"); a
// path with a drive letter as it is; nothing for other addresses.
[[nodiscard]] std::optional<std::string> FileUrlPath(std::string_view url);
// The address without its fragment.
[[nodiscard]] std::string WithoutFragment(std::string_view url);
// Escapes a text for an HTML page of our own.
[[nodiscard]] std::string EscapeHtml(std::string_view text);

} // namespace zul::web

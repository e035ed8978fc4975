// The values the network pages of the Options dialog show and store: the
// comment kept on one line, the preferred categories checked, the connection
// type and timeout shown, and when the proxy login applies.
//
// Portable: the pages (network_pages_win.cpp) are a view of this.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zul::options {

// The comment on one line: every CR LF becomes the four characters \r\n.
[[nodiscard]] std::string CommentToOption(std::string_view comment);
// And back: every four-character \r\n becomes CR LF.
[[nodiscard]] std::string CommentFromOption(std::string_view stored);

// The Network page's connection timeout: the stored text, "30" when it does
// not read as a non-zero whole number.
[[nodiscard]] std::string ShownConnectionTimeout(const std::string& stored);

// The radio of a stored connection type: 0 unknown, 1 dial-up, 2 LAN; -1
// (none checked) for anything else.
[[nodiscard]] int ConnectionTypeRadio(const std::string& stored);

// The indexes of the items checked by a stored selection: an item is checked
// when a name of the selection equals its text, ignoring case.
[[nodiscard]] std::vector<bool> CheckedItems(const std::vector<std::string>& items,
                                             const std::vector<std::string>& selected);

// FTP proxy types, by list index.
inline constexpr const char* kFtpProxyTypes[] = {"HOST host:port", "USER host:port!login", "OPEN host:port",
                                                 "USER Login", "USER user@host:port"};
// Login and password apply with the proxy on and an FTP type that logs in
// ("USER host:port!login" or "USER Login").
[[nodiscard]] bool ProxyLoginApplies(bool useProxy, int ftpType);

} // namespace zul::options

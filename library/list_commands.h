// Small rules of the library commands that reach outside the program: which
// info documents of a list the shell may open, and which name server a
// link's address names.
#pragma once

#include <string>

namespace zul::library {

// A list's info document goes to the shell's "open" verb. A list may come
// from another user (copied from a share), so a path the shell would run as
// a program (an .exe, a script, a shortcut, an installer) is never opened;
// web addresses and documents are.
[[nodiscard]] bool OpensAsDocument(const std::string& path);

// The name server a link's address gives: the host of its first entry
// ("host", "host:ID", "host:ID;host2:ID2" -> "host"), blanks around it cut.
// Empty for an empty address and for a URL (a web or FTP folder has none).
[[nodiscard]] std::string NameServerHost(const std::string& address);

} // namespace zul::library

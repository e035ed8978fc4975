// Small rules of the library commands that reach outside the program: which
// info documents of a list the shell may open, and which name server a
// link's address names.
#pragma once

#include <functional>
#include <optional>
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

// What Download Link fetches for a library element whose Path is a network
// path or a URL, and where from.
struct LinkDownload {
    std::string source;     // what the downloader reads: the path, a URL without its content type
    std::string fileName;   // the file's name in the data folder
    std::string sourceName; // the session's name: the URL's host, or the link the path goes through
    std::string base;       // protocol + host + "/", or the link's address (empty: the link is unknown)
};

// Nothing for a local path (there is nothing to fetch) and for a location
// that names no file a folder may hold (a URL ending in "/", a path ending
// in "..", a device name). linkAddress gives a link's Net.inf address.
[[nodiscard]] std::optional<LinkDownload>
PlanLinkDownload(const std::string& path,
                 const std::function<std::string(const std::string& link)>& linkAddress);

// The part of a location before its first " Content Type: ".
[[nodiscard]] std::string StripContentType(const std::string& text);

} // namespace zul::library

// The rules of the add-link dialog: the name it proposes for a new link, the
// address prefix that goes with each link type and back, and when its OK
// button may be pressed.
#pragma once

#include <string>
#include <vector>

namespace zul::library {

// Link types, in the order of the dialog's choices.
enum class LinkType { Http = 0, Ftp = 1, Member = 2 };

// "List" followed by the first number from 1 whose name is not among the
// existing keys (exact comparison); the search ends at List4999, which is
// returned whether free or not.
[[nodiscard]] std::string FirstFreeLinkName(const std::vector<std::string>& keys);

// The address with its leading "http://" and then "ftp://" removed (letter
// case ignored) and the prefix of the type put in front (none for a member);
// an "https://" address given the web type keeps its secure prefix.
[[nodiscard]] std::string AddressForLinkType(const std::string& address, LinkType type);

// The type an address names by its prefix (letter case ignored).
[[nodiscard]] LinkType LinkTypeOfAddress(const std::string& address);

// Whether a link name can be stored as a key of Net.inf's [Network Links]:
// not empty, no "=" or control character, no blank at either end, and not
// starting with "[" or ";" (the ini reader would take such a key for
// something else or change it).
[[nodiscard]] bool IsStorableLinkName(const std::string& name);

// OK is pressed only with a storable link name and an address that is more
// than a bare "http://", "https://" or "ftp://" (letter case ignored).
[[nodiscard]] bool CanAddLink(const std::string& name, const std::string& address);

} // namespace zul::library

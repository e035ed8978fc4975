// Path rules for what peers ask for. Every path a peer sends is brought to one
// canonical form before it is compared or opened; anything that could step
// outside the library or name something other than a plain file is refused:
// "..", drive letters inside relative paths, UNC and device namespaces, ":"
// streams, device names (CON, NUL, COM1, ...), wildcards, control characters,
// and names ending in a dot or blank (Windows drops those, making aliases).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sharepath {

inline constexpr std::size_t kMaxPath = 4095;

// A library-relative path ("Rock\Live.lst"): components joined by "\", "."
// and empty components dropped. nullopt for anything refused above, for a
// leading "\" and for the empty path.
[[nodiscard]] std::optional<std::string> CanonicalRelative(std::string_view rel);

// A full local path ("C:\Music\a.mp3"): drive letter, colon, backslash, then
// components as above. nullopt for UNC, "\\?\", relative or refused paths.
[[nodiscard]] std::optional<std::string> CanonicalFull(std::string_view full);

// ASCII lower case, for the comparisons Windows file names get.
[[nodiscard]] std::string Lower(std::string_view s);

// true when path equals base or lies below it (letter case ignored); both canonical.
[[nodiscard]] bool AtOrBelow(std::string_view path, std::string_view base);

// The share (an entry of the canonical share list) that holds a canonical
// relative path, or nullopt. The longest matching share wins.
[[nodiscard]] std::optional<std::string> ShareHolding(std::string_view rel,
                                                      const std::vector<std::string>& shares);

// Equal texts in time that depends only on their lengths.
[[nodiscard]] bool ConstantTimeEqual(std::string_view a, std::string_view b);

} // namespace sharepath

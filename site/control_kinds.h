// The control kinds a site is built of: the kind number a Control record
// carries is the index into this table, and "_Create" followed by the kind's
// name is the name under which ZULPlayer exports the kind's factory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zul::site {

inline constexpr int kControlKindsCount = 25;
inline constexpr std::size_t kControlKindNameSize = 50;
inline constexpr const char* kFactoryPrefix = "_Create";

// Kind 0, the plain control, and kind 5, which has no class and no factory.
inline constexpr int kEmptyWindowKind = 0;
inline constexpr int kMigrationFlowsKind = 5;

[[nodiscard]] constexpr bool IsControlKind(std::int32_t n) {
    return n >= 0 && n < kControlKindsCount;
}
// The name of kind n; a number outside the table names the plain control.
[[nodiscard]] const char* ControlKindName(std::int32_t n);
// The kind number of a name of the table; -1 for any other text.
[[nodiscard]] int ControlKindOf(std::string_view name);

// Whether a picture file, by its name alone (no folder, no extension, letter
// case ignored), is the off picture of a button that runs a system command of
// the page: "minimizeoff", "interfaceoff" or "winshadeoff".
[[nodiscard]] bool IsSysCommandPictureName(std::string_view path);

} // namespace zul::site

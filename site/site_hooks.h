// What the site framework asks of subsystems above it, filled in by the
// program's assembly; until a hook is set the framework goes on without it.
#pragma once

#include <functional>
#include <string>

namespace zul::site {

// Makes an interface's picture folder hold the Winamp skin the options name
// for the page's class (the skin importer; arguments: the page's picture
// folder, the page name, the skin name).
using WinampSkinCheckFn =
    std::function<void(const std::string& folder, const std::string& page, const std::string& skin)>;
void SetWinampSkinCheck(WinampSkinCheckFn fn);
[[nodiscard]] const WinampSkinCheckFn& WinampSkinCheck();

} // namespace zul::site

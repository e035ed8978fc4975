// The skin importer's part in the running program: while the site's pages
// load, an interface folder of a Winamp type is made to hold the skin that
// the options name; converted outlines go into the site's pages.
#pragma once

#include <string>

#include "editor/skins/skins_manager.h"

namespace zul::skins {

// The program's skin store, base collection and the installed Winamp's skins.
[[nodiscard]] SkinsManagerPaths ProgramSkinPaths();
// Hands a converted type's outline to the site page of the type's name.
void StoreRegionInSite(const std::string& page, const std::vector<Polygon>& polygons);

// Sets (and clears) the site framework's Winamp skin check, and its settling
// of a Winamp page's folder that a conversion cut short (RecoverSkinFolder).
void InstallWinampSkinCheck();
void RemoveWinampSkinCheck();

} // namespace zul::skins

#include "editor/skins/skin_hooks_win.h"

#include <filesystem>
#include <system_error>

// The region header brings winsock2.h, which must come before windows.h.
#include "core/util/combined_region_win.h"

#include "audio/plugins_window_win.h"
#include "core/message_form_win.h"
#include "core/util/ipath.h"
#include "site/site_app_win.h"
#include "site/site_hooks.h"

namespace zul::skins {

SkinsManagerPaths ProgramSkinPaths() {
    SkinsManagerPaths paths;
    paths.store = ipath("#\\Data\\WinAmp\\Skins\\").str();
    paths.baseCollection = ipath("#\\Data\\wampbase.pcl").str();
    if (PluginsManagerWindow) paths.winampSkins = PluginsManagerWindow->GetWinampSkinDir();
    return paths;
}

void StoreRegionInSite(const std::string& page, const std::vector<Polygon>& polygons) {
    TICombinedRegion region;
    for (const Polygon& p : polygons)
        (void)region.AddPolygonRgn(p.data(), static_cast<std::int32_t>(p.size()), zul::rgn::kWinding,
                                   zul::rgn::kOr);
    SetSiteInterfaceRegion(page, region);
}

void InstallWinampSkinCheck() {
    // A Winamp page's folder that a conversion cut short left beside its
    // replacement is settled before the page wears it.
    zul::site::SetPictureFolderSettle([](const std::string& folder, const std::string& page) {
        if (TSkinsManager::TypeIndex(page) >= 0) RecoverSkinFolder(ipath(folder).str());
    });
    zul::site::SetWinampSkinCheck(
        [](const std::string& folder, const std::string& page, const std::string& skin) {
            if (TSkinsManager::TypeIndex(page) < 0) return;
            const SkinsManagerPaths paths = ProgramSkinPaths();
            std::error_code ec;
            if (!std::filesystem::exists(paths.baseCollection, ec)) {
                (void)MainMessageBoxNum(0, 1004, 0, 0);
                return;
            }
            std::string why;
            (void)CheckAndInstallWinampSkin(paths, ipath(folder).str(), page, skin, StoreRegionInSite, &why);
            // A skin that could not be read: the user learns why it is not worn.
            if (!why.empty()) PostMainMessageBox(0, why, "ZUL Player", 48, 0);
        });
}

void RemoveWinampSkinCheck() {
    zul::site::SetPictureFolderSettle(nullptr);
    zul::site::SetWinampSkinCheck(nullptr);
}

} // namespace zul::skins

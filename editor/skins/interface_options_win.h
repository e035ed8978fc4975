// The preferences' window onto the site's interfaces: the classes of
// SiteApp.ini [Classes] and the interfaces (SiteDesc.ini sections) of each,
// their descriptions, previews and friends; installing interface packages
// (RAR archives read through the program folder's unrar.dll) and removing
// them; and the user's choice of one interface per class, of a Winamp 2 skin
// for the four Winamp interfaces, of the desktop background and of the page
// modes.
//
// Everything answers through the main page window (the first open site
// page): without one the operations do nothing and texts read "error".
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/skins/skins_manager.h"
#include "platform/picture/picture.h"

namespace vcl {
class TForm;
}

namespace zul::skins {

class TInterfaceOptionManager {
  public:
    explicit TInterfaceOptionManager(vcl::TForm* owner);
    ~TInterfaceOptionManager();
    TInterfaceOptionManager(const TInterfaceOptionManager&) = delete;
    TInterfaceOptionManager& operator=(const TInterfaceOptionManager&) = delete;

    // --- the catalogue ---
    void GetInterfaceTypes(std::vector<std::string>& list);
    void GetInterfaceList(const std::string& className, std::vector<std::string>& list);
    [[nodiscard]] std::string GetInterfaceType(const std::string& interfaceName);
    [[nodiscard]] std::string GetInterfaceDesc(const std::string& interfaceName);
    // The interface's face picture from the site's store; the picture stays as
    // it was when there is none.
    void InterfacePreview(const std::string& interfaceName, zul::pic::TPicture& picture);
    // "None", or the first of the interface's friends of that class.
    void GetCorrespondentInterface(const std::string& interfaceName, const std::string& className,
                                   std::string& result);
    // Installs the interfaces of the archive; list receives the sections of
    // its dsgninfo.ini (installed ones are left alone).
    void RegisterInterface(const std::string& archive, std::vector<std::string>& list);
    // Removes an interface that is not the last of its class.
    void UnRegisterInterface(const std::string& interfaceName);

    // --- skins ---
    [[nodiscard]] bool HasSkin(const std::string& interfaceName) const;
    void GetInterfaceSkins(const std::string& interfaceName, std::vector<std::string>& list) const;
    void InterfaceSkinPreview(const std::string& interfaceName, const std::string& skin,
                              zul::pic::TPicture& picture);
    void InstallInterfaceSkin(const std::string& interfaceName);
    void UnreginsterInterfaceSkin(const std::string& interfaceName, const std::string& skin);
    // Converts the skin into the interface's pictures and stores the choice,
    // unless it is the class's choice already; true when it converted.
    bool CheckAndInstallSkin(const std::string& className, const std::string& interfaceName,
                             const std::string& skin);

    // --- the choice ---
    void GetCurrInterfaceSkin(const std::string& className, std::string& interfaceName, std::string& skin);
    // interfaces and skins: one entry per class of "Interface", "WinShade",
    // "PlayList", "SFX" (empty: nothing chosen); desktopPicture "None" for
    // none, colour -1 for none, style 0 best fit, 1 stretch, 2 tile, 3 centred.
    void SetCurrInterfaceSkin(const std::vector<std::string>& interfaces,
                              const std::vector<std::string>& skins, const std::string& desktopPicture,
                              std::int32_t color, std::int32_t style);
    void SetOtherOptions(bool multiplePages, bool docking, std::int32_t snapSize);
    void GetOtherOptions(bool& multiplePages, bool& docking, std::int32_t& snapSize) const;
    void GetBackground(const std::string& interfaceName, std::string& pictureFile, std::int32_t& color,
                       std::int32_t& style) const;

    [[nodiscard]] TSkinsManager& Skins() { return *skins_; }

  private:
    vcl::TForm* owner_;
    std::unique_ptr<TSkinsManager> skins_;
};

} // namespace zul::skins

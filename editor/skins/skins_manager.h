// The Winamp 2 skins the program knows (TWinAmpSkin: a skin folder or a .zip
// archive found on disk) and the manager that lists them, converts one into an
// interface type's folder, previews it and removes it.
//
// A skin's files are read straight from its folder or archive (only the skin
// file names, each bounded; SkinFiles): nothing a stranger packed is unpacked
// onto the disk to be converted. A skin that cannot be read is refused with
// the reason, and the interface folder keeps what it held.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/skins/skin.h"
#include "editor/skins/skin_folders.h"

namespace zul::skins {

class TSkinsManager;

class TWinAmpSkin {
  public:
    enum Kind { kFolder = 1, kArchive = 2 };
    // folder ends with a separator: the skin's own (kFolder) or the archive's (kArchive).
    TWinAmpSkin(TSkinsManager& manager, std::string folder, std::string name, int kind);
    ~TWinAmpSkin();

    [[nodiscard]] const std::string& GetName() const { return name_; }
    [[nodiscard]] const std::string& GetFolder() const { return folder_; }
    [[nodiscard]] int GetKind() const { return kind_; }
    // The folder, or the folder + name + ".zip".
    [[nodiscard]] std::string FullPath() const;

    // Converts the skin for the type (adding to what that type holds) and,
    // with preview, draws it into the bitmap. False, with the reason, when the
    // base collection is missing or the skin is damaged.
    [[nodiscard]] bool Convert(Bitmap* preview, int type, bool withPreview, std::string* why);
    // Writes the converted type into the folder; false when not converted.
    [[nodiscard]] bool WriteInterface(const std::string& folder, int type, std::string* why);
    void ResetType(int type);
    // Deletes the skin from disk (a folder skin's files, and the folder when it
    // becomes empty; an archive skin's archive).
    void Remove();

  private:
    TSkinsManager& manager_;
    std::string folder_, name_;
    int kind_;
    std::unique_ptr<TSkin> skin_;
};

struct SkinsManagerPaths {
    std::string store;          // the program's skin store, "#\Data\WinAmp\Skins\"
    std::string baseCollection; // "#\Data\wampbase.pcl"
    std::string winampSkins;    // the installed Winamp's skin folder, empty when none
};

class TSkinsManager {
  public:
    // Lists the skins: those of the store move to Winamp's skin folder first
    // when one is known, and are listed from there.
    explicit TSkinsManager(SkinsManagerPaths paths);
    ~TSkinsManager();
    TSkinsManager(const TSkinsManager&) = delete;
    TSkinsManager& operator=(const TSkinsManager&) = delete;

    // "viscolor.txt" ... "nums_ex.bmp": the files that make a folder a skin.
    [[nodiscard]] static const NameList& SkinFileNames();
    [[nodiscard]] static const NameList& ArchiveKinds();
    // The four interface type names, by index.
    [[nodiscard]] static const std::array<std::string, 4>& InterfaceTypes();
    // -1 for a name that is none of them.
    [[nodiscard]] static int TypeIndex(const std::string& typeName);
    // Appends the four interface type names to the list.
    static void GetInterfaceTypes(std::vector<std::string>& list);

    [[nodiscard]] std::vector<std::string> GetSkins() const;
    [[nodiscard]] int IndexOfSkin(const std::string& name) const;
    [[nodiscard]] std::string GetSkinPath(int index) const;
    // TWinAmpSkin::kFolder or kArchive; 0 for an index out of the list.
    [[nodiscard]] int GetSkinKind(int index) const;
    [[nodiscard]] std::string GetSkinPathByName(const std::string& name) const;
    [[nodiscard]] int Selection(int type) const { return selection_.at(static_cast<std::size_t>(type)); }
    [[nodiscard]] const SkinsManagerPaths& Paths() const { return paths_; }

    // Converts the skin (empty name: the default skin) for the type and writes
    // it into the folder. False when the type or skin is unknown or the
    // conversion failed (the folder is then left as it was).
    [[nodiscard]] bool SetInterfaceSkin(const std::string& skin, const std::string& folder,
                                        const std::string& typeName, std::string* why = nullptr);
    void SkinPreview(const std::string& skin, Bitmap& preview, const std::string& typeName);
    void UnregisterSkin(const std::string& skin);
    // A folder skin, or an archive under 600000 bytes holding a skin file at its top level.
    [[nodiscard]] bool CheckSkin(const std::string& skin) const;

    // Appends the skins found in the folder, nested folders included.
    void ListSkins(const std::string& folder);
    // Clears every selection and the list.
    void ClearSkins();
    // The list anew from the folder (the skins offered for installation), or
    // from the usual place: Winamp's skin folder when one is known, else the store.
    void ListChosenFolder(const std::string& folder);
    void ListUsualFolder();
    // Where installed skins go: Winamp's skin folder, else the store.
    [[nodiscard]] const std::string& InstallFolder() const;

    // Where converted types' window outlines go (the site's pages).
    void SetRegionSink(RegionSink sink) { regionSink_ = std::move(sink); }
    [[nodiscard]] const RegionSink& GetRegionSink() const { return regionSink_; }

  private:
    void ResetSelection(int type);
    TWinAmpSkin* Find(const std::string& name) const;

    SkinsManagerPaths paths_;
    std::array<int, 4> selection_{-1, -1, -1, -1};
    std::vector<std::unique_ptr<TWinAmpSkin>> skins_;
    std::unique_ptr<TWinAmpSkin> defaultSkin_;
    RegionSink regionSink_;
};

// Makes sure the interface folder holds the named skin for the type: when
// its Name.txt does not name it, the skin (or, failing that, the default
// skin) is converted into the folder. True when the named skin was written;
// why receives the reason the named skin was refused (empty otherwise).
bool CheckAndInstallWinampSkin(const SkinsManagerPaths& paths, const std::string& folder,
                               const std::string& typeName, const std::string& skin,
                               const RegionSink& regionSink = {}, std::string* why = nullptr);

} // namespace zul::skins

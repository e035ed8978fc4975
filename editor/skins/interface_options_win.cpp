#include "editor/skins/interface_options_win.h"

// The region header brings winsock2.h, which must come before windows.h.
#include "core/util/combined_region_win.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/fault_guard_win.h"
#include "core/ini_file.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "core/site_settings.h"
#include "core/util/ini_image.h"
#include "core/util/ipath.h"
#include "editor/skins/skin_hooks_win.h"
#include "editor/skins/skin_select_win.h"
#include "platform/unrar/unrar_api.h"
#include "site/site_app_win.h"
#include "site/site_background_win.h"
#include "site/site_files.h"
#include "site/site_page_win.h"

namespace zul::skins {
namespace {

namespace fs = std::filesystem;

TSiteMainPage* MainPage() {
    auto& open = OpenSitePages();
    return open.empty() ? nullptr : open.front();
}

std::string SiteAppIni() {
    return ipath("#\\SiteApp.ini").str();
}

// The folder part of a face picture ("#" expanded), without its trailing
// backslash; empty for "None" or a picture without a folder.
std::string FaceFolder(TSiteMainPage& page, const std::string& interfaceName) {
    const std::string face = page.GetObjectFacePicture(interfaceName);
    if (face == "None" || face.empty()) return {};
    std::string folder = ipath(face).GetFilePath();
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

void DeleteTree(const std::string& folder) {
    if (folder.empty() || !AllowSDeleteDir(folder)) return;
    std::error_code ec;
    fs::remove_all(FileSystemPath(folder), ec);
}

void StoreSkinChoice(const std::string& className, const std::string& skin) {
    try {
        TIOption(std::string("DesignSheet"), className + "SkinName").SetText(skin);
    } catch (const zul::OptionsWriteError& e) {
        // The skin is worn; only the choice for the next run is lost.
        PostMainMessageBox(0, e.what(), "ZUL Player", MB_ICONWARNING, 0);
    }
}

// The package library of the program folder, its three calls looked up.
class UnrarLibrary {
  public:
    UnrarLibrary() : module_(LoadLibraryA(ipath("#\\unrar.dll").c_str())) {
        if (!module_) return;
        open_ = reinterpret_cast<zul::unrar::OpenArchiveFn>(
            reinterpret_cast<void*>(GetProcAddress(module_, "RAROpenArchive")));
        process_ = reinterpret_cast<zul::unrar::ProcessFileFn>(
            reinterpret_cast<void*>(GetProcAddress(module_, "RARProcessFile")));
        close_ = reinterpret_cast<zul::unrar::CloseArchiveFn>(
            reinterpret_cast<void*>(GetProcAddress(module_, "RARCloseArchive")));
    }
    ~UnrarLibrary() {
        if (module_) FreeLibrary(module_);
    }
    UnrarLibrary(const UnrarLibrary&) = delete;
    UnrarLibrary& operator=(const UnrarLibrary&) = delete;

    [[nodiscard]] bool Complete() const { return module_ && open_ && process_ && close_; }

    // Unpacks every entry of the archive into the folder (with its trailing
    // backslash); what was unpacked before a failure stays. False when the
    // archive could not be opened or the library faulted.
    bool ExtractAll(const std::string& archive, const std::string& folder) {
        struct Call {
            UnrarLibrary* lib;
            std::string arc, dest;
            bool opened = false;
        } call{this, archive, folder};
        const bool ran = zul::RunGuarded(
            [](void* context) {
                auto& c = *static_cast<Call*>(context);
                zul::unrar::OpenArchiveData data{};
                data.arcName = c.arc.data();
                data.openMode = zul::unrar::kOpenExtract;
                void* handle = c.lib->open_(&data);
                if (!handle) return;
                c.opened = true;
                // The first five calls whatever they return (an entry that
                // fails does not end the package), then until one fails.
                for (int i = 0; i < 5; ++i)
                    (void)c.lib->process_(handle, zul::unrar::kExtract, c.dest.data(), nullptr);
                // Bounded: an archive never holds more entries than this.
                for (int i = 0; i < 100000; ++i)
                    if (c.lib->process_(handle, zul::unrar::kExtract, c.dest.data(), nullptr) != 0) break;
                (void)c.lib->close_(handle);
            },
            &call);
        return ran && call.opened;
    }

  private:
    HMODULE module_;
    zul::unrar::OpenArchiveFn open_ = nullptr;
    zul::unrar::ProcessFileFn process_ = nullptr;
    zul::unrar::CloseArchiveFn close_ = nullptr;
};

} // namespace

TInterfaceOptionManager::TInterfaceOptionManager(vcl::TForm* owner)
    : owner_(owner), skins_(std::make_unique<TSkinsManager>(ProgramSkinPaths())) {
    skins_->SetRegionSink(StoreRegionInSite);
}

TInterfaceOptionManager::~TInterfaceOptionManager() = default;

// ---------------------------------------------------------------- the catalogue

void TInterfaceOptionManager::GetInterfaceTypes(std::vector<std::string>& list) {
    if (TSiteMainPage* page = MainPage()) page->GetClasses(list);
}

void TInterfaceOptionManager::GetInterfaceList(const std::string& className, std::vector<std::string>& list) {
    if (TSiteMainPage* page = MainPage()) page->GetClassObjects(className, list);
}

std::string TInterfaceOptionManager::GetInterfaceType(const std::string& interfaceName) {
    TSiteMainPage* page = MainPage();
    return page ? page->GetObjectClassName(interfaceName) : "error";
}

std::string TInterfaceOptionManager::GetInterfaceDesc(const std::string& interfaceName) {
    TSiteMainPage* page = MainPage();
    return page ? page->GetObjectDescription(interfaceName) : "error";
}

void TInterfaceOptionManager::InterfacePreview(const std::string& interfaceName,
                                               zul::pic::TPicture& picture) {
    TSiteMainPage* page = MainPage();
    if (!page) return;
    const std::string face = page->GetObjectFacePicture(interfaceName);
    const std::string tmp = ipath("#\\tmpFacePic." + ipath(face).GetFileExtention()).str();
    TSiteFilesMargeSplit store;
    store.SetNewMarged(ipath(kSitePackedStore));
    (void)store.ReadFromMarge(ipath(face), ipath(tmp));
    std::error_code ec;
    if (!fs::exists(FileSystemPath(tmp), ec)) return;
    zul::pic::TPicture loaded;
    if (loaded.LoadFromFile(FileSystemPath(tmp).string())) picture = std::move(loaded);
    fs::remove(FileSystemPath(tmp), ec);
}

void TInterfaceOptionManager::GetCorrespondentInterface(const std::string& interfaceName,
                                                        const std::string& className, std::string& result) {
    result = "None";
    TSiteMainPage* page = MainPage();
    if (!page) return;
    std::vector<std::string> friends;
    page->GetObjectFriends(interfaceName, friends);
    for (const std::string& f : friends)
        if (page->GetObjectClassName(f) == className) {
            result = f;
            return;
        }
}

void TInterfaceOptionManager::RegisterInterface(const std::string& archive, std::vector<std::string>& list) {
    TSiteMainPage* page = MainPage();
    if (!page) return;
    TSiteFilesMargeSplit store;
    store.SetNewMarged(ipath(kSitePackedStore));
    UnrarLibrary unrar;
    if (!unrar.Complete()) return;
    const std::string info = ipath("#\\Pictures\\dsgninfo.ini").str();
    std::error_code ec;
    fs::remove(FileSystemPath(info), ec);
    std::string pictures = ipath("#\\Pictures\\").str();
    if (pictures.empty() || pictures.back() != '\\') pictures += '\\';
    if (!unrar.ExtractAll(archive, pictures)) return;

    IniImage design;
    if (!design.LoadFromFile(FileSystemPath(info).string())) return;
    list = design.ReadSectionNames();
    for (const std::string& section : list) {
        if (page->IsPageExists(section)) continue;
        (void)ChangeSiteDesc([&](TMemIniFile& desc) {
            for (const std::string& key : design.ReadSection(section))
                (void)desc.WriteString(section, key, design.ReadString(section, key, "??"));
        });
        // The interface's pictures go into the site's store: only a folder of
        // the program's Pictures is packed (and emptied), whatever the package names.
        const std::string folder = FaceFolder(*page, section);
        if (folder.empty() || !AllowSDeleteDir(folder)) continue;
        for (const auto& entry : fs::directory_iterator(FileSystemPath(folder), ec)) {
            std::error_code e2;
            if (!entry.is_regular_file(e2) || entry.is_symlink(e2)) continue;
            const std::string file = folder + "\\" + entry.path().filename().string();
            if (store.AddToMarge(ipath(file))) fs::remove(entry.path(), e2);
        }
    }
}

void TInterfaceOptionManager::UnRegisterInterface(const std::string& interfaceName) {
    TSiteMainPage* page = MainPage();
    if (!page) return;
    TSiteFilesMargeSplit store;
    store.SetNewMarged(ipath(kSitePackedStore));
    std::vector<std::string> siblings;
    page->GetClassObjects(page->GetObjectClassName(interfaceName), siblings);
    if (siblings.size() <= 1) return;
    const std::string folder = FaceFolder(*page, interfaceName);
    if (!folder.empty()) {
        DeleteTree(folder);
        (void)store.DeleteDirFromMarge(ipath(folder));
    }
    (void)ChangeSiteDesc([&](TMemIniFile& desc) { desc.EraseSection(interfaceName); });
}

// ---------------------------------------------------------------- skins

bool TInterfaceOptionManager::HasSkin(const std::string& interfaceName) const {
    return TSkinsManager::TypeIndex(interfaceName) >= 0;
}

void TInterfaceOptionManager::GetInterfaceSkins(const std::string& interfaceName,
                                                std::vector<std::string>& list) const {
    list.clear();
    if (HasSkin(interfaceName)) list = skins_->GetSkins();
}

void TInterfaceOptionManager::InterfaceSkinPreview(const std::string& interfaceName, const std::string& skin,
                                                   zul::pic::TPicture& picture) {
    if (!HasSkin(interfaceName)) return InterfacePreview(interfaceName, picture);
    skins_->SkinPreview(skin, picture.GetBitmap(), interfaceName);
}

void TInterfaceOptionManager::InstallInterfaceSkin(const std::string& interfaceName) {
    if (!HasSkin(interfaceName)) return;
    InstallSkins(*skins_, owner_, owner_ ? owner_->GetHandle() : nullptr);
}

void TInterfaceOptionManager::UnreginsterInterfaceSkin(const std::string& interfaceName,
                                                       const std::string& skin) {
    if (HasSkin(interfaceName)) skins_->UnregisterSkin(skin);
}

bool TInterfaceOptionManager::CheckAndInstallSkin(const std::string& className,
                                                  const std::string& interfaceName, const std::string& skin) {
    TSiteMainPage* page = MainPage();
    if (!page || !HasSkin(interfaceName)) return false;
    if (TIOption(std::string("DesignSheet"), className + "SkinName").GetText() == skin) return false;
    std::string why;
    if (!skins_->SetInterfaceSkin(skin, page->GetObjectPath(interfaceName), interfaceName, &why) &&
        !why.empty())
        PostMainMessageBox(0, why, "ZUL Player", MB_ICONWARNING, 0);
    StoreSkinChoice(className, skin);
    return true;
}

// ---------------------------------------------------------------- the choice

void TInterfaceOptionManager::GetCurrInterfaceSkin(const std::string& className, std::string& interfaceName,
                                                   std::string& skin) {
    skin.clear();
    TSiteMainPage* page = MainPage();
    if (!page) return;
    interfaceName = page->GetSelObjectOfClass(className);
    if (HasSkin(interfaceName)) skin = TIOption(std::string("DesignSheet"), className + "SkinName").GetText();
}

void TInterfaceOptionManager::SetCurrInterfaceSkin(const std::vector<std::string>& interfaces,
                                                   const std::vector<std::string>& skins,
                                                   const std::string& desktopPicture, std::int32_t color,
                                                   std::int32_t style) {
    TSiteMainPage* main = MainPage();
    if (!main) return;
    TSiteFilesMargeSplit store;
    store.SetNewMarged(ipath(kSitePackedStore));
    for (TSiteMainPage* p : OpenSitePages())
        p->Background().DeleteDesktopPicture();
    FreeDesktopSnapshot();

    TIniFile siteApp(SiteAppIni());
    bool changed = false;
    const std::string picture = ipath(desktopPicture).relative();
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    if (lower(picture) != lower(::SiteAppSettings.defBackDesktop)) changed = true;
    ::SiteAppSettings.defBackDesktop = picture;
    (void)siteApp.WriteString("SiteApp", "DefBackDesktop", picture);
    const auto styleByte = static_cast<std::uint8_t>(style);
    if (styleByte != ::SiteAppSettings.backgroundStyle) {
        changed = true;
        ::SiteAppSettings.backgroundStyle = styleByte;
        (void)siteApp.WriteString("SiteApp", "BackgroundStyle", std::to_string(static_cast<int>(styleByte)));
    }
    if (color != ::SiteAppSettings.backgroundColor) {
        changed = true;
        ::SiteAppSettings.backgroundColor = color;
        (void)siteApp.WriteString("SiteApp", "BackgroundColor", std::to_string(color));
    }

    // The folders of the interfaces the choice drops.
    std::vector<std::string> freed;
    std::vector<std::string> classes;
    main->GetClasses(classes);
    for (const std::string& cls : classes) {
        const std::string selected = main->GetSelObjectOfClass(cls);
        if (std::find(interfaces.begin(), interfaces.end(), selected) != interfaces.end()) continue;
        const std::string folder = FaceFolder(*main, selected);
        if (!folder.empty()) freed.push_back(folder);
    }

    std::vector<std::pair<std::string, bool>> converted; // class, converted
    for (std::size_t j = 0; j < interfaces.size(); ++j) {
        const std::string& name = interfaces[j];
        const std::string skin = j < skins.size() ? skins[j] : std::string();
        const std::string cls = name.empty() ? std::string() : main->GetObjectClassName(name);
        if (!name.empty() && main->GetSelObjectOfClass(cls) != name) {
            (void)store.ReadDirFromMarge(ipath(main->GetObjectPath(name)));
            main->SetSelObjectOfClass(cls, name);
        }
        converted.emplace_back(cls, CheckAndInstallSkin(cls, name, skin));
    }

    auto& open = OpenSitePages();
    if (::SiteAppSettings.multiplePagesMode) {
        if (open.size() == 1 && open.front()->className != "Interface" &&
            open.front()->className != "WinShade") {
            open.front()->SetCurrentPage("Interface", true);
            return;
        }
    } else {
        while (open.size() >= 2)
            SitePageCloseRequested(open[1]);
    }

    const std::vector<TSiteMainPage*> pages = open;
    for (TSiteMainPage* p : pages) {
        const bool hidden = p->Background().NeedDesktopSnapshot();
        if (hidden) {
            // The snapshot taken when the page loads again must not show the page.
            ShowWindow(p->GetHandle(), SW_HIDE);
            Sleep(100);
        }
        const std::string selected = p->GetSelObjectOfClass(p->className);
        if (p->currentPage == selected) {
            bool r = false;
            for (const auto& [cls, done] : converted)
                if (cls == p->className) {
                    r = done;
                    break;
                }
            if (!r && !(p->Background().appearEffect != 0 && changed)) {
                // Left as it was: a page hidden for the snapshot comes back.
                if (hidden) ShowWindow(p->GetHandle(), SW_SHOWNA);
                continue;
            }
        }
        const std::string back = p->backPage;
        p->SetCurrentPage(selected, true);
        p->backPage = back;
    }

    for (const std::string& folder : freed)
        DeleteTree(folder);
}

void TInterfaceOptionManager::SetOtherOptions(bool multiplePages, bool docking, std::int32_t snapSize) {
    TIniFile siteApp(SiteAppIni());
    ::SiteAppSettings.multiplePagesMode = multiplePages;
    (void)siteApp.WriteString("SiteApp", "MultiplePagesMode", multiplePages ? "1" : "0");
    ::SiteAppSettings.dockingPagesMode = docking;
    (void)siteApp.WriteString("SiteApp", "DockingPagesMode", docking ? "1" : "0");
    ::SiteAppSettings.snapSize = snapSize;
    (void)siteApp.WriteString("SiteApp", "SnapSize", std::to_string(snapSize));
}

void TInterfaceOptionManager::GetOtherOptions(bool& multiplePages, bool& docking,
                                              std::int32_t& snapSize) const {
    multiplePages = ::SiteAppSettings.multiplePagesMode;
    docking = ::SiteAppSettings.dockingPagesMode;
    snapSize = ::SiteAppSettings.snapSize;
}

void TInterfaceOptionManager::GetBackground(const std::string& /*interfaceName*/, std::string& pictureFile,
                                            std::int32_t& color, std::int32_t& style) const {
    pictureFile = ::SiteAppSettings.defBackDesktop;
    color = ::SiteAppSettings.backgroundColor;
    style = ::SiteAppSettings.backgroundStyle;
}

} // namespace zul::skins

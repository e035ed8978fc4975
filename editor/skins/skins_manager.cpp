#include "editor/skins/skins_manager.h"

#include <filesystem>
#include <system_error>

#include "platform/picture/picture.h"

namespace zul::skins {
namespace {

namespace fs = std::filesystem;

bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += static_cast<char>(fs::path::preferred_separator);
    return folder;
}

// A skin archive larger than this is not taken for a skin by the check.
constexpr std::uintmax_t kMaxCheckedArchive = 600000;

} // namespace

TWinAmpSkin::TWinAmpSkin(TSkinsManager& manager, std::string folder, std::string name, int kind)
    : manager_(manager), folder_(std::move(folder)), name_(std::move(name)), kind_(kind) {}
TWinAmpSkin::~TWinAmpSkin() = default;

std::string TWinAmpSkin::FullPath() const {
    return kind_ == kArchive ? folder_ + name_ + ".zip" : folder_;
}

bool TWinAmpSkin::Convert(Bitmap* preview, int type, bool withPreview, std::string* why) {
    std::error_code ec;
    if (!fs::exists(manager_.Paths().baseCollection, ec))
        return Fail(why, "The base collection " + manager_.Paths().baseCollection + " is missing.");
    if (!skin_) {
        skin_ = std::make_unique<TSkin>(name_, manager_.Paths().baseCollection);
        skin_->SetRegionSink(manager_.GetRegionSink());
    }
    std::optional<SkinFiles> files;
    if (folder_.empty() && name_.empty())
        files = SkinFiles(); // the default skin: every picture from the base collection
    else if (kind_ == kArchive)
        files = SkinFiles::FromZipFile(FullPath(), why);
    else
        files = SkinFiles::FromFolder(folder_, why);
    if (!files || !skin_->Load(*files, type, why)) return false;
    if (withPreview && preview) skin_->DrawPreview(*preview, type);
    return true;
}

bool TWinAmpSkin::WriteInterface(const std::string& folder, int type, std::string* why) {
    if (!skin_) return Fail(why, "The skin " + name_ + " is not converted.");
    return skin_->Write(folder, type, why);
}

void TWinAmpSkin::ResetType(int type) {
    if (skin_) skin_->ResetType(type);
}

void TWinAmpSkin::Remove() {
    std::error_code ec;
    if (kind_ == kArchive) {
        const fs::path archive = FullPath();
        fs::permissions(archive, fs::perms::owner_write, fs::perm_options::add, ec);
        fs::remove(archive, ec);
        return;
    }
    if (folder_.empty()) return;
    DeleteFiles(folder_, false, nullptr, true);
    fs::remove(fs::path(folder_), ec); // stays while sub-folders remain
}

const NameList& TSkinsManager::SkinFileNames() {
    // With balance.bmp and nums_ex.bmp, which the conversions read too: a
    // skin moved or copied without them would lose its balance bar and digits.
    static const NameList names = {
        "viscolor.txt", "pledit.txt", "region.txt", "main.bmp",     "cbuttons.bmp", "monoster.bmp",
        "shufrep.bmp",  "volume.bmp", "posbar.bmp", "titlebar.bmp", "numbers.bmp",  "text.bmp",
        "playpaus.bmp", "eqmain.bmp", "pledit.bmp", "balance.bmp",  "nums_ex.bmp"};
    return names;
}

const NameList& TSkinsManager::ArchiveKinds() {
    static const NameList kinds = {"ZIP"};
    return kinds;
}

const std::array<std::string, 4>& TSkinsManager::InterfaceTypes() {
    static const std::array<std::string, 4> types = {"Winamp FullMode", "Winamp ShadowMode",
                                                     "Winamp Playlist", "Winamp SFX"};
    return types;
}

int TSkinsManager::TypeIndex(const std::string& typeName) {
    const auto& t = InterfaceTypes();
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] == typeName) return static_cast<int>(i);
    return -1;
}

void TSkinsManager::GetInterfaceTypes(std::vector<std::string>& list) {
    for (const std::string& t : InterfaceTypes())
        list.push_back(t);
}

TSkinsManager::TSkinsManager(SkinsManagerPaths paths) : paths_(std::move(paths)) {
    paths_.store = WithSlash(paths_.store);
    paths_.winampSkins = WithSlash(paths_.winampSkins);
    if (paths_.winampSkins.empty()) {
        ListSkins(paths_.store);
    } else {
        // Skins put into the store move to the installed Winamp's skins.
        if (HasSkinFiles(paths_.store, SkinFileNames(), &ArchiveKinds(), true, false)) {
            (void)CopySkinFiles(paths_.winampSkins, paths_.store, SkinFileNames(), &ArchiveKinds(), true,
                                false);
            DeleteFiles(paths_.store, true, &SkinFileNames(), true);
        }
        ListSkins(paths_.winampSkins);
    }
    defaultSkin_ = std::make_unique<TWinAmpSkin>(*this, "", "", TWinAmpSkin::kFolder);
}

TSkinsManager::~TSkinsManager() = default;

std::vector<std::string> TSkinsManager::GetSkins() const {
    std::vector<std::string> names;
    for (const auto& s : skins_)
        names.push_back(s->GetName());
    return names;
}

int TSkinsManager::IndexOfSkin(const std::string& name) const {
    for (std::size_t i = 0; i < skins_.size(); ++i)
        if (skins_[i]->GetName() == name) return static_cast<int>(i);
    return -1;
}

TWinAmpSkin* TSkinsManager::Find(const std::string& name) const {
    const int i = IndexOfSkin(name);
    return i < 0 ? nullptr : skins_[static_cast<std::size_t>(i)].get();
}

std::string TSkinsManager::GetSkinPath(int index) const {
    if (index < 0 || index >= static_cast<int>(skins_.size())) throw 0;
    return skins_[static_cast<std::size_t>(index)]->FullPath();
}

int TSkinsManager::GetSkinKind(int index) const {
    if (index < 0 || index >= static_cast<int>(skins_.size())) return 0;
    return skins_[static_cast<std::size_t>(index)]->GetKind();
}

std::string TSkinsManager::GetSkinPathByName(const std::string& name) const {
    const TWinAmpSkin* s = Find(name);
    return s ? s->FullPath() : std::string();
}

void TSkinsManager::ListSkins(const std::string& dir) {
    const std::string folder = WithSlash(dir);
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status st = it->symlink_status(ec);
        if (ec || fs::is_symlink(st)) continue;
        const std::string name = it->path().filename().string();
        if (fs::is_directory(st)) {
            const std::string sub = WithSlash(folder + name);
            if (HasSkinFiles(sub, SkinFileNames(), nullptr, false, false) && IndexOfSkin(name) < 0)
                skins_.push_back(std::make_unique<TWinAmpSkin>(*this, sub, name, TWinAmpSkin::kFolder));
            if (HasSkinFiles(sub, SkinFileNames(), &ArchiveKinds(), true, false)) ListSkins(sub);
        } else if (fs::is_regular_file(st)) {
            const fs::path p(name);
            std::string ext = p.extension().string();
            for (char& c : ext)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            const std::string stem = p.stem().string();
            if (ext == ".ZIP" && IndexOfSkin(stem) < 0)
                skins_.push_back(std::make_unique<TWinAmpSkin>(*this, folder, stem, TWinAmpSkin::kArchive));
        }
    }
}

void TSkinsManager::ClearSkins() {
    for (int t = 0; t < 4; ++t) {
        ResetSelection(t);
        selection_[static_cast<std::size_t>(t)] = -1;
    }
    skins_.clear();
}

void TSkinsManager::ListChosenFolder(const std::string& folder) {
    ClearSkins();
    ListSkins(folder);
}

void TSkinsManager::ListUsualFolder() {
    ClearSkins();
    ListSkins(InstallFolder());
}

const std::string& TSkinsManager::InstallFolder() const {
    return paths_.winampSkins.empty() ? paths_.store : paths_.winampSkins;
}

void TSkinsManager::ResetSelection(int type) {
    const int sel = selection_[static_cast<std::size_t>(type)];
    if (sel == -2) defaultSkin_->ResetType(type);
    if (sel >= 0 && sel < static_cast<int>(skins_.size()))
        skins_[static_cast<std::size_t>(sel)]->ResetType(type);
}

bool TSkinsManager::SetInterfaceSkin(const std::string& skin, const std::string& folder,
                                     const std::string& typeName, std::string* why) {
    const int t = TypeIndex(typeName);
    if (t < 0) return Fail(why, "There is no interface type " + typeName + ".");
    int& sel = selection_[static_cast<std::size_t>(t)];
    if (skin.empty()) {
        // Converted again each time: writing releases a conversion's character pictures.
        ResetSelection(t);
        sel = -2;
        return defaultSkin_->Convert(nullptr, t, false, why) && defaultSkin_->WriteInterface(folder, t, why);
    }
    const int index = IndexOfSkin(skin);
    if (index < 0) return Fail(why, "There is no skin " + skin + ".");
    ResetSelection(t);
    sel = index;
    TWinAmpSkin& s = *skins_[static_cast<std::size_t>(index)];
    if (!s.Convert(nullptr, t, false, why)) {
        // The folder keeps the interface it held; nothing is converted for the type.
        s.ResetType(t);
        sel = -1;
        return false;
    }
    return s.WriteInterface(folder, t, why);
}

void TSkinsManager::SkinPreview(const std::string& skin, Bitmap& preview, const std::string& typeName) {
    const int t = TypeIndex(typeName);
    if (t < 0) return;
    TWinAmpSkin* s = skin.empty() ? defaultSkin_.get() : Find(skin);
    if (!s) return;
    ResetSelection(t);
    selection_[static_cast<std::size_t>(t)] = skin.empty() ? -2 : IndexOfSkin(skin);
    std::string why;
    (void)s->Convert(&preview, t, true, &why);
}

void TSkinsManager::UnregisterSkin(const std::string& skin) {
    const int index = IndexOfSkin(skin);
    if (index < 0) return;
    skins_[static_cast<std::size_t>(index)]->Remove();
    skins_.erase(skins_.begin() + index);
    for (int& sel : selection_) {
        if (sel == index)
            sel = -1;
        else if (sel > index)
            --sel;
    }
}

bool TSkinsManager::CheckSkin(const std::string& skin) const {
    const TWinAmpSkin* s = Find(skin);
    if (!s) return false;
    if (s->GetKind() == TWinAmpSkin::kFolder) return true;
    std::error_code ec;
    const auto size = fs::file_size(s->FullPath(), ec);
    if (ec || size >= kMaxCheckedArchive) return false;
    const auto files = SkinFiles::FromZipFile(s->FullPath(), nullptr);
    return files && files->Count() > 0;
}

bool CheckAndInstallWinampSkin(const SkinsManagerPaths& paths, const std::string& folder,
                               const std::string& typeName, const std::string& skin,
                               const RegionSink& regionSink, std::string* why) {
    if (why) why->clear();
    if (TSkinsManager::TypeIndex(typeName) < 0) return false;
    // A replacement of the folder that a crash cut short is settled first:
    // Name.txt then tells the skin the folder holds whole.
    RecoverSkinFolder(folder);
    const auto name = zul::pic::ReadWholeFile(WithSlash(folder) + "Name.txt", 4096);
    if (name) {
        const auto lines = SplitLines({reinterpret_cast<const char*>(name->data()), name->size()});
        if (!lines.empty() && lines[0] == skin) return false;
    }
    TSkinsManager manager(paths);
    manager.SetRegionSink(regionSink);
    if (manager.SetInterfaceSkin(skin, folder, typeName, why)) return true;
    // Only a skin that is there but cannot be read is worth a word.
    if (why && manager.IndexOfSkin(skin) < 0) why->clear();
    (void)manager.SetInterfaceSkin("", folder, typeName);
    return false;
}

} // namespace zul::skins

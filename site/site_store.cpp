#include "site/site_store.h"

#include "core/util/ini_image.h"
#include "core/util/ipath.h"
#include "site/site_report.h"

#include <filesystem>
#include <memory>
#include <unordered_set>

namespace {

constexpr const char* kCaption = "Caption";
constexpr const char* kCount = "ControlsCount";
constexpr const char* kMissing = "??";
constexpr const char* kNone = "None";

// The one image of SiteDesc.ini and the list of its section names, which is
// built again only after a change (every change goes through this file).
struct SiteDesc {
    TMemIniFile ini;
    std::vector<std::string> names;
    std::unordered_set<std::string> nameSet;
    bool namesValid = false;
    bool lastWriteFailed = false;

    explicit SiteDesc(const std::string& file) : ini(FileSystemPath(file).string()) {}

    const std::vector<std::string>& Names() {
        if (!namesValid) {
            names = ini.ReadSectionNames();
            nameSet = std::unordered_set<std::string>(names.begin(), names.end());
            namesValid = true;
        }
        return names;
    }
};

std::unique_ptr<SiteDesc>& Image() {
    static std::unique_ptr<SiteDesc> image;
    return image;
}

SiteDesc& Desc() {
    auto& image = Image();
    if (!image) image = std::make_unique<SiteDesc>(SiteDescFileName());
    return *image;
}

// Writes the image through; a failure is reported once until a write succeeds.
bool Save() {
    SiteDesc& d = Desc();
    // Through the writer: a write cut short (a full disk, the program ended
    // mid-write) leaves the old file or the new one, never a torn site description.
    bool ok = d.ini.UpdateFile();
    if (!ok && !d.lastWriteFailed) zul::site::Report("Can not save file " + SiteDescFileName(), "Error!");
    d.lastWriteFailed = !ok;
    return ok;
}

bool Change(const std::function<void(TMemIniFile&)>& f) {
    SiteDesc& d = Desc();
    f(d.ini);
    d.namesValid = false;
    return Save();
}

std::string Key(int n) {
    return "Control" + std::to_string(n);
}

std::string Read(const std::string& page, const char* key, const char* def) {
    return Desc().ini.ReadString(page, key, def);
}

} // namespace

std::string SiteDescFileName() {
    return ProgramFolder() + "\\SiteDesc.ini";
}

const TMemIniFile& SiteDescIniFile() {
    return Desc().ini;
}

bool ChangeSiteDesc(const std::function<void(TMemIniFile&)>& f) {
    return Change(f);
}

void ResetSiteDescIniFile() {
    Image().reset();
}

TIPagesIniMemoInterface::TIPagesIniMemoInterface() {
    (void)Desc();
}

TIPagesIniMemoInterface::~TIPagesIniMemoInterface() = default;

void TIPagesIniMemoInterface::AddObject(const std::string& page, const std::string& caption) {
    Change([&](TMemIniFile& ini) {
        ini.WriteString(page, kCaption, caption);
        ini.WriteString(page, kCount, "0");
    });
}

void TIPagesIniMemoInterface::SetObjectCaption(const std::string& page, const std::string& caption) {
    Change([&](TMemIniFile& ini) { ini.WriteString(page, kCaption, caption); });
}

void TIPagesIniMemoInterface::DeleteObject(const std::string& page) {
    Change([&](TMemIniFile& ini) { ini.EraseSection(page); });
}

int TIPagesIniMemoInterface::GetObjectsCount() const {
    return static_cast<int>(Desc().Names().size());
}

std::string TIPagesIniMemoInterface::GetNextObject() {
    const auto& names = Desc().Names();
    if (cursor_ < names.size()) return names[cursor_++];
    cursor_ = 0;
    return {};
}

bool TIPagesIniMemoInterface::IsPageExists(const std::string& page) const {
    SiteDesc& d = Desc();
    (void)d.Names();
    return d.nameSet.count(page) != 0;
}

void TIPagesIniMemoInterface::AddObjectLine(const std::string& page, const std::string& record) {
    const int n = GetLinesCount(page);
    Change([&](TMemIniFile& ini) {
        ini.WriteString(page, kCount, std::to_string(n + 1));
        ini.WriteString(page, Key(n), record);
    });
}

void TIPagesIniMemoInterface::ChangeObjectLine(const std::string& page, int n, const std::string& record) {
    Change([&](TMemIniFile& ini) { ini.WriteString(page, Key(n), record); });
}

bool TIPagesIniMemoInterface::DelObjectLine(const std::string& page, int n) {
    const int count = GetLinesCount(page);
    if (n < 0 || n >= count) return false;
    Change([&](TMemIniFile& ini) {
        for (int i = n; i < count - 1; ++i)
            ini.WriteString(page, Key(i), ini.ReadString(page, Key(i + 1), kMissing));
        ini.DeleteKey(page, Key(count - 1));
        ini.WriteString(page, kCount, std::to_string(count - 1));
    });
    return true;
}

std::optional<std::string> TIPagesIniMemoInterface::GetObjectLine(const std::string& page, int n) const {
    std::string v = Desc().ini.ReadString(page, Key(n), kMissing);
    if (v == kMissing) return std::nullopt;
    return v;
}

std::optional<std::string> TIPagesIniMemoInterface::GetObjectCaption(const std::string& page) const {
    std::string v = Read(page, kCaption, kMissing);
    if (v == kMissing) return std::nullopt;
    return v;
}

int TIPagesIniMemoInterface::GetLinesCount(const std::string& page) const {
    std::string v = Read(page, kCount, kMissing);
    if (v == kMissing) return 0;
    return Desc().ini.ReadInteger(page, kCount, 0);
}

std::string TIPagesIniMemoInterface::GetObjectClass(const std::string& page) const {
    return Read(page, "ClassName", page.c_str());
}

std::string TIPagesIniMemoInterface::GetObjectFacePicture(const std::string& page) const {
    return Read(page, "FacePicture", kNone);
}

std::string TIPagesIniMemoInterface::GetObjectDescription(const std::string& page) const {
    return Read(page, "Description", kNone);
}

std::string TIPagesIniMemoInterface::GetObjectDefBackPicture(const std::string& page) const {
    return Read(page, "DefBackPicture", kNone);
}

std::string TIPagesIniMemoInterface::GetObjectDefBackStyle(const std::string& page) const {
    return Read(page, "DefBackStyle", kNone);
}

std::string TIPagesIniMemoInterface::GetObjectDefBackColor(const std::string& page) const {
    return Read(page, "DefBackColor", kNone);
}

void TIPagesIniMemoInterface::GetObjectFriends(const std::string& page,
                                               std::vector<std::string>& list) const {
    list.clear();
    std::string v = Read(page, "Friends", kNone);
    if (v == kNone) return;
    std::string::size_type start = 0;
    for (;;) {
        auto comma = v.find(',', start);
        list.push_back(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

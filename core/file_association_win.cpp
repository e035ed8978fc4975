#include "core/file_association_win.h"

#include "core/file_association.h"
#include "core/util/ipath.h"

#include <shlobj.h>

#include <cstring>

namespace {

constexpr const char* kUserClasses = "Software\\Classes";

// The classes the associations are read from and written to. Writes go to
// the scope's own root; reads look there first and then, for the user's
// scope, at the machine's classes, value by value and sub-key by sub-key, as
// the shell's merged view does.
class Classes {
  public:
    explicit Classes(ClassesScope scope) {
        if (scope == ClassesScope::Machine) {
            own_ = HKEY_CLASSES_ROOT;
            return;
        }
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, kUserClasses, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, userRoot_.put(), nullptr) == ERROR_SUCCESS)
            own_ = userRoot_.get();
        fallback_ = HKEY_CLASSES_ROOT;
    }

    [[nodiscard]] HKEY Own() const { return own_; }

    [[nodiscard]] UniqueRegKey Create(const std::string& sub) const {
        UniqueRegKey key;
        if (own_ == nullptr) return key;
        char keyClass[] = "string";
        if (::RegCreateKeyExA(own_, sub.c_str(), 0, keyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, key.put(), nullptr) != ERROR_SUCCESS)
            key.reset();
        return key;
    }

    [[nodiscard]] UniqueRegKey OpenOwn(const std::string& sub, REGSAM access) const {
        UniqueRegKey key;
        if (own_ == nullptr || ::RegOpenKeyExA(own_, sub.c_str(), 0, access, key.put()) != ERROR_SUCCESS)
            key.reset();
        return key;
    }

    [[nodiscard]] bool Exists(const std::string& sub) const {
        return OpenOwn(sub, KEY_READ).valid() || OpenFallback(sub).valid();
    }

    // The text of a value; false when the key or value is in neither root.
    [[nodiscard]] bool ReadText(const std::string& sub, const char* name, std::string& out) const {
        UniqueRegKey keys[] = {OpenOwn(sub, KEY_READ), OpenFallback(sub)};
        for (const UniqueRegKey& key : keys) {
            if (!key) continue;
            DWORD type = 0;
            std::unique_ptr<char[]> buffer;
            if (ReadRegValue(key.get(), name, type, buffer) == ERROR_SUCCESS) {
                out = buffer.get();
                return true;
            }
        }
        return false;
    }

    // Sub-key names, the own root's first, then the fallback's not seen yet.
    [[nodiscard]] std::vector<std::string> SubKeys(const std::string& sub) const {
        std::vector<std::string> names;
        UniqueRegKey keys[] = {OpenOwn(sub, KEY_READ), OpenFallback(sub)};
        for (const UniqueRegKey& key : keys) {
            if (!key) continue;
            char name[256];
            for (DWORD i = 0;; ++i) {
                DWORD size = sizeof name;
                if (::RegEnumKeyExA(key.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) !=
                    ERROR_SUCCESS)
                    break;
                const std::string upper = AssociationUpper(name);
                bool seen = false;
                for (const std::string& n : names)
                    seen = seen || AssociationUpper(n) == upper;
                if (!seen) names.emplace_back(name);
            }
        }
        return names;
    }

  private:
    [[nodiscard]] UniqueRegKey OpenFallback(const std::string& sub) const {
        UniqueRegKey key;
        if (fallback_ == nullptr ||
            ::RegOpenKeyExA(fallback_, sub.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
            key.reset();
        return key;
    }

    UniqueRegKey userRoot_;
    HKEY own_ = nullptr;
    HKEY fallback_ = nullptr;
};

bool SetText(HKEY key, const char* name, const std::string& text, DWORD type = REG_SZ) {
    return ::RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

bool SetDefault(const Classes& classes, const std::string& sub, const std::string& text) {
    UniqueRegKey key = classes.Create(sub);
    return key && SetText(key.get(), nullptr, text);
}

void NotifyShell() {
    ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr);
}

bool EnvIsOne(const char* name) {
    char value[4] = "";
    return ::GetEnvironmentVariableA(name, value, sizeof value) == 1 && value[0] == '1';
}

bool NoMachineClassesSeam() {
    return EnvIsOne("ZUL_TEST_SEAMS") && EnvIsOne("ZUL_TEST_NO_MACHINE_CLASSES");
}

} // namespace

ClassesScope WritableClassesScope() {
    if (NoMachineClassesSeam()) return ClassesScope::PerUser;
    // HKEY_CLASSES_ROOT writes a new key into the machine's classes: the right
    // to create keys and set values there is what the machine's scope needs.
    UniqueRegKey key;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUserClasses, 0, KEY_CREATE_SUB_KEY | KEY_SET_VALUE, key.put()) ==
        ERROR_SUCCESS)
        return ClassesScope::Machine;
    return ClassesScope::PerUser;
}

void RestoreOldContentType(HKEY ext, const std::string& extension) {
    DWORD type = 0;
    std::unique_ptr<char[]> buffer;
    if (ReadRegValue(ext, kContentTypeBackupValue, type, buffer) == ERROR_SUCCESS) {
        SetText(ext, "Content Type", buffer.get());
        ::RegDeleteValueA(ext, kContentTypeBackupValue);
        return;
    }
    if (ReadRegValue(ext, "Content Type", type, buffer) == ERROR_SUCCESS &&
        IsPlayerContentType(extension, buffer.get()))
        ::RegDeleteValueA(ext, "Content Type");
}

LONG ReadRegValue(HKEY key, const char* valueName, DWORD& type, std::unique_ptr<char[]>& buffer) {
    DWORD size = 300;
    buffer.reset(new char[size + 1]());
    LONG status =
        ::RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.get()), &size);
    if (status == ERROR_MORE_DATA) {
        buffer.reset(new char[size + 2]());
        status =
            ::RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.get()), &size);
    }
    return status;
}

LONG DeleteRegKeyTree(HKEY parent, const char* subKey) {
    LONG status;
    {
        UniqueRegKey key;
        status = ::RegOpenKeyExA(parent, subKey, 0, KEY_ALL_ACCESS, key.put());
        if (status != ERROR_SUCCESS) return status;
        DWORD count = 0;
        status = ::RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS) return status;
        for (DWORD i = 0; i < count; ++i) {
            char name[256];
            DWORD size = sizeof name;
            if (::RegEnumKeyExA(key.get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            DeleteRegKeyTree(key.get(), name);
        }
    }
    return ::RegDeleteKeyA(parent, subKey);
}

void TFileAssociationInfo::AddVerb(const char* verbKey, const char* menuText, const char* program,
                                   const char* parameters) {
    auto elem = std::make_unique<TFileAssociationElem>();
    elem->verbKey = verbKey;
    elem->menuText = menuText;
    elem->program = program;
    elem->parameters = parameters;
    verbs.Add(elem.release());
}

bool TFileAssociationInfo::WriteExtension() const {
    const Classes classes(scope_);
    UniqueRegKey key = classes.Create(std::string(".") + extension.c_str());
    if (!key || !SetText(key.get(), nullptr, typeName.c_str())) return false;
    return contentType.IsEmpty() || SetText(key.get(), "Content Type", contentType.c_str());
}

bool TFileAssociationInfo::WriteToRegistry(bool withExtension, bool withDefaultVerb) const {
    if (withExtension && !WriteExtension()) return false;
    if (typeName.IsEmpty()) return true;
    const Classes classes(scope_);
    const std::string type = typeName.c_str();
    {
        UniqueRegKey key = classes.Create(type);
        if (!key) key = classes.OpenOwn(type, KEY_ALL_ACCESS);
        if (!key) return false;
        if (!description.IsEmpty() && !SetText(key.get(), nullptr, description.c_str())) return false;
        if (editFlags != -1) {
            const auto flags = static_cast<std::uint32_t>(editFlags);
            const BYTE bytes[4] = {static_cast<BYTE>(flags), static_cast<BYTE>(flags >> 8),
                                   static_cast<BYTE>(flags >> 16), static_cast<BYTE>(flags >> 24)};
            ::RegSetValueExA(key.get(), "EditFlags", 0, REG_BINARY, bytes, sizeof bytes);
        }
    }
    if (!defaultIcon.IsEmpty()) (void)SetDefault(classes, type + "\\DefaultIcon", defaultIcon.c_str());
    if (withDefaultVerb && !defaultVerb.IsEmpty())
        (void)SetDefault(classes, type + "\\shell", defaultVerb.c_str());
    bool ok = true;
    for (const TFileAssociationElem* verb : verbs) {
        if (verb->verbKey.IsEmpty()) continue;
        const std::string verbPath = type + "\\shell\\" + verb->verbKey.c_str();
        {
            UniqueRegKey key = classes.Create(verbPath);
            if (!key) {
                ok = false;
                continue;
            }
            if (!verb->menuText.IsEmpty()) SetText(key.get(), nullptr, verb->menuText.c_str());
        }
        UniqueRegKey command = classes.Create(verbPath + "\\command");
        if (!command || !SetText(command.get(), nullptr,
                                 AssociationCommandLine(verb->program.c_str(), verb->parameters.c_str())))
            ok = false;
    }
    return ok;
}

bool TFileAssociationInfo::ReadFromRegistry(bool throughExtension) {
    const Classes classes(scope_);
    if (throughExtension) {
        const std::string extKey = std::string(".") + extension.c_str();
        std::string text;
        if (!classes.ReadText(extKey, nullptr, text)) return false;
        typeName = text.c_str();
        std::string content;
        contentType = classes.ReadText(extKey, "Content Type", content) ? content.c_str() : "";
        if (typeName.IsEmpty()) return false;
    }
    const std::string type = typeName.c_str();
    std::string text;
    if (type.empty() || !classes.ReadText(type, nullptr, text)) return false;
    description = text.c_str();
    std::string icon, verb;
    defaultIcon = classes.ReadText(type + "\\DefaultIcon", nullptr, icon) ? icon.c_str() : "";
    defaultVerb = classes.ReadText(type + "\\shell", nullptr, verb) ? verb.c_str() : "";
    verbs.Clear(true);
    for (const std::string& name : classes.SubKeys(type + "\\shell")) {
        const std::string verbPath = type + "\\shell\\" + name;
        std::string menu, command;
        if (!classes.ReadText(verbPath, nullptr, menu)) menu.clear();
        if (!classes.ReadText(verbPath + "\\command", nullptr, command)) command.clear();
        const AssociationCommand parsed = ParseAssociationCommand(command);
        AddVerb(name.c_str(), menu.c_str(), parsed.program.c_str(), parsed.parameters.c_str());
    }
    return true;
}

LONG TFileAssociationInfo::RemoveFromRegistry(bool wholeType) const {
    const Classes classes(scope_);
    if (classes.Own() == nullptr) return ERROR_FILE_NOT_FOUND;
    if (wholeType) return DeleteRegKeyTree(classes.Own(), typeName.c_str());
    UniqueRegKey type;
    const LONG status = ::RegOpenKeyExA(classes.Own(), typeName.c_str(), 0, KEY_ALL_ACCESS, type.put());
    if (status != ERROR_SUCCESS) return status;
    LONG sum = 0;
    for (const TFileAssociationElem* verb : verbs)
        sum += DeleteRegKeyTree(type.get(), (std::string("shell\\") + verb->verbKey.c_str()).c_str());
    return sum;
}

TPlayerAssociation::TPlayerAssociation(ClassesScope scope, std::string programFolder)
    : scope_(scope), programFolder_(programFolder.empty() ? ProgramFolder() : std::move(programFolder)) {
    mediaVerbs_.AddText("Play in ZUL Player");
    mediaVerbs_.AddText("Enqueue in ZUL Player");
    folderVerbs_.AddText("Play in ZUL Player");
    cdVerbs_.AddText("Play");
}

std::string TPlayerAssociation::LauncherPath() const {
    return LauncherPathIn(programFolder_);
}

void TPlayerAssociation::FillPlayerType(TFileAssociationInfo& info, const char* type, const char* description,
                                        std::int32_t flags, const char* icon) const {
    const std::string launcher = LauncherPath();
    info.typeName = type;
    info.description = description;
    info.editFlags = flags;
    info.defaultVerb = "Play";
    info.defaultIcon = icon;
    info.AddVerb("Play", mediaVerbs_[0].c_str(), launcher.c_str(), "");
    info.AddVerb("Enqueue", mediaVerbs_[1].c_str(), launcher.c_str(), "/ADD");
}

bool TPlayerAssociation::RegisterMediaFileType(const char* icon) {
    TFileAssociationInfo info(scope_);
    FillPlayerType(info, kMediaFileType, "ZULPlayer Media File", -1, icon);
    const bool ok = info.WriteToRegistry(false, true);
    NotifyShell();
    return ok;
}

bool TPlayerAssociation::RegisterPlaylistFileType(const char* icon) {
    TFileAssociationInfo info(scope_);
    FillPlayerType(info, kPlaylistFileType, "ZULPlayer Playlist File", 0x00010000, icon);
    const bool ok = info.WriteToRegistry(false, true);
    NotifyShell();
    return ok;
}

bool TPlayerAssociation::AssociateExtension(const char* extension, const char* type,
                                            const std::string& content) {
    TFileAssociationInfo info(scope_);
    info.extension = extension;
    info.typeName = type;
    info.contentType = content.c_str();
    const bool ok = info.WriteExtension();
    NotifyShell();
    return ok;
}

bool TPlayerAssociation::AssociateMediaExtension(const char* extension) {
    return AssociateExtension(extension, kMediaFileType, MediaContentType(extension));
}

bool TPlayerAssociation::AssociatePlaylistExtension(const char* extension) {
    return AssociateExtension(extension, kPlaylistFileType, kPlaylistContentType);
}

bool TPlayerAssociation::IsExtensionAssociated(const char* extension) const {
    TFileAssociationInfo info(scope_);
    info.extension = extension;
    return info.ReadFromRegistry(true) && IsPlayerFileType(info.typeName.c_str());
}

bool TPlayerAssociation::SaveOld(const std::string& subKey) {
    const Classes classes(scope_);
    if (!classes.Exists(subKey)) return false;
    std::string present;
    const bool read = classes.ReadText(subKey, nullptr, present);
    // Ours already (our type, or a command that runs our launcher wherever the
    // program folder lies): the first backup stays.
    if (read && (IsPlayerHandlerText(present) ||
                 AssociationUpper(present).find(AssociationUpper(LauncherPath())) != std::string::npos))
        return true;
    UniqueRegKey key = classes.Create(subKey);
    if (!key) return false;
    if (subKey.front() == '.') {
        std::string content;
        if (classes.ReadText(subKey, "Content Type", content))
            SetText(key.get(), kContentTypeBackupValue, content, REG_EXPAND_SZ);
        else
            ::RegDeleteValueA(key.get(), kContentTypeBackupValue);
    }
    return SetText(key.get(), kAssociationBackupValue, read ? present : std::string(), REG_EXPAND_SZ);
}

bool TPlayerAssociation::RestoreOld(const std::string& subKey) {
    const Classes classes(scope_);
    UniqueRegKey key = classes.OpenOwn(subKey, KEY_ALL_ACCESS);
    if (!key) return false;
    std::string kept;
    DWORD type = 0;
    std::unique_ptr<char[]> buffer;
    if (ReadRegValue(key.get(), kAssociationBackupValue, type, buffer) == ERROR_SUCCESS) kept = buffer.get();
    SetText(key.get(), kAssociationBackupValue, std::string(), REG_EXPAND_SZ);
    if (subKey.front() == '.') RestoreOldContentType(key.get(), subKey.substr(1));
    return SetText(key.get(), nullptr, kept, REG_EXPAND_SZ);
}

bool TPlayerAssociation::SaveOldExtensionType(const char* extension) {
    return SaveOld(std::string(".") + extension);
}

bool TPlayerAssociation::RestoreOldExtensionType(const char* extension) {
    return RestoreOld(std::string(".") + extension);
}

bool TPlayerAssociation::HasVerbs(const char* type, const QuorStrings::istrings& names, bool byKey) const {
    TFileAssociationInfo info(scope_);
    info.typeName = type;
    if (!info.ReadFromRegistry(false)) return false;
    const std::string launcher = AssociationUpper(LauncherPath());
    for (const QuorString::istring* name : names) {
        const std::string wanted = AssociationUpper(name->c_str());
        bool found = false;
        for (const TFileAssociationElem* verb : info.verbs) {
            const char* text = byKey ? verb->verbKey.c_str() : verb->menuText.c_str();
            found = found ||
                    (AssociationUpper(text) == wanted && AssociationUpper(verb->program.c_str()) == launcher);
        }
        if (!found) return false;
    }
    return true;
}

bool TPlayerAssociation::AssociateFolder() {
    TFileAssociationInfo info(scope_);
    info.typeName = "Folder";
    info.AddVerb("Play", folderVerbs_[0].c_str(), LauncherPath().c_str(), "");
    const bool ok = info.WriteToRegistry(false, false);
    NotifyShell();
    return ok;
}

bool TPlayerAssociation::UnassociateFolder() {
    TFileAssociationInfo info(scope_);
    info.typeName = "Folder";
    info.AddVerb("Play", folderVerbs_[0].c_str(), LauncherPath().c_str(), "");
    (void)info.RemoveFromRegistry(false);
    NotifyShell();
    return true;
}

bool TPlayerAssociation::IsFolderAssociated() const {
    return HasVerbs("Folder", folderVerbs_, false);
}

bool TPlayerAssociation::SaveOldFolderVerbs() {
    return true;
}

bool TPlayerAssociation::AssociateAudioCD() {
    TFileAssociationInfo info(scope_);
    info.typeName = "AudioCD";
    info.AddVerb(cdVerbs_[0].c_str(), "", LauncherPath().c_str(), "");
    const bool ok = info.WriteToRegistry(false, false);
    NotifyShell();
    return ok;
}

bool TPlayerAssociation::IsAudioCDAssociated() const {
    return HasVerbs("AudioCD", cdVerbs_, true);
}

bool TPlayerAssociation::SaveOldAudioCDCommand() {
    return SaveOld("AudioCD\\shell\\play\\command");
}

bool TPlayerAssociation::RestoreOldAudioCDCommand() {
    const bool ok = RestoreOld("AudioCD\\shell\\play\\command");
    NotifyShell();
    return ok;
}

std::vector<std::string> TPlayerAssociation::ExtensionsWithBackup() const {
    std::vector<std::string> found;
    const Classes classes(scope_);
    if (classes.Own() == nullptr) return found;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (::RegEnumKeyExA(classes.Own(), i, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        if (name[0] != '.') continue;
        UniqueRegKey key = classes.OpenOwn(name, KEY_READ);
        if (key && ::RegQueryValueExA(key.get(), kAssociationBackupValue, nullptr, nullptr, nullptr,
                                      nullptr) == ERROR_SUCCESS)
            found.emplace_back(name + 1);
    }
    return found;
}

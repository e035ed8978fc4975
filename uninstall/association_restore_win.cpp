#include "uninstall/association_restore_win.h"

#include "core/file_association.h"
#include "core/file_association_win.h"

#include "uninstall/uninstall_rules.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

namespace uninstall {

namespace {

constexpr char kUserClasses[] = "Software\\Classes\\";

class Key {
  public:
    // A key of the classes: the user's own or the machine's.
    Key(Classes where, const std::string& name)
        : Key(where == Classes::User ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT,
              where == Classes::User ? kUserClasses + name : name) {}
    Key(HKEY parent, const std::string& name) {
        if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    explicit operator bool() const { return key_ != nullptr; }
    [[nodiscard]] HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

// A string value; nothing when it cannot be read.
std::optional<std::string> ReadText(HKEY key, const char* name) {
    DWORD type = 0;
    std::unique_ptr<char[]> buffer;
    if (ReadRegValue(key, name, type, buffer) != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    return std::string(buffer.get());
}

void WriteExpand(HKEY key, const char* name, const std::string& text) {
    RegSetValueExA(key, name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD(text.size() + 1));
}

bool Restore(const std::string& keyName, const std::string& valueName, bool clear, Classes where) {
    Key key(where, keyName);
    if (!key) return false;
    const std::string kept = ReadText(key.get(), valueName.c_str()).value_or("");
    if (clear) WriteExpand(key.get(), valueName.c_str(), "");
    if (keyName.front() == '.') RestoreOldContentType(key.get(), keyName.substr(1));
    WriteExpand(key.get(), nullptr, kept);
    return true;
}

// The names of the extension keys (with their dot) of those classes.
std::vector<std::string> ExtensionKeys(Classes where) {
    std::vector<std::string> names;
    Key root(where == Classes::User ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT,
             where == Classes::User ? "Software\\Classes" : "");
    if (!root) return names;
    char name[260];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        const LONG status = RegEnumKeyExA(root.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) continue; // a name too long for an extension
        if (status != ERROR_SUCCESS) break;
        if (name[0] == '.') names.emplace_back(name);
    }
    return names;
}

bool IsPlayerTypeName(const std::string& type) {
    const std::string upper = UpperAscii(type);
    return upper == UpperAscii(kMediaFileType) || upper == UpperAscii(kPlaylistFileType);
}

} // namespace

bool IsPlayerExtension(const std::string& extension, Classes where) {
    Key ext(where, "." + extension);
    if (!ext) return false;
    const auto type = ReadText(ext.get(), nullptr);
    if (!type || type->empty()) return false;
    Key own(where, *type);
    Key machine(Classes::Machine, *type);
    const Key& typeKey = own ? own : machine;
    if (!typeKey || !ReadText(typeKey.get(), nullptr)) return false;
    return IsPlayerTypeName(*type);
}

std::vector<std::string> PlayerExtensions(Classes where) {
    std::vector<std::string> found;
    for (const std::string& key : ExtensionKeys(where))
        if (IsPlayerExtension(key.substr(1), where)) found.push_back(key.substr(1));
    return found;
}

bool RestoreExtension(const std::string& extension, const std::string& valueName, bool clear, Classes where) {
    return Restore("." + extension, valueName, clear, where);
}

bool IsPlayerAudioCD(const std::string& ownFolder, Classes where) {
    Key type(where, "AudioCD");
    if (!type || !ReadText(type.get(), nullptr)) return false;
    const std::string launcher = UpperAscii(ownFolder + "ZULLauncher.exe");
    Key shell(type.get(), "shell");
    if (!shell) return false;
    char name[260];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumKeyExA(shell.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (UpperAscii(name) != "PLAY") continue;
        Key command(shell.get(), std::string(name) + "\\command");
        const std::string line = command ? ReadText(command.get(), nullptr).value_or("") : "";
        if (UpperAscii(CommandProgram(line)) == launcher) return true;
    }
    return false;
}

bool RestoreAudioCDCommand(const std::string& valueName, bool clear, Classes where) {
    return Restore("AudioCD\\shell\\play\\command", valueName, clear, where);
}

void RemoveFolderVerb(Classes where) {
    Key folder(where, "Folder");
    if (!folder) return;
    (void)DeleteRegKeyTree(folder.get(), "shell\\Play");
}

void RemoveUnusedPlayerTypes() {
    bool named[2] = {false, false};
    const std::string types[2] = {kMediaFileType, kPlaylistFileType};
    for (Classes where : {Classes::User, Classes::Machine})
        for (const std::string& ext : ExtensionKeys(where)) {
            Key key(where, ext);
            const std::string type = key ? ReadText(key.get(), nullptr).value_or("") : "";
            for (int i = 0; i < 2; ++i)
                named[i] = named[i] || UpperAscii(type) == UpperAscii(types[i]);
        }
    for (int i = 0; i < 2; ++i) {
        if (named[i]) continue;
        (void)DeleteRegKeyTree(HKEY_CLASSES_ROOT, types[i].c_str());
        Key user(HKEY_CURRENT_USER, "Software\\Classes");
        if (user) (void)DeleteRegKeyTree(user.get(), types[i].c_str());
    }
}

} // namespace uninstall

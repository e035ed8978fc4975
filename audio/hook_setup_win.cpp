#include "audio/hook_setup_win.h"

#include <windows.h>

namespace {

using zul::audio::HookSetupSystem;

class Key {
  public:
    Key(const std::string& path, bool create) {
        const LONG r = create ? RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                                KEY_ALL_ACCESS, nullptr, &key_, nullptr)
                              : RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key_);
        if (r != ERROR_SUCCESS) key_ = nullptr;
    }
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    explicit operator bool() const { return key_ != nullptr; }
    HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

class RegistrySystem : public HookSetupSystem {
  public:
    bool ReadDword(const std::string& key, const std::string& value, std::uint32_t& out) override {
        Key k(key, false);
        DWORD type = 0, v = 0, size = sizeof v;
        if (!k ||
            RegQueryValueExA(k.get(), value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            return false;
        out = v;
        return true;
    }
    bool ReadString(const std::string& key, const std::string& value, std::string& out) override {
        Key k(key, false);
        char text[201] = {};
        DWORD type = 0, size = 200;
        if (!k || RegQueryValueExA(k.get(), value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text),
                                   &size) != ERROR_SUCCESS)
            return false;
        out = text;
        return true;
    }
    bool WriteString(const std::string& key, const std::string& value, const std::string& text) override {
        Key k(key, false);
        return k &&
               RegSetValueExA(k.get(), value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
    }
    bool WriteDword(const std::string& key, const std::string& value, std::uint32_t v) override {
        Key k(key, true);
        const DWORD d = v;
        return k && RegSetValueExA(k.get(), value.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d),
                                   sizeof d) == ERROR_SUCCESS;
    }
    bool DeleteKey(const std::string& key) override {
        return RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str()) == ERROR_SUCCESS;
    }
    Copy CopyOne(const std::string& from, const std::string& to) override {
        if (CopyFileA(from.c_str(), to.c_str(), FALSE)) return Copy::Done;
        return GetLastError() == ERROR_SHARING_VIOLATION ? Copy::InUse : Copy::Failed;
    }
};

zul::audio::OsVersion RunningVersion() {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExA(&v);
#pragma GCC diagnostic pop
    return {v.dwPlatformId, v.dwMajorVersion, v.dwMinorVersion};
}

std::string SystemFolderPath() {
    char dir[MAX_PATH] = {};
    GetSystemDirectoryA(dir, MAX_PATH);
    return dir;
}

} // namespace

HSetup::HSetup(std::string sourceFolder)
    : system_(std::make_unique<RegistrySystem>()), systemFolder_(SystemFolderPath()),
      rules_(*system_, RunningVersion(), systemFolder_, std::move(sourceFolder)) {}

HSetup::~HSetup() = default;

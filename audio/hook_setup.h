// The wave-mapper hook driver's installer: copies the three driver files from
// the program folder into the system folder under their installed names,
// registers the driver of the running system as the system wave mapper and
// writes the driver's record "Software\Wavetap"; removal puts the system's own
// mapper back and deletes the record. Portable: the machine is reached through
// HookSetupSystem (the registry under HKEY_LOCAL_MACHINE with full access, and
// file copies), so the rules run against a recording fake as well.
#pragma once

#include <cstdint>
#include <string>

namespace zul::audio {

struct OsVersion {
    std::uint32_t platformId = 2; // 1 Windows 9x, 2 Windows NT
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
};

class HookSetupSystem {
  public:
    virtual ~HookSetupSystem() = default;
    // Registry values under HKEY_LOCAL_MACHINE; false when the key cannot be
    // opened with full access or the value cannot be read or written.
    [[nodiscard]] virtual bool ReadDword(const std::string& key, const std::string& value,
                                         std::uint32_t& out) = 0;
    [[nodiscard]] virtual bool ReadString(const std::string& key, const std::string& value,
                                          std::string& out) = 0;
    [[nodiscard]] virtual bool WriteString(const std::string& key, const std::string& value,
                                           const std::string& text) = 0;
    // Creates the key when missing.
    [[nodiscard]] virtual bool WriteDword(const std::string& key, const std::string& value,
                                          std::uint32_t v) = 0;
    [[nodiscard]] virtual bool DeleteKey(const std::string& key) = 0;
    enum class Copy { Done, InUse, Failed };
    // Overwrites the target; a target in use (sharing violation) is InUse.
    [[nodiscard]] virtual Copy CopyOne(const std::string& from, const std::string& to) = 0;
};

inline constexpr const char* kWavetapKey = "Software\\Wavetap";
inline constexpr const char* kWavetapRemoveKey = "SOFTWARE\\Wavetap";
inline constexpr const char* kMapper9xKey =
    "System\\CurrentControlSet\\control\\MediaResources\\mapper\\wavemapper";
inline constexpr const char* kMapperNTKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Drivers32";
inline constexpr std::uint32_t kInstalledVersion = 17;

class HookInstaller {
  public:
    HookInstaller(HookSetupSystem& system, OsVersion version, std::string systemFolder,
                  std::string sourceFolder)
        : sys_(system), version_(version), systemFolder_(std::move(systemFolder)),
          sourceFolder_(std::move(sourceFolder)) {}

    // "Version" of the record; 0 when it cannot be read.
    [[nodiscard]] std::uint32_t GetInstalledVersion();
    enum Result : int { kInstalled = 0, kAlreadyInstalled = 2, kCopyFailed = 4, kNotPossible = 5 };
    // 0 installed, 2 already installed, 4 a driver file could not be copied,
    // 5 not possible on this system (refused version, or another mapper).
    int Install();
    // True when the system's mapper is back and the record is deleted.
    bool Remove();

    bool CopyDriverFiles(const std::string& from, const std::string& to);
    bool SetMapper9x(const std::string& driver) {
        return SetMapper(kMapper9xKey, "Driver", "msacm.drv", driver);
    }
    bool SetMapperNT(const std::string& driver) {
        return SetMapper(kMapperNTKey, "wavemapper", "msacm32.drv", driver);
    }
    bool WriteRecord();

  private:
    bool SetMapper(const char* key, const char* value, const char* system, const std::string& driver);

    HookSetupSystem& sys_;
    OsVersion version_;
    std::string systemFolder_;
    std::string sourceFolder_;
};

} // namespace zul::audio

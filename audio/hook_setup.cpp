#include "audio/hook_setup.h"

namespace zul::audio {

namespace {

struct DriverFile {
    const char* delivered;
    const char* installed;
};
constexpr DriverFile kFiles[] = {
    {"tapline16.dll", "wtap17d1.drv"}, // the driver of Windows 9x
    {"tapline32.dll", "wtap17d2.drv"}, // the driver of Windows NT
    {"engine.dll", "wtap17e.dll"},
};

} // namespace

std::uint32_t HookInstaller::GetInstalledVersion() {
    std::uint32_t v = 0;
    return sys_.ReadDword(kWavetapKey, "Version", v) ? v : 0;
}

bool HookInstaller::CopyDriverFiles(const std::string& from, const std::string& to) {
    for (const DriverFile& f : kFiles) {
        // A driver file in use stays as it is: the system has it loaded.
        if (sys_.CopyOne(from + "\\" + f.delivered, to + "\\" + f.installed) == HookSetupSystem::Copy::Failed)
            return false;
    }
    return true;
}

bool HookInstaller::SetMapper(const char* key, const char* value, const char* system,
                              const std::string& driver) {
    std::string current;
    if (!sys_.ReadString(key, value, current)) return false;
    if (current.size() > 199) current.resize(199);
    // Another program's mapper is left alone.
    if (current != system && current != driver) return false;
    return sys_.WriteString(key, value, driver);
}

bool HookInstaller::WriteRecord() {
    if (!sys_.WriteDword(kWavetapKey, "Version", kInstalledVersion)) return false;
    return sys_.WriteString(kWavetapKey, "Description", "Tomas Wrenfield: dsp software");
}

int HookInstaller::Install() {
    if (version_.platformId == 1 && version_.major == 4 && version_.minor > 30) return kNotPossible;
    if (GetInstalledVersion() > 0) return kAlreadyInstalled;
    if (!CopyDriverFiles(sourceFolder_, systemFolder_)) return kCopyFailed;
    if (version_.platformId == 1) {
        if (!SetMapper9x("wtap17d1.drv")) return kNotPossible;
        if (sys_.CopyOne(systemFolder_ + "\\msacm.drv", systemFolder_ + "\\msacmmap.dll") ==
            HookSetupSystem::Copy::Failed) {
            // Without the record the installation could never be removed:
            // the system's own mapper goes back and the failure is reported.
            (void)sys_.WriteString(kMapper9xKey, "Driver", "msacm.drv");
            return kCopyFailed;
        }
    } else if (version_.platformId == 2) {
        if (!SetMapperNT("wtap17d2.drv")) return kNotPossible;
    }
    (void)WriteRecord();
    return kInstalled;
}

bool HookInstaller::Remove() {
    if (GetInstalledVersion() == 0) return false;
    if (version_.platformId == 1) {
        if (!sys_.WriteString(kMapper9xKey, "Driver", "msacm.drv")) return false;
    } else if (version_.platformId == 2) {
        if (!sys_.WriteString(kMapperNTKey, "wavemapper", "msacm32.drv")) return false;
    }
    return sys_.DeleteKey(kWavetapRemoveKey);
}

} // namespace zul::audio

// The hook driver's installer on the running system: the registry under
// HKEY_LOCAL_MACHINE with full access, the system folder, the system's version.
#pragma once

#include <memory>
#include <string>

#include "audio/hook_setup.h"

class HSetup {
  public:
    // sourceFolder: the folder of the delivered driver files (may be empty).
    explicit HSetup(std::string sourceFolder);
    ~HSetup();
    HSetup(const HSetup&) = delete;
    HSetup& operator=(const HSetup&) = delete;

    [[nodiscard]] std::uint32_t GetInstalledVersion() { return rules_.GetInstalledVersion(); }
    int Install() { return rules_.Install(); }
    bool Remove() { return rules_.Remove(); }
    [[nodiscard]] const std::string& SystemFolder() const noexcept { return systemFolder_; }

  private:
    std::unique_ptr<zul::audio::HookSetupSystem> system_;
    std::string systemFolder_;
    zul::audio::HookInstaller rules_;
};

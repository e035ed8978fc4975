// The sound-effect settings of the process (global SFXParams): SiteApp.ini
// [isfx] of the program folder, read once and applied to the effects engine
// when made; the effects panel changes the members, applies each change to
// the engine and saves the group that changed.
#pragma once

#include <string>

#include "core/util/ini_image.h"
#include "site/controls/sfx_settings.h"

class ISFXParams : public zul::sfx::SfxSettings {
  public:
    // "#\SiteApp.ini".
    ISFXParams();
    explicit ISFXParams(std::string iniFile);
    // Switches the engine's master switch off while the engine still exists.
    ~ISFXParams();
    ISFXParams(const ISFXParams&) = delete;
    ISFXParams& operator=(const ISFXParams&) = delete;

    // Each writes its group's keys at once; write failures are not reported.
    void SaveEcho() { Save(zul::sfx::SfxGroup::Echo); }
    void SaveSurround() { Save(zul::sfx::SfxGroup::Surround); }
    void SaveEqualize() { Save(zul::sfx::SfxGroup::Equalize); }
    void SaveBoost() { Save(zul::sfx::SfxGroup::Boost); }
    void SaveFidelity() { Save(zul::sfx::SfxGroup::Fidelity); }
    void SaveOnOff() { Save(zul::sfx::SfxGroup::OnOff); }
    void SaveName() { Save(zul::sfx::SfxGroup::Name); }

    // Every value to the engine (SFXEngine, when it exists), master switch first.
    void ApplyToEngine() const;
    // One group's keys, as the Save operations above write them.
    void Save(zul::sfx::SfxGroup group) { (void)zul::sfx::SaveGroup(ini_, *this, group); }

  private:
    TMemIniFile ini_;
};

extern ISFXParams* SFXParams;

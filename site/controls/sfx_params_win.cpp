#include "site/controls/sfx_params_win.h"

#include "audio/sfx_win.h"
#include "core/util/ipath.h"

ISFXParams* SFXParams = nullptr;

ISFXParams::ISFXParams() : ISFXParams(ipath("#\\SiteApp.ini").str()) {}

ISFXParams::ISFXParams(std::string iniFile) : ini_(std::move(iniFile)) {
    static_cast<zul::sfx::SfxSettings&>(*this) = zul::sfx::ReadSettings(ini_);
    ApplyToEngine();
}

ISFXParams::~ISFXParams() {
    if (TISFX* sfx = SFXEngine) sfx->SetOnOff(false);
}

void ISFXParams::ApplyToEngine() const {
    if (TISFX* sfx = SFXEngine) zul::sfx::ApplyToEngine(*this, *sfx);
}

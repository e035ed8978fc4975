// The process's effect settings against the real effects engine: what
// SiteApp.ini holds reaches the engine when the settings are made, and the
// master switch goes off when they go.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <memory>
#include <string>

#include "audio/sfx_win.h"
#include "site/controls/sfx_params_win.h"

namespace {

std::string TempIni() {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + "zul-sfx-params-" + std::to_string(GetCurrentProcessId()) + ".ini";
}

} // namespace

TEST(SfxParams, StoredValuesDriveTheEngineAndTheMasterSwitchGoesOffAtTheEnd) {
    const std::string ini = TempIni();
    std::ofstream(ini) << "[isfx]\nOnOff=1\nBoostEnable=1\nBoostVolume=75\nFidelityEnable=1\n"
                          "FidelityVolume=40\nEqualizeBand3=150\nEqualizeBand4=100\nEchoDelay=-5\n";
    ASSERT_EQ(TMemIniFile(ini).ReadString("isfx", "BoostVolume", "?"), "75") << ini;
    auto engine = std::make_unique<TISFX>();
    ASSERT_EQ(SFXEngine, engine.get());
    {
        ISFXParams params(ini);
        EXPECT_EQ(params.BoostVolume, 75);
        EXPECT_EQ(params.EqualizeBand[2], 50);
        EXPECT_EQ(params.EchoDelay, 0);
        auto& chain = engine->Chain();
        EXPECT_TRUE(chain.OnOff());
        EXPECT_TRUE(engine->IsAnyEffectOn());
        EXPECT_FLOAT_EQ(chain.BoostGain(), 2.5f);
        EXPECT_FLOAT_EQ(chain.Fidelity().BandGain(9), 0.4f * 7 + 1);
        EXPECT_FLOAT_EQ(chain.Dsp().BandGain(2), 1.0f);
        EXPECT_FLOAT_EQ(chain.Dsp().BandGain(3), 2.0f);

        // A change saved by its group is what the next start reads.
        params.FidelityVolume = 10;
        params.SaveFidelity();
        ISFXParams again(ini);
        EXPECT_EQ(again.FidelityVolume, 10);
        EXPECT_EQ(again.BoostVolume, 75);
    }
    EXPECT_FALSE(engine->Chain().OnOff());
    engine.reset();
    // Without an engine the settings are read and nothing is applied.
    ISFXParams orphan(ini);
    EXPECT_TRUE(orphan.OnOff);
    DeleteFileA(ini.c_str());
}

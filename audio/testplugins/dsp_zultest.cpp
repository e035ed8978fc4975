// Test DSP plug-in with two modules: "Half gain" halves every sample;
// "Frame doubler" writes every frame twice, so a block comes back with twice
// its frames. Quit is logged to ZUL_PLUGIN_LOG.
#include <windows.h>

#include <cstring>
#include <vector>

#include "audio/plugin_abi.h"
#include "audio/testplugins/plugin_log_win.h"

namespace {

void ZUL_PLUGIN_CALL Config(winampDSPModule*) {}
int ZUL_PLUGIN_CALL Init(winampDSPModule* m) {
    testplugin::Log("ZUL_PLUGIN_LOG", std::string("dsp init ") + m->description);
    return 0;
}
void ZUL_PLUGIN_CALL Quit(winampDSPModule* m) {
    testplugin::Log("ZUL_PLUGIN_LOG", std::string("dsp quit ") + m->description);
}
int ZUL_PLUGIN_CALL Half(winampDSPModule*, short* samples, int frames, int bits, int channels, int) {
    if (bits != 16) return frames;
    for (int i = 0; i < frames * channels; ++i)
        samples[i] = static_cast<short>(samples[i] / 2);
    return frames;
}
int ZUL_PLUGIN_CALL Double(winampDSPModule*, short* samples, int frames, int bits, int channels, int) {
    if (bits != 16) return frames;
    std::vector<short> copy(samples, samples + frames * channels);
    for (int f = 0; f < frames; ++f)
        for (int k = 0; k < 2; ++k)
            std::memcpy(samples + (2 * f + k) * channels, copy.data() + f * channels,
                        static_cast<std::size_t>(channels) * sizeof(short));
    return frames * 2;
}

winampDSPModule g_half{"Half gain", nullptr, nullptr, &Config, &Init, &Half, &Quit, nullptr};
winampDSPModule g_double{"Frame doubler", nullptr, nullptr, &Config, &Init, &Double, &Quit, nullptr};

winampDSPModule* ZUL_PLUGIN_CALL GetModule(int i) {
    return i == 0 ? &g_half : i == 1 ? &g_double : nullptr;
}

winampDSPHeader g_header{0x20, "ZUL test DSP", &GetModule};

} // namespace

extern "C" winampDSPHeader* ZUL_PLUGIN_CALL winampDSPGetHeader2() {
    return &g_header;
}

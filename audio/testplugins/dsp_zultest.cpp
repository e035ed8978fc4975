// Test DSP plug-in with two modules: "Half gain" halves every sample;
// "Frame doubler" writes every frame twice, so a block comes back with twice
// its frames. Quit is logged to ZUL_PLUGIN_LOG.
#include <windows.h>

#include <cstring>
#include <vector>

#include "audio/testplugins/plugin_log_win.h"
#include "audio/testplugins/winamp_plugin.h"

namespace {

void __cdecl Config(winampDSPModule*) {}
int __cdecl Init(winampDSPModule* m) {
    testplugin::Log("ZUL_PLUGIN_LOG", std::string("dsp init ") + m->description);
    return 0;
}
void __cdecl Quit(winampDSPModule* m) {
    testplugin::Log("ZUL_PLUGIN_LOG", std::string("dsp quit ") + m->description);
}
int __cdecl Half(winampDSPModule*, short* samples, int frames, int bits, int channels, int) {
    if (bits != 16) return frames;
    for (int i = 0; i < frames * channels; ++i)
        samples[i] = static_cast<short>(samples[i] / 2);
    return frames;
}
int __cdecl Double(winampDSPModule*, short* samples, int frames, int bits, int channels, int) {
    if (bits != 16) return frames;
    std::vector<short> copy(samples, samples + frames * channels);
    for (int f = 0; f < frames; ++f)
        for (int k = 0; k < 2; ++k)
            std::memcpy(samples + (2 * f + k) * channels, copy.data() + f * channels,
                        static_cast<std::size_t>(channels) * sizeof(short));
    return frames * 2;
}

winampDSPModule g_half{
    const_cast<char*>("Half gain"), nullptr, nullptr, &Config, &Init, &Half, &Quit, nullptr};
winampDSPModule g_double{
    const_cast<char*>("Frame doubler"), nullptr, nullptr, &Config, &Init, &Double, &Quit, nullptr};

winampDSPModule* __cdecl GetModule(int i) {
    return i == 0 ? &g_half : i == 1 ? &g_double : nullptr;
}

winampDSPHeader g_header{0x20, const_cast<char*>("ZUL test DSP"), &GetModule};

} // namespace

extern "C" winampDSPHeader* __cdecl winampDSPGetHeader2() {
    return &g_header;
}

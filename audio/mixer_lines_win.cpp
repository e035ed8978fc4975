#include "audio/mixer_lines_win.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <mutex>

namespace {

constexpr int kWaveOutLine = 1;

// Mute keeps the volume it replaced so that unmuting gives it back.
std::mutex g_muteMutex;
bool g_muted = false;
DWORD g_volumeBeforeMute = 0;

} // namespace

bool GetMixerVolume(int lineKind, std::uint32_t& packed) {
    if (lineKind != kWaveOutLine) return false;
    DWORD v = 0;
    {
        std::lock_guard lock(g_muteMutex);
        if (g_muted)
            v = g_volumeBeforeMute;
        else if (waveOutGetVolume(reinterpret_cast<HWAVEOUT>(static_cast<UINT_PTR>(0)), &v) !=
                 MMSYSERR_NOERROR)
            return false;
    }
    // The device keeps the left channel in the low word; the mixer reports it high.
    packed = (v << 16) | (v >> 16);
    return true;
}

bool SetMixerVolume(int lineKind, std::uint32_t packed) {
    if (lineKind != kWaveOutLine) return false;
    std::lock_guard lock(g_muteMutex);
    if (g_muted) {
        g_volumeBeforeMute = packed;
        return true;
    }
    return waveOutSetVolume(reinterpret_cast<HWAVEOUT>(static_cast<UINT_PTR>(0)), packed) == MMSYSERR_NOERROR;
}

bool GetMixerMute(int lineKind, bool& muted) {
    if (lineKind != kWaveOutLine) return false;
    std::lock_guard lock(g_muteMutex);
    muted = g_muted;
    return true;
}

bool SetMixerMute(int lineKind, bool muted) {
    if (lineKind != kWaveOutLine) return false;
    std::lock_guard lock(g_muteMutex);
    if (muted == g_muted) return true;
    const HWAVEOUT dev = reinterpret_cast<HWAVEOUT>(static_cast<UINT_PTR>(0));
    if (muted) {
        if (waveOutGetVolume(dev, &g_volumeBeforeMute) != MMSYSERR_NOERROR) return false;
        if (waveOutSetVolume(dev, 0) != MMSYSERR_NOERROR) return false;
    } else if (waveOutSetVolume(dev, g_volumeBeforeMute) != MMSYSERR_NOERROR) {
        return false;
    }
    g_muted = muted;
    return true;
}

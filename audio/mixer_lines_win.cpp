#include "audio/mixer_lines_win.h"

#include <mutex>
#include <vector>

namespace {

constexpr int kWaveOutLine = 1;

HMIXEROBJ MixerZero() {
    return reinterpret_cast<HMIXEROBJ>(static_cast<UINT_PTR>(0));
}

DWORD SourceType(int lineKind) {
    switch (lineKind) {
    case 1:
        return MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
    case 2:
        return MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
    case 3:
        return MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER;
    case 4:
        return MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
    default:
        return 0;
    }
}

// The wave-output line stays on the wave device's volume, which the system
// applies to this program's own sound whatever the card's mixer offers.
bool Speakers(int lineKind, DWORD controlType, MIXERCONTROLA& control, MIXERLINEA& line) {
    return lineKind >= 0 && lineKind <= 4 && lineKind != kWaveOutLine && mixerGetNumDevs() > 0 &&
           FindMixerControl(control, line, lineKind, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, controlType);
}

// Reads or writes the control's values, one per channel (one for a uniform control).
template <class Value>
bool Details(const MIXERCONTROLA& control, const MIXERLINEA& line, Value* values, bool set) {
    MIXERCONTROLDETAILS d{};
    d.cbStruct = sizeof d;
    d.dwControlID = control.dwControlID;
    d.cChannels = (control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) ? 1 : line.cChannels;
    d.cbDetails = sizeof(Value);
    d.paDetails = values;
    const MMRESULT r = set ? mixerSetControlDetails(MixerZero(), &d, MIXER_SETCONTROLDETAILSF_VALUE)
                           : mixerGetControlDetails(MixerZero(), &d, MIXER_GETCONTROLDETAILSF_VALUE);
    return r == MMSYSERR_NOERROR;
}

// Without a mixer the wave-output line is the wave device's volume. Mute keeps
// the volume it replaced so that unmuting gives it back.
std::mutex g_muteMutex;
bool g_muted = false;
DWORD g_volumeBeforeMute = 0;
const HWAVEOUT kWaveDevice = reinterpret_cast<HWAVEOUT>(static_cast<UINT_PTR>(0));

bool WaveGetVolume(std::uint32_t& packed) {
    DWORD v = 0;
    std::lock_guard lock(g_muteMutex);
    if (g_muted)
        v = g_volumeBeforeMute;
    else if (waveOutGetVolume(kWaveDevice, &v) != MMSYSERR_NOERROR)
        return false;
    // The device keeps the left channel in the low word; the mixer reports it high.
    packed = (v << 16) | (v >> 16);
    return true;
}

bool WaveSetVolume(std::uint32_t packed) {
    std::lock_guard lock(g_muteMutex);
    if (g_muted) {
        g_volumeBeforeMute = packed;
        return true;
    }
    return waveOutSetVolume(kWaveDevice, packed) == MMSYSERR_NOERROR;
}

bool WaveSetMute(bool muted) {
    std::lock_guard lock(g_muteMutex);
    if (muted == g_muted) return true;
    if (muted) {
        if (waveOutGetVolume(kWaveDevice, &g_volumeBeforeMute) != MMSYSERR_NOERROR) return false;
        if (waveOutSetVolume(kWaveDevice, 0) != MMSYSERR_NOERROR) return false;
    } else if (waveOutSetVolume(kWaveDevice, g_volumeBeforeMute) != MMSYSERR_NOERROR) {
        return false;
    }
    g_muted = muted;
    return true;
}

} // namespace

bool FindMixerControl(MIXERCONTROLA& control, MIXERLINEA& line, int lineKind, DWORD destinationType,
                      DWORD controlType) {
    MIXERLINEA dst{};
    dst.cbStruct = sizeof dst;
    dst.dwComponentType = destinationType;
    if (mixerGetLineInfoA(MixerZero(), &dst, MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR)
        return false;
    line = dst;
    if (lineKind >= 1 && lineKind <= 4) {
        bool found = false;
        for (DWORD i = 0; i < dst.cConnections && !found; ++i) {
            MIXERLINEA src{};
            src.cbStruct = sizeof src;
            src.dwDestination = dst.dwDestination;
            src.dwSource = i;
            if (mixerGetLineInfoA(MixerZero(), &src, MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR) continue;
            if (src.dwComponentType == SourceType(lineKind)) {
                line = src;
                found = true;
            }
        }
        if (!found) return false;
    }
    return MixerLineControl(MixerZero(), MIXER_OBJECTF_MIXER, line.dwLineID, controlType, control);
}

bool MixerLineControl(HMIXEROBJ mixer, DWORD objectFlag, DWORD lineId, DWORD controlType,
                      MIXERCONTROLA& control) {
    MIXERLINECONTROLSA lc{};
    lc.cbStruct = sizeof lc;
    lc.dwLineID = lineId;
    lc.dwControlType = controlType;
    lc.cControls = 1;
    lc.cbmxctrl = sizeof control;
    lc.pamxctrl = &control;
    control = {};
    control.cbStruct = sizeof control;
    return mixerGetLineControlsA(mixer, &lc, objectFlag | MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
           MMSYSERR_NOERROR;
}

bool GetMixerVolume(int lineKind, std::uint32_t& packed) {
    MIXERCONTROLA c;
    MIXERLINEA line;
    if (!Speakers(lineKind, MIXERCONTROL_CONTROLTYPE_VOLUME, c, line))
        return lineKind == kWaveOutLine && WaveGetVolume(packed);
    MIXERCONTROLDETAILS_UNSIGNED v[2] = {};
    if (!Details(c, line, v, false)) return false;
    const DWORD left = v[0].dwValue & 0xFFFF;
    const DWORD right =
        (line.cChannels > 1 && !(c.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) ? v[1].dwValue : left) &
        0xFFFF;
    packed = left << 16 | right;
    return true;
}

bool SetMixerVolume(int lineKind, std::uint32_t packed, std::uint32_t* old) {
    if (old && !GetMixerVolume(lineKind, *old)) return false;
    MIXERCONTROLA c;
    MIXERLINEA line;
    if (!Speakers(lineKind, MIXERCONTROL_CONTROLTYPE_VOLUME, c, line))
        return lineKind == kWaveOutLine && WaveSetVolume(packed);
    MIXERCONTROLDETAILS_UNSIGNED v[2] = {};
    v[0].dwValue = packed & 0xFFFF;
    v[1].dwValue = packed >> 16;
    return Details(c, line, v, true);
}

bool GetMixerMute(int lineKind, bool& muted) {
    MIXERCONTROLA c;
    MIXERLINEA line;
    if (!Speakers(lineKind, MIXERCONTROL_CONTROLTYPE_MUTE, c, line)) {
        if (lineKind != kWaveOutLine) return false;
        std::lock_guard lock(g_muteMutex);
        muted = g_muted;
        return true;
    }
    MIXERCONTROLDETAILS_BOOLEAN v[2] = {};
    if (!Details(c, line, v, false)) return false;
    muted = v[0].fValue != 0;
    return true;
}

bool SetMixerMute(int lineKind, bool muted, bool* old) {
    if (old && !GetMixerMute(lineKind, *old)) return false;
    MIXERCONTROLA c;
    MIXERLINEA line;
    if (!Speakers(lineKind, MIXERCONTROL_CONTROLTYPE_MUTE, c, line))
        return lineKind == kWaveOutLine && WaveSetMute(muted);
    MIXERCONTROLDETAILS_BOOLEAN v[2] = {};
    v[0].fValue = v[1].fValue = muted ? 1 : 0;
    return Details(c, line, v, true);
}

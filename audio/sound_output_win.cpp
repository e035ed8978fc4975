#include "audio/sound_output_win.h"

#include "platform/xaudio/pcm_format_win.h"

#include <windows.h>
#include <mmsystem.h>

std::string SoundOutputFailure(int rate, int channels) {
    if (waveOutGetNumDevs() == 0) return "No sound output device";
    if (rate <= 0) rate = 44100;
    if (channels <= 0) channels = 2;
    WAVEFORMATEX wf = Pcm16Format(rate, channels);
    HWAVEOUT wave = nullptr;
    const MMRESULT r = waveOutOpen(&wave, WAVE_MAPPER, &wf, 0, 0, CALLBACK_NULL);
    if (r == MMSYSERR_NOERROR) {
        waveOutClose(wave);
        return {};
    }
    char text[MAXERRORLENGTH] = {};
    if (waveOutGetErrorTextA(r, text, sizeof text) != MMSYSERR_NOERROR || !text[0])
        return "The sound output device cannot be opened (error " + std::to_string(r) + ")";
    return text;
}

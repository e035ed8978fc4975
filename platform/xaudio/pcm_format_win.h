// The wave format of the decoder's output: 16-bit PCM of a rate and channel
// count, as the decoder library opens the wave-out device with it and as the
// player asks the device again when that open failed.
#pragma once

#include <windows.h>
#include <mmsystem.h>

inline WAVEFORMATEX Pcm16Format(int rate, int channels) {
    WAVEFORMATEX wf{};
    wf.wFormatTag = WAVE_FORMAT_PCM;
    wf.nChannels = static_cast<WORD>(channels);
    wf.nSamplesPerSec = static_cast<DWORD>(rate);
    wf.wBitsPerSample = 16;
    wf.nBlockAlign = static_cast<WORD>(channels * 2);
    wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
    return wf;
}

#include "audio/sfx_chain.h"

#include <cstdlib>

namespace zul::audio {

SfxChain::SfxChain() : dsp_(kBands, kScale, kPoints), fidelity_(kBands, kScale), boost_(kBands, kScale) {}

void SfxChain::SetEqualizeBand(int band, int level) {
    dsp_.SetBand(band, static_cast<float>(level) * 2 / kLevelScale);
}

void SfxChain::SetBoostVolume(int level) {
    const float g = static_cast<float>(level) / kLevelScale * 2 + 1;
    boostGain_ = g;
    boost_.SetBand(1, g);
    boost_.SetBand(2, g);
    boost_.SetBand(3, 0.5f * g);
    boost_.SetBand(4, 2 * g);
    boost_.SetBand(5, 3 * g);
}

void SfxChain::SetFidelityVolume(int level) {
    fidelity_.SetBand(9, static_cast<float>(level) / kLevelScale * 7 + 1);
}

void SfxChain::RunEffects(std::int16_t* x, int n, int channels, bool equalizerAlways) {
    if (!onOff_) return;
    if (echoEnable_) dsp_.Echo(x, n, echoDelay_, echoVolume_);
    if (surroundEnable_) dsp_.Surround(x, n, surroundAmount_);
    if (fidelityEnable_) (void)fidelity_.Apply(x, n, channels);
    if (boostEnable_) (void)boost_.Apply(x, n, channels);
    if (equalizerAlways || dsp_.IsShaped()) (void)dsp_.Apply(x, n, channels);
}

bool SfxChain::ProcessBlock(std::int16_t* x, int n, int bitsPerSample) {
    if (bitsPerSample != 16) return false;
    dsp_.StoreSamples(x, n);
    RunEffects(x, n, 2, false);
    return true;
}

bool SfxChain::ReadWindow(std::int16_t* waveLeft, std::int16_t* waveRight, int sampleRate, int offsetMs) {
    // The offset counts 16-bit samples of the interleaved ring, not frames.
    const int back = static_cast<int>(static_cast<long long>(offsetMs) * sampleRate / 1000);
    return dsp_.ReadWindow(waveLeft, waveRight, back, 2 * kPoints);
}

void SfxChain::Spectrum(const std::int16_t* wave, std::int32_t* spectrum) {
    dsp_.Transformer().Transform(wave, workRe_, workIm_);
    for (int k = 0; k < kPoints; ++k) {
        const std::int64_t v = workRe_[k];
        spectrum[k] = static_cast<std::int32_t>(v < 0 ? -v : v);
    }
}

} // namespace zul::audio

// The effect chain of the sound-effects engine without its thread and lock:
// settings, the chain both sound paths run, and the spectrum/waveform reader.
// TISFX (sfx_win.h) owns one and serialises access with its buffer lock.
#pragma once

#include <cstdint>

#include "audio/sfx_dsp.h"

namespace zul::audio {

class SfxChain {
  public:
    SfxChain();

    // Setters take levels 0..100 (other values are not refused) and take no lock.
    void SetOnOff(bool on) noexcept { onOff_ = on; }
    void SetEchoEnable(bool on) noexcept { echoEnable_ = on; }
    void SetEchoDelay(int level) noexcept { echoDelay_ = level * kLevelScale * 6; }
    void SetEchoVolume(int level) noexcept { echoVolume_ = static_cast<float>(level) / (2 * kLevelScale); }
    void SetSurroundEnable(bool on) noexcept { surroundEnable_ = on; }
    void SetSurroundDelay(int level) noexcept { surroundAmount_ = static_cast<float>(level) / kLevelScale; }
    // The engine has one echo mode: the panel's value is taken and dropped.
    void SetEchoMode(int) noexcept {}
    void SetEqualizeEnable(bool on) noexcept { equalizeEnable_ = on; }
    void SetEqualizeBand(int band, int level);
    void SetBoostEnable(bool on) noexcept { boostEnable_ = on; }
    void SetBoostVolume(int level);
    void SetFidelityEnable(bool on) noexcept { fidelityEnable_ = on; }
    void SetFidelityVolume(int level);

    // Master switch on and one of echo, surround, fidelity, boost on.
    [[nodiscard]] bool IsAnyEffectOn() const noexcept {
        return onOff_ && (echoEnable_ || surroundEnable_ || fidelityEnable_ || boostEnable_);
    }

    // The chain: echo, surround, fidelity, boost, equalizer. The equalizer runs
    // on the own-player path only when its kernel is shaped.
    void RunEffects(std::int16_t* x, int n, int channels, bool equalizerAlways);
    // The own-player path minus the lock: store in the ring, then the chain.
    // False for a sample format other than 16 bits (block untouched).
    [[nodiscard]] bool ProcessBlock(std::int16_t* x, int n, int bitsPerSample);
    // Waveforms (1024 values each) of the window `offsetMs` before the newest
    // sample, and their spectra when wanted. False when the ring has no window.
    [[nodiscard]] bool ReadWindow(std::int16_t* waveLeft, std::int16_t* waveRight, int sampleRate,
                                  int offsetMs);
    void Spectrum(const std::int16_t* wave, std::int32_t* spectrum);

    HDsp& Dsp() noexcept { return dsp_; }
    HDFilter& Fidelity() noexcept { return fidelity_; }
    HDFilter& Boost() noexcept { return boost_; }
    [[nodiscard]] int EchoDelay() const noexcept { return echoDelay_; }
    [[nodiscard]] float EchoVolume() const noexcept { return echoVolume_; }
    [[nodiscard]] float SurroundAmount() const noexcept { return surroundAmount_; }
    [[nodiscard]] float BoostGain() const noexcept { return boostGain_; }
    [[nodiscard]] bool OnOff() const noexcept { return onOff_; }
    [[nodiscard]] bool EqualizeEnable() const noexcept { return equalizeEnable_; }

    static constexpr int kBands = 10;
    static constexpr int kScale = 4096;
    static constexpr int kPoints = 1024;
    static constexpr int kLevelScale = 100;
    static constexpr int kWorkSize = 3512;

  private:
    HDsp dsp_;
    HDFilter fidelity_;
    HDFilter boost_;
    bool onOff_ = false;
    bool echoEnable_ = false;
    bool surroundEnable_ = false;
    bool boostEnable_ = false;
    bool fidelityEnable_ = false;
    bool equalizeEnable_ = false;
    int echoDelay_ = 50;
    float echoVolume_ = 0.5f;
    float surroundAmount_ = 400.0f;
    float boostGain_ = 1.0f;
    std::int32_t workRe_[kWorkSize] = {};
    std::int32_t workIm_[kWorkSize] = {};
};

} // namespace zul::audio

#include "audio/sfx_win.h"

#include "audio/audio_player_win.h"

#include <chrono>

TISFX* SFXEngine = nullptr;

namespace {
// The buffer lock, held for one scope; not had when the wait runs out.
class LockHold {
  public:
    explicit LockHold(zul::TimedMutex& m)
        : m_(m), held_(m.try_lock_for(std::chrono::milliseconds(TISFX::kLockWaitMs))) {}
    ~LockHold() {
        if (held_) m_.unlock();
    }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;
    [[nodiscard]] bool Held() const noexcept { return held_; }

  private:
    zul::TimedMutex& m_;
    bool held_;
};
} // namespace

TISFX::TISFX() {
    SFXEngine = this;
}

TISFX::~TISFX() {
    if (SFXEngine == this) SFXEngine = nullptr;
}

void TISFX::SetEqualizeBand(int band, int level) {
    LockHold hold(lock_);
    chain_.SetEqualizeBand(band, level);
}

void TISFX::SetBoostVolume(int level) {
    LockHold hold(lock_);
    chain_.SetBoostVolume(level);
}

void TISFX::SetFidelityVolume(int level) {
    LockHold hold(lock_);
    chain_.SetFidelityVolume(level);
}

bool TISFX::ProcessBuffer(std::int16_t* samples, int count, int bitsPerSample) {
    LockHold hold(lock_);
    if (!hold.Held()) return false;
    return chain_.ProcessBlock(samples, count, bitsPerSample);
}

bool TISFX::GetSpectrumData(std::int32_t* spectrumLeft, std::int32_t* spectrumRight, std::int16_t* waveLeft,
                            std::int16_t* waveRight, bool wantSpectrum, int offsetMs) {
    std::int32_t rate = 0;
    if (!GetSampleRate(rate)) return false;
    // The transform's work arrays are the engine's: two readers (the analyzer
    // and a visualisation thread) must not share them, so it runs under the lock.
    LockHold hold(lock_);
    if (!hold.Held()) return false;
    if (!chain_.ReadWindow(waveLeft, waveRight, rate, offsetMs)) return false;
    if (wantSpectrum) {
        chain_.Spectrum(waveLeft, spectrumLeft);
        chain_.Spectrum(waveRight, spectrumRight);
    }
    return true;
}

bool TISFX::GetSampleRate(std::int32_t& out) {
    TAudioPlayer* p = AudioPlayer;
    if (!p || !(p->GetFormatFlags() & kFmtSampleRate)) return false;
    out = p->GetSampleRate();
    return true;
}

bool TISFX::GetBitRate(std::int32_t& out) {
    TAudioPlayer* p = AudioPlayer;
    if (!p || !(p->GetFormatFlags() & kFmtBitRate)) return false;
    out = p->GetBitRate();
    return true;
}

bool TISFX::GetChannels(std::int32_t& out) {
    out = 1;
    TAudioPlayer* p = AudioPlayer;
    if (!p || !(p->GetFormatFlags() & kFmtChannels)) return false;
    out = p->GetChannels();
    return true;
}

bool TISFX::IsPlaying() const {
    TAudioPlayer* p = AudioPlayer;
    return p && !p->IsPaused() && !p->IsStopped() && !p->IsClosed();
}

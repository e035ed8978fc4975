#include "audio/sfx_win.h"

#include "audio/audio_player_win.h"

TISFX* SFXEngine = nullptr;

namespace {
// The lock is an auto-reset event: one holder at a time, released by setting it.
class LockHold {
public:
    explicit LockHold(HANDLE e) : e_(e), held_(e && WaitForSingleObject(e, TISFX::kLockWaitMs) == WAIT_OBJECT_0) {}
    ~LockHold() {
        if (held_) SetEvent(e_);
    }
    [[nodiscard]] bool Held() const noexcept { return held_; }

private:
    HANDLE e_;
    bool held_;
};
}  // namespace

TISFX::TISFX() {
    lock_ = CreateEventA(nullptr, FALSE, TRUE, "TISFX_BufferInUse");
    SFXEngine = this;
}

TISFX::~TISFX() {
    if (SFXEngine == this) SFXEngine = nullptr;
    if (lock_) CloseHandle(lock_);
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

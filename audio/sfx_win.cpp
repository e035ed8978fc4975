#include "audio/sfx_win.h"

#include "audio/audio_player_win.h"
#include "audio/hook_setup_win.h"
#include "core/machine_names.h"
#include "core/util/ipath.h"

#include <chrono>
#include <cstring>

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
    using namespace zul::audio;
    headerMapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(TapLineHeader), zul::MachineName(kTapLineName).c_str());
    if (headerMapping_)
        header_ = static_cast<TapLineHeader*>(
            MapViewOfFile(headerMapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(TapLineHeader)));
    clientEvent_ = CreateEventA(nullptr, TRUE, FALSE, zul::MachineName(kClientEventName).c_str());
    serverEvent_ = CreateEventA(nullptr, TRUE, TRUE, zul::MachineName(kServerEventName).c_str());
    if (!header_ || !clientEvent_ || !serverEvent_) return; // no link: the own players only
    header_->headerSize = sizeof(TapLineHeader);
    header_->blockNumber = 0;
    header_->lastDone = 0;
    thread_ = CreateThread(nullptr, 0, &HookThreadMain, this, CREATE_SUSPENDED, nullptr);
    if (!thread_) return;
    SetThreadPriority(thread_, THREAD_PRIORITY_TIME_CRITICAL);
    ResumeThread(thread_);
}

TISFX::~TISFX() {
    if (SFXEngine == this) SFXEngine = nullptr;
    if (thread_) {
        terminate_ = true;
        SetEvent(clientEvent_);
        if (WaitForSingleObject(thread_, kLockWaitMs) != WAIT_OBJECT_0)
            TerminateThread(thread_, static_cast<DWORD>(-1));
        CloseHandle(thread_);
    }
    UnmapHookData();
    if (header_) UnmapViewOfFile(const_cast<zul::audio::TapLineHeader*>(header_));
    if (headerMapping_) CloseHandle(headerMapping_);
    if (clientEvent_) CloseHandle(clientEvent_);
    if (serverEvent_) CloseHandle(serverEvent_);
}

DWORD WINAPI TISFX::HookThreadMain(void* self) {
    static_cast<TISFX*>(self)->Execute();
    return 0;
}

void TISFX::Execute() {
    for (;;) {
        const DWORD w = WaitForSingleObject(clientEvent_, kHookPollMs);
        if (terminate_) break;
        if (!IsPlaying()) {
            LockHold hold(lock_);
            if (hold.Held()) chain_.Dsp().Reset();
        }
        if (header_->dataOffered)
            MapHookData();
        else
            UnmapHookData();
        if (w != WAIT_OBJECT_0) continue;
        ResetEvent(clientEvent_);
        if (hookAttached_) {
            LockHold hold(lock_);
            if (!hold.Held()) break; // the block stays unacknowledged
            ProcessHookBlock();
        }
        header_->lastDone = header_->blockNumber;
        SetEvent(serverEvent_);
    }
    header_->engineAttached = 0;
}

void TISFX::ProcessHookBlock() {
    const int n = zul::audio::HookBlockSamples(header_->blockBytes, hookDataBytes_);
    if (n <= 0) return;
    chain_.Dsp().StoreSamples(hookData_, n);
    chain_.RunEffects(hookData_, n, static_cast<int>(header_->channels), true);
}

void TISFX::MapHookData() {
    TAudioPlayer* p = AudioPlayer;
    // A player that feeds the effects itself never has its sound processed twice.
    if (!header_ || !p || (p->GetFormatFlags() & kFmtOwnEffects) || hookAttached_) return;
    const std::uint32_t size = header_->dataSize;
    if (size == 0) return;
    HANDLE m = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size,
                                  zul::MachineName(zul::audio::kTapLineDataName).c_str());
    if (!m) return;
    void* view = MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, size);
    if (!view) {
        CloseHandle(m);
        return;
    }
    dataMapping_ = m;
    hookData_ = static_cast<std::int16_t*>(view);
    hookDataBytes_ = size;
    std::memset(view, 0, size);
    hookAttached_ = true;
    header_->engineAttached = 1;
}

void TISFX::UnmapHookData() {
    if (!hookAttached_) return;
    hookAttached_ = false;
    if (header_) header_->engineAttached = 0;
    UnmapViewOfFile(hookData_);
    CloseHandle(dataMapping_);
    hookData_ = nullptr;
    dataMapping_ = nullptr;
    hookDataBytes_ = 0;
}

bool TISFX::IsHookSoundActive() const noexcept {
    return hookAttached_ && header_ && header_->soundActive != 0;
}

bool TISFX::IsHookInstalled() const {
    return HSetup(ProgramFolder()).GetInstalledVersion() != 0;
}

int TISFX::InstallHook() {
    return HSetup(ProgramFolder()).Install();
}

bool TISFX::RemoveHook() {
    return HSetup(ProgramFolder()).Remove();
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
    if (!p) return false;
    if (p->GetFormatFlags() & kFmtSampleRate) {
        out = p->GetSampleRate();
        return true;
    }
    if (!hookAttached_) return false;
    out = static_cast<std::int32_t>(header_->sampleRate);
    return true;
}

bool TISFX::GetBitRate(std::int32_t& out) {
    TAudioPlayer* p = AudioPlayer;
    if (!p) return false;
    if (p->GetFormatFlags() & kFmtBitRate) {
        out = p->GetBitRate();
        return true;
    }
    if (!hookAttached_) return false;
    out = zul::audio::HookBitRateEstimate(header_->channels, header_->bytesPerSecond);
    return true;
}

bool TISFX::GetChannels(std::int32_t& out) {
    out = 1;
    TAudioPlayer* p = AudioPlayer;
    if (!p) return false;
    if (p->GetFormatFlags() & kFmtChannels) {
        out = p->GetChannels();
        return true;
    }
    if (!hookAttached_) return false;
    out = static_cast<std::int32_t>(header_->channels);
    return true;
}

bool TISFX::IsPlaying() const {
    TAudioPlayer* p = AudioPlayer;
    return p && !p->IsPaused() && !p->IsStopped() && !p->IsClosed();
}

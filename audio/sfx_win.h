// The sound-effects engine of the process (global SFXEngine): the effect chain
// behind the buffer lock (one holder at a time, waits of 15000 ms). Every
// holder lives in this process (the sample path, the analyzer, the
// visualisation threads, the setters that redesign kernels, the hook thread),
// so the lock is an in-process one: taken once per decoded block, it must
// cost no trip to the kernel when nobody else holds it.
//
// The wave-mapper hook link: the engine's own time-critical thread serves the
// hook driver, which offers the blocks that other programs (and the player
// kinds whose sound the program does not see) play, in the shared block
// "TAPLINEDATA"; the thread processes each in place between the driver's
// "TitanboxClient" and its own "TitanboxServer". Without the header block or
// the events the link is absent and the thread is not started.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>

#include <atomic>

#include "audio/hook_header.h"
#include "audio/sfx_chain.h"
#include "core/util/timed_mutex.h"

class TISFX {
  public:
    TISFX();
    ~TISFX();
    TISFX(const TISFX&) = delete;
    TISFX& operator=(const TISFX&) = delete;

    void SetOnOff(bool on) { chain_.SetOnOff(on); }
    void SetEchoEnable(bool on) { chain_.SetEchoEnable(on); }
    void SetEchoDelay(int level) { chain_.SetEchoDelay(level); }
    void SetEchoVolume(int level) { chain_.SetEchoVolume(level); }
    void SetSurroundEnable(bool on) { chain_.SetSurroundEnable(on); }
    void SetSurroundDelay(int level) { chain_.SetSurroundDelay(level); }
    void SetEchoMode(int mode) { chain_.SetEchoMode(mode); }
    void SetEqualizeEnable(bool on) { chain_.SetEqualizeEnable(on); }
    // Redesigns a kernel that the sample path uses: taken under the lock.
    void SetEqualizeBand(int band, int level);
    void SetBoostEnable(bool on) { chain_.SetBoostEnable(on); }
    void SetBoostVolume(int level);
    void SetFidelityEnable(bool on) { chain_.SetFidelityEnable(on); }
    void SetFidelityVolume(int level);

    // Runs the enabled effects over a block of interleaved 16-bit stereo in
    // place. False when the lock was not had or the format is not 16 bits.
    bool ProcessBuffer(std::int16_t* samples, int count, int bitsPerSample);
    // Waveforms (1024 values each) and, when wanted, spectra (1024 each) of
    // the window offsetMs before the newest sample.
    bool GetSpectrumData(std::int32_t* spectrumLeft, std::int32_t* spectrumRight, std::int16_t* waveLeft,
                         std::int16_t* waveRight, bool wantSpectrum, int offsetMs);
    bool GetSampleRate(std::int32_t& out);
    bool GetBitRate(std::int32_t& out);
    bool GetChannels(std::int32_t& out);
    [[nodiscard]] bool IsAnyEffectOn() const noexcept { return chain_.IsAnyEffectOn(); }
    [[nodiscard]] bool IsPlaying() const;
    // The driver's record says it is installed (registry).
    [[nodiscard]] bool IsHookInstalled() const;
    // While the data block is attached: some program plays through the driver.
    [[nodiscard]] bool IsHookSoundActive() const noexcept;
    // HSetup::Install's code and HSetup::Remove's result, with the driver
    // files delivered in the program folder.
    int InstallHook();
    bool RemoveHook();
    [[nodiscard]] bool HasHookLink() const noexcept { return thread_ != nullptr; }
    [[nodiscard]] bool IsHookDataAttached() const noexcept { return hookAttached_.load(); }
    // The format flags of the kind about to play.
    void MaskFormatFlags(std::uint32_t flags) noexcept { formatFlags_ = flags; }

    zul::audio::SfxChain& Chain() noexcept { return chain_; }

    static constexpr DWORD kLockWaitMs = 15000;

    static constexpr DWORD kHookPollMs = 200;

  private:
    static DWORD WINAPI HookThreadMain(void* self);
    void Execute();
    void MapHookData();
    void UnmapHookData();
    void ProcessHookBlock();

    zul::audio::SfxChain chain_;
    zul::TimedMutex lock_;
    std::uint32_t formatFlags_ = 0;

    // The hook link.
    HANDLE headerMapping_ = nullptr;
    volatile zul::audio::TapLineHeader* header_ = nullptr;
    HANDLE dataMapping_ = nullptr;
    std::int16_t* hookData_ = nullptr;
    std::size_t hookDataBytes_ = 0;
    std::atomic<bool> hookAttached_{false};
    HANDLE clientEvent_ = nullptr;
    HANDLE serverEvent_ = nullptr;
    HANDLE thread_ = nullptr;
    std::atomic<bool> terminate_{false};
};

extern TISFX* SFXEngine;

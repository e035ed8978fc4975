// The program's wrapper of the decoder library xaudio.dll.
//   XA_Player       owns the library's player handle.
//   XaudioPlayer    adds the hidden window the library reports to and turns
//                   each report into one of 42 notification operations.
//   TIxaudioPlayer  hands the library the program's input module and output
//                   filter, keeps the decoder's state from the notifications
//                   and offers the operations the MPEG player needs. It lives
//                   on the player thread, which owns its hidden window.
//
// Who owns what (TIxaudioPlayer): the decoder's state, position, time code,
// duration and stream values, which the notifications write on the player
// thread and the MPEG player's timer reads on the main thread, are atomics;
// the last error and the user's callbacks are behind their own locks (the
// library's threads call the callbacks); the rest is the player thread's.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "audio/audio_messages.h"
#include "audio/foreign_guard_win.h"
#include "core/util/guarded.h"
#include "platform/xaudio/xaudio.h"

// Callbacks of the decoder's user (the MPEG player); the first argument is the
// user data given to TIxaudioPlayer::OpenInput. The reader handle is the
// user's reader, or 1 when the open failed.
using MpegInputOpenFn = void (*)(void* user, std::uint8_t* result, void** handle);
using MpegInputCloseFn = void (*)(void* user, void* handle);
using MpegInputReadFn = void (*)(void* user, void* handle, void* buffer, std::uint32_t size,
                                 std::int32_t* count, std::uint8_t* complete);
using MpegInputSeekFn = void (*)(void* user, void* handle, std::int32_t offset, std::int32_t origin,
                                 std::int32_t* position);
using MpegInputSizeFn = void (*)(void* user, void* handle, std::int32_t* size);
using MpegSamplesFn = void (*)(void* user, void** samples, std::int32_t* count, int bytesPerSample,
                               int channels, int bitRate, int sampleRate);

inline void* const kNoReader = reinterpret_cast<void*>(1);

// The decoder library's input entries carry sizes and positions as 32-bit
// values, a negative one meaning failure. A reader's 64-bit value that does
// not fit is reported as failure (unknown), never cut to its low bits.
[[nodiscard]] constexpr std::int32_t InputValue32(std::int64_t v) noexcept {
    return v >= 0 && v <= INT32_MAX ? static_cast<std::int32_t>(v) : -1;
}

struct MpegCallbacks {
    MpegInputOpenFn open = nullptr;
    MpegInputCloseFn close = nullptr;
    MpegInputReadFn read = nullptr;
    MpegInputSeekFn seek = nullptr;
    MpegInputSizeFn size = nullptr;
    MpegSamplesFn samples = nullptr;
};

// Who the decoder's input and output calls reach.
struct DecoderUser {
    MpegCallbacks callbacks;
    void* data = nullptr;
};

// The ordinals of xaudio.dll the program calls, bound once per process.
struct XaudioApi {
    std::uint32_t (*getApiVersion)(int) = nullptr;
    int (*newPlayer)(void**, HWND*) = nullptr;
    int (*deletePlayer)(void*) = nullptr;
    int (*translateMessage)(void*, xa::Message*, UINT, WPARAM, LPARAM) = nullptr;
    int (*getMessage)(void*, xa::Message*) = nullptr;
    int (*control)(void*, int) = nullptr;
    int (*controlInt)(void*, int, int) = nullptr;
    int (*controlInt2)(void*, int, int, int) = nullptr;
    int (*controlText)(void*, int, const char*) = nullptr;
    int (*controlTextInt)(void*, int, const char*, int) = nullptr;
    int (*controlTable)(void*, int, const void*) = nullptr;
    int (*setOutputBuffers)(void*, int) = nullptr;
    const char* (*errorString)(int) = nullptr;
    // The library's image: every call into it runs under the foreign-call guard.
    zul::audio::ModuleRange range;

    [[nodiscard]] bool Complete() const noexcept;
    // Loads xaudio.dll beside the program; null when it or an ordinal is missing.
    static const XaudioApi* Get();
};

// Accepts API version 3.2 only (bits 16-23 major, 8-15 minor).
[[nodiscard]] bool IsSupportedXaudioVersion(std::uint32_t version) noexcept;

// Shown when the library's version does not match; tests replace it.
using XaudioVersionBox = void (*)(const char* text, const char* caption);
void SetXaudioVersionBox(XaudioVersionBox box) noexcept;

// Set once the application is shutting down: waits for the library give up.
void SetDecoderAppTerminating(bool terminating) noexcept;
[[nodiscard]] bool IsDecoderAppTerminating() noexcept;

class XA_Player {
  public:
    XA_Player() = default;
    XA_Player(const XA_Player&) = delete;
    XA_Player& operator=(const XA_Player&) = delete;
    virtual ~XA_Player() = default;
    [[nodiscard]] void* Handle() const noexcept { return player_; }

  protected:
    void* player_ = nullptr;
};

class XaudioPlayer : public XA_Player {
  public:
    explicit XaudioPlayer(HINSTANCE instance);
    ~XaudioPlayer() override;

    virtual void HandleMessage(const xa::Message& m);

    // Notification operations, one per code 0x40..0x5E, then 0x60..0x6A.
    virtual void OnReady() {}                                            // 0x40
    virtual void OnAck(std::uint8_t) {}                                  // 0x41
    virtual void OnNack(const std::uint8_t*) {}                          // 0x42
    virtual void OnPong(std::uint32_t) {}                                // 0x43
    virtual void OnExited() {}                                           // 0x44
    virtual void OnPlayerState(std::uint8_t) {}                          // 0x45
    virtual void OnPlayerMode(std::uint32_t) {}                          // 0x46
    virtual void OnPlayerEnvironmentU32(std::uint32_t, std::uint32_t) {} // 0x47
    virtual void OnPlayerEnvironmentStr(std::uint32_t, std::uint32_t) {} // 0x48
    virtual void OnInputState(std::uint8_t) {}                           // 0x49
    virtual void OnInputName(std::uint32_t) {}                           // 0x4A
    virtual void OnInputCaps(std::uint32_t) {}                           // 0x4B
    virtual void OnInputPosition(std::uint32_t, std::uint32_t) {}        // 0x4C
    virtual void OnInputPositionRange(std::uint32_t) {}                  // 0x4D
    virtual void OnInputTimecode(const std::uint8_t*) {}                 // 0x4E
    virtual void OnInputTimecodeGranularity(std::uint32_t) {}            // 0x4F
    virtual void OnInputDuration(std::uint32_t) {}                       // 0x50
    virtual void OnInputStreamInfo(const std::uint8_t*) {}               // 0x51
    virtual void OnInputModuleProbe(std::int16_t) {}                     // 0x52
    virtual void OnInputModuleInfo(const std::uint8_t*) {}               // 0x53
    virtual void OnInputDeviceInfo(const std::uint8_t*) {}               // 0x54
    virtual void OnInputFilterInfo(const std::uint8_t*) {}               // 0x55
    virtual void OnOutputState(std::uint8_t) {}                          // 0x56
    virtual void OnOutputName(std::uint32_t) {}                          // 0x57
    virtual void OnOutputCaps(std::uint32_t) {}                          // 0x58
    virtual void OnOutputVolume(const std::uint8_t*) {}                  // 0x59
    virtual void OnOutputBalance(std::uint8_t) {}                        // 0x5A
    virtual void OnOutputPcmLevel(std::uint8_t) {}                       // 0x5B
    virtual void OnOutputMasterLevel(std::uint8_t) {}                    // 0x5C
    virtual void OnOutputChannels(std::uint8_t) {}                       // 0x5D
    virtual void OnOutputPorts(std::uint8_t) {}                          // 0x5E
    virtual void OnOutputFeedback(std::int16_t) {}                       // 0x60
    virtual void OnOutputModuleInfo(const std::uint8_t*) {}              // 0x61
    virtual void OnOutputDeviceInfo(const std::uint8_t*) {}              // 0x62
    virtual void OnOutputFilterInfo(const std::uint8_t*) {}              // 0x63
    virtual void OnCodecQuality(std::uint8_t) {}                         // 0x64
    virtual void OnCodecEqualizerMode(std::uint32_t) {}                  // 0x65
    virtual void OnCodecEqualizerGain(std::uint32_t) {}                  // 0x66
    virtual void OnCodecChannels(std::uint8_t) {}                        // 0x67
    virtual void OnCodecModuleInfo(const std::uint8_t*) {}               // 0x68
    virtual void OnCodecDeviceInfo(const std::uint8_t*) {}               // 0x69
    virtual void OnDebugTrace(const std::uint8_t*) {}                    // 0x6A

    [[nodiscard]] HWND Window() const noexcept { return window_; }

  protected:
    // Calls one of the library's operations under the foreign-call guard: a
    // fault inside the library gives onFault instead of ending the process.
    template <class R, class... P, class... A> R Lib(R (*fn)(P...), R onFault, A&&... args) const {
        return zul::audio::CallForeign(api_->range, fn, onFault, std::forward<A>(args)...);
    }
    static constexpr int kLibFault = xa::kErrFailure;
    // The messages the library posts to the player's window: the window
    // procedure and the wait for the library read the same range.
    static constexpr UINT kLibraryMessageFirst = 0x9000;
    static constexpr UINT kLibraryMessageLast = 0xFFFF;

    const XaudioApi* api_ = nullptr;
    HWND window_ = nullptr;

  private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
};

class TIxaudioPlayer : public XaudioPlayer {
  public:
    explicit TIxaudioPlayer(HINSTANCE instance);

    [[nodiscard]] bool OpenInput(const char* location, bool useProgramModule, const MpegCallbacks& callbacks,
                                 void* user);
    int CloseInput();
    [[nodiscard]] bool Play();
    void Pause();
    void Stop();
    void Seek(int offset, int range);
    void SetEqualizer(const std::uint8_t bands[10]);
    // Waits until the library has handled everything sent before; bounded.
    // Each wait pings with a tag of its own and ends only once its own ping
    // is answered: the late answer to a wait that gave up is handled and
    // dropped, never taken for the answer to a later one. False when the
    // bound ran out.
    bool Sync();
    // Forgets the user's callbacks: the library's threads reach nobody after it.
    void DetachUser() { user_.Set(DecoderUser{}); }
    // Sets the library's output buffer count for the next play (ordinal 70).
    void SetOutputBuffers(int count);
    // Chooses the library's output for the next play: "wave" the sound card,
    // "null" none, so that decoding runs at full speed (benchmarks).
    void SelectOutput(const char* name);

    [[nodiscard]] std::uint8_t PlayerState() const noexcept { return playerState_; }
    [[nodiscard]] std::uint8_t InputState() const noexcept { return inputState_; }
    void TimeCode(std::uint8_t out[4]) const noexcept;
    [[nodiscard]] std::int32_t Duration() const noexcept { return duration_; }
    [[nodiscard]] std::int32_t Position() const noexcept { return position_; }
    [[nodiscard]] std::uint16_t BitRate() const noexcept { return bitRate_; }
    [[nodiscard]] std::uint16_t SampleRate() const noexcept { return sampleRate_; }
    [[nodiscard]] std::uint8_t StreamMode() const noexcept { return streamMode_; }
    // The library's last refusal ("" after an acknowledgement).
    [[nodiscard]] std::string LastError() const { return lastError_.Get(); }
    [[nodiscard]] int ProgramModuleId() const noexcept { return programModuleId_; }
    // The user's callbacks and data, read together: the library's threads
    // call them while the player thread sets them and the main thread forgets them.
    [[nodiscard]] DecoderUser User() const { return user_.Get(); }

    // The 32 bands per channel that SetEqualizer sends (exposed for tests).
    static void ExpandEqualizer(const std::uint8_t bands[10], std::uint8_t table[64]) noexcept;

    // The first ping's tag; each later Sync takes the next one.
    static constexpr std::uint32_t kFirstSyncTag = 777;
    static constexpr DWORD kSyncBoundMs = 15000;
    // The tag the last Sync pinged with (tests).
    [[nodiscard]] std::uint32_t LastSyncTag() const noexcept { return syncTag_; }
    // Whether the last open gave up waiting for the library (its input may
    // still be opening on the library's thread).
    [[nodiscard]] bool OpenTimedOut() const noexcept { return openTimedOut_; }

  protected:
    void OnReady() override;
    void OnAck(std::uint8_t) override;
    // Answers come in the order of the pings: the latest one answers every
    // ping up to its tag, whoever took it off the queue (a Sync, a nested
    // one, the window procedure).
    void OnPong(std::uint32_t tag) override { lastPong_ = tag; }
    void OnNack(const std::uint8_t* block) override;
    void OnPlayerState(std::uint8_t s) override { playerState_ = s; }
    void OnInputState(std::uint8_t s) override { inputState_ = s; }
    void OnInputPosition(std::uint32_t offset, std::uint32_t) override {
        position_ = static_cast<std::int32_t>(offset);
    }
    void OnInputTimecode(const std::uint8_t* block) override;
    void OnInputDuration(std::uint32_t seconds) override { duration_ = static_cast<std::int32_t>(seconds); }
    void OnInputStreamInfo(const std::uint8_t* block) override;
    void OnInputModuleInfo(const std::uint8_t* block) override;

  private:
    std::atomic<std::uint8_t> playerState_{xa::kPlayerStopped};
    std::atomic<std::uint8_t> inputState_{1};
    std::atomic<std::uint32_t> timeCode_{0};
    std::uint8_t streamUnread_[2] = {};
    std::atomic<std::uint16_t> bitRate_{0};
    std::atomic<std::uint16_t> sampleRate_{0};
    std::atomic<std::uint8_t> streamMode_{0};
    std::atomic<std::int32_t> duration_{0};
    std::atomic<std::int32_t> position_{0};
    // Written by the notifications (the player thread, which owns the
    // window), read by the MPEG player's timer on the main thread too.
    zul::Guarded<std::string> lastError_;
    int programModuleId_ = 0;
    zul::Guarded<DecoderUser> user_;
    // Player thread only.
    std::uint32_t syncTag_ = kFirstSyncTag - 1;
    std::uint32_t lastPong_ = kFirstSyncTag - 1;
    bool openTimedOut_ = false;
};

// The one decoder wrapper of the process; set by its constructor, never cleared.
extern TIxaudioPlayer* XaudioPlayerInstance;

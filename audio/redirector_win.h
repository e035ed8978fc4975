// The line-in redirector: makes the CD the sound card's recording source,
// records it through wave input and hands every block to a samples callback
// (the front player's sample path: effects, DSP plug-ins, analyzers), and,
// when asked, plays the processed blocks through wave output while the card's
// own CD line is muted.
//
// All device work runs on the redirector's own thread, behind a hidden window
// "__REDIRECTOR" that the wave devices report to; callers post WM_USER+2000
// (start) and WM_USER+2001 (stop) and poll the state every 10 ms. Every wait
// is bounded by 15000 ms: a start not answered in time counts as failed, a
// thread that does not end in time is ended.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "audio/audio_messages.h"
#include "audio/redirector_queue.h"

class TCDRedirector {
  public:
    enum State : int { kIdle = 0, kRecording = 1, kRecordingAndPlaying = 2, kStartFailed = 3 };

    TCDRedirector(HINSTANCE instance, zul::audio::RedirectorSamplesFn samples, bool withOutput);
    ~TCDRedirector();
    TCDRedirector(const TCDRedirector&) = delete;
    TCDRedirector& operator=(const TCDRedirector&) = delete;

    // True at once while recording; otherwise asks the thread to start and
    // waits for the answer. A failed start is stopped again (whatever it
    // opened is released) and gives false.
    bool Start();
    // Asks the thread to stop while recording and waits until it is idle.
    void Stop();

    [[nodiscard]] int GetState() const noexcept { return state_.load(); }
    [[nodiscard]] MMRESULT LastResult() const noexcept { return lastResult_; }
    [[nodiscard]] HWND Window() const noexcept { return window_; }

    static constexpr UINT kStartMessage = WM_REDIRECTOR_START;
    static constexpr UINT kStopMessage = WM_REDIRECTOR_STOP;
    static constexpr DWORD kWaitMs = 15000;

  private:
    static DWORD WINAPI ThreadMain(void* self);
    static LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Run();
    bool DoStart();
    void DoStop();
    bool OpenInput();
    bool OpenOutput();
    bool OpenMixer();
    bool SelectCDBySelector(bool restore);
    bool SelectCDByMutes(bool restore);
    void OnRecorded(WAVEHDR* header);
    void OnPlayed(WAVEHDR* header);
    bool WaitForState(bool (*done)(int state));

    std::atomic<int> state_{kIdle};
    HINSTANCE instance_;
    const bool withOutput_;
    bool selectionChanged_ = false;
    HWAVEIN in_ = nullptr;
    HWAVEOUT out_ = nullptr;
    HMIXER mixer_ = nullptr;
    std::array<WAVEHDR, zul::audio::RedirectorQueue::kInputBlocks> inHeaders_{};
    std::array<WAVEHDR, zul::audio::RedirectorQueue::kSlots> outHeaders_{};
    std::vector<char> buffers_; // six input blocks, then eight output blocks
    zul::audio::RedirectorQueue queue_;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
    std::vector<std::uint8_t> savedSelection_;
    std::uint8_t savedCdMute_ = 0;
    zul::audio::RedirectorSamplesFn samples_;
    MMRESULT lastResult_ = MMSYSERR_NOERROR;
    std::atomic<int> ready_{0}; // 1 window made, -1 making it failed
};

// Full-duplex test of the wave mapper for the Options dialog: 0 full duplex,
// 1 half duplex, 2 input in use, 3 output unavailable, 4 no 44.1 kHz stereo
// 16-bit, 5 no device or another error.
[[nodiscard]] int TestFullDuplex();

// Player kind 2: MPEG audio (MP2, MP3, the user's further extensions and WAV
// files holding Layer-3 data) through the decoder wrapper, read through the
// program's input module. A 200 ms timer on the main thread watches the
// decoder's state and turns it into position ticks and the track's end.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/audio_player_win.h"
#include "audio/media_opener_win.h"
#include "audio/xaudio_player_win.h"

using TMFileStream = zul::net::TMFileStream;

class TMPEGPlayer : public TAudioPlayer {
  public:
    TMPEGPlayer(HWND front, const AudioPlayerOptions& options);
    ~TMPEGPlayer() override;

    zul::audio::PlayTime GetPlayLength() override;
    int GetPlayLengthUnits() override { return 500; }
    int Open(const std::string& location) override;
    int Play() override;
    void Pause() override;
    void Stop() override;
    void Close() override { Stop(); }
    void AppTerminated() override {}
    void Step(int amount) override;
    zul::audio::PlayTime GetCurPosition() override;
    int GetCurPositionUnits() override;
    void SetCurPosition(int position) override;
    void GetVolume(std::uint16_t& mono, std::uint32_t& packed) override;
    void SetVolume(std::uint16_t mono, std::uint32_t packed) override;
    void SetMute() override;
    void ResetMute() override;
    bool IsMuted() override;
    bool CanPlay(const std::string& type, const std::string* location) override;
    void GetSupportedExtensions(std::vector<std::string>& list) override;
    std::string GetSupportedExtensions() override;
    std::string GetSupportedFilesFilter() override;
    void GetSupportedStreamExtensions(std::vector<std::string>& list) override;
    std::string GetSupportedStreamExtensions() override;
    std::string GetSupportedStreamsFilter() override;
    void GetSupportedContentTypes(std::vector<std::string>& list) override;
    std::string GetFormatTag() override { return "MP3"; }
    std::string GetDescriptionFromFile(const std::string& location) override;
    std::uint32_t GetFormatFlags() override { return 61; }
    int GetSampleRate() override;
    int GetBitRate() override;
    int GetChannels() override;
    void SetEqualizer(bool on, const std::uint8_t* bands, int count) override;
    void NotifyHandler(WPARAM, LPARAM) override {}
    void BlockCommands() override {}
    void UnblockCommands() override {}
    int BreakStreamRead() override;

    void TimerTick();
    [[nodiscard]] bool TimerEnabled() const noexcept { return timerEnabled_; }
    TIxaudioPlayer* Decoder() const noexcept { return decoder_.load(std::memory_order_acquire); }
    [[nodiscard]] bool CountsPaused() const noexcept { return paused_; }
    // Stream has gaps, stream complete: computed again from the current
    // reader when it reads a network stream; otherwise as its close left them.
    void GetStreamState(bool& hasGaps, bool& complete) override;
    // The temporary buffer file of the network stream the decoder read last
    // (empty for a file, a cached copy or a running download's target).
    std::string GetStreamFileName() override;
    // Applies to the network stream read now (a later stream's file goes
    // with its stream again).
    void SetKeepStreamFile(bool keep) override;

    // The six callbacks the decoder's input module and output filter call.
    static void MpegInputOpen(void* user, std::uint8_t* result, void** handle);
    static void MpegInputClose(void* user, void* handle);
    static void MpegInputRead(void* user, void* handle, void* buffer, std::uint32_t size, std::int32_t* count,
                              std::uint8_t* complete);
    static void MpegInputSeek(void* user, void* handle, std::int32_t offset, std::int32_t origin,
                              std::int32_t* position);
    static void MpegInputSize(void* user, void* handle, std::int32_t* size);
    static void MpegSamples(void* user, void** samples, std::int32_t* count, int bytesPerSample, int channels,
                            int bitRate, int sampleRate);

    static constexpr UINT kTimerId = 1;
    static constexpr DWORD kEndWaitMs = 1500;

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void EnableTimer(bool on);
    // Stops the current reader; one over a running download's stream only
    // gets its stop flag, the download's stream goes on.
    void StopCurrentReader();
    void RecordStreamState(TMFileStream& reader);
    void Send(int code, LPARAM param);
    bool IsMpegWave(const std::string& location) const;

    std::atomic<bool> timerEnabled_{false};
    // The reader the decoder reads through now. Stopped from other threads
    // while the decoder's thread may be closing it: the lock keeps a stop
    // from reaching a reader that is being freed.
    std::mutex readerLock_;
    TMFileStream* currentReader_ = nullptr;
    // The buffer file of the last network stream read (under readerLock_).
    std::string streamFileName_;
    // The current reader reads a running download's stream (found at open).
    bool readerOfDownload_ = false;
    // The last open was given up while the library still opened it: a reader
    // its open makes from now on is stopped at once (under readerLock_ there).
    std::atomic<bool> abandonedOpen_{false};
    // The decoder: made by the player thread's first open and kept for the
    // process's life (owner: the player thread); the main thread's timer and
    // the front player's queries reach it through the published pointer.
    std::unique_ptr<TIxaudioPlayer> decoderOwner_;
    std::atomic<TIxaudioPlayer*> decoder_{nullptr};
    // The location to open: written by the player thread's Open, read by the
    // decoder's open callback that the player thread's Play runs.
    std::string location_;
    std::atomic<bool> paused_{false};
    // Main thread (the timer): when the decoder was first seen at its end,
    // and the play-list element that was current then.
    DWORD endMark_ = static_cast<DWORD>(-1);
    std::uint64_t endedElement_ = 0;
    std::atomic<bool> hasGaps_{false};
    std::atomic<bool> complete_{false};
    std::vector<std::string> advExts_;
    zul::audio::PlayTime lengthSent_ = {0, 0, 0};
    zul::audio::PlayTime positionSent_ = {0, 0, 0};
};

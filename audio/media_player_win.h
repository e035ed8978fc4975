// Player kind 0: WAV, MOD, MIDI (MID, RMI) and audio CD tracks through the
// media control interface. The device belongs to the main thread: Open, Play,
// Pause, Stop, Close, SetCurPosition and GetPlayLength called from another
// thread (the player thread) are sent to the kind's own window (WM_USER+100
// with codes 13 to 20) and run there while the caller waits. A 200 ms timer
// and the device's notifications turn the device's mode into position ticks
// and the track's end. CD tracks can be routed through the line-in
// redirector so that their sound reaches the effects and the analyzers.
//
// A location on the network is fetched whole into the network file cache
// first (even with caching off); the timer then opens and plays the cached
// copy, or ends the track when the fetch failed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_player_win.h"
#include "net/reader_handle.h"

class TCDRedirector;

class TPlayer_Media : public TAudioPlayer {
  public:
    explicit TPlayer_Media(HWND front);
    ~TPlayer_Media() override;

    // MCI device types of the class library's media player.
    enum DeviceKind : int { kNone = -1, kAutoSelect = 0, kCDAudio = 2, kSequencer = 9 };
    // By the text after the last "." (upper case): MID, RMI sequencer; CDA CD audio; else none.
    [[nodiscard]] static int DeviceKindOf(const std::string& location);
    // "TrackNN.cda": the digits after the file name's first five characters; 1 when there are none.
    [[nodiscard]] static int CDTrackOf(const std::string& location);

    zul::audio::PlayTime GetPlayLength() override;
    int GetPlayLengthUnits() override;
    int Open(const std::string& location) override;
    int Play() override;
    void Pause() override;
    void Stop() override;
    void Close() override;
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
    std::string GetSupportedExtensions() override { return "*.WAV;*.MOD;*.MID;*.CDA"; }
    std::string GetSupportedFilesFilter() override;
    void GetSupportedStreamExtensions(std::vector<std::string>&) override {}
    std::string GetSupportedStreamExtensions() override { return ""; }
    std::string GetSupportedStreamsFilter() override { return ""; }
    void GetSupportedContentTypes(std::vector<std::string>&) override {}
    std::string GetFormatTag() override { return "WM"; }
    std::string GetDescriptionFromFile(const std::string& location) override;
    std::uint32_t GetFormatFlags() override { return deviceKind_ == kCDAudio ? 5 : 0; }
    int GetSampleRate() override { return deviceKind_ == kCDAudio ? 44100 : 0; }
    int GetBitRate() override { return 0; }
    int GetChannels() override { return deviceKind_ == kCDAudio ? 2 : 0; }
    void SetEqualizer(bool, const std::uint8_t*, int) override {}
    void NotifyHandler(WPARAM code, LPARAM param) override;
    void BlockCommands() override {}
    void UnblockCommands() override {}
    int BreakStreamRead() override { return -1; }

    void TimerTick();
    [[nodiscard]] bool TimerEnabled() const noexcept { return timerEnabled_; }
    [[nodiscard]] int DeviceKind() const noexcept { return deviceKind_; }
    [[nodiscard]] TCDRedirector* Redirector() const noexcept { return redirector_.get(); }
    // A network location still being fetched.
    [[nodiscard]] bool NetworkPending() const noexcept { return networkPending_; }

    static constexpr UINT kTimerId = 1;
    static constexpr UINT kTimerMs = 200;

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    // Runs op on the main thread: directly there, else sent with the code.
    LRESULT OnMainThread(int code, LPARAM param, LRESULT (TPlayer_Media::*op)(LPARAM));
    LRESULT DoOpen(LPARAM location);
    LRESULT DoPlay(LPARAM);
    LRESULT DoClose(LPARAM);
    LRESULT DoStop(LPARAM);
    LRESULT DoPause(LPARAM);
    LRESULT DoSetPosition(LPARAM position);
    LRESULT DoGetPlayLength(LPARAM out);

    void MediaPlayerNotify();
    void SelectCDTrack(const std::string& location);
    void RedirectionUpkeep();
    void DropRedirector();
    void EndTrack();
    void Send(int code, LPARAM param);
    void EnableTimer(bool on);
    int LineKind() const;

    // The device.
    [[nodiscard]] int Mode() const;
    [[nodiscard]] bool Ready() const;
    [[nodiscard]] bool Failed() const { return lastError_ != 0 && lastError_ != 303; }
    [[nodiscard]] DWORD Status(DWORD item, DWORD track = 0) const;
    DWORD Command(UINT msg, DWORD flags, void* params);
    [[nodiscard]] std::string ErrorMessage(DWORD error) const;
    void CloseDevice();
    // Forgets a network location still being fetched.
    void DropPending();

    UINT device_ = 0;
    bool timerEnabled_ = false;
    bool held_ = false;
    bool closed_ = true;
    bool hasPlayed_ = false;
    std::string location_;
    bool networkPending_ = false;
    std::unique_ptr<zul::net::TMFileStream> reader_; // fetches the pending location
    int deviceKind_ = kNone;
    int cdTrack_ = 0;
    DWORD from_ = 0, to_ = 0, trackStart_ = 0;
    std::unique_ptr<TCDRedirector> redirector_;
    bool cdSfx_ = false;
    bool cdVis_ = false;
    bool inMainThreadCall_ = false;
    DWORD lastError_ = 0;
    DWORD mainThread_ = 0;
};

// The media-control kind's settings of Options.ini [MiscellaneousSheet]:
// "CDSFX" and "CDVIS". Installed by the program; without it both are off.
using CDOptionsReader = void (*)(bool& cdSfx, bool& cdVis);
void SetCDOptionsReader(CDOptionsReader reader);

// Player kind 3: local files through the Winamp input plug-ins that the host
// found, played through one Winamp output plug-in. Towards the input modules
// the kind plays Winamp's main program: it gives them the stream-information,
// visualisation and DSP callbacks, takes their end-of-file message on its own
// window, and passes every decoded block through the front player's sample
// path (sound effects, then the selected DSP module).
//
// Threads: the kind's operations run on the player thread and call the input
// module there; loading the plug-ins is carried to the main thread with
// SendMessage to the kind's window (codes 1027 to 1029). The modules call the
// callbacks on their own decoding threads.
//
// Who owns what: the position (the modules' time stamps) is an atomic; the
// stream's format, written by the decoding threads and read by the captions
// on the main thread, is behind its own lock (info_); the state flags and the
// length are atomics; everything else is the player thread's: the kind's operations run
// there, and the loading they ask for runs on the main thread while the
// player thread waits in its send (so the kind's operations must be called on
// the player thread only: a call on the main thread could load the module
// list under a playing player thread).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_player_win.h"
#include "audio/plugin_abi.h"
#include "audio/plugin_rules.h"
#include "core/util/guarded.h"

class TWinAmpPluginsManager : public TAudioPlayer {
  public:
    explicit TWinAmpPluginsManager(HWND front);
    ~TWinAmpPluginsManager() override;

    zul::audio::PlayTime GetPlayLength() override;
    int GetPlayLengthUnits() override { return length_; }
    int Open(const std::string& location) override;
    int Play() override;
    void Pause() override;
    void Stop() override;
    void Close() override { Stop(); }
    void AppTerminated() override { Stop(); }
    void Step(int amount) override;
    zul::audio::PlayTime GetCurPosition() override;
    int GetCurPositionUnits() override { return position_; }
    void SetCurPosition(int position) override;
    void SetDefaultVolume(std::uint32_t packed) override { SetVolume(0, packed); }
    void GetVolume(std::uint16_t& mono, std::uint32_t& packed) override;
    void SetVolume(std::uint16_t mono, std::uint32_t packed) override;
    void SetMute() override;
    void ResetMute() override;
    bool IsMuted() override { return muted_; }
    bool CanPlay(const std::string& type, const std::string* location) override;
    void GetSupportedExtensions(std::vector<std::string>& list) override;
    std::string GetSupportedExtensions() override;
    std::string GetSupportedFilesFilter() override;
    void GetSupportedStreamExtensions(std::vector<std::string>&) override {}
    std::string GetSupportedStreamExtensions() override { return {}; }
    std::string GetSupportedStreamsFilter() override { return {}; }
    void GetSupportedContentTypes(std::vector<std::string>&) override {}
    std::string GetDescriptionFromFile(const std::string& location) override;
    std::uint32_t GetFormatFlags() override { return 61; }
    int GetSampleRate() override { return info_.Get().sampleRate; }
    int GetBitRate() override { return info_.Get().bitRate; }
    int GetChannels() override { return info_.Get().channels; }
    void SetEqualizer(bool on, const std::uint8_t* bands, int count) override;
    void NotifyHandler(WPARAM code, LPARAM param) override;
    void BlockCommands() override {}
    void UnblockCommands() override {}
    int BreakStreamRead() override { return -1; }

    void LoadPlugins();
    void LoadInPlugins();
    void LoadOutPlugins();
    void UnloadPlugins();
    void Recreate();
    void CnangeOut();
    void PlayOver();
    void onTimer();

    [[nodiscard]] int CurrentInput() const noexcept { return currentInput_; }
    [[nodiscard]] int EntryCount() const noexcept { return static_cast<int>(entries_.size()); }
    [[nodiscard]] const std::string& Title() const noexcept { return title_; }
    [[nodiscard]] bool IsPlayingFile() const noexcept { return playing_; }

    static constexpr WPARAM kLoadAll = 1027, kLoadInputs = 1028, kLoadOutput = 1029;

    // The callbacks every input module gets.
    static void ZUL_PLUGIN_CALL Setinfo(int bitRate, int sampleRate, int stereo, int synched);
    static int ZUL_PLUGIN_CALL DspDoSamples(short* samples, int n, int bits, int channels, int rate);

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    struct Entry {
        In_Module* module;
        std::vector<std::string> extensions;
    };
    bool UsePlugins() const;
    void Ensure(bool all, bool inputs, bool output);
    void Send(int code, LPARAM param);
    std::vector<zul::plugins::ModuleExtensions> ModuleTexts() const;
    In_Module* Current() const;
    // Runs f (a call into module m) under the guard of m's library; false
    // when it faulted or threw.
    template <class F> static bool Guard(const In_Module* m, F&& f);
    void EnableTimer(bool on);

    std::atomic<int> position_{0};
    zul::Guarded<zul::plugins::StreamInfo> info_;
    std::string location_;
    std::string title_;
    int currentInput_ = -1;
    std::vector<Entry> entries_;
    Out_Module* output_ = nullptr;
    bool allLoaded_ = false, extensionsCollected_ = false, inputsLoaded_ = false, outputLoaded_ = false;
    std::atomic<bool> muted_{false};
    std::atomic<bool> playing_{false};
    std::atomic<bool> paused_{false};
    std::atomic<int> length_{0}; // the player thread's, read by the main thread's captions
    int moduleVolume_ = 0, modulePan_ = 0;
    UINT_PTR timer_ = 0;
};

extern TWinAmpPluginsManager* WinampPlayer;

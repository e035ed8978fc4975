// Player kind 1: streaming media (RealMedia, SMIL and RAM meta files, Windows
// Media, video and movie files) through the streaming player plug-ins, one
// library per kind ("RA", "NS") in the program's Plugins folder, named by the
// kind and "PLUG.DLL". A missing library is fetched first by the player
// plug-in download (the assembly installs it, SetStreamPluginDownload); the
// library hands out one object through its export "PluginInterface", whose
// table of 17 operations the kind drives, and reports back through the
// status callback PluginStatus.
//
// Threads: every operation that drives a plug-in object runs on the main
// thread, the owner of the kind's window: called from another thread (the
// player thread) it is carried over with SendMessage of WM_USER+100 and a
// code (13 to 21) to that window, and the caller waits. The plug-in calls the
// status callback on a thread of its own choice; the callback only sets the
// kind's flags (atomics), the progress slot (under its own lock) and the
// status texts, and sends notifications with SendMessage.
//
// Faults: every call into a plug-in runs under the foreign-call guard of its
// library. A call that faults fails; the kind is reported (numbered message
// 1001), its object is never called again for the rest of the run and the
// kind no longer claims files, while the player goes on with the others.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "audio/audio_player_win.h"
#include "audio/foreign_guard_win.h"
#include "audio/plugin_abi.h"

// The player plug-in download dialog, shown modally for a kind ("RA" or
// "NS") on the main thread; afterwards the library exists in the Plugins
// folder when the download and installation succeeded. Installed by the
// program's assembly; without it a missing library stays missing.
using StreamPluginDownload = std::function<void(const std::string& kind)>;
void SetStreamPluginDownload(StreamPluginDownload download);

class TRAPlayer : public TAudioPlayer {
  public:
    explicit TRAPlayer(HWND front);
    ~TRAPlayer() override;

    zul::audio::PlayTime GetPlayLength() override;
    int GetPlayLengthUnits() override;
    int Open(const std::string& location) override;
    int Play() override;
    void Pause() override;
    void Stop() override;
    void Close() override;
    void AppTerminated() override;
    void Step(int) override {}
    zul::audio::PlayTime GetCurPosition() override;
    int GetCurPositionUnits() override;
    void SetCurPosition(int position) override;
    void SetDefaultVolume(std::uint32_t packed) override;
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
    std::string GetFormatTag() override;
    std::string GetDescriptionFromFile(const std::string& location) override;
    std::uint32_t GetFormatFlags() override { return 0; }
    int GetSampleRate() override { return 0; }
    int GetBitRate() override { return 0; }
    int GetChannels() override { return 0; }
    void SetEqualizer(bool, const std::uint8_t*, int) override {}
    void NotifyHandler(WPARAM code, LPARAM param) override;
    void BlockCommands() override {}
    void UnblockCommands() override {}
    int BreakStreamRead() override { return -1; }

    // Loads the kind's library (fetching it first when missing); 0, or -1
    // when there is no library. Main thread (carried over otherwise).
    int LoadPlugin(const std::string& kind);
    static void ZUL_PLUGIN_CALL PluginStatus(void* player, int event, const StreamStatusRecord* record);

    // What the kind holds, for the program's other parts and for tests.
    [[nodiscard]] bool PluginLoaded() const noexcept { return pluginLoaded_; }
    [[nodiscard]] bool Started() const noexcept { return started_; }
    [[nodiscard]] bool Paused() const noexcept { return paused_; }
    [[nodiscard]] std::string Url() const;
    [[nodiscard]] std::string Title() const;
    [[nodiscard]] int ProgressSlot() const;
    [[nodiscard]] std::vector<std::string> LoadedKinds() const;
    // The kinds that faulted in this run.
    [[nodiscard]] std::vector<std::string> FaultedKinds() const;

    // Codes of the operations carried over to the main thread.
    enum : WPARAM {
        kCarryOpen = 13,
        kCarryPlay = 14,
        kCarryClose = 15,
        kCarryStop = 16,
        kCarryPause = 17,
        kCarryPosition = 18,
        kCarrySeek = 19,
        kCarryLength = 20,
        kCarryLoad = 21
    };

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    // A loaded kind: its library's image (the guard's range) and its object.
    struct Slot {
        std::string kind;
        HMODULE library = nullptr;
        zul::audio::ModuleRange range;
        StreamPlugin* object = nullptr;
        bool faulted = false;
    };

    [[nodiscard]] bool OnOwnThread();
    // The operation on the main thread: run here when this is it, else sent.
    LRESULT Carry(WPARAM code, LPARAM param);
    // Runs f(object) under the guard of the current object's library; false
    // when there is no object or the call faulted (the kind is then dropped).
    template <class F> bool CallPlugin(F&& f);
    void PluginFaulted(StreamPlugin* object);
    [[nodiscard]] StreamPlugin* Current() const noexcept { return currentPlugin_; }
    [[nodiscard]] bool CurrentIs(const char* kind) const;
    void Send(int code, LPARAM param = 0);
    // The slot of the pane's busy indicator: taken (with a first text) when
    // none is held, its text changed, and given back.
    TIUndefProgress* Progress();
    void TakeProgress(const std::string& text);
    void ShowProgress(const std::string& text);
    void EndProgress();
    void SetStatusCode(int code);
    void ResetStatusCode(int code);
    void SetStatusValue(const std::string& name, const std::string& value);

    int OpenHere(const std::string& location);
    int PlayHere();
    void PauseHere();
    void StopHere();
    void SeekHere(int position);
    int PositionHere();

    std::atomic<bool> pluginLoaded_{false};
    std::string location_;
    std::atomic<int> clipLength_{0};
    std::string title_;
    std::string url_;
    std::atomic<bool> started_{false}, paused_{false}, stopped_{true};
    std::atomic<bool> stoppedMark_{true};
    int progressSlot_ = -1; // under progressLock_
    std::atomic<StreamPlugin*> currentPlugin_{nullptr};
    StreamPlugin* raPlugin_ = nullptr;
    StreamPlugin* nsPlugin_ = nullptr;

    // Guards the slots, the loaded kinds, the two objects and the texts (the
    // status callback comes on the plug-in's thread).
    mutable std::mutex lock_;
    // Guards the progress slot; never held together with lock_.
    mutable std::mutex progressLock_;
    std::vector<Slot> slots_;
    std::vector<std::string> loadedKinds_;
    LRESULT carried_ = 0;
};

// The window that plays Winamp's main window for plug-ins (class
// "TPluginsManagerWindow"), one per process, a hidden child of the back
// window. Plug-ins get its handle as their parent and send it the requests
// (WM_PLUGIN_REQUEST), WM_COMMAND button commands and WM_COPYDATA texts of the
// published interface; the desktop hook library posts the button commands
// 40044 to 40048 to it from other processes. It owns the plug-in manager and the
// shared handle list, applies the selected DSP module to the program's own
// samples, and starts and stops visualisation plug-ins.
//
// Requests from other processes carry numbers and, for WM_COPYDATA, a block
// whose size the system tells: texts are taken from within that block only.
// The requests that deal in addresses of this process (202 reads a text at
// one, 211 and 212 hand one back) are served only to this process's senders:
// a sent message names no sender process, so a request sent from another
// thread counts as this process's only while a thread of this process other
// than the window's is inside a call into a plug-in (the visualisation
// module, the DSP module), see TPluginCallOffWindowThread; any other
// cross-thread request is answered 0. Requests made on the window's own
// thread (general-purpose plug-ins, configuration dialogs) are served.
//
// Threads: the window's messages run on the main thread. RunDSP runs on the
// thread that delivers decoded samples; the DSP lock keeps it from a module or
// buffer that LoadDsp or UnloadDSP is changing.
//
// Who owns what: the plug-in manager, its lists and the current visualisation
// plug-in are the main thread's; a visualisation thread that ends its module
// on its own says so with WM_PLUGIN_VIS_ENDED instead of touching them. What
// the window shares with that thread (the stop event, its identifier, the
// inited and format marks) are atomics; each thread keeps its module, timer
// and sample format in a record of its own; the DSP module and buffer are
// guarded by the DSP lock; the options-changed mark is an atomic.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/audio_messages.h"
#include "audio/plugins_manager_win.h"
#include "platform/vcl/vcl_win.h"

// What the window asks of the program above the audio engine (the "Last
// Opened" list, site pages, dialogs). Installed by whoever assembles the
// program; a missing entry does nothing (and answers -1 where it answers).
struct PluginHostServices {
    std::function<void(const std::string&)> addToLastOpened;
    std::function<void()> clearLastOpened;
    std::function<int(int)> playLastOpenedItem;
    std::function<int()> playLastOpened;
    std::function<int()> lastOpenedCount;
    std::function<int()> lastOpenedPlayingIndex;
    std::function<void()> showPreferences;
    std::function<void()> openCloseSFXPage;
    std::function<void()> openClosePlayListPage;
    std::function<void()> showAboutDialog;
    // The network start panel of the library.
    std::function<void()> showNetworkPanel;
    std::function<void()> minimizeSiteApp;
    std::function<void()> terminateSiteApp;
    // The first open site page's screen rectangle; false when none is open.
    std::function<bool(RECT&)> firstSitePageRect;
};
void SetPluginHostServices(PluginHostServices services);
const PluginHostServices& GetPluginHostServices();

// Marks, for its lifetime, a call into a plug-in module on a thread other than
// the imitation window's (the visualisation thread, the thread that delivers
// samples to the DSP module): requests the window gets from another thread
// meanwhile may be that module's and are served as this process's.
class TPluginCallOffWindowThread {
  public:
    TPluginCallOffWindowThread() noexcept;
    ~TPluginCallOffWindowThread();
    TPluginCallOffWindowThread(const TPluginCallOffWindowThread&) = delete;
    TPluginCallOffWindowThread& operator=(const TPluginCallOffWindowThread&) = delete;
    // How many such calls run now.
    [[nodiscard]] static int Running() noexcept;
};

class TPluginsManagerWindow : public vcl::TWinControl {
  public:
    TPluginsManagerWindow(vcl::TWinControl* owner, const std::string& name);
    ~TPluginsManagerWindow() override;

    // ---- the Winamp installation and the plug-in folders
    std::string GetWinampPath();
    std::string GetWinampDir();
    std::string GetWinampPluginDir();
    std::string GetWinampSkinDir();
    static bool CheckWinampPath(const std::string& folder);
    std::string FindWinampPath();
    static void MovePlugins(const std::string& winampPluginDir, const std::string& ownPluginDir);
    void DeletePlugin(const std::string& type, const std::string& description);
    // Asks for a folder and runs the plug-in install dialog over it (the
    // Options dialog's Install): the chosen plug-ins are copied into the
    // Winamp plug-in folder, or the own one, and load at the next start.
    void BrowseAndInstall(vcl::TForm* owner, HWND parentWindow);

    // ---- forwards to the manager
    void GetList(const std::string& type, std::vector<std::string>* names,
                 std::vector<std::string>* descriptions);
    void GetSubPluginList(const std::string& type, const std::string& description,
                          std::vector<std::string>* names, std::vector<std::string>* modules);
    void About(const std::string& type, const std::string& name, const std::string& module, HWND parent);
    void Config(const std::string& type, const std::string& description, const std::string& module,
                HWND parent);
    void GetPluginTypes(std::vector<std::string>& list);
    std::string GetDescriptionByPath(const std::string& path);
    int GetPluginsCount(const std::string& type);
    TAbstractPlugin* GetPlugin(const std::string& type, int n);
    TAbstractPlugin* FindPlugin(const std::string& fileName, const std::string* type = nullptr);
    TAbstractPlugin* FindPluginByDescriptionAndType(const std::string& type, const std::string& description);

    // ---- what the Options pages call (names of their side)
    void GetPluginList(const std::string& type, std::vector<std::string>* names,
                       std::vector<std::string>* descriptions) {
        GetList(type, names, descriptions);
    }
    void ConfigurePlugin(const std::string& type, const std::string& description, const std::string& module,
                         HWND parent) {
        Config(type, description, module, parent);
    }
    void ShowPluginAbout(const std::string& type, const std::string& description, const std::string& module,
                         HWND parent) {
        About(type, description, module, parent);
    }
    void StartVisPlugin(const std::string& description, const std::string& module, HWND) {
        Start(description, module);
    }
    void StopVisPlugin(const std::string&, const std::string&, HWND) { Stop(); }
    void UnregisterPlugin(const std::string& type, const std::string& description) {
        DeletePlugin(type, description);
    }
    void ApplyDspOptions() { OptionsChanged(); }

    // ---- playback
    void InitDspPlugins();
    // One block after the sound effects: *samples may come back pointing at
    // the window's buffer; answers the new sample count over all channels.
    int RunDSP(short** samples, int count, int bits, int channels, int rate);
    void OptionsChanged();
    int Start(const std::string& description, const std::string& module);
    int Start(const std::string& description, int module);
    void Stop();
    void SetPlayCaption(const std::string& caption) { PlayCaption = caption; }
    void AlignWithFirstSitePage();
    void SetTitle(const std::string& t) { SetPlayCaption(t); }

    // ---- state the other parts read
    [[nodiscard]] bool UseWinamp() const noexcept { return UseWinamp_; }
    // Test seam and Options dialog: plug-in use without a restart.
    void SetUseWinamp(bool on) noexcept { UseWinamp_ = on; }
    [[nodiscard]] bool OptionsChangedFlag() const noexcept { return optionsChanged_; }
    void ClearOptionsChanged() noexcept { optionsChanged_ = false; }
    TPluginsManager* Manager() { return PluginsManager.get(); }
    [[nodiscard]] const std::string& OwnPluginDir() const noexcept { return OwnPluginDir_; }
    [[nodiscard]] const std::string& WinampVisDir() const noexcept { return WinampVisDir_; }
    TSharedHandles& SharedHandles() { return SharedHandles_; }
    [[nodiscard]] const std::string& CurrentDsp() const noexcept { return CurrentDSP; }
    [[nodiscard]] bool IsDspLoaded() const noexcept { return DspLoaded; }
    [[nodiscard]] std::size_t DspBufferUnits() const noexcept { return DSPsamplesSize; }

    // Shared with the visualisation thread and the wrappers.
    std::atomic<HANDLE> VisStopEvent{nullptr};
    std::atomic<DWORD> VisThreadId{0};
    std::atomic<bool> VisInited{false};
    std::atomic<bool> ForVis{false};
    // Shared with the install dialog's temporary manager.
    bool FirstLoad = true;
    std::string PluginsToDelete;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void CreateWnd() override;

  private:
    LRESULT GenMsg(WPARAM wParam, LPARAM code);
    void GenCommands(WPARAM command);
    void GenCopyData(HWND sender, const COPYDATASTRUCT* data);
    void OnPlayNotify(WPARAM code);
    void VisKeyHandler(WPARAM key);
    void initDspPlugins();
    void LoadDsp();
    void UnloadDSP();
    void InitGenPlugins();
    void ReportFaults();
    void StartVisByFile(const std::string& text);
    // True when the request being handled may come from this process (see above).
    [[nodiscard]] static bool FromThisProcess();

    std::atomic<bool> optionsChanged_{false};
    std::string OwnPluginDir_;
    std::string PlayCaption = "Any Caption ;)";
    TDspPlugin* WorkingDSP = nullptr;
    std::unique_ptr<std::uint32_t[]> DSPsamples;
    std::size_t DSPsamplesSize = 2000;
    bool UseWinamp_ = false;
    std::unique_ptr<TPluginsManager> PluginsManager;
    TSharedHandles SharedHandles_;
    std::string WinampPath, WinampPluginDir, WinampDspDir, WinampSkinDir, WinampVisDir_;
    std::string CurrentDSP, CurrentSubDSP;
    bool DspLoaded = false;
    std::mutex dspLock_;
    // Requests 100 and 103 collect a text one character per message.
    std::string fileCollector_, folderCollector_;
    std::string currentElem_; // what requests 211 and 212 hand out
    bool listening_ = false;
};

extern TPluginsManagerWindow* PluginsManagerWindow;

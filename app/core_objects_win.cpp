#include "app/core_objects_win.h"

#include "app/desktop_hook_win.h"

#include "app/about_form_win.h"
#include "app/app_shell_win.h"
#include "app/back_window_win.h"
#include "app/last_opened_win.h"
#include "app/library_hooks_win.h"
#include "core/help_win.h"
#include "library/plist_pane_win.h"
#include "app/opener_hooks_win.h"
#include "app/zul_manager_win.h"
#include "audio/audio_player_win.h"
#include "audio/files_opener_win.h"
#include "audio/player_thread_win.h"
#include "audio/sfx_win.h"
#include "audio/plugins_window_win.h"
#include "core/options.h"
#include "core/standins_win.h"
#include "core/status_manager_win.h"
#include "core/thread_registry_win.h"
#include "core/timer_manager_win.h"
#include "download/download_manager_win.h"
#include "download/downloader_form_win.h"
#include "download/preview_form_win.h"
#include "net/file_stream.h"
#include "net/files_buffer_win.h"
#include "options/preferences_win.h"
#include "playlist/library_env.h"
#include "playlist/reg_ids.h"
#include "playlist/server_link_win.h"
#include "playlist/session_thread_win.h"
#include "audio/media_player_win.h"
#include "site/controls/sfx_params_win.h"
#include "site/controls/standins_win.h"
#include "site/figure/figure_state.h"
#include "site/site_app_win.h"

TMFilesBuffer* FilesBuffer = nullptr;
TiBannerManager* BannerManager = nullptr;
TRegIDs* RegIDs = nullptr;
TActiveThread* ActiveThread = nullptr;

namespace zul {
namespace {

bool OptionYes(const char* section, const char* key) {
    return TIOption(section, key).GetText() == "Yes";
}

// What the front player reads from Options.ini when it is made.
AudioPlayerOptions ReadPlayerOptions() {
    AudioPlayerOptions o;
    o.shuffle = OptionYes("PlayerSettings", "PlayOrder");
    o.loop = OptionYes("PlayerSettings", "Loop");
    o.useWinampPlugins = OptionYes("Winamp Plugins", "Use Winamp Plugins");
    o.inputPluginsAfter =
        static_cast<int>(TIOption("Winamp Plugins", "Input Plugins After/Before").GetReal());
    o.showPlayTimeAtTaskbar = OptionYes("OptionsSheet", "ShowPlayTimeAtTaskbar");
    o.showListInSongTitle = OptionYes("OptionsSheet", "ShowPLinSongTitle");
    o.underscoreToSpace = OptionYes("OptionsSheet", "UnderscoreToSpace");
    o.spaceFrom20 = OptionYes("OptionsSheet", "SpaceFrom20");
    o.advExts = TIOption("MiscellaneousSheet", "AdvExts").GetText();
    return o;
}

// The media-control player's audio CD options, read on every CD track's open.
void ReadCDOptions(bool& cdSfx, bool& cdVis) {
    cdSfx = OptionYes("MiscellaneousSheet", "CDSFX");
    cdVis = OptionYes("MiscellaneousSheet", "CDVIS");
}

// What the plug-ins window and the player face ask of the program: the "Last
// Opened" list, the site pages, the About box and the network start panel.
PluginHostServices PluginServices() {
    PluginHostServices s;
    s.addToLastOpened = [](const std::string& location) { (void)AddToLastOpened(location); };
    s.clearLastOpened = [] { ClearLastOpened(); };
    s.playLastOpenedItem = [](int n) { return PlayLastOpenedItem(n); };
    s.playLastOpened = [] { return PlayLastOpened(); };
    s.lastOpenedCount = [] { return LastOpenedCount(); };
    s.lastOpenedPlayingIndex = [] { return LastOpenedPlayingIndex(); };
    s.openCloseSFXPage = [] { OpenCloseSitePage("SFX"); };
    s.openClosePlayListPage = [] { OpenClosePlayListPage(); };
    s.showAboutDialog = [] { ShowAboutDialog(); };
    s.showNetworkPanel = [] {
        if (SharedPListPane) SharedPListPane->ShowNetworkPanel();
    };
    s.minimizeSiteApp = [] { MinimizeSiteApp(); };
    s.terminateSiteApp = [] { TerminateSiteApp(); };
    return s;
}

// The Options dialog's view of the player's application shell.
class OptionsShell final : public PreferencesShell {
  public:
    int ShowStyle() override { return AppShell ? AppShell->ShowStyle() : 0; }
    std::string IconsFile() override { return AppShell ? AppShell->IconsFile() : std::string(); }
    int IconNum() override { return AppShell ? AppShell->IconNum() : 0; }
    void SetShowStyle(int style) override {
        if (AppShell) AppShell->SetAppShellShowStyle(style);
    }
    void SetRunningCaption(bool on) override {
        if (AppShell) AppShell->SetRuningCaptionEnable(on);
    }
    void SetIconsFile(const std::string& path) override {
        if (AppShell) AppShell->SetSysTrayIconsFile(path);
    }
    void SetIconNum(int index) override {
        if (AppShell) AppShell->SetSysTrayShortcutIconNum(index);
    }
};

std::unique_ptr<TPluginsManagerWindow> MakePluginsManagerWindow(HWND backWindow) {
    SetPluginHostServices(PluginServices());
    auto window = std::make_unique<TPluginsManagerWindow>(nullptr, "");
    window->SetParentWindow(backWindow);
    window->HandleNeeded();
    return window;
}

} // namespace

TDownloadManagerOwner::TDownloadManagerOwner() {
    if (DownloadManager) return; // another owner's: left to it
    manager_ = std::make_unique<TDownloadManager>();
    // The downloader window is one of the applications.
    DownloaderAppRegistry registry;
    registry.add = [](vcl::TForm* window) {
        if (!ZULManager) return;
        ZULManager->AddAppForm(window, zul::kAppDownloader);
        window->Show();
    };
    registry.remove = [](vcl::TForm* window) {
        if (ZULManager) ZULManager->RemoveAppForm(window);
    };
    // The tray menu's applications: the player and the browser.
    registry.appsMenu = []() -> HMENU { return ZULManager ? ZULManager->CreateAppsMenu(1) : nullptr; };
    registry.appsCommand = [](UINT id) {
        if (id < TZULManager::kAppsMenuFirstId || id >= TZULManager::kAppsMenuFirstId + 4 || !ZULManager)
            return false;
        ZULManager->OpenApplication(static_cast<int>(id - TZULManager::kAppsMenuFirstId), "");
        return true;
    };
    registry.openApplication = [](int kind) {
        if (ZULManager) ZULManager->OpenApplication(kind, "");
    };
    registry.showAbout = [] { ShowAboutDialog(); };
    registry.openOptions = [](const std::string& category) { OpenOptionsDialog(category); };
    SetDownloaderAppRegistry(std::move(registry));
    // The preview window hands its link to the player application.
    PreviewHooks preview;
    preview.openPlayer = [] {
        if (ZULManager && ZULManager->OpenApplication(zul::kAppPlayer, "")) BringPlayerToFront();
    };
    preview.clearLastOpened = [] { ClearLastOpened(); };
    preview.addToLastOpened = [](const std::string& location) { (void)AddToLastOpened(location); };
    preview.playLastOpenedItem = [](int n) { (void)PlayLastOpenedItem(n); };
    preview.runHelp = [](const std::string& topic) { (void)RunHelp(topic); };
    SetPreviewHooks(std::move(preview));
    DownloadManager = manager_.get();
}

TDownloadManagerOwner::~TDownloadManagerOwner() {
    if (!manager_) return;
    // Workers end first (bounded); one that does not keeps the window and
    // the manager it uses, left to the process's end.
    if (!manager_->StopWorkers(10000)) {
        RecordEvent("download-workers-left");
        (void)manager_.release();
        return;
    }
    delete Form9;
    SetPreviewHooks({});
    SetDownloaderAppRegistry({});
    if (DownloadManager == manager_.get()) DownloadManager = nullptr;
    manager_.reset();
}

TActiveThreadOwner::TActiveThreadOwner(HWND owner) {
    if (ActiveThread) return;
    thread_ = std::make_unique<TActiveThread>(owner, [] { RecordEvent("active-thread-ended"); });
    ActiveThread = thread_.get();
}

TActiveThreadOwner::~TActiveThreadOwner() {
    // The registry's stop has ended the thread or leaves it to the process's
    // end; either way it may still be on its way out, so its object stays.
    (void)thread_.release();
}

TCoreObjects::TCoreObjects(HWND backWindow)
    : libraryHooks_(&InstallLibraryHooks, &RemoveLibraryHooks),
      zulManager_(ZULManager, std::make_unique<TZULManager>()),
      soundListener_(SoundListener, std::make_unique<TIListener>()),
      statusManager_(StatusManager, std::make_unique<TIStatusManager>()),
      threadManager_(ThreadManager, std::make_unique<TIThreadManager>(false)),
      timerManager_(TimerManager, std::make_unique<TTimerManager>()),
      filesBuffer_(FilesBuffer, std::make_unique<TMFilesBuffer>()),
      filesBufferOpener_(
          [this] {
              // Streams made without a folder of their own put their files in
              // the buffer's temporary folder.
              net::TIAPIFileStream::SetDefaultTempFolder(filesBuffer_.get()->Cache().TempFolder());
              audio::InstallFilesBufferOpener(filesBuffer_.get());
          },
          [] { audio::InstallFilesBufferOpener(nullptr); }),
      bannerManager_(BannerManager, std::make_unique<TiBannerManager>()),
      regIDs_(RegIDs, std::make_unique<TRegIDs>()),
      sharingHooks_([] { sharing::InstallSharingHooks(plist::Hooks()); }, nullptr), activeThread_(backWindow),
      sfxEngine_(SFXEngine, std::make_unique<TISFX>()),
      audioPlayer_(AudioPlayer, std::make_unique<TAudioPlayer>(backWindow, false, ReadPlayerOptions())),
      playerThread_(std::make_unique<TAudioPlayerThread>(audioPlayer_.get())),
      openerHooks_(&InstallOpenerHooks, &RemoveOpenerHooks),
      pluginsManagerWindow_(PluginsManagerWindow, MakePluginsManagerWindow(backWindow)),
      sfxParams_(SFXParams, std::make_unique<ISFXParams>()) {
    SetCDOptionsReader(&ReadCDOptions);
    PreferencesHooks preferences;
    preferences.registerHotKeys = [] { RegisterHotKeys(false); };
    preferences.runHelp = [](const std::string& topic) { (void)RunHelp(topic); };
    preferences.clearCache = [] {
        if (FilesBuffer) FilesBuffer->ClearCache();
    };
    preferences.terminate = [] { TerminateSiteApp(); };
    preferences.desktopHook = [](bool on) { on ? LoadDesktopHook() : UnloadDesktopHook(); };
    preferences.appShell = []() -> PreferencesShell* {
        static OptionsShell shell;
        return AppShell ? &shell : nullptr;
    };
    SetPreferencesHooks(std::move(preferences));
    // The desktop figure hears what the effects engine processes while a
    // figure runs; music is what the player plays, not the hook driver's sound.
    SoundListener->SetMusicSource(
        [] { return SFXEngine && SFXEngine->IsPlaying() && !SFXEngine->IsHookSoundActive(); });
    SoundListener->SetStoppedSource([] { return !figure::FigureRunning(); });
    SFXEngine->Chain().Dsp().SetListener(
        [](void* listener, const std::int16_t* samples, int count) {
            if (count > 0) static_cast<TIListener*>(listener)->SetBuffer(samples, std::size_t(count));
        },
        SoundListener);
}

// The members go in reverse: the player thread before the player it drives,
// the effects engine after both (the player's sample path runs it), the
// thread registry after everything that registers threads with it.
TCoreObjects::~TCoreObjects() {
    SFXEngine->Chain().Dsp().SetListener(nullptr, nullptr);
    SetPreferencesHooks({});
}

void StopRegisteredThreads() {
    if (!ThreadManager) return;
    ThreadManager->StopAllThreads();
    RecordEvent("threads-stopped");
}

} // namespace zul

// The back window: the invisible main form of ZULPlayer. It owns the run-time
// core (app/core_objects_win.h: made in the start-up's order, freed in the
// reverse order), reads the site settings,
// registers the hot keys, hosts the playlist pane, announces that hand-overs
// are taken ("ZUL Player Ready!!!") and opens the application that the command
// line names. Second instances, hot keys and worker threads reach the program
// through its window (class "ZUL Player Window Class").
#pragma once

#include "app/core_objects_win.h"
#include "audio/audio_player_win.h"
#include "audio/player_thread_win.h"
#include "audio/sfx_win.h"
#include "core/app_frame_win.h"
#include "core/site_settings.h"
#include "core/util/qarrays.h"
#include "library/file_adding.h"
#include "platform/vcl/vcl_win.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TZULManager;
class TIStatusManager;
class TTimerManager;
class TAppShell;
class TIListener;
class TMFilesBuffer;
class TiBannerManager;
class TRegIDs;
class TPluginsManagerWindow;
class ISFXParams;
class TPTreeListView;
class TPlayerPopupMenu;
class TreePlayHost;

struct TLocalHotKey {
    std::int32_t modifiers; // 1 Alt, 2 Ctrl, 4 Shift
    std::int32_t key;
    std::int32_t id; // a zul::HotKeyId
};

class TBackForm : public vcl::TForm {
  public:
    TBackForm();
    ~TBackForm() override;

    void BeforeDestruction();
    void DoHotKeyCommand(int id);
    void ReceiveCommandLine(int kind);
    void AppMessageHandler(MSG& msg, bool& handled);

    vcl::TTimer AddSongTimer;
    // The kinds the front player plays and the title options, as they are now.
    static zul::library::AddingContext FrontPlayerAddingContext();

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void HandFileToPlayer(const std::string& commandLine, bool fromHandOver);
    void ConnectPlayerToTree();

    // BackForm and BackWindowHandle, set while the back window's window exists.
    class TFrameViews {
      public:
        explicit TFrameViews(TBackForm& form);
        ~TFrameViews();
        TFrameViews(const TFrameViews&) = delete;
        TFrameViews& operator=(const TFrameViews&) = delete;
    };

    // Made in this order once the window exists, freed in the reverse order;
    // a constructor that throws half-way frees what it made the same way.
    std::optional<TFrameViews> frame_;
    // The library tree as the front player plays through it; it stays until
    // the player thread has gone with the core.
    std::unique_ptr<TreePlayHost> treePlayHost_;
    std::unique_ptr<zul::TCoreObjects> core_;
    std::optional<zul::TPublished<TPTreeListView>> playListPane_;
    std::unique_ptr<TPlayerPopupMenu> playerMenu_;
    bool freed_ = false;
};

void RegisterHotKeys(bool unregisterOnly);
void BringPlayerToFront();
void TrayIconNotify(UINT mouseMessage);
void RunningCaptionChanged(const std::string& caption);

// Views of the back window's objects, one each per process: set and cleared by
// their owners (BackForm and BackWindowHandle are in core/app_frame_win.h, the
// other core objects' globals in app/core_objects_win.h, the playlist pane's
// SharedPListPane in library/plist_pane_win.h).

extern QuorArrays::TIArray<TLocalHotKey> LocalHotKeys;
extern std::string CommandLine;
extern int HandOverPlayState;
extern bool HotKeyBusy;

// Test seams: what the first instance received is appended as one line to the
// file that ZUL_HANDOVER_LOG names ("1352 <kind> <text>", "555 <wParam>",
// "downloader"); what it did (files handed to the player, hot keys registered,
// the shell's style, the steps of the shut-down) to the file ZUL_EVENT_LOG names.
void RecordHandOver(const std::string& line);
void RecordEvent(const std::string& line);

// The downloader window: window class "ZULDownloaderForm" with a tool bar of
// commands (and a seek bar for what the player plays), a column tree list that
// shows the download list (the sessions at the top level and their items
// below, each tree item carrying its node id as item data), a status bar, the
// tree's pop-up menu, and an icon in the system tray with a menu of its own. A running item's row holds its
// name, progress, time left, total, speed and location; a collapsed session
// shows its running item after its name. The tree is a view: it follows
// the list (on the window's thread at once, from other threads through a
// posted WM_DL_LIST_CHANGED) and keeps no data of its own. The window answers the
// workers' questions on its thread and keeps the stop-all flag.
#pragma once

#include "download/browser_integration_win.h"

#include "download/download_manager_win.h"
#include "download/tree_list_win.h"
#include "platform/vcl/vcl_win.h"

#include <commctrl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class TUniScroll;

class TForm9 : public vcl::TForm {
  public:
    // The commands of the tool bar and of the tree's menu (WM_COMMAND ids),
    // and of the tray's menu.
    enum Command : std::uint16_t {
        kCmdGo = 101,
        kCmdStop,
        kCmdGoAll,
        kCmdStopAll,
        kCmdBrowser,
        kCmdNewURL,
        kCmdNewSession,
        kCmdDelete,
        kCmdOptions,
        kCmdPlay,
        kCmdStopPlaying,
        kCmdCopyURL,
        kCmdOpen = 201,
        kCmdBrowserIntegration,
        kCmdAbout,
        kCmdExit,
    };
    // The registry key whose presence switches the browser integration on.
    static constexpr const char* kBrowserIntegrationKey = zul::download::kBrowserIntegrationKey;

    TForm9();
    ~TForm9() override;

    [[nodiscard]] bool StopAll() const { return stopAll_; }
    void SetStopAll(bool v) { stopAll_ = v; }
    [[nodiscard]] HWND Tree() const { return tree_; }
    [[nodiscard]] TTreeList& DownloadsTree() { return list_; }
    // The tree item that shows the node (the tree brought up to date first);
    // null when it shows none.
    [[nodiscard]] HTREEITEM TreeItemOf(TDownloadNode node);
    // Brings the tree up to date with the download list.
    void SyncTree();

    // The window's commands on a node (as its Go and Stop buttons run them on
    // the selection): Go starts the node's session afresh with its failure
    // counts cleared; Stop pauses a running node.
    void Go(TDownloadNode node);
    void Stop(TDownloadNode node);

    // "New URL": asks for a URL and the folder to download into (and, when
    // the file is there already, whether to overwrite, resume, rename or
    // skip it), then queues and starts a session of that one file.
    void NewURL();
    [[nodiscard]] bool ModalShown() const { return modal_; }

    // Moves a failed item to the end of its session with the failure picture.
    void MoveFailedItemToEnd(TDownloadNode item);

    // The commands on the tree's selection.
    void RunCommand(UINT id);
    [[nodiscard]] TDownloadNode Selected();
    void Select(TDownloadNode node);
    // The status bar's panel i.
    [[nodiscard]] std::string StatusText(int panel) const;
    [[nodiscard]] bool HasTrayIcon() const { return tray_; }
    [[nodiscard]] HWND ToolBar() const { return toolBar_; }
    [[nodiscard]] TUniScroll* SeekBar() const { return seekBar_.get(); }
    // The picture the tree shows for the node now (animation frames included).
    [[nodiscard]] int ShownPicture(TDownloadNode node) const;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    // What the tree shows of a node.
    struct Shown {
        HTREEITEM item;
        std::string text;
        int picture;
    };
    HTREEITEM Insert(HTREEITEM parent, HTREEITEM after, const TProcessInfo& record, const std::string& text,
                     int picture);
    void Delete(HTREEITEM item);
    // Makes parent's children show `records` in order.
    // A node shown with its text.
    struct Row {
        const TProcessInfo* record;
        std::string text;
        int picture;
    };
    void SyncLevel(HTREEITEM parent, const std::vector<Row>& rows);
    // The rows of a session and of its items as the list shows them now.
    [[nodiscard]] std::string SessionText(const zul::download::DownloadList::SessionView& view,
                                          const std::vector<TCurDownloadTasks>& running,
                                          bool collapsed) const;
    [[nodiscard]] static std::string ItemText(const TProcessInfo& item,
                                              const std::vector<TCurDownloadTasks>& running);
    void Tick();
    void Animate();
    void ReadPlacement();
    void SavePlacement();
    void Listen();
    void MakeBars();
    void MakeSeekBar();
    void LayOut(int width, int height);
    void MakeMenus();
    void AddTrayIcon();
    void RemoveTrayIcon();
    void ShowTrayMenu();
    void Exit();
    void TreeChange();
    void SetStatus(int panel, const std::string& text);
    void OnPlayerNotify(WPARAM code);
    void OnSeek();
    void OnActivate(WPARAM wParam);
    // The node a command works on: the selection or, for a session, its first
    // item; none for an empty session.
    [[nodiscard]] TDownloadNode SelectedItem();
    void DeleteSelected();
    void OpenInNewSession();
    void CopyURL();
    void PlaySelected();
    void OpenOptions();
    void ToggleBrowserIntegration();
    // The picture a record shows, animation frames included.
    [[nodiscard]] int PictureOf(const TProcessInfo& record, bool collapsedSession) const;

    TTreeList list_{this};
    HWND tree_ = nullptr;
    HWND toolBar_ = nullptr, statusBar_ = nullptr;
    HIMAGELIST treeImages_ = nullptr, toolImages_ = nullptr;
    HMENU treeMenu_ = nullptr, trayMenu_ = nullptr, appsMenu_ = nullptr;
    HICON smallIcon_ = nullptr, trayIcon_ = nullptr;
    vcl::TPanel panel5_{this};
    std::unique_ptr<TUniScroll> seekBar_;
    bool tray_ = false;
    // Set by the tray menu's Exit until the window is shown again.
    bool exiting_ = false;
    // The transfer animation: the frame of each running item and the
    // direction all of them move in.
    std::map<TDownloadNode, int> frames_;
    int direction_ = 1;
    vcl::TTimer timer_;
    int ticks_ = 0;
    // Set while the window shows a question of its own.
    bool modal_ = false;
    // Placement and column widths in use after creation: only what the user
    // changed is written back.
    std::vector<int> placement_, widths_;
    std::atomic<bool> stopAll_{false};
    std::map<TDownloadNode, Shown> shown_;
    // Set while a WM_DL_LIST_CHANGED is on its way: workers post one at a time.
    std::shared_ptr<std::atomic<bool>> syncPosted_ = std::make_shared<std::atomic<bool>>(false);
};

// What the window reaches of the program above it: how it joins (kind 1) and
// leaves the applications registry, the applications menu of its tray menu
// (with the runner of its items), opening another application, the About
// box, the Options dialog at a category, and telling the browser side that
// the integration was switched. Set by the program at start-up; a hook left
// empty does nothing.
struct DownloaderAppRegistry {
    std::function<void(vcl::TForm* window)> add;
    std::function<void(vcl::TForm* window)> remove;
    std::function<HMENU()> appsMenu;
    std::function<bool(UINT id)> appsCommand;
    std::function<void(int kind)> openApplication;
    std::function<void()> showAbout;
    std::function<void(const std::string& category)> openOptions;
    std::function<void(bool on)> browserIntegrationChanged;
};
void SetDownloaderAppRegistry(DownloaderAppRegistry registry);

// The window while it exists.
extern TForm9* Form9;
// The window, made (and registered with the applications registry as kind 1)
// when it is missing.
TForm9* EnsureDownloaderWindow();

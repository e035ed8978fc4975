// The playlist pane's tool bar and status bar.
//
// TPListToolBar: eighteen flat buttons at fixed places over the bar's
// background, their pictures from a picture collection. The library's
// buttons run the library menu's commands on the tree's selection (so a
// button is enabled exactly when the menu's command can run); the player's
// buttons post to the player thread; Shuffle and continuous play toggle the
// front player and show its state in their pictures.
//
// TPListStatusBar: listens to the front player and shows the playing
// element's name and its remaining (or elapsed) time in a busy indicator,
// with an optional position bar that seeks. The indicator also carries the
// library's busy texts (deleting, adding, opening).
//
// Both live on the main thread; the buttons are built once, on the first
// look that asks for a tool bar.
#pragma once

#include "core/shared_windows_win.h"
#include "core/undef_progress_win.h"
#include "core/util/view_props.h"
#include "library/pane_busy.h"
#include "library/popup_rules.h"
#include "platform/picture/bitmap.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TAudioPlayer;
class TAudioPlayerThread;
class TUniScroll;

// The default picture collection of the pane's buttons and position bar.
inline constexpr char kDefaultToolButtons[] = "#\\Data\\defimages.pcl";

class TPListToolBar : public TIWindow {
  public:
    enum class Action {
        Copy,
        Cut,
        Paste,
        Add,
        Delete,
        NewFolder,
        Properties,
        Preferences,
        Network,
        Play,
        Pause,
        Stop,
        Previous,
        Next,
        Load,
        Shuffle,
        Loop,
        Info,
    };

    explicit TPListToolBar(vcl::TWinControl* host);
    ~TPListToolBar() override;

    // A library command run on the tree's selection, and whether it can run
    // now; unset: the library's buttons stay disabled.
    std::function<void(zul::library::LibraryCommand)> runCommand;
    std::function<bool(zul::library::LibraryCommand)> commandAvailable;
    // Plays the player's "Last Opened" list from its start (the Load button;
    // unset: the button stays disabled), and then has the element list show
    // its node again.
    std::function<void()> playLastOpened;
    std::function<void()> refreshList;
    // The player the buttons drive (null: the process's front player and its thread).
    TAudioPlayer* player = nullptr;
    TAudioPlayerThread* playerThread = nullptr;

    // The tree's look: hidden with ToolBarSize 0, else built (once) and shown.
    void UpdateLook(const TPTreeListViewProps& look);
    // Builds the buttons from the collection (an ipath text); once, also
    // when the collection is missing (the user is told, no buttons).
    void CreateButtons(const std::string& collection);
    void SetPasteEnabled(bool on);
    void UpdateShuffleGlyph();
    void UpdateLoopGlyph();
    // Enables each button whose command can run now.
    void UpdateEnabled();
    // The page background behind the bar: the bar's rectangle at (x, y) of source.
    void SetBackground(const zul::pic::Bitmap* source, int x, int y);

    [[nodiscard]] bool Built() const { return built_; }
    // The button of an action's window; null before the buttons exist.
    [[nodiscard]] HWND ButtonWindow(Action action) const;
    // The picture a toggle button shows: 1 the On picture, 0 the Off one, -1 none.
    [[nodiscard]] int ToggleShown(Action action) const;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    class Button;
    friend class Button;
    void Run(Action action);
    [[nodiscard]] bool CanRun(Action action) const;
    [[nodiscard]] TAudioPlayer* Player() const;
    [[nodiscard]] TAudioPlayerThread* PlayerThread() const;
    void DrawBackground(HDC dc, int left, int top, int width, int height) const;

    bool built_ = false;
    bool pasteAvailable_ = false;
    std::vector<std::unique_ptr<Button>> buttons_;
    Button* paste_ = nullptr;
    Button* shuffle_ = nullptr;
    Button* loop_ = nullptr;
    zul::pic::Bitmap loopOn_, loopOff_, shuffleOn_, shuffleOff_;
    zul::pic::Bitmap background_;
};

class TPListStatusBar : public TIWindow, public zul::library::PaneBusy {
  public:
    explicit TPListStatusBar(vcl::TWinControl* host);
    ~TPListStatusBar() override;

    // The tree's commands the bar calls: the playing list's mark renewed
    // (play started or ended) and the playing list shown (a click right of
    // the time).
    std::function<void()> updatePlayingNode;
    std::function<void()> showPlayingNode;
    // The player's shuffle (7) or loop (8) changed.
    std::function<void(int code)> toggleChanged;

    // The player it listens to (null: none); the process's front player
    // when the window is made.
    void SetPlayer(TAudioPlayer* player, TAudioPlayerThread* thread);
    // The position bar and the indicator, from the look's collection,
    // colours and font; once, then UpdateLook.
    void CreateContent(const TPTreeListViewProps& look);
    // Shows the position bar when the look has a track bar.
    void UpdateLook(const TPTreeListViewProps& look);
    // The page background behind the bar: the bar's rectangle at (x, y) of source.
    int SetBackground(const zul::pic::Bitmap* source, int x, int y);
    // A row of the library was renamed: when the selection queued for the
    // player starts at the playing element's list and the row was that
    // element (the old path), the playing element takes the new name.
    void RenamePlayingElement(const std::string& oldPath, const std::string& newName);
    // A text of the indicator's first line (slot -1: a new one); its slot.
    int SetStatusText(const std::string& text, int slot);

    int BeginBusy(const std::string& text) override;
    void EndBusy(int slot) override;

    [[nodiscard]] TIUndefProgress* Progress() const { return progress_.get(); }
    [[nodiscard]] TUniScroll* PositionBar() const { return positionBar_.get(); }
    [[nodiscard]] bool RemainingTime() const { return remainingTime_; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Resize() override;

  private:
    void PlayerNotify(WPARAM code, LPARAM param);
    void TrackBarScroll();
    void ProgressClick(int part);
    void PlaceContent();
    void StopListening();

    std::unique_ptr<TIWindow> spacer_;
    std::unique_ptr<TUniScroll> positionBar_;
    bool remainingTime_ = true;
    bool trackBar_ = false;
    std::unique_ptr<TIUndefProgress> progress_;
    zul::pic::Bitmap background_;
    TAudioPlayer* player_ = nullptr;
    TAudioPlayerThread* playerThread_ = nullptr;
    bool listening_ = false;
    bool frontPlayer_ = false; // player_ was the process's front player
};

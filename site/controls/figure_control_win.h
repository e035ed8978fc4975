// The desktop figure's control (kind "_SManCtrl"): the figure's window on its
// site page, or a small cloud on the desktop. The control starts and stops the
// figure thread (figure_thread_win.h), follows the player (a song starts the
// figure, a stop ends it), draws the pose the thread publishes, is dragged
// in and out of its page, offers its menu and its Options page, and shows the
// daily tip through the tip balloon (help_form_win.h).
//
// One figure exists per process: the window state below is shared by the
// control (main thread) and the figure thread. The thread moves, re-styles and
// re-parents the window directly; what it needs computed on the main thread
// (control regions, the desktop cloud) it asks by a sent message.
#pragma once

#include <windows.h>
// The figure's move table is named as the system's file-moving macro.
#undef MoveFile

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/picture/bitmap.h"
#include "site/figure/figure_records.h"
#include "site/figure_messages.h"
#include "site/site_control_win.h"

// The request of WM_FIGURE_GETRGN.
struct SFRgnInfo {
    std::string page;
    std::string kindName;
    std::int32_t index = 0;
};

// The figure's window state, one per process. Flags and positions are single
// values read and written whole; the drawn pose is copied under its lock.
struct FigureWindowState {
    std::atomic<HWND> window{nullptr};
    std::atomic<HWND> pageWindow{nullptr};
    std::atomic<bool> inPage{true};
    std::atomic<bool> onDesktop{false};
    std::atomic<bool> mainPage{false};
    std::atomic<bool> dragging{false};
    std::atomic<bool> directDraw{false};
    POINT dragStart{};
    std::atomic<int> deskLeft{0}, deskTop{0};
    std::atomic<int> lastDeskLeft{0}, lastDeskTop{0};
    std::atomic<int> boxLeft{0}, boxTop{0}, boxRight{0}, boxBottom{0};
    std::atomic<LONG_PTR> windowId{0};

    void SetPose(const zul::figure::Pose& pose);
    [[nodiscard]] zul::figure::Pose GetPose();

    // The desktop place. The user sets it (a drag, "Go In", "Go Out", the
    // options read at start), saying whether the figure is on its way out of
    // its page; the figure thread's follow of the pose moves it only while the
    // figure is in its page, not on its way out and not dragged. Both happen
    // under one lock with that check, so a pass that read "in the page" just
    // before the figure was taken out cannot put it back in the page's corner.
    void Place(int left, int top, bool goingOut);
    void FollowInPage(int left, int top);

  private:
    std::mutex deskLock_;
    bool goingOut_ = false; // under deskLock_
    std::mutex poseLock_;
    zul::figure::Pose pose_{};
};
[[nodiscard]] FigureWindowState& FigureWindow();

// The figure's pen strokes of a pose at an offset: (ox + x - L, oy + T - y).
void DrawFigurePose(HDC dc, const zul::figure::Pose& pose, int ox, int oy, COLORREF color);

// A picture of the Data folder as 24-bit pixels; empty when it cannot be read.
[[nodiscard]] zul::pic::Bitmap LoadFigurePicture(const std::string& name);
// The window region of a picture: every pixel but those of its bottom-left
// pixel's colour (its transparent colour); an empty picture gives an empty region.
[[nodiscard]] HRGN MakeRgnFromPicture(const zul::pic::Bitmap& picture);
// The Data folder of the program folder, with its trailing backslash.
[[nodiscard]] std::string FigureDataFolder();

// The region of the controls of a page section that match (kind name empty:
// the index-th record; index -1: all matching); 0 when no site page is open.
[[nodiscard]] HRGN BuildControlsRegion(const std::string& page, const std::string& kindName, int index);

class TIManThread;
struct FigureThreadFlags;

class TSManCtrl : public TIControl {
  public:
    TSManCtrl(TISitePage* page, TIStringParams& params);
    ~TSManCtrl() override;

    void Start(const std::string& program);
    void End();
    // The five Custom values back into the record, and the record saved.
    void WriteParamsToString();
    void SaveCustomParams() { WriteParamsToString(); }
    void ReadParamsFromString();
    void ReadOptions();
    void ProcessSiteMessage() override;

    [[nodiscard]] COLORREF Color() const { return static_cast<COLORREF>(color_); }
    void SetColor(COLORREF c) { color_ = static_cast<std::int32_t>(c); }
    [[nodiscard]] bool Enabled() const { return enabled_; }
    [[nodiscard]] bool Walking() const { return walking_; }
    [[nodiscard]] int AreaLeft() const { return area_[0]; }
    [[nodiscard]] int AreaTop() const { return area_[1]; }
    [[nodiscard]] int AreaRight() const { return area_[2]; }
    [[nodiscard]] int AreaBottom() const { return area_[3]; }
    // A figure thread runs for this control.
    [[nodiscard]] bool Running() const;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void EvPaint();
    void DestroyCtrl();
    void EvLButtonDown(POINT p);
    void EvLButtonUp(UINT msg, WPARAM wParam, LPARAM lParam, POINT p);
    void EvMouseMove(POINT p);
    void EvRButtonUp();
    void OnPlayNotify(WPARAM code);
    void ShowHelpWindow(int x, int y);
    void DrawCloud(const std::int32_t* box);
    void GoOut();
    void GoIn();
    void TakeCloudShape();
    void OpenOptions();
    void Forward(UINT msg, POINT p);
    [[nodiscard]] bool OnFigure(POINT p) const;
    [[nodiscard]] bool MayDrag() const;

    std::int32_t area_[4]{};
    std::int32_t color_ = 0;
    bool walking_ = false;
    bool enabled_ = false;
    bool firstPaint_ = true;
    bool doubleClick_ = false;
    bool cloudLoaded_ = false;
    zul::pic::Bitmap cloud_;
    std::shared_ptr<FigureThreadFlags> thread_;
};

// Tells the figure window, when there is one, that the options changed; it
// stops, reads them again and starts on its page before this returns.
void ReloadFigureOptions();

extern "C" {
__declspec(dllexport) TIControl* _Create_SManCtrl(TISitePage* page, TIStringParams& params);
}

// Following the mouse for drags, and resizing shaped pages by their sizing
// rectangles.
//
// A capture installs a mouse hook for the program's own thread (never a
// system-wide one) and captures the mouse to its window, so it sees every
// mouse message of the drag wherever the cursor goes. At most one capture is
// active; a new one ends the one before it. A sizer is owned by the
// program-wide sizing slot and is deleted when its drag ends.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <memory>

#include "core/util/wnd_region_win.h"

class TICapture {
  public:
    explicit TICapture(bool autoDelete);
    virtual ~TICapture();
    TICapture(const TICapture&) = delete;
    TICapture& operator=(const TICapture&) = delete;

    void BeginCapture();
    void EndCapture();
    // A mouse message seen during the capture, the point in the window's client
    // coordinates (screen coordinates without a window).
    virtual void MouseMsg(UINT msg, POINT pt) {}

    [[nodiscard]] bool Capturing() const { return capturing_; }
    [[nodiscard]] bool AutoDelete() const { return autoDelete_; }
    [[nodiscard]] POINT StartPoint() const { return startPoint_; }
    [[nodiscard]] POINT LastPoint() const { return lastPoint_; }

  protected:
    HWND window_ = nullptr;

  private:
    friend LRESULT CALLBACK ICaptureMouseHookProc(int code, WPARAM wp, LPARAM lp);
    bool autoDelete_;
    HHOOK hook_ = nullptr;
    bool capturing_ = false;
    POINT startPoint_{0, 0};
    POINT lastPoint_{0, 0};
};

// The capture that owns the hook, null when none.
extern TICapture* CurrentCapture;
LRESULT CALLBACK ICaptureMouseHookProc(int code, WPARAM wp, LPARAM lp);

// What the sizer needs of the open site pages. findPage gives the screen
// rectangle of the page whose window region is the one sized (false when no
// open page has it); refreshBackground rebuilds its background for the new
// size; solvePaste docks it against the other pages. Unset: the region's own
// page window is the page, and there is no background or docking.
struct SizerPageServices {
    std::function<bool(TIWndRegion*, RECT&)> findPage;
    std::function<void(TIWndRegion*)> refreshBackground;
    std::function<void(TIWndRegion*, const RECT&)> solvePaste;
};
void SetSizerPageServices(SizerPageServices services);

class TIRgnWndSizer : public TICapture {
  public:
    explicit TIRgnWndSizer(TIWndRegion* region);
    ~TIRgnWndSizer() override;
    // Starts dragging sizing rectangle i; nothing for an index outside them.
    void BeginSizing(int i);
    void MouseMsg(UINT msg, POINT pt) override;
    // The outline refresh of the timer window.
    void OnTimer();
    [[nodiscard]] HWND OutlineWindow() const { return outline_; }
    [[nodiscard]] SIZE NewSize() const { return SIZE{newWidth_, newHeight_}; }

  private:
    TIWndRegion* region_;
    int index_ = -1;
    int startWidth_ = 0, startHeight_ = 0;
    int newWidth_ = 0, newHeight_ = 0;
    HWND outline_ = nullptr;
    HWND timerWnd_ = nullptr;
};

// Makes a sizer for region, owned by the program-wide sizing slot (which drops
// it when its drag ends), and starts dragging sizing rectangle i.
TIRgnWndSizer* StartPageSizing(TIWndRegion* region, int i);
// Counters for tests: resizes started and outline refreshes made.
struct SizerStats {
    int resizes = 0;
    int outlineRefreshes = 0;
};
SizerStats& PageSizingStats();
// The last width and height applied during a drag (0 outside one).
extern int SizerLastWidth, SizerLastHeight;

// TIWndRegion: a site page's shape applied to the page window. The page owns
// it and names its window; the window system owns every region handle given.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "core/util/combined_region_win.h"
#include "core/util/wnd_region.h"

class TIWndRegion : public TIWndRegionBase<TICombinedRegion> {
  public:
    explicit TIWndRegion(HWND page = nullptr) : page_(page) {}
    void SetPageWindow(HWND page) { page_ = page; }
    [[nodiscard]] HWND PageWindow() const { return page_; }

    // Sizes the page window to the current region's box and gives it the
    // region (no region when the current region has no parts).
    void UpdateWindowRgn();
    // A visible pop-up, owned by the page, showing a dark band 3 pixels wide
    // along the current region's outline; the caller destroys it.
    [[nodiscard]] HWND GetRgnBorderWnd();
    [[nodiscard]] HRGN GivenRegion() const { return given_; }

  private:
    HWND page_;
    HRGN given_ = nullptr;
};

LRESULT CALLBACK IRegionWndBorderWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

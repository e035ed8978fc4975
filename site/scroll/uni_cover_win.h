// TUniCover: a window lying exactly over a custom-drawn list or tree view
// that has a background picture. The view never shows itself: it draws into
// its own bitmap when the cover asks (WM_COVER_GET_IMAGE) and reports its
// scroll bars (WM_COVER_SCROLL_INFO). The cover paints that bitmap, puts two
// skinned scroll bars where the system's would be, with a corner picture
// between them, hands mouse input on to the view and turns the scroll bars'
// moves into WM_HSCROLL/WM_VSCROLL to the view. It also opens the small
// in-place edit a view asks for (WM_COVER_START_EDIT).
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/shared_windows_win.h"
#include "core/util/custom_views_win.h"
#include "site/scroll/uni_scroll_win.h"

// What a covered view shows of its scroll bars: 0 none, 1 horizontal,
// 2 vertical, 3 both, and their positions.
struct TCoveredScrollState {
    std::uint8_t kind = 0;
    std::int32_t vertPos = 0;
    std::int32_t horzPos = 0;
};

// One scroll bar's description: the line step the view measured and the
// system's scroll information.
struct TCoveredScrollDescr {
    std::int32_t lineStep = 0;
    SCROLLINFO info{};
};
static_assert(sizeof(TCoveredScrollDescr) == 32, "a line step and the scroll information, 32 bytes");

// Vertical first.
struct TCoveredScrollInfo {
    TCoveredScrollDescr vert;
    TCoveredScrollDescr horz;
};

class TUniCover : public vcl::TCustomControl {
  public:
    // owner: the view's parent; view: the covered view's window.
    TUniCover(vcl::TWinControl* owner, HWND view);
    ~TUniCover() override;

    void MarkChanged() { FImageChanged = true; }
    void AttachView(HWND view);
    void SetOwnerControl(TIControl* control);
    void RefreshScrollers();
    void SetCornerPicture(std::int32_t transparent, const std::string& cornerName);
    void SetScrollBarPictures(const std::string& itemPrefix, const std::string& collectionFile);
    [[nodiscard]] static int ScrollerThickness(const TUniScroll& scroller) { return scroller.Thickness(); }

    // Cleared by the covered views (focus change, rename): the next paint
    // takes the view's scroll positions into the scroll bars again.
    bool FScrollPosTaken = false;

    [[nodiscard]] HWND ViewWnd() const { return FViewWnd; }
    [[nodiscard]] TUniScroll* HorzScroll() const { return FHorzScroll.get(); }
    [[nodiscard]] TUniScroll* VertScroll() const { return FVertScroll.get(); }
    [[nodiscard]] std::uint8_t ScrollBarKind() const { return FScrollBarKind; }
    [[nodiscard]] TEditingEdit* Edit() const { return FEdit.get(); }
    [[nodiscard]] const vcl::TImage& CornerImage() const { return FCornerImage; }
    [[nodiscard]] const TImagePanel& CornerPanel() const { return FCornerPanel; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void ResetView();
    void SetScrollBars(std::uint8_t kind);
    void WMPaint();
    void WMWindowPosChanged(const WINDOWPOS& wp);
    void OnScrollNotify(bool vertical, WPARAM wParam);
    void OnScrollInfo(WPARAM wParam, LPARAM lParam);
    void OnStartEdit(WPARAM wParam, LPARAM lParam);
    void OnEditDone(WPARAM wParam);
    void LoadCornerPicture();
    void PlaceCorner();
    std::unique_ptr<TUniScroll> MakeScroller(bool vertical);
    [[nodiscard]] zul::pic::Rect WantedRect(bool vertical) const;
    void PlaceScroller(TUniScroll& s, const zul::pic::Rect& r);
    // Whether the scroll bars lay their pictures over the view's backdrop.
    [[nodiscard]] bool BarsShowView() const;

    TIControl* FOwnerControl = nullptr;
    HWND FViewWnd;
    const ViewCanvas* FViewImage = nullptr;
    bool FImageChanged = true;
    std::uint8_t FScrollBarKind = 0;
    std::unique_ptr<TUniScroll> FHorzScroll;
    std::unique_ptr<TUniScroll> FVertScroll;
    std::unique_ptr<TEditingEdit> FEdit;
    TImagePanel FCornerPanel;
    vcl::TImage FCornerImage;
    bool FPainting = false;
    std::string FScrollBarName;
    std::string FScrollBarFile;
    std::int32_t FScrollBarTransparent = 0;
    std::string FScrollBarCrossName;
};

// TITrackBar: the native track bar (it keeps range, position, dragging and
// keyboard handling) painted from three skin pictures: the face, the channel
// and the thumb. While all three are set it paints itself from them; with any
// of them missing it paints the native way. It never erases its background and
// paints no non-client area, so nothing flickers between face and thumb.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>

#include "platform/picture/picture.h"
#include "platform/vcl/vcl_win.h"

enum class TTrackBarOrientation { Horizontal, Vertical };

class TITrackBar : public vcl::TWinControl {
  public:
    explicit TITrackBar(vcl::TWinControl* owner);
    ~TITrackBar() override;

    // The three pictures, owned; the site control that owns the bar sets them
    // directly after FreePictures.
    std::unique_ptr<zul::pic::TPicture> background, channel, thumb;
    void FreePictures();

    void SetOrientation(TTrackBarOrientation o);
    [[nodiscard]] TTrackBarOrientation Orientation() const { return orientation_; }
    void SetRange(int min, int max);
    [[nodiscard]] int Min() const { return min_; }
    [[nodiscard]] int Max() const { return max_; }
    void SetPosition(int position);
    [[nodiscard]] int Position() const;
    // The selected stretch of the channel (shown by the native painting);
    // the bar shows none until it is set.
    void SetSelection(int start, int end);
    [[nodiscard]] int SelStart() const { return selStart_; }
    [[nodiscard]] int SelEnd() const { return selEnd_; }

    // Raised once for each change of the position, whether the user dragged or
    // clicked the bar, used the keys, or the program set it.
    std::function<void(TITrackBar&)> onChange;

    void OnPaint(UINT message);

  protected:
    void CreateParams(vcl::TCreateParams& params) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void NoteChange();
    TTrackBarOrientation orientation_ = TTrackBarOrientation::Horizontal;
    int min_ = 0, max_ = 10, position_ = 0;
    int lastSeen_ = 0;
    bool ready_ = false; // the window exists and holds range and position
    bool selection_ = false;
    int selStart_ = 0, selEnd_ = 0;
    void ApplySelection();
};

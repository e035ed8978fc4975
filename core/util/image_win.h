// TIImage: the image control that shows a TIPicture and advances its frames
// on a timer; a still picture is shown without starting the timer.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "core/util/anim_picture.h"
#include "platform/vcl/vcl_win.h"

class TIImage : public vcl::TWinControl {
  public:
    // The message number that starts an animation at once.
    static constexpr int kStartMessage = -10;

    explicit TIImage(vcl::TWinControl* owner);
    void SetNewIPicture(TIPicture* picture);
    void OnTimer();
    void OnPaint(int message);

    [[nodiscard]] const zul::pic::TPicture& Shown() const { return shown_; }
    [[nodiscard]] bool TimerEnabled() const { return timer_.Enabled(); }
    [[nodiscard]] int FramesShown() const { return framesShown_; }

  protected:
    void CreateParams(vcl::TCreateParams& params) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void PaintShown();
    TIPicture* picture_ = nullptr; // not owned
    vcl::TTimer timer_;
    bool startPending_ = false;
    zul::pic::TPicture shown_; // a copy of the frame on show
    int framesShown_ = 0;
};

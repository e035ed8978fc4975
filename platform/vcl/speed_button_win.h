// A speed button: a small flat tool button that shows a glyph, optionally
// stays down, and works in a group in which one button at a time is down.
#pragma once

#include "platform/vcl/vcl_win.h"

#include <functional>
#include <string>

namespace vcl {

class TSpeedButton : public TCustomControl {
  public:
    explicit TSpeedButton(TWinControl* parent);

    // The glyph holds numGlyphs images side by side: up, disabled, down, and
    // down in its group; the colour of its bottom-left pixel is left out.
    void SetGlyph(const zul::pic::TPicture& glyph, int numGlyphs);
    void SetHint(const std::string& text);
    [[nodiscard]] const std::string& Hint() const { return hint_; }
    void SetDown(bool down);
    [[nodiscard]] bool Down() const { return down_; }
    void SetEnabled(bool on);
    [[nodiscard]] bool Enabled() const { return enabled_; }

    bool flat = true;
    // Buttons of one parent with the same non-zero group index: pressing one
    // puts it down and the others up; with allowAllUp a press on the down
    // button puts it up.
    int groupIndex = 0;
    bool allowAllUp = false;
    std::function<void()> onClick;

    // What a click does: the group's states, then onClick (nothing while disabled).
    void Click();

  protected:
    void CreateParams(TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

  private:
    zul::pic::TPicture glyph_;
    int numGlyphs_ = 1;
    std::string hint_;
    HWND tip_ = nullptr;
    bool down_ = false, enabled_ = true, pressed_ = false, hot_ = false;
};

} // namespace vcl

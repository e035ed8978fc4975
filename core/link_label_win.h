// A label that reads as a link: underlined, the hand cursor, a click. Its
// parent gives it its colour (the blue of a link) through the colour answer.
#pragma once

#include "platform/vcl/vcl_win.h"

#include <functional>

class TLinkLabel : public vcl::TLabel {
  public:
    explicit TLinkLabel(vcl::TWinControl* parent);
    ~TLinkLabel() override;
    std::function<void()> onClick;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    void Notify(WORD code) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    HFONT font_ = nullptr;
};

// TIColorEnterPanel: the Options pages' drop-down colour picker, drawn by
// hand (options/color_enter_panel.h lays it out). It fills a parking panel
// that its page keeps off-screen while it is closed; the page opens it by
// moving the parking panel beside its colour button, giving it the current
// colour (which also gives it the focus) and the mouse capture. A click in a
// cell chooses that colour, "Other..." asks for the system's colour dialog,
// and a click outside or the loss of the focus closes it; each is told
// through its callback, and the page puts the parking panel away again.
#pragma once

#include <windows.h>

#include <functional>

#include "options/color_enter_panel.h"
#include "platform/vcl/vcl_win.h"

class TIColorEnterPanel : public vcl::TPanel {
  public:
    // Fills the parking panel, whose size it takes now.
    explicit TIColorEnterPanel(vcl::TWinControl* parking);
    ~TIColorEnterPanel() override;

    // Shows the colour and takes the focus, so that losing it closes the picker.
    void SetCurrentColor(COLORREF color);
    [[nodiscard]] COLORREF CurrentColor() const { return current_; }
    [[nodiscard]] const zul::options::ColorPanelLayout& Layout() const { return layout_; }
    // The highlighted cell's number (row times 5 plus column); -1 for none.
    [[nodiscard]] int Highlighted() const { return highlighted_; }

    std::function<void(COLORREF)> onColorChosen;
    std::function<void()> onOther;
    std::function<void()> onClosed;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

  private:
    void Click(int x, int y);
    void Track(int x, int y);
    void Close();
    void PaintCells(HDC dc);

    zul::options::ColorPanelLayout layout_;
    int previous_ = -1, highlighted_ = -1;
    COLORREF current_;
    HFONT messageFont_ = nullptr;
};

// A colour button of the Options pages: a bullet drawn in a large font in
// the button's colour (grey while the button is disabled).
class TColorBulletButton : public vcl::TButton {
  public:
    explicit TColorBulletButton(vcl::TWinControl* parent);
    ~TColorBulletButton() override;
    [[nodiscard]] COLORREF FontColor() const { return color_; }
    void SetFontColor(COLORREF color);

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    void DrawItem(const DRAWITEMSTRUCT& item) override;

  private:
    COLORREF color_ = 0;
    HFONT font_ = nullptr;
};

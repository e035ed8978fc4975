// Small window classes of the site controls: the simple button's tool-tip
// window, a label that draws its text with its own GDI font, a borderless
// panel that keeps a child at a share of its size, and a splitter that tells
// when a move has been painted.
#pragma once

#include "core/shared_windows_win.h"

#include <functional>
#include <string>

// The simple button's tool-tip window: its owner sets its style and puts one
// picture in it.
class TSmpBtnToolTipWnd : public TIWindow {
  public:
    TSmpBtnToolTipWnd(vcl::TWinControl* owner, const std::string& caption) : TIWindow(owner, caption) {}
};

// The font of a label, as the designer sets it.
struct TLabelFont {
    std::string name = "MS Sans Serif";
    int size = 8; // points
    bool bold = false, italic = false, underline = false, strikeOut = false;
    COLORREF color = RGB(0, 0, 0);
    enum class Pitch { Default, Variable, Fixed } pitch = Pitch::Default;
};

// A label that draws its caption itself, transparently, with a GDI font made
// from its font (height -(size x 96 / 72) cut to a whole number).
class TILabel : public vcl::TCustomControl {
  public:
    explicit TILabel(vcl::TWinControl* owner);
    ~TILabel() override;
    void SetFont(const TLabelFont& font);
    [[nodiscard]] const TLabelFont& Font() const { return font_; }
    [[nodiscard]] HFONT GdiFont() const { return gdiFont_; }
    // The text, drawn with the DrawText flags into the rectangle, which comes
    // back as DrawText leaves it.
    void DoDrawText(HDC dc, RECT& rect, UINT flags);
    UINT drawFlags = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void Paint(HDC dc) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void MakeFont();
    TLabelFont font_;
    HFONT gdiFont_ = nullptr;
};

// A borderless panel that never erases its background and keeps its child at
// a share of its own size, within a largest size (-1: none).
class TIPanel : public vcl::TPanel {
  public:
    explicit TIPanel(vcl::TWinControl* owner);
    vcl::TWinControl* child = nullptr;
    float widthShare = 1.0f, heightShare = 1.0f;
    int maxWidth = -1, maxHeight = -1;

  protected:
    void Resize() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// A splitter that raises OnAfterMoved once after each release of the mouse,
// on the first paint after it.
class TISplitter : public vcl::TSplitter {
  public:
    explicit TISplitter(vcl::TWinControl* owner);
    std::function<void(TISplitter*)> OnAfterMoved;
    [[nodiscard]] bool Moved() const { return moved_; }

  protected:
    void MouseUp() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    bool moved_ = false;
};

// Small window classes every part of the program's face is built on. They add
// three things to the forms-and-controls layer: no background erasing where a
// window paints all of itself, no minimum window size (site pages and controls
// may be as small as their shape), and mouse input from inner parts handed on
// to the control that owns them.
//
// TIIWindow is the base of the site pages, TIWindow the base of the site
// controls and other small child windows; TEditingEdit, TImagePanel, TThumb and
// TScrollImage are the parts of the skinned cover and scroll bar.
#pragma once

#include "core/messages.h"
#include "platform/vcl/vcl_win.h"

#include <string>

// The base form of the program's own windows: no border, no border icons.
class TIBForm : public vcl::TForm {
  public:
    explicit TIBForm(vcl::TForm* owner);
};

// Base of the site pages. Whether a page has a taskbar button of its own is
// decided when its window is made, from TaskbarModeFlag.
class TIIWindow : public TIBForm {
  public:
    TIIWindow(vcl::TForm* owner, const std::string& caption);

    // The window when it exists, or when a parent makes it on demand; never
    // makes the window of a page without one.
    [[nodiscard]] HWND GetHWnd();
    void SetNoErase(bool v) { noErase_ = v; }
    [[nodiscard]] bool NoErase() const { return noErase_; }
    // The taskbar-mode flag as it was when the window was made.
    [[nodiscard]] bool OwnerLess() const { return ownerLess_; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    std::string caption_;
    bool noErase_ = false;
    bool ownerLess_ = false;
};

// Base of the site controls and of small child windows. A non-zero style word
// replaces the layer's style when the window is made; the extended style word
// is added to it.
class TIWindow : public vcl::TScrollingWinControl {
  public:
    TIWindow(vcl::TWinControl* owner, const std::string& caption);

    [[nodiscard]] HWND GetHWnd();
    void SetNoErase(bool v) { noErase_ = v; }
    [[nodiscard]] bool NoErase() const { return noErase_; }
    [[nodiscard]] DWORD Style() const { return style_; }

    DWORD style_ = 0;
    DWORD exStyle_ = 0;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    std::string caption_;
    bool noErase_ = false;
};

// An in-place edit of an item's name. It reports once to its owner's window
// (WM_EDITING_EDIT_RESULT): Enter gives a copy of the text (a block handed
// out, core/util/handed_blocks.h: the receiver takes it back), Esc and losing
// the focus give 0.
class TEditingEdit : public vcl::TEdit {
  public:
    TEditingEdit(vcl::TWinControl* owner, const std::string& text);
    [[nodiscard]] bool Done() const { return done_; }

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void Report(bool withText);
    vcl::TWinControl* owner_;
    bool done_ = false;
};

// A panel that paints all of itself: it never erases its background.
class TImagePanel : public vcl::TPanel {
  public:
    explicit TImagePanel(vcl::TWinControl* owner) : vcl::TPanel(owner) {}

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// A picture part of a skinned scroll bar: its mouse messages go on to its
// parent control with the point in screen coordinates.
class TScrollImage : public vcl::TImage {
  public:
    explicit TScrollImage(vcl::TWinControl* owner) : vcl::TImage(owner) {}

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// The draggable thumb of the skinned scroll bar: a press, every move while
// pressed and the release are posted to its parent (WM_THUMB_PRESS, _MOVE,
// _RELEASE) with the key state and the point in screen coordinates.
class TThumb : public vcl::TCustomControl {
  public:
    explicit TThumb(vcl::TWinControl* owner);
    [[nodiscard]] TScrollImage& Image() { return image_; }
    [[nodiscard]] bool Dragging() const { return dragging_; }

  protected:
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void PostToParent(UINT msg, WPARAM wParam, LPARAM lParam);
    TScrollImage image_;
    bool dragging_ = false;
};

// True when the window is visible and some part of it can be drawn on screen.
[[nodiscard]] bool IsSWindowVisible(HWND window);

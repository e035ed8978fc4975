// The path tracer dialog ("Path Finder"): loads a mask picture in which a
// thumb path is drawn as a line of black pixels; a double-click on the line
// traces it (path_tracer.h) into a point list, which "Save Path" writes as a
// .pth file. A caller may pass its own list; it comes back normalised (the
// smallest x and y moved to 0) when the form is destroyed.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/picture/bitmap.h"
#include "platform/vcl/vcl_win.h"
#include "site/scroll/path_tracer.h"
#include "site/scroll/thumb_path.h"

// A framed box with its caption in the frame's top line; the radio buttons
// inside it are its children.
class TPathGroupBox : public vcl::TCustomControl {
  public:
    explicit TPathGroupBox(vcl::TWinControl* parent) : vcl::TCustomControl(parent) { visible_ = true; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void Paint(HDC dc) override;
};

// A radio button: a check box of the radio style whose clicks also run onClick.
class TPathRadioButton : public vcl::TCheckBox {
  public:
    explicit TPathRadioButton(vcl::TWinControl* parent) : vcl::TCheckBox(parent) { visible_ = true; }
    int tag = 0;
    bool firstOfGroup = false;
    std::function<void()> onClick;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void Notify(WORD code) override;
};

// The magnified mask; reports double-clicks in its client coordinates.
class TPathImage : public vcl::TCustomControl {
  public:
    explicit TPathImage(vcl::TWinControl* parent) : vcl::TCustomControl(parent) { visible_ = true; }
    void SetView(const zul::pic::Bitmap* view);
    std::function<void(int x, int y)> onDblClick;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

  private:
    const zul::pic::Bitmap* view_ = nullptr;
};

// A client area that scrolls the one control it holds.
class TPathScrollBox : public vcl::TWinControl {
  public:
    explicit TPathScrollBox(vcl::TWinControl* parent) : vcl::TWinControl(parent) { visible_ = true; }
    // Position 0, the given increment, ranges of the content's width and height.
    void ResetBars(int increment, int width, int height);
    void Scroll(int bar, int position);
    [[nodiscard]] int Position(int bar) const { return bar == SB_HORZ ? x_ : y_; }
    [[nodiscard]] int Increment() const { return increment_; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Resize() override;

  private:
    void ApplyBars();
    int increment_ = 1, contentW_ = 0, contentH_ = 0, x_ = 0, y_ = 0;
};

class TPathFinderForm : public vcl::TForm {
  public:
    // points: the caller's list to fill (kept by the caller), or null for a
    // list of the form's own.
    TPathFinderForm(vcl::TForm* owner, zul::scroll::PathPoints* points);
    ~TPathFinderForm() override;

    TPathScrollBox ScrollBox1;
    TPathImage Image1;
    vcl::TPanel Panel1;
    TPathGroupBox ZoomLevelRG;
    TPathRadioButton Zoom1, Zoom2, Zoom4, Zoom8;
    TPathGroupBox DirectionGB;
    TPathRadioButton RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6,
        RadioButton7, RadioButton8;
    vcl::TButton SaveBtn, LoadBtn, OkBtn, ResetBtn, CancelBtn;
    vcl::TCheckBox NormalizeChB;

    // x, y: the double-click in Image1's client coordinates.
    void Image1DblClick(int x, int y);
    void ZoomLevelRGClick();
    void ResetBtnClick();
    void SaveBtnClick();
    void LoadBtnClick();

    void TracePath(zul::pic::Bitmap& mask, std::int32_t x, std::int32_t y, zul::scroll::TFindDirection d);
    [[nodiscard]] zul::pic::Point Neighbour(int direction) const {
        return zul::scroll::Neighbour(FCurrent, direction);
    }
    void NormalizePath() { zul::scroll::NormalizePath(*FPath); }
    void ShowZoomed(zul::pic::Bitmap& view, const zul::pic::Bitmap& mask, int zoom);

    [[nodiscard]] const zul::scroll::PathPoints& Path() const { return *FPath; }
    [[nodiscard]] const zul::pic::Bitmap& Mask() const { return FMask; }
    [[nodiscard]] int Zoom() const { return FZoom; }
    [[nodiscard]] int DirectionChosen();
    [[nodiscard]] int ZoomIndex();

    // Test seam for the open and save dialogs: answers with the chosen file
    // (none: cancelled) in place of the user.
    static void SetFileDialogAnswer(std::function<std::optional<std::string>(bool save)> answer);

  protected:
    void Resize() override;

  private:
    void InitPictures();
    void Redraw();
    [[nodiscard]] std::optional<std::string> AskFile(bool save);
    void ShowError(const std::string& text);

    zul::pic::Point FCurrent{0, 0};
    int FZoom = 1;
    zul::pic::Bitmap FMask;
    zul::pic::Bitmap FView;
    std::unique_ptr<zul::scroll::PathPoints> own_;
    zul::scroll::PathPoints* FPath;
};

// Shows the tracer modally over the scroll bar's form on the points to fill
// (what a pathed scroll bar without a path file opens).
class TUniScroll;
void OpenPathFinder(TUniScroll& owner, zul::scroll::PathPoints& points);

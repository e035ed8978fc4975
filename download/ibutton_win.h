// A push button drawn entirely from two pictures of the preview window's
// picture collection ("#\Data\prdfpc.pcl"): <name>Up.bmp at rest and
// <name>Down.bmp while pressed. Its window takes the shape of the up picture
// (pure white is cut out) and only presses inside that shape count. A linked
// button is shown pressed while this one is. User-interface thread only.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <string>

#include "platform/picture/picture.h"
#include "platform/vcl/vcl_win.h"

class TIButton : public vcl::TCustomControl {
  public:
    TIButton(vcl::TWinControl* owner, const std::string& pictureName);
    ~TIButton() override;

    // Loads the pictures of another name and the shape of its up picture; the
    // button keeps its size.
    void LoadPictures(const std::string& pictureName);
    void ShowPressed();
    void ShowReleased();
    // Changes the hint, also the one the button's tip shows once it has a window.
    void SetHint(const std::string& text);
    // The text the button's tip shows (empty without a tip).
    [[nodiscard]] std::string ShownHint() const;

    bool focusRect = true;
    TIButton* linked = nullptr;
    int tag = 0;
    std::string hint;
    std::function<void(TIButton& sender)> OnClick;

    [[nodiscard]] bool Pressed() const { return pressed_; }
    [[nodiscard]] const zul::pic::TPicture& UpPicture() const { return up_; }
    [[nodiscard]] const zul::pic::TPicture& DownPicture() const { return down_; }
    // The collection the pictures come from.
    [[nodiscard]] static std::string CollectionFile();

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

  private:
    void ReadPictures(const std::string& pictureName);
    // A new window region (handed to the window) and hit region from the up picture.
    void MakeRegions();
    void GiveWindowRegion(bool redraw);
    [[nodiscard]] bool InHitRegion(LPARAM point) const;
    void SetPressed(bool on);
    void Click();

    bool pressed_ = false, focused_ = false, tracking_ = false;
    zul::pic::TPicture up_, down_, disabled_;
    HRGN windowRgn_ = nullptr; // until the window takes it
    HRGN hitRgn_ = nullptr;
    HWND tip_ = nullptr; // belongs to the button's window
};

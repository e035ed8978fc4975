// THelpForm: the figure's tip balloon. A borderless stay-on-top form shaped
// like a cloud with a pointer; it shows one tip of the Data folder's
// messages.ini at a time, pages through them with "<<" and ">>", closes with
// "X" or Esc, can be dragged, and switches the daily tips with "Show next
// time". The figure control makes it on the first tip and keeps it hidden
// between tips; the figure thread waits while it is shown.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/picture/bitmap.h"
#include "platform/vcl/vcl_win.h"

class THelpForm : public vcl::TForm {
  public:
    THelpForm();
    ~THelpForm() override;

    // Shows the next tip of a section pointing at a screen point.
    void ShowTip(int section, int x, int y);
    // Closes the balloon (hidden; the figure state notes it closed).
    void CloseBalloon();

    [[nodiscard]] std::string TipText() const { return label1_.GetText(); }
    [[nodiscard]] int TipShown() const { return shown_; }
    [[nodiscard]] bool Below() const { return below_; }
    void Forward();
    void Back();
    void ToggleShowNextTime();

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;
    void DoShow() override;

  private:
    [[nodiscard]] std::string Read(const std::string& key, const std::string& def) const;
    [[nodiscard]] int ReadInt(const std::string& key) const;
    void Write(const std::string& key, int value) const;
    void PlaceComponents(bool below);

    std::string messagesFile_;
    int section_ = 0;
    int shown_ = 0;
    bool below_ = false;
    bool dragging_ = false;
    POINT dragStart_{};
    zul::pic::Bitmap balloon_, cloud_, pointer_;
    HBRUSH labelBrush_ = nullptr;
    vcl::TLabel label1_;
    vcl::TButton next_, previous_, close_;
    vcl::TLabel label2_;
    vcl::TCheckBox checkBox1_;
    vcl::TButton button1_;
};

// The process's one balloon, made on first use; null before.
[[nodiscard]] THelpForm* HelpForm();
THelpForm& EnsureHelpForm();

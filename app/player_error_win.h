// The player error dialog ("Play Error"): a file could not be played; the user
// retries (1), goes on to the next or previous item (2) or stops (3). With
// "Skip after" checked it answers 2 by itself once its countdown has run out.
// Made once at start-up; the player asks the back window (WM_ZUL_PLAYER_ERROR) to
// show it modally.
#pragma once

#include "platform/vcl/vcl_win.h"

#include <mutex>
#include <string>

class TPlayerError : public vcl::TForm {
  public:
    TPlayerError();
    ~TPlayerError() override;

    // Stores the file, the error text and the caption of the second button
    // ("&Next" or "&Previous") for the next showing. Any thread.
    void SetTexts(const std::string& file, const std::string& error, const std::string& secondCaption);

    // The countdown's seconds as Edit2 shows them; the stored timeout.
    [[nodiscard]] int Timeout() const { return timeout_; }
    // The arrow control's click: +1 up, -1 down.
    void UpDown1Click(int direction);
    void CheckBox1Click();
    void Timer1Timer();

    class TAutoCheckBox : public vcl::TCheckBox {
      public:
        using vcl::TCheckBox::TCheckBox;
        std::function<void()> onClick;

      protected:
        void Notify(WORD code) override;
    };
    class TReadOnlyEdit : public vcl::TEdit {
      public:
        TReadOnlyEdit(vcl::TWinControl* parent, bool multiLine) : vcl::TEdit(parent), multiLine_(multiLine) {}

      protected:
        void CreateParams(vcl::TCreateParams& p) override;

      private:
        bool multiLine_;
    };
    class TUpDown : public vcl::TWinControl {
      public:
        explicit TUpDown(vcl::TWinControl* parent);
        void SetPosition(int v);

      protected:
        void CreateParams(vcl::TCreateParams& p) override;
        void CreateWnd() override;
    };

    vcl::TLabel Label1;
    TReadOnlyEdit Edit1;
    TReadOnlyEdit Memo1;
    TAutoCheckBox CheckBox1;
    TReadOnlyEdit Edit2;
    TUpDown UpDown1;
    vcl::TLabel Label2;
    vcl::TButton Button1, Button2, Button3;
    vcl::TTimer Timer1;

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DoShow() override;
    void DoClose() override;

  private:
    mutable std::mutex textsLock_;
    std::string file_, error_, secondCaption_;
    int timeout_ = 3;
};

extern TPlayerError* PlayerError;

// The player's side: stores the texts and asks the back window to show the
// dialog; 1 retry, 2 go on, 3 stop (2 also when there is no back window).
int ShowPlayerError(const std::string& file, const std::string& error, const std::string& secondCaption);

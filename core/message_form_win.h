// The program's own message box: lays itself out around its text, shows a
// system icon or the program's animated one, and returns the pressed button as
// the system message box does. Numbered messages come from
// <program folder>\Data\ZulMessages.ini and may be suppressed by the user.
#pragma once

#include "core/app_frame_win.h"
#include "core/message_layout.h"
#include "core/messages.h"
#include "platform/vcl/vcl_win.h"

#include <string>
#include <vector>

class TMessageForm : public vcl::TForm {
  public:
    explicit TMessageForm(vcl::TForm* owner);
    ~TMessageForm() override;

    // -1 when the message is suppressed (nothing shown, no sound).
    int ShowNumbered(int number, unsigned flags);
    int ShowText(const std::string& caption, const std::string& text, unsigned flags);
    // The icon step; with sound on it plays the icon's system sound.
    void SetIcon(bool sound);

    [[nodiscard]] static std::string MessagesFile();
    // Another messages file than the program's (tests).
    void SetMessagesFile(const std::string& path) { file_ = path; }

    vcl::TLabel MessageLbl;
    vcl::TButton AbortBtn, RetryBtn, IgnoreBtn, OkBtn, CancelBtn, YesBtn, NoBtn;
    vcl::TCheckBox ShNTimeChB;
    vcl::TTimer Timer1;

  protected:
    void DoShow() override;
    void DoClose() override;
    void Paint(HDC dc) override;

  private:
    void Timer1Timer();
    void LayOut(bool withCheckBox);
    vcl::TButton* ButtonFor(zul::msgbox::Button b);
    void FreeIcons();

    std::string text_;
    std::string file_;
    std::vector<HICON> animation_;
    RECT iconRect_{};
    unsigned flags_ = 0;
    bool iconShown_ = false;
    int frame_ = -1;
    HICON current_ = nullptr;
};

// Requests from any thread, shown on the main thread by the back window.
struct TNumberedMBRequest {
    int owner;
    int number;
    int flags;
    int reserved;
};

struct IDMBParams {
    int owner;
    std::string caption;
    std::string text;
    int flags;
    int reserved;
};

// Sent variants wait for the answer; posted ones drop it. A request that cannot
// be delivered (no back window) is freed here: sent ones then return 0.
int MainMessageBoxNum(int owner, int number, int flags, int reserved);
bool PostMainMessageBoxNum(int owner, int number, int flags, int reserved);
int MainMessageBox(int owner, const std::string& text, const std::string& caption, int flags, int reserved);
void PostMainMessageBox(int owner, const std::string& text, const std::string& caption, int flags,
                        int reserved);

// The back window's handlers (they free the request).
LRESULT HandleNumberedMessageBox(vcl::TForm* owner, LPARAM wParamRequest);
LRESULT HandleTextMessageBox(vcl::TForm* owner, LPARAM wParamRequest);

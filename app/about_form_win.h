// The program's About box: name and version, a notice line, the web site for
// updates (a link that opens in the user's browser) and a Help button that
// opens the help file's About topic. One form per process, made on first use
// and kept; while it is up it is one of the program's dialogs.
#pragma once

#include "core/link_label_win.h"
#include "platform/vcl/vcl_win.h"

#include <functional>
#include <string>

class TForm13 : public vcl::TForm {
  public:
    TForm13();
    ~TForm13() override;

    vcl::TLabel Label1, Label2, Label3;
    TLinkLabel Label4;
    vcl::TLabel Label5;
    vcl::TButton Button1, Button3;

    void Label4Click();
    void Button3Click();
    // Places "Visit", the address and "for updates" on one line after the
    // address changed, widening the box when the line would run out of it.
    void LayoutAddressLine();

  protected:
    void DoShow() override;
    void DoClose() override;
    void Paint(HDC dc) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    HWND listed_ = nullptr;
};

// Shows the About box modally: made through the application on first use and
// kept, the About flag set meanwhile, the focus given back afterwards.
void ShowAboutDialog();
extern bool AboutBoxOpen;
extern TForm13* Form13;

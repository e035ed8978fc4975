// The "Authorization" dialog that asks for a user name and password of a
// protected place, and the password list's read that asks with it.
#pragma once

#include "platform/vcl/vcl_win.h"

#include <string>

class TForm5 : public vcl::TForm {
  public:
    explicit TForm5(vcl::TForm* owner);
    ~TForm5() override;

    vcl::TLabel Label4, Label2, Label1, Label3;
    vcl::TEdit Edit2, Edit1;
    vcl::TCheckBox CheckBox1;
    vcl::TButton Button1, Button2;

    // When 0 the user name cannot be edited.
    int loginEditable = 1;
    std::string comment;
    std::string key;
    std::string userName; // in and out
    std::string password; // out

    void Button1Click();
    void Button2Click();

  protected:
    void DoShow() override;
    void DoClose() override;

  private:
    HWND registered_ = nullptr;
};

// The one dialog, made at start-up (or by the first read that asks) and kept
// to the end of the process.
extern TForm5* Form5;
// Makes the dialog when it does not exist yet.
TForm5& EnsurePasswordForm();
// Frees the dialog EnsurePasswordForm made (before the program's windows go).
void FreePasswordForm();

// Credentials of a place: the stored ones when the password list holds the
// key (the dialog is not shown then, whatever ask says); else, with ask, the
// user's answer in the dialog (on the main thread through a sent call when
// throughMainThread is set). 1 when credentials are there, 0 when not (the
// dialog cancelled: user name and password empty).
int ReadListPassword(const std::string& comment, const std::string& key, std::string& userName,
                     std::string& password, bool& save, bool ask, bool throughMainThread);

// The window whose thread runs the dialog for workers (set by the assembly;
// without one the dialog runs on the calling thread).
void SetPasswordDialogThreadWindow(HWND window);

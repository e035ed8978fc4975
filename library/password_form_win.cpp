#include "library/password_form_win.h"

#include "core/app_frame_win.h"
#include "core/main_thread_win.h"
#include "core/options.h"
#include "library/password_list.h"

#include <memory>

TForm5* Form5 = nullptr;

namespace {

std::unique_ptr<TForm5> g_ownForm;
HWND g_dialogThreadWindow = nullptr;

struct DialogRun {
    TForm5* form;
    int result = 0;
};

int RunDialog(void* data) {
    auto* run = static_cast<DialogRun*>(data);
    const HWND focused = GetFocus();
    run->result = run->form->ShowModal();
    if (focused && IsWindow(focused)) SetFocus(focused);
    return run->result;
}

} // namespace

TForm5::TForm5(vcl::TForm* owner)
    : vcl::TForm(owner), Label4(this), Label2(this), Label1(this), Label3(this), Edit2(this), Edit1(this),
      CheckBox1(this), Button1(this), Button2(this) {
    windowClassName = "TForm5";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("Authorization");
    SetClientSize(300, 170);
    Label4.SetBounds(12, 15, 0, 13);
    Label4.SetCaption("Login:");
    Edit2.SetBounds(80, 12, 205, 21);
    Label2.SetBounds(12, 45, 0, 13);
    Label2.SetCaption("Password:");
    Edit1.SetBounds(80, 42, 205, 21);
    Edit1.SetPassword(true);
    Label1.SetBounds(12, 72, 0, 13);
    Label1.SetCaption("Comment:");
    Label3.SetBounds(80, 72, 205, 13);
    Label3.SetAutoSize(false);
    CheckBox1.SetBounds(12, 98, 270, 17);
    CheckBox1.SetText("Save in Passwords List");
    CheckBox1.Show();
    Button1.SetBounds(64, 130, 75, 25);
    Button1.SetText("Ok");
    Button1.isDefault = true;
    Button1.modalResult = 1;
    Button1.onClick = [this] { Button1Click(); };
    Button1.Show();
    Button2.SetBounds(160, 130, 75, 25);
    Button2.SetText("Cancel");
    Button2.isCancel = true;
    Button2.modalResult = 2;
    Button2.onClick = [this] { Button2Click(); };
    Button2.Show();
    int order = 0;
    for (vcl::TWinControl* c :
         {static_cast<vcl::TWinControl*>(&Edit2), static_cast<vcl::TWinControl*>(&Edit1),
          static_cast<vcl::TWinControl*>(&CheckBox1), static_cast<vcl::TWinControl*>(&Button1),
          static_cast<vcl::TWinControl*>(&Button2)})
        c->SetTabOrder(order++);
    if (!Form5) Form5 = this;
}

TForm5::~TForm5() {
    if (registered_)
        if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(registered_);
    if (Form5 == this) Form5 = nullptr;
}

void TForm5::DoShow() {
    DialogActive = true;
    registered_ = GetHandle();
    if (IAppRegistry* r = zul::AppRegistry()) r->AddDialogWindow(registered_);
    // A stored or given password is never shown.
    password.clear();
    Label3.SetCaption(comment);
    Edit2.SetText(userName);
    Edit1.SetText(password);
    CheckBox1.SetChecked(TIOption("TreeSettings", "SaveToPasswordList").GetBool());
    EnableWindow(Label4.GetHandle(), loginEditable ? TRUE : FALSE);
    EnableWindow(Edit2.GetHandle(), loginEditable ? TRUE : FALSE);
    SetActiveControl(loginEditable ? static_cast<vcl::TWinControl*>(&Edit2) : &Edit1);
}

void TForm5::DoClose() {
    TIOption("TreeSettings", "SaveToPasswordList").SetBool(CheckBox1.Checked());
    DialogActive = false;
    if (registered_)
        if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(registered_);
    registered_ = nullptr;
}

void TForm5::Button1Click() {
    userName = Edit2.GetText();
    password = Edit1.GetText();
}

void TForm5::Button2Click() {
    password.clear();
}

TForm5& EnsurePasswordForm() {
    if (!Form5)
        g_ownForm = std::make_unique<TForm5>(vcl::Application ? vcl::Application->MainForm() : nullptr);
    return *Form5;
}

void FreePasswordForm() {
    g_ownForm.reset();
}

void SetPasswordDialogThreadWindow(HWND window) {
    g_dialogThreadWindow = window;
}

int ReadListPassword(const std::string& comment, const std::string& key, std::string& userName,
                     std::string& password, bool& save, bool ask, bool throughMainThread) {
    if (const auto stored = zul::library::LookupListPassword(key)) {
        userName = stored->user;
        password = stored->password;
        return 1;
    }
    if (!ask) return 0;
    DialogRun run{nullptr};
    auto show = [&] {
        TForm5& form = EnsurePasswordForm();
        run.form = &form;
        form.loginEditable = 1;
        form.comment = comment;
        form.key = key;
        form.userName = userName;
        form.password = password;
    };
    const HWND target = g_dialogThreadWindow;
    const bool other =
        throughMainThread && target && GetWindowThreadProcessId(target, nullptr) != GetCurrentThreadId();
    if (other) {
        // The dialog is made and shown on the main thread; this worker waits.
        struct Call {
            decltype(show)* show;
            DialogRun* run;
        } call{&show, &run};
        TRunVCL1 sent(
            [](void* data) {
                auto* c = static_cast<Call*>(data);
                (*c->show)();
                return RunDialog(c->run);
            },
            &call, target);
        sent.RunInMainThread();
    } else {
        show();
        (void)RunDialog(&run);
    }
    if (run.result == 2 || run.result == 0) {
        userName.clear();
        password.clear();
        return 0;
    }
    userName = run.form->userName;
    password = run.form->password;
    save = run.form->CheckBox1.Checked();
    return 1;
}

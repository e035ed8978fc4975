#include "core/input_box_win.h"

TZULInputForm::TZULInputForm(vcl::TForm* owner)
    : vcl::TForm(owner), Label1(this), Edit1(this), OkBtn(this), CancelBtn(this) {
    windowClassName = "TZULInputForm";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("ZUL Player");
    SetClientSize(289, 113);
    Label1.SetBounds(16, 8, 0, 13);
    Edit1.SetBounds(16, 32, 257, 21);
    Edit1.SetTabOrder(0);
    OkBtn.SetBounds(48, 72, 75, 25);
    OkBtn.SetText("Ok");
    OkBtn.isDefault = true;
    OkBtn.modalResult = 1;
    OkBtn.SetTabOrder(1);
    OkBtn.Show();
    CancelBtn.SetBounds(168, 72, 75, 25);
    CancelBtn.SetText("Cancel");
    CancelBtn.isCancel = true;
    CancelBtn.modalResult = 2;
    CancelBtn.SetTabOrder(2);
    CancelBtn.Show();
}

bool ZulInputQuery(const std::string& caption, const std::string& prompt, std::string& text, bool password) {
    TZULInputForm form(vcl::Application ? vcl::Application->MainForm() : nullptr);
    form.SetCaption(caption);
    form.Label1.SetCaption(prompt);
    form.Edit1.SetPassword(password);
    form.Edit1.SetText(text);
    HWND h = form.GetHandle();
    if (IAppRegistry* r = zul::AppRegistry()) r->AddDialogWindow(h);
    DialogActive = true;
    form.SetActiveControl(&form.Edit1);
    int result = 0;
    try {
        result = form.ShowModal();
    } catch (...) {
        if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(h);
        DialogActive = false;
        throw;
    }
    if (result == 1) text = form.Edit1.GetText();
    if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(h);
    DialogActive = false;
    return result == 1;
}

#include "app/player_error_win.h"

#include "app/app_messages.h"
#include "app/back_window_win.h"
#include "app/zul_manager_win.h"
#include "core/message_form_win.h"
#include "core/options.h"

#include <commctrl.h>

#include <cstdlib>

TPlayerError* PlayerError = nullptr;

namespace {

// A whole decimal number, or def.
int ToInt(const std::string& text, int def) {
    const char* s = text.c_str();
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    return (end == s || *end) ? def : static_cast<int>(v);
}
// One line for the log: the dialog's texts with their line breaks as blanks.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// The failure goes to the log as well as to the dialog, which may answer by
// itself after its count-down: to the standard error of a program started
// from a terminal (what a user who started it there reads) and to the event
// log (test seams).
void LogPlayerError(const std::string& file, const std::string& error) {
    const std::string line = "Play Error: " + OneLine(file) + ": " + OneLine(error);
    RecordEvent("player-error " + line);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err && err != INVALID_HANDLE_VALUE) {
        const std::string out = "ZULPlayer: " + line + "\n";
        DWORD written = 0;
        WriteFile(err, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
    }
}
} // namespace

void TPlayerError::TAutoCheckBox::Notify(WORD code) {
    vcl::TCheckBox::Notify(code);
    if (code == BN_CLICKED && onClick) onClick();
}

void TPlayerError::TReadOnlyEdit::CreateParams(vcl::TCreateParams& p) {
    vcl::TEdit::CreateParams(p);
    p.style |= ES_READONLY;
    if (multiLine_) p.style = (p.style & ~ES_AUTOHSCROLL) | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
}

TPlayerError::TUpDown::TUpDown(vcl::TWinControl* parent) : vcl::TWinControl(parent) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
    visible_ = true;
}

void TPlayerError::TUpDown::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = UPDOWN_CLASSA;
    p.systemClass = true;
    p.style = WS_CHILD | UDS_ARROWKEYS;
}

void TPlayerError::TUpDown::CreateWnd() {
    SendMessageA(handle_, UDM_SETRANGE32, 0, 100);
}

void TPlayerError::TUpDown::SetPosition(int v) {
    if (HWND h = GetHandle()) SendMessageA(h, UDM_SETPOS32, 0, v);
}

TPlayerError::TPlayerError()
    : vcl::TForm(nullptr), Label1(this), Edit1(this, false), Memo1(this, true), CheckBox1(this),
      Edit2(this, false), UpDown1(this), Label2(this), Button1(this), Button2(this), Button3(this) {
    windowClassName = "TPlayerError";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("Play Error");
    SetClientSize(345, 200);
    Label1.SetBounds(8, 8, 150, 13);
    Label1.SetCaption("Error playing file:");
    Edit1.SetBounds(8, 24, 329, 21);
    Memo1.SetBounds(8, 52, 329, 70);
    CheckBox1.SetBounds(8, 134, 80, 17);
    CheckBox1.SetText("&Skip after");
    CheckBox1.onClick = [this] { CheckBox1Click(); };
    Edit2.SetBounds(92, 132, 33, 21);
    Edit2.SetText("3");
    UpDown1.SetBounds(125, 132, 16, 21);
    Label2.SetBounds(148, 136, 30, 13);
    Label2.SetCaption("sec.");
    struct {
        vcl::TButton* b;
        const char* caption;
        int result;
        int left;
    } buttons[] = {{&Button1, "&Retry", 1, 90}, {&Button2, "&Next", 2, 175}, {&Button3, "&Cancel", 3, 260}};
    for (auto& b : buttons) {
        b.b->SetText(b.caption);
        b.b->modalResult = b.result;
        b.b->SetBounds(b.left, 166, 75, 25);
        b.b->SetTabOrder(b.result - 1);
    }
    Button3.isCancel = true;
    for (vcl::TWinControl* c : std::initializer_list<vcl::TWinControl*>{
             &Label1, &Edit1, &Memo1, &CheckBox1, &Edit2, &UpDown1, &Label2, &Button1, &Button2, &Button3})
        c->Show();
    Timer1.SetInterval(1000);
    Timer1.onTimer = [this] { Timer1Timer(); };
    secondCaption_ = "&Next";
    if (!PlayerError) PlayerError = this;
}

TPlayerError::~TPlayerError() {
    Timer1.SetEnabled(false);
    if (PlayerError == this) PlayerError = nullptr;
}

void TPlayerError::SetTexts(const std::string& file, const std::string& error,
                            const std::string& secondCaption) {
    std::lock_guard lock(textsLock_);
    file_ = file;
    error_ = error;
    secondCaption_ = secondCaption;
}

void TPlayerError::DoShow() {
    {
        std::lock_guard lock(textsLock_);
        Edit1.SetText(file_);
        Memo1.SetText(error_);
        Button2.SetText(secondCaption_);
    }
    CheckBox1.SetChecked(TIOption("PlayerSettings", "ErrorDialAutoClose").GetText() == "Yes");
    timeout_ = ToInt(TIOption("PlayerSettings", "ErrorDialAutoCloseTimeout").GetText(), 3);
    Edit2.SetText(std::to_string(timeout_));
    UpDown1.SetPosition(timeout_);
    Timer1.SetEnabled(CheckBox1.Checked());
    SetActiveControl(&Button1);
    if (ZULManager) ZULManager->AddDialogWindow(GetHandle());
    DialogActive = true;
}

void TPlayerError::DoClose() {
    TIOption("PlayerSettings", "ErrorDialAutoCloseTimeout").SetText(std::to_string(timeout_));
    Timer1.SetEnabled(false);
    if (ZULManager && HandleAllocated()) ZULManager->RemoveDialogWindow(GetHandle());
    DialogActive = false;
}

void TPlayerError::Timer1Timer() {
    const int left = ToInt(Edit2.GetText(), 0);
    if (left != 0) {
        Edit2.SetText(std::to_string(left - 1));
        return;
    }
    Timer1.SetEnabled(false);
    SetModalResult(2);
}

void TPlayerError::UpDown1Click(int direction) {
    int t = timeout_ + (direction > 0 ? 1 : -1);
    if (t > 100) t = 100;
    if (t <= 0) {
        // Never below one second; the shown count stays as it is.
        timeout_ = 1;
        UpDown1.SetPosition(1);
        return;
    }
    timeout_ = t;
    UpDown1.SetPosition(t);
    Edit2.SetText(std::to_string(t));
}

void TPlayerError::CheckBox1Click() {
    Timer1.SetEnabled(CheckBox1.Checked());
}

LRESULT TPlayerError::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && UpDown1.HandleAllocated() && hdr->hwndFrom == UpDown1.GetHandle() &&
            hdr->code == UDN_DELTAPOS) {
            UpDown1Click(reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
            return TRUE; // the position was set here
        }
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

int ShowPlayerError(const std::string& file, const std::string& error, const std::string& secondCaption) {
    TPlayerError* dialog = PlayerError;
    HWND back = BackWindowHandle;
    LogPlayerError(file, error);
    if (!dialog || !back || !IsWindow(back)) return 2;
    dialog->SetTexts(file, error, secondCaption);
    return static_cast<int>(SendMessageA(back, WM_ZUL_PLAYER_ERROR, 0, 0));
}

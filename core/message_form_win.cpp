#include "core/message_form_win.h"

#include "core/ini_file.h"

#include <memory>

using namespace zul::msgbox;

namespace {
std::string ProgramDir() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    auto slash = s.find_last_of('\\');
    return slash == std::string::npos ? std::string(".") : s.substr(0, slash);
}

} // namespace

std::string TMessageForm::MessagesFile() {
    return ProgramDir() + "\\Data\\ZulMessages.ini";
}

TMessageForm::TMessageForm(vcl::TForm* owner)
    : vcl::TForm(owner), MessageLbl(this), AbortBtn(this), RetryBtn(this), IgnoreBtn(this), OkBtn(this),
      CancelBtn(this), YesBtn(this), NoBtn(this), ShNTimeChB(this) {
    windowClassName = "TMessageForm";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("MessageForm");
    SetClientSize(574, 231);
    MessageLbl.SetBounds(47, 11, 194, 13);
    MessageLbl.SetWordWrap(true);
    struct {
        vcl::TButton* b;
        const char* caption;
        int result;
    } buttons[] = {{&AbortBtn, "&Abort", 3}, {&RetryBtn, "&Retry", 4},  {&IgnoreBtn, "&Ignore", 5},
                   {&OkBtn, "Ok", 1},        {&CancelBtn, "Cancel", 2}, {&YesBtn, "&Yes", 6},
                   {&NoBtn, "&No", 7}};
    for (auto& b : buttons) {
        b.b->SetText(b.caption);
        b.b->modalResult = b.result;
        b.b->SetBounds(0, 0, kButtonWidth, kButtonHeight);
    }
    CancelBtn.isCancel = true;
    ShNTimeChB.SetBounds(16, 120, 169, 17);
    ShNTimeChB.SetText("Don't show this message again");
    Timer1.SetInterval(165);
    Timer1.onTimer = [this] { Timer1Timer(); };
    SetModalResult(2);
    file_ = MessagesFile();
}

TMessageForm::~TMessageForm() {
    Timer1.SetEnabled(false);
    FreeIcons();
}

void TMessageForm::FreeIcons() {
    for (HICON i : animation_)
        DestroyIcon(i);
    animation_.clear();
}

vcl::TButton* TMessageForm::ButtonFor(Button b) {
    switch (b) {
    case Button::Ok:
        return &OkBtn;
    case Button::Cancel:
        return &CancelBtn;
    case Button::Abort:
        return &AbortBtn;
    case Button::Retry:
        return &RetryBtn;
    case Button::Ignore:
        return &IgnoreBtn;
    case Button::Yes:
        return &YesBtn;
    case Button::No:
        return &NoBtn;
    }
    return &OkBtn;
}

void TMessageForm::SetIcon(bool sound) {
    Icon icon = IconOf(flags_);
    if (icon == Icon::None) {
        iconRect_.right = 10;
        iconShown_ = false;
        if (sound) MessageBeep(0);
        return;
    }
    switch (icon) {
    case Icon::Hand:
        if (sound) MessageBeep(MB_ICONHAND);
        current_ = LoadIcon(nullptr, IDI_HAND);
        break;
    case Icon::Question:
        // Only the question flag itself sounds; other unknown values show it silently.
        if (sound && (flags_ & 0xF0u) == 32) MessageBeep(MB_ICONQUESTION);
        current_ = LoadIcon(nullptr, IDI_QUESTION);
        break;
    case Icon::Exclamation:
        if (sound) MessageBeep(MB_ICONEXCLAMATION);
        current_ = LoadIcon(nullptr, IDI_EXCLAMATION);
        break;
    case Icon::Information:
        if (sound) MessageBeep(MB_ICONASTERISK);
        current_ = LoadIcon(nullptr, IDI_INFORMATION);
        break;
    case Icon::Application:
        current_ = LoadIcon(GetModuleHandleA(nullptr), MAKEINTRESOURCE(1));
        if (!current_) current_ = LoadIcon(nullptr, IDI_APPLICATION);
        break;
    case Icon::Animated: {
        if (animation_.empty()) {
            for (int i = 0; i < 5; ++i) {
                std::string name = ProgramDir() + "\\Data\\icon" + std::to_string(i) + ".ico";
                HICON h = static_cast<HICON>(
                    LoadImageA(nullptr, name.c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
                if (h) animation_.push_back(h); // a missing frame is left out
            }
        }
        // Without any frame the box still shows, with the application's icon.
        current_ = animation_.empty() ? LoadIcon(nullptr, IDI_APPLICATION) : animation_[0];
        if (!animation_.empty()) Timer1.SetEnabled(true);
        break;
    }
    case Icon::None:
        break;
    }
    iconRect_ = {10, 10, 42, 42};
    iconShown_ = true;
}

void TMessageForm::LayOut(bool withCheckBox) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, vcl::DefaultFont());
    auto measure = [&](int width) {
        RECT r{0, 0, width, 0};
        UINT f = DT_CALCRECT | DT_NOPREFIX | (width ? DT_WORDBREAK : 0);
        DrawTextA(dc, text_.c_str(), static_cast<int>(text_.size()), &r, f);
        return std::pair<int, int>(r.right - r.left, r.bottom - r.top);
    };
    auto single = measure(0);
    TextMetrics m{single.first, std::max(single.second, 13), [&](int w) { return measure(w).second; }};
    Layout l = ComputeLayout(flags_, m, GetSystemMetrics(SM_CYCAPTION), withCheckBox);
    if (l.checkBoxShown) {
        // The design width fits the caption only in the original font: give the
        // check box the room its caption needs, and the box the room for it.
        const std::string chb = "Don't show this message again";
        SIZE sz{};
        GetTextExtentPoint32A(dc, chb.c_str(), static_cast<int>(chb.size()), &sz);
        const int need = sz.cx + GetSystemMetrics(SM_CXMENUCHECK) + 8;
        if (need > l.checkBox.width) l.checkBox.width = need;
        if (l.formWidth < l.checkBox.left + l.checkBox.width + 15)
            l.formWidth = l.checkBox.left + l.checkBox.width + 15;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);

    MessageLbl.SetAutoSize(false);
    MessageLbl.SetText(text_);
    MessageLbl.SetBounds(l.label.left, l.label.top, l.label.width, l.label.height);
    MessageLbl.Show();
    auto set = ButtonSet(flags_);
    for (size_t i = 0; i < set.size(); ++i) {
        vcl::TButton* b = ButtonFor(set[i]);
        b->SetBounds(l.buttons[i].left, l.buttons[i].top, l.buttons[i].width, l.buttons[i].height);
        b->SetTabOrder(static_cast<int>(i));
        b->Show();
    }
    vcl::TButton* def = ButtonFor(set[static_cast<size_t>(l.defaultButton)]);
    def->isDefault = true;
    SetActiveControl(def);
    if (l.checkBoxShown) {
        ShNTimeChB.SetBounds(l.checkBox.left, l.checkBox.top, l.checkBox.width, l.checkBox.height);
        ShNTimeChB.Show();
    }
    // The layout gives the outer width and the height as caption + client.
    RECT frame{0, 0, 0, 0};
    {
        vcl::TCreateParams p;
        CreateParams(p);
        AdjustWindowRectEx(&frame, p.style & ~WS_CAPTION, FALSE, p.exStyle);
    }
    SetBounds(Left(), Top(), l.formWidth, l.formHeight + (frame.bottom - frame.top));
}

int TMessageForm::ShowNumbered(int number, unsigned flags) {
    flags_ = flags;
    TIniFile ini(file_);
    auto read = [&ini](const std::string& s, const std::string& k, const std::string& d) {
        return ini.ReadString(s, k, d);
    };
    NumberedMessage m = ReadNumberedMessage(number, read);
    SetCaption(m.caption);
    text_ = m.text;
    if (m.suppressed) return -1;
    SetIcon(true);
    LayOut(m.hasCheckBox);
    int result = ShowModal();
    (void)ini.WriteString(std::to_string(number), "ShowNextTime", ShNTimeChB.Checked() ? "0" : "1");
    return result;
}

int TMessageForm::ShowText(const std::string& caption, const std::string& text, unsigned flags) {
    flags_ = flags;
    SetCaption(caption);
    text_ = text;
    SetIcon(true);
    LayOut(false);
    return ShowModal();
}

void TMessageForm::Paint(HDC dc) {
    if (iconShown_ && current_) DrawIcon(dc, iconRect_.left, iconRect_.top, current_);
}

void TMessageForm::Timer1Timer() {
    if (animation_.empty()) return;
    Timer1.SetInterval(110);
    ++frame_;
    if (frame_ >= static_cast<int>(animation_.size())) {
        frame_ = 0;
        Timer1.SetInterval(1500);
    }
    current_ = animation_[static_cast<size_t>(frame_)];
    if (HandleAllocated()) InvalidateRect(GetHandle(), &iconRect_, FALSE);
}

void TMessageForm::DoShow() {
    if (IAppRegistry* r = zul::AppRegistry()) r->AddDialogWindow(GetHandle());
}

void TMessageForm::DoClose() {
    IAppRegistry* r = zul::AppRegistry();
    if (r && HandleAllocated()) r->RemoveDialogWindow(GetHandle());
}

// ------------------------------------------------------------ requests

int MainMessageBoxNum(int owner, int number, int flags, int reserved) {
    auto req = std::make_unique<TNumberedMBRequest>(TNumberedMBRequest{owner, number, flags, reserved});
    HWND back = BackWindowHandle;
    if (!back || !IsWindow(back)) return 0;
    // The back window frees the request once it has handled the message.
    return static_cast<int>(
        SendMessageA(back, WM_ZUL_MESSAGE_BOX_NUM, reinterpret_cast<WPARAM>(req.release()), 0));
}

bool PostMainMessageBoxNum(int owner, int number, int flags, int reserved) {
    auto req = std::make_unique<TNumberedMBRequest>(TNumberedMBRequest{owner, number, flags, reserved});
    HWND back = BackWindowHandle;
    if (!back || !PostMessageA(back, WM_ZUL_MESSAGE_BOX_NUM, reinterpret_cast<WPARAM>(req.get()), 0))
        return false;
    (void)req.release();
    return true;
}

int MainMessageBox(int owner, const std::string& text, const std::string& caption, int flags, int reserved) {
    auto req = std::make_unique<IDMBParams>(IDMBParams{owner, caption, text, flags, reserved});
    HWND back = BackWindowHandle;
    if (!back || !IsWindow(back)) return 0;
    return static_cast<int>(
        SendMessageA(back, WM_ZUL_MESSAGE_BOX_TEXT, reinterpret_cast<WPARAM>(req.release()), 0));
}

void PostMainMessageBox(int owner, const std::string& text, const std::string& caption, int flags,
                        int reserved) {
    auto req = std::make_unique<IDMBParams>(IDMBParams{owner, caption, text, flags, reserved});
    HWND back = BackWindowHandle;
    if (back && PostMessageA(back, WM_ZUL_MESSAGE_BOX_TEXT, reinterpret_cast<WPARAM>(req.get()), 0))
        (void)req.release();
}

LRESULT HandleNumberedMessageBox(vcl::TForm* owner, LPARAM request) {
    std::unique_ptr<TNumberedMBRequest> req(reinterpret_cast<TNumberedMBRequest*>(request));
    if (!req) return 0;
    TMessageForm form(owner);
    int result = form.ShowNumbered(req->number, static_cast<unsigned>(req->flags));
    if (result != -1) form.SetIcon(true);
    return result;
}

LRESULT HandleTextMessageBox(vcl::TForm* owner, LPARAM request) {
    std::unique_ptr<IDMBParams> req(reinterpret_cast<IDMBParams*>(request));
    if (!req) return 0;
    TMessageForm form(owner);
    int result = form.ShowText(req->caption, req->text, static_cast<unsigned>(req->flags));
    form.SetIcon(true);
    return result;
}

#include "library/network_panel_win.h"

#include "core/app_frame_win.h"

#include <commctrl.h>

#include <vector>

namespace {

const std::vector<std::string> kSearchHelp = {"Find  people by their  names or by the  content of",
                                              "their shared  music  collection  and make links to",
                                              "them. This is the way how you can find the music",
                                              "which you are looking for and maybe new friends.", "Why not?"};
const std::vector<std::string> kDownloadsHelp = {"See the progress of your current downloads."};
const std::vector<std::string> kAddrRegHelp = {"Click here to see your addresses in the network",
                                               "and information about clients registered at your",
                                               "server if any."};
const std::vector<std::string> kBrowserHelp = {"Browse Internet for MP3 files."};

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find("\r\n"));
}

} // namespace

// The read-only help text of several lines.
class TForm3::Memo : public vcl::TEdit {
  public:
    explicit Memo(vcl::TWinControl* parent) : vcl::TEdit(parent) {}

  protected:
    void CreateParams(vcl::TCreateParams& p) override {
        vcl::TEdit::CreateParams(p);
        p.style |= ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
        p.style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
    }
};

TForm3::TForm3(vcl::TForm* owner)
    : vcl::TForm(owner), BrowserButton(this), DownloadsButton(this), SearchButton(this), AddrRegButton(this),
      CloseButton(this), Memo7(std::make_unique<Memo>(this)), Panel1(this), Label1(&Panel1) {
    windowClassName = "TForm3";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("Network Operations");
    SetClientSize(470, 186);
    struct Spec {
        vcl::TButton& button;
        const char* text;
        int top;
    };
    for (const Spec& s :
         {Spec{BrowserButton, "&Browser", 12}, Spec{DownloadsButton, "&Downloads...", 44},
          Spec{SearchButton, "&Search...", 76}, Spec{AddrRegButton, "Address &Registration...", 108},
          Spec{CloseButton, "&Close", 150}}) {
        s.button.SetBounds(12, s.top, 150, 25);
        s.button.SetText(s.text);
        s.button.Show();
    }
    CloseButton.isDefault = true;
    BrowserButton.onClick = [this] { BrowserButtonClick(); };
    DownloadsButton.onClick = [this] { DownloadsButtonClick(); };
    CloseButton.onClick = [this] { CloseButtonClick(); };
    // Search and address registration do nothing yet; the latter stays disabled.
    Memo7->SetBounds(176, 12, 282, 163);
    Memo7->Show();
    Panel1.SetBounds(176, 12, 282, 163);
    Label1.SetBounds(20, 70, 0, 13);
    Label1.SetCaption("C O M I N G         S O O N");
    Label1.Show();
    int order = 0;
    for (vcl::TWinControl* c :
         {static_cast<vcl::TWinControl*>(&BrowserButton), static_cast<vcl::TWinControl*>(&DownloadsButton),
          static_cast<vcl::TWinControl*>(&SearchButton), static_cast<vcl::TWinControl*>(&AddrRegButton),
          static_cast<vcl::TWinControl*>(&CloseButton), static_cast<vcl::TWinControl*>(Memo7.get())})
        c->SetTabOrder(order++);
    HandleNeeded();
    EnableWindow(AddrRegButton.GetHandle(), FALSE);
    for (vcl::TButton* b : {&BrowserButton, &DownloadsButton, &SearchButton, &AddrRegButton, &CloseButton})
        SetWindowSubclass(b->GetHandle(), &TForm3::ButtonProc, 1, reinterpret_cast<DWORD_PTR>(this));
    SetHelp(kSearchHelp, " ");
}

TForm3::~TForm3() {
    for (vcl::TButton* b : {&BrowserButton, &DownloadsButton, &SearchButton, &AddrRegButton, &CloseButton})
        if (b->HandleAllocated()) RemoveWindowSubclass(b->GetHandle(), &TForm3::ButtonProc, 1);
    DoClose();
}

void TForm3::SetHelp(const std::vector<std::string>& lines, const char* suffix) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\r\n" : "") + lines[i] + suffix;
    SetWindowTextA(Memo7->GetHandle(), text.c_str());
}

std::string TForm3::HelpText() const {
    return Memo7->GetText();
}

void TForm3::ButtonMouseMove(const vcl::TButton& button) {
    const std::vector<std::string>* lines = nullptr;
    if (&button == &SearchButton) lines = &kSearchHelp;
    if (&button == &DownloadsButton) lines = &kDownloadsHelp;
    if (&button == &AddrRegButton) lines = &kAddrRegHelp;
    if (&button == &BrowserButton) lines = &kBrowserHelp;
    const std::string shown = FirstLine(HelpText());
    if (!lines) {
        if (!shown.empty()) SetHelp({}, "");
        return;
    }
    if (shown != lines->front()) SetHelp(*lines, "");
}

LRESULT CALLBACK TForm3::ButtonProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR ref) {
    auto* self = reinterpret_cast<TForm3*>(ref);
    for (vcl::TButton* b : {&self->BrowserButton, &self->DownloadsButton, &self->SearchButton,
                            &self->AddrRegButton, &self->CloseButton}) {
        if (b->GetHandle() != wnd) continue;
        if (msg == WM_MOUSEMOVE) self->ButtonMouseMove(*b);
        // While the button is held down on Search the "coming soon" panel
        // lies over the help text.
        if (b == &self->SearchButton && msg == WM_LBUTTONDOWN) {
            self->Panel1.Show();
            SetWindowPos(self->Panel1.GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
        if (b == &self->SearchButton && msg == WM_LBUTTONUP) self->Panel1.Hide();
    }
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

// The same messages reach a disabled button's place through the form.
LRESULT TForm3::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MOUSEMOVE: {
        const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const RECT r{AddrRegButton.Left(), AddrRegButton.Top(), AddrRegButton.Left() + AddrRegButton.Width(),
                     AddrRegButton.Top() + AddrRegButton.Height()};
        if (PtInRect(&r, pt)) ButtonMouseMove(AddrRegButton);
        break;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE) {
            DialogActive = true;
            SetWindowPos(GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        } else if (LOWORD(wParam) == WA_INACTIVE) {
            DialogActive = false;
        }
        break;
    default:
        break;
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

void TForm3::ShowPanel() {
    HWND focus = GetFocus();
    registered_ = GetHandle();
    if (IAppRegistry* r = zul::AppRegistry()) r->AddDialogWindow(registered_);
    Show();
    SetWindowPos(GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    if (focus && IsWindow(focus)) ::SetFocus(focus);
}

void TForm3::DoClose() {
    if (registered_)
        if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(registered_);
    registered_ = nullptr;
}

void TForm3::BrowserButtonClick() {
    if (openApplication) openApplication(2);
    Close();
}

void TForm3::DownloadsButtonClick() {
    if (openApplication) openApplication(1);
    Close();
}

void TForm3::CloseButtonClick() {
    Close();
}

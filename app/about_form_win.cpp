#include "app/about_form_win.h"

#include "core/help_win.h"
#include "app/zul_manager_win.h"
#include "core/options.h"
#include "playlist/session.h"

#include <shellapi.h>

bool AboutBoxOpen = false;
TForm13* Form13 = nullptr;

// ------------------------------------------------------------ link label

// ------------------------------------------------------------ the form

TForm13::TForm13()
    : vcl::TForm(nullptr), Label1(this), Label2(this), Label3(this), Label4(this), Label5(this),
      Button1(this), Button3(this) {
    windowClassName = "TForm13";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("About");
    SetClientSize(390, 110);

    // Text right of the program's picture (8, 8, 103 x 92).
    Label1.SetBounds(124, 10, 0, 13);
    Label1.SetCaption("Z.U.L. Player version 1.8");
    Label2.SetWordWrap(true);
    Label2.SetBounds(124, 30, 256, 13);
    Label2.SetCaption("Plays your files, internet streams and the lists other users share.");
    // One line: Visit <address> for updates.
    Label3.SetBounds(124, 60, 0, 13);
    Label3.SetCaption("Visit");
    Label4.SetCaption(central::WebSiteAddress(TIOption("Main Server", "Web Site").GetText()));
    Label4.onClick = [this] { Label4Click(); };
    Label5.SetCaption("for updates");

    Button1.SetText("OK");
    Button1.isDefault = true;
    Button1.isCancel = true;
    Button1.modalResult = 1;
    Button1.SetTabOrder(0);
    Button1.Show();
    Button3.SetText("Help");
    Button3.onClick = [this] { Button3Click(); };
    Button3.SetTabOrder(1);
    Button3.Show();
    LayoutAddressLine();
    SetActiveControl(&Button1);
}

void TForm13::LayoutAddressLine() {
    Label4.SetBounds(Label3.Left() + Label3.Width() + 4, 60, Label4.Width(), Label4.Height());
    Label5.SetBounds(Label4.Left() + Label4.Width() + 4, 60, Label5.Width(), Label5.Height());
    const int right = Label5.Left() + Label5.Width() + 8;
    const int width = right > 390 ? right : 390;
    SetClientSize(width, 110);
    Button1.SetBounds(width - 166, 80, 75, 25);
    Button3.SetBounds(width - 84, 80, 75, 25);
}

TForm13::~TForm13() {
    DoClose();
    if (Form13 == this) Form13 = nullptr;
}

void TForm13::DoShow() {
    listed_ = GetHandle();
    if (ZULManager) ZULManager->AddDialogWindow(listed_);
}

void TForm13::DoClose() {
    if (listed_ && ZULManager) ZULManager->RemoveDialogWindow(listed_);
    listed_ = nullptr;
}

void TForm13::Label4Click() {
    ShellExecuteA(nullptr, "open", Label4.GetText().c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
}

void TForm13::Button3Click() {
    (void)RunHelp("::/About.htm");
}

void TForm13::Paint(HDC dc) {
    // The program's picture, stretched to 103 x 92, drawn over the form's colour.
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    if (!icon) icon = LoadIconA(nullptr, IDI_APPLICATION);
    DrawIconEx(dc, 8, 8, icon, 103, 92, 0, nullptr, DI_NORMAL);
}

LRESULT TForm13::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == Label4.GetHandle()) {
        auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

void ShowAboutDialog() {
    HWND focus = GetFocus();
    AboutBoxOpen = true;
    struct Restore {
        HWND focus;
        ~Restore() {
            AboutBoxOpen = false;
            if (focus && IsWindow(focus)) SetFocus(focus);
        }
    } restore{focus};
    if (!Form13) Form13 = vcl::Application ? vcl::Application->CreateForm<TForm13>() : nullptr;
    if (Form13) Form13->ShowModal();
}

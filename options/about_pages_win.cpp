// The About pages of the Options dialog: the product's page (P18) with the
// versions and the web site, and the license agreement (P19) and the list
// of changes (P20), read from the program folder when the page form is made.
#include "options/preferences_win.h"

#include "core/message_form_win.h"
#include "playlist/plist.h"

#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <sstream>

void TLogoBox::Paint(HDC dc) {
    RECT r;
    GetClientRect(handle_, &r);
    HBRUSH brush = CreateSolidBrush(0xA6A6A6);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    const zul::pic::Bitmap& left = Image3.Pixels();
    if (!left.Empty()) vcl::DrawPixels(dc, left, 0, 0, left.Width(), left.Height());
    const zul::pic::Bitmap& right = Image4.Pixels();
    if (!right.Empty()) vcl::DrawPixels(dc, right, 161, 0, right.Width(), right.Height());
}

LRESULT TLogoBox::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDBLCLK && (wParam & MK_SHIFT) && (wParam & MK_CONTROL)) {
        if (onGreeting) onGreeting();
        return 0;
    }
    return vcl::TCustomControl::Dispatch(msg, wParam, lParam);
}

void TIPrefRes::LoadText(TMemo& memo, const std::string& fileName) {
    const std::string path = TPList::GetProgramDir() + "\\" + fileName;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        memo.SetText("Error opening " + path);
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The memo breaks lines at CR LF only.
    std::string lines;
    for (char c : text.str()) {
        if (c == '\n' && (lines.empty() || lines.back() != '\r')) lines += '\r';
        lines += c;
    }
    memo.SetText(lines);
}

void TIPrefRes::MakeAboutPages() {
    vcl::TPanel* page = Panel(18);
    Place(AboutGifPaintBox, page, 57, 10, 250, 86);
    AboutGifPaintBox.onGreeting = Guard([] {
        MainMessageBox(0, "Z.U.L. Player was written by the Z.U.L. team. Thank you for listening!",
                       "Greetings.", 80, 0);
    });
    struct Line {
        vcl::TLabel* label;
        const char* text;
        int y;
    };
    const Line lines[] = {{&Label2, "Z.U.L. Player version 1.8.1", 108},
                          {&Label19, "Z.U.L. Downloader version 1.8", 126},
                          {&Label18, "Z.U.L. Browser version 1.8", 144},
                          {&Label8, "Zulwave Commons: music shared by its listeners", 162}};
    // Each line centred under the logos.
    for (const Line& l : lines) {
        Place(*l.label, page, 0, l.y, 0, 0);
        l.label->SetCaption(l.text);
        l.label->SetLeft(std::max(0, (364 - l.label->Width()) / 2));
    }
    Place(Label9, page, 60, 186, 0, 0);
    Label9.SetCaption("Visit");
    Place(Label14, page, 88, 186, 0, 0);
    Label14.SetCaption(kHomePage);
    Place(Label16, page, 88 + Label14.Width() + 4, 186, 0, 0);
    Label16.SetCaption("for updates.");
    Label14.SetColor(vcl::TWinControl::kOwnColor);
    Label14.onClick =
        Guard([this] { ShellExecuteA(GetHandle(), "open", kHomePage, nullptr, nullptr, SW_SHOWNORMAL); });
    Place(LicenseButton, page, 112, 214, 140, 25);
    LicenseButton.SetText("Read License &agreement");
    LicenseButton.onClick = Guard([] { GotoCategory("About ZUL Player\\License agreement"); });

    Place(LicenseMemo, Panel(19), 10, 7, 344, 286);
    Place(WhatsNewMemo, Panel(20), 10, 7, 344, 286);
    LoadText(LicenseMemo, "License.txt");
    LoadText(WhatsNewMemo, "WhatsNew.txt");
    named_.insert(named_.end(), {{"LicenseButton", &LicenseButton},
                                 {"Label14", &Label14},
                                 {"LicenseMemo", &LicenseMemo},
                                 {"WhatsNewMemo", &WhatsNewMemo}});
}

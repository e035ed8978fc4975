#include "editor/standins_win.h"

#include "core/app_frame_win.h"
#include "core/site_settings.h"

TISiteEditor::TISiteEditor() : vcl::TForm(nullptr) {
    windowClassName = "TISiteEditor";
    borderStyle = vcl::TBorderStyle::Sizeable;
    SetCaption("ZUL Site Editor");
    SetBounds(160, 160, 420, 160);
    if (SiteAppSettings.openMode == 0) Show();
}

LRESULT TISiteEditor::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        Hide();
        // In design mode the editor is the program's only window: closing it
        // ends the program as the last application would.
        IAppRegistry* registry = zul::AppRegistry();
        if (SiteAppSettings.openMode == 0 && registry && registry->AppCount() == 0)
            registry->RemoveAppForm(this);
        return 0;
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

void TISiteEditor::Paint(HDC dc) {
    RECT r;
    GetClientRect(GetHandle(), &r);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, vcl::DefaultFont());
    DrawTextA(dc, "Design mode (SiteApp.ini OpenMode 0): the site editor is not part of this build yet.", -1,
              &r, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
}

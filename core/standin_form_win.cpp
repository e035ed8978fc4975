#include "core/standin_form_win.h"

#include "core/app_frame_win.h"

#include <algorithm>
#include <vector>

namespace {
// The open stand-in windows: each new one is placed below and right of the last.
std::vector<vcl::TForm*>& AppForms() {
    static std::vector<vcl::TForm*> forms;
    return forms;
}
} // namespace

TStandInAppForm::TStandInAppForm(const char* className, const char* caption, int kind)
    : vcl::TForm(nullptr), kind_(kind) {
    windowClassName = className;
    borderStyle = vcl::TBorderStyle::Sizeable;
    SetCaption(caption);
    int n = static_cast<int>(AppForms().size());
    SetBounds(200 + 30 * n, 200 + 30 * n, 420, 160);
    AppForms().push_back(this);
}

TStandInAppForm::~TStandInAppForm() {
    auto& f = AppForms();
    f.erase(std::remove(f.begin(), f.end(), this), f.end());
    DestroyHandle();
    if (IAppRegistry* r = zul::AppRegistry()) r->RemoveAppForm(this);
}

LRESULT TStandInAppForm::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        delete this;
        return 0;
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

void TStandInAppForm::Paint(HDC dc) {
    RECT r;
    GetClientRect(GetHandle(), &r);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, vcl::DefaultFont());
    DrawTextA(dc, "This application is not part of this build yet.", -1, &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

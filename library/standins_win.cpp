#include "library/standins_win.h"

TPTreeListView::TPTreeListView(HWND parent) : vcl::TWinControl(nullptr) {
    SetParentWindow(parent);
}

void TPTreeListView::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "TPTreeListView";
}

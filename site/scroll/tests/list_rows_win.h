// What the covered list's test and benchmark share: a plain panel for the
// views to sit on, and a report list filled with numbered rows.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/vcl/vcl_win.h"

namespace zul::scroll::testing {

class ListPanel : public vcl::TWinControl {
  public:
    explicit ListPanel(vcl::TWinControl* parent) : vcl::TWinControl(parent) {}

  protected:
    void CreateParams(vcl::TCreateParams& p) override {
        vcl::TWinControl::CreateParams(p);
        p.className = "CoveredListPanel";
        p.style |= WS_VISIBLE | WS_CLIPCHILDREN;
    }
};

// One column "Name" and the rows "Row 0" to "Row <rows - 1>", added with the
// list's redrawing off.
inline void FillListRows(HWND list, int rows) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 200;
    col.pszText = const_cast<char*>("Name");
    ListView_InsertColumn(list, 0, &col);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ListView_SetItemCount(list, rows);
    for (int i = 0; i < rows; ++i) {
        std::string text = "Row " + std::to_string(i);
        LVITEMA it{};
        it.mask = LVIF_TEXT;
        it.iItem = i;
        it.pszText = text.data();
        ListView_InsertItem(list, &it);
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
}

} // namespace zul::scroll::testing

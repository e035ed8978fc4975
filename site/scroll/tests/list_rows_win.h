// What the covered views' tests and benchmark share: a plain panel for the
// views to sit on, a report list filled with numbered rows, and a picture
// collection of plain scroll bar parts.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "core/util/pic_collection.h"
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

// Scroll bar parts under the item prefix "sb", for both kinds: 14-pixel
// arrows and tracks of the bar colour, a 14 x 24 thumb of the knob colour.
// False when the collection could not be written.
inline bool WriteScrollBarCollection(const std::string& file, zul::pic::Rgb bar, zul::pic::Rgb knob) {
    TPicCollection c(file.c_str(), true);
    bool ok = true;
    for (const char kind : {'V', 'H'}) {
        const bool v = kind == 'V';
        for (const char* part : {"TA", "BA", "TT", "BT", "TH"}) {
            const bool thumb = part[0] == 'T' && part[1] == 'H';
            const int along = thumb ? 24 : 14;
            zul::pic::Bitmap b(v ? 14 : along, v ? along : 14);
            for (int y = 0; y < b.Height(); ++y)
                for (int x = 0; x < b.Width(); ++x)
                    b.SetPixel(x, y, thumb ? knob : bar);
            zul::pic::TPicture p;
            p.SetBitmap(std::move(b));
            ok = c.AddPicture((std::string("sb~") + kind + part + "0.bmp").c_str(), &p) && ok;
        }
    }
    return ok;
}

// Whether the screen under a cover (its top-left 200 x 300 pixels, left of
// its scroll bar) shows the view's drawing, sampled every few pixels.
inline bool CoverShowsDrawing(HWND cover, const zul::pic::Bitmap& drawn,
                              const std::function<zul::pic::Bitmap(int, int, int, int)>& screen) {
    RECT r;
    GetWindowRect(cover, &r);
    const zul::pic::Bitmap shown = screen(r.left, r.top, 200, 300);
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 200; x += 5)
            if (!(drawn.Pixel(x, y) == shown.Pixel(x, y))) return false;
    return true;
}

} // namespace zul::scroll::testing

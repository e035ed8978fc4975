// Scrolling a list of 100000 rows from top to bottom by thumb drags: the
// covered list view (its skinned scroll bar's thumb dragged in steps, each
// step through the cover to the list and back onto the screen) against the
// same list view without a cover scrolled by the same rows a step and
// painted natively. Prints the time per step of each and their ratio (goal:
// close to 1).
//   covered_list_bench [steps]
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_clock.h"
#include "bench/message_pump_win.h"
#include "site/scroll/covered_list_win.h"
#include "site/scroll/tests/list_rows_win.h"

namespace {

constexpr int kRows = 100000;

using zul::bench::Pump;

} // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::max(2, std::atoi(argv[1])) : 200;
    vcl::TForm form;
    form.borderStyle = vcl::TBorderStyle::None;
    form.SetBounds(50, 50, 600, 400);
    zul::scroll::testing::ListPanel panel(&form);
    panel.SetBounds(0, 0, 600, 400);
    form.Show();

    // Without a cover: the list view as the system draws it.
    TIListView plain(panel.GetHandle(), 10, 10, 260, 360);
    zul::scroll::testing::FillListRows(plain.Handle(), kRows);
    // Under a cover, with a background picture and skinned scroll bars.
    TCoveredListView covered(&panel, 300, 10, 260, 360);
    zul::scroll::testing::FillListRows(covered.Handle(), kRows);
    zul::pic::Bitmap background(600, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            background.SetPixel(x, y, zul::pic::Rgb{0xF0, 0xE8, 0xE0});
    TPTreeListViewProps props;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    props.ScrollBar = std::string(temp) + "covered_list_bench.pcl";
    DeleteFileA(props.ScrollBar.c_str());
    if (!zul::scroll::testing::WriteScrollBarCollection(props.ScrollBar, zul::pic::Rgb{0x30, 0x90, 0x30},
                                                        zul::pic::Rgb{0x20, 0x20, 0xC0})) {
        std::printf("covered_list_bench: cannot write %s\n", props.ScrollBar.c_str());
        return 1;
    }
    props.ScrollBarName = "sb";
    covered.SetProps(props);
    covered.SetDskPicture(&background, 300, 10);
    Pump();
    UpdateWindow(form.GetHandle());
    Pump();

    const int perPage = ListView_GetCountPerPage(plain.Handle());
    const int last = kRows - perPage;
    RECT row{};
    ListView_GetItemRect(plain.Handle(), 0, &row, LVIR_BOUNDS);
    const int rowHeight = row.bottom - row.top;

    TUniScroll* bar = covered.Cover() ? covered.Cover()->VertScroll() : nullptr;
    if (!bar) {
        std::printf("covered_list_bench: the cover has no vertical scroll bar\n");
        return 1;
    }
    HWND barWnd = bar->GetHandle();
    RECT thumb, track;
    GetWindowRect(bar->Thumb().GetHandle(), &thumb);
    GetWindowRect(barWnd, &track);
    const int x = (thumb.left + thumb.right) / 2, y0 = (thumb.top + thumb.bottom) / 2;
    const int span = track.bottom - (thumb.bottom - thumb.top) / 2 - y0 + 2;
    auto at = [&](int y) { return static_cast<LPARAM>(MAKELPARAM(x, y)); };

    // The two take their steps in turn, so that a machine busy with other work
    // slows both alike. Plain: each step scrolls to the next place and paints.
    // Covered: the thumb dragged as far, from its middle down the track.
    double plainSeconds = 0, coveredSeconds = 0;
    double t0 = zul::bench::Now();
    SendMessageA(barWnd, WM_THUMB_PRESS, MK_LBUTTON, at(y0));
    coveredSeconds += zul::bench::Now() - t0;
    for (int i = 1; i <= steps; ++i) {
        t0 = zul::bench::Now();
        const int target = static_cast<int>(static_cast<long long>(last) * i / steps);
        ListView_Scroll(plain.Handle(), 0, (target - ListView_GetTopIndex(plain.Handle())) * rowHeight);
        UpdateWindow(plain.Handle());
        Pump();
        plainSeconds += zul::bench::Now() - t0;

        t0 = zul::bench::Now();
        SendMessageA(barWnd, WM_THUMB_MOVE, MK_LBUTTON,
                     at(y0 + static_cast<int>(static_cast<long long>(span) * i / steps)));
        Pump();
        UpdateWindow(covered.Cover()->GetHandle());
        Pump();
        coveredSeconds += zul::bench::Now() - t0;
    }
    t0 = zul::bench::Now();
    SendMessageA(barWnd, WM_THUMB_RELEASE, 0, at(y0 + span));
    Pump();
    coveredSeconds += zul::bench::Now() - t0;
    const bool plainAtEnd = ListView_GetTopIndex(plain.Handle()) == last;
    const bool coveredAtEnd = ListView_GetTopIndex(covered.Handle()) == last;

    std::printf("rows %d, steps %d\n", kRows, steps);
    std::printf("plain list view:   %8.3f ms a step (at the end: %s)\n", plainSeconds * 1000 / steps,
                plainAtEnd ? "yes" : "no");
    std::printf("covered list view: %8.3f ms a step (at the end: %s)\n", coveredSeconds * 1000 / steps,
                coveredAtEnd ? "yes" : "no");
    std::printf("ratio covered/plain: %.2f\n", coveredSeconds / plainSeconds);
    return plainAtEnd && coveredAtEnd ? 0 : 1;
}

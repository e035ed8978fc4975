// Custom-drawn views on real native controls: the drawing over a page
// picture, shown in a window and captured from the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/util/custom_views_win.h"
#include "platform/picture/bmp_codec.h"
#include "platform/picture/picture.h"

using zul::pic::Bitmap;
using zul::pic::Rgb;

namespace {

void Pump(DWORD ms) {
    DWORD end = GetTickCount() + ms;
    while (GetTickCount() < end) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        Sleep(5);
    }
}

Bitmap PagePicture() {
    Bitmap b(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            b.SetPixel(x, y, Rgb{std::uint8_t(120 + x / 4), std::uint8_t(150 + y / 4), std::uint8_t(200)});
    return b;
}

bool Near(Rgb a, Rgb b) { return std::abs(a.r - b.r) < 8 && std::abs(a.g - b.g) < 8 && std::abs(a.b - b.b) < 8; }

// Counts pixels of colour c in rows top..bottom-1 of the drawing.
int Count(const Bitmap& b, int top, int bottom, Rgb c) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, b.Height()); ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == c;
    return n;
}

const ViewCanvas* g_show = nullptr;
LRESULT CALLBACK CoverProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        if (g_show) BitBlt(dc, 0, 0, g_show->Width(), g_show->Height(), g_show->Dc(), 0, 0, SRCCOPY);
        EndPaint(w, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProcA(w, msg, wp, lp);
}

Bitmap ShowAndCapture(const ViewCanvas& canvas, int x, int y, const char* shotName) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CoverProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZulViewCoverTest";
    RegisterClassA(&wc);
    g_show = &canvas;
    HWND cover = CreateWindowExA(WS_EX_TOPMOST, "ZulViewCoverTest", "", WS_POPUP | WS_VISIBLE, x, y, canvas.Width(),
                                 canvas.Height(), nullptr, nullptr, wc.hInstance, nullptr);
    UpdateWindow(cover);
    Pump(300);
    WindowDc screen(nullptr);
    ViewCanvas shot;
    shot.Resize(canvas.Width(), canvas.Height());
    BitBlt(shot.Dc(), 0, 0, canvas.Width(), canvas.Height(), screen.get(), x, y, SRCCOPY);
    Bitmap out = shot.Snapshot();
    const char* dir = std::getenv("ZUL_BINARY_DIR");
    (void)zul::pic::WriteWholeFile(std::string(dir ? dir : ".") + "/" + shotName, zul::pic::WriteBmp(out));
    DestroyWindow(cover);
    g_show = nullptr;
    return out;
}

TPTreeListViewProps Look() {
    TPTreeListViewProps p;
    p.TextColor = RGB(0, 0, 200);
    p.SelTextColor = RGB(200, 0, 0);
    p.PlayingItemTextColor = RGB(0, 160, 0);
    p.TextColorInCursor = RGB(255, 255, 255);
    p.CursorColor = RGB(40, 40, 40);
    p.CursorBorderColor = RGB(255, 0, 255);
    p.ControlBorderColor = RGB(255, 255, 0);
    p.LinesColor = -1;
    return p;
}

}  // namespace

TEST(CustomViews, TreeDrawnOverThePagePicture) {
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 260, 180, nullptr, nullptr, GetModuleHandleA(nullptr),
                                nullptr);
    Bitmap page = PagePicture();
    TITreeView tree(host, 0, 0, 240, 160);
    ASSERT_NE(tree.Handle(), nullptr);
    tree.SetProps(Look());
    HTREEITEM lists = tree.AddNode(nullptr, "Lists");
    HTREEITEM rock = tree.AddNode(lists, "Rock");
    HTREEITEM jazz = tree.AddNode(lists, "Jazz");
    tree.AddNode(jazz, "Bebop");
    HTREEITEM radio = tree.AddNode(lists, "Radio");
    tree.AddNode(nullptr, "Shared");
    TreeView_Expand(tree.Handle(), lists, TVE_EXPAND);
    TreeView_Expand(tree.Handle(), jazz, TVE_EXPAND);
    TreeView_SelectItem(tree.Handle(), rock);
    tree.playingNode = jazz;
    tree.SetDskPicture(&page, 20, 30);
    tree.MakeBmp();
    ASSERT_EQ(tree.UpdateRects().size(), 1u);  // first drawing: the whole view

    Bitmap d = tree.Drawing().Snapshot();
    ASSERT_EQ(d.Width(), 240);
    auto rowOf = [&](HTREEITEM it) {
        RECT r{};
        std::memcpy(&r, &it, sizeof it);
        SendMessageA(tree.Handle(), TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r));
        return r;
    };
    RECT rockRow = rowOf(rock), jazzRow = rowOf(jazz), radioRow = rowOf(radio), listsRow = rowOf(lists);
    EXPECT_GT(Count(d, rockRow.top, rockRow.bottom, Rgb{0, 0, 200}), 5);     // selected, not focused: red (BGR)
    EXPECT_GT(Count(d, jazzRow.top, jazzRow.bottom, Rgb{0, 160, 0}), 5);     // playing: green
    EXPECT_GT(Count(d, radioRow.top, radioRow.bottom, Rgb{200, 0, 0}), 5);   // plain text: blue
    EXPECT_GT(Count(d, listsRow.top, listsRow.bottom, Rgb{0, 0, 0}), 8);     // minus sprite frame
    EXPECT_EQ(d.Pixel(1, 100), (Rgb{0, 255, 255}));                          // border line, yellow
    EXPECT_TRUE(Near(d.Pixel(230, 150), page.Pixel(250, 180)));              // the page picture behind

    // Moving the selection between two visible rows redraws just those rows.
    TreeView_SelectItem(tree.Handle(), radio);
    tree.MakeBmp();
    ASSERT_EQ(tree.UpdateRects().size(), 2u);
    EXPECT_EQ(tree.UpdateRects()[0].top, radioRow.top);
    EXPECT_EQ(tree.UpdateRects()[1].top, rockRow.top);
    d = tree.Drawing().Snapshot();
    EXPECT_GT(Count(d, radioRow.top, radioRow.bottom, Rgb{0, 0, 200}), 5);
    EXPECT_EQ(Count(d, rockRow.top, rockRow.bottom, Rgb{0, 0, 200}), 0);

    Bitmap shot = ShowAndCapture(tree.Drawing(), 300, 200, "shot_custom_tree.bmp");
    EXPECT_EQ(shot.Pixel(1, 100), (Rgb{0, 255, 255}));
    EXPECT_GT(Count(shot, radioRow.top, radioRow.bottom, Rgb{0, 0, 200}), 5);
    DestroyWindow(host);
}

TEST(CustomViews, ListDrawnOverThePagePicture) {
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 160, nullptr, nullptr, GetModuleHandleA(nullptr),
                                nullptr);
    Bitmap page = PagePicture();
    TIListView list(host, 0, 0, 260, 140);
    ASSERT_NE(list.Handle(), nullptr);
    list.SetProps(Look());
    LVCOLUMNA col{};
    col.mask = LVCF_WIDTH | LVCF_TEXT;
    col.cx = 120;
    col.pszText = const_cast<char*>("Title");
    ListView_InsertColumn(list.Handle(), 0, &col);
    col.pszText = const_cast<char*>("Time");
    col.cx = 60;
    ListView_InsertColumn(list.Handle(), 1, &col);
    const char* titles[] = {"Blue in Green", "So What", "A very long title that does not fit its column at all"};
    for (int i = 0; i < 3; ++i) {
        LVITEMA it{};
        it.mask = LVIF_TEXT;
        it.iItem = i;
        it.pszText = const_cast<char*>(titles[i]);
        ListView_InsertItem(list.Handle(), &it);
        ListView_SetItemText(list.Handle(), i, 1, const_cast<char*>("5:37"));
    }
    ListView_SetItemState(list.Handle(), 1, LVIS_SELECTED, LVIS_SELECTED);
    list.playingItem = 0;
    list.SetDskPicture(&page, 40, 10);
    list.MakeBmp();
    Bitmap d = list.Drawing().Snapshot();
    RECT r0{}, r1{}, r2{};
    ListView_GetItemRect(list.Handle(), 0, &r0, LVIR_BOUNDS);
    ListView_GetItemRect(list.Handle(), 1, &r1, LVIR_BOUNDS);
    ListView_GetItemRect(list.Handle(), 2, &r2, LVIR_BOUNDS);
    EXPECT_GT(Count(d, r0.top, r0.bottom, Rgb{0, 160, 0}), 5);  // playing
    EXPECT_GT(Count(d, r1.top, r1.bottom, Rgb{0, 0, 200}), 5);  // selected
    EXPECT_GT(Count(d, r2.top, r2.bottom, Rgb{200, 0, 0}), 5);  // plain
    // The long caption is cut to its label: nothing of it right of the first column.
    int beyond = 0;
    for (int y = r2.top; y < r2.bottom; ++y)
        for (int x = 122; x < 178; ++x) beyond += d.Pixel(x, y) == Rgb{200, 0, 0};
    EXPECT_LT(beyond, 60);  // only the sub-item "5:37"
    EXPECT_GT(beyond, 0);
    EXPECT_EQ(d.Pixel(1, 70), (Rgb{0, 255, 255}));
    EXPECT_EQ(d.Pixel(259, 70), (Rgb{0, 255, 255}));
    EXPECT_EQ(d.Pixel(100, 139), (Rgb{0, 255, 255}));
    EXPECT_EQ(d.Pixel(250, 139), (Rgb{0, 255, 255}));
    ShowAndCapture(list.Drawing(), 300, 420, "shot_custom_list.bmp");
    DestroyWindow(host);
}

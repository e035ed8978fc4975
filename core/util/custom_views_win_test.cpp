// Custom-drawn views on real native controls: the drawing over a page
// picture, shown in a window and captured from the screen; the tree's
// expansion hooks and pop-up label editor and the list's change hook driven
// by real input; the list's row-by-row redrawing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/util/custom_views_win.h"
#include "core/util/screen_test_win.h"

using zul::pic::Bitmap;
using zul::pic::Rgb;
using namespace zul::testing;

namespace {

Bitmap PagePicture() {
    Bitmap b(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            b.SetPixel(x, y, Rgb{std::uint8_t(120 + x / 4), std::uint8_t(150 + y / 4), std::uint8_t(200)});
    return b;
}

bool Near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) < 8 && std::abs(a.g - b.g) < 8 && std::abs(a.b - b.b) < 8;
}

// Counts pixels of colour c in rows top..bottom-1 of the drawing.
int Count(const Bitmap& b, int top, int bottom, Rgb c) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, b.Height()); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += b.Pixel(x, y) == c;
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
    HWND cover = CreateWindowExA(WS_EX_TOPMOST, "ZulViewCoverTest", "", WS_POPUP | WS_VISIBLE, x, y,
                                 canvas.Width(), canvas.Height(), nullptr, nullptr, wc.hInstance, nullptr);
    UpdateWindow(cover);
    // The display shows the cover once a pixel in its middle is the canvas's.
    const Bitmap want = canvas.Snapshot();
    const int mx = canvas.Width() / 2, my = canvas.Height() / 2;
    EXPECT_TRUE(PumpUntil([&] { return Screen(x + mx, y + my, 1, 1).Pixel(0, 0) == want.Pixel(mx, my); },
                          Bound{10000}, "the cover window on the screen"));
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

} // namespace

TEST(CustomViews, TreeDrawnOverThePagePicture) {
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 260, 180, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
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
    ASSERT_EQ(tree.UpdateRects().size(), 1u); // first drawing: the whole view

    Bitmap d = tree.Drawing().Snapshot();
    ASSERT_EQ(d.Width(), 240);
    auto rowOf = [&](HTREEITEM it) {
        RECT r{};
        std::memcpy(&r, &it, sizeof it);
        SendMessageA(tree.Handle(), TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r));
        return r;
    };
    RECT rockRow = rowOf(rock), jazzRow = rowOf(jazz), radioRow = rowOf(radio), listsRow = rowOf(lists);
    EXPECT_GT(Count(d, rockRow.top, rockRow.bottom, Rgb{0, 0, 200}), 5);   // selected, not focused: red (BGR)
    EXPECT_GT(Count(d, jazzRow.top, jazzRow.bottom, Rgb{0, 160, 0}), 5);   // playing: green
    EXPECT_GT(Count(d, radioRow.top, radioRow.bottom, Rgb{200, 0, 0}), 5); // plain text: blue
    EXPECT_GT(Count(d, listsRow.top, listsRow.bottom, Rgb{0, 0, 0}), 8);   // minus sprite frame
    EXPECT_EQ(d.Pixel(1, 100), (Rgb{0, 255, 255}));                        // border line, yellow
    EXPECT_TRUE(Near(d.Pixel(230, 150), page.Pixel(250, 180)));            // the page picture behind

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
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 160, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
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
    const char* titles[] = {"Blue in Green", "So What",
                            "A very long title that does not fit its column at all"};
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
    EXPECT_GT(Count(d, r0.top, r0.bottom, Rgb{0, 160, 0}), 5); // playing
    EXPECT_GT(Count(d, r1.top, r1.bottom, Rgb{0, 0, 200}), 5); // selected
    EXPECT_GT(Count(d, r2.top, r2.bottom, Rgb{200, 0, 0}), 5); // plain
    // The long caption is cut to its label: nothing of it right of the first column.
    int beyond = 0;
    for (int y = r2.top; y < r2.bottom; ++y)
        for (int x = 122; x < 178; ++x)
            beyond += d.Pixel(x, y) == Rgb{200, 0, 0};
    EXPECT_LT(beyond, 60); // only the sub-item "5:37"
    EXPECT_GT(beyond, 0);
    EXPECT_EQ(d.Pixel(1, 70), (Rgb{0, 255, 255}));
    EXPECT_EQ(d.Pixel(259, 70), (Rgb{0, 255, 255}));
    EXPECT_EQ(d.Pixel(100, 139), (Rgb{0, 255, 255}));
    EXPECT_EQ(d.Pixel(250, 139), (Rgb{0, 255, 255}));
    ShowAndCapture(list.Drawing(), 300, 420, "shot_custom_list.bmp");
    // Destroyed with its parent: the view holds no stale handle and draws nothing.
    DestroyWindow(host);
    EXPECT_EQ(list.Handle(), nullptr);
    list.MakeBmp();
}

namespace {

// A visible top-level host for views that real input reaches.
HWND VisibleHost(int x, int y, int w, int h) {
    HWND host = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, w,
                                h, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    UpdateWindow(host);
    return host;
}

RECT RowRect(HWND tree, HTREEITEM it, bool textOnly = false) {
    RECT r{};
    std::memcpy(&r, &it, sizeof it);
    SendMessageA(tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r));
    return r;
}

std::string NodeText(HWND tree, HTREEITEM it) {
    char buf[260] = {};
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = it;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    TreeView_GetItem(tree, &item);
    return buf;
}

bool Expanded(HWND tree, HTREEITEM it) {
    return (TreeView_GetItemState(tree, it, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// Clicks the node's plus/minus button with the real mouse.
void ClickButton(HWND tree, HTREEITEM it) {
    RECT row = RowRect(tree, it);
    const int mid = (row.top + row.bottom) / 2;
    for (int x = row.left; x < row.right; ++x) {
        TVHITTESTINFO hit{};
        hit.pt = POINT{x, mid};
        if (TreeView_HitTest(tree, &hit) == it && (hit.flags & TVHT_ONITEMBUTTON)) {
            POINT p{x + 1, mid};
            ClientToScreen(tree, &p);
            MouseAt(p.x, p.y);
            MouseAt(p.x, p.y, MOUSEEVENTF_LEFTDOWN);
            MouseAt(p.x, p.y, MOUSEEVENTF_LEFTUP);
            return;
        }
    }
    ADD_FAILURE() << "no button on the row of " << NodeText(tree, it);
}

std::vector<std::string>* g_log = nullptr;
LRESULT CALLBACK RedrawLogProc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    if (msg == WM_SETREDRAW && g_log) g_log->push_back(wp ? "redraw on" : "redraw off");
    return DefSubclassProc(w, msg, wp, lp);
}

} // namespace

TEST(CustomViews, ExpandAndCollapseRunThroughTheHooksWithRedrawingSuspended) {
    HWND host = VisibleHost(40, 40, 240, 200);
    TITreeView tree(host, 0, 0, 240, 200);
    HWND t = tree.Handle();
    HTREEITEM lists = tree.AddNode(nullptr, "Lists");
    tree.AddNode(lists, "Rock");
    tree.AddNode(lists, "Jazz");
    HTREEITEM shared = tree.AddNode(nullptr, "Shared");
    tree.AddNode(shared, "Peer");
    // A node that claims children but has none: the control begins its expansion and gives up.
    TVINSERTSTRUCTA ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    ins.item.pszText = const_cast<char*>("Empty");
    ins.item.cChildren = 1;
    HTREEITEM empty = TreeView_InsertItem(t, &ins);
    ASSERT_NE(empty, nullptr);

    std::vector<std::string> log;
    g_log = &log;
    SetWindowSubclass(t, RedrawLogProc, 77, 0);
    auto note = [&](const char* what, HTREEITEM n) {
        log.push_back(std::string(what) + " " + NodeText(t, n) + " " + std::to_string(tree.UpdateCount()));
    };
    tree.OnExpanding = [&](TITreeView&, HTREEITEM n, bool& allow) {
        note("expanding", n);
        allow = n != shared;
    };
    tree.OnExpanded = [&](TITreeView&, HTREEITEM n) { note("expanded", n); };
    tree.OnCollapsing = [&](TITreeView&, HTREEITEM n, bool&) { note("collapsing", n); };
    tree.OnCollapsed = [&](TITreeView&, HTREEITEM n) { note("collapsed", n); };
    ASSERT_TRUE(WaitForeground(host));

    ClickButton(t, lists);
    ASSERT_TRUE(PumpUntil([&] { return Expanded(t, lists) && tree.UpdateCount() == 0; }, Bound{5000}));
    EXPECT_EQ(log,
              (std::vector<std::string>{"expanding Lists 0", "redraw off", "expanded Lists 1", "redraw on"}));

    // Refused by the handler: nothing expands and redrawing is never suspended.
    log.clear();
    ClickButton(t, shared);
    ASSERT_TRUE(PumpUntil([&] { return !log.empty(); }, Bound{5000}));
    // Whatever the click set off has been handled once the queue is drained.
    ASSERT_TRUE(DrainMessages());
    EXPECT_FALSE(Expanded(t, shared));
    EXPECT_EQ(log, (std::vector<std::string>{"expanding Shared 0"}));

    // The keyboard collapses through the same hooks.
    log.clear();
    SetFocus(t);
    TreeView_SelectItem(t, lists);
    SendMessageA(t, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_FALSE(Expanded(t, lists));
    EXPECT_EQ(log, (std::vector<std::string>{"collapsing Lists 0", "redraw off", "collapsed Lists 1",
                                             "redraw on"}));

    // An expansion the control never finishes still gives the redrawing back.
    log.clear();
    ClickButton(t, empty);
    ASSERT_TRUE(PumpUntil([&] { return !log.empty() && log.back() == "redraw on"; }, Bound{5000}));
    EXPECT_EQ(log.front(), "expanding Empty 0");
    EXPECT_EQ(log[1], "redraw off");
    EXPECT_EQ(tree.UpdateCount(), 0);

    RemoveWindowSubclass(t, RedrawLogProc, 77);
    g_log = nullptr;
    DestroyWindow(host);
    EXPECT_EQ(tree.Handle(), nullptr);
    tree.MakeBmp();
}

TEST(CustomViews, LabelEditorPopsUpOverTheCoverCommitsOnEnterCancelsOnEscape) {
    HWND host = VisibleHost(40, 300, 240, 160);
    TITreeView tree(host, 0, 0, 240, 160);
    HWND t = tree.Handle();
    HTREEITEM lists = tree.AddNode(nullptr, "Lists");
    HTREEITEM rock = tree.AddNode(lists, "Rock");
    HTREEITEM jazz = tree.AddNode(lists, "Jazz");
    HTREEITEM radio = tree.AddNode(lists, "Radio");
    TreeView_Expand(t, lists, TVE_EXPAND);
    // A cover over the tree, as the covered views lay one.
    HWND cover = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 240, 160, host, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    std::vector<std::string> edited;
    tree.OnEdited = [&](TITreeView&, HTREEITEM n, std::string& text) {
        edited.push_back(NodeText(t, n) + ">" + text);
        if (text == "Blues ") text = "Blues"; // a handler may change what the node takes
    };
    ASSERT_TRUE(WaitForeground(host));

    auto type = [](HWND ed, const char* text) {
        SendMessageA(ed, EM_SETSEL, 0, -1);
        for (const char* c = text; *c; ++c)
            SendMessageA(ed, WM_CHAR, WPARAM(std::uint8_t(*c)), 0);
    };

    HWND ed = tree.EditLabel(rock);
    ASSERT_NE(ed, nullptr);
    const LONG_PTR style = GetWindowLongPtrA(ed, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CHILD);
    EXPECT_EQ(GetWindow(ed, GW_OWNER), host);
    EXPECT_TRUE(IsWindowVisible(ed));
    EXPECT_EQ(GetFocus(), ed);
    // Over the node's text, and above the cover.
    RECT text = RowRect(t, rock, true);
    POINT mid{(text.left + text.right) / 2, (text.top + text.bottom) / 2};
    ClientToScreen(t, &mid);
    EXPECT_EQ(WindowFromPoint(mid), ed);
    char buf[64] = {};
    GetWindowTextA(ed, buf, sizeof buf);
    EXPECT_STREQ(buf, "Rock");
    UpdateWindow(ed); // painted before the shot
    SaveShot(Screen(40, 300, 240, 160), "shot_label_editor.bmp");

    type(ed, "Blues ");
    PostMessageA(ed, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(PumpUntil([&] { return tree.EditControl() == nullptr; }, Bound{5000}));
    EXPECT_FALSE(IsWindow(ed));
    EXPECT_EQ(NodeText(t, rock), "Blues");
    EXPECT_EQ(edited, std::vector<std::string>{"Rock>Blues "});
    EXPECT_EQ(GetFocus(), t);

    // Escape leaves the node as it was and tells no one.
    ed = tree.EditLabel(jazz);
    ASSERT_NE(ed, nullptr);
    type(ed, "Noise");
    PostMessageA(ed, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(PumpUntil([&] { return tree.EditControl() == nullptr; }, Bound{5000}));
    EXPECT_EQ(NodeText(t, jazz), "Jazz");
    EXPECT_EQ(edited.size(), 1u);

    // The native way in opens the same pop-up; moving the focus away commits.
    EXPECT_EQ(TreeView_EditLabel(t, radio), nullptr); // the control's own child editor is refused
    ed = tree.EditControl();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(tree.EditItem(), radio);
    EXPECT_TRUE(GetWindowLongPtrA(ed, GWL_STYLE) & WS_POPUP);
    type(ed, "Talk");
    SetFocus(t);
    ASSERT_TRUE(PumpUntil([&] { return tree.EditControl() == nullptr; }, Bound{5000}));
    EXPECT_EQ(NodeText(t, radio), "Talk");

    // A handler may refuse the edit.
    tree.OnEditing = [&](TITreeView&, HTREEITEM n, bool& allow) { allow = n != lists; };
    EXPECT_EQ(tree.EditLabel(lists), nullptr);
    EXPECT_NE(tree.EditLabel(jazz), nullptr);
    tree.EndEditLabel(true);
    EXPECT_EQ(tree.EditControl(), nullptr);
    DestroyWindow(host);
}

namespace {

std::unique_ptr<zul::pic::TPicture> Icon(Rgb c) {
    // 16 x 16 in one colour with a white (see-through) 4 x 4 corner.
    Bitmap b(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            b.SetPixel(x, y, x < 4 && y < 4 ? Rgb{255, 255, 255} : c);
    auto p = std::make_unique<zul::pic::TPicture>();
    p->SetBitmap(std::move(b));
    return p;
}

// The box of pixels of colour c inside rows top..bottom-1; empty when none.
RECT Box(const Bitmap& b, int top, int bottom, Rgb c) {
    RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = std::max(top, 0); y < std::min(bottom, b.Height()); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) == c)
                r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1),
                         std::max<LONG>(r.bottom, y + 1)};
    return r.left == INT_MAX ? RECT{} : r;
}

} // namespace

TEST(CustomViews, TreeNodeImagesComeFromTheImageListOverThePagePicture) {
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 260, 180, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    Bitmap page = PagePicture();
    TITreeView tree(host, 0, 0, 240, 160);
    HWND t = tree.Handle();
    tree.SetProps(Look());
    const Rgb red{0, 0, 230}, green{0, 190, 0}, orange{0, 140, 250};
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 3, 0);
    ASSERT_EQ(AddPictureToImageList(images, *Icon(red)), 0);
    ASSERT_EQ(AddPictureToImageList(images, *Icon(green)), 1);
    ASSERT_EQ(AddPictureToImageList(images, *Icon(orange)), 2);
    TreeView_SetImageList(t, images, TVSIL_NORMAL);
    HTREEITEM lists = tree.AddNode(nullptr, "Lists", 0);
    HTREEITEM rock = tree.AddNode(lists, "Rock", 1);
    HTREEITEM jazz = tree.AddNode(lists, "Jazz", 2);
    tree.AddNode(jazz, "Bebop", 1);
    HTREEITEM shared = tree.AddNode(nullptr, "Shared", 2);
    TreeView_Expand(t, lists, TVE_EXPAND);
    TreeView_Expand(t, jazz, TVE_EXPAND);
    TreeView_SelectItem(t, shared);
    tree.SetDskPicture(&page, 20, 30);
    tree.MakeBmp();
    Bitmap d = tree.Drawing().Snapshot();

    struct Case {
        HTREEITEM node;
        Rgb colour;
    };
    for (const Case& c : {Case{lists, red}, Case{rock, green}, Case{jazz, orange}}) {
        SCOPED_TRACE(NodeText(t, c.node));
        RECT row = RowRect(t, c.node);
        RECT img = Box(d, row.top, row.top + 16, c.colour); // the image may be taller than the row
        ASSERT_FALSE(IsRectEmpty(&img));
        EXPECT_EQ(img.right - img.left, 16);
        EXPECT_EQ(img.bottom - img.top, 16);
        // The white corner shows the page picture behind the view.
        EXPECT_TRUE(
            Near(d.Pixel(img.left + 1, img.top + 1), page.Pixel(img.left + 1 + 20, img.top + 1 + 30)));
        // The text starts right of the image.
        RECT text = Box(d, row.top, row.bottom, Rgb{200, 0, 0});
        ASSERT_FALSE(IsRectEmpty(&text));
        EXPECT_GE(text.left, img.right);
    }
    // Deeper nodes sit further right by the indent.
    RECT listsImg = Box(d, RowRect(t, lists).top, RowRect(t, lists).top + 16, red);
    RECT rockImg = Box(d, RowRect(t, rock).top, RowRect(t, rock).top + 16, green);
    EXPECT_EQ(rockImg.left - listsImg.left, int(TreeView_GetIndent(t)));
    ShowAndCapture(tree.Drawing(), 300, 200, "shot_custom_tree_images.bmp");
    DestroyWindow(host);
    ImageList_Destroy(images);
}

namespace {

struct ListFixture {
    HWND host;
    Bitmap page = PagePicture();
    std::unique_ptr<TIListView> list;
    ListFixture(int x, int y) {
        host = VisibleHost(x, y, 260, 160);
        list = std::make_unique<TIListView>(host, 0, 0, 260, 160);
        list->SetProps(Look());
        LVCOLUMNA col{};
        col.mask = LVCF_WIDTH | LVCF_TEXT;
        col.cx = 150;
        col.pszText = const_cast<char*>("Title");
        ListView_InsertColumn(list->Handle(), 0, &col);
        col.cx = 60;
        col.pszText = const_cast<char*>("Time");
        ListView_InsertColumn(list->Handle(), 1, &col);
        const char* titles[] = {"Blue in Green", "So What", "Freddie", "All Blues", "Flamenco", "Milestones"};
        for (int i = 0; i < 6; ++i) {
            LVITEMA it{};
            it.mask = LVIF_TEXT;
            it.iItem = i;
            it.pszText = const_cast<char*>(titles[i]);
            ListView_InsertItem(list->Handle(), &it);
            ListView_SetItemText(list->Handle(), i, 1, const_cast<char*>("5:37"));
        }
    }
    ~ListFixture() {
        list.reset();
        DestroyWindow(host);
    }
    RECT Row(int i) const {
        RECT r{};
        ListView_GetItemRect(list->Handle(), i, &r, LVIR_BOUNDS);
        return r;
    }
    void Select(int i, bool on) {
        ListView_SetItemState(list->Handle(), i, on ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
};

// The box of the window's update region; empty when nothing is to be painted.
RECT Invalid(HWND w) {
    RECT r{};
    GetUpdateRect(w, &r, FALSE);
    return r;
}

} // namespace

TEST(CustomViews, ListChangeHookSeesSelectionsAndRepaintsWholeAfterTheFirstItem) {
    ListFixture f(320, 40);
    HWND l = f.list->Handle();
    std::vector<std::pair<int, TItemChange>> changes;
    f.list->OnChange = [&](TIListView&, int item, TItemChange change) { changes.emplace_back(item, change); };
    RECT client;
    GetClientRect(l, &client);
    UpdateWindow(l);

    // The flag is shared by every list of the program: a change of another item clears it.
    f.Select(3, true);
    UpdateWindow(l);
    changes.clear();

    f.Select(2, true);
    EXPECT_EQ(changes, (std::vector<std::pair<int, TItemChange>>{{2, TItemChange::State}}));
    RECT dirty = Invalid(l);
    EXPECT_FALSE(EqualRect(&dirty, &client)); // the control itself repaints just the row
    UpdateWindow(l);

    f.Select(0, true); // the first item changed ...
    UpdateWindow(l);
    f.Select(4, true); // ... so the next notification repaints the whole view
    dirty = Invalid(l);
    EXPECT_TRUE(EqualRect(&dirty, &client));
    UpdateWindow(l);
    f.Select(5, true); // and only that one
    dirty = Invalid(l);
    EXPECT_FALSE(EqualRect(&dirty, &client));
    EXPECT_EQ(changes.size(), 4u);

    // A real click on a row selects it: the hook reports it to the user's handler.
    UpdateWindow(l);
    changes.clear();
    RECT row1 = f.Row(1);
    POINT p{row1.left + 20, (row1.top + row1.bottom) / 2};
    ClientToScreen(l, &p);
    SetForegroundWindow(f.host);
    MouseAt(p.x, p.y);
    MouseAt(p.x, p.y, MOUSEEVENTF_LEFTDOWN);
    MouseAt(p.x, p.y, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemState(l, 1, LVIS_SELECTED) != 0; }, Bound{5000}));
    bool sawRow1 = false;
    for (auto& c : changes)
        sawRow1 |= c.first == 1 && c.second == TItemChange::State;
    EXPECT_TRUE(sawRow1);
}

TEST(CustomViews, ListRedrawsOnlyTheRowsThatChanged) {
    ListFixture f(320, 240);
    HWND l = f.list->Handle();
    f.Select(1, true);
    f.list->SetDskPicture(&f.page, 40, 10);
    f.list->MakeBmp();
    RECT client;
    GetClientRect(l, &client);
    ASSERT_EQ(f.list->UpdateRects().size(), 1u);
    EXPECT_TRUE(EqualRect(&f.list->UpdateRects()[0], &client));

    // A mark in row 4's drawing stays as long as row 4 is not drawn again.
    const ViewCanvas& canvas = f.list->Drawing();
    const RECT row4 = f.Row(4);
    const int markX = 230, markY = (row4.top + row4.bottom) / 2;
    SetPixel(canvas.Dc(), markX, markY, RGB(1, 2, 3));
    GdiFlush();

    auto onlyRows = [&](std::initializer_list<int> rows) {
        for (const RECT& u : f.list->UpdateRects()) {
            bool inside = false;
            for (int i : rows) {
                RECT r = f.Row(i);
                inside |= u.top >= r.top && u.bottom <= r.bottom;
            }
            EXPECT_TRUE(inside) << "update rectangle " << u.top << ".." << u.bottom;
        }
        EXPECT_EQ(f.list->UpdateRects().size(), rows.size());
    };

    // The selection moves from row 1 to row 2: two rows.
    f.Select(1, false);
    f.Select(2, true);
    f.list->MakeBmp();
    onlyRows({1, 2});
    Bitmap d = canvas.Snapshot();
    EXPECT_EQ(d.Pixel(markX, markY), (Rgb{3, 2, 1}));
    EXPECT_GT(Count(d, f.Row(2).top, f.Row(2).bottom, Rgb{0, 0, 200}), 5); // selected colour
    EXPECT_EQ(Count(d, f.Row(1).top, f.Row(1).bottom, Rgb{0, 0, 200}), 0);

    // A sub-item's new text: its row only. The playing mark: its row only.
    ListView_SetItemText(l, 3, 1, const_cast<char*>("9:59"));
    f.list->MakeBmp();
    onlyRows({3});
    f.list->playingItem = 5;
    f.list->MakeBmp();
    onlyRows({5});
    // Nothing changed: nothing drawn.
    f.list->MakeBmp();
    EXPECT_TRUE(f.list->UpdateRects().empty());
    d = canvas.Snapshot();
    EXPECT_EQ(d.Pixel(markX, markY), (Rgb{3, 2, 1}));
    EXPECT_GT(Count(d, f.Row(5).top, f.Row(5).bottom, Rgb{0, 160, 0}), 5); // playing colour

    // Row by row, the drawing came out as one drawn whole would (the mark aside).
    Bitmap partial = canvas.Snapshot();
    partial.SetPixel(markX, markY, Rgb{});
    f.list->ForgetDrawing();
    f.list->MakeBmp();
    Bitmap full = canvas.Snapshot();
    full.SetPixel(markX, markY, Rgb{});
    EXPECT_TRUE(partial == full);

    // A deleted last row: its place is drawn again, from the page picture.
    const RECT row5 = f.Row(5);
    ListView_DeleteItem(l, 5);
    f.list->MakeBmp();
    ASSERT_EQ(f.list->UpdateRects().size(), 1u);
    d = canvas.Snapshot();
    EXPECT_EQ(Count(d, row5.top, row5.bottom, Rgb{0, 160, 0}), 0);

    // A new size shapes every row: the whole view. The owner hears of the new size.
    int sized = 0;
    f.list->OnMovedOrSized = [&](TIListView& v) { sized += &v == f.list.get(); };
    SetWindowPos(l, nullptr, 0, 0, 250, 150, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_GE(sized, 1);
    f.list->MakeBmp();
    ASSERT_EQ(f.list->UpdateRects().size(), 1u);
    GetClientRect(l, &client);
    EXPECT_TRUE(EqualRect(&f.list->UpdateRects()[0], &client));
}

TEST(CustomViews, ListItemImagesComeFromTheSmallImageList) {
    ListFixture f(320, 440);
    HWND l = f.list->Handle();
    const Rgb red{0, 0, 230}, green{0, 190, 0};
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 2, 0);
    ASSERT_EQ(AddPictureToImageList(images, *Icon(red)), 0);
    ASSERT_EQ(AddPictureToImageList(images, *Icon(green)), 1);
    ListView_SetImageList(l, images, LVSIL_SMALL);
    for (int i = 0; i < 6; ++i) {
        LVITEMA it{};
        it.mask = LVIF_IMAGE;
        it.iItem = i;
        it.iImage = i % 2;
        ListView_SetItem(l, &it);
    }
    f.list->SetDskPicture(&f.page, 40, 10);
    f.list->MakeBmp();
    Bitmap d = f.list->Drawing().Snapshot();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        RECT icon{};
        ListView_GetItemRect(l, i, &icon, LVIR_ICON);
        RECT img = Box(d, icon.top, icon.top + 16, i ? green : red);
        ASSERT_FALSE(IsRectEmpty(&img));
        EXPECT_EQ(img.right - img.left, 16);
        EXPECT_GE(img.left, icon.left);
        // The white corner shows the page picture.
        EXPECT_TRUE(
            Near(d.Pixel(img.left + 1, img.top + 1), f.page.Pixel(img.left + 1 + 40, img.top + 1 + 10)));
    }
    // A new image for one item: its row only.
    LVITEMA it{};
    it.mask = LVIF_IMAGE;
    it.iItem = 2;
    it.iImage = 1;
    ListView_SetItem(l, &it);
    f.list->MakeBmp();
    ASSERT_EQ(f.list->UpdateRects().size(), 1u);
    EXPECT_EQ(f.list->UpdateRects()[0].top, f.Row(2).top);
    d = f.list->Drawing().Snapshot();
    RECT now = Box(d, f.Row(2).top, f.Row(2).top + 16, green);
    EXPECT_FALSE(IsRectEmpty(&now));
    ShowAndCapture(f.list->Drawing(), 300, 420, "shot_custom_list_images.bmp");
    f.list.reset();
    ImageList_Destroy(images);
}

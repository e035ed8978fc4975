// Showing a list of 10000 elements in the element list (the list read from
// the library into the library tree, then one row per element under the
// list's cover) against a plain list view given 10000 items directly.
// Prints, for each, the time to the first paint and to the complete fill, and
// the time per scroll step (one column of rows a step, painted), with the
// ratios (goal: close to 1).
//
// The element list fills after its debounce (the request has to stay the
// same for a few timer ticks); that wait is measured on an empty list in the
// same go and taken off, so the figures compare the filling itself. The list
// is shown twice: first from the library (the tree loads the list's
// elements), then again once the tree has them (only the rows are made).
//   element_list_bench [elements] [steps]
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_clock.h"
#include "bench/message_pump_win.h"
#include "core/options.h"
#include "core/thread_registry_win.h"
#include "library/plist_tree_win.h"
#include "library/plist_view_win.h"
#include "library/tree_elements_win.h"
#include "playlist/library_env.h"
#include "site/scroll/tests/list_rows_win.h"

namespace {

using zul::bench::Pump;

// Pumps until the view has filled `fills` times; false after 60 s.
bool WaitForFill(const TPListView& view, int fills) {
    const double end = zul::bench::Now() + 60;
    while (view.FillCount() < fills) {
        if (zul::bench::Now() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Pump();
    }
    return true;
}

struct Times {
    double filled = 0, painted = 0;
};

// Requests the node and waits for the fill and its paint; the times run from
// the request.
Times ShowInView(TPListView& view, HTREEITEM node, bool& ok) {
    Times t;
    const int fills = view.FillCount() + 1;
    const double t0 = zul::bench::Now();
    view.ShowNode(node, true);
    ok = WaitForFill(view, fills) && ok;
    t.filled = zul::bench::Now() - t0;
    HWND painted = view.Cover() ? view.Cover()->GetHandle() : view.Handle();
    InvalidateRect(painted, nullptr, FALSE);
    UpdateWindow(painted);
    Pump();
    t.painted = zul::bench::Now() - t0;
    return t;
}

} // namespace

int main(int argc, char** argv) {
    const int elements = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int steps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::filesystem::path prog = std::filesystem::path(temp) / "element_list_bench";
    std::error_code ec;
    std::filesystem::remove_all(prog, ec);
    std::filesystem::create_directories(prog / "Lists");
    std::ofstream(prog / "Lists" / "dirinfo.di", std::ios::binary) << "[List]\r\n1=Big\r\n2=Empty\r\n";
    std::string big = "[List]\r\n", sections;
    for (int i = 0; i < elements; ++i) {
        const std::string name = "Song " + std::to_string(i);
        big += std::to_string(i + 1) + "=" + name + "\r\n";
        sections += "\r\n[" + name + "]\r\nPath=c:\\music\\" + name + ".mp3\r\n";
    }
    std::ofstream(prog / "Lists" / "Big", std::ios::binary) << big << sections;
    std::ofstream(prog / "Lists" / "Empty", std::ios::binary) << "[List]\r\n";
    // The library folder's own list (a folder's elements), empty.
    std::ofstream(prog / "Lists" / "_Lists", std::ios::binary) << "[List]\r\n";
    plist::SetProgramFolder(prog.string());
    zul::FolderOptionsPlatform options(prog.string());
    zul::SetOptionsPlatform(&options);

    // The element list fills on a registered worker.
    TIThreadManager registry(false);
    ThreadManager = &registry;
    vcl::TForm form;
    form.borderStyle = vcl::TBorderStyle::None;
    form.SetBounds(50, 50, 900, 400);
    zul::scroll::testing::ListPanel treePanel(&form), listPanel(&form);
    treePanel.SetBounds(0, 0, 200, 380);
    listPanel.SetBounds(300, 0, 280, 380);
    form.Show();
    Pump();

    TPListTree tree(&treePanel);
    tree.InitView();
    TreeElements elements_(tree);
    TPListView view(&listPanel, elements_);
    // The look of the pane: list style under a cover with skinned scroll bars.
    TPTreeListViewProps props;
    props.ScrollBar = std::string(temp) + "element_list_bench.pcl";
    DeleteFileA(props.ScrollBar.c_str());
    if (!zul::scroll::testing::WriteScrollBarCollection(props.ScrollBar, zul::pic::Rgb{0x30, 0x90, 0x30},
                                                        zul::pic::Rgb{0x20, 0x20, 0xC0})) {
        std::printf("element_list_bench: cannot write %s\n", props.ScrollBar.c_str());
        return 1;
    }
    props.ScrollBarName = "sb";
    view.SetProps(props);
    tree.SetListView(&view);
    Pump();
    const HTREEITEM bigNode = tree.FindNodeByPath(TPList::GetListsDir() + "\\Big");
    const HTREEITEM emptyNode = tree.FindNodeByPath(TPList::GetListsDir() + "\\Empty");
    if (!bigNode || !emptyNode || tree.FirstChild(bigNode)) {
        std::printf("element_list_bench: the lists are missing or already loaded\n");
        return 1;
    }

    // Plain: a list view of the same style and size given the items directly.
    HWND plain = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_LIST, 600, 0, 280, 380,
                                 form.GetHandle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ListView_SetImageList(plain, TreeView_GetImageList(tree.Handle(), TVSIL_NORMAL), LVSIL_SMALL);
    Times p;
    double t0 = zul::bench::Now();
    SendMessageA(plain, WM_SETREDRAW, FALSE, 0);
    ListView_SetItemCount(plain, elements);
    for (int i = 0; i < elements; ++i) {
        std::string text = "Song " + std::to_string(i);
        LVITEMA it{};
        it.mask = LVIF_TEXT | LVIF_IMAGE;
        it.iItem = i;
        it.iImage = 3;
        it.pszText = text.data();
        ListView_InsertItem(plain, &it);
    }
    SendMessageA(plain, WM_SETREDRAW, TRUE, 0);
    p.filled = zul::bench::Now() - t0;
    InvalidateRect(plain, nullptr, FALSE);
    UpdateWindow(plain);
    Pump();
    p.painted = zul::bench::Now() - t0;

    bool ok = WaitForFill(view, 1);
    const Times debounce = ShowInView(view, emptyNode, ok);
    const Times fromLibrary = ShowInView(view, bigNode, ok);
    const Times again = ShowInView(view, bigNode, ok);
    const int rows = ListView_GetItemCount(view.Handle());

    // Scrolling: a column of rows a step, each painted (the element list
    // through its cover); the two take their steps in turn.
    RECT item{};
    ListView_GetItemRect(plain, 0, &item, LVIR_BOUNDS);
    const int column = item.right - item.left;
    double plainScroll = 0, viewScroll = 0;
    HWND cover = view.Cover() ? view.Cover()->GetHandle() : view.Handle();
    for (int i = 0; i < steps; ++i) {
        t0 = zul::bench::Now();
        ListView_Scroll(plain, column, 0);
        UpdateWindow(plain);
        Pump();
        plainScroll += zul::bench::Now() - t0;
        t0 = zul::bench::Now();
        ListView_Scroll(view.Handle(), column, 0);
        UpdateWindow(view.Handle());
        Pump();
        UpdateWindow(cover);
        Pump();
        viewScroll += zul::bench::Now() - t0;
    }
    const int plainTop = ListView_GetTopIndex(plain), viewTop = ListView_GetTopIndex(view.Handle());

    auto less = [&](double t) { return std::max(t - debounce.painted, 1e-6); };
    std::printf("elements %d (plain rows %d, element list rows %d), scroll steps %d\n", elements,
                ListView_GetItemCount(plain), rows, steps);
    std::printf("plain list view:                 filled %8.1f ms, painted %8.1f ms\n", p.filled * 1000,
                p.painted * 1000);
    std::printf("element list, empty (debounce):  filled %8.1f ms, painted %8.1f ms\n",
                debounce.filled * 1000, debounce.painted * 1000);
    std::printf(
        "element list, from the library:  filled %8.1f ms, painted %8.1f ms (less debounce %.1f ms)\n",
        fromLibrary.filled * 1000, fromLibrary.painted * 1000, less(fromLibrary.painted) * 1000);
    std::printf(
        "element list, loaded in tree:    filled %8.1f ms, painted %8.1f ms (less debounce %.1f ms)\n",
        again.filled * 1000, again.painted * 1000, less(again.painted) * 1000);
    std::printf("ratio element list/plain, from the library: first paint %.2f, complete %.2f\n",
                less(fromLibrary.painted) / p.painted, less(fromLibrary.filled) / p.filled);
    std::printf("ratio element list/plain, loaded in tree:   first paint %.2f, complete %.2f\n",
                less(again.painted) / p.painted, less(again.filled) / p.filled);
    std::printf("scroll: plain %.3f ms a step (top %d), element list %.3f ms a step (top %d), ratio %.2f\n",
                plainScroll * 1000 / steps, plainTop, viewScroll * 1000 / steps, viewTop,
                viewScroll / plainScroll);
    zul::SetOptionsPlatform(nullptr);
    std::filesystem::remove_all(prog, ec);
    // The list's rows: ".." (the list is not a root) and one per element.
    return ok && rows == elements + 1 && ListView_GetItemCount(plain) == elements ? 0 : 1;
}

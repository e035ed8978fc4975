// Expanding a folder of 10000 list files in the library tree (the lists read
// from the folder's dirinfo.di, one node each with its picture, painted) against a plain tree
// view given 10000 items directly and expanded. Prints the time to the first
// paint after the expansion and to the complete fill for each, and the ratio
// (goal: close to 1; the library tree fills before it paints, so its first
// paint shows the whole folder), and when the pictures of the empty lists,
// found off the tree's thread, are all shown (goal: within 1 s), against the
// time to open and read the same list files directly, which each check must.
// The lists of that folder all have entries; a second folder of as many lists,
// one in ten of them empty as the library writes a new list, gives the same
// figure where the empty ones are found and shown (each of those is read).
//   library_tree_bench [lists]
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
#include "core/util/pic_collection.h"
#include "library/plist_tree_win.h"
#include "playlist/library_env.h"
#include "playlist/tree_pictures.h"

namespace {

using zul::bench::Pump;

int CountChildren(HWND tree, HTREEITEM node) {
    int n = 0;
    for (HTREEITEM c = TreeView_GetChild(tree, node); c; c = TreeView_GetNextSibling(tree, c))
        ++n;
    return n;
}

struct Times {
    double filled = 0, painted = 0;
};

} // namespace

int main(int argc, char** argv) {
    const int lists = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::filesystem::path prog = std::filesystem::path(temp) / "library_tree_bench";
    std::error_code ec;
    std::filesystem::remove_all(prog, ec);
    const auto big = prog / "Lists" / "Big";
    const auto mixed = prog / "Lists" / "Mixed";
    std::filesystem::create_directories(prog / "Lists");
    std::ofstream(prog / "Lists" / "dirinfo.di", std::ios::binary) << "[List]\r\n1=Big\r\n2=Mixed\r\n";
    for (const auto& folder : {big, mixed}) {
        std::filesystem::create_directories(folder);
        std::string dirinfo = "[List]\r\n";
        for (int i = 0; i < lists; ++i) {
            const std::string name = "List " + std::to_string(i);
            dirinfo += std::to_string(i + 1) + "=" + name + "\r\n";
            const bool empty = folder == mixed && i % 10 == 0;
            std::ofstream(folder / name, std::ios::binary)
                << (empty ? "[List]\r\n" : "[List]\r\n1=song\r\n\r\n[song]\r\nPath=c:\\song.mp3\r\n");
        }
        std::ofstream(folder / "dirinfo.di", std::ios::binary) << dirinfo;
        // The folder's own list (its elements), empty.
        std::ofstream(folder / ("_" + folder.filename().string()), std::ios::binary) << "[List]\r\n";
    }
    std::ofstream(prog / "Lists" / "_Lists", std::ios::binary) << "[List]\r\n";
    plist::SetProgramFolder(prog.string());
    zul::FolderOptionsPlatform options(prog.string());
    zul::SetOptionsPlatform(&options);

    vcl::TForm form;
    form.borderStyle = vcl::TBorderStyle::None;
    form.SetBounds(50, 50, 600, 400);
    form.Show();
    Pump();

    // Plain: a tree view given the items directly, then expanded and painted.
    HWND plain =
        CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, 300, 0,
                        280, 380, form.GetHandle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    // Pictures of the same size for its items.
    HIMAGELIST plainImages = ImageList_Create(16, 16, ILC_COLOR24, 5, 5);
    HDC screen = GetDC(nullptr);
    HBITMAP blank = CreateCompatibleBitmap(screen, 16 * 5, 16);
    ReleaseDC(nullptr, screen);
    (void)ImageList_Add(plainImages, blank, nullptr);
    DeleteObject(blank);
    TreeView_SetImageList(plain, plainImages, TVSIL_NORMAL);
    Times p;
    double t0 = zul::bench::Now();
    TVINSERTSTRUCTA ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.cChildren = 1;
    char bigText[] = "Big";
    ins.item.pszText = bigText;
    const HTREEITEM plainBig = TreeView_InsertItem(plain, &ins);
    SendMessageA(plain, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < lists; ++i) {
        std::string name = "List " + std::to_string(i);
        ins.hParent = plainBig;
        ins.item.pszText = name.data();
        (void)TreeView_InsertItem(plain, &ins);
    }
    SendMessageA(plain, WM_SETREDRAW, TRUE, 0);
    TreeView_Expand(plain, plainBig, TVE_EXPAND);
    p.filled = zul::bench::Now() - t0;
    InvalidateRect(plain, nullptr, FALSE);
    UpdateWindow(plain);
    Pump();
    p.painted = zul::bench::Now() - t0;

    // The library tree: the folder filled from the library on its expansion.
    TPListTree tree(&form);
    tree.InitView();
    // The node pictures of a look, as the pane shows them: each list without
    // an icon of its own is asked whether it is empty.
    TPTreeListViewProps look;
    look.TreeIcons = (prog / "icons.pcl").string();
    {
        TPicCollection icons(look.TreeIcons.c_str(), true);
        for (const char* name : {"Folder.bmp", "OpenFolder.bmp", "EmptyFolder.bmp", "Element.bmp"}) {
            zul::pic::Bitmap b(16, 16);
            zul::pic::TPicture p;
            p.SetBitmap(std::move(b));
            (void)icons.AddPicture(name, &p);
        }
    }
    (void)tree.SetProps(look);
    Pump();
    const HTREEITEM libBig = tree.FindNodeByPath(TPList::GetListsDir() + "\\Big");
    if (!libBig || tree.FirstChild(libBig)) {
        std::printf("library_tree_bench: the folder is missing or already filled\n");
        return 1;
    }
    Times l;
    t0 = zul::bench::Now();
    TreeView_Expand(tree.Handle(), libBig, TVE_EXPAND);
    l.filled = zul::bench::Now() - t0;
    InvalidateRect(tree.Handle(), nullptr, FALSE);
    UpdateWindow(tree.Handle());
    Pump();
    l.painted = zul::bench::Now() - t0;
    // Which lists are empty is found off the tree's thread; their pictures
    // are complete once every answer is shown.
    const double checksEnd = zul::bench::Now() + 120;
    while (!tree.EmptyChecksDone() && zul::bench::Now() < checksEnd) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Pump();
    }
    const double pictures = zul::bench::Now() - t0;

    // The folder where one list in ten is empty.
    const HTREEITEM libMixed = tree.FindNodeByPath(TPList::GetListsDir() + "\\Mixed");
    double mixedPictures = 0;
    int shownEmpty = 0;
    if (libMixed && !tree.FirstChild(libMixed)) {
        t0 = zul::bench::Now();
        TreeView_Expand(tree.Handle(), libMixed, TVE_EXPAND);
        const double mixedEnd = zul::bench::Now() + 120;
        while (!tree.EmptyChecksDone() && zul::bench::Now() < mixedEnd) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            Pump();
        }
        mixedPictures = zul::bench::Now() - t0;
        for (HTREEITEM c = TreeView_GetChild(tree.Handle(), libMixed); c;
             c = TreeView_GetNextSibling(tree.Handle(), c))
            shownEmpty += tree.Image(c) == kTreePictureEmptyFolder ? 1 : 0;
    }
    const int wantEmpty = (lists + 9) / 10;

    // The floor under the pictures: each list file opened and read once
    // directly, one after another, as the checks must (the time goes to the
    // system's file opening, not to reading the few bytes).
    t0 = zul::bench::Now();
    int read = 0;
    for (int i = 0; i < lists; ++i) {
        const std::string file = (big / ("List " + std::to_string(i))).string();
        const HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) continue;
        char bytes[4096];
        DWORD got = 0;
        if (ReadFile(h, bytes, sizeof bytes, &got, nullptr) && got > 0) ++read;
        CloseHandle(h);
    }
    const double direct = zul::bench::Now() - t0;

    const int plainCount = CountChildren(plain, plainBig), libCount = CountChildren(tree.Handle(), libBig);
    std::printf("lists %d (plain %d, library %d)\n", lists, plainCount, libCount);
    std::printf("plain tree view: filled %8.1f ms, painted %8.1f ms\n", p.filled * 1000, p.painted * 1000);
    std::printf("library tree:    filled %8.1f ms, painted %8.1f ms\n", l.filled * 1000, l.painted * 1000);
    std::printf("ratio library/plain: first paint %.2f, complete %.2f\n", l.painted / p.painted,
                l.filled / p.filled);
    std::printf("library tree: empty lists' pictures shown after %8.1f ms (%s)\n", pictures * 1000,
                tree.EmptyChecksDone() ? "all" : "not all");
    std::printf(
        "the %d list files opened and read directly: %8.1f ms; pictures less the fill against it: %.2f "
        "(goal: pictures within 1000 ms)\n",
        read, direct * 1000, (pictures - l.filled) / direct);
    std::printf(
        "library tree, one list in ten empty: pictures shown after %8.1f ms (%s), %d empty shown of %d\n",
        mixedPictures * 1000, tree.EmptyChecksDone() ? "all" : "not all", shownEmpty, wantEmpty);
    zul::SetOptionsPlatform(nullptr);
    std::filesystem::remove_all(prog, ec);
    return plainCount == lists && libCount == lists && shownEmpty == wantEmpty ? 0 : 1;
}

// The playlist pane on a real window: a look file's sizes, the user's saved
// sizes winning in the normal style, the favourites-only style, the element
// list made anew by each look, and a splitter dragged with real input saving
// the new size into Options.ini; the library tree and the element list
// working together on a library on disk (linked, the tree following the
// list; a node dragged over another user's list); copying data files off
// without a data files folder; the property list showing the
// node last selected, read once the selection rests, and opening the
// properties dialog at the row double-clicked.

#include "core/util/screen_test_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/threads_win.h"
#include "testkit/windows_win.h"

#include "core/ini_file.h"
#include "core/options.h"
#include "library/add_link_form_win.h"
#include "library/list_props_form_win.h"
#include "library/plist_pane_win.h"
#include "library/tests/tree_nodes_win.h"
#include "net/bk_picture_win.h"
#include "core/util/handed_blocks.h"
#include "playlist/library_env.h"
#include "playlist/tests/test_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;

class PlaylistPane : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The element list and the property list work on registered workers.
        zul::testkit::EnsureThreadRegistry();
        options = std::make_unique<zul::FolderOptionsPlatform>(prog);
        Options("");
        Write(L("dirinfo.di"), "[List]\r\n1=Rock\r\n");
        Write(L("_Lists"), "[List]\r\n");
        Folder(L("Rock"), "[List]\r\n1=Best\r\n", "[List]\r\n1=Solo\r\n\r\n[Solo]\r\nPath=c:\\solo.mp3\r\n");
        Write(L("Rock\\Best"),
              "[List]\r\n1=One\r\n2=Two\r\n\r\n[One]\r\nPath=c:\\1.mp3\r\n\r\n[Two]\r\nPath=c:\\2.mp3\r\n");
        form.borderStyle = vcl::TBorderStyle::None;
        form.SetBounds(40, 40, 600, 500);
        form.Show();
        pane = std::make_unique<TPTreeListView>(form.GetHandle());
        pane->SetBounds(0, 0, 600, 500);
        pane->Show();
        pane->HandleNeeded();
    }
    void TearDown() override {
        pane.reset();
        zul::SetOptionsPlatform(nullptr);
        LibraryTest::TearDown();
    }
    void Options(const std::string& treeSettings) {
        Write(prog + "\\Options.ini",
              "[OptionsSheet]\r\nShowPlayLengths=No\r\n[TreeSettings]\r\n" + treeSettings);
        zul::SetOptionsPlatform(options.get()); // forget the image read before
    }
    std::string Look(const std::string& name, const std::string& text) {
        Write(prog + "\\" + name, text);
        return prog + "\\" + name;
    }
    std::string OptionsText() { return Read(prog + "\\Options.ini"); }
    // The clipboard empty and the form in front, for real input.
    ::testing::AssertionResult ReadyForInput() {
        if (OpenClipboard(form.GetHandle())) {
            EmptyClipboard();
            CloseClipboard();
        }
        return zul::testing::WaitForeground(form.GetHandle());
    }
    // A click in the middle of the rectangle of a window's client area, then the keys (none: "").
    static bool ClickIn(HWND window, const RECT& rc, const std::string& keys) {
        POINT at{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ClientToScreen(window, &at);
        return Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1" +
                       (keys.empty() ? "" : " key " + keys));
    }
    bool ClickRow(int row, const std::string& keys) {
        RECT rc{};
        ListView_GetItemRect(pane->ListView()->Handle(), row, &rc, LVIR_LABEL);
        return ClickIn(pane->ListView()->Handle(), rc, keys);
    }
    bool ClickNode(HTREEITEM node, const std::string& keys) {
        RECT rc{};
        TreeView_GetItemRect(TreeWindow(), node, &rc, TRUE);
        return ClickIn(TreeWindow(), rc, keys);
    }
    HWND TreeWindow() const { return pane->Tree()->Handle(); }
    static int WindowWidth(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r.right - r.left;
    }
    std::string Row(int r) const {
        char buf[256] = {};
        ListView_GetItemText(pane->ListView()->Handle(), r, 0, buf, sizeof buf);
        return buf;
    }

    std::unique_ptr<zul::FolderOptionsPlatform> options;
    vcl::TForm form;
    std::unique_ptr<TPTreeListView> pane;
};

TEST_F(PlaylistPane, LookSizesAndSavedSizes) {
    using zul::library::PaneRect;
    // Style 2 neither loads the saved sizes nor switches to favourites: the look's sizes hold.
    Options("Area1Height=80\r\nPListTreeWidth=150\r\n");
    pane->SetProps(Look("style2.ini", "[Params]\r\nTreeSize=200\r\nPropListSize=100\r\nToolBarSize=1\r\n"
                                      "[ListView]\r\nControlStyle=2\r\n"));
    const auto& l = pane->Layout();
    EXPECT_EQ(l.toolBar, (PaneRect{0, 0, 600, 60, true}));
    EXPECT_EQ(l.statusBar, (PaneRect{0, 60, 600, 13, true}));
    EXPECT_EQ(l.tree, (PaneRect{0, 73, 200, 326, true}));
    EXPECT_EQ(l.properties, (PaneRect{0, 400, 600, 100, true}));
    EXPECT_EQ(WindowWidth(TreeWindow()), 200) << "the tree sits in its place";
    EXPECT_TRUE(IsWindowVisible(TreeWindow()));
    RECT lr{};
    GetWindowRect(pane->ListView()->Handle(), &lr);
    EXPECT_EQ(lr.right - lr.left, 600 - 201) << "the element list takes the rest";

    // Style 0: the saved sizes win over the look's.
    const TPListView* first = pane->ListView();
    const HWND firstWindow = first->Handle();
    pane->SetProps(Look("style0.ini", "[Params]\r\nTreeSize=200\r\nPropListSize=100\r\n"));
    EXPECT_NE(pane->ListView()->Handle(), firstWindow) << "a new element list for the new look";
    EXPECT_FALSE(IsWindow(firstWindow)) << "the old one is gone";
    EXPECT_EQ(pane->Layout().tree.width, 150);
    EXPECT_EQ(pane->Layout().properties.height, 80);
    EXPECT_FALSE(pane->Layout().toolBar.visible) << "ToolBarSize missing: no tool bar";
    EXPECT_EQ(pane->Layout().statusBar.top, 0);

    // Each view takes its own section's font; a section without one keeps the view's.
    pane->SetProps(Look("fonts.ini",
                        "[Params]\r\n[TreeView]\r\nTextFontName=Courier New\r\nTextFontSize=-19\r\n"
                        "[ListView]\r\nTextFontSize=-23\r\n[PropListView]\r\nTextFontName=Arial\r\n"));
    struct FontCase {
        HWND window;
        const char* face; // null: whatever the view had
        int height;       // 0: whatever the view had
    } fonts[] = {{TreeWindow(), "Courier New", -19},
                 {pane->ListView()->Handle(), nullptr, -23},
                 {pane->PropertyList()->Handle(), "Arial", 0}};
    for (const FontCase& f : fonts) {
        LOGFONTA lf{};
        const HFONT font = reinterpret_cast<HFONT>(SendMessageA(f.window, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr) << f.height;
        ASSERT_NE(GetObjectA(font, sizeof lf, &lf), 0);
        if (f.face) EXPECT_STREQ(lf.lfFaceName, f.face);
        if (f.height) EXPECT_EQ(lf.lfHeight, f.height) << lf.lfFaceName;
    }

    // Missing saved sizes read as 0: tree and property area hidden with their splitters.
    Options("");
    pane->SetProps(Look("bare.ini", "[Params]\r\n"));
    EXPECT_FALSE(pane->Layout().tree.visible);
    EXPECT_FALSE(pane->Layout().treeSplitter.visible);
    EXPECT_FALSE(pane->Layout().properties.visible);
    EXPECT_FALSE(pane->Layout().propertySplitter.visible);
    EXPECT_FALSE(IsWindowVisible(TreeWindow()));
    EXPECT_EQ(pane->Layout().list, (PaneRect{0, 13, 600, 487, true}));

    // Favourites only: no top area, no splitters; the look's sizes stay.
    // The special lists made on disk show in the tree, as the program has it.
    plist::Hooks().treeHasRoot = [](TPListTree* t) { return t && t->LibraryRoot(); };
    plist::Hooks().treeAddRootChild = [](TPListTree* t, const std::string& name, int image) {
        if (t) (void)t->AddLibraryRootChild(name, image);
    };
    pane->SetProps(
        Look("fav.ini", "[Params]\r\nTreeSize=120\r\nToolBarSize=1\r\n[ListView]\r\nControlStyle=1\r\n"));
    EXPECT_FALSE(pane->Layout().toolBar.visible);
    EXPECT_FALSE(pane->Layout().statusBar.visible);
    EXPECT_FALSE(pane->Layout().treeSplitter.visible);
    EXPECT_EQ(pane->Layout().tree, (PaneRect{0, 0, 120, 500, true}));
    EXPECT_TRUE(pane->ListView()->ReportStyle()) << "the list's own look applied";
    // ... and the library's "Favorites", made for it, selected and shown in the list.
    EXPECT_TRUE(Read(L("dirinfo.di")).find("Favorites") != std::string::npos) << Read(L("dirinfo.di"));
    const HTREEITEM favorites = TreeView_GetSelection(TreeWindow());
    ASSERT_NE(favorites, nullptr);
    EXPECT_EQ(pane->Tree()->Text(favorites), "Favorites");
    EXPECT_EQ(pane->Tree()->Parent(favorites), pane->Tree()->LibraryRoot());
    EXPECT_TRUE(PumpUntil([&] { return pane->ListView()->ShownNode() == favorites; }, Bound{20000},
                          "\"Favorites\" shown in the list"));
}

TEST_F(PlaylistPane, DraggingASplitterSavesTheNewSizeAndASliverHidesItsPart) {
    Options("Area1Height=60\r\nPListTreeWidth=200\r\n");
    pane->SetProps(Look("look.ini", "[Params]\r\nToolBarSize=1\r\n"));
    ASSERT_EQ(pane->Layout().tree.width, 200);
    int layoutChanges = 0;
    pane->OnLayoutChange = [&] { ++layoutChanges; };
    ASSERT_TRUE(zul::testing::WaitForeground(form.GetHandle()));
    // The splitter is one pixel wide at x = 200 of the pane, under the top bars.
    POINT at{200, 200};
    ClientToScreen(pane->GetHandle(), &at);
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " mousedown 1"));
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(at.x + 40) + " " + std::to_string(at.y)));
    ASSERT_TRUE(
        Xdotool("mousemove " + std::to_string(at.x + 80) + " " + std::to_string(at.y) + " mouseup 1"));
    ASSERT_TRUE(PumpUntil([&] { return layoutChanges == 1; }, Bound{10000}, "the splitter released"));
    EXPECT_EQ(pane->Layout().tree.width, 280);
    EXPECT_EQ(WindowWidth(TreeWindow()), 280);
    EXPECT_NE(OptionsText().find("PListTreeWidth=280"), std::string::npos) << OptionsText();
    EXPECT_NE(OptionsText().find("Area1Height=60"), std::string::npos) << OptionsText();

    // Dragged to a sliver, a part is hidden with its splitter, as its
    // Playlist Options item hides it, and the size saved is 0.
    auto drag = [&](POINT from, POINT to, int changes) {
        ClientToScreen(pane->GetHandle(), &from);
        ClientToScreen(pane->GetHandle(), &to);
        if (auto r = Xdotool("mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) +
                             " mousedown 1 mousemove " + std::to_string((from.x + to.x) / 2) + " " +
                             std::to_string((from.y + to.y) / 2) + " mousemove " + std::to_string(to.x) +
                             " " + std::to_string(to.y) + " mouseup 1");
            !r)
            return r;
        return PumpUntil([&] { return layoutChanges == changes; }, Bound{10000}, "the splitter released");
    };
    ASSERT_TRUE(drag({280, 200}, {0, 200}, 2));
    EXPECT_EQ(pane->Layout().tree.width, 0);
    EXPECT_FALSE(pane->Layout().treeSplitter.visible);
    EXPECT_FALSE(IsWindowVisible(TreeWindow()));
    EXPECT_NE(OptionsText().find("PListTreeWidth=0"), std::string::npos) << OptionsText();
    const int splitterTop = pane->Layout().propertySplitter.top;
    ASSERT_TRUE(pane->Layout().propertySplitter.visible);
    ASSERT_TRUE(drag({300, splitterTop}, {300, 499}, 3));
    EXPECT_EQ(pane->Layout().properties.height, 0);
    EXPECT_FALSE(pane->Layout().propertySplitter.visible);
    EXPECT_NE(OptionsText().find("Area1Height=0"), std::string::npos) << OptionsText();
}

TEST_F(PlaylistPane, TheNetworkRootsAddLinkRowOpensTheAddLinkDialog) {
    Write(L("Net.inf"), "[Network Links]\r\nAdd Link=\r\nAlice=127.0.0.2\r\n");
    Options("Area1Height=40\r\nPListTreeWidth=200\r\n");
    pane->SetProps(Look("look.ini", "[Params]\r\n"));
    TPListTree& tree = *pane->Tree();
    TPListView& list = *pane->ListView();
    ASSERT_NE(tree.NetworkRoot(), nullptr);
    list.ShowNode(tree.NetworkRoot(), true);
    ASSERT_TRUE(PumpUntil(
        [&] { return list.ShownNode() == tree.NetworkRoot() && ListView_GetItemCount(list.Handle()) == 2; },
        Bound{20000}, "the network root's rows"));
    ASSERT_EQ(Row(0), "Add Link");
    int shown = 0;
    vcl::SetModalHook([&](vcl::TForm& f) {
        if (auto* dialog = dynamic_cast<TAddNetLinkForm*>(&f)) {
            ++shown;
            dialog->CancelButton.Click();
        }
    });
    struct Restore {
        ~Restore() { vcl::SetModalHook(nullptr); }
    } restore;
    ASSERT_TRUE(ReadyForInput());
    ASSERT_TRUE(ClickRow(0, "Return"));
    ASSERT_TRUE(PumpUntil([&] { return shown == 1; }, Bound{10000}, "the add-link dialog"));
    EXPECT_TRUE(
        PumpUntil([&] { return GetFocus() == list.Handle(); }, Bound{10000}, "the list focused again"));
    EXPECT_EQ(list.ShownNode(), tree.NetworkRoot()) << "the row opens nothing else";
    EXPECT_EQ(Read(L("Net.inf")), std::string("[Network Links]\r\nAdd Link=\r\nAlice=127.0.0.2\r\n"));
}

TEST_F(PlaylistPane, TheListShowsTheTreesNodesAndFollowsItsExpansions) {
    Options("Area1Height=40\r\nPListTreeWidth=200\r\n");
    pane->SetProps(Look("look.ini", "[Params]\r\n"));
    TPListTree& tree = *pane->Tree();
    ASSERT_NE(tree.LibraryRoot(), nullptr) << "the look built the tree's roots";
    TPListView& list = *pane->ListView();
    ASSERT_TRUE(PumpUntil([&] { return list.ShownNode() == tree.LibraryRoot() && list.FillCount() >= 1; },
                          Bound{20000}, "the library root shown"));
    ASSERT_EQ(ListView_GetItemCount(list.Handle()), 1);
    EXPECT_EQ(Row(0), "Rock") << "a root has no \"..\" row";

    // Opening "Rock" from the list: its list "Best" and its element "Solo".
    ListView_SetItemState(list.Handle(), 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.OpenSelectedRow();
    HTREEITEM rock = tree.FindNodeByPath(L("Rock"));
    ASSERT_NE(rock, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return list.ShownNode() == rock; }, Bound{20000}, "\"Rock\" shown"));
    ASSERT_EQ(ListView_GetItemCount(list.Handle()), 3);
    EXPECT_EQ(Row(0), "..");
    EXPECT_EQ(Row(1), "Best");
    EXPECT_EQ(Row(2), "Solo");

    // A move in "Best" goes through the tree's items and into the list file.
    HTREEITEM best = tree.FindNodeByPath(L("Rock\\Best"));
    ASSERT_NE(best, nullptr);
    list.ShowNode(best, false);
    ASSERT_TRUE(PumpUntil([&] { return list.ShownNode() == best; }, Bound{20000}, "\"Best\" shown"));
    ASSERT_TRUE(zul::testing::WaitForeground(form.GetHandle()));
    ASSERT_TRUE(ClickRow(2, "alt+Up"));
    ASSERT_TRUE(PumpUntil([&] { return tree.Text(tree.FirstChild(best)) == "Two"; }, Bound{10000},
                          "the tree's items moved"));
    EXPECT_EQ(Row(1), "Two");
    EXPECT_NE(Read(L("Rock\\Best")).find("1=Two\r\n2=One"), std::string::npos) << Read(L("Rock\\Best"));

    // A row whose node goes keeps what it showed until the list fills again.
    const int fills = list.FillCount();
    HTREEITEM one = tree.FindNodeByPath(L("Rock\\Best\\One"));
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(tree.RemoveElementNode(one), 0);
    EXPECT_EQ(Row(2), "One");
    list.RefreshCurrent();
    ASSERT_TRUE(PumpUntil([&] { return list.FillCount() > fills; }, Bound{20000}, "\"Best\" filled again"));
    EXPECT_EQ(ListView_GetItemCount(list.Handle()), 2);
    EXPECT_EQ(Row(1), "Two");
}

TEST_F(PlaylistPane, ATreeNodeDroppedOnTheListMovesIntoTheShownNodeOrTheFolderRowUnderIt) {
    // Root List: Rock (Best, Solo), Pop (Hit), Jazz (a folder); a link to another user.
    Write(L("dirinfo.di"), "[List]\r\n1=Rock\r\n2=Pop\r\n3=Jazz\r\n");
    Write(L("Net.inf"), "[Network Links]\r\nAdd Link=\r\nAlice=127.0.0.2\r\n");
    Write(L("Pop"), "[List]\r\n1=Hit\r\n\r\n[Hit]\r\nPath=c:\\hit.mp3\r\n");
    Folder(L("Jazz"), "[List]\r\n", "[List]\r\n");
    Options("Area1Height=40\r\nPListTreeWidth=250\r\n");
    pane->SetProps(Look("look.ini", "[Params]\r\n"));
    TPListTree& tree = *pane->Tree();
    TPListView& list = *pane->ListView();
    ASSERT_TRUE(PumpUntil([&] { return list.ShownNode() == tree.LibraryRoot() && list.FillCount() >= 1; },
                          Bound{20000}, "the library root shown"));
    ASSERT_EQ(ListView_GetItemCount(list.Handle()), 3);
    const HTREEITEM rock = tree.FindNodeByPath(L("Rock"));
    ASSERT_NE(rock, nullptr);
    TreeView_Expand(TreeWindow(), rock, TVE_EXPAND);
    ASSERT_TRUE(ReadyForInput());
    // One xdotool run: the tree's own drag detection takes the first move.
    auto drag = [&](HTREEITEM node, POINT to) {
        const std::string from = zul::library::testing::At(tree, node);
        const int x = std::stoi(from.substr(0, from.find(' '))),
                  y = std::stoi(from.substr(from.find(' ') + 1));
        ClientToScreen(list.Handle(), &to);
        return Xdotool("mousemove " + from + " mousedown 1 sleep 0.3 mousemove " + std::to_string(x + 12) +
                       " " + std::to_string(y) + " sleep 0.3 mousemove " + std::to_string(to.x) + " " +
                       std::to_string(to.y) + " sleep 0.3 mouseup 1");
    };
    auto rowPoint = [&](int row) {
        RECT rc{};
        ListView_GetItemRect(list.Handle(), row, &rc, LVIR_LABEL);
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    };
    const POINT below{40, 200}; // under the three rows

    // Pop already lies in the shown root: refused, nothing moves.
    const HTREEITEM pop = tree.FindNodeByPath(L("Pop"));
    ASSERT_TRUE(drag(pop, below));
    EXPECT_TRUE(PumpUntil([&] { return GetCapture() != TreeWindow(); }, Bound{10000}, "the drag ended"));
    EXPECT_TRUE(tree.Contains(pop));
    EXPECT_EQ(Read(L("dirinfo.di")), "[List]\r\n1=Rock\r\n2=Pop\r\n3=Jazz\r\n");

    // Best from Rock onto the row of the folder Jazz: it moves into Jazz.
    const HTREEITEM best = tree.FindNodeByPath(L("Rock\\Best"));
    ASSERT_NE(best, nullptr);
    ASSERT_EQ(Row(2), "Jazz");
    ASSERT_TRUE(drag(best, rowPoint(2)));
    ASSERT_TRUE(PumpUntil([&] { return !tree.Contains(best); }, Bound{10000}, "Best moved"));
    EXPECT_TRUE(std::filesystem::exists(L("Jazz\\Best")));
    EXPECT_FALSE(std::filesystem::exists(L("Rock\\Best")));
    EXPECT_EQ(list.ShownNode(), tree.LibraryRoot()) << "the list stays where it was";

    // Solo from Rock below the rows: it moves into the shown root list.
    const HTREEITEM solo = tree.FindNodeByPath(L("Rock\\Solo"));
    ASSERT_NE(solo, nullptr);
    ASSERT_TRUE(drag(solo, below));
    ASSERT_TRUE(PumpUntil([&] { return !tree.Contains(solo); }, Bound{10000}, "Solo moved"));
    EXPECT_NE(Read(L("_Lists")).find("[Solo]"), std::string::npos) << Read(L("_Lists"));
    EXPECT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list.Handle()) == 4; }, Bound{20000},
                          "the shown root's new row"));

    // The network's list: its rows refuse the node, its first row and the
    // space below take it, and the drop adds nothing there and moves nothing.
    list.ShowNode(tree.NetworkRoot(), false);
    ASSERT_TRUE(PumpUntil(
        [&] { return list.ShownNode() == tree.NetworkRoot() && ListView_GetItemCount(list.Handle()) == 2; },
        Bound{20000}, "the network's rows"));
    const HTREEITEM hit = tree.FindNodeByPath(L("Pop\\Hit"));
    ASSERT_NE(hit, nullptr);
    TreeView_Expand(TreeWindow(), tree.Parent(hit), TVE_EXPAND);
    auto over = [&](POINT at) {
        ClientToScreen(list.Handle(), &at);
        return pane->Edit()->outsideDropTarget(at, hit);
    };
    EXPECT_EQ(over(rowPoint(0)), tree.NetworkRoot()) << "the first row";
    EXPECT_EQ(over(below), tree.NetworkRoot()) << "below the rows";
    EXPECT_EQ(over(rowPoint(1)), nullptr) << "the link's row";
    const std::string netInf = Read(L("Net.inf"));
    ASSERT_TRUE(drag(hit, rowPoint(0)));
    EXPECT_TRUE(PumpUntil([&] { return GetCapture() != TreeWindow(); }, Bound{10000}, "the drag ended"));
    EXPECT_TRUE(tree.Contains(hit)) << "the node stays where it was";
    EXPECT_NE(Read(L("Pop")).find("[Hit]"), std::string::npos) << Read(L("Pop"));
    EXPECT_EQ(Read(L("Net.inf")), netInf);
    EXPECT_EQ(list.ShownNode(), tree.NetworkRoot());
}

TEST_F(PlaylistPane, TheListsKeysCopyPasteAndDeleteItsSelectedRows) {
    Options("Area1Height=40\r\nPListTreeWidth=200\r\n");
    pane->SetProps(Look("look.ini", "[Params]\r\n"));
    TPListTree& tree = *pane->Tree();
    TPListView& list = *pane->ListView();
    HTREEITEM best = tree.FindNodeByPath(L("Rock\\Best"));
    HTREEITEM rock = tree.FindNodeByPath(L("Rock"));
    ASSERT_TRUE(best && rock);
    // A tree without a selection selects its first node when it gets the
    // focus, which the list, still empty, would then show in place of the
    // node asked for below: the tree has its selection before.
    TreeView_SelectItem(tree.Handle(), tree.LibraryRoot());
    ASSERT_TRUE(ReadyForInput());

    // Ctrl+C on the row "Two" of "Best" puts its node into the node clipboard.
    list.ShowNode(best, false);
    ASSERT_TRUE(
        PumpUntil([&] { return list.ShownNode() == best && ListView_GetItemCount(list.Handle()) == 3; },
                  Bound{20000}, "\"Best\" shown"));
    const HTREEITEM two = tree.FirstChild(best) ? tree.NextSibling(tree.FirstChild(best)) : nullptr;
    ASSERT_TRUE(two);
    ASSERT_TRUE(ClickRow(2, "ctrl+c"));
    ASSERT_TRUE(PumpUntil([&] { return NodeClipboard().source == std::vector<HTREEITEM>{two}; }, Bound{10000},
                          "the row copied"));

    // Ctrl+V on the element row "Solo" of "Rock" pastes into Rock's own list.
    list.ShowNode(rock, false);
    ASSERT_TRUE(
        PumpUntil([&] { return list.ShownNode() == rock && ListView_GetItemCount(list.Handle()) == 3; },
                  Bound{20000}, "\"Rock\" shown"));
    ASSERT_TRUE(ClickRow(2, "ctrl+v"));
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list.Handle()) == 4; }, Bound{20000},
                          "the pasted row shown"));
    EXPECT_NE(Read(L("Rock\\_Rock")).find("2=Two\r\n"), std::string::npos) << Read(L("Rock\\_Rock"));
    EXPECT_NE(Read(L("Rock\\Best")).find("Two"), std::string::npos) << "a copy keeps its source";

    // Del on the row "Solo" removes it from the list file and the rows. The
    // click comes a double-click time after the last one on this spot: sooner
    // it would be the second half of a double click, which opens the row.
    ASSERT_EQ(Row(2), "Solo");
    zul::testkit::PumpPastDoubleClick();
    ASSERT_TRUE(ClickRow(2, "Delete"));
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list.Handle()) == 3; }, Bound{20000},
                          "the deleted row gone"));
    EXPECT_EQ(Read(L("Rock\\_Rock")).find("Solo"), std::string::npos) << Read(L("Rock\\_Rock"));
    EXPECT_EQ(Row(2), "Two");
}

TEST_F(PlaylistPane, TheLinkedListFollowsTheTreeAndBothViewsShareTabAndInsertKeys) {
    Options("Area1Height=40\r\nPListTreeWidth=200\r\nTreeListLink=No\r\n");
    pane->SetProps(Look("look.ini", "[Params]\r\n"));
    TPListTree& tree = *pane->Tree();
    TPListView& list = *pane->ListView();
    const HTREEITEM rock = tree.FindNodeByPath(L("Rock")), best = tree.FindNodeByPath(L("Rock\\Best"));
    ASSERT_TRUE(rock && best);
    TreeView_Expand(tree.Handle(), rock, TVE_EXPAND);
    ASSERT_TRUE(PumpUntil([&] { return list.ShownNode() == tree.LibraryRoot(); }, Bound{20000},
                          "the library root shown"));
    ASSERT_TRUE(ReadyForInput());

    // Not linked: the selection moves, the list keeps what it shows.
    ASSERT_TRUE(ClickNode(rock, ""));
    ASSERT_TRUE(PumpUntil([&] { return TreeView_GetSelection(tree.Handle()) == rock; }, Bound{10000},
                          "\"Rock\" selected"));
    zul::testkit::PumpPastDoubleClick();
    EXPECT_EQ(list.ShownNode(), tree.LibraryRoot());

    // Linked through the menu's Playlist Options: the list shows the
    // selection at once, and then each node selected in the tree.
    TPListPopupMenu& menu = *pane->PopupMenu();
    menu.Prepare();
    EXPECT_NE(menu.Describe().find("Linked Tree-List]"), std::string::npos) << menu.Describe();
    menu.Run(zul::library::LibraryCommand::LinkedTreeList);
    EXPECT_NE(OptionsText().find("TreeListLink=Yes"), std::string::npos) << OptionsText();
    ASSERT_TRUE(PumpUntil([&] { return list.ShownNode() == rock; }, Bound{20000}, "the selection shown"));
    menu.Prepare();
    EXPECT_NE(menu.Describe().find("Linked Tree-List(on)"), std::string::npos) << menu.Describe();
    for (HTREEITEM node : {best, rock}) {
        ASSERT_TRUE(ClickNode(node, ""));
        ASSERT_TRUE(PumpUntil([&] { return list.ShownNode() == node && list.FillCount() >= 1; }, Bound{20000},
                              "the selected node shown in the list"))
            << tree.Text(node);
        zul::testkit::PumpPastDoubleClick();
    }

    // Tab moves the focus from the tree to the list and back.
    SetFocus(tree.Handle());
    ASSERT_TRUE(Xdotool("key Tab"));
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == list.Handle(); }, Bound{10000}, "the list focused"));
    ASSERT_TRUE(Xdotool("key Tab"));
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == tree.Handle(); }, Bound{10000}, "the tree focused"));

    // Ctrl+Insert copies the selection of either view; Shift+Insert in the
    // tree pastes into its selected node.
    ASSERT_TRUE(ClickNode(best, "ctrl+Insert"));
    ASSERT_TRUE(PumpUntil([&] { return NodeClipboard().source == std::vector<HTREEITEM>{best}; },
                          Bound{10000}, "the tree's node copied"));
    ASSERT_TRUE(
        PumpUntil([&] { return list.ShownNode() == best && ListView_GetItemCount(list.Handle()) == 3; },
                  Bound{20000}, "\"Best\" shown"));
    const HTREEITEM two = tree.NextSibling(tree.FirstChild(best));
    ASSERT_TRUE(two);
    ASSERT_TRUE(ClickRow(2, "ctrl+Insert"));
    ASSERT_TRUE(PumpUntil([&] { return NodeClipboard().source == std::vector<HTREEITEM>{two}; }, Bound{10000},
                          "the list's row copied"));
    zul::testkit::PumpPastDoubleClick();
    ASSERT_TRUE(ClickNode(rock, "shift+Insert"));
    ASSERT_TRUE(PumpUntil([&] { return Read(L("Rock\\_Rock")).find("Two") != std::string::npos; },
                          Bound{20000}, "the row pasted into the tree's node"))
        << Read(L("Rock\\_Rock"));
}

// Linked, the tree goes where the list goes: a folder opened from its row
// is selected in the tree; back up through "..", the parent is selected and
// the folder left is folded, while the list keeps the row it came from.
TEST_F(PlaylistPane, TheLinkedTreeFollowsTheListIntoAFolderAndBackUp) {
    Options("Area1Height=40\r\nPListTreeWidth=200\r\n");
    pane->SetProps(Look("look.ini", "[Params]\r\n"));
    TPListTree& tree = *pane->Tree();
    TPListView& list = *pane->ListView();
    const HTREEITEM root = tree.LibraryRoot(), rock = tree.FindNodeByPath(L("Rock"));
    ASSERT_TRUE(root && rock);
    ASSERT_TRUE(PumpUntil([&] { return list.ShownNode() == root && list.FillCount() >= 1; }, Bound{20000},
                          "the library root shown"));
    // The tree's selection is the list's (a tree without one takes its first
    // node when it gets the focus, which a linked list would then show).
    TreeView_SelectItem(tree.Handle(), root);
    pane->PopupMenu()->Run(zul::library::LibraryCommand::LinkedTreeList);
    ASSERT_TRUE(pane->Edit()->state.linked);
    ASSERT_EQ(Row(0), "Rock");
    ASSERT_TRUE(ReadyForInput());
    RECT rc{};
    ListView_GetItemRect(list.Handle(), 0, &rc, LVIR_LABEL);
    POINT at{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(list.Handle(), &at);
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                        " click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(
        PumpUntil([&] { return list.ShownNode() == rock && TreeView_GetSelection(tree.Handle()) == rock; },
                  Bound{20000}, "\"Rock\" shown and selected in the tree"))
        << tree.Text(list.ShownNode());
    EXPECT_EQ(ListView_GetNextItem(list.Handle(), -1, LVNI_SELECTED), 0) << "its first row";
    TreeView_Expand(tree.Handle(), rock, TVE_EXPAND);
    ASSERT_TRUE(TreeView_GetItemState(tree.Handle(), rock, TVIS_EXPANDED) & TVIS_EXPANDED);

    const int fills = list.FillCount();
    zul::testkit::PumpPastDoubleClick();
    ASSERT_TRUE(Xdotool("key BackSpace"));
    ASSERT_TRUE(
        PumpUntil([&] { return list.ShownNode() == root && TreeView_GetSelection(tree.Handle()) == root; },
                  Bound{20000}, "the root shown and selected in the tree"));
    EXPECT_FALSE(TreeView_GetItemState(tree.Handle(), rock, TVIS_EXPANDED) & TVIS_EXPANDED) << "Rock folded";
    EXPECT_EQ(ListView_GetNextItem(list.Handle(), -1, LVNI_SELECTED), 0) << "the row of the folder left";
    // The tree's move was the list's own: the list is not filled again for it.
    zul::testkit::PumpPastDoubleClick();
    EXPECT_EQ(list.FillCount(), fills + 1);
    EXPECT_EQ(ListView_GetNextItem(list.Handle(), -1, LVNI_SELECTED), 0);
}

// Without a data files folder no data files are copied, and the options say so.
TEST_F(PlaylistPane, CopyingDataFilesNeedsADataFilesFolder) {
    struct Case {
        const char* options;
        bool copies;
        const char* stored;
    } cases[] = {
        {"[TreeSettings]\r\nCopySourceFiles=Yes\r\n", false, "No"},
        {"[TreeSettings]\r\n", false, "No"},
        {"[Directories]\r\nData Files Directory=C:\\Data\r\n[TreeSettings]\r\nCopySourceFiles=yes\r\n", true,
         "yes"},
        {"[Directories]\r\nData Files Directory=C:\\Data\r\n[TreeSettings]\r\nCopySourceFiles=No\r\n", false,
         "No"},
    };
    for (const Case& c : cases) {
        pane.reset();
        Write(prog + "\\Options.ini", c.options);
        zul::SetOptionsPlatform(options.get());
        pane = std::make_unique<TPTreeListView>(form.GetHandle());
        pane->HandleNeeded();
        ASSERT_NE(pane->Edit(), nullptr);
        EXPECT_EQ(pane->Edit()->state.copyDataFiles, c.copies) << c.options;
        EXPECT_EQ(TIniFile(prog + "\\Options.ini").ReadString("TreeSettings", "CopySourceFiles", "<none>"),
                  c.stored)
            << c.options;
    }
}

TEST_F(PlaylistPane, PlaylistOptionsHideAndShowTheWindowsAndKeepTheSizes) {
    Options("Area1Height=50\r\nPListTreeWidth=200\r\n");
    pane->SetProps(Look("look.ini", "[Params]\r\n"));
    TPListPopupMenu& menu = *pane->PopupMenu();
    const HWND tree = TreeWindow();
    const HWND list = pane->ListView()->Handle();
    const HWND props = pane->PropertyList()->Handle();
    using C = zul::library::LibraryCommand;
    auto shown = [](HWND w) { return IsWindowVisible(GetParent(w)) != FALSE; };
    struct Step {
        C command;
        bool tree, list, props;
        const char* checks; // the submenu as it then reads
        const char* saved;  // Options.ini's sizes then
    } steps[] = {
        {C::TreeWindow, false, true, true, "Tree Window,List Window(on),Properties Window(on)",
         "Area1Height=50\r\nPListTreeWidth=0"},
        {C::TreeWindow, true, true, true, "Tree Window(on),List Window(on),Properties Window(on)",
         "Area1Height=50\r\nPListTreeWidth=300"},
        {C::ListWindow, true, false, true, "Tree Window(on),List Window,Properties Window(on)",
         "Area1Height=50\r\nPListTreeWidth=600"},
        {C::ListWindow, true, true, true, "Tree Window(on),List Window(on),Properties Window(on)",
         "Area1Height=50\r\nPListTreeWidth=300"},
        {C::PropertiesWindow, true, true, false, "Tree Window(on),List Window(on),Properties Window",
         "Area1Height=0\r\nPListTreeWidth=300"},
        {C::PropertiesWindow, true, true, true, "Tree Window(on),List Window(on),Properties Window(on)",
         "Area1Height=100\r\nPListTreeWidth=300"},
    };
    for (const Step& s : steps) {
        menu.Prepare();
        ASSERT_TRUE(menu.Available(s.command));
        menu.Run(s.command);
        EXPECT_EQ(shown(tree), s.tree) << s.checks;
        EXPECT_EQ(shown(list), s.list) << s.checks;
        EXPECT_EQ(shown(props), s.props) << s.checks;
        menu.Prepare();
        EXPECT_NE(menu.Describe().find(std::string("Playlist Options[") + s.checks), std::string::npos)
            << menu.Describe();
        EXPECT_NE(OptionsText().find(s.saved), std::string::npos) << OptionsText();
    }

    // The favourites-only look keeps the window toggles off.
    pane->SetProps(Look("fav.ini", "[Params]\r\n[ListView]\r\nControlStyle=1\r\n"));
    pane->PopupMenu()->Prepare();
    EXPECT_NE(pane->PopupMenu()->Describe().find(
                  "Playlist Options[Tree Window(off),List Window(off)(on),Properties Window(off),-,Linked "
                  "Tree-List]"),
              std::string::npos)
        << pane->PopupMenu()->Describe();
}

TEST_F(PlaylistPane, ThePropertyListShowsTheSelectionAndEditsTheDoubleClickedRow) {
    using Rows = std::vector<zul::library::PropertyRow>;
    Options("Area1Height=160\r\nPListTreeWidth=200\r\n");
    pane->SetProps(Look("look.ini", "[Params]\r\n"));
    TPListTree& tree = *pane->Tree();
    TPropertyList& props = *pane->PropertyList();
    ASSERT_TRUE(PumpUntil(
        [&] {
            return props.Rows() == Rows{{"", ""}};
        },
        Bound{20000}, "the library root's single empty row"));
    EXPECT_EQ(ListView_GetColumnWidth(props.Handle(), 0), 70);

    TreeView_SelectItem(tree.Handle(), tree.NetworkRoot());
    ASSERT_TRUE(PumpUntil(
        [&] {
            return props.Rows() == Rows{{"Section contains references to network Users", ""}};
        },
        Bound{20000}, "the network root's explanation"));
    EXPECT_GT(ListView_GetColumnWidth(props.Handle(), 0), 70) << "the name column fits the explanation";

    // Walking over "Rock" to "Best" reads only where the selection rests.
    const HTREEITEM rock = tree.FindNodeByPath(L("Rock"));
    const HTREEITEM best = tree.FindNodeByPath(L("Rock\\Best"));
    ASSERT_NE(best, nullptr);
    const int fills = props.FillCount();
    TreeView_SelectItem(tree.Handle(), rock);
    TreeView_SelectItem(tree.Handle(), best);
    const Rows bestRows{{"Music File", ""},   {"Image", ""},       {"Info", ""},    {"Icon", ""},
                        {"ShortKey", "None"}, {"Owner", "My own"}, {"Name", "Best"}};
    ASSERT_TRUE(PumpUntil([&] { return props.Rows() == bestRows; }, Bound{20000}, "the rows of \"Best\""));
    EXPECT_EQ(props.FillCount(), fills + 1) << "\"Rock\" was passed over";

    // A double click on the Icon row opens the dialog at the icon field; the
    // new icon is stored and shown.
    int dialogs = 0;
    vcl::SetModalHook([&](vcl::TForm& f) {
        auto* d = dynamic_cast<TForm4*>(&f);
        ASSERT_NE(d, nullptr);
        ++dialogs;
        EXPECT_EQ(d->Edit2.GetText(), "Best");
        EXPECT_EQ(d->PageControl1.ActivePage(), 3);
        EXPECT_EQ(GetFocus(), d->Edit6.GetHandle());
        d->Edit6.SetText("c:\\icons\\best.ico");
        d->Button2.Click();
    });
    ASSERT_TRUE(zul::testing::WaitForeground(form.GetHandle()));
    auto doubleClickRow = [&](int row) {
        RECT rc{};
        ListView_GetItemRect(props.Handle(), row, &rc, LVIR_LABEL);
        POINT at{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ClientToScreen(props.Handle(), &at);
        return Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                       " click --repeat 2 1");
    };
    ASSERT_TRUE(doubleClickRow(3));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return dialogs == 1 && props.Rows().size() == 7 &&
                   props.Rows()[3].second == "c:\\icons\\best.ico";
        },
        Bound{20000}, "the new icon shown"));
    EXPECT_NE(Read(L("Rock\\dirinfo.di")).find("Icon=c:\\icons\\best.ico"), std::string::npos)
        << Read(L("Rock\\dirinfo.di"));

    // Rows of a root open no dialog.
    TreeView_SelectItem(tree.Handle(), tree.NetworkRoot());
    ASSERT_TRUE(PumpUntil([&] { return props.Rows().size() == 1; }, Bound{20000}, "the network root shown"));
    ASSERT_TRUE(doubleClickRow(0));
    // Given the time the first double click took to open its dialog.
    EXPECT_FALSE(PumpUntil([&] { return dialogs != 1; }, Bound{2000}, "a dialog for a root"));
    EXPECT_EQ(dialogs, 1);
    vcl::SetModalHook(nullptr);
}

// Pictures handed to the play list as its background, as the play list page
// receives them.
std::vector<std::string> g_playlistPictures;

LRESULT CALLBACK PictureReceiver(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_BK_PLAYLIST_PICTURE) return DefWindowProcA(w, msg, wParam, lParam);
    auto* text = reinterpret_cast<char*>(lParam);
    g_playlistPictures.emplace_back(text && zul::IsHandedOut(text) ? text : "<none>");
    if (text) (void)zul::TakeBackBlock(text);
    return 0;
}

TEST_F(PlaylistPane, ThePropertyListSetsThePaneBackgroundFromTheNodeItsParentOrTheDefault) {
    using Rows = std::vector<zul::library::PropertyRow>;
    const std::string rockPicture = prog + "\\rock.jpg", onePicture = prog + "\\one.jpg",
                      defaultPicture = prog + "\\default.jpg";
    for (const std::string& p : {rockPicture, onePicture, defaultPicture})
        Write(p, "JPEGDATA");
    Write(L("dirinfo.di"), "[List]\r\n1=Rock\r\n\r\n[Rock]\r\nImage=" + rockPicture + "\r\n");
    Write(L("Rock\\Best"), "[List]\r\n1=One\r\n2=Two\r\n\r\n[One]\r\nPath=c:\\1.mp3\r\nImage=" + onePicture +
                               "\r\n\r\n[Two]\r\nPath=c:\\2.mp3\r\n");
    Write(prog + "\\Options.ini", "[OptionsSheet]\r\nShowPlayLengths=No\r\nShowPlaylistBK=Yes\r\n"
                                  "[TreeSettings]\r\nArea1Height=160\r\nPListTreeWidth=200\r\n"
                                  "Default bkImage=" +
                                      defaultPicture + "\r\n");
    zul::SetOptionsPlatform(options.get());
    WNDCLASSA wc{};
    wc.lpfnWndProc = PictureReceiver;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZulPaneBackgroundReceiver";
    RegisterClassA(&wc);
    const HWND receiver =
        CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(receiver, nullptr);
    g_playlistPictures.clear();
    // A play list page that shows the desktop is open.
    zul::net::BkPictureTargets targets;
    targets.NeedForPlaylist = [] { return true; };
    targets.PlaylistControl = receiver;
    zul::net::SetBkPictureTargets(targets);

    pane->SetProps(Look("look.ini", "[Params]\r\n"));
    TPListTree& tree = *pane->Tree();
    TPropertyList& props = *pane->PropertyList();
    // The library root, shown first, has no Image: the default.
    TPListView& list = *pane->ListView();
    ASSERT_TRUE(PumpUntil(
        [&] {
            return list.ShownNode() == tree.LibraryRoot() && list.FillCount() > 0 &&
                   !g_playlistPictures.empty() && props.Rows() == Rows{{"", ""}};
        },
        Bound{20000}, "the library root's background"));
    EXPECT_EQ(g_playlistPictures.back(), defaultPicture);
    const struct {
        const char* node;
        const std::string& background;
        const char* why;
    } cases[] = {
        {"Rock", rockPicture, "a folder's own Image"},
        {"Rock\\Best", rockPicture, "a list without one takes its parent's"},
        {"Rock\\Best\\One", onePicture, "an element's own Image"},
        {"Rock\\Best\\Two", defaultPicture, "neither the element nor its list has one: the default"},
        {"Rock\\Best", rockPicture, "the parent's Image again"},
    };
    for (const auto& c : cases) {
        const HTREEITEM node = tree.FindNodeByPath(L(c.node));
        ASSERT_NE(node, nullptr) << c.node;
        const int fills = props.FillCount(), applied = props.BackgroundsApplied();
        // Selected as the user does: the element list follows, and with it
        // the property list.
        TreeView_SelectItem(tree.Handle(), node);
        EXPECT_TRUE(PumpUntil(
            [&] {
                return props.FillCount() > fills && props.BackgroundsApplied() > applied &&
                       !g_playlistPictures.empty() && g_playlistPictures.back() == c.background;
            },
            Bound{20000}, c.why))
            << c.node << ": chose " << props.Background() << ", fills " << props.FillCount() - fills
            << ", pictures " << g_playlistPictures.size() << ", rows " << props.Rows().size() << ", workers "
            << tree.WorkerCount();
        EXPECT_EQ(props.Background(), c.background) << c.why;
    }
    zul::net::ShutdownBkPictureDownloads();
    zul::net::SetBkPictureTargets({});
    DestroyWindow(receiver);
}

} // namespace

// The element list on a real window with real input (xdotool): a list of a
// few thousand elements from the library is shown after the debounce, rows
// are reordered by dragging and with Alt+arrows, and the new order is in the
// tree and in the list file alike.

#include "core/util/screen_test_win.h"
#include "testkit/input_win.h"
#include "testkit/threads_win.h"
#include "testkit/windows_win.h"

#include "core/machine_names.h"
#include "library/plist_view_win.h"
#include "library/tests/fake_tree_win.h"
#include "playlist/library_fs.h"
#include "playlist/profile_file.h"
#include "playlist/tests/test_library.h"
#include "site/scroll/tests/list_rows_win.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <functional>

#include <memory>
#include <string>
#include <vector>

namespace {

using zul::library::testing::FakeNode;
using zul::library::testing::FakeTree;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;

constexpr int kElements = 3000;

class ElementListView : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The element list fills on a registered worker.
        zul::testkit::EnsureThreadRegistry();
        // "Root List" > "Big" (a list of kElements elements, 3:05 each but the
        // first, 1:02:03) and "Small" (a folder with a sub-list and two elements).
        std::string big = "[List]\r\n", sections;
        for (int i = 0; i < kElements; ++i) {
            const std::string name = Name(i);
            big += std::to_string(i + 1) + "=" + name + "\r\n";
            sections += "\r\n[" + name + "]\r\nPath=c:\\music\\" + name + ".mp3\r\n";
        }
        Write(L("Big"), big + sections);
        Folder(L("Small"), "[List]\r\n1=Sub\r\n",
               "[List]\r\n1=e1\r\n2=e2\r\n\r\n[e1]\r\nPath=x\r\n\r\n[e2]\r\nPath=y\r\n");
        Write(L("Small\\Sub"), "[List]\r\n");
        rootList = tree.root.Add("Root List", false, 0, L(""));
        bigNode = rootList->Add("Big", false, 0, L("Big"));
        for (int i = 0; i < kElements; ++i)
            bigNode->Add(Name(i), true, i == 0 ? 3723000 : 185000, L("Big") + "\\" + Name(i));
        small = rootList->Add("Small", false, 0, L("Small"));
        small->Add("Sub", false, 0, L("Small\\Sub"));
        small->Add("e1", true, 0, L("Small\\e1"));
        small->Add("e2", true, 0, L("Small\\e2"));

        form.borderStyle = vcl::TBorderStyle::None;
        form.SetBounds(50, 50, 400, 500);
        panel.SetBounds(0, 0, 400, 500);
        form.Show();
        view = std::make_unique<TPListView>(&panel, tree);
    }
    void TearDown() override {
        view.reset();
        LibraryTest::TearDown();
    }
    static std::string Name(int i) {
        char buf[16];
        wsprintfA(buf, "Song %04d", i);
        return buf;
    }
    HWND List() const { return view->Handle(); }
    std::string Row(int r, int column = 0) const {
        char buf[256] = {};
        ListView_GetItemText(List(), r, column, buf, sizeof buf);
        return buf;
    }
    ::testing::AssertionResult Shown(FakeNode* node, int fills) {
        return PumpUntil([&] { return view->ShownNode() == FakeTree::N(node) && view->FillCount() == fills; },
                         Bound{20000}, "the list filled for " + node->text);
    }
    // The screen point of a row's middle.
    POINT RowPoint(int r) const {
        RECT rc{};
        ListView_GetItemRect(List(), r, &rc, LVIR_LABEL);
        POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ClientToScreen(List(), &p);
        return p;
    }
    // Serves the window's messages for a while (nothing is awaited).
    static void Idle(DWORD ms) {
        const DWORD from = ::GetTickCount();
        while (::GetTickCount() - from < ms)
            (void)PumpUntil([] { return false; }, Bound{50}, "a while");
    }
    // "Network" > "Alice" (another user) > "Music", read from a fake peer.
    FakeNode* AddRemoteUser() {
        FakeNode* network = tree.root.Add("Network", false, 0, ".\\Network");
        network->network = true;
        FakeNode* alice = network->Add("Alice", false, 0, ".\\Network\\Alice");
        alice->network = true;
        alice->Add("Music", false, 0, ".\\Network\\Alice\\Music")->network = true;
        return alice;
    }
    ::testing::AssertionResult Reading(int readers) {
        return PumpUntil([&] { return tree.reading == readers; }, Bound{20000}, "the peer being read");
    }
    static std::string Move(POINT p) {
        return "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y);
    }
    std::vector<std::string> SavedOrder(const std::string& file, std::size_t n) {
        std::string bytes;
        bool missing = false;
        std::vector<std::string> out;
        if (!plist::fs::ReadFile(file, bytes, missing)) return out;
        const auto ini = plist::ProfileFile::Parse(bytes);
        for (const auto& [k, v] : ini.SectionPairs("List")) {
            if (out.size() == n) break;
            out.push_back(v);
        }
        return out;
    }
    std::vector<std::string> TreeOrder(FakeNode* node, std::size_t n) {
        std::vector<std::string> out;
        for (FakeNode* c : node->children) {
            if (out.size() == n) break;
            out.push_back(c->text);
        }
        return out;
    }

    FakeTree tree;
    FakeNode* rootList = nullptr;
    FakeNode* bigNode = nullptr;
    FakeNode* small = nullptr;
    vcl::TForm form;
    zul::scroll::testing::ListPanel panel{&form};
    std::unique_ptr<TPListView> view;
};

TEST_F(ElementListView, QuickRequestsFillOnceForTheLastAndRowsFollowTheChildren) {
    TPTreeListViewProps report;
    report.ControlStyle = 1;
    view->SetProps(report);
    // Five requests in a row, faster than the timer's debounce.
    for (FakeNode* n : {rootList, small, bigNode, small, bigNode})
        view->ShowNode(FakeTree::N(n), false);
    ASSERT_TRUE(Shown(bigNode, 1));
    EXPECT_EQ(tree.fillsAsked, 1);
    EXPECT_FALSE(tree.stop) << "the fill cleared the stop flag";
    ASSERT_EQ(ListView_GetItemCount(List()), kElements + 1);
    EXPECT_EQ(Row(0), "..");
    EXPECT_EQ(Row(1), "Song 0000");
    EXPECT_EQ(Row(1, 1), "01:02:03");
    EXPECT_EQ(Row(kElements, 1), "03:05");

    // A root shows no "..".
    view->ShowNode(FakeTree::N(rootList), false);
    ASSERT_TRUE(Shown(rootList, 2));
    ASSERT_EQ(ListView_GetItemCount(List()), 2);
    EXPECT_EQ(Row(0), "Big");

    // In list style the length rides on the caption and renaming starts from the name.
    view->SetProps(TPTreeListViewProps{});
    tree.playing = small->children[2];
    view->ShowNode(FakeTree::N(small), false);
    ASSERT_TRUE(Shown(small, 3));
    EXPECT_EQ(Row(0), "..");
    EXPECT_EQ(Row(1), "Sub");
    EXPECT_EQ(view->playingItem, 3) << "the playing element's row";
    small->children[1]->length = 65000;
    view->RefreshCurrent();
    ASSERT_TRUE(Shown(small, 4));
    std::string name = Row(2);
    EXPECT_EQ(name, "e1") << "without ShowPlayLengths list captions stay bare";
    EXPECT_EQ(view->GetDisplayText(2), "e1 [01:05]");
}

TEST_F(ElementListView, DraggingRowsReordersTreeAndListFile) {
    TPTreeListViewProps report;
    report.ControlStyle = 1;
    view->SetProps(report);
    view->ShowNode(FakeTree::N(bigNode), false);
    ASSERT_TRUE(Shown(bigNode, 1));
    ASSERT_TRUE(zul::testing::WaitForeground(form.GetHandle()));

    // Row 2 ("Song 0001") dragged down over rows 3 and 4 to row 5.
    ASSERT_TRUE(Xdotool(Move(RowPoint(2)) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetNextItem(List(), -1, LVNI_SELECTED) == 2; }, Bound{10000},
                          "row 2 selected"));
    // A press right after the click would be the second half of a double click.
    zul::testkit::PumpPastDoubleClick();
    ASSERT_TRUE(Xdotool(Move(RowPoint(2)) + " mousedown 1"));
    ASSERT_TRUE(Xdotool(Move(RowPoint(3))));
    ASSERT_TRUE(Xdotool(Move(RowPoint(4))));
    ASSERT_TRUE(Xdotool(Move(RowPoint(5)) + " mouseup 1"));
    const std::vector<std::string> expected{"Song 0000", "Song 0002", "Song 0003",
                                            "Song 0004", "Song 0001", "Song 0005"};
    ASSERT_TRUE(
        PumpUntil([&] { return TreeOrder(bigNode, 6) == expected; }, Bound{10000}, "the tree reordered"))
        << ::testing::PrintToString(TreeOrder(bigNode, 6));
    ASSERT_TRUE(PumpUntil([&] { return SavedOrder(L("Big"), 6) == expected; }, Bound{10000},
                          "the order saved on release"))
        << ::testing::PrintToString(SavedOrder(L("Big"), 6));
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(Row(r), expected[r - 1]) << "row " << r;
    EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_SELECTED), 5) << "the moved row stays selected";
    EXPECT_EQ(Row(5, 1), "03:05") << "the length moved with its row";
    EXPECT_EQ(Row(1, 1), "01:02:03");

    // Dragging onto ".." moves nothing.
    ASSERT_TRUE(Xdotool(Move(RowPoint(1)) + " click 1"));
    zul::testkit::PumpPastDoubleClick();
    ASSERT_TRUE(Xdotool(Move(RowPoint(1)) + " mousedown 1"));
    ASSERT_TRUE(Xdotool(Move(RowPoint(0)) + " mouseup 1"));
    ASSERT_TRUE(zul::testkit::DrainMessages());
    EXPECT_EQ(TreeOrder(bigNode, 6), expected);

    // Alt+Down on the last element row moves nothing; on the one before, to the end.
    ListView_EnsureVisible(List(), kElements, FALSE);
    ASSERT_TRUE(zul::testkit::DrainMessages());
    ASSERT_TRUE(Xdotool(Move(RowPoint(kElements)) + " click 1 key alt+Down"));
    ASSERT_TRUE(zul::testkit::DrainMessages());
    EXPECT_EQ(bigNode->children.back()->text, Name(kElements - 1));
    ASSERT_TRUE(Xdotool(Move(RowPoint(kElements - 1)) + " click 1 key alt+Down"));
    ASSERT_TRUE(PumpUntil([&] { return bigNode->children.back()->text == Name(kElements - 2); }, Bound{10000},
                          "the row before the last moved to the end"));
    EXPECT_EQ(Row(kElements), Name(kElements - 2));
    ASSERT_TRUE(PumpUntil(
        [&] {
            const auto all = SavedOrder(L("Big"), kElements);
            return all.size() == kElements && all.back() == Name(kElements - 2);
        },
        Bound{10000}, "the order saved"));
}

TEST_F(ElementListView, OpeningRowsShowsFoldersPlaysElementsAndGoesBack) {
    view->ShowNode(FakeTree::N(rootList), false);
    ASSERT_TRUE(Shown(rootList, 1));
    ASSERT_TRUE(zul::testing::WaitForeground(form.GetHandle()));
    // A double click on "Small" opens it, with the first row selected.
    ASSERT_TRUE(Xdotool(Move(RowPoint(1)) + " click --repeat 2 1"));
    ASSERT_TRUE(Shown(small, 2));
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetNextItem(List(), -1, LVNI_SELECTED) == 0; }, Bound{10000},
                          "the first row selected"));
    // Enter on an element plays it.
    ASSERT_TRUE(Xdotool(Move(RowPoint(2)) + " click 1 key Return"));
    ASSERT_TRUE(PumpUntil([&] { return !tree.played.empty(); }, Bound{10000}, "the element played"));
    EXPECT_EQ(tree.played.front()->text, "e1");
    // Backspace goes back to the parent, with the row of the node left selected.
    ASSERT_TRUE(Xdotool("key BackSpace"));
    ASSERT_TRUE(Shown(rootList, 3));
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetNextItem(List(), -1, LVNI_SELECTED) == 1; }, Bound{10000},
                          "the row of \"Small\" selected"));
}

// The rows are read from their nodes when drawn or asked for: typing a letter
// finds the next row that starts with it, Ctrl+A selects every row but "..",
// and rows whose nodes are about to go keep what they showed until the list
// fills again.
TEST_F(ElementListView, RowsFoundByTypingSelectedWholeAndKeptWhileTheirNodesGo) {
    const std::string longName = "e2, a name that runs far wider than the other rows";
    small->children[2]->text = longName;
    view->ShowNode(FakeTree::N(small), false);
    ASSERT_TRUE(Shown(small, 1));
    // The columns are as wide as the widest caption.
    RECT label{};
    ASSERT_TRUE(ListView_GetItemRect(List(), 3, &label, LVIR_LABEL));
    EXPECT_GE(label.right - label.left, ListView_GetStringWidth(List(), longName.c_str()));
    small->children[2]->text = "e2";

    ASSERT_TRUE(zul::testing::WaitForeground(form.GetHandle()));
    ASSERT_TRUE(Xdotool(Move(RowPoint(1)) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetNextItem(List(), -1, LVNI_SELECTED) == 1; }, Bound{10000},
                          "\"Sub\" selected"));
    ASSERT_TRUE(Xdotool("key e"));
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetNextItem(List(), -1, LVNI_FOCUSED) == 2; }, Bound{10000},
                          "typing e found \"e1\""));
    EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_SELECTED), 2);

    ASSERT_TRUE(Xdotool("key ctrl+a"));
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetSelectedCount(List()) == 3; }, Bound{10000},
                          "the three element rows selected"));
    EXPECT_FALSE(ListView_GetItemState(List(), 0, LVIS_SELECTED)) << "\"..\" stays out";
    EXPECT_EQ(view->SelectedNodes().size(), 3u);

    // A node's new text shows at once; once a row's node is about to go, the
    // rows stop reading their nodes until the next fill.
    small->children[2]->text = "e2 renamed";
    view->NodeChanged(FakeTree::N(small->children[2]));
    EXPECT_EQ(Row(3), "e2 renamed");
    view->NodeDeleting(FakeTree::N(small->children[1]));
    small->children[1]->text = "gone";
    EXPECT_EQ(Row(2), "e1");
    EXPECT_EQ(ListView_GetItemCount(List()), 4);
    view->RefreshCurrent();
    ASSERT_TRUE(Shown(small, 2));
    EXPECT_EQ(Row(2), "gone");
    // A name made longer widens the columns.
    small->children[1]->text = longName + " and longer";
    view->NodeChanged(FakeTree::N(small->children[1]));
    ASSERT_TRUE(ListView_GetItemRect(List(), 2, &label, LVIR_LABEL));
    EXPECT_GE(label.right - label.left, ListView_GetStringWidth(List(), (longName + " and longer").c_str()));
}

TEST_F(ElementListView, DroppedFilesWithNamesTheLibraryKeepsBecomeElements) {
    view->ShowNode(FakeTree::N(small), false);
    ASSERT_TRUE(Shown(small, 1));
    const std::string live = prog + "\\Live [2001].mp3", bad = prog + "\\bad\x01name.mp3",
                      plain = prog + "\\Plain.wav";
    // The block the shell hands a window that accepts files: a DROPFILES
    // header and the names, each ended by a zero, the list by another. It is
    // made in this process, as the shell makes it in the target's process,
    // and travels through the view's message queue.
    std::string names;
    for (const std::string& f : {live, bad, plain})
        names.append(f).push_back('\0');
    names.push_back('\0');
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
    ASSERT_NE(block, nullptr);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
    GlobalUnlock(block);
    ASSERT_TRUE(PostMessageA(List(), WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0));
    ASSERT_TRUE(PumpUntil([&] { return tree.refills == 1; }, Bound{10000}, "the drop handled"));
    // The folder's own list gained the two files whose names the library can keep.
    EXPECT_EQ(TreeOrder(small, 10), (std::vector<std::string>{"Sub", "e1", "e2", "Live (2001)", "Plain"}));
    ASSERT_TRUE(Shown(small, 2)) << "the list shows the new elements";
    EXPECT_EQ(Row(4), "Live (2001)");
    EXPECT_EQ(Row(5), "Plain");
    EXPECT_EQ(ListView_GetItemCount(List()), 6) << "the name with a control character was refused";
}

// Another user's list is read on the worker while the main thread serves the
// window; a new request ends the read and fills the list for itself, a failed
// read leaves the next request free to fill, and deleting the view mid-read
// ends the worker. Whichever way a fill ends, the tree's worker count is 0
// again and never went above 1.
TEST_F(ElementListView, AnotherUsersListLoadsOnAWorkerThatANewRequestStops) {
    FakeNode* alice = AddRemoteUser();
    view->ShowNode(FakeTree::N(alice), false);
    ASSERT_TRUE(Reading(1));
    EXPECT_NE(tree.readThread, ::GetCurrentThreadId()) << "the peer is read on the worker";
    EXPECT_EQ(tree.workers, 1);
    EXPECT_TRUE(view->WorkerRunning());

    // The user moves on while the peer keeps silent.
    view->ShowNode(FakeTree::N(small), false);
    ASSERT_TRUE(Shown(small, 1));
    EXPECT_EQ(tree.readsGivenUp, 1) << "the stop flag ended the read";
    EXPECT_EQ(tree.fillsAsked, 1);
    ASSERT_TRUE(PumpUntil([&] { return !view->WorkerRunning(); }, Bound{10000}, "the worker ended"));
    EXPECT_EQ(tree.workers, 0);
    EXPECT_FALSE(tree.stop);

    // The peer answers: the user's list is shown, its icons loaded.
    ASSERT_TRUE(SetEvent(tree.peerAnswers.get()));
    view->ShowNode(FakeTree::N(alice), false);
    ASSERT_TRUE(Shown(alice, 2));
    ASSERT_EQ(ListView_GetItemCount(List()), 2);
    EXPECT_EQ(Row(0), "..");
    EXPECT_EQ(Row(1), "Music");
    EXPECT_GE(tree.iconsAsked, 1);
    ASSERT_TRUE(PumpUntil([&] { return !view->WorkerRunning(); }, Bound{10000}, "the worker ended"));
    EXPECT_EQ(tree.workers, 0);

    // A read that fails ends its worker as a finished one: the next request fills.
    tree.peerFails = true;
    const int reads = tree.readsStarted;
    view->ShowNode(FakeTree::N(alice), true);
    ASSERT_TRUE(PumpUntil(
        [&] { return tree.readsStarted == reads + 1 && !view->WorkerRunning() && tree.workers == 0; },
        Bound{20000}, "the failed worker ended"));
    EXPECT_EQ(view->FillCount(), 2) << "a failed read fills nothing";
    tree.peerFails = false;
    view->ShowNode(FakeTree::N(small), false);
    ASSERT_TRUE(Shown(small, 3)) << "a failed read kept no fill from starting";
    ASSERT_TRUE(PumpUntil([&] { return !view->WorkerRunning(); }, Bound{10000}, "the worker ended"));
    EXPECT_EQ(tree.workers, 0);
    EXPECT_EQ(WaitForSingleObject(tree.lock.get(), 0), WAIT_OBJECT_0) << "the lock was given back";
    ASSERT_TRUE(SetEvent(tree.lock.get()));

    // Deleting the view while its worker reads returns, with the worker gone.
    ASSERT_TRUE(ResetEvent(tree.peerAnswers.get()));
    view->ShowNode(FakeTree::N(alice), false);
    ASSERT_TRUE(Reading(1));
    view.reset();
    EXPECT_EQ(tree.reading, 0);
    EXPECT_EQ(tree.readsGivenUp, 2);
    EXPECT_EQ(tree.workers, 0);
    EXPECT_EQ(tree.mostWorkers, 1);
    EXPECT_FALSE(tree.stop) << "a view that went leaves no stop request behind";
}

// A fill starts only once it has the tree's operations lock, no other view's
// worker runs, and the pane is not replacing the list (its mutex is free).
TEST_F(ElementListView, AFillWaitsForTheOperationsLockOtherWorkersAndThePane) {
    UniqueKernelHandle paneMutex(
        CreateMutexA(nullptr, FALSE, zul::MachineName(kListViewPointerMutex).c_str()));
    ASSERT_TRUE(paneMutex);
    const struct Case {
        const char* what;
        std::function<bool()> hold;
        std::function<bool()> release;
    } cases[] = {
        {"the operations lock held", [&] { return WaitForSingleObject(tree.lock.get(), 0) == WAIT_OBJECT_0; },
         [&] { return SetEvent(tree.lock.get()) != 0; }},
        {"the property list's worker running",
         [&] {
             tree.AddWorkers(1);
             return true;
         },
         [&] {
             tree.AddWorkers(-1);
             return true;
         }},
        {"the pane replacing the list",
         [&] { return WaitForSingleObject(paneMutex.get(), 0) == WAIT_OBJECT_0; },
         [&] { return ReleaseMutex(paneMutex.get()) != 0; }},
    };
    int fills = 0;
    for (const Case& c : cases) {
        FakeNode* node = fills % 2 == 0 ? small : rootList;
        ASSERT_TRUE(PumpUntil([&] { return !view->WorkerRunning(); }, Bound{10000}, "the last worker ended"));
        ASSERT_TRUE(c.hold()) << c.what;
        view->ShowNode(FakeTree::N(node), true);
        // Well past the debounce: a fill would have begun by now.
        Idle(800);
        EXPECT_EQ(view->FillCount(), fills) << c.what;
        ASSERT_TRUE(c.release()) << c.what;
        ASSERT_TRUE(Shown(node, ++fills)) << c.what;
    }
    ASSERT_TRUE(PumpUntil([&] { return !view->WorkerRunning(); }, Bound{10000}, "the last worker ended"));
    EXPECT_EQ(WaitForSingleObject(tree.lock.get(), 0), WAIT_OBJECT_0) << "the lock was given back";
    ASSERT_TRUE(SetEvent(tree.lock.get()));
}

// A listed node whose picture changes later (a list found empty after the
// fill) has its row take the new picture; a node the list does not show
// changes no row.
TEST_F(ElementListView, ARowTakesItsNodesNewPicture) {
    const struct ImagesGo {
        HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24, 4, 4);
        ~ImagesGo() { ImageList_Destroy(list); }
    } images;
    tree.images = images.list;
    for (FakeNode* c : small->children)
        c->image = 0;
    bigNode->children[0]->image = 0;
    view->ShowNode(FakeTree::N(small), false);
    ASSERT_TRUE(Shown(small, 1));
    auto image = [&](int row) {
        LVITEMA it{};
        it.mask = LVIF_IMAGE;
        it.iItem = row;
        return ListView_GetItem(List(), &it) ? it.iImage : -9;
    };
    ASSERT_EQ(image(1), 0);
    small->children[0]->image = 2;
    bigNode->children[0]->image = 2;
    view->NodeImageChanged(FakeTree::N(small->children[0]));
    view->NodeImageChanged(FakeTree::N(bigNode->children[0]));
    EXPECT_EQ(image(0), 0) << "the row of the parent";
    EXPECT_EQ(image(1), 2);
    EXPECT_EQ(image(2), 0);
    EXPECT_EQ(image(3), 0);
    view.reset();
}

} // namespace

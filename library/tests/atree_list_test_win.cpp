// The playlist tree control on a real site page: the page makes it through
// its exported factory, it takes the one playlist pane into its window with
// the look of its Custom record, turns SM_ATREELIST_COMMAND into the views'
// commands, grows with its page and saves its record, and hands the pane back
// to the back window when the page closes.

#include "testkit/files.h"
#include "testkit/windows_win.h"

#include "core/app_frame_win.h"
#include "core/options.h"
#include "core/util/ipath.h"
#include "library/atree_list_win.h"
#include "library/plist_pane_win.h"
#include "playlist/tests/test_library.h"
#include "site/site_page_win.h"
#include "site/site_store.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using zul::testkit::Bound;
using zul::testkit::PumpUntil;

class TreeListControl : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        (void)zul::library::KeepTreeListFactory();
        options = std::make_unique<zul::FolderOptionsPlatform>(prog);
        Write(prog + "\\Options.ini", "[TreeSettings]\r\nArea1Height=30\r\nPListTreeWidth=90\r\n");
        zul::SetOptionsPlatform(options.get());
        Write(L("dirinfo.di"), "[List]\r\n");
        Write(
            L("_Lists"),
            "[List]\r\n1=A\r\n2=B\r\n3=C\r\n\r\n[A]\r\nPath=a\r\n\r\n[B]\r\nPath=b\r\n\r\n[C]\r\nPath=c\r\n");
        Write(prog + "\\pane.ini", "[Params]\r\nToolBarSize=1\r\n");
        savedFolder_ = ProgramFolder();
        SetProgramFolder(prog);
        ResetSiteDescIniFile();
        back.borderStyle = vcl::TBorderStyle::None;
        back.SetBounds(0, 0, 50, 50);
        back.HandleNeeded();
        BackWindowHandle = back.GetHandle();
        pane = std::make_unique<TPTreeListView>(BackWindowHandle);
        pane->SetBounds(10, 10, 300, 300);
        pane->HandleNeeded();
        SharedPListPane = pane.get();
    }
    void TearDown() override {
        page.reset();
        SharedPListPane = nullptr;
        pane.reset();
        BackWindowHandle = nullptr;
        ResetSiteDescIniFile();
        SetProgramFolder(savedFolder_);
        zul::SetOptionsPlatform(nullptr);
        LibraryTest::TearDown();
    }
    TISitePage& Open(const std::string& custom) {
        Write(prog + "\\SiteDesc.ini",
              "[PlayList]\r\nCaption=Caption{0,0,0,20,20,400,300,0,2,PlayList,1,1,1,0,1,1,0,None,0,None,"
              "WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\nControlsCount=1\r\n"
              "Control0=Control{_ATreeList,11,0,0,10,10,380,280,0,ClientIDs{},Custom{" +
                  custom + "},None,Bounds{}}\r\n");
        ResetSiteDescIniFile();
        page = std::make_unique<TISitePage>(nullptr, "SiteTestWindow", "PlayList",
                                            new TIPagesIniMemoInterface(), false);
        page->HandleNeeded();
        EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(page->GetHandle()) != FALSE; }, Bound{5000},
                              "the page shown"));
        EXPECT_TRUE(zul::testkit::DrainMessages());
        return *page;
    }

    std::unique_ptr<zul::FolderOptionsPlatform> options;
    std::string savedFolder_;
    vcl::TForm back;
    std::unique_ptr<TPTreeListView> pane;
    std::unique_ptr<TISitePage> page;
};

TEST_F(TreeListControl, HostsThePaneRunsCommandsGrowsWithItsPageAndGivesThePaneBack) {
    TISitePage& p = Open("brask," + prog + "\\pane.ini,0");
    ASSERT_EQ(p.ControlCount(), 1);
    auto* control = dynamic_cast<TSATreeList*>(p.Control(0));
    ASSERT_NE(control, nullptr) << "made through _Create_ATreeList";
    EXPECT_EQ(control->LookFile(), prog + "\\pane.ini");
    ASSERT_NE(pane->Look(), nullptr) << "the record's look applied to the pane";
    EXPECT_TRUE(pane->Layout().toolBar.visible);
    EXPECT_EQ(pane->Layout().tree.width, 90) << "the saved sizes of the normal style";

    // Hosted: the pane fills the control's window.
    ASSERT_TRUE(PumpUntil([&] { return GetParent(pane->GetHandle()) == control->GetHandle(); }, Bound{5000},
                          "the pane in the control"));
    EXPECT_TRUE(IsWindowVisible(pane->GetHandle()));
    RECT r{};
    GetClientRect(pane->GetHandle(), &r);
    EXPECT_EQ(r.right, 380);
    EXPECT_EQ(r.bottom, 280);

    // Select All (8) selects every element row of the shown list; unknown numbers do nothing.
    TPListView& list = *pane->ListView();
    ASSERT_TRUE(
        PumpUntil([&] { return list.ShownNode() == pane->Tree()->LibraryRoot() && list.FillCount() > 0; },
                  Bound{20000}, "the library root shown"));
    ASSERT_EQ(ListView_GetItemCount(list.Handle()), 3);
    for (const LPARAM unknown : {12, -1})
        p.SendSMessage(control, zul::site::SM_ATREELIST_COMMAND, unknown);
    EXPECT_EQ(ListView_GetSelectedCount(list.Handle()), 0u);
    p.SendSMessage(control, zul::site::SM_ATREELIST_COMMAND, 8);
    EXPECT_EQ(ListView_GetSelectedCount(list.Handle()), 3u);

    // The page grew by 30 wide and shrank by 10 (the page tells its controls
    // itself): so does the control, and its record says so.
    const int w = p.Width(), h = p.Height();
    p.SetBounds(p.Left(), p.Top(), w + 30, h - 10);
    EXPECT_EQ(control->Width(), 410);
    EXPECT_EQ(control->Height(), 270);
    GetClientRect(pane->GetHandle(), &r);
    EXPECT_EQ(r.right, 410);
    EXPECT_NE(Read(prog + "\\SiteDesc.ini").find("Control{_ATreeList,11,0,0,10,10,410,270,0,"),
              std::string::npos)
        << Read(prog + "\\SiteDesc.ini");

    // Copy (4) and paste (5) by number act on the tree's selection: the
    // selected node is copied into the library root.
    TPListTree& tree = *pane->Tree();
    const HTREEITEM first = tree.FirstChild(tree.LibraryRoot());
    ASSERT_NE(first, nullptr);
    if (OpenClipboard(back.GetHandle())) {
        EmptyClipboard();
        CloseClipboard();
    }
    TreeView_SelectItem(tree.Handle(), first);
    p.SendSMessage(control, zul::site::SM_ATREELIST_COMMAND, 4);
    EXPECT_EQ(NodeClipboard().source, std::vector<HTREEITEM>{first});
    auto rootChildren = [&] {
        int n = 0;
        for (HTREEITEM c = tree.FirstChild(tree.LibraryRoot()); c; c = tree.NextSibling(c))
            ++n;
        return n;
    };
    const int before = rootChildren();
    TreeView_SelectItem(tree.Handle(), tree.LibraryRoot());
    p.SendSMessage(control, zul::site::SM_ATREELIST_COMMAND, 5);
    EXPECT_EQ(rootChildren(), before + 1);

    // The page goes: the pane returns, hidden, to the back window.
    page.reset();
    EXPECT_EQ(GetParent(pane->GetHandle()), BackWindowHandle);
    EXPECT_FALSE(IsWindowVisible(pane->GetHandle()));
}

TEST_F(TreeListControl, ARecordWithoutParametersLeavesThePaneAsItIs) {
    TISitePage& p = Open("");
    auto* control = dynamic_cast<TSATreeList*>(p.Control(0));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(pane->Look(), nullptr) << "no look applied";
    EXPECT_EQ(control->Messages().GetCount(), 0);
    EXPECT_TRUE(control->LookFile().empty());
}

} // namespace

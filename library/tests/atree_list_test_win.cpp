// The playlist tree control on a real site page: the page makes it through
// its exported factory, it takes the one playlist pane into its window with
// the look of its Custom record (its tree, element list and property list
// drawn on the page's background), turns SM_ATREELIST_COMMAND into the views'
// commands (Properties among them), grows with its page and saves its record, and hands the pane back
// to the back window when the page closes.

#include "testkit/files.h"
#include "testkit/threads_win.h"
#include "testkit/threads_win.h"
#include "testkit/windows_win.h"

#include "core/app_frame_win.h"
#include "core/options.h"
#include "core/util/handed_blocks.h"
#include "core/util/ipath.h"
#include "library/atree_list_win.h"
#include "library/list_props_form_win.h"
#include "library/plist_pane_win.h"
#include "net/bk_picture_win.h"
#include "net/net_messages.h"
#include "platform/picture/bmp_codec.h"
#include "playlist/profile_file.h"
#include "playlist/tests/test_library.h"
#include "site/site_page_win.h"
#include "site/site_store.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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
        // The element list fills on a registered worker.
        zul::testkit::EnsureThreadRegistry();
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
    // background: the Caption record's own-background flag, picture, appear
    // effect and desktop picture.
    TISitePage& Open(const std::string& custom, const std::string& background = "0,None,0,None") {
        Write(prog + "\\SiteDesc.ini",
              "[PlayList]\r\nCaption=Caption{0,0,0,20,20,400,300,0,2,PlayList,1,1,1,0,1,1," + background +
                  ","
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

    // Prop (7) opens the properties dialog of the tree's selection.
    std::vector<HTREEITEM> edited;
    vcl::SetModalHook([&](vcl::TForm& f) {
        if (auto* props = dynamic_cast<TForm4*>(&f)) edited.push_back(props->Node());
        f.SetModalResult(2);
    });
    TreeView_SelectItem(tree.Handle(), first);
    p.SendSMessage(control, zul::site::SM_ATREELIST_COMMAND, 7);
    vcl::SetModalHook(nullptr);
    EXPECT_EQ(edited, std::vector<HTREEITEM>{first});

    // The page goes: the pane returns, hidden, to the back window.
    page.reset();
    EXPECT_EQ(GetParent(pane->GetHandle()), BackWindowHandle);
    EXPECT_FALSE(IsWindowVisible(pane->GetHandle()));
}

// An open dialog that hands back the files it is given (none: cancelled).
class FilesDialog : public zul::library::OpenDialog {
  public:
    FilesDialog(std::vector<std::string> files, std::vector<std::string>& log)
        : files_(std::move(files)), log_(log) {}
    bool Execute(int) override {
        log_.push_back("dialog");
        return !files_.empty();
    }
    int GetMode() const override { return zul::library::kFilePage; }
    std::vector<std::string> GetFiles() const override { return files_; }
    std::string GetFolder() const override { return {}; }

  private:
    std::vector<std::string> files_;
    std::vector<std::string>& log_;
};

TEST_F(TreeListControl, AddAndLoadByNumberAskWithTheOpenDialog) {
    TISitePage& p = Open("brask," + prog + "\\pane.ini,0");
    auto* control = dynamic_cast<TSATreeList*>(p.Control(0));
    ASSERT_NE(control, nullptr);
    TPListView& list = *pane->ListView();
    TPListTree& tree = *pane->Tree();
    ASSERT_TRUE(PumpUntil([&] { return list.ShownNode() == tree.LibraryRoot() && list.FillCount() > 0; },
                          Bound{20000}, "the library root shown"));
    const auto elements = [&] {
        plist::ProfileFile ini;
        std::vector<std::string> out;
        if (ini.Load(L("_Lists")))
            for (const auto& [k, v] : ini.SectionPairs("List"))
                out.push_back(v);
        return out;
    };
    std::vector<std::string> log;
    std::vector<std::string> chosen = {"C:\\new\\d.mp3"};
    pane->Adding()->openDialog = [&]() -> std::unique_ptr<zul::library::OpenDialog> {
        // What the list holds when the dialog is asked.
        log.push_back(std::to_string(elements().size()) + " elements");
        return std::make_unique<FilesDialog>(chosen, log);
    };

    // Add (1) on the tree's selection.
    TreeView_SelectItem(tree.Handle(), tree.LibraryRoot());
    p.SendSMessage(control, zul::site::SM_ATREELIST_COMMAND, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"3 elements", "dialog"}));
    EXPECT_EQ(elements(), (std::vector<std::string>{"A", "B", "C", "d.mp3"}));

    // Load (10): the shown list's rows go first, then the dialog adds.
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list.Handle()) == 4; }, Bound{20000},
                          "the new row shown"));
    log.clear();
    chosen = {"C:\\new\\e.mp3", "C:\\new\\f.mp3"};
    p.SendSMessage(control, zul::site::SM_ATREELIST_COMMAND, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"0 elements", "dialog"}));
    EXPECT_EQ(elements(), (std::vector<std::string>{"e.mp3", "f.mp3"}));
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(list.Handle()) == 2; }, Bound{20000},
                          "the list shows the loaded elements"));
}

// A page picture whose pixels say where they are: red the column, green the
// row (both modulo 256), blue 7.
zul::pic::Rgb Where(int x, int y) {
    return zul::pic::Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7};
}
std::string PagePicture(int w, int h) {
    zul::pic::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Where(x, y));
    const std::vector<std::uint8_t> bytes = zul::pic::WriteBmp(b);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(TreeListControl, ComposesBarPicturesOverItsViewsBackdropAndLeavesNoCoverWhenItGoes) {
    Write(prog + "\\back.bmp", PagePicture(400, 300));
    TISitePage& p = Open("brask," + prog + "\\pane.ini,0", "1," + prog + "\\back.bmp,0,None");
    auto* control = dynamic_cast<TSATreeList*>(p.Control(0));
    ASSERT_NE(control, nullptr);
    TPListTree& tree = *pane->Tree();
    TPListView& list = *pane->ListView();
    TPropertyList& props = *pane->PropertyList();
    ASSERT_TRUE(PumpUntil([&] { return tree.Cover() && list.Cover() && props.Cover(); }, Bound{5000},
                          "the views covered"));

    // A part picture: key-coloured (white) pixels and two colours.
    zul::pic::Bitmap bar(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            bar.SetPixel(x, y,
                         x == 0   ? zul::pic::Rgb{255, 255, 255}
                         : y == 1 ? zul::pic::Rgb{200, 40, 120}
                                  : zul::pic::Rgb{16, 240, 64});
    zul::pic::TPicture part;
    part.SetBitmap(bar);
    const zul::pic::Rect at{9, 5, 13, 8};
    // Each view composes over the page picture from its own place on the page.
    for (HWND view : {tree.Handle(), list.Handle(), props.Handle()}) {
        SCOPED_TRACE(view == tree.Handle()   ? "tree"
                     : view == list.Handle() ? "element list"
                                             : "property list");
        POINT origin{0, 0};
        MapWindowPoints(view, p.GetHandle(), &origin, 1);
        zul::pic::TPicture out;
        TSATreeList::TransferEffPicToTreeList(nullptr, part, out, 0xFFFFFF, view, at);
        ASSERT_EQ(out.Pixels().Width(), 4);
        ASSERT_EQ(out.Pixels().Height(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const zul::pic::Rgb under = Where(origin.x + at.left + x, origin.y + at.top + y);
                const zul::pic::Rgb over = bar.Pixel(x, y), got = out.Pixels().Pixel(x, y);
                auto within1 = [](int a, double b) { return std::abs(a - b) <= 1.0; };
                if (x == 0) {
                    EXPECT_TRUE(got == under) << "the key colour shows the backdrop at " << x << "," << y;
                    continue;
                }
                // Three quarters the part, a quarter the backdrop.
                EXPECT_TRUE(within1(got.r, 0.75 * over.r + 0.25 * under.r) &&
                            within1(got.g, 0.75 * over.g + 0.25 * under.g) &&
                            within1(got.b, 0.75 * over.b + 0.25 * under.b))
                    << x << "," << y << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b);
            }
    }
    // A window that is none of the pane's views gets nothing.
    zul::pic::TPicture other;
    TSATreeList::TransferEffPicToTreeList(nullptr, part, other, 0xFFFFFF, p.GetHandle(), at);
    EXPECT_FALSE(other.HasGraphic());

    // The page goes while the views are covered: the covers go with their
    // backdrop, nothing composes any more, and the views go on working.
    page.reset();
    EXPECT_EQ(tree.Cover(), nullptr);
    EXPECT_EQ(list.Cover(), nullptr);
    EXPECT_EQ(props.Cover(), nullptr);
    zul::pic::TPicture after;
    TSATreeList::TransferEffPicToTreeList(nullptr, part, after, 0xFFFFFF, tree.Handle(), at);
    EXPECT_FALSE(after.HasGraphic()) << "the pane on the back window";
    const int before = static_cast<int>(TreeView_GetCount(tree.Handle()));
    TreeView_Expand(tree.Handle(), tree.LibraryRoot(), TVE_COLLAPSE);
    RedrawWindow(tree.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(zul::testkit::DrainMessages());
    EXPECT_EQ(static_cast<int>(TreeView_GetCount(tree.Handle())), before);
}

// The background picture for the play list arrives as a handed-out copy of
// its path; the control draws it page-sized into tmpPlayListBk.bmp.
TEST_F(TreeListControl, ADownloadedBackgroundPictureBecomesThePageSizedFile) {
    Write(prog + "\\pic.bmp", PagePicture(40, 30));
    Write(prog + "\\pic.png", "not drawn");
    TISitePage& p = Open("brask," + prog + "\\pane.ini,0", "0,None,1,None");
    auto* control = dynamic_cast<TSATreeList*>(p.Control(0));
    ASSERT_NE(control, nullptr);
    const std::string made = prog + "\\tmpPlayListBk.bmp";
    auto deliver = [&](const std::string* path) {
        char* block = path ? zul::HandOutText(*path) : nullptr;
        SendMessageA(control->GetHandle(), WM_BK_PLAYLIST_PICTURE, 0, reinterpret_cast<LPARAM>(block));
        EXPECT_FALSE(block && zul::IsHandedOut(block)) << "the copy is taken back";
    };
    const std::string bmp = prog + "\\pic.bmp", png = prog + "\\pic.png";

    deliver(&png);
    EXPECT_EQ(control->BackPicturePath(), png) << "kept, though not drawn";
    EXPECT_FALSE(Exists(made));
    deliver(&png);
    EXPECT_FALSE(Exists(made));

    deliver(&bmp);
    ASSERT_TRUE(Exists(made));
    zul::pic::TPicture drawn;
    ASSERT_TRUE(drawn.LoadFromFile(made));
    EXPECT_EQ(drawn.Pixels().Width(), p.caption.width);
    EXPECT_EQ(drawn.Pixels().Height(), p.caption.height);
    // The same path again draws nothing.
    std::filesystem::remove(made);
    deliver(&bmp);
    EXPECT_FALSE(Exists(made));

    // A block this process did not hand out is neither read nor freed: no path.
    Write(made, "old");
    char foreign[] = "C:\\elsewhere.bmp";
    SendMessageA(control->GetHandle(), WM_BK_PLAYLIST_PICTURE, 0, reinterpret_cast<LPARAM>(foreign));
    EXPECT_TRUE(control->BackPicturePath().empty());
    EXPECT_FALSE(Exists(made)) << "no picture: the file goes";
}

// A page that does not show the desktop takes no background picture (the
// copy is still taken back).
TEST_F(TreeListControl, APageWithoutTheDesktopTakesNoBackgroundPicture) {
    Write(prog + "\\pic.bmp", PagePicture(40, 30));
    TISitePage& p = Open("brask," + prog + "\\pane.ini,0");
    auto* control = dynamic_cast<TSATreeList*>(p.Control(0));
    ASSERT_NE(control, nullptr);
    char* block = zul::HandOutText(prog + "\\pic.bmp");
    SendMessageA(control->GetHandle(), WM_BK_PLAYLIST_PICTURE, 0, reinterpret_cast<LPARAM>(block));
    EXPECT_FALSE(zul::IsHandedOut(block));
    EXPECT_TRUE(control->BackPicturePath().empty());
    EXPECT_FALSE(Exists(prog + "\\tmpPlayListBk.bmp"));
}

TEST_F(TreeListControl, ARecordWithoutParametersLeavesThePaneAsItIs) {
    TISitePage& p = Open("");
    auto* control = dynamic_cast<TSATreeList*>(p.Control(0));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(pane->Look(), nullptr) << "no look applied";
    EXPECT_EQ(control->Messages().GetCount(), 0);
    EXPECT_TRUE(control->LookFile().empty());
}

// The property list's background reaches the page: the node the user selects
// names a picture, which the playlist background download hands to this
// control while it shows the pane, and the control draws it page-sized.
TEST_F(TreeListControl, TheSelectedNodesPictureBecomesThePlayListBackground) {
    zul::testkit::EnsureThreadRegistry();
    const std::string picture = prog + "\\pic.bmp", made = prog + "\\tmpPlayListBk.bmp";
    Write(picture, PagePicture(40, 30));
    Write(L("_Lists"),
          "[List]\r\n1=A\r\n2=B\r\n\r\n[A]\r\nPath=a\r\nImage=" + picture + "\r\n\r\n[B]\r\nPath=b\r\n");
    Write(prog + "\\Options.ini", "[OptionsSheet]\r\nShowPlaylistBK=Yes\r\n"
                                  "[TreeSettings]\r\nArea1Height=30\r\nPListTreeWidth=90\r\n");
    zul::SetOptionsPlatform(options.get());
    // A play list page that shows the desktop is open (the program asks its pages).
    zul::net::BkPictureTargets targets;
    targets.NeedForPlaylist = [] { return true; };
    zul::net::SetBkPictureTargets(targets);

    TISitePage& p = Open("brask," + prog + "\\pane.ini,0", "0,None,1,None");
    auto* control = dynamic_cast<TSATreeList*>(p.Control(0));
    ASSERT_NE(control, nullptr);
    TPListTree& tree = *pane->Tree();
    TPListView& list = *pane->ListView();
    // The library root shown first (its fill has the property list show it too).
    ASSERT_TRUE(PumpUntil([&] { return list.ShownNode() == tree.LibraryRoot() && list.FillCount() > 0; },
                          Bound{20000}, "the library root shown"));
    const HTREEITEM a = tree.FindNodeByPath(L("A"));
    ASSERT_NE(a, nullptr);
    TreeView_SelectItem(tree.Handle(), a);
    EXPECT_TRUE(PumpUntil([&] { return control->BackPicturePath() == picture && Exists(made); }, Bound{20000},
                          "the node's picture drawn for the page"))
        << "chosen " << pane->PropertyList()->Background() << " ("
        << pane->PropertyList()->BackgroundsApplied() << " applied), rows "
        << pane->PropertyList()->Rows().size() << ", control has " << control->BackPicturePath();
    zul::pic::TPicture drawn;
    EXPECT_TRUE(drawn.LoadFromFile(made));
    EXPECT_EQ(drawn.Pixels().Width(), p.caption.width);

    page.reset();
    zul::net::ShutdownBkPictureDownloads();
    zul::net::SetBkPictureTargets({});
}

} // namespace

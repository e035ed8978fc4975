// The playlist pane's tool bar and status bar on a real window: the buttons
// built from a picture collection the first time a look asks for a tool bar,
// their states following the library menu's rules, Copy and Paste pressed
// with real input; a missing collection reported once; the busy indicator
// while names are added; and the status bar following a song the playback
// chain really plays (the time left counting down, a click on it switching
// to the time played, the Stop button clearing it); the network panel that
// the Network button opens, its help text following the pointer; a selection
// queued for the player playing through the library's "PlayTemp".

#include "audio/playback_testkit_win.h"

#include "core/util/ipath.h"
#include "core/util/ipath_win.h"
#include "core/util/pic_collection.h"
#include "core/util/screen_test_win.h"
#include "testkit/back_window_win.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/windows_win.h"

#include "core/options.h"
#include "core/thread_registry_win.h"
#include "library/plist_pane_win.h"
#include "library/tests/tree_nodes_win.h"
#include "playlist/plist.h"
#include "playlist/tests/test_library.h"
#include "site/scroll/uni_scroll_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;
using Action = TPListToolBar::Action;
namespace nodes = zul::library::testing;

// Every picture a tool bar takes from its collection; Paste has two images
// side by side, Info three.
void WriteToolButtons(const std::string& file) {
    TPicCollection pcl(file.c_str(), true);
    auto add = [&](const std::string& name, int images) {
        zul::pic::Bitmap b(16 * images, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16 * images; ++x) {
                std::uint8_t* p = b.Row(y) + x * 3;
                p[0] = static_cast<std::uint8_t>(40 * (x / 16)), p[1] = 0x80, p[2] = 0x20;
            }
        zul::pic::TPicture picture;
        picture.SetBitmap(std::move(b));
        ASSERT_TRUE(pcl.AddPicture(name.c_str(), &picture)) << name;
    };
    for (const char* name :
         {"Copy.bmp", "Cut.bmp", "Add.bmp", "Delete.bmp", "NewFolder.bmp", "Properties.bmp",
          "Preferences.bmp", "Network.bmp", "Play.bmp", "Pause.bmp", "Stop.bmp", "Previous.bmp", "Next.bmp",
          "Load.bmp", "ShuffleOn.bmp", "ShuffleOff.bmp", "LoopOn.bmp", "LoopOff.bmp"})
        add(name, 1);
    add("Paste.bmp", 2);
    add("Info.bmp", 3);
}

std::string Middle(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

bool Enabled(HWND w) {
    return w && IsWindowEnabled(w) != FALSE;
}

class PaneBars : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The busy indicator draws from a registered thread, as in the program.
        if (!ThreadManager) ThreadManager = new TIThreadManager(false);
        options = std::make_unique<zul::FolderOptionsPlatform>(prog);
        Write(prog + "\\Options.ini", "[OptionsSheet]\r\nShowPlayLengths=No\r\n[TreeSettings]\r\n");
        zul::SetOptionsPlatform(options.get());
        Write(L("dirinfo.di"), "[List]\r\n1=Rock\r\n2=Jazz\r\n");
        Write(L("_Lists"), "[List]\r\n");
        Folder(L("Rock"), "[List]\r\n1=Best\r\n", "[List]\r\n");
        Write(L("Rock\\Best"), "[List]\r\n1=One\r\n2=Two\r\n3=Three\r\n\r\n[One]\r\nPath=c:\\1.mp3\r\n"
                               "HTML=" +
                                   prog +
                                   "\\about one.htm\r\n\r\n[Two]\r\nPath=c:\\2.mp3\r\n"
                                   "HTML=" +
                                   prog + "\\setup.exe\r\n\r\n[Three]\r\nPath=c:\\3.mp3\r\n");
        Folder(L("Jazz"), "[List]\r\n", "[List]\r\n");
        buttons = prog + "\\buttons.pcl";
        WriteToolButtons(buttons);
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
    std::string Look(const std::string& params) {
        Write(prog + "\\look.ini", "[Params]\r\nTreeSize=250\r\n" + params);
        return prog + "\\look.ini";
    }
    HTREEITEM Node(const std::string& a, const std::string& b = "") {
        TPListTree& tree = *pane->Tree();
        HTREEITEM n = nodes::Child(tree, tree.LibraryRoot(), a);
        if (n && !b.empty()) {
            (void)tree.FillNodeChildren(n);
            n = nodes::Child(tree, n, b);
        }
        return n;
    }

    std::unique_ptr<zul::FolderOptionsPlatform> options;
    std::string buttons;
    vcl::TForm form;
    std::unique_ptr<TPTreeListView> pane;
};

TEST_F(PaneBars, ToolBarIsBuiltWhenALookAsksAndItsButtonsRunTheMenuCommands) {
    TPListToolBar& bar = *pane->ToolBar();
    pane->SetProps(Look("ToolBarSize=0\r\nToolButtons=" + buttons + "\r\n"));
    EXPECT_FALSE(bar.Built()) << "a look without a tool bar builds no buttons";
    EXPECT_FALSE(IsWindowVisible(bar.GetHandle()));

    pane->SetProps(Look("ToolBarSize=60\r\nToolButtons=" + buttons + "\r\n"));
    ASSERT_TRUE(bar.Built());
    ASSERT_TRUE(
        PumpUntil([&] { return IsWindowVisible(bar.GetHandle()) != FALSE; }, zul::testkit::kStepBound));
    // Each button at its place, as large as its picture (one image of it) and a rim.
    struct Place {
        Action action;
        int left, top, width;
    };
    for (const Place& p : {Place{Action::Copy, 225, 11, 18}, Place{Action::Paste, 258, 15, 18},
                           Place{Action::Info, 10, 33, 18}, Place{Action::Loop, 332, 33, 18}}) {
        HWND b = bar.ButtonWindow(p.action);
        ASSERT_NE(b, nullptr);
        RECT r{};
        GetWindowRect(b, &r);
        MapWindowPoints(nullptr, bar.GetHandle(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, p.left) << static_cast<int>(p.action);
        EXPECT_EQ(r.top, p.top) << static_cast<int>(p.action);
        EXPECT_EQ(r.right - r.left, p.width) << static_cast<int>(p.action);
        EXPECT_EQ(r.bottom - r.top, 18) << static_cast<int>(p.action);
    }
    // Commands this program does not carry out stay disabled; so does Paste
    // with nothing copied.
    for (Action a : {Action::Add, Action::Load, Action::Paste})
        EXPECT_FALSE(Enabled(bar.ButtonWindow(a))) << static_cast<int>(a);

    TPListTree& tree = *pane->Tree();
    const HTREEITEM best = Node("Rock", "Best");
    ASSERT_NE(best, nullptr);
    TreeView_SelectItem(tree.Handle(), best);
    EXPECT_TRUE(Enabled(bar.ButtonWindow(Action::Properties))) << "a list of the library has properties";
    ASSERT_TRUE(Xdotool("mousemove " + Middle(bar.ButtonWindow(Action::Copy)) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return Enabled(bar.ButtonWindow(Action::Paste)); }, zul::testkit::kStepBound,
                          "Paste enabled by the Copy button"));

    const HTREEITEM jazz = Node("Jazz");
    TreeView_SelectItem(tree.Handle(), jazz);
    ASSERT_TRUE(Xdotool("mousemove " + Middle(bar.ButtonWindow(Action::Paste)) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return !Enabled(bar.ButtonWindow(Action::Paste)); }, zul::testkit::kStepBound,
                          "Paste disabled after pasting"));
    (void)tree.FillNodeChildren(jazz);
    EXPECT_EQ(nodes::Children(tree, jazz), std::vector<std::string>{"Best"});
    EXPECT_TRUE(Exists(L("Jazz\\Best")));
    EXPECT_TRUE(Exists(L("Rock\\Best"))) << "a copy leaves the source";

    // Load plays "Last Opened" and shows the list's node again.
    int loads = 0;
    bar.playLastOpened = [&] { ++loads; };
    bar.UpdateEnabled();
    const int fills = pane->ListView()->FillCount();
    ASSERT_TRUE(Xdotool("mousemove " + Middle(bar.ButtonWindow(Action::Load)) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return loads == 1; }, zul::testkit::kStepBound, "the Load button"));
    EXPECT_TRUE(PumpUntil([&] { return pane->ListView()->FillCount() > fills; }, zul::testkit::kStepBound,
                          "the list refilled"));

    // Moving over the Paste button shows the stored state again.
    ASSERT_TRUE(Xdotool("mousemove " + Middle(bar.ButtonWindow(Action::Copy)) + " click 1"));
    ASSERT_TRUE(
        PumpUntil([&] { return Enabled(bar.ButtonWindow(Action::Paste)); }, zul::testkit::kStepBound));
    EnableWindow(bar.ButtonWindow(Action::Paste), FALSE);
    ASSERT_TRUE(Xdotool("mousemove " + Middle(bar.ButtonWindow(Action::Paste))));
    EXPECT_TRUE(PumpUntil([&] { return Enabled(bar.ButtonWindow(Action::Paste)); }, zul::testkit::kStepBound,
                          "the stored paste state shown again under the pointer"));
}

TEST_F(PaneBars, AMissingCollectionIsReportedOnceAndLeavesTheBarWithoutButtons) {
    zul::testkit::RecordingBackWindow back;
    zul::testkit::RecordingBackWindow::Texts().clear();
    TPListToolBar& bar = *pane->ToolBar();
    pane->SetProps(Look("ToolBarSize=60\r\nToolButtons=" + prog + "\\none.pcl\r\n"));
    EXPECT_TRUE(bar.Built());
    EXPECT_EQ(bar.ButtonWindow(Action::Copy), nullptr);
    ASSERT_EQ(zul::testkit::RecordingBackWindow::Texts(),
              std::vector<std::string>{"Toolbar error: Can not find file: " + prog + "\\none.pcl"});
    // The failed build is final: a look with a collection builds nothing.
    pane->SetProps(Look("ToolBarSize=60\r\nToolButtons=" + buttons + "\r\n"));
    EXPECT_EQ(bar.ButtonWindow(Action::Copy), nullptr);
    EXPECT_EQ(zul::testkit::RecordingBackWindow::Texts().size(), 1u);
}

// The collection the program ships: a look that names none takes
// "#\Data\defimages.pcl", and every button shows its picture from it, each
// as large as its place among the others leaves it.
TEST_F(PaneBars, TheProgramsOwnPicturesDressEveryButtonWhenTheLookNamesNone) {
    zul::testkit::RecordingBackWindow back;
    zul::testkit::RecordingBackWindow::Texts().clear();
    const std::string shipped = ExecutableFolder() + "\\Data\\defimages.pcl";
    ASSERT_TRUE(CreateDirectoryA((prog + "\\Data").c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CopyFileA(shipped.c_str(), (prog + "\\Data\\defimages.pcl").c_str(), FALSE)) << shipped;
    // "#" stands for the test's program folder while the bar is built.
    struct ProgramFolderAs {
        explicit ProgramFolderAs(const std::string& folder) : was(ProgramFolder()) {
            SetProgramFolder(folder);
        }
        ~ProgramFolderAs() { SetProgramFolder(was); }
        std::string was;
    } programFolder(prog);
    TPListToolBar& bar = *pane->ToolBar();
    pane->SetProps(Look("ToolBarSize=60\r\nHasTrackBar=YES\r\n"));
    ASSERT_TRUE(bar.Built());
    EXPECT_EQ(zul::testkit::RecordingBackWindow::Texts(), std::vector<std::string>{})
        << "the collection was found";
    ASSERT_TRUE(
        PumpUntil([&] { return IsWindowVisible(bar.GetHandle()) != FALSE; }, zul::testkit::kStepBound));

    TPicCollection pcl((prog + "\\Data\\defimages.pcl").c_str(), false);
    auto picture = [&](const std::string& name) {
        zul::pic::TPicture p;
        if (pcl.IndexOf(name.c_str()) != -1) pcl.GetPicture(name.c_str(), &p);
        zul::pic::Bitmap b = p.GetBitmap();
        if (b.Width() > 0) b.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
        return b;
    };
    // One image of a glyph: each pixel's colour, -1 where the bar leaves it
    // out (the bottom-left pixel's colour).
    auto ink = [](const zul::pic::Bitmap& b, int image, int images) {
        const int w = b.Width() / images;
        const std::uint8_t* key = b.Row(b.Height() - 1);
        std::vector<int> out;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = image * w; x < (image + 1) * w; ++x) {
                const std::uint8_t* p = b.Row(y) + x * 3;
                const bool left = p[0] == key[0] && p[1] == key[1] && p[2] == key[2];
                out.push_back(left ? -1 : p[0] | p[1] << 8 | p[2] << 16);
            }
        return out;
    };
    struct Glyph {
        Action action;
        const char* name;
        int images;
    };
    const Glyph glyphs[] = {
        {Action::Copy, "Copy.bmp", 1},
        {Action::Cut, "Cut.bmp", 1},
        {Action::Paste, "Paste.bmp", 2},
        {Action::Add, "Add.bmp", 1},
        {Action::Delete, "Delete.bmp", 1},
        {Action::NewFolder, "NewFolder.bmp", 1},
        {Action::Properties, "Properties.bmp", 1},
        {Action::Preferences, "Preferences.bmp", 1},
        {Action::Network, "Network.bmp", 1},
        {Action::Play, "Play.bmp", 1},
        {Action::Pause, "Pause.bmp", 1},
        {Action::Stop, "Stop.bmp", 1},
        {Action::Previous, "Previous.bmp", 1},
        {Action::Next, "Next.bmp", 1},
        {Action::Load, "Load.bmp", 1},
        {Action::Shuffle, "ShuffleOff.bmp", 1},
        {Action::Loop, "LoopOff.bmp", 1},
        {Action::Info, "Info.bmp", 3},
    };
    std::vector<RECT> placed;
    for (const Glyph& g : glyphs) {
        SCOPED_TRACE(g.name);
        const zul::pic::Bitmap b = picture(g.name);
        ASSERT_GT(b.Width(), 0);
        EXPECT_EQ(b.Width() % g.images, 0) << "images side by side, each as wide";
        const auto normal = ink(b, 0, g.images);
        EXPECT_GT(std::count_if(normal.begin(), normal.end(), [](int c) { return c != -1; }), 20)
            << "a glyph to see";
        if (g.images > 1) EXPECT_NE(ink(b, 1, g.images), normal) << "the disabled image looks different";
        // The button: one image and a rim, inside the bar, on no other button.
        HWND w = bar.ButtonWindow(g.action);
        ASSERT_NE(w, nullptr);
        RECT r{};
        GetWindowRect(w, &r);
        MapWindowPoints(nullptr, bar.GetHandle(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.right - r.left, b.Width() / g.images + 2);
        EXPECT_EQ(r.bottom - r.top, b.Height() + 2);
        EXPECT_LE(r.bottom, 60) << "within the bar's height";
        for (const RECT& other : placed) {
            RECT both{};
            EXPECT_FALSE(IntersectRect(&both, &r, &other))
                << "overlaps the button at " << other.left << "," << other.top;
        }
        placed.push_back(r);
    }
    // The toggles' two pictures: the same size, told apart.
    for (const char* toggle : {"Shuffle", "Loop"}) {
        const zul::pic::Bitmap on = picture(std::string(toggle) + "On.bmp");
        const zul::pic::Bitmap off = picture(std::string(toggle) + "Off.bmp");
        ASSERT_GT(on.Width(), 0) << toggle;
        EXPECT_EQ(on.Width(), off.Width()) << toggle;
        EXPECT_EQ(on.Height(), off.Height()) << toggle;
        EXPECT_NE(ink(on, 0, 1), ink(off, 0, 1)) << toggle;
    }
    // On screen: the Play button shows its glyph over the bar's background.
    HWND play = bar.ButtonWindow(Action::Play);
    RECT pr{};
    GetWindowRect(play, &pr);
    RECT br{};
    GetWindowRect(bar.GetHandle(), &br);
    InvalidateRect(bar.GetHandle(), nullptr, TRUE);
    UpdateWindow(bar.GetHandle());
    RedrawWindow(play, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const zul::pic::Bitmap backdrop = zul::testing::Screen(br.left + 2, br.top + 58, 1, 1);
    const zul::pic::Bitmap face =
        zul::testing::Screen(pr.left, pr.top, pr.right - pr.left, pr.bottom - pr.top);
    int differing = 0;
    for (int y = 0; y < face.Height(); ++y)
        for (int x = 0; x < face.Width(); ++x)
            differing += !std::equal(face.Row(y) + x * 3, face.Row(y) + x * 3 + 3, backdrop.Row(0));
    EXPECT_GT(differing, 40) << "the Play glyph drawn on the bar";
    // The status bar's position bar takes its tracks and thumb from the same
    // collection, no higher than the bar.
    for (const char* part : {"pos~HTT0.bmp", "pos~HBT0.bmp", "pos~HTH0.bmp"}) {
        const zul::pic::Bitmap b = picture(part);
        EXPECT_GT(b.Width(), 0) << part;
        EXPECT_LE(b.Height(), 6) << part;
    }
    TUniScroll* position = pane->StatusBar()->PositionBar();
    ASSERT_NE(position, nullptr);
    EXPECT_TRUE(position->Visible());
    EXPECT_EQ(position->Thickness(), picture("pos~HTH0.bmp").Height()) << "the parts loaded";
}

TEST_F(PaneBars, TheBusyIndicatorRunsWhileNamesAreAdded) {
    pane->SetProps(Look("ToolBarSize=0\r\n"));
    TIUndefProgress& progress = *pane->StatusBar()->Progress();
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back(prog + "\\song" + std::to_string(i) + ".mp3");
        Write(names.back(), "x");
    }
    zul::library::AddingContext context;
    context.kinds.extensions = {"MP3"};
    context.titles.readTitles = 1;
    int busyCalls = 0;
    std::vector<std::string> texts;
    context.readTitle = [&](const std::string&) {
        busyCalls += progress.BusyCount() > 0;
        texts.push_back(progress.Text1());
        return std::string();
    };
    const HTREEITEM best = Node("Rock", "Best");
    ASSERT_EQ(progress.BusyCount(), 0);
    ASSERT_EQ(pane->Adding()->AddFiles(best, false, names, false, false, false, context), 0);
    EXPECT_EQ(busyCalls, 40) << "busy while every name was added";
    EXPECT_EQ(texts.front(), "Adding item(s)");
    EXPECT_EQ(progress.BusyCount(), 0) << "the indicator ends with the adding";
    EXPECT_EQ(progress.Text1(), "");
}

TEST_F(PaneBars, TheStatusBarFollowsTheSongThatPlays) {
    using zul::audio::testkit::PlaybackChain;
    PlaybackChain& chain = PlaybackChain::Get();
    pane->SetProps(Look("ToolBarSize=60\r\nToolButtons=" + buttons + "\r\n"));
    TPListStatusBar& status = *pane->StatusBar();
    TPListToolBar& bar = *pane->ToolBar();
    status.SetPlayer(&chain.Front(), &chain.Thread());
    bar.player = &chain.Front();
    bar.playerThread = &chain.Thread();
    bar.UpdateEnabled();
    TIUndefProgress& progress = *status.Progress();

    // The time left counts down while the song plays.
    chain.Play(zul::audio::testkit::Media("peer.mp3"));
    std::vector<std::string> shown;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::string t = progress.Line(2);
            if (!t.empty() && (shown.empty() || shown.back() != t)) shown.push_back(t);
            return shown.size() >= 3;
        },
        Bound{20000}, "three different times left"));
    for (const std::string& t : shown)
        ASSERT_EQ(t.rfind(" - 00:", 0), 0u) << t;
    EXPECT_GT(shown[0], shown[1]);
    EXPECT_GT(shown[1], shown[2]);
    EXPECT_EQ(progress.Line(1), chain.Front().GetCurrentElem());
    EXPECT_NE(progress.Line(1), "");

    // A click on the time shows the time played instead.
    ASSERT_TRUE(chain.Front().IsPlaying() || chain.Front().IsPaused());
    ASSERT_TRUE(Xdotool("mousemove " + Middle(bar.ButtonWindow(Action::Pause)) + " click 1"));
    ASSERT_TRUE(
        PumpUntil([&] { return chain.Front().IsPaused(); }, Bound{10000}, "paused by the Pause button"));
    RECT r{};
    GetWindowRect(progress.GetHandle(), &r);
    const int x = r.left + 50 + (r.right - r.left - 50) / 2 + 4;
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(x) + " " + std::to_string((r.top + r.bottom) / 2) +
                        " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return !status.RemainingTime(); }, zul::testkit::kStepBound,
                          "the click on the time"));
    ASSERT_TRUE(Xdotool("mousemove " + Middle(bar.ButtonWindow(Action::Pause)) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return progress.Line(2).rfind("   00:", 0) == 0; }, Bound{10000},
                          "the time played shown"));

    // Stop clears the name and the time.
    ASSERT_TRUE(Xdotool("mousemove " + Middle(bar.ButtonWindow(Action::Stop)) + " click 1"));
    EXPECT_TRUE(PumpUntil([&] { return progress.Line(1).empty() && progress.Line(2).empty(); }, Bound{10000},
                          "the lines cleared by Stop"));
    status.SetPlayer(nullptr, nullptr);
}

TEST_F(PaneBars, TheInfoButtonOpensTheInfoDocumentOfTheSelectedNode) {
    pane->SetProps(Look("ToolBarSize=60\r\nToolButtons=" + buttons + "\r\n"));
    TPListToolBar& bar = *pane->ToolBar();
    TPListTree& tree = *pane->Tree();
    std::vector<std::string> opened;
    pane->Edit()->openDocument = [&](const std::string& d) { opened.push_back(d); };
    int presses = 0;
    bar.runCommand = [&, run = bar.runCommand](zul::library::LibraryCommand c) {
        ++presses;
        run(c);
    };
    // A list of the library carries its document as one of its properties.
    {
        TPList jazz(L("Jazz"), 0, kKindUnclassified, 4);
        TPListElem props;
        props.Name = "Jazz";
        props.HTML = "http://example.invalid/jazz/";
        jazz.UpdateFromElement(props, false);
    }
    const HTREEITEM best = Node("Rock", "Best");
    ASSERT_NE(best, nullptr);
    (void)tree.FillNodeChildren(best);
    struct Case {
        HTREEITEM node;
        const char* why;
        std::vector<std::string> opened;
    };
    const std::string about = prog + "\\about one.htm";
    for (const Case& c : {Case{nodes::Child(tree, best, "One"), "an element's page", {about}},
                          Case{nodes::Child(tree, best, "Two"), "a program is never started", {}},
                          Case{nodes::Child(tree, best, "Three"), "an element without a page", {}},
                          Case{Node("Jazz"), "a list's page", {"http://example.invalid/jazz/"}},
                          Case{tree.NetworkRoot(), "nothing for the network", {}}}) {
        ASSERT_NE(c.node, nullptr) << c.why;
        opened.clear();
        TreeView_SelectItem(tree.Handle(), c.node);
        bar.UpdateEnabled();
        const bool local = tree.IsNetworkNode(c.node) == 0;
        ASSERT_EQ(Enabled(bar.ButtonWindow(Action::Info)), local) << c.why;
        if (!local) continue;
        const int before = presses;
        ASSERT_TRUE(Xdotool("mousemove " + Middle(bar.ButtonWindow(Action::Info)) + " click 1"));
        ASSERT_TRUE(PumpUntil([&] { return presses > before; }, zul::testkit::kStepBound, c.why));
        EXPECT_EQ(opened, c.opened) << c.why;
    }
    // The tree-list control's command 6 is the same command.
    opened.clear();
    pane->Edit()->state.node = nodes::Child(tree, best, "One");
    EXPECT_TRUE(pane->Edit()->RunCommand(6));
    EXPECT_EQ(opened, std::vector<std::string>{about});
}

TEST_F(PaneBars, AClickRightOfTheTimeShowsThePlayingList) {
    pane->SetProps(Look("ToolBarSize=0\r\n"));
    TPListTree& tree = *pane->Tree();
    const HTREEITEM best = Node("Rock", "Best");
    ASSERT_NE(best, nullptr);
    (void)tree.FillNodeChildren(best);
    const HTREEITEM three = nodes::Child(tree, best, "Three");
    ASSERT_NE(three, nullptr);
    HTREEITEM playing = three;
    tree.SetPlayingNodeSource([&] { return playing; });
    const HTREEITEM jazz = Node("Jazz");
    TreeView_SelectItem(tree.Handle(), jazz);
    pane->ListView()->ShowNode(jazz, true);
    ASSERT_TRUE(
        PumpUntil([&] { return pane->ListView()->ShownNode() == jazz && pane->ListView()->FillCount() > 0; },
                  zul::testkit::kStepBound));

    TPListStatusBar& status = *pane->StatusBar();
    int clicks = 0;
    status.showPlayingNode = [&, show = status.showPlayingNode] {
        ++clicks;
        show();
    };
    TIUndefProgress& progress = *status.Progress();
    RECT r{};
    GetWindowRect(progress.GetHandle(), &r);
    const std::string right = std::to_string(r.right - 4) + " " + std::to_string((r.top + r.bottom) / 2);
    ASSERT_TRUE(Xdotool("mousemove " + right + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return pane->ListView()->ShownNode() == best; }, zul::testkit::kStepBound,
                          "the playing list shown"));
    EXPECT_EQ(TreeView_GetSelection(tree.Handle()), best);
    // Rows: "..", One, Two, Three.
    HWND list = pane->ListView()->Handle();
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetNextItem(list, -1, LVNI_SELECTED) == 3; },
                          zul::testkit::kStepBound, "the playing element's row selected"));
    EXPECT_EQ(ListView_GetSelectedCount(list), 1u);

    // Without a playing element the click changes nothing (a little apart
    // from the first, so that the two are no double click).
    playing = nullptr;
    TreeView_SelectItem(tree.Handle(), jazz);
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(r.right - 14) + " " +
                        std::to_string((r.top + r.bottom) / 2) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return clicks == 2; }, zul::testkit::kStepBound, "the second click"));
    EXPECT_EQ(TreeView_GetSelection(tree.Handle()), jazz);
    tree.SetPlayingNodeSource(nullptr);
}

} // namespace

namespace {

TEST_F(PaneBars, TheNetworkButtonOpensTheNetworkPanel) {
    pane->SetProps(Look("ToolBarSize=60\r\nToolButtons=" + buttons + "\r\n"));
    TPListToolBar& bar = *pane->ToolBar();
    std::vector<int> opened;
    pane->openApplication = [&](int kind) { opened.push_back(kind); };
    TPListPopupMenu& menu = *pane->PopupMenu();
    menu.Prepare();
    EXPECT_NE(menu.Describe().find(",Network Operations]"), std::string::npos) << menu.Describe();
    EXPECT_EQ(menu.Describe().find("Network Operations(off)"), std::string::npos) << menu.Describe();
    ASSERT_TRUE(Enabled(bar.ButtonWindow(Action::Network)));

    // The panel comes up on top; the keyboard stays with the tree.
    ::SetFocus(pane->Tree()->Handle());
    ASSERT_TRUE(Xdotool("mousemove " + Middle(bar.ButtonWindow(Action::Network)) + " click 1"));
    ASSERT_TRUE(
        PumpUntil([&] { return pane->NetworkPanel() && IsWindowVisible(pane->NetworkPanel()->GetHandle()); },
                  zul::testkit::kStepBound, "the panel shown"));
    TForm3& panel = *pane->NetworkPanel();
    EXPECT_NE(GetWindowLongA(panel.GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetFocus(), pane->Tree()->Handle());
    EXPECT_FALSE(IsWindowEnabled(panel.AddrRegButton.GetHandle()));
    EXPECT_EQ(panel.HelpText().rfind("Find  people by their  names or by the  content of \r\n", 0), 0u)
        << "the search text opens the panel, each line with a blank after it";

    // The help text follows the pointer over the buttons.
    struct Hover {
        vcl::TButton* button;
        const char* text;
    };
    for (const Hover& h : {Hover{&panel.DownloadsButton, "See the progress of your current downloads."},
                           Hover{&panel.BrowserButton, "Browse Internet for MP3 files."},
                           Hover{&panel.AddrRegButton, "Click here to see your addresses in the network\r\n"
                                                       "and information about clients registered at your\r\n"
                                                       "server if any."},
                           Hover{&panel.CloseButton, ""}}) {
        ASSERT_TRUE(Xdotool("mousemove " + Middle(h.button->GetHandle())));
        EXPECT_TRUE(PumpUntil([&] { return panel.HelpText() == h.text; }, zul::testkit::kStepBound, h.text))
            << panel.HelpText();
    }
    // "Coming soon" lies over the help text while Search is held down.
    ASSERT_TRUE(Xdotool("mousemove " + Middle(panel.SearchButton.GetHandle()) + " mousedown 1"));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(panel.Panel1.GetHandle()) != FALSE; },
                          zul::testkit::kStepBound));
    ASSERT_TRUE(Xdotool("mouseup 1"));
    EXPECT_TRUE(
        PumpUntil([&] { return !IsWindowVisible(panel.Panel1.GetHandle()); }, zul::testkit::kStepBound));
    EXPECT_TRUE(opened.empty()) << "Search opens nothing";

    // Downloads opens the downloader and hides the panel; it comes back as it was.
    ASSERT_TRUE(Xdotool("mousemove " + Middle(panel.DownloadsButton.GetHandle()) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(panel.GetHandle()); }, zul::testkit::kStepBound,
                          "the panel hidden"));
    EXPECT_EQ(opened, std::vector<int>{1});
    menu.Run(zul::library::LibraryCommand::NetworkOperations);
    EXPECT_EQ(pane->NetworkPanel(), &panel) << "made once";
    ASSERT_TRUE(
        PumpUntil([&] { return IsWindowVisible(panel.GetHandle()) != FALSE; }, zul::testkit::kStepBound));
    ASSERT_TRUE(Xdotool("mousemove " + Middle(panel.BrowserButton.GetHandle()) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(panel.GetHandle()); }, zul::testkit::kStepBound));
    EXPECT_EQ(opened, (std::vector<int>{1, 2}));
}

} // namespace

namespace {

// A selection queued by the views plays through the library's "PlayTemp":
// its entries are copied there and the copy opens as the play list, from its
// start or from the element at a start index of the first entry.
TEST_F(PaneBars, AQueuedSelectionPlaysThroughPlayTemp) {
    using zul::audio::testkit::PlaybackChain;
    PlaybackChain& chain = PlaybackChain::Get();
    // The songs of library/tests/make_play_songs.sh: tones of 330, 550 and 880 Hz.
    const std::vector<double> tones = {330, 550, 880};
    auto song = [](const char* name) {
        return (zul::testkit::BinaryDir() / "library-play-songs" / name).string();
    };
    Write(L("dirinfo.di"), "[List]\r\n1=Rock\r\n2=Jazz\r\n3=Songs\r\n");
    Write(L("Jazz\\dirinfo.di"), "[List]\r\n1=Mix\r\n");
    pane->SetProps(Look("ToolBarSize=0\r\n"));
    Write(L("Songs"), "[List]\r\n1=Tone\r\n[Tone]\r\nPath=" + song("one.mp3") + "\r\n");
    Write(L("Jazz\\Mix"), "[List]\r\n1=High\r\n2=Middle\r\n[High]\r\nPath=" + song("three.mp3") +
                              "\r\n[Middle]\r\nPath=" + song("two.mp3") + "\r\n");
    TAudioPlayer& front = chain.Front();

    struct Case {
        const char* what;
        std::vector<std::string> selection;
        int start;
        std::vector<std::string> names;
        std::vector<double> heard;
    } cases[] = {
        {"an element and a list, from the start",
         {L("Songs\\Tone"), L("Jazz\\Mix")},
         -1,
         {"Tone", "High", "Middle"},
         {330, 880, 550}},
        {"a list from its second element", {L("Jazz\\Mix"), L("Songs\\Tone")}, 1, {"Middle"}, {550}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every stream the chain opens has a file of its own, numbered on:
        // the sound of this case is what comes after the sound so far.
        const std::size_t from = zul::testkit::PlayedSound(zul::testkit::CaptureFile()).size();
        chain.Notes().clear();
        front.ClearSelection();
        for (const std::string& path : c.selection)
            front.EnqueueFile(path, "");
        ASSERT_TRUE(chain.Thread().PostPlaySelection(true, c.start, pane->Tree()));
        // The elements as the player names them, until the list's end: the
        // step past its last element cannot play.
        std::vector<std::string> names;
        ASSERT_TRUE(PumpUntil(
            [&] {
                // Each start names the element that just started.
                if (chain.Count(kNotifyStarted) > static_cast<int>(names.size()))
                    names.push_back(front.CurrentElement().Name);
                return chain.Count(kNotifyCannotPlay) > 0;
            },
            Bound{60000}, "the list's end"))
            << chain.Count(kNotifyStarted);
        EXPECT_EQ(names, c.names);
        std::vector<double> heard;
        EXPECT_TRUE(PumpUntil(
            [&] {
                std::vector<std::int16_t> pcm = zul::testkit::PlayedSound(zul::testkit::CaptureFile());
                pcm.erase(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(std::min(from, pcm.size())));
                heard = zul::testkit::TonesHeard(pcm, tones);
                return heard.size() >= c.heard.size();
            },
            Bound{15000}, "the songs in the capture"));
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(chain.Count(kNotifyStarted), static_cast<int>(c.heard.size()));
        // The copy stays in "PlayTemp" until the next selection plays; the
        // selected element went there with its record, unless a start index
        // ended the copying after the first entry.
        EXPECT_EQ(TPList::GetPathKind(L("PlayTemp\\Mix")), kKindList);
        EXPECT_EQ(Read(L("PlayTemp\\_PlayTemp")).find("Path=" + song("one.mp3")) != std::string::npos,
                  c.start == -1)
            << Read(L("PlayTemp\\_PlayTemp"));
    }

    // A row renamed in the views: the element playing ("Middle" of the list
    // "Jazz\Mix", where the queue starts) takes its new name in the player
    // too; another row, or the same name under another list, changes nothing.
    TPListStatusBar& status = *pane->StatusBar();
    status.SetPlayer(&front, &chain.Thread());
    status.RenamePlayingElement(L("Jazz\\Mix\\High"), "Upper");
    status.RenamePlayingElement(L("Songs\\Middle"), "Upper");
    EXPECT_EQ(front.CurrentElement().Name, "Middle");
    status.RenamePlayingElement(L("Jazz\\Mix\\Middle"), "Centre");
    EXPECT_EQ(front.CurrentElement().Name, "Centre");
    status.SetPlayer(nullptr, nullptr);

    // An empty selection, or a start past the first entry's end, plays nothing.
    for (int start : {-1, 5}) {
        chain.Notes().clear();
        front.ClearSelection();
        if (start != -1) front.EnqueueFile(L("Jazz\\Mix"), "");
        ASSERT_TRUE(chain.Thread().PostPlaySelection(true, start, pane->Tree()));
        ASSERT_TRUE(PumpUntil([&] { return !front.CommandsBlocked(); }, Bound{10000}, "commands unblocked"));
        EXPECT_EQ(chain.Count(kNotifyStarted), 0) << start;
    }
}

} // namespace

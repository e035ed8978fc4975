// The border, caption and bitmap label kinds on a page of a test site of their
// own, on the display: borders and the caption bar take their places from the
// page's size, draw their corners and tiles (read from the screen) and follow
// a resize, saving their records; the caption bar drags the page, opens the
// player menu on a right click and posts its messages on a double click; the
// bitmap label shows texts in the site's bitmap font, runs a long one and
// shows the page again when its text goes.
#include "core/util/screen_test_win.h"

#include "core/util/ipath.h"
#include "core/util/pic_collection.h"
#include "site/controls/control_module_win.h"
#include "site/controls/edge_kinds_win.h"
#include "site/controls/label_win.h"
#include "site/page_docking_win.h"
#include "site/site_background_win.h"
#include "site/site_hooks.h"
#include "site/site_page_win.h"
#include "site/site_report.h"
#include "site/site_app_win.h"
#include "site/controls/tests/kinds_page_win.h"
#include "site/tests/site_test_util.h"
#include "testkit/files.h"
#include "testkit/input_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using zul::pic::Bitmap;
using zul::pic::Rgb;
using zul::testkit::Bound;
using zul::testkit::DrainMessages;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;

namespace {

const Rgb kGrey{128, 128, 128}, kRed{0, 0, 255}, kGreen{0, 200, 0}, kBlue{255, 0, 0}, kWhite{255, 255, 255},
    kMagenta{255, 0, 255}, kCyan{230, 230, 0}, kYellow{0, 230, 230};

using zul::site::testing::Near;
using zul::site::testing::ScreenPoint;
using zul::site::testing::ShowsAt;
using zul::site::testing::Solid;

enum : int { kLeftBorder, kRightBorder, kCaptionBar, kLabel, kRunning, kStill, kControls };

std::string SiteDesc() {
    std::string s = "[Edges]\r\nCaption=Caption{0,0,0,40,40,320,200,0,2,Edges,1,1,1,0,1,1,1,"
                    "#\\Pictures\\E\\back.bmp,0,None,WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\n"
                    "ControlsCount=6\r\n";
    const char* controls[] = {
        "_SBorderCtrl,21,0,0,0,0,1,1,0,ClientIDs{},"
        "Custom{#\\Pictures\\E\\mid.bmp,#\\Pictures\\E\\top.bmp,#\\Pictures\\E\\bot.bmp,1,20,10},None",
        "_SBorderCtrl,21,0,0,0,0,1,1,1,ClientIDs{},Custom{#\\Pictures\\E\\mid.bmp,None,None,2,30,0},None",
        // A double click tells the label (SM_LABLE_SETTEXT as a text).
        "_SCaptionCtrl,22,0,0,0,0,1,1,2,ClientIDs{3,32},"
        "Custom{#\\Pictures\\E\\cap.bmp,#\\Pictures\\E\\bar.bmp,#\\Pictures\\E\\lc.bmp,#\\Pictures\\E\\rc."
        "bmp,"
        "1,30,1,double},None",
        "_Label,6,0,0,200,150,60,16,3,ClientIDs{},Custom{start,Tahoma,8,0,0,1,None,0},None",
        "_SBmpLabel,23,0,0,40,60,50,8,4,ClientIDs{},Custom{,#\\Pictures\\E\\font.pcl,2,0},None",
        "_SBmpLabel,23,0,0,40,90,50,8,5,ClientIDs{},Custom{still,#\\Pictures\\E\\font.pcl,0,1},None",
    };
    int n = 0;
    for (const char* c : controls)
        s += "Control" + std::to_string(n++) + "=Control{" + c + ",Bounds{}}\r\n";
    return s;
}

class EdgeKinds : public zul::site::testing::KindsPage {
  protected:
    void SetUp() override {
        StartSite("edge-kinds", SiteDesc());
        PutPicture("back.bmp", Solid(320, 200, kGrey));
        // The border's middle: green with a white first row, so each tile shows where it starts.
        Bitmap mid = Solid(6, 7, kGreen);
        for (int x = 0; x < 6; ++x)
            mid.SetPixel(x, 0, kWhite);
        PutPicture("mid.bmp", mid);
        PutPicture("top.bmp", Solid(6, 10, kRed));
        PutPicture("bot.bmp", Solid(6, 10, kBlue));
        PutPicture("bar.bmp", Solid(10, 18, kCyan));
        PutPicture("lc.bmp", Solid(8, 18, kMagenta));
        PutPicture("rc.bmp", Solid(8, 18, kYellow));
        PutPicture("cap.bmp", Solid(101, 10, kWhite));
        // The bitmap font: "A" red, "B" blue, 6 x 8.
        TPicCollection font((root_ / "Pictures" / "E" / "font.pcl").string().c_str(), true);
        for (auto [name, colour] : {std::pair{"41", kRed}, std::pair{"42", kBlue}}) {
            zul::pic::TPicture p;
            p.SetBitmap(Solid(6, 8, colour));
            ASSERT_TRUE(font.AddPicture(name, &p));
        }
    }
    void TearDown() override {
        zul::site::SetPlayerMenu(nullptr);
        KindsPage::TearDown();
    }
    void PutPicture(const std::string& name, const Bitmap& b) { PutBmp("Pictures\\E\\" + name, b); }
    TISitePage* Open() {
        TISitePage* p = KindsPage::Open("Edges");
        EXPECT_EQ(p->ControlCount(), kControls);
        EXPECT_TRUE(reports_.empty()) << reports_.front();
        return p;
    }
};

TEST_F(EdgeKinds, BordersAndTheCaptionBarFitThePageAndFollowItsSize) {
    TISitePage* page = Open();
    auto* left = Kind<TSBorderCtrl>(page, kLeftBorder);
    auto* right = Kind<TSBorderCtrl>(page, kRightBorder);
    auto* bar = Kind<TSCaptionCtrl>(page, kCaptionBar);
    ASSERT_TRUE(left && right && bar);
    const HWND h = page->GetHandle();

    // Left: 20 from the top, 10 from the bottom, the middle picture's width.
    EXPECT_EQ(std::vector<int>({left->Left(), left->Top(), left->Width(), left->Height()}),
              std::vector<int>({0, 20, 6, 170}));
    EXPECT_EQ(std::vector<int>({right->Left(), right->Top(), right->Width(), right->Height()}),
              std::vector<int>({314, 30, 6, 170}));
    EXPECT_EQ(std::vector<int>({bar->Left(), bar->Top(), bar->Width(), bar->Height()}),
              std::vector<int>({0, 0, 320, 18}));

    // The left strip: its corners at the ends, tiles from 10 on, 7 apart.
    EXPECT_TRUE(ShowsAt(h, 2, 20 + 5, kRed, "the top corner"));
    EXPECT_TRUE(ShowsAt(h, 2, 20 + 10, kWhite, "the first tile's first row"));
    EXPECT_TRUE(ShowsAt(h, 2, 20 + 11, kGreen, "the first tile"));
    EXPECT_TRUE(ShowsAt(h, 2, 20 + 17, kWhite, "the second tile"));
    EXPECT_TRUE(ShowsAt(h, 2, 20 + 165, kBlue, "the bottom corner"));
    EXPECT_TRUE(ShowsAt(h, 2, 10, kMagenta, "the caption's left corner above the border"));
    EXPECT_TRUE(ShowsAt(h, 8, 60, kGrey, "the page beside the border"));
    // The caption bar: corners, tiles, the caption picture at 160 - 50.
    EXPECT_TRUE(ShowsAt(h, 50, 2, kCyan, "the caption's middle"));
    EXPECT_TRUE(ShowsAt(h, 110, 9, kWhite, "the caption picture's left edge"));
    EXPECT_TRUE(ShowsAt(h, 109, 9, kCyan, "left of the caption picture"));
    EXPECT_TRUE(ShowsAt(h, 210, 9, kWhite, "the caption picture's right edge"));
    EXPECT_TRUE(ShowsAt(h, 316, 10, kYellow, "the caption's right corner"));
    EXPECT_TRUE(ShowsAt(h, 316, 101, kGreen, "the right border"));

    // The page grows: the borders and the bar follow and save their places.
    SetWindowPos(h, nullptr, 0, 0, 400, 260, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(DrainMessages());
    EXPECT_EQ(left->Height(), 230);
    EXPECT_EQ(right->Left(), 394);
    EXPECT_EQ(bar->Width(), 400);
    auto line = [&](int n) { return page->Storage().GetObjectLine("Edges", n).value_or(""); };
    const std::string saved = line(kLeftBorder);
    EXPECT_NE(saved.find("_SBorderCtrl,21,0,0,0,20,6,230,0,"), std::string::npos) << saved;
    EXPECT_NE(line(kRightBorder).find(",394,30,6,230,"), std::string::npos);
    EXPECT_NE(line(kCaptionBar).find(",0,0,400,18,"), std::string::npos);
    EXPECT_TRUE(ShowsAt(h, 2, 20 + 225, kBlue, "the bottom corner moved down"));
    EXPECT_TRUE(ShowsAt(h, 250, 9, kWhite, "the caption picture at 200 - 50"));
    EXPECT_TRUE(ShowsAt(h, 396, 101, kGreen, "the right border moved right"));
}

TEST_F(EdgeKinds, TheCaptionBarDragsThePageOpensTheMenuAndTellsItsDoubleClick) {
    TISitePage* page = Open();
    auto* label = Kind<TSLabel>(page, kLabel);
    ASSERT_TRUE(label);
    const HWND h = page->GetHandle();
    std::vector<std::pair<int, int>> menus;
    zul::site::SetPlayerMenu([&](int x, int y) { menus.emplace_back(x, y); });

    // Pressed and dragged, the bar takes the page along.
    RECT r;
    GetWindowRect(h, &r);
    const POINT from{r.left, r.top};
    ASSERT_TRUE(Xdotool("mousemove " + ScreenPoint(h, 60, 8) + " mousedown 1"));
    ASSERT_TRUE(PumpUntil([] { return PageMoveRunning(); }, Bound{10000}, "the move started"));
    for (int dx : {20, 40, 60})
        ASSERT_TRUE(
            Xdotool("mousemove " + std::to_string(from.x + 60 + dx) + " " + std::to_string(from.y + 30)));
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            GetWindowRect(h, &r);
            return r.left == from.x + 60 && r.top == from.y + 22;
        },
        Bound{10000}, "the page moved by the bar"))
        << r.left << "," << r.top;

    // A right click on the bar opens the player's menu there.
    ASSERT_TRUE(Xdotool("mousemove " + ScreenPoint(h, 60, 8) + " click 3"));
    ASSERT_TRUE(PumpUntil([&] { return !menus.empty(); }, Bound{10000}, "the player menu"));
    POINT at{60, 8};
    ClientToScreen(h, &at);
    EXPECT_EQ(menus[0], std::make_pair(int(at.x), int(at.y)));

    // A plain click tells nobody; a double click tells the label once.
    ASSERT_TRUE(Xdotool("mousemove " + ScreenPoint(h, 60, 8) + " click 1"));
    ASSERT_TRUE(PumpUntil([] { return !PageMoveRunning(); }, Bound{10000}, "the click's move over"));
    ASSERT_TRUE(DrainMessages());
    EXPECT_EQ(label->Text(), "start");
    ASSERT_TRUE(Xdotool("click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(PumpUntil([&] { return label->Text() == "double"; }, Bound{10000}, "the double click told"));
}

TEST_F(EdgeKinds, BitmapLabelShowsRunsAndClearsItsText) {
    TISitePage* page = Open();
    auto* running = Kind<TSBmpLabel>(page, kRunning);
    auto* still = Kind<TSBmpLabel>(page, kStill);
    ASSERT_TRUE(running && still);
    const HWND h = page->GetHandle();
    EXPECT_TRUE(running->Font().HasFont());
    EXPECT_EQ(still->fCText, "still");
    EXPECT_EQ(still->fIsTransparent, 1);
    EXPECT_EQ(running->fCFont, ipath("#\\Pictures\\E\\font.pcl").str()) << "stored expanded";
    // Empty until its first text.
    EXPECT_TRUE(ShowsAt(h, 41, 63, kGrey, "the empty label"));

    auto send = [](TIControl* to, std::uint16_t number, const char* text) {
        zul::site::SendSiteMessageTo(to->GetHandle(), zul::site::SiteWParam(number, 0),
                                     reinterpret_cast<LPARAM>(text));
    };
    send(running, 92, "AB");
    EXPECT_FALSE(running->Running()) << "a text that fits stands still";
    EXPECT_TRUE(ShowsAt(h, 41, 63, kRed, "the A"));
    EXPECT_TRUE(ShowsAt(h, 47, 63, kBlue, "the B"));
    EXPECT_TRUE(ShowsAt(h, 53, 63, kGrey, "the page after the text"));

    // Twelve glyphs (72 pixels) in 50: the text runs 2 pixels a step.
    send(running, zul::site::SM_LABLE_SETTEXT, "ABABABABABAB");
    EXPECT_TRUE(running->Running());
    ASSERT_TRUE(PumpUntil([&] { return running->Offset() >= 4; }, Bound{10000}, "the text running"));
    EXPECT_EQ(running->Offset() % 2, 0);
    EXPECT_EQ(running->Face().Left(), -running->Offset());
    // Back to its start once only the last 20 pixels would remain.
    ASSERT_TRUE(PumpUntil([&] { return running->Offset() == 0; }, Bound{15000}, "the text starting again"));

    // The same text where it may not run stands still.
    send(still, 92, "ABABABABABAB");
    EXPECT_FALSE(still->Running());
    EXPECT_TRUE(ShowsAt(h, 41, 93, kRed, "the still label's text"));

    // Get-text writes nothing.
    char buffer[8] = "keep";
    send(running, 93, buffer);
    EXPECT_STREQ(buffer, "keep");

    // An empty text clears the label: the page shows under it again.
    send(running, 92, "");
    EXPECT_FALSE(running->Running());
    EXPECT_TRUE(ShowsAt(h, 41, 63, kGrey, "the page under the cleared label"));
}

} // namespace

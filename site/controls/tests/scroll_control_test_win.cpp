// The scroll control on a page of a test site of its own, on the display: a
// vertical scroll bar of picture files dragged and clicked with the pointer,
// telling a label and a second scroll bar (of a picture collection) its
// positions; its pictures at their states and the page background behind it
// read from the screen; the site messages that set, read and shift it.
#include "site/controls/label_win.h"
#include "site/controls/scroll_control_win.h"
#include "site/controls/tests/kinds_page_win.h"
#include "site/scroll/tests/list_rows_win.h"
#include "site/scroll_messages.h"
#include "testkit/input_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace sc = zul::scroll;
using zul::pic::Bitmap;
using zul::pic::Rgb;
using zul::testkit::Bound;
using zul::testkit::DrainMessages;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;

namespace {

const Rgb kGrey{128, 128, 128}, kRed{0, 0, 255}, kGreen{0, 200, 0}, kBlue{255, 0, 0}, kYellow{0, 230, 230},
    kMagenta{255, 0, 255}, kCyan{230, 230, 0}, kOrange{0, 128, 255};

using zul::site::testing::ScreenPoint;
using zul::site::testing::ShowsAt;
using zul::site::testing::Solid;

// Sixteen option flags; Thumb On Track and Dyn Thumb Click on.
const char* kFlags = "0,0,1,0,0,0,1,0,0,0,0,0,0,0,0,0";

// Control 0: a vertical bar of picture files, 20 x 200; every move the user
// makes goes to the label (its position) and to control 2 (set to it); a
// change's end tells the label "end" and the percentage.
// Control 2: a horizontal bar from a picture collection, cut by its bounds.
// Control 3: a record without parameters, so no scroll bar.
std::string SiteDesc() {
    std::string s = "[Scroll]\r\nCaption=Caption{0,0,0,20,20,320,240,0,2,Scroll,1,1,1,0,1,1,1,"
                    "#\\Pictures\\Scr\\back.bmp,0,None,WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\n"
                    "ControlsCount=4\r\n";
    const std::string controls[] = {
        "_SUniScroll,16,0,0,20,10,20,200,0,ClientIDs{1,32,2,51},Custom{#\\Pictures\\Scr\\vol,none,1,0,1,10,"
        "100," +
            std::string(kFlags) +
            ",2,30,1,#ThumbPos#,49,0,#ThumbPos#,1,30,1,end#ThumbPercentPos#},None,Bounds{}",
        "_Label,6,0,0,60,10,100,16,1,ClientIDs{},Custom{start,Tahoma,8,0,0,1,None,1},None,Bounds{}",
        "_SUniScroll,16,0,0,60,60,200,20,2,ClientIDs{},Custom{#\\Pictures\\Scr\\bars.pcl,sb,0,0,1,5,100," +
            std::string(kFlags) +
            ",0,0},None,Bounds{Region{Point{0,0},Point{200,0},Point{200,20},Point{20,20},Point{0,0}}}",
        "_SUniScroll,16,0,0,60,100,20,100,3,ClientIDs{1,32},Custom{},None,Bounds{}",
    };
    int n = 0;
    for (const auto& c : controls)
        s += "Control" + std::to_string(n++) + "=Control{" + c + "}\r\n";
    return s;
}

class ScrollControl : public zul::site::testing::KindsPage {
  protected:
    void SetUp() override {
        StartSite("scroll-control", SiteDesc());
        // The page is grey with a yellow strip where control 0 lies.
        Bitmap back = Solid(320, 240, kGrey);
        for (int y = 10; y < 210; ++y)
            for (int x = 20; x < 40; ++x)
                back.SetPixel(x, y, kYellow);
        Put("back.bmp", back);
        Put("volVTA0.bmp", Solid(20, 20, kBlue));
        Put("volVBA0.bmp", Solid(20, 20, kCyan));
        // Tracks half as wide as the bar: the background shows beside them.
        Put("volVTT0.bmp", Solid(20, 20, kGreen, 10));
        Put("volVBT0.bmp", Solid(20, 20, kOrange, 10));
        Put("volVTH0.bmp", Solid(20, 20, kRed));
        Put("volVTH1.bmp", Solid(20, 20, kMagenta));
        const fs::path pcl = root_ / "Pictures" / "Scr" / "bars.pcl";
        ASSERT_TRUE(sc::testing::WriteScrollBarCollection(pcl.string(), kGreen, kRed));
    }
    void Put(const std::string& name, const Bitmap& b) { PutBmp("Pictures\\Scr\\" + name, b); }
    TISitePage* Open() { return KindsPage::Open("Scroll"); }
};

TEST_F(ScrollControl, PointerMovesTheThumbAndTheClientsFollow) {
    TISitePage* page = Open();
    auto* bar = Kind<TSUniScroll>(page, 0);
    auto* label = Kind<TSLabel>(page, 1);
    auto* mirror = Kind<TSUniScroll>(page, 2);
    ASSERT_TRUE(bar && label && mirror);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    ASSERT_NE(bar->Scroller(), nullptr);
    ASSERT_NE(mirror->Scroller(), nullptr) << "made from the collection's items";
    TUniScroll& s = *bar->Scroller();
    EXPECT_EQ(s.Model().Kind(), 1);
    EXPECT_EQ(mirror->Scroller()->Model().Kind(), 0);
    // The range's top is the maximum less the page step less one.
    EXPECT_EQ(bar->fThumbMax, 91);
    EXPECT_EQ(bar->fThumbPos, 0);
    EXPECT_EQ(mirror->fThumbMax, 96);
    EXPECT_EQ(s.GetStyle() & 0x100, 0x100) << "a track click jumps";
    HWND w = bar->GetHandle();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(s.Thumb().GetHandle()) != 0; }, Bound{10000},
                          "the thumb shown"));

    // Arrows, thumb, both track parts, and the page background beside the tracks.
    EXPECT_TRUE(ShowsAt(w, 10, 10, kBlue, "the first arrow"));
    EXPECT_TRUE(ShowsAt(w, 10, 190, kCyan, "the last arrow"));
    EXPECT_TRUE(ShowsAt(w, 10, 30, kRed, "the thumb at the top"));
    EXPECT_TRUE(ShowsAt(w, 5, 100, kOrange, "the last track below the thumb"));
    EXPECT_TRUE(ShowsAt(w, 15, 100, kYellow, "the page background beside the track"));

    // A click on the last arrow: a line down, then the end of the change.
    ASSERT_TRUE(Xdotool("mousemove " + ScreenPoint(w, 10, 190) + " click 1"));
    ASSERT_TRUE(
        PumpUntil([&] { return label->fText.rfind("end", 0) == 0; }, Bound{10000}, "the change ended"));
    const int afterArrow = s.GetPosition();
    EXPECT_GE(afterArrow, 1);
    EXPECT_EQ(bar->fThumbPos, afterArrow);
    EXPECT_EQ(label->fText, "end" + std::to_string(afterArrow * 100 / 91));
    EXPECT_EQ(mirror->Scroller()->GetPosition(), afterArrow) << "the client was set to the position";

    // A click on the track jumps there.
    ASSERT_TRUE(Xdotool("mousemove " + ScreenPoint(w, 5, 100) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return s.GetPosition() > 30 && s.GetPosition() < 60; }, Bound{10000},
                          "the thumb half way"));
    ASSERT_TRUE(PumpUntil([&] { return label->fText == "end" + std::to_string(s.GetPosition() * 100 / 91); },
                          Bound{10000}, "the jump's end told"));
    EXPECT_EQ(mirror->fThumbPos, s.GetPosition());

    // The thumb dragged past the bottom: held it shows its last frame.
    RECT thumb;
    GetWindowRect(s.Thumb().GetHandle(), &thumb);
    const int x = (thumb.left + thumb.right) / 2, y = (thumb.top + thumb.bottom) / 2;
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1"));
    ASSERT_TRUE(PumpUntil([&] { return s.Thumb().Dragging(); }, Bound{10000}, "the thumb held"));
    const POINT held{x - 2, y};
    POINT heldIn = held;
    ScreenToClient(w, &heldIn);
    EXPECT_TRUE(ShowsAt(w, heldIn.x, heldIn.y, kMagenta, "the held thumb's last frame"));
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y + 400)));
    ASSERT_TRUE(PumpUntil([&] { return label->fText == "91"; }, Bound{10000}, "the label told each move"));
    EXPECT_EQ(mirror->Scroller()->GetPosition(), 91);
    // A position sent while the user holds the thumb (a player's clock) leaves it under the pointer.
    page->SendSMessage(bar, zul::site::SM_UNISCRL_SETTHUMBPOS, 10);
    EXPECT_EQ(s.GetPosition(), 91);
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(PumpUntil([&] { return label->fText == "end100"; }, Bound{10000}, "the drag's end told"));
    EXPECT_EQ(bar->fThumbPercentPos, 100);
    EXPECT_TRUE(ShowsAt(w, 10, 170, kRed, "the released thumb at the bottom, first frame again"));
    EXPECT_TRUE(ShowsAt(w, 5, 100, kGreen, "the first track above the thumb"));
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(ScrollControl, SiteMessagesSetReadAndShiftThePosition) {
    TISitePage* page = Open();
    auto* bar = Kind<TSUniScroll>(page, 0);
    auto* label = Kind<TSLabel>(page, 1);
    auto* bare = Kind<TSUniScroll>(page, 3);
    ASSERT_TRUE(bar && label && bare);
    struct Step {
        std::uint16_t number;
        std::int32_t param;
        std::int32_t pos, percent;
    } steps[] = {
        {zul::site::SM_UNISCRL_SETTHUMBPOS, 37, 37, 40},
        {zul::site::SM_UNISCRL_SHIFTTHUMBPOS, -50, 0, 0}, // the scroll bar clamps
        {zul::site::SM_UNISCRL_SHIFTTHUMBPOS, 5, 5, 5},
        {zul::site::SM_UNISCRL_SETTHUMBPOS, 500, 91, 100},
        {zul::site::SM_UNISCRL_SHIFTTHUMBPOS, INT32_MAX, 91, 100},
        {zul::site::SM_UNISCRL_SETTHUMBPOS, -3, 0, 0},
    };
    for (const auto& st : steps) {
        page->SendSMessage(bar, st.number, static_cast<std::uint32_t>(st.param));
        EXPECT_EQ(bar->Scroller()->GetPosition(), st.pos) << st.number << " " << st.param;
        EXPECT_EQ(bar->fThumbPos, st.pos);
        EXPECT_EQ(bar->fThumbPercentPos, st.percent);
        std::int32_t answer = -1;
        zul::site::SendSiteBufferTo(bar->GetHandle(), zul::site::SiteWParam(52, 0), &answer, sizeof answer);
        EXPECT_EQ(answer, st.pos);
    }
    ASSERT_TRUE(DrainMessages());
    EXPECT_EQ(label->fText, "start") << "positions set by messages are not the user's changes";
    std::int16_t small = -1;
    zul::site::SendSiteBufferTo(bar->GetHandle(), zul::site::SiteWParam(52, 0), &small, sizeof small);
    EXPECT_EQ(small, -1) << "a buffer too small for the number gets nothing";
    std::int32_t unnamed = -1;
    SendMessageA(bar->GetHandle(), WM_SITE_MESSAGE, zul::site::SiteWParam(52, 0),
                 reinterpret_cast<LPARAM>(&unnamed));
    EXPECT_EQ(unnamed, -1) << "memory the sender did not name is not written";

    // Without a scroll bar every one of them does nothing.
    EXPECT_EQ(bare->Scroller(), nullptr);
    page->SendSMessage(bare, zul::site::SM_UNISCRL_SETTHUMBPOS, 10);
    page->SendSMessage(bare, zul::site::SM_UNISCRL_SHIFTTHUMBPOS, 10);
    std::int32_t kept = 77;
    zul::site::SendSiteBufferTo(bare->GetHandle(), zul::site::SiteWParam(52, 0), &kept, sizeof kept);
    EXPECT_EQ(kept, 77);
    EXPECT_EQ(bare->fThumbPos, 0);

    // A notification that is not the present scroll bar's own is dropped.
    PostMessageA(bar->GetHandle(), WM_UNISCROLL_VNOTIFY, (5u << 16) | 5u, 0);
    ASSERT_TRUE(DrainMessages());
    EXPECT_EQ(label->fText, "start");
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(ScrollControl, BoundsShapeTheControlAndADamagedRecordIsReported) {
    TISitePage* page = Open();
    auto* shaped = Kind<TSUniScroll>(page, 2);
    auto* plain = Kind<TSUniScroll>(page, 0);
    ASSERT_TRUE(shaped && plain);
    UniqueRegion rgn(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(shaped->GetHandle(), rgn.get()), ERROR);
    for (auto [x, y, in] : {std::tuple{2, 17, false}, {100, 10, true}, {25, 18, true}, {198, 18, true}})
        EXPECT_EQ(PtInRegion(rgn.get(), x, y) != FALSE, in) << x << "," << y;
    UniqueRegion none(CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(GetWindowRgn(plain->GetHandle(), none.get()), ERROR) << "no polygon, no region";

    // A record that ends inside its flags: reported once, the old scroll bar stays.
    TUniScroll* before = plain->Scroller();
    HWND beforeWnd = before->GetHandle();
    plain->custom = TIStringParams(std::string("Custom{#\\Pictures\\Scr\\vol,none,0,0,2,7,50,1,0}"));
    plain->ReadParamsFromString();
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("Custom{ .. ?? .. }"), std::string::npos) << reports_[0];
    EXPECT_EQ(plain->Scroller(), before);
    EXPECT_EQ(plain->Record().thumbMax, 50) << "what was read stays";

    // A whole new record replaces the scroll bar: horizontal, its own range.
    plain->custom =
        TIStringParams("Custom{#\\Pictures\\Scr\\vol,,0,0,2,1,50," + std::string(kFlags) + ",0,0}");
    plain->ReadParamsFromString();
    ASSERT_NE(plain->Scroller(), nullptr);
    EXPECT_FALSE(IsWindow(beforeWnd)) << "the old scroll bar's window is gone";
    EXPECT_EQ(plain->Scroller()->Model().Kind(), 0);
    EXPECT_EQ(plain->fThumbMax, 50);
    EXPECT_EQ(plain->fThumbPos, 0) << "a new scroll bar starts at its first position";
    EXPECT_NE(plain->Scroller()->GetHandle(), beforeWnd);
    EXPECT_EQ(GetParent(plain->Scroller()->GetHandle()), plain->GetHandle());
}

} // namespace

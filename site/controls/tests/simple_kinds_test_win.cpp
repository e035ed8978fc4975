// The small control kinds on pages of a test site of their own, on the
// display: an images list stepping through its series, a running label, a
// check box, a track bar dragged with the mouse, the inert slider, the system
// menu receiver, the page label opening and closing pages and an animation
// that loops. Their pictures are checked on the screen, their site messages
// at their clients.
#include "core/util/screen_test_win.h"

#include "core/site_settings.h"
#include "core/util/ipath.h"
#include "platform/picture/bmp_codec.h"
#include "site/controls/label_win.h"
#include "site/controls/simple_kinds_win.h"
#include "site/controls/tests/kinds_page_win.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"
#include "site/site_report.h"
#include "site/site_app_win.h"
#include "site/tests/avi_fixture.h"
#include "site/tests/site_test_util.h"
#include "testkit/files.h"
#include "testkit/input_win.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <mmsystem.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zul::pic::Bitmap;
using zul::pic::Rgb;
using zul::testkit::Bound;
using zul::testkit::DrainMessages;
using zul::testkit::PumpUntil;

namespace {

const Rgb kGrey{128, 128, 128}, kRed{0, 0, 255}, kGreen{0, 200, 0}, kBlue{255, 0, 0}, kYellow{0, 230, 230},
    kMagenta{255, 0, 255}, kCyan{230, 230, 0}, kWhite{255, 255, 255}, kBlack{0, 0, 0}, kOrange{0, 128, 255};

using zul::site::testing::Near;
using zul::site::testing::ScreenAt;
using zul::site::testing::SendText;
using zul::site::testing::ShowsAt;
using zul::site::testing::Solid;

const char* kCaption = "0,0,0,20,20,320,200,0,2,Kinds,1,1,1,0,1,1,1,#\\Pictures\\Kinds\\back.bmp,0,None,"
                       "WindowRegion{CombinedRegion{},CombinedRegion{},0}";

// The test site. Control 1 is the label every other control of "Kinds" tells
// what it does (its client 1, message SM_LABLE_SETTEXT as a text).
std::string SiteDesc() {
    std::string s = "[Kinds]\r\nCaption=Caption{" + std::string(kCaption) + "}\r\nControlsCount=9\r\n";
    const char* controls[] = {
        "_ImagesList,2,0,0,10,10,40,30,0,ClientIDs{1,32},"
        "Custom{#\\Pictures\\Kinds\\vol1.bmp,1,0,1,30,1,#imageNum#},None",
        "_Label,6,0,0,10,50,60,16,1,ClientIDs{},Custom{start,Tahoma,8,0,0,1,None,1},None",
        "_CheckBox,7,0,0,80,10,20,20,2,ClientIDs{},"
        "Custom{#\\Pictures\\Kinds\\on.bmp,#\\Pictures\\Kinds\\off.bmp,5,0},None",
        "_TrackBar,9,0,0,10,90,200,30,3,ClientIDs{1,32},"
        "Custom{30,100,0,1,1,#\\Pictures\\Kinds\\face.bmp,#\\Pictures\\Kinds\\chan.bmp,"
        "#\\Pictures\\Kinds\\thumb.bmp,1,30,1,#SliderPos#},None",
        "_Slider,8,0,0,220,90,20,20,4,ClientIDs{1,32},Custom{#\\Pictures\\Kinds\\a.bmp,#\\b.gif,3,0,0,0},"
        "Equalizer",
        "_SysMenuSiteApp,4,0,0,250,10,10,10,5,ClientIDs{},Custom{},None",
        "_SSfxLabelControl,19,0,0,260,10,10,10,6,ClientIDs{},Custom{1,x},None",
        "_Label,6,0,0,10,150,60,16,7,ClientIDs{},"
        "Custom{a text far too long for this label,Tahoma,8,0,0,1,None,0},None",
        // A bold face named before a font file field longer than the name.
        "_Label,6,0,0,10,170,200,20,8,ClientIDs{},"
        "Custom{iiii WWWW label,DejaVu Sans "
        "Mono,12,0,1,1,#\\Fonts\\a-font-file-that-is-not-there.ttf,0},None",
    };
    int n = 0;
    for (const char* c : controls)
        s += "Control" + std::to_string(n++) + "=Control{" + c + ",Bounds{}}\r\n";
    // A film that loops and tells the label; one without a film.
    s += "[Film]\r\nCaption=Caption{" + std::string(kCaption) +
         "}\r\nControlsCount=3\r\n"
         "Control0=Control{_Animation,3,0,0,250,130,20,20,0,ClientIDs{1,32},"
         "Custom{#\\Pictures\\Kinds\\film.avi,1,1,0,0,0,0,0,1,30,1,looped},None,Bounds{}}\r\n"
         "Control1=Control{_Label,6,0,0,10,50,60,16,1,ClientIDs{},Custom{start,Tahoma,8,0,0,1,None,1},None,"
         "Bounds{}}\r\n"
         "Control2=Control{_Animation,3,0,0,200,130,20,20,2,ClientIDs{},Custom{None,1,1,0,0,0,0,0,0},None,"
         "Bounds{}}\r\n";
    s += "[Equalizer]\r\nCaption=Caption{0,0,0,400,20,100,60,0,2,Equalizer,1,1,1,0,1,1,0,None,0,None,"
         "WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\nControlsCount=0\r\n";
    s += "[Main]\r\nCaption=Caption{0,0,0,400,100,100,60,0,2,Main,1,1,1,0,1,1,0,None,0,None,"
         "WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\nControlsCount=0\r\n";
    // The images list's corners are cut on this page only; its template here
    // sends the label a text without marking it as one.
    s += "[Interface3]\r\nCaption=Caption{" + std::string(kCaption) +
         "}\r\nControlsCount=2\r\n"
         "Control0=Control{_ImagesList,2,0,0,10,10,100,50,0,ClientIDs{1,32},"
         "Custom{#\\Pictures\\Kinds\\vol1.bmp,1,0,1,30,0,#imageNum#},None,Bounds{}}\r\n"
         "Control1=Control{_Label,6,0,0,10,70,60,16,1,ClientIDs{},Custom{start,Tahoma,8,0,0,1,None,1},None,"
         "Bounds{}}\r\n";
    return s;
}

class SimpleKinds : public zul::site::testing::KindsPage {
  protected:
    void SetUp() override {
        StartSite("simple-kinds", SiteDesc());
        PutBmp("Pictures\\Kinds\\back.bmp", Solid(320, 200, kGrey));
        PutBmp("Pictures\\Kinds\\vol1.bmp", Solid(40, 30, kRed));
        PutBmp("Pictures\\Kinds\\vol2.bmp", Solid(40, 30, kGreen));
        PutBmp("Pictures\\Kinds\\vol3.bmp", Solid(40, 30, kBlue));
        PutBmp("Pictures\\Kinds\\on.bmp", Solid(20, 20, kYellow));
        PutBmp("Pictures\\Kinds\\off.bmp", Solid(20, 20, kMagenta));
        PutBmp("Pictures\\Kinds\\face.bmp", Solid(200, 30, kCyan));
        PutBmp("Pictures\\Kinds\\chan.bmp", Solid(200, 30, kBlack));
        PutBmp("Pictures\\Kinds\\thumb.bmp", Solid(40, 40, kOrange));
        Put("Pictures\\Kinds\\film.avi", zul::site::testing::MakeAvi(20, 20, 3, kGreen));
    }
};

TEST_F(SimpleKinds, ImagesListStepsThroughItsSeriesAndTellsItsClients) {
    TISitePage* page = Open("Kinds");
    ASSERT_EQ(page->ControlCount(), 9);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    auto* list = Kind<TSImagesList>(page, 0);
    auto* label = Kind<TSLabel>(page, 1);
    ASSERT_TRUE(list && label);
    EXPECT_EQ(list->fimageNum, 1);
    EXPECT_EQ(list->fLName, "vol");
    EXPECT_EQ(list->fExtention, "bmp");
    HWND w = list->GetHandle();
    EXPECT_TRUE(ShowsAt(w, 20, 15, kRed, "the first picture"));

    struct Step {
        std::uint16_t number;
        LPARAM param;
        std::int32_t num;
        Rgb colour;
        const char* told; // what the label was told last
    } steps[] = {
        {zul::site::SM_IMGLIST_SHOWNEXTIMAGE, 0, 2, kGreen, "2"},
        {zul::site::SM_IMGLIST_SHOWNEXTIMAGE, 0, 3, kBlue, "3"},
        {zul::site::SM_IMGLIST_SHOWNEXTIMAGE, 0, 3, kBlue, "3"}, // vol4.bmp is not there
        {19, 0, 2, kGreen, "2"},
        {19, 0, 1, kRed, "1"},
        {19, 0, 1, kRed, "1"}, // vol0.bmp is not there
        {20, 3, 3, kBlue, "3"},
        {20, 9, 3, kBlue, "3"},
    };
    for (const auto& s : steps) {
        page->SendSMessage(list, s.number, static_cast<std::uint32_t>(s.param));
        EXPECT_EQ(list->fimageNum, s.num) << s.number << " " << s.param;
        EXPECT_EQ(label->fText, s.told) << s.number << " " << s.param;
        EXPECT_TRUE(ShowsAt(w, 20, 15, s.colour, "the series picture"));
    }
    EXPECT_TRUE(reports_.empty());
}

TEST_F(SimpleKinds, ImagesListOnInterface3HasItsCornersCutAndUnmarkedTextsAreNotSent) {
    TISitePage* page = Open("Interface3");
    auto* list = Kind<TSImagesList>(page, 0);
    auto* label = Kind<TSLabel>(page, 1);
    ASSERT_TRUE(list && label);
    UniqueRegion rgn(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(list->GetHandle(), rgn.get()), ERROR);
    for (auto [x, y, in] : {std::tuple{1, 1, false},
                            {13, 1, true},
                            {98, 48, false},
                            {50, 25, true},
                            {1, 48, true},
                            {98, 1, true}})
        EXPECT_EQ(PtInRegion(rgn.get(), x, y) != FALSE, in) << x << "," << y;

    // Its message to the label carries a number where the label reads a
    // text: the template is not sent at all.
    page->SendSMessage(list, zul::site::SM_IMGLIST_SHOWNEXTIMAGE, 0);
    EXPECT_EQ(list->fimageNum, 2);
    EXPECT_EQ(label->fText, "start");
}

TEST_F(SimpleKinds, LabelAnswersGetTextOnlyIntoBuffersOfANamedSize) {
    TISitePage* page = Open("Kinds");
    auto* label = Kind<TSLabel>(page, 1);
    auto* still = Kind<TSLabel>(page, 7);
    ASSERT_TRUE(label && still);
    EXPECT_FALSE(still->Scrolls());
    HWND w = label->GetHandle();
    SendText(label, zul::site::SM_LABLE_SETTEXT, "a much longer text than fits");
    EXPECT_EQ(label->fText, "a much longer text than fits");
    // Get-text writes only into a buffer whose size the sender named, cut to it.
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    zul::site::SendSiteBufferTo(w, zul::site::SiteWParam(33, 0), buf, 5);
    EXPECT_STREQ(buf, "a mu");
    EXPECT_EQ(buf[5], 'x');
    std::memset(buf, 'x', sizeof buf);
    zul::site::SendSiteMessageTo(w, zul::site::SiteWParam(33, 0), reinterpret_cast<LPARAM>(buf));
    EXPECT_EQ(buf[0], 'x') << "no size, no copy";
    // A text from outside this program's site messages is not read.
    const char* forged = "forged";
    SendMessageA(w, WM_SITE_MESSAGE, zul::site::SiteWParam(32, 0), reinterpret_cast<LPARAM>(forged));
    EXPECT_EQ(label->fText, "a much longer text than fits");
}

// The width of the text in a face, as GDI lays it out.
int TextWidthIn(const char* face, int points, bool bold, const std::string& text) {
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontA(-(points * 96 / 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, face);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

TEST_F(SimpleKinds, LabelsDrawInTheFaceTheirRecordNames) {
    TISitePage* page = Open("Kinds");
    auto* wide = Kind<TSLabel>(page, 8);
    auto* still = Kind<TSLabel>(page, 7);
    ASSERT_TRUE(wide && still);
    const int named = TextWidthIn("DejaVu Sans Mono", 12, true, wide->Text());
    // The face's own width differs from the fallback's, so the check below
    // tells the named face from the face a lost name would give.
    ASSERT_NE(named, TextWidthIn("None", 12, true, wide->Text()));
    EXPECT_EQ(wide->TextWidth(), named);
    EXPECT_EQ(still->TextWidth(), TextWidthIn("Tahoma", 8, false, still->Text()));
}

TEST_F(SimpleKinds, CheckBoxShowsItsStatePictures) {
    TISitePage* page = Open("Kinds");
    auto* box = Kind<TSCheckBox>(page, 2);
    ASSERT_TRUE(box);
    HWND w = box->GetHandle();
    EXPECT_EQ(box->fCheckBoxState, 5);
    EXPECT_EQ(box->fFileNameCheckedImg, "on");
    EXPECT_EQ(box->fExtentionUnCheckedImg, "bmp");
    EXPECT_TRUE(ShowsAt(w, 10, 10, kMagenta, "state 5 shows the unchecked picture"));
    page->SendSMessage(box, zul::site::SM_MOUSE_LBTN_CLICKEDONREGION, 0);
    EXPECT_EQ(box->fCheckBoxState, 1);
    EXPECT_TRUE(ShowsAt(w, 10, 10, kYellow, "checked"));
    page->SendSMessage(box, zul::site::SM_MOUSE_LBTN_CLICKEDONREGION, 0);
    EXPECT_EQ(box->fCheckBoxState, 0);
    EXPECT_TRUE(ShowsAt(w, 10, 10, kMagenta, "unchecked again"));
    page->SendSMessage(box, 34, 1);
    EXPECT_EQ(box->fCheckBoxState, 1);
    EXPECT_TRUE(ShowsAt(w, 10, 10, kYellow, "set checked"));
    page->SendSMessage(box, 34, 7);
    EXPECT_EQ(box->fCheckBoxState, 7) << "kept as it came";
    EXPECT_TRUE(ShowsAt(w, 10, 10, kMagenta, "any other state is unchecked"));
}

TEST_F(SimpleKinds, TrackBarCountsFromItsEndAndFollowsTheMouse) {
    TISitePage* page = Open("Kinds");
    auto* track = Kind<TSTrackBar>(page, 3);
    auto* label = Kind<TSLabel>(page, 1);
    ASSERT_TRUE(track && label);
    TITrackBar& bar = track->Bar();
    // Value 30 of 100 counted from the right: the thumb stands at 70.
    EXPECT_EQ(bar.Position(), 70);
    EXPECT_EQ(track->fSliderPos, 30);
    EXPECT_EQ(track->fSliderPercentPos, 30);
    EXPECT_EQ(track->fSliderMax, 100);
    EXPECT_EQ(bar.SelStart(), 0);
    EXPECT_EQ(bar.SelEnd(), 70);

    page->SendSMessage(track, 37, 40);
    EXPECT_EQ(bar.Position(), 60);
    EXPECT_EQ(track->fSliderPos, 40);
    EXPECT_EQ(label->fText, "40") << "the value messages reach the label";
    std::int32_t answer = -1;
    zul::site::SendSiteBufferTo(track->GetHandle(), zul::site::SiteWParam(38, 0), &answer, sizeof answer);
    EXPECT_EQ(answer, 40);
    std::int16_t small = -1;
    zul::site::SendSiteBufferTo(track->GetHandle(), zul::site::SiteWParam(38, 0), &small, sizeof small);
    EXPECT_EQ(small, -1) << "a buffer too small for the number gets nothing";

    // The skin: the face behind, the thumb over the channel.
    HWND bw = bar.GetHandle();
    RECT th{};
    SendMessageA(bw, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&th));
    RECT ch{};
    SendMessageA(bw, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&ch));
    const int tx = (th.left + th.right) / 2, ty = (th.top + th.bottom) / 2;
    EXPECT_TRUE(ShowsAt(bw, tx, ty, kOrange, "the thumb"));
    EXPECT_TRUE(ShowsAt(bw, 2, 28, kCyan, "the face"));
    const int cx = th.right + 10 < ch.right ? th.right + 10 : th.left - 10;
    EXPECT_TRUE(ShowsAt(bw, cx, (ch.top + ch.bottom) / 2, kBlack, "the channel"));

    // The user drags the thumb to the left end: the value runs up to 100.
    POINT p{tx, ty};
    ClientToScreen(bw, &p);
    POINT end{ch.left, ty};
    ClientToScreen(bw, &end);
    ASSERT_TRUE(zul::testkit::Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) +
                                      " mousedown 1"));
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() == bw; }, Bound{5000}, "the bar capturing the mouse"));
    ASSERT_TRUE(
        zul::testkit::Xdotool("mousemove " + std::to_string(end.x - 20) + " " + std::to_string(end.y)));
    ASSERT_TRUE(PumpUntil([&] { return bar.Position() == 0; }, Bound{5000}, "the thumb at the left end"));
    ASSERT_TRUE(zul::testkit::Xdotool("mouseup 1"));
    EXPECT_TRUE(DrainMessages());
    EXPECT_EQ(track->fSliderPos, 100);
    EXPECT_EQ(track->fSliderPercentPos, 100);
    EXPECT_EQ(label->fText, "100");
    EXPECT_EQ(bar.SelEnd(), 0);
}

TEST_F(SimpleKinds, SliderTakesItsMessagesAndDoesNothing) {
    TISitePage* page = Open("Kinds");
    auto* slider = Kind<TSSlider>(page, 4);
    auto* label = Kind<TSLabel>(page, 1);
    ASSERT_TRUE(slider && label);
    EXPECT_EQ(slider->fSliderFaceName, "a.bmp");
    EXPECT_EQ(slider->fSliderFaceExtention, "bmp");
    EXPECT_EQ(slider->fSlideBlockName, "b.gif");
    EXPECT_EQ(slider->fSlideBlockPath, ProgramFolder() + "\\");
    for (std::uint16_t n : {5, 6, 9, 15, 35, 36})
        page->SendSMessage(slider, n, 1);
    EXPECT_TRUE(DrainMessages());
    EXPECT_EQ(page->currentPage, "Kinds") << "its link page is not followed";
    EXPECT_EQ(label->fText, "start");
    EXPECT_EQ(slider->fSlideBlockXPosPixel, 0);
}

TEST_F(SimpleKinds, SystemMenuRestoresMinimisesAndEndsTheSite) {
    TISitePage* page = Open("Kinds");
    auto* menu = Kind<TSSiteAppSysMenu>(page, 5);
    auto* pageLabel = Kind<TSSfxLabelCtrl>(page, 6);
    ASSERT_TRUE(menu && pageLabel);
    EXPECT_FALSE(IsWindowVisible(menu->GetHandle())) << "seen only while designing";
    EXPECT_FALSE(IsWindowVisible(pageLabel->GetHandle()));
    EXPECT_EQ(pageLabel->Numbers(), (std::array<std::int32_t, 3>{1, -1, -1}));
    HWND w = page->GetHandle();
    page->SendSMessage(menu, 28, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(w) || IsIconic(w); }, Bound{5000}, "minimised"));
    page->SendSMessage(menu, 27, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(w) != FALSE; }, Bound{5000}, "restored"));
    Open("Equalizer");
    page->SendSMessage(menu, 29, 0);
    EXPECT_EQ(OpenSitePages().size(), 2u) << "nothing goes under the running handler";
    EXPECT_TRUE(PumpUntil([&] { return OpenSitePages().empty(); }, Bound{5000}, "the site ended"));
}

TEST_F(SimpleKinds, PageLabelOpensAndClosesPages) {
    // Pages of their own open beside the main page only in multiple-pages
    // mode; otherwise the main page switches to them.
    const bool savedMode = SiteAppSettings.multiplePagesMode;
    SiteAppSettings.multiplePagesMode = true;
    struct RestoreMode {
        bool mode;
        ~RestoreMode() { SiteAppSettings.multiplePagesMode = mode; }
    } restore{savedMode};
    Open("Main");
    TISitePage* page = Open("Kinds");
    auto* pageLabel = Kind<TSSfxLabelCtrl>(page, 6);
    ASSERT_TRUE(pageLabel);
    auto opened = [](const char* name) { return IsSitePageOpened(name); };
    SendText(pageLabel, 60, "Equalizer");
    ASSERT_TRUE(PumpUntil([&] { return opened("Equalizer"); }, Bound{5000}, "the page opened"));
    SendText(pageLabel, 60, "Equalizer");
    ASSERT_TRUE(PumpUntil([&] { return !opened("Equalizer"); }, Bound{5000}, "the page closed again"));
    SendText(pageLabel, 69, "anything");
    page->SendSMessage(pageLabel, 60, 12345); // a number is no page name
    EXPECT_TRUE(DrainMessages());
    EXPECT_EQ(OpenSitePages().size(), 2u);
    SendText(pageLabel, 61, "None");
    ASSERT_TRUE(PumpUntil([&] { return !opened("Kinds"); }, Bound{5000}, "its own page closed"));
    EXPECT_TRUE(opened("Main"));
}

TEST_F(SimpleKinds, AnimationPlaysAtItsFirstPaintAndLoops) {
    TISitePage* page = Open("Film");
    auto* anim = Kind<TSAnimation>(page, 0);
    auto* label = Kind<TSLabel>(page, 1);
    auto* none = Kind<TSAnimation>(page, 2);
    ASSERT_TRUE(anim && label && none);
    EXPECT_TRUE(none->AutoOpenPlay());
    EXPECT_FALSE(none->Player().IsOpen()) << "no film, nothing opened";
    EXPECT_EQ(anim->fFileName, "film");
    EXPECT_EQ(anim->fExtention, "avi");
    ASSERT_TRUE(anim->Player().IsOpen()) << anim->Player().Error();
    EXPECT_TRUE(ShowsAt(anim->GetHandle(), 10, 10, kGreen, "the film"));
    // At its end the film starts again, after its rewind messages.
    ASSERT_TRUE(PumpUntil([&] { return anim->Loops() >= 2; }, Bound{20000}, "two loops"));
    EXPECT_EQ(label->fText, "looped");
    page->SendSMessage(anim, 26, 2); // auto rewind off: only 1 turns it on
    const int loops = anim->Loops();
    page->SendSMessage(anim, 24, 0);
    page->SendSMessage(anim, 23, 0);
    ASSERT_TRUE(PumpUntil([&] { return anim->Player().Mode() == MCI_MODE_STOP; }, Bound{20000}, "the end"));
    EXPECT_TRUE(DrainMessages());
    EXPECT_EQ(anim->Loops(), loops);
    page->SendSMessage(anim, 22, 0);
    EXPECT_FALSE(anim->Player().IsOpen());
    // Opened again by name: the published values follow.
    Put("Pictures\\Kinds\\other.avi", zul::site::testing::MakeAvi(20, 20, 3, kBlue));
    SendText(anim, 21, "#\\Pictures\\Kinds\\other.avi");
    EXPECT_EQ(anim->fFileName, "other");
    EXPECT_EQ(anim->ClipFile(), ProgramFolder() + "\\Pictures\\Kinds\\other.avi");
}

} // namespace

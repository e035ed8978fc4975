// The page-acting kinds on pages of a test site of their own, on the display:
// a page hosting another page (made and dropped by site messages, relaying
// into it through its router), a page resized by dragging its sizer with the
// pointer (its controls stay anchored, the records are saved), the move
// saver, and the desktop picture behind a see-through background.
#include "site/controls/tests/kinds_page_win.h"

#include "core/util/page_sizing_win.h"
#include "site/controls/label_win.h"
#include "site/controls/page_kinds_win.h"
#include "site/controls/player_face_win.h"
#include "audio/audio_messages.h"
#include "audio/audio_player_win.h"
#include "audio/plugins_window_win.h"
#include "testkit/input_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zul::pic::Bitmap;
using zul::pic::Rgb;
using zul::site::testing::Near;
using zul::site::testing::ScreenAt;
using zul::site::testing::SendText;
using zul::site::testing::ShowsAt;
using zul::site::testing::Solid;
using zul::testkit::Bound;
using zul::testkit::DrainMessages;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;

namespace {

const Rgb kGrey{128, 128, 128}, kRed{0, 0, 255}, kGreen{0, 200, 0}, kBlue{255, 0, 0}, kWhite{255, 255, 255},
    kBlack{0, 0, 0}, kYellow{0, 230, 230};

std::string Caption(const std::string& name, int x, int y, int w, int h, const std::string& background,
                    int effect, bool allowMove, const std::string& region = "CombinedRegion{}") {
    return "Caption{0,0,0," + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
           std::to_string(h) + ",0,2," + name + ",1," + (allowMove ? "1" : "0") + ",1,0,1,1," +
           (background == "None" ? "0" : "1") + "," + background + "," + std::to_string(effect) +
           ",None,WindowRegion{" + region + "," + region + ",0}}";
}

std::string Section(const std::string& name, const std::string& caption,
                    const std::vector<std::string>& controls, const std::string& extra = "") {
    std::string s = "[" + name + "]\r\nCaption=" + caption +
                    "\r\nControlsCount=" + std::to_string(controls.size()) + "\r\n" + extra;
    int n = 0;
    for (const auto& c : controls)
        s += "Control" + std::to_string(n++) + "=Control{" + c + "}\r\n";
    return s;
}

std::string Square(int w, int h) {
    return "Bounds{Region{Point{0,0},Point{" + std::to_string(w) + ",0},Point{" + std::to_string(w) + "," +
           std::to_string(h) + "},Point{0," + std::to_string(h) + "}}}";
}

// The page "Sized": 300 x 200, its one sizing rectangle free between 200 x 150
// and 600 x 450.
const char* kSizedRegion = "WindowRegion{CombinedRegion{RoundRectRgn{3,2,0,0,301,201,0,0}},CombinedRegion{"
                           "RoundRectRgn{3,2,0,0,301,201,"
                           "0,0}},1,0,0,0,0,0,0,0,0,301,201,601,301,201,151,451,201}";

std::string SiteDesc() {
    const std::string label = "_Label,6,";
    std::string s;
    // Control 0 hosts "Inner" at once and tells label 1 what it did; control
    // 2 hosts "Inner2" and remembers its state; control 3 hosts nothing yet.
    s +=
        Section("Host", Caption("Host", 100, 100, 320, 200, "#\\Pictures\\P\\grey.bmp", 0, false),
                {"_SitePage,12,0,0,0,0,10,10,0,ClientIDs{1,32},"
                 "Custom{Inner,1,0,1,30,1,made,1,30,1,gone,1,30,1,renamed},None,Bounds{}",
                 label + "0,0,200,170,100,16,1,ClientIDs{},Custom{start,Tahoma,8,0,0,1,None,0},None,Bounds{}",
                 "_SitePage,12,0,0,0,0,10,10,2,ClientIDs{},Custom{Inner2,1,1,0,0,0},None,Bounds{}",
                 "_SitePage,12,0,0,0,0,10,10,3,ClientIDs{},Custom{None,0,0,0,0,0},None,Bounds{}"});
    s += Section("Inner",
                 "Caption{0,0,0,20,30,100,60,0,2,Inner,1,0,1,0,0,1,1,#\\Pictures\\P\\blue.bmp,0,None,"
                 "WindowRegion{CombinedRegion{},CombinedRegion{},0}}",
                 {"_EmptyWindow,0,0,0,0,0,4,4,0,ClientIDs{1,32},Custom{Router},None,Bounds{}",
                  label + "0,0,10,10,80,16,1,ClientIDs{},Custom{inner,Tahoma,8,0,0,1,None,0},None,Bounds{}"});
    s += Section("Inner2",
                 "Caption{0,0,0,150,30,60,40,0,2,Inner2,1,0,1,0,0,1,1,#\\Pictures\\P\\green.bmp,0,None,"
                 "WindowRegion{CombinedRegion{},CombinedRegion{},0}}",
                 {});
    s += Section("Other",
                 "Caption{0,0,0,20,30,100,60,0,2,Other,1,0,1,0,0,1,1,#\\Pictures\\P\\green.bmp,0,None,"
                 "WindowRegion{CombinedRegion{},CombinedRegion{},0}}",
                 {label + "0,0,10,10,80,16,0,ClientIDs{},Custom{other,Tahoma,8,0,0,1,None,0},None,Bounds{}"});
    // The sizer in the corner, a label anchored to the bottom-right corner,
    // one at the top-left, the move saver; and a sizer that sizes nothing.
    s +=
        "[Sized]\r\nCaption=Caption{0,0,0,200,150,300,200,0,2,Sized,1,0,1,0,1,1,1,#\\Pictures\\P\\grey.bmp,0,"
        "None," +
        std::string(kSizedRegion) +
        "}\r\nControlsCount=4\r\n"
        "Control0=Control{_PageSizer,13,0,0,0,0,16,16,0,ClientIDs{},Custom{#\\Pictures\\P\\sizer.bmp,0},"
        "None," +
        Square(16, 16) +
        "}\r\n"
        "Control1=Control{_Label,6,2,2,70,30,60,16,1,ClientIDs{},Custom{corner,Tahoma,8,0,0,1,None,0},None,"
        "Bounds{}}\r\n"
        "Control2=Control{_Label,6,0,0,10,10,60,16,2,ClientIDs{},Custom{fixed,Tahoma,8,0,0,1,None,0},None,"
        "Bounds{}}\r\n"
        "Control3=Control{_MoveSaver,14,0,0,0,0,10,10,3,ClientIDs{},Custom{},None,Bounds{}}\r\n";
    s += "[Fixed]\r\nCaption=Caption{0,0,0,600,150,100,80,0,2,Fixed,1,0,1,0,1,1,0,None,0,None,"
         "WindowRegion{CombinedRegion{RoundRectRgn{3,2,0,0,101,81,0,0}},CombinedRegion{RoundRectRgn{3,2,0,0,"
         "101,81,"
         "0,0}},0}}\r\nControlsCount=1\r\n"
         "Control0=Control{_PageSizer,13,0,0,0,0,16,16,0,ClientIDs{},Custom{#\\Pictures\\P\\nothing.bmp,-1},"
         "None," +
         Square(16, 16) + "}\r\n";
    // White is see-through (effect 1): the desktop picture shows there.
    s += Section("Desk", Caption("Desk", 400, 300, 200, 100, "#\\Pictures\\P\\half.bmp", 1, false),
                 {"_DesktopPicture,15,0,0,0,0,10,10,0,ClientIDs{},Custom{},None,Bounds{}"},
                 "DefBackColor=-1\r\n");
    // A player face whose desktop-picture message tells the desktop picture
    // the file it drew (message 50 is entry 48 of the table).
    s += Section(
        "Player", Caption("Player", 400, 300, 200, 100, "#\\Pictures\\P\\half.bmp", 1, false),
        {"_APlayer,10,0,0,0,0,1,1,0,ClientIDs{1,50},Custom{1,-1,-1,-1,-1,-1,0,0,1,48,1,#\\TmpPlayerDsk.bmp,"
         "-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1},None,Bounds{}",
         "_DesktopPicture,15,0,0,0,0,10,10,1,ClientIDs{},Custom{},None,Bounds{}"},
        "DefBackColor=-1\r\n");
    s += Section("Flat", Caption("Flat", 400, 450, 200, 100, "#\\Pictures\\P\\half.bmp", 0, false),
                 {"_DesktopPicture,15,0,0,0,0,10,10,0,ClientIDs{},Custom{},None,Bounds{}"});
    return s;
}

class PageKinds : public zul::site::testing::KindsPage {
  protected:
    void SetUp() override {
        savedSettings_ = SiteAppSettings;
        SiteAppSettings.defBackDesktop = "None";
        SiteAppSettings.backgroundColor = -1;
        StartSite("page-kinds", SiteDesc());
        PutBmp("Pictures\\P\\grey.bmp", Solid(600, 450, kGrey));
        PutBmp("Pictures\\P\\blue.bmp", Solid(100, 60, kBlue));
        PutBmp("Pictures\\P\\green.bmp", Solid(200, 100, kGreen));
        PutBmp("Pictures\\P\\yellow.bmp", Solid(200, 100, kYellow));
        // The sizer: white (see-through) above its diagonal, black below.
        Bitmap sizer = Solid(16, 16, kWhite);
        for (int y = 0; y < 16; ++y)
            for (int x = 15 - y; x < 16; ++x)
                sizer.SetPixel(x, y, kBlack);
        PutBmp("Pictures\\P\\sizer.bmp", sizer);
        // The desktop page's background: white on the left, red on the right.
        Bitmap half = Solid(200, 100, kWhite);
        for (int y = 0; y < 100; ++y)
            for (int x = 100; x < 200; ++x)
                half.SetPixel(x, y, kRed);
        PutBmp("Pictures\\P\\half.bmp", half);
    }
    void TearDown() override {
        KindsPage::TearDown();
        SiteAppSettings = savedSettings_;
    }
    zul::SiteAppSettings savedSettings_;
};

TEST_F(PageKinds, APageHostsAnotherPageAndRelaysIntoItThroughItsRouter) {
    TISitePage* host = Open("Host");
    ASSERT_EQ(host->ControlCount(), 4);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    auto* control = Kind<TISitePageControl>(host, 0);
    auto* told = Kind<TSLabel>(host, 1);
    ASSERT_TRUE(control && told);
    EXPECT_FALSE(IsWindowVisible(control->GetHandle())) << "the control itself is out of sight";

    // AutoCreate: "Inner" is hosted from the start, inside the host page.
    TISitePage* inner = control->HostedPage();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->PageName(), "Inner");
    EXPECT_EQ(GetParent(inner->GetHandle()), host->GetHandle());
    EXPECT_EQ(control->RouterIndex(), 0);
    EXPECT_EQ(OpenSitePages().size(), 1u) << "a hosted page is no page of the site's own";
    EXPECT_TRUE(ShowsAt(host->GetHandle(), 60, 80, kBlue, "the hosted page inside the host"));
    EXPECT_TRUE(ShowsAt(host->GetHandle(), 200, 150, kGrey, "the host around it"));

    // Other site messages reach the hosted page's router's clients.
    auto* innerLabel = Kind<TSLabel>(inner, 1);
    ASSERT_TRUE(innerLabel);
    SendText(control, zul::site::SM_LABLE_SETTEXT, "relayed");
    EXPECT_EQ(innerLabel->fText, "relayed");
    // A text that no site message of this program carried is not passed on.
    static const char forged[] = "forged";
    SendMessageA(control->GetHandle(), WM_SITE_MESSAGE, zul::site::SiteWParam(zul::site::SM_LABLE_SETTEXT, 0),
                 reinterpret_cast<LPARAM>(forged));
    EXPECT_EQ(innerLabel->fText, "relayed");

    // A new name re-creates the hosted page; "Other" has no router.
    const std::string before = OnDisk();
    SendText(control, zul::site::SM_SITEPAGE_SETNEWPAGE, "Other");
    // Made inside a handler, the page loads once the handlers have returned.
    ASSERT_TRUE(DrainMessages());
    EXPECT_EQ(control->fPageName, "Other");
    ASSERT_NE(control->HostedPage(), nullptr);
    EXPECT_EQ(control->HostedPage()->PageName(), "Other");
    EXPECT_EQ(control->RouterIndex(), -1);
    EXPECT_EQ(told->fText, "renamed");
    auto* otherLabel = Kind<TSLabel>(control->HostedPage(), 0);
    ASSERT_TRUE(otherLabel);
    SendText(control, zul::site::SM_LABLE_SETTEXT, "lost");
    EXPECT_EQ(otherLabel->fText, "other") << "no router, no relay";
    EXPECT_TRUE(ShowsAt(host->GetHandle(), 60, 80, kGreen, "the renamed page inside the host"));

    // 48 drops it; with RememberState 0 nothing is written.
    HWND hostedWindow = control->HostedPage()->GetHandle();
    host->SendSMessage(control, zul::site::SM_SITEPAGE_DESTROYPAGE, 0);
    EXPECT_EQ(control->HostedPage(), nullptr);
    EXPECT_FALSE(IsWindow(hostedWindow));
    EXPECT_EQ(told->fText, "gone");
    EXPECT_TRUE(ShowsAt(host->GetHandle(), 60, 80, kGrey, "the host where the page was"));
    // 47 hosts the page of the current name again, router and all.
    host->SendSMessage(control, zul::site::SM_SITEPAGE_CREATEPAGE, 0);
    ASSERT_TRUE(DrainMessages());
    ASSERT_NE(control->HostedPage(), nullptr);
    EXPECT_EQ(control->HostedPage()->PageName(), "Other");
    EXPECT_EQ(told->fText, "made");
    EXPECT_EQ(OnDisk(), before);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(PageKinds, AHostedPageIsRememberedOnlyWhenItsControlSaysSo) {
    TISitePage* host = Open("Host");
    auto* remembering = Kind<TISitePageControl>(host, 2);
    auto* idle = Kind<TISitePageControl>(host, 3);
    ASSERT_TRUE(remembering && idle);
    ASSERT_NE(remembering->HostedPage(), nullptr);
    EXPECT_EQ(remembering->RouterIndex(), -1) << "Inner2 has no router";
    EXPECT_EQ(idle->HostedPage(), nullptr);

    // RememberState 1: destroying writes the page name and 0 into the record.
    host->SendSMessage(remembering, zul::site::SM_SITEPAGE_DESTROYPAGE, 0);
    EXPECT_EQ(remembering->HostedPage(), nullptr);
    EXPECT_NE(
        OnDisk().find("Control2=Control{_SitePage,12,0,0,0,0,10,10,2,ClientIDs{},Custom{Inner2,0,1,0,0,0}"),
        std::string::npos)
        << OnDisk();
    // A page made by 47 is not recorded.
    host->SendSMessage(remembering, zul::site::SM_SITEPAGE_CREATEPAGE, 0);
    EXPECT_NE(remembering->HostedPage(), nullptr);
    EXPECT_NE(OnDisk().find("Custom{Inner2,0,1,0,0,0}"), std::string::npos);

    // A new name without a hosted page only changes the name; 47 then opens it.
    SendText(idle, zul::site::SM_SITEPAGE_SETNEWPAGE, "Inner");
    EXPECT_EQ(idle->fPageName, "Inner");
    EXPECT_EQ(idle->HostedPage(), nullptr);
    host->SendSMessage(idle, zul::site::SM_SITEPAGE_CREATEPAGE, 0);
    ASSERT_TRUE(DrainMessages());
    ASSERT_NE(idle->HostedPage(), nullptr);
    EXPECT_EQ(idle->HostedPage()->PageName(), "Inner");
    EXPECT_EQ(idle->RouterIndex(), 0);

    // Leaving the host page takes the hosted pages with it.
    HWND hosted = idle->HostedPage()->GetHandle();
    delete host;
    EXPECT_FALSE(IsWindow(hosted));
}

TEST_F(PageKinds, DraggingTheSizerResizesThePageAndItsControlsStayAnchored) {
    TISitePage* page = Open("Sized");
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    auto* sizer = Kind<TIPageSizer>(page, 0);
    auto* corner = Kind<TSLabel>(page, 1);
    auto* fixed = Kind<TSLabel>(page, 2);
    ASSERT_TRUE(sizer && corner && fixed);
    HWND w = page->GetHandle();
    RECT r{};
    GetWindowRect(w, &r);
    ASSERT_EQ(r.right - r.left, 300);
    ASSERT_EQ(r.bottom - r.top, 200);
    EXPECT_EQ(sizer->Left(), 284);
    EXPECT_EQ(sizer->Top(), 184);
    EXPECT_EQ(corner->Left(), 230);
    EXPECT_EQ(corner->Top(), 170);
    // The sizer's picture: black below its diagonal, the page through the white.
    zul::testing::SaveShot(zul::testing::Screen(r.left + 270, r.top + 170, 30, 30), "page_sizer_corner.bmp");
    EXPECT_TRUE(ShowsAt(w, 284 + 13, 184 + 13, kBlack, "the sizer's dark half"));
    EXPECT_TRUE(ShowsAt(w, 284 + 2, 184 + 2, kGrey, "the page through the sizer's white"));

    // The real pointer drags the sizer 60 right and 40 down.
    auto at = [&](int x, int y) { return std::to_string(r.left + x) + " " + std::to_string(r.top + y); };
    ASSERT_TRUE(Xdotool("mousemove " + at(290, 190) + " mousedown 1"));
    ASSERT_TRUE(PumpUntil([] { return CurrentCapture != nullptr; }, Bound{10000}, "the sizing started"));
    for (auto [x, y] : {std::pair{310, 205}, {330, 220}, {350, 230}})
        ASSERT_TRUE(Xdotool("mousemove " + at(x, y)));
    ASSERT_TRUE(
        PumpUntil([] { return PageSizingStats().resizes >= 1; }, Bound{10000}, "the region followed"));
    ASSERT_TRUE(Xdotool("mouseup 1"));
    RECT now{};
    ASSERT_TRUE(PumpUntil(
        [&] {
            GetWindowRect(w, &now);
            return now.right - now.left == 360 && now.bottom - now.top == 240;
        },
        Bound{10000}, "the page at its new size"))
        << now.right - now.left << "x" << now.bottom - now.top;
    EXPECT_EQ(CurrentCapture, nullptr);
    EXPECT_EQ(now.left, r.left) << "the page keeps its place";
    EXPECT_EQ(sizer->Left(), 344);
    EXPECT_EQ(sizer->Top(), 224);
    EXPECT_EQ(corner->Left(), 290) << "anchored to the right";
    EXPECT_EQ(corner->Top(), 210) << "anchored to the bottom";
    EXPECT_EQ(fixed->Left(), 10);
    EXPECT_EQ(fixed->Top(), 10);
    EXPECT_TRUE(ShowsAt(w, 344 + 13, 224 + 13, kBlack, "the sizer in the new corner"));
    zul::testing::SaveShot(zul::testing::Screen(now.left, now.top, 360, 240), "page_sizer_dragged.bmp");

    // Both records are on disk: the page's new size, the sizer's new place.
    const std::string disk = OnDisk();
    EXPECT_NE(disk.find("Caption=Caption{0,0,0,200,150,360,240,"), std::string::npos) << disk;
    EXPECT_NE(disk.find("Control0=Control{_PageSizer,13,0,0,344,224,16,16,0,"), std::string::npos) << disk;
    EXPECT_TRUE(reports_.empty());
}

TEST_F(PageKinds, ASizerWithoutItsRectangleOrPictureSizesNothing) {
    TISitePage* page = Open("Fixed");
    auto* idle = Kind<TIPageSizer>(page, 0);
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->SizingRect(), -1);
    EXPECT_EQ(idle->Left(), 84) << "in the corner all the same";
    EXPECT_TRUE(reports_.empty()) << "a missing picture is no fault of the record";
    RECT r{};
    GetWindowRect(page->GetHandle(), &r);
    auto at = [&](int x, int y) { return std::to_string(r.left + x) + " " + std::to_string(r.top + y); };
    ASSERT_TRUE(Xdotool("mousemove " + at(90, 70) + " mousedown 1"));
    ASSERT_TRUE(DrainMessages());
    EXPECT_EQ(CurrentCapture, nullptr);
    ASSERT_TRUE(Xdotool("mousemove " + at(120, 100)));
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(DrainMessages());
    RECT now{};
    GetWindowRect(page->GetHandle(), &now);
    EXPECT_EQ(now.right - now.left, 100);
    EXPECT_EQ(now.bottom - now.top, 80);
}

TEST_F(PageKinds, TheMoveSaverKeepsThePagesPlaceInItsRecord) {
    TISitePage* page = Open("Sized");
    ASSERT_NE(Kind<TIMoveSaver>(page, 3), nullptr);
    EXPECT_FALSE(IsWindowVisible(page->Control(3)->GetHandle()));
    SetWindowPos(page->GetHandle(), nullptr, 260, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(DrainMessages());
    EXPECT_NE(OnDisk().find("Caption=Caption{0,0,0,260,170,300,200,"), std::string::npos) << OnDisk();
}

TEST_F(PageKinds, TheDesktopPictureShowsThroughTheSeeThroughBackground) {
    TISitePage* page = Open("Desk");
    auto* desk = Kind<TIDesktopPicture>(page, 0);
    ASSERT_TRUE(desk);
    EXPECT_FALSE(IsWindowVisible(desk->GetHandle()));
    HWND w = page->GetHandle();
    ASSERT_TRUE(page->Background().NeedDesktopSnapshot());
    EXPECT_TRUE(ShowsAt(w, 150, 50, kRed, "the background's own half"));

    SendText(desk, zul::site::SM_DSKPIC_SETPICTURE, "#\\Pictures\\P\\green.bmp");
    EXPECT_EQ(page->Background().desktopPictureFile.str(), ipath("#\\Pictures\\P\\green.bmp").str());
    EXPECT_EQ(page->desktopPictureState, 1);
    EXPECT_FALSE(page->Background().NeedDesktopSnapshot());
    EXPECT_TRUE(ShowsAt(w, 50, 50, kGreen, "the picture through the white half"));
    EXPECT_TRUE(ShowsAt(w, 150, 50, kRed, "the background's own half"));

    SendText(desk, zul::site::SM_DSKPIC_SETPICTURE, "#\\Pictures\\P\\yellow.bmp");
    EXPECT_TRUE(ShowsAt(w, 50, 50, kYellow, "the next picture"));
    // A picture that is not there is none: the real desktop again.
    SendText(desk, zul::site::SM_DSKPIC_SETPICTURE, "#\\Pictures\\P\\missing.bmp");
    EXPECT_EQ(page->Background().desktopPictureFile.str(), "None");
    EXPECT_EQ(page->desktopPictureState, 0);
    EXPECT_TRUE(page->Background().NeedDesktopSnapshot());
    EXPECT_FALSE(Near(ScreenAt(w, 50, 50), kYellow));

    // lParam 0 with a default desktop picture that exists: the page's drawn default.
    PutBmp("Pictures\\P\\default.bmp", Solid(50, 25, kBlue));
    Put("TmpDefBackDsk.bmp", std::string(zul::testkit::ReadAll(root_ / "Pictures\\P\\default.bmp")));
    SiteAppSettings.defBackDesktop = "#\\Pictures\\P\\default.bmp";
    page->SendSMessage(desk, zul::site::SM_DSKPIC_SETPICTURE, 0);
    EXPECT_EQ(page->Background().desktopPictureFile.str(),
              ipath(zul::site::kinds::kDefaultDesktopPicture).str());
    ASSERT_NE(page->Background().DesktopPicture(), nullptr);
    EXPECT_EQ(page->Background().DesktopPicture()->Width(), 200) << "stretched to the page";
    EXPECT_TRUE(ShowsAt(w, 50, 50, kBlue, "the default through the white half"));
}

TEST_F(PageKinds, TheDesktopPictureIgnoresFlatPagesAndASiteOfSeveralPages) {
    TISitePage* flat = Open("Flat");
    auto* flatDesk = Kind<TIDesktopPicture>(flat, 0);
    ASSERT_TRUE(flatDesk);
    SendText(flatDesk, zul::site::SM_DSKPIC_SETPICTURE, "#\\Pictures\\P\\green.bmp");
    EXPECT_EQ(flat->Background().desktopPictureFile.str(), "None");

    TISitePage* page = Open("Desk");
    auto* desk = Kind<TIDesktopPicture>(page, 0);
    ASSERT_TRUE(desk);
    ASSERT_EQ(OpenSitePages().size(), 2u);
    SendText(desk, zul::site::SM_DSKPIC_SETPICTURE, "#\\Pictures\\P\\green.bmp");
    EXPECT_EQ(page->Background().desktopPictureFile.str(), "None");
    EXPECT_FALSE(Near(ScreenAt(page->GetHandle(), 50, 50), kGreen));
}

TEST_F(PageKinds, ThePlayersBackgroundPictureBecomesThePagesDesktop) {
    // The front player has a picture for what plays; the player face draws it
    // at the page's size into TmpPlayerDsk.bmp and tells the desktop picture.
    PutBmp("Pictures\\P\\song.bmp", Solid(50, 25, kGreen));
    auto front = std::make_unique<TAudioPlayer>(nullptr, false);
    AudioPlayer = front.get();
    TISitePage* page = Open("Player");
    auto* face = Kind<TSAPlayer>(page, 0);
    auto* desk = Kind<TIDesktopPicture>(page, 1);
    ASSERT_TRUE(face && desk);
    HWND w = page->GetHandle();
    const fs::path drawn = root_ / "TmpPlayerDsk.bmp";

    front->SetBackgroundPicture((root_ / "Pictures\\P\\song.bmp").string());
    SendMessageA(face->GetHandle(), WM_PLAYER_NOTIFY, kNotifyBackground, 0);
    ASSERT_TRUE(PumpUntil([&] { return page->Background().desktopPictureFile.str() != "None"; }, Bound{5000},
                          "the desktop picture told"));
    EXPECT_TRUE(fs::exists(drawn));
    EXPECT_EQ(page->Background().desktopPictureFile.str(), ipath(kTmpPlayerDsk).str());
    EXPECT_TRUE(ShowsAt(w, 50, 50, kGreen, "the song's picture through the white half"));
    EXPECT_TRUE(ShowsAt(w, 150, 50, kRed, "the background's own half"));

    // No picture: the file goes and the page shows the desktop again.
    front->SetBackgroundPicture("");
    SendMessageA(face->GetHandle(), WM_PLAYER_NOTIFY, kNotifyBackground, 0);
    ASSERT_TRUE(DrainMessages());
    EXPECT_FALSE(fs::exists(drawn));
    EXPECT_EQ(page->Background().desktopPictureFile.str(), "None");
    EXPECT_TRUE(page->Background().NeedDesktopSnapshot());

    delete page; // the face leaves the front player's listeners first
    front.reset();
    EXPECT_EQ(AudioPlayer, nullptr);
}

} // namespace

TEST_F(PageKinds, ThePlayerFacesOpenDialogMessageOpensTheOptionsTheNetworkPanelOrTheAboutBox) {
    auto front = std::make_unique<TAudioPlayer>(nullptr, false);
    AudioPlayer = front.get();
    std::vector<std::string> opened;
    PluginHostServices services;
    services.showPreferences = [&] { opened.push_back("options"); };
    services.showNetworkPanel = [&] { opened.push_back("network panel"); };
    services.showAboutDialog = [&] { opened.push_back("about"); };
    SetPluginHostServices(std::move(services));
    struct Restore {
        ~Restore() { SetPluginHostServices({}); }
    } restore;
    TISitePage* page = Open("Player");
    auto* face = Kind<TSAPlayer>(page, 0);
    ASSERT_NE(face, nullptr);
    for (const LPARAM which : {1, 0, 2, 3})
        zul::site::SendSiteMessageTo(face->GetHandle(),
                                     zul::site::SiteWParam(zul::site::SM_APLAYER_OPENDLG, 0), which);
    EXPECT_EQ(opened, (std::vector<std::string>{"network panel", "options", "about"}));
    delete page;
    front.reset();
}

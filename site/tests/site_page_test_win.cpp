// Site pages on the display: a page opens at its Caption bounds with its region
// and its background, its controls stand at their places and are made through
// the exported factories, records go back to SiteDesc.ini unchanged, site
// messages reach their clients with their templates filled, and damaged
// records show their boxes (answered here) without stopping the page.
#include "core/util/screen_test_win.h"
#include "core/util/wnd_region_win.h"

#include "core/app_frame_win.h"
#include "core/site_settings.h"
#include "platform/picture/bmp_codec.h"
#include "site/control_kinds.h"
#include "site/controls/control_module_win.h"
#include "site/controls/face_button_win.h"
#include "site/controls/figure_control_win.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"
#include "site/page_docking_win.h"
#include "site/site_app_win.h"
#include "site/site_hooks.h"
#include "site/site_report.h"
#include "site/tests/avi_fixture.h"
#include "site/tests/site_test_util.h"
#include "testkit/files.h"
#include "testkit/input_win.h"

#include <gtest/gtest.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zul::pic::Bitmap;
using zul::pic::Rgb;
using zul::site::testing::MakeAvi;

// A kind made for this program through the one name of the table that no kind
// will ever use (kind 5 has no factory in ZULPlayer): it publishes Text,
// Number and Bad (a type no kind has), sends the messages of its Custom record
// when it is clicked, and records what it receives.
class TTestTalker : public TIControl {
  public:
    TTestTalker(TISitePage* page, TIStringParams& params) : TIControl(page, params) {
        InitPublishedFields();
        custom.Reset();
        zul::site::ReadSiteMessages(custom, messages);
    }
    void InitPublishedFields() override {
        TIControl::InitPublishedFields();
        published.Publish("Text", 1, "a text", &fText);
        published.Publish("Number", 0, "a number", &fNumber);
        published.Publish("Bad", 3, "an undefined type", &fBad);
    }
    void ProcessSiteMessage() override {
        // Message 32 carries a text, as it does for a label; the others numbers.
        const char* text = currentMessage == zul::site::SM_LABLE_SETTEXT ? CurrentTextParam() : nullptr;
        received.push_back({currentMessage, currentSender, currentParam, text ? text : "<no text>"});
        if (currentMessage == 99) throw 5;
        if (currentMessage == zul::site::SM_MOUSE_LBTN_CLICKEDONREGION) SendSiteMessages(messages, false);
        TIControl::ProcessSiteMessage();
    }
    struct Got {
        std::uint16_t number, sender;
        LPARAM param;
        std::string text;
    };
    std::vector<Got> received;
    zul::site::TIArraySiteMsgs messages;
    std::string fText = "abc";
    std::int32_t fNumber = -42;
    std::int32_t fBad = 1;
};

extern "C" __declspec(dllexport) TIControl* _Create_MigrationFlows(TISitePage* page, TIStringParams& params) {
    return new TTestTalker(page, params);
}

namespace {

using zul::testkit::Bound;
using zul::testkit::DrainMessages;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;

const Rgb kRed{0, 0, 255}, kGreen{0, 200, 0}, kBlue{255, 0, 0}, kYellow{0, 230, 230}, kWhite{255, 255, 255};

bool Near(Rgb a, Rgb b, int tolerance = 24) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

Rgb ScreenAt(int x, int y) {
    return zul::testing::Screen(x, y, 1, 1).Pixel(0, 0);
}

Bitmap Quadrants(int w, int h, Rgb a, Rgb b, Rgb c, Rgb d) {
    Bitmap bmp(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp.SetPixel(x, y, y < h / 2 ? (x < w / 2 ? a : b) : (x < w / 2 ? c : d));
    return bmp;
}

// Records the applications the pages report to.
struct Registry : IAppRegistry {
    std::vector<std::pair<vcl::TForm*, int>> added;
    std::vector<vcl::TForm*> removed;
    void AddAppForm(vcl::TForm* f, int kind) override { added.push_back({f, kind}); }
    void RemoveAppForm(vcl::TForm* f) override { removed.push_back(f); }
    std::int32_t AppCount() const override {
        return static_cast<std::int32_t>(added.size() - removed.size());
    }
    void AddDialogWindow(HWND) override {}
    void RemoveDialogWindow(HWND) override {}
};

class SitePages : public ::testing::Test {
  protected:
    void SetUp() override {
        (void)zul::site::KeepControlFactories();
        dir_ = std::make_unique<zul::testkit::ScratchDir>("site-pages");
        root_ = dir_->Path();
        // The program folder as the program spells it (Windows folders ignore letter case).
        std::string folder = dir_->str();
        for (char& c : folder)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        savedFolder_ = ProgramFolder();
        SetProgramFolder(folder);
        ResetSiteDescIniFile();
        savedSettings_ = SiteAppSettings;
        SiteAppSettings.backgroundColor = -1; // the real desktop stands behind effects
        zul::SetAppRegistry(&registry_);
        // The site's reports show as the program shows them: OK boxes, which
        // the modal hook below answers.
        ShowSiteReportsAsBoxes();
        vcl::SetModalHook([this](vcl::TForm& form) {
            std::string seen;
            char buf[1024];
            GetWindowTextA(form.GetHandle(), buf, sizeof buf);
            seen = buf;
            for (HWND c = GetWindow(form.GetHandle(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (!IsWindowVisible(c)) continue;
                GetWindowTextA(c, buf, sizeof buf);
                seen += "|";
                seen += buf;
            }
            boxes_.push_back(seen);
            form.SetModalResult(IDOK);
        });
    }
    void TearDown() override {
        pages_.clear();
        vcl::SetModalHook(nullptr);
        zul::SetAppRegistry(nullptr);
        zul::site::SetReportHandler(nullptr);
        FreeDesktopSnapshot();
        SiteAppSettings = savedSettings_;
        ResetSiteDescIniFile();
        SetProgramFolder(savedFolder_);
        dir_.reset();
    }
    void Put(const std::string& rel, const std::string& bytes) {
        zul::site::testing::PutFile(root_, rel, bytes);
    }
    void PutBmp(const std::string& rel, const Bitmap& b) { zul::site::testing::PutBmp(root_, rel, b); }
    std::string SiteDesc() { return zul::testkit::ReadAll(root_ / "SiteDesc.ini"); }
    TISitePage* Open(const std::string& name) {
        pages_.push_back(std::make_unique<TISitePage>(nullptr, "SiteTestWindow", name,
                                                      new TIPagesIniMemoInterface(), false));
        TISitePage* p = pages_.back().get();
        p->HandleNeeded();
        EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(p->GetHandle()) != FALSE; }, Bound{5000},
                              "the page shown"));
        EXPECT_TRUE(DrainMessages());
        return p;
    }
    // The rectangle of a control in its page's client coordinates.
    static RECT InPage(TIControl* c) {
        RECT r;
        GetWindowRect(c->GetHandle(), &r);
        MapWindowPoints(nullptr, GetParent(c->GetHandle()), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    int Boxes(const std::string& part) const {
        int n = 0;
        for (const auto& b : boxes_)
            n += b.find(part) != std::string::npos;
        return n;
    }
    // The reports are recorded as the boxes would show them (caption, text),
    // without putting a window on the screen for each.
    void RecordReports() {
        zul::site::SetReportHandler([this](const std::string& text, const std::string& caption) {
            boxes_.push_back(caption + "|" + text);
        });
    }
    // Boxes that show exactly this text.
    int BoxesSaying(const std::string& text) const {
        int n = 0;
        for (const auto& b : boxes_)
            n += ("|" + b + "|").find("|" + text + "|") != std::string::npos;
        return n;
    }
    // The fixture's site with the pictures its pages name.
    void PutFixture() {
        Put("SiteDesc.ini", zul::site::testing::FixtureSiteDesc());
        PutBmp("Pictures\\Test\\back.bmp", Quadrants(240, 160, kRed, kGreen, kBlue, kYellow));
        PutBmp("Pictures\\Interface2\\back.bmp", Quadrants(320, 200, kBlue, kBlue, kRed, kRed));
        Put("Pictures\\Test\\film.avi", MakeAvi(20, 20, 100, kGreen));
    }

    std::unique_ptr<zul::testkit::ScratchDir> dir_;
    fs::path root_;
    std::string savedFolder_;
    zul::SiteAppSettings savedSettings_;
    Registry registry_;
    std::vector<std::string> boxes_;
    std::vector<std::unique_ptr<TISitePage>> pages_;
};

TEST_F(SitePages, PageOpensAtItsCaptionBoundsWithRegionBackgroundAndControls) {
    PutFixture();
    const std::string before = SiteDesc();
    TISitePage* page = Open("Interface");
    HWND w = page->GetHandle();
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    ASSERT_EQ(registry_.added.size(), 1u) << "the first page is the player application";
    EXPECT_EQ(registry_.added[0].second, 0);

    // Centred 240 x 160 on the screen, titled by its Caption record, as large
    // as its shape (a round rectangle's region leaves out its last row and column).
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, sw / 2 - 120);
    EXPECT_EQ(r.top, sh / 2 - 80);
    UniqueRegion rgn(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(w, rgn.get()), ERROR);
    RECT box;
    GetRgnBox(rgn.get(), &box);
    EXPECT_EQ(r.right - r.left, box.right);
    EXPECT_EQ(r.bottom - r.top, box.bottom);
    EXPECT_GE(box.right, 239);
    EXPECT_GE(box.bottom, 159);
    char title[64] = "";
    GetWindowTextA(w, title, sizeof title);
    EXPECT_STREQ(title, "ZUL Player");

    // Its shape: a rectangle with round corners of 40.
    for (auto [x, y, in] : {std::tuple{1, 1, false},
                            {238, 158, false},
                            {120, 80, true},
                            {120, 1, true},
                            {1, 80, true},
                            {25, 25, true}})
        EXPECT_EQ(PtInRegion(rgn.get(), x, y) != FALSE, in) << x << "," << y;

    // Its controls at their places: left-aligned, right-aligned, centred and bottom-aligned.
    ASSERT_EQ(page->ControlCount(), 3);
    const RECT want[] = {{10, 20, 40, 40}, {190, 20, 230, 50}, {100, 120, 140, 150}};
    for (int i = 0; i < 3; ++i) {
        TIControl* c = page->Control(i);
        EXPECT_EQ(c->id, i);
        EXPECT_EQ(GetParent(c->GetHandle()), w);
        EXPECT_TRUE(IsWindowVisible(c->GetHandle()));
        RECT got = InPage(c);
        EXPECT_TRUE(EqualRect(&got, &want[i]))
            << i << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
    EXPECT_EQ(page->Control(0)->linkPage, "None");
    EXPECT_EQ(page->Control(1)->linkPage, "PlayList");
    EXPECT_EQ(page->Control(2)->custom.Text(), "Custom{A{1,2},None,x y}");
    EXPECT_TRUE(page->Control(0)->bounds.Belong({15, 5}));
    EXPECT_FALSE(page->Control(0)->bounds.Belong({1, 18}));

    // Its background picture where no control covers it.
    const POINT points[] = {{60, 10}, {200, 5}, {30, 150}, {200, 100}};
    const Rgb colours[] = {kRed, kGreen, kBlue, kYellow};
    for (int i = 0; i < 4; ++i) {
        const int x = r.left + points[i].x, y = r.top + points[i].y;
        EXPECT_TRUE(PumpUntil([&] { return Near(ScreenAt(x, y), colours[i]); }, Bound{5000}))
            << i << " at " << points[i].x << "," << points[i].y;
    }
    zul::testing::SaveShot(zul::testing::Screen(r.left, r.top, r.right - r.left, r.bottom - r.top),
                           "site_page_interface.bmp");

    // Every control and the Caption record go back unchanged.
    for (int i = 0; i < page->ControlCount(); ++i)
        page->Control(i)->SaveControl();
    page->SavePageCaptionChanges();
    EXPECT_EQ(SiteDesc(), before);
}

TEST_F(SitePages, EveryKindOfTheTableLoadsAndSavesItsRecordUnchanged) {
    PutFixture();
    RecordReports();
    const std::string before = SiteDesc();
    TISitePage* page = Open("Interface2");
    ASSERT_EQ(page->ControlCount(), 25);
    // Every kind of the table has its factory (this program makes kind 5
    // itself); the figure stays still while it is not enabled.
    EXPECT_EQ(Boxes("Can`t find [_Create_SManCtrl] function"), 0);
    EXPECT_NE(dynamic_cast<TSManCtrl*>(page->Control(24)), nullptr);
    EXPECT_EQ(Boxes("_Create_EmptyWindow"), 0);
    EXPECT_EQ(Boxes("_Create_MigrationFlows"), 0);
    EXPECT_EQ(Boxes("_Create_SOscillo"), 0);
    EXPECT_EQ(Boxes("_Create_SSFXControl"), 0);
    for (const char* made : {"_SimpleButton", "_SysMenuSiteApp", "_Label", "_APlayer", "_SFButton"})
        EXPECT_EQ(Boxes(std::string("_Create") + made), 0) << made;
    EXPECT_NE(dynamic_cast<TSFButton*>(page->Control(17)), nullptr);
    // One box for each kind that has no factory yet, and nothing else.
    std::size_t missing = 0;
    for (int k = 0; k < zul::site::kControlKindsCount; ++k) {
        const std::string factory = std::string("_Create") + zul::site::ControlKindName(k);
        missing += GetProcAddress(GetModuleHandleA(nullptr), factory.c_str()) == nullptr;
    }
    EXPECT_EQ(boxes_.size(), missing);
    EXPECT_NE(dynamic_cast<TTestTalker*>(page->Control(5)), nullptr);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(page->Control(i)->kindNumber, i);
        page->Control(i)->SaveControl();
    }
    page->SavePageCaptionChanges();
    EXPECT_EQ(SiteDesc(), before);
}

TEST_F(SitePages, DamagedRecordsShowTheirBoxesAndThePageStillOpens) {
    std::string poly = "PolygonRgn{2,2,500,1";
    for (int i = 0; i < 500; ++i)
        poly += "," + std::to_string(i % 50) + "," + std::to_string(i / 10);
    poly += "}";
    Put("SiteDesc.ini",
        "[Bad]\r\nCaption=Caption{0,0,0,30,40,120,80,0,2,Damaged}\r\nControlsCount=7\r\n"
        "Control0=Control{_EmptyWindow,0,0,0,5,5,30}\r\n"
        "Control1=Control{}\r\n"
        "Control2=Control{_Evil,0,0,0,1,1,10,10,2,ClientIDs{},Custom{},None,Bounds{}}\r\n"
        "Control3=Control{ExitProcess,0,0,0,1,1,10,10,3,ClientIDs{},Custom{},None,Bounds{}}\r\n"
        "Control4=Control{_SManCtrl,99,7,-9,1,1,10,10,4,ClientIDs{70000,1,-3,2},Custom{},X,Bounds{}}\r\n"
        "Control5=Control{_EmptyWindow,0,0,0,1,1,10,10,5,ClientIDs{},Custom{},None,"
        "Bounds{Region{" +
            poly +
            "}}}\r\n"
            "[Shape]\r\nCaption=Caption{0,0,0,0,0,50,50,0,2,S,1,1,1,0,1,1,0,None,0,None,"
            "WindowRegion{CombinedRegion{" +
            poly + ",EllipticRgn{1,2,0,0,50,50}},CombinedRegion{" + poly +
            ",EllipticRgn{1,2,0,0,50,50}},9999999}}\r\nControlsCount=-4\r\n");
    TISitePage* page = Open("Bad");
    EXPECT_TRUE(IsWindowVisible(page->GetHandle()));
    ASSERT_EQ(page->ControlCount(), 7);
    EXPECT_EQ(Boxes("Error in section: Bad   key: Caption "), 1);
    EXPECT_EQ(Boxes("Error in section: Bad   key: Control0"), 1) << "a record that ends after its width";
    EXPECT_EQ(BoxesSaying("Error in section: Bad"), 2)
        << "the record without a kind, and the missing seventh";
    EXPECT_EQ(Boxes("Can`t find [_Create] function"), 2);
    EXPECT_EQ(Boxes("Can`t find [_Create_Evil] function"), 1);
    EXPECT_EQ(Boxes("Can`t find [_CreateExitProcess] function"), 1)
        << "no export outside the table is looked up";
    EXPECT_EQ(Boxes("Can`t find [_Create_SManCtrl] function"), 0);
    for (const auto& b : boxes_)
        EXPECT_TRUE(b.find("Error! Corrupt .\\sitedesc.ini") == 0 || b.find("Error Creating Control") == 0)
            << b;

    // What was read stays: the page's size and text, the damaged control's width.
    RECT r;
    GetWindowRect(page->GetHandle(), &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_EQ(page->Control(0)->Width(), 30);
    // A kind number outside the table: a plain control that keeps its number.
    TIControl* odd = page->Control(4);
    EXPECT_EQ(odd->kindNumber, 99);
    EXPECT_EQ(odd->kindName, "_EmptyWindow");
    odd->SaveControl();
    EXPECT_EQ(page->Storage().GetObjectLine("Bad", 4),
              "Control{_EmptyWindow,99,7,-9,1,1,10,10,4,ClientIDs{70000,1,-3,2},Custom{},X,Bounds{}}");
    // Clients that name no control are passed over.
    EXPECT_TRUE(odd->SendSiteMessage(3, 0, false));
    EXPECT_FALSE(odd->DirectSendSiteMessage(70000, 3, 0));

    // A polygon too long for a region is left out; the ellipse stays.
    boxes_.clear();
    TISitePage* shape = Open("Shape");
    EXPECT_EQ(shape->ControlCount(), 0);
    UniqueRegion rgn(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(shape->GetHandle(), rgn.get()), ERROR);
    EXPECT_TRUE(PtInRegion(rgn.get(), 25, 25));
    EXPECT_FALSE(PtInRegion(rgn.get(), 1, 1));
}

TEST_F(SitePages, SiteMessagesReachTheClientsWithTheirTemplatesFilled) {
    Put("SiteDesc.ini",
        "[Talk]\r\nCaption=Caption{0,0,0,10,10,200,100,0,2,Talk,1,1,1,0,1,1,0,None,0,None,WindowRegion{"
        "CombinedRegion{},CombinedRegion{},0}}\r\nControlsCount=4\r\n"
        "Control0=Control{_MigrationFlows,5,0,0,0,0,20,20,0,ClientIDs{1,32,2,7,99,0},"
        "Custom{4,30,1,[#Text#],7,0,#Number#,200,0,9,3,0,x#Nothing#y},None,Bounds{}}\r\n"
        "Control1=Control{_MigrationFlows,5,0,0,30,0,20,20,1,ClientIDs{},Custom{0},None,Bounds{}}\r\n"
        "Control2=Control{_MigrationFlows,5,0,0,60,0,20,20,2,ClientIDs{},Custom{0},None,Bounds{}}\r\n"
        "Control3=Control{_MigrationFlows,5,0,0,90,0,20,20,3,ClientIDs{},Custom{1,1,0,#Bad#},None,Bounds{}}"
        "\r\n");
    TISitePage* page = Open("Talk");
    ASSERT_EQ(page->ControlCount(), 4);
    auto* talker = dynamic_cast<TTestTalker*>(page->Control(0));
    auto* a = dynamic_cast<TTestTalker*>(page->Control(1));
    auto* b = dynamic_cast<TTestTalker*>(page->Control(2));
    auto* bad = dynamic_cast<TTestTalker*>(page->Control(3));
    ASSERT_TRUE(talker && a && b && bad);
    ASSERT_EQ(talker->messages.GetCount(), 4);

    // The page clicks the talker: it sends its list to both clients.
    page->SendSMessage(talker, zul::site::SM_MOUSE_LBTN_CLICKEDONREGION, 0);
    for (auto* c : {a, b}) {
        ASSERT_EQ(c->received.size(), 3u);
        EXPECT_EQ(c->received[0].number, 32);
        EXPECT_EQ(c->received[0].sender, 0);
        EXPECT_EQ(c->received[0].text, "[abc]");
        EXPECT_EQ(c->received[1].number, 7);
        EXPECT_EQ(c->received[1].param, -42);
        EXPECT_EQ(c->received[2].number, 3) << "entry 200 lies outside the table and is not sent";
        EXPECT_EQ(c->received[2].param, 0) << "x and y spell no number";
    }
    EXPECT_EQ(bad->received.size(), 0u) << "not a client";
    EXPECT_EQ(talker->received.size(), 1u);

    // Posted, the text lives until each client has it, whatever the sender does meanwhile.
    a->received.clear();
    b->received.clear();
    zul::site::TIArraySiteMsgs first;
    first.Add(new zul::site::TISiteSendMessage(30, "#Text#"));
    first[0]->lParamIsText = true;
    talker->PostSiteMessages(first, false);
    talker->fText = "changed";
    (void)talker->GetLParam(*first[0]);
    EXPECT_EQ(zul::site::PendingSiteTexts(), 2u);
    EXPECT_TRUE(PumpUntil([&] { return a->received.size() == 1 && b->received.size() == 1; }, Bound{5000}));
    EXPECT_EQ(a->received[0].text, "abc");
    EXPECT_EQ(b->received[0].text, "abc");
    EXPECT_EQ(zul::site::PendingSiteTexts(), 0u);

    // A parameter that did not come through this program's site messages is no text.
    a->received.clear();
    const char* forged = "forged";
    SendMessageA(a->GetHandle(), WM_SITE_MESSAGE, 32u << 16, reinterpret_cast<LPARAM>(forged));
    ASSERT_EQ(a->received.size(), 1u);
    EXPECT_EQ(a->received[0].text, "<no text>");

    // A handler that throws, and a template that quotes a parameter of an
    // undefined type, are reported; the controls go on.
    std::vector<std::string> reports;
    zul::site::SetReportHandler(
        [&](const std::string& t, const std::string& c) { reports.push_back(c + "|" + t); });
    page->SendSMessage(a, 99, 0);
    page->SendSMessage(bad, zul::site::SM_MOUSE_LBTN_CLICKEDONREGION, 0);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].find("Error in Site Control|"), 0u) << reports[0];
    EXPECT_EQ(reports[1],
              "Error When Control [ _MigrationFlows ] Sends Message [ SM_ACTIVATE ] with Undefined "
              "Type LParam|Error Sending Message");
    EXPECT_EQ(reports[2].find("Error in Site Control|"), 0u) << reports[2];
    a->received.clear();
    page->SendSMessage(a, 32, 0);
    EXPECT_EQ(a->received.size(), 1u);
}

TEST_F(SitePages, LinksSwitchPagesAndBackAgain) {
    PutFixture();
    TISitePage* page = Open("Interface");
    TIControl* link = page->Control(1);
    ASSERT_EQ(link->linkPage, "PlayList");
    page->SendSMessage(link, zul::site::SM_MOUSE_LBTN_CLICKEDONREGION, 0);
    // The switch waits until the clicked control's handler has returned.
    ASSERT_TRUE(PumpUntil([&] { return page->currentPage == "PlayList"; }, Bound{5000}));
    EXPECT_EQ(page->backPage, "Interface");
    EXPECT_EQ(page->className, "PlayList");
    ASSERT_EQ(page->ControlCount(), 1);
    page->SendSMessage(page->Control(0), zul::site::SM_MOUSE_LBTN_CLICKEDONREGION, 0);
    ASSERT_TRUE(PumpUntil([&] { return page->currentPage == "Interface"; }, Bound{5000}));
    EXPECT_EQ(page->ControlCount(), 3);
    // "None" does nothing.
    page->SendSMessage(page->Control(0), zul::site::SM_MOUSE_LBTN_CLICKEDONREGION, 0);
    EXPECT_TRUE(DrainMessages());
    EXPECT_EQ(page->currentPage, "Interface");

    // A class name goes to the page selected for it; a name that is no page to "Interface".
    Put("SiteApp.ini", "[SiteApp]\r\nSFXPageName=WinShade\r\n");
    EXPECT_TRUE(page->SetCurrentPage("SFX", true));
    EXPECT_EQ(page->currentPage, "WinShade");
    EXPECT_TRUE(page->SetCurrentPage("Nowhere", true));
    EXPECT_EQ(page->currentPage, "Interface");
    EXPECT_FALSE(page->SetCurrentPage("", true));
    EXPECT_EQ(page->currentPage, "Interface");
}

TEST_F(SitePages, MouseOnThePageBecomesSiteMessagesAMoveOrTheMenu) {
    // A at (20, 20) clickable all over; B at (100, 20) clickable on its left half.
    Put("SiteDesc.ini",
        "[M]\r\nCaption=Caption{0,0,0,200,200,200,100,0,2,M,1,1,1,0,1,1,0,None,0,None,WindowRegion{"
        "CombinedRegion{},CombinedRegion{},0}}\r\nControlsCount=2\r\n"
        "Control0=Control{_MigrationFlows,5,0,0,20,20,40,40,0,ClientIDs{},Custom{0},None,"
        "Bounds{Region{Point{0,0},Point{40,0},Point{40,40},Point{0,40}}}}\r\n"
        "Control1=Control{_MigrationFlows,5,0,0,100,20,40,40,1,ClientIDs{},Custom{0},None,"
        "Bounds{Region{Point{0,0},Point{20,0},Point{20,40},Point{0,40}}}}\r\n");
    std::vector<std::pair<int, int>> menus;
    zul::site::SetPlayerMenu([&](int x, int y) { menus.push_back({x, y}); });
    struct Unset {
        ~Unset() { zul::site::SetPlayerMenu(nullptr); }
    } unset;
    TISitePage* page = Open("M");
    auto* a = dynamic_cast<TTestTalker*>(page->Control(0));
    auto* b = dynamic_cast<TTestTalker*>(page->Control(1));
    ASSERT_TRUE(a && b);
    auto numbers = [](const TTestTalker* c) {
        std::vector<int> n;
        for (const auto& g : c->received)
            n.push_back(g.number);
        return n;
    };
    auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    auto has = [&](const TTestTalker* c, int number) {
        const auto n = numbers(c);
        return std::find(n.begin(), n.end(), number) != n.end();
    };

    // Onto A: it is entered, its bounds too, and it hears the moves inside them.
    ASSERT_TRUE(Xdotool("mousemove " + at(240, 240)));
    ASSERT_TRUE(PumpUntil([&] { return has(a, 15); }, Bound{10000}, "A hearing the move"));
    EXPECT_EQ(numbers(a).at(0), 3);
    EXPECT_EQ(numbers(a).at(1), 5);
    // A click inside A's bounds: pressed in the region, then clicked on the
    // control and in its region. The page does not move.
    a->received.clear();
    ASSERT_TRUE(Xdotool("click 1"));
    ASSERT_TRUE(PumpUntil([&] { return has(a, 9); }, Bound{10000}, "A clicked in its region"));
    const auto clicked = numbers(a);
    const auto down = std::find(clicked.begin(), clicked.end(), 53);
    const auto site = std::find(clicked.begin(), clicked.end(), 7);
    EXPECT_TRUE(down != clicked.end() && site != clicked.end() && down < site)
        << ::testing::PrintToString(clicked);
    RECT r;
    GetWindowRect(page->GetHandle(), &r);
    EXPECT_EQ(r.left, 200);

    // A click the page takes only after the pointer moved on (the program was
    // busy) counts where it was made: the input is read into the queue, the
    // pointer leaves the page, and the messages are handled a while later.
    // (Elsewhere in A than the click before, which it would make a double click.)
    a->received.clear();
    ASSERT_TRUE(Xdotool("mousemove " + at(228, 230) + " click 1"));
    MSG unused;
    (void)PeekMessageA(&unused, nullptr, WM_APP + 0x3F00, WM_APP + 0x3F00, PM_NOREMOVE);
    ASSERT_TRUE(Xdotool("mousemove " + at(600, 500)));
    Sleep(300);
    ASSERT_TRUE(PumpUntil([&] { return has(a, 9); }, Bound{10000}, "A clicked where the pointer was"))
        << ::testing::PrintToString(numbers(a));

    // Onto B's right half: A is left (control and bounds), B entered without its bounds.
    a->received.clear();
    ASSERT_TRUE(Xdotool("mousemove " + at(330, 240)));
    ASSERT_TRUE(PumpUntil([&] { return has(b, 3); }, Bound{10000}, "B entered"));
    EXPECT_TRUE(has(a, 4));
    EXPECT_TRUE(has(a, 6));
    EXPECT_FALSE(has(b, 5));

    // A right click on a control's bounds keeps the menu away; on the free page it pops up.
    ASSERT_TRUE(Xdotool("mousemove " + at(240, 240) + " click 3"));
    ASSERT_TRUE(PumpUntil([&] { return has(a, 10); }, Bound{10000}, "A right-clicked in its region"));
    EXPECT_TRUE(has(a, 8));
    EXPECT_TRUE(menus.empty());
    ASSERT_TRUE(Xdotool("mousemove " + at(380, 280) + " click 3"));
    ASSERT_TRUE(PumpUntil([&] { return !menus.empty(); }, Bound{10000}, "the player menu"));
    EXPECT_EQ(menus[0], std::make_pair(380, 280));

    // A press on a free spot drags the page; a right click meanwhile changes nothing.
    ASSERT_TRUE(Xdotool("mousemove " + at(380, 280) + " mousedown 1"));
    ASSERT_TRUE(PumpUntil([] { return PageMoveRunning(); }, Bound{10000}, "the move started"));
    for (int x : {390, 400, 410})
        ASSERT_TRUE(Xdotool("mousemove " + at(x, 290)));
    ASSERT_TRUE(Xdotool("click 3"));
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            GetWindowRect(page->GetHandle(), &r);
            return r.left == 230 && r.top == 210;
        },
        Bound{10000}, "the page moved by the drag"))
        << r.left << "," << r.top;
    EXPECT_EQ(menus.size(), 1u) << "the right click during the move was discarded";
}

TEST_F(SitePages, APageThatShowsTheDesktopIsDraggedByAVisibleFrame) {
    Put("SiteDesc.ini", "[D]\r\nCaption=Caption{0,0,0,300,300,120,80,0,2,D,1,1,1,0,1,1,0,None,1,None,"
                        "WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\nDefBackColor=-1\r\n");
    TISitePage* page = Open("D");
    ASSERT_TRUE(page->Background().NeedDesktopSnapshot());
    auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    ASSERT_TRUE(Xdotool("mousemove " + at(310, 310) + " mousedown 1"));
    ASSERT_TRUE(PumpUntil([] { return PageMoveRunning(); }, Bound{10000}, "the move started"));
    ASSERT_TRUE(Xdotool("mousemove " + at(340, 330)));
    HWND frame = nullptr;
    RECT r{};
    ASSERT_TRUE(PumpUntil(
        [&] {
            frame = FindWindowA("MOVING_FRAME_WND", nullptr);
            if (frame) GetWindowRect(frame, &r);
            return frame && r.left == 330 && r.top == 320;
        },
        Bound{10000}, "the frame following the mouse"));
    EXPECT_TRUE(IsWindowVisible(frame));
    GetWindowRect(page->GetHandle(), &r);
    EXPECT_EQ(r.left, 300) << "the page waits for the release";
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            GetWindowRect(page->GetHandle(), &r);
            return r.left == 330 && r.top == 320;
        },
        Bound{10000}, "the page at the frame's place"));
    EXPECT_FALSE(PageMoveRunning());
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_TRUE(IsWindowVisible(page->GetHandle()));
}

TEST_F(SitePages, OnlyFoldersBelowThePicturesFolderMayBeDeleted) {
    fs::create_directories(root_ / "Pictures" / "Skin1");
    fs::create_directories(root_ / "Pictures2");
    const std::string folder = ProgramFolder();
    struct Case {
        std::string path;
        bool allowed;
    } cases[] = {
        {folder + "\\Pictures", true},
        {folder + "\\pictures\\SKIN1", true},
        {folder + "\\Pictures\\Skin1\\not made yet", true},
        {folder, false},
        {folder + "\\", false},
        {folder + "\\Pictures\\..", false},
        {folder + "\\Pictures\\Skin1\\..\\..\\Lists", false},
        {folder + "\\Pictures2", false},
        {"C:\\windows", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AllowSDeleteDir(c.path), c.allowed) << c.path;
}

TEST_F(SitePages, FilmBackgroundPlaysThroughTheMediaControlInterface) {
    PutFixture();
    TISitePage* page = Open("PlayList");
    vcl::TMediaPlayer* film = page->Background().FilmPlayer();
    ASSERT_NE(film, nullptr);
    ASSERT_TRUE(film->IsOpen()) << film->Error();
    EXPECT_TRUE(PumpUntil([&] { return film->Mode() == MCI_MODE_PLAY; }, Bound{5000})) << film->Mode();
    RECT r;
    GetWindowRect(page->GetHandle(), &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 120);
    // The film shows in the page's top-left 20 x 20.
    EXPECT_TRUE(PumpUntil([&] { return Near(ScreenAt(r.left + 10, r.top + 10), kGreen); }, Bound{10000}))
        << "film not on screen";
    zul::testing::SaveShot(zul::testing::Screen(r.left, r.top, 200, 120), "site_page_film.bmp");
    UniqueRegion rgn(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(page->GetHandle(), rgn.get()), ERROR);
    EXPECT_TRUE(PtInRegion(rgn.get(), 100, 100));
    EXPECT_TRUE(PtInRegion(rgn.get(), 10, 10));
    EXPECT_FALSE(PtInRegion(rgn.get(), 150, 10)) << "the triangle is cut out";
    EXPECT_FALSE(PtInRegion(rgn.get(), 0, 0)) << "a round corner";
}

TEST_F(SitePages, EffectsComposeTheBackgroundWithTheDesktopPicture) {
    // White is see-through with effect 1: the desktop picture shows there.
    Bitmap back = Quadrants(100, 60, kWhite, kRed, kRed, kWhite);
    PutBmp("Pictures\\E\\back.bmp", back);
    PutBmp("Pictures\\E\\desk.bmp", Quadrants(1024, 768, kBlue, kBlue, kBlue, kBlue));
    Put("SiteDesc.ini",
        "[E]\r\nCaption=Caption{0,0,0,200,150,100,60,0,2,E,1,1,1,0,1,1,1,#\\Pictures\\E\\back.bmp,1,"
        "#\\Pictures\\E\\desk.bmp,WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\n");
    TISitePage* page = Open("E");
    EXPECT_FALSE(page->Background().NeedDesktopSnapshot());
    ASSERT_NE(page->Background().DesktopPicture(), nullptr);
    EXPECT_FALSE(page->Background().BorrowsSnapshot());
    EXPECT_TRUE(PumpUntil([&] { return Near(ScreenAt(210, 160), kBlue); }, Bound{5000}))
        << "white shows the desktop";
    EXPECT_TRUE(PumpUntil([&] { return Near(ScreenAt(280, 160), kRed); }, Bound{5000}));
    EXPECT_TRUE(PumpUntil([&] { return Near(ScreenAt(290, 200), kBlue); }, Bound{5000}));
    // The Caption record keeps "None" for the desktop picture file.
    page->SavePageCaptionChanges();
    EXPECT_NE(SiteDesc().find(",1,None,WindowRegion"), std::string::npos) << SiteDesc();
}

TEST_F(SitePages, DefaultDesktopBackgroundAndTheSharedSnapshot) {
    Put("SiteDesc.ini", "[A]\r\nCaption=Caption{0,0,0,0,0,64,32,0,2,A,1,1,1,0,1,1,0,None,1,None,"
                        "WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\nDefBackColor=-1\r\n"
                        "[B]\r\nCaption=Caption{0,0,0,100,0,64,32,0,2,B,1,1,1,0,1,1,0,None,2,None,"
                        "WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\nDefBackColor=-1\r\n");
    // A colour and no picture: the desktop picture is a bitmap of the page's size in that colour.
    SiteAppSettings.backgroundColor = 255;
    TISitePage* a = Open("A");
    zul::pic::TPicture tmp;
    ASSERT_TRUE(tmp.LoadFromFile((root_ / "TmpDefBackDsk.bmp").string()));
    EXPECT_EQ(tmp.Width(), 64);
    EXPECT_EQ(tmp.Height(), 32);
    EXPECT_EQ(tmp.GetBitmap().Pixel(5, 5), (Rgb{0, 0, 255}));
    EXPECT_FALSE(a->Background().NeedDesktopSnapshot());
    pages_.clear();
    FreeDesktopSnapshot();

    // Colour -1 (the pages' own default background says so too, and a page
    // that uses the desktop hands its default to the site): no picture is
    // written; both pages borrow the one snapshot.
    SiteAppSettings.backgroundColor = -1;
    a = Open("A");
    TISitePage* b = Open("B");
    EXPECT_FALSE(fs::exists(root_ / "TmpDefBackDsk.bmp"));
    ASSERT_TRUE(a->Background().NeedDesktopSnapshot());
    zul::pic::TPicture* shared = a->Background().ReadDesktopPicture();
    EXPECT_EQ(b->Background().ReadDesktopPicture(), shared);
    EXPECT_TRUE(a->Background().BorrowsSnapshot());
    EXPECT_EQ(shared->Width(), GetSystemMetrics(SM_CXSCREEN));
    a->Background().DeleteDesktopPicture();
    EXPECT_TRUE(b->Background().BorrowsSnapshot()) << "the snapshot outlives a borrower that lets go";
    EXPECT_EQ(b->Background().DesktopPicture()->Width(), GetSystemMetrics(SM_CXSCREEN));
    FreeDesktopSnapshot();
    EXPECT_EQ(b->Background().DesktopPicture(), nullptr);
}

TEST_F(SitePages, ControlsAndPagesAreAddedAndRemoved) {
    Put("SiteDesc.ini",
        "[P]\r\nCaption=Caption{0,0,0,0,0,200,100,0,2,P,1,1,1,0,1,1,0,None,0,None,"
        "WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\nControlsCount=4\r\n"
        "Control0=Control{_EmptyWindow,0,0,0,0,0,10,10,0,ClientIDs{2,7,3,9,1,5},Custom{},None,Bounds{}}\r\n"
        "Control1=Control{_EmptyWindow,0,0,0,20,0,10,10,1,ClientIDs{},Custom{},None,Bounds{}}\r\n"
        "Control2=Control{_EmptyWindow,0,0,0,40,0,10,10,2,ClientIDs{},Custom{},None,Bounds{}}\r\n"
        "Control3=Control{_EmptyWindow,0,0,0,60,0,10,10,3,ClientIDs{},Custom{},Three,Bounds{}}\r\n"
        "[Interface]\r\n[Interface1]\r\nClassName=Interface\r\n[PlayList]\r\nClassName=PlayList\r\n");
    TISitePage* page = Open("P");
    ASSERT_EQ(page->ControlCount(), 4);
    EXPECT_TRUE(page->DeleteControl(2));
    EXPECT_EQ(page->ControlCount(), 3);
    EXPECT_EQ(page->Control(0)->clients, (std::vector<std::int32_t>{2, 9, 1, 5}));
    TIPagesIniMemoInterface& store = page->Storage();
    EXPECT_EQ(store.GetLinesCount("P"), 3);
    EXPECT_EQ(store.GetObjectLine("P", 0),
              "Control{_EmptyWindow,0,0,0,0,0,10,10,0,ClientIDs{2,9,1,5},Custom{},None,Bounds{}}");
    EXPECT_EQ(store.GetObjectLine("P", 2),
              "Control{_EmptyWindow,0,0,0,60,0,10,10,3,ClientIDs{},Custom{},Three,Bounds{}}");
    EXPECT_THROW(page->DeleteControl(3), int);

    TIControl* added = page->AddControl(70, 40);
    EXPECT_EQ(added->id, 3);
    EXPECT_EQ(page->ControlCount(), 4);
    EXPECT_EQ(GetParent(added->GetHandle()), page->GetHandle());
    EXPECT_EQ(store.GetObjectLine("P", 3),
              "Control{_EmptyWindow,0,0,0,70,40,30,30,3,ClientIDs{},Custom{},None,Bounds{}}");

    page->AddPage("New");
    EXPECT_TRUE(store.IsPageExists("New"));
    EXPECT_EQ(store.GetLinesCount("New"), 0);
    zul::site::CaptionRecord fresh;
    ASSERT_EQ(zul::site::ReadCaptionRecord(store.GetObjectCaption("New").value_or(""), fresh),
              zul::site::kCaptionFields);
    EXPECT_EQ(fresh.width, 100);
    EXPECT_TRUE(fresh.popup);
    EXPECT_EQ(store.GetLinesCount("P"), 4) << "no other page changes";
    page->DeletePage("New");
    EXPECT_FALSE(store.IsPageExists("New"));

    std::vector<std::string> objects;
    page->GetClassObjects("Interface", objects);
    EXPECT_EQ(objects, (std::vector<std::string>{"Interface", "Interface1"}));
    EXPECT_EQ(page->GetSelObjectOfClass("PlayList"), "PlayList");
    page->SetSelObjectOfClass("PlayList", "Other");
    EXPECT_EQ(page->GetSelObjectOfClass("PlayList"), "Other");
}

TEST_F(SitePages, APageLoadsWithItsWindowAndAgainWhenTheWindowIsMadeAnew) {
    PutFixture();
    pages_.push_back(std::make_unique<TISitePage>(nullptr, "SiteTestWindow", "Interface",
                                                  new TIPagesIniMemoInterface(), false));
    TISitePage* page = pages_.back().get();
    EXPECT_FALSE(page->HandleAllocated());
    EXPECT_EQ(page->ControlCount(), 0) << "nothing loads before the window exists";
    EXPECT_EQ(page->className, "Interface");
    page->HandleNeeded();
    ASSERT_EQ(page->ControlCount(), 3);
    HWND old = page->GetHandle();
    const bool savedFlag = TaskbarModeFlag;
    page->ChangeTaskbarShowStyle(true);
    EXPECT_EQ(TaskbarModeFlag, savedFlag);
    EXPECT_TRUE(page->HasOwnTaskbarButton());
    EXPECT_NE(page->GetHandle(), old);
    ASSERT_EQ(page->ControlCount(), 3) << "the controls are made again";
    // Made again: the first control is a child of the new window (an address
    // compared with the old control's could be the same memory reused).
    EXPECT_EQ(GetParent(page->Control(0)->GetHandle()), page->GetHandle());
    EXPECT_EQ(page->backPage, "Interface");
}

} // namespace

// The button and label kinds on a real page: a face button cut to its off
// picture's shape, lit by the set-state messages and clicked with the pointer
// (its Clicked list reaches a label); a simple button's hover picture, its
// messages and its picture tool tip; the buttons of the page commands hidden
// on a play-list page only while pages open in windows of their own; a
// label's text from a site message and its running text; a label's font file
// known to the program alone while the label lives, one file at a time.
#include "core/app_frame_win.h"
#include "core/site_settings.h"
#include "core/util/ipath.h"
#include "platform/picture/bmp_codec.h"
#include "site/controls/control_module_win.h"
#include "site/controls/face_button_win.h"
#include "site/controls/label_win.h"
#include "site/controls/simple_button_win.h"
#include "site/site_page_win.h"
#include "site/site_report.h"
#include "site/site_store.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/windows_win.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using zul::pic::Bitmap;
using zul::pic::Rgb;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;

struct Registry : IAppRegistry {
    int count = 0;
    void AddAppForm(vcl::TForm*, int) override { ++count; }
    void RemoveAppForm(vcl::TForm*) override { --count; }
    std::int32_t AppCount() const override { return count; }
    void AddDialogWindow(HWND) override {}
    void RemoveDialogWindow(HWND) override {}
};

// A disc of the colour on white (white is cut out of a shaped button).
Bitmap Disc(int size, Rgb c) {
    Bitmap b(size, size);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - r, dy = y + 0.5 - r;
            b.SetPixel(x, y, dx * dx + dy * dy <= r * r ? c : Rgb{255, 255, 255});
        }
    return b;
}

Bitmap Plain(int w, int h, Rgb c) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, c);
    return b;
}

// Control 0: a check face button, shaped, whose Clicked list sets label 2's
// text to its hint. 1: a simple button whose move and click lists set label
// 2's text, with a tool tip below right of the pointer. 2: a label. 3: a
// label that does not scroll. Page "List" (class PlayList): a simple button
// and a face button with the window-shade off picture.
const char* kSiteDesc =
    "[Interface]\r\n"
    "Caption=Caption{0,0,0,40,40,200,100,0,2,Controls,1,1,1,0,1,1,0,None,0,None,"
    "WindowRegion{CombinedRegion{PolygonRgn{2,2,4,2,0,0,200,0,200,100,0,100}},"
    "CombinedRegion{PolygonRgn{2,2,4,2,0,0,200,0,200,100,0,100}},0}}\r\n"
    "ControlsCount=4\r\n"
    "Control0=Control{_SFButton,17,0,0,10,10,20,20,0,ClientIDs{2,32},Custom{0,1,1,1,#\\P\\on.bmp,#\\P\\off."
    "bmp,"
    "#\\P\\click.bmp,#\\P\\onc.bmp,#\\P\\offc.bmp,#\\P\\clickc.bmp,The hint,1,1,30,1,#HintText#,0,0,0,0,0},"
    "None,Bounds{Region{Point{0,0},Point{20,0},Point{20,20},Point{0,20}}}}\r\n"
    "Control1=Control{_SimpleButton,1,0,0,60,10,20,20,1,ClientIDs{2,32},Custom{#\\P\\on.bmp,#\\P\\off.bmp,0,"
    "#\\P\\tip.bmp,3,1,30,1,clicked,1,30,1,moved,1,30,1,left,0,0,0},None,Bounds{}}\r\n"
    "Control2=Control{_Label,6,0,0,10,40,150,16,2,ClientIDs{},Custom{start,Tahoma,8,0,0,1,None},None,Bounds{}"
    "}\r\n"
    "Control3=Control{_Label,6,0,0,10,60,20,16,3,ClientIDs{},Custom{a long text that does not "
    "fit,Tahoma,8,0,0,"
    "1,None,0},None,Bounds{}}\r\n"
    "[List]\r\n"
    "Caption=Caption{0,0,0,40,40,200,100,0,2,List,1,1,1,0,1,1,0,None,0,None,"
    "WindowRegion{CombinedRegion{PolygonRgn{2,2,4,2,0,0,200,0,200,100,0,100}},"
    "CombinedRegion{PolygonRgn{2,2,4,2,0,0,200,0,200,100,0,100}},0}}\r\n"
    "ControlsCount=2\r\n"
    "Control0=Control{_SimpleButton,1,0,0,10,10,20,20,0,ClientIDs{},Custom{#\\P\\on.bmp,#\\P\\WinShadeOff."
    "bmp,0,"
    "None,3,0,0,0,0,0,0},Interface,Bounds{}}\r\n"
    "Control1=Control{_SFButton,17,0,0,40,10,20,20,1,ClientIDs{},Custom{0,1,1,0,#\\P\\on.bmp,"
    "#\\P\\WinShadeOff.bmp,None,None,None,None,None,0,0,0,0,0,0,0},Interface,Bounds{}}\r\n"
    "ClassName=PlayList\r\n"
    // Two labels in the font of the site's own file.
    "[Fonts]\r\n"
    "Caption=Caption{0,0,0,40,40,200,100,0,2,Fonts,1,1,1,0,1,1,0,None,0,None,"
    "WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\n"
    "ControlsCount=2\r\n"
    "Control0=Control{_Label,6,0,0,10,10,150,30,0,ClientIDs{},Custom{AAA,ZulTestFaceOne,20,0,0,1,#\\F\\one."
    "ttf,0},None,Bounds{}}\r\n"
    "Control1=Control{_Label,6,0,0,10,50,150,30,1,ClientIDs{},Custom{AAA,ZulTestFaceOne,20,0,0,1,#\\F\\one."
    "ttf,0},None,Bounds{}}\r\n";

// A TrueType font of the test's own: one square glyph for "A" under the
// family name given, enough for the font mapper to list and use it.
class FontWriter {
  public:
    static std::string Font(const std::string& family) {
        std::vector<std::pair<std::string, std::string>> tables = {
            {"OS/2", Os2()},  {"cmap", Cmap()}, {"glyf", Glyf()}, {"head", Head()},       {"hhea", Hhea()},
            {"hmtx", Hmtx()}, {"loca", Loca()}, {"maxp", Maxp()}, {"name", Name(family)}, {"post", Post()}};
        std::string out;
        const auto n = static_cast<std::uint16_t>(tables.size());
        U32(out, 0x00010000);
        U16(out, n);
        U16(out, 128); // search range: 16 x the largest power of two <= n (8)
        U16(out, 3);
        U16(out, static_cast<std::uint16_t>(n * 16 - 128));
        std::size_t offset = 12 + 16 * tables.size();
        std::string data;
        for (auto& [tag, body] : tables) {
            out += tag;
            U32(out, CheckSum(body));
            U32(out, static_cast<std::uint32_t>(offset + data.size()));
            U32(out, static_cast<std::uint32_t>(body.size()));
            data += body;
            data.append((4 - body.size() % 4) % 4, '\0');
        }
        return out + data;
    }

  private:
    static void U16(std::string& s, int v) {
        s += static_cast<char>((v >> 8) & 0xFF);
        s += static_cast<char>(v & 0xFF);
    }
    static void U32(std::string& s, std::uint32_t v) {
        U16(s, static_cast<int>(v >> 16));
        U16(s, static_cast<int>(v & 0xFFFF));
    }
    static std::uint32_t CheckSum(const std::string& t) {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < t.size(); i += 4) {
            std::uint32_t word = 0;
            for (std::size_t k = 0; k < 4; ++k)
                word = word << 8 | (i + k < t.size() ? static_cast<unsigned char>(t[i + k]) : 0u);
            sum += word;
        }
        return sum;
    }
    static std::string Head() {
        std::string s;
        U32(s, 0x00010000);
        U32(s, 0x00010000);
        U32(s, 0);          // checksum adjustment
        U32(s, 0x5F0F3CF5); // magic
        U16(s, 0x000B);
        U16(s, 1000);                                  // units per em
        s.append(16, '\0');                            // created, modified
        for (int v : {50, 0, 550, 700, 0, 8, 2, 0, 0}) // bounds, style, smallest size, direction, short loca
            U16(s, v);
        return s;
    }
    static std::string Hhea() {
        std::string s;
        U32(s, 0x00010000);
        for (int v : {800, -200, 0, 600, 0, 0, 550, 1, 0, 0, 0, 0, 0, 0, 0, 2})
            U16(s, v);
        return s;
    }
    static std::string Maxp() {
        std::string s;
        U32(s, 0x00010000);
        for (int v : {2, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0})
            U16(s, v);
        return s;
    }
    static std::string Hmtx() {
        std::string s;
        for (int v : {600, 0, 600, 50})
            U16(s, v);
        return s;
    }
    // Glyph 0 empty, glyph 1 a square of four points on the curve.
    static std::string Glyf() {
        std::string s;
        for (int v : {1, 50, 0, 550, 700, 3, 0})
            U16(s, v);
        s.append(4, '\x01');
        for (int v : {50, 0, 500, 0}) // x steps
            U16(s, v);
        for (int v : {0, 700, 0, -700}) // y steps
            U16(s, v);
        s.append(2, '\0'); // to the even length the glyph index gives
        return s;
    }
    static std::string Loca() {
        std::string s;
        for (int v : {0, 0, 18}) // half the offsets: glyph 1 is 34 bytes, padded to 36
            U16(s, v);
        return s;
    }
    // One Unicode segment: "A" is glyph 1; then the closing segment.
    static std::string Cmap() {
        std::string s;
        for (int v : {0, 1, 3, 1})
            U16(s, v);
        U32(s, 12);
        for (int v : {4, 32, 0, 4, 4, 1, 0, 0x41, 0xFFFF, 0, 0x41, 0xFFFF, 1 - 0x41, 1, 0, 0})
            U16(s, v);
        return s;
    }
    static std::string Os2() {
        std::string s;
        for (int v : {3, 600, 400, 5, 0, 650, 700, 0, 140, 650, 700, 0, 480, 50, 250, 0})
            U16(s, v);
        s.append(10, '\0'); // panose
        U32(s, 1);          // Basic Latin
        U32(s, 0);
        U32(s, 0);
        U32(s, 0);
        s += "ZULT";
        for (int v : {0x40, 0x41, 0x41, 800, -200, 0, 800, 200})
            U16(s, v);
        U32(s, 1); // Latin 1
        U32(s, 0);
        for (int v : {500, 700, 0, 0x20, 0})
            U16(s, v);
        return s;
    }
    static std::string Name(const std::string& family) {
        const std::pair<int, std::string> names[] = {{1, family}, {2, "Regular"}, {4, family}, {6, family}};
        std::string s, strings;
        U16(s, 0);
        U16(s, 4);
        U16(s, 6 + 12 * 4);
        for (const auto& [id, text] : names) {
            std::string utf16;
            for (char c : text)
                U16(utf16, static_cast<unsigned char>(c));
            for (int v : {3, 1, 0x409, id, static_cast<int>(utf16.size()), static_cast<int>(strings.size())})
                U16(s, v);
            strings += utf16;
        }
        return s + strings;
    }
    static std::string Post() {
        std::string s;
        U32(s, 0x00030000);
        U32(s, 0);
        U16(s, -100);
        U16(s, 50);
        s.append(20, '\0');
        return s;
    }
};

int CALLBACK NoteFamily(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

// Whether the program's font mapper lists the family.
bool FontKnown(const std::string& family) {
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", family.c_str());
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExA(dc, &lf, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

const Rgb kRed{0, 0, 200}, kGreen{0, 200, 0}, kBlue{200, 0, 0};

class SiteControls : public ::testing::Test {
  protected:
    void SetUp() override {
        (void)zul::site::KeepControlFactories();
        savedFolder_ = ProgramFolder();
        SetProgramFolder(dir_.str());
        ResetSiteDescIniFile();
        savedSettings_ = SiteAppSettings;
        zul::SetAppRegistry(&registry_);
        zul::site::SetReportHandler(
            [this](const std::string& text, const std::string&) { reports_.push_back(text); });
        // A box the page shows directly is answered and recorded like a report.
        vcl::SetModalHook([this](vcl::TForm& form) {
            char text[512] = "";
            GetWindowTextA(form.GetHandle(), text, sizeof text);
            reports_.push_back(std::string("box: ") + text);
            form.SetModalResult(IDOK);
        });
        zul::testkit::WriteFile(dir_ / "SiteDesc.ini", kSiteDesc);
        PutBmp("P/off.bmp", Disc(20, kRed));
        PutBmp("P/on.bmp", Disc(20, kGreen));
        PutBmp("P/click.bmp", Disc(20, kBlue));
        PutBmp("P/offc.bmp", Disc(20, Rgb{0, 100, 100}));
        PutBmp("P/onc.bmp", Disc(20, Rgb{100, 100, 0}));
        PutBmp("P/clickc.bmp", Disc(20, Rgb{100, 0, 100}));
        PutBmp("P/WinShadeOff.bmp", Disc(20, kRed));
        PutBmp("P/tip.bmp", Plain(30, 12, kBlue));
    }
    void TearDown() override {
        pages_.clear();
        vcl::SetModalHook(nullptr);
        zul::site::SetReportHandler(nullptr);
        zul::SetAppRegistry(nullptr);
        SiteAppSettings = savedSettings_;
        ResetSiteDescIniFile();
        SetProgramFolder(savedFolder_);
    }
    void PutBmp(const std::string& rel, const Bitmap& b) {
        const auto bytes = zul::pic::WriteBmp(b);
        zul::testkit::WriteFile(dir_ / rel, std::string(bytes.begin(), bytes.end()));
    }
    TISitePage* Open(const std::string& name) {
        pages_.push_back(std::make_unique<TISitePage>(nullptr, "SiteControlsTest", name,
                                                      new TIPagesIniMemoInterface(), false));
        TISitePage* p = pages_.back().get();
        p->HandleNeeded();
        EXPECT_TRUE(
            PumpUntil([&] { return IsWindowVisible(p->GetHandle()) != FALSE; }, Bound{5000}, "the page"));
        EXPECT_TRUE(zul::testkit::DrainMessages());
        return p;
    }
    static std::string TextOf(TIControl* c) {
        char text[256] = "";
        GetWindowTextA(c->GetHandle(), text, sizeof text);
        return text;
    }
    static ::testing::AssertionResult WaitText(TIControl* c, const std::string& text) {
        return PumpUntil([&] { return TextOf(c) == text; }, Bound{5000}, "the label's text " + text);
    }

    zul::testkit::ScratchDir dir_{"site-controls"};
    std::string savedFolder_;
    zul::SiteAppSettings savedSettings_;
    Registry registry_;
    std::vector<std::string> reports_;
    std::vector<std::unique_ptr<TISitePage>> pages_;
};

TEST_F(SiteControls, FaceButtonIsShapedLitByMessagesAndClickedByThePointer) {
    TISitePage* page = Open("Interface");
    ASSERT_TRUE(reports_.empty()) << reports_.front();
    auto* button = dynamic_cast<TSFButton*>(page->Control(0));
    auto* label = dynamic_cast<TSLabel*>(page->Control(2));
    ASSERT_TRUE(button && label);
    EXPECT_EQ(button->fHintText, "The hint");
    EXPECT_EQ(button->fOffImage, ipath("#\\P\\off.bmp").str());

    // The white corners of the off picture are cut away.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(button->GetHandle(), rgn), ERROR);
    EXPECT_TRUE(PtInRegion(rgn, 10, 10));
    EXPECT_FALSE(PtInRegion(rgn, 0, 0));
    DeleteObject(rgn);

    // The player face lights it and puts it out.
    EXPECT_EQ(button->ShownPicture(), zul::site::kPicOff);
    zul::site::SendSiteMessageTo(button->GetHandle(),
                                 zul::site::SiteWParam(zul::site::SM_FBUTTON_SETSTATECHECKED, 9), 0);
    EXPECT_EQ(button->State(), 5);
    EXPECT_EQ(button->ShownPicture(), zul::site::kPicOffChecked);
    zul::site::SendSiteMessageTo(button->GetHandle(),
                                 zul::site::SiteWParam(zul::site::SM_FBUTTON_SETSTATEUNCHECKED, 9), 0);
    EXPECT_EQ(button->State(), 1);

    // A click of the pointer: pressed, then on and checked; Clicked fills the hint into the label.
    RECT r;
    GetWindowRect(button->GetHandle(), &r);
    const std::string at = std::to_string(r.left + 10) + " " + std::to_string(r.top + 10);
    ASSERT_TRUE(zul::testkit::Xdotool("mousemove " + at));
    ASSERT_TRUE(PumpUntil([&] { return button->State() == 0; }, Bound{5000}, "the button under the pointer"));
    EXPECT_EQ(button->ShownPicture(), zul::site::kPicOn);
    ASSERT_TRUE(zul::testkit::Xdotool("mousedown 1"));
    ASSERT_TRUE(PumpUntil([&] { return button->State() == 2; }, Bound{5000}, "the button pressed"));
    EXPECT_EQ(button->ShownPicture(), zul::site::kPicClick);
    ASSERT_TRUE(zul::testkit::Xdotool("mouseup 1"));
    ASSERT_TRUE(WaitText(label, "The hint"));
    EXPECT_EQ(button->State(), 4);
    EXPECT_EQ(button->ShownPicture(), zul::site::kPicOnChecked);
    ASSERT_TRUE(zul::testkit::Xdotool("mousemove " + std::to_string(r.left + 100) + " " +
                                      std::to_string(r.top + 60)));
    ASSERT_TRUE(PumpUntil([&] { return button->State() == 5; }, Bound{5000}, "the pointer gone"));
}

TEST_F(SiteControls, SimpleButtonHoversSendsAndShowsItsPictureToolTip) {
    TISitePage* page = Open("Interface");
    auto* button = dynamic_cast<TISimpleButtonControl*>(page->Control(1));
    auto* label = dynamic_cast<TSLabel*>(page->Control(2));
    ASSERT_TRUE(button && label);
    EXPECT_EQ(button->fOffImgName, "off");
    EXPECT_EQ(button->fOffImgExtention, "bmp");
    EXPECT_EQ(button->ShownPicture(), 0);

    auto send = [&](std::uint16_t number) { (void)page->SendSMessage(button, number, 0); };
    send(zul::site::SM_MOUSE_MOVEDTOREGION);
    EXPECT_TRUE(button->Hovered());
    EXPECT_EQ(button->ShownPicture(), 1);
    EXPECT_EQ(TextOf(label), "moved") << "move messages are sent at once";
    // After a rest of at least one tick the tool tip stands 15 px left of and
    // below the pointer (position 3), as large as its picture.
    ASSERT_TRUE(PumpUntil([&] { return button->ToolTip() != nullptr; }, Bound{5000}, "the tool tip"));
    RECT tip;
    GetWindowRect(button->ToolTip()->GetHandle(), &tip);
    EXPECT_EQ(tip.right - tip.left, 30);
    EXPECT_EQ(tip.bottom - tip.top, 12);
    EXPECT_TRUE(IsWindowVisible(button->ToolTip()->GetHandle()));

    send(zul::site::SM_MOUSE_LBTN_CLICKEDONREGION);
    EXPECT_EQ(button->ToolTip(), nullptr) << "a click takes the tool tip away";
    ASSERT_TRUE(WaitText(label, "clicked")) << "click messages are posted";
    send(zul::site::SM_MOUSE_MOVEDFROMREGION);
    EXPECT_FALSE(button->Hovered());
    EXPECT_EQ(button->ShownPicture(), 0);
    EXPECT_EQ(TextOf(label), "left");
}

TEST_F(SiteControls, PageCommandButtonsHideOnAPlayListPageInMultiplePagesModeOnly) {
    for (bool multiple : {false, true}) {
        SiteAppSettings.multiplePagesMode = multiple;
        TISitePage* page = Open("List");
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(IsSysCommandButton(page->Control(i))) << i;
            EXPECT_EQ(IsWindowVisible(page->Control(i)->GetHandle()) != FALSE, !multiple)
                << i << " " << multiple;
        }
        pages_.clear();
    }
    // On a page of another class they stay.
    SiteAppSettings.multiplePagesMode = true;
    TISitePage* page = Open("Interface");
    EXPECT_TRUE(IsWindowVisible(page->Control(0)->GetHandle()));
}

TEST_F(SiteControls, LabelTakesItsTextAndRunsAWiderOne) {
    TISitePage* page = Open("Interface");
    auto* label = dynamic_cast<TSLabel*>(page->Control(2));
    auto* still = dynamic_cast<TSLabel*>(page->Control(3));
    ASSERT_TRUE(label && still);
    EXPECT_EQ(TextOf(label), "start");
    EXPECT_TRUE(label->Scrolls()) << "a record without the scroll field scrolls";
    EXPECT_FALSE(still->Scrolls());

    const std::string text = "a text sent to the label";
    zul::site::SendSiteMessageTo(label->GetHandle(), zul::site::SiteWParam(zul::site::SM_LABLE_SETTEXT, 0),
                                 reinterpret_cast<LPARAM>(text.c_str()));
    EXPECT_EQ(TextOf(label), text);
    EXPECT_EQ(label->fText, text);

    // 10 px wider than the control: it runs 4 px a tick and starts again once
    // its end is in view.
    label->SetBounds(label->Left(), label->Top(), label->TextWidth() - 10, label->Height());
    std::vector<int> lefts;
    for (int i = 0; i < 4; ++i) {
        label->OnTimer();
        lefts.push_back(label->TextLeft());
    }
    EXPECT_EQ(lefts, (std::vector<int>{-4, -8, -12, 0}));
}

TEST_F(SiteControls, ALabelsFontFileServesTheProgramWhileTheLabelLives) {
    zul::testkit::WriteFile(dir_ / "F" / "one.ttf", FontWriter::Font("ZulTestFaceOne"));
    zul::testkit::WriteFile(dir_ / "F" / "two.ttf", FontWriter::Font("ZulTestFaceTwo"));
    ASSERT_FALSE(FontKnown("ZulTestFaceOne"));
    ASSERT_FALSE(FontKnown("ZulTestFaceTwo"));

    // Both labels of the page name the first file: it is known while they live.
    TISitePage* page = Open("Fonts");
    auto* first = dynamic_cast<TSLabel*>(page->Control(0));
    auto* second = dynamic_cast<TSLabel*>(page->Control(1));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    EXPECT_TRUE(FontKnown("ZulTestFaceOne"));

    // The first label's record read again with the other file (as its editor
    // does), then again with another face and back: it holds that file once;
    // the second label still holds the first file.
    for (const char* record : {"Custom{AAA,ZulTestFaceTwo,20,0,0,1,#\\F\\two.ttf,0}",
                               "Custom{AAA,Tahoma,20,0,0,1,#\\F\\two.ttf,0}",
                               "Custom{AAA,ZulTestFaceTwo,20,0,0,1,#\\F\\two.ttf,0}"}) {
        first->custom = TIStringParams(std::string(record));
        first->ReadParamsFromString();
    }
    EXPECT_TRUE(FontKnown("ZulTestFaceTwo"));
    EXPECT_TRUE(FontKnown("ZulTestFaceOne"));

    // The second label goes: nobody holds the first file any more.
    page->controls.DeleteAt(1);
    EXPECT_FALSE(FontKnown("ZulTestFaceOne"));
    EXPECT_TRUE(FontKnown("ZulTestFaceTwo"));

    // The page goes with its label: the font goes with them.
    pages_.clear();
    EXPECT_FALSE(FontKnown("ZulTestFaceTwo"));
}

} // namespace

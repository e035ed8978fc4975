// The desktop figure on a page of its own test site: it appears in its pose
// and moves, is dragged out of its main page with the pointer and dances in
// its cloud on the desktop, shows its tip balloon, and stops when its options
// switch it off. Its poses and moves are the program's own (the Data folder
// beside this test); the programs it runs are written here.
#include "testkit/threads_win.h" // before windows.h: it brings winsock2.h

#include "site/controls/tests/kinds_page_win.h"

#include "core/options.h"
#include "site/controls/figure_control_win.h"
#include "site/controls/help_form_win.h"
#include "site/figure/figure_records.h"
#include "site/figure/figure_state.h"
#include "site/figure/figure_script.h"
#include "testkit/input_win.h"

#include <cstring>
#include <initializer_list>

namespace {

using namespace zul::site::testing;
using zul::figure::Figure;
using zul::pic::Rgb;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;

const Rgb kBlue{160, 40, 20}; // b, g, r: the page's background
const Rgb kRed{0, 0, 255};    // the figure's pen
constexpr int kPageW = 320, kPageH = 200, kPageLeft = 60, kPageTop = 50;

// One instruction: the operation, then operands 1 to 9.
std::vector<std::int16_t> Op(int operation, std::initializer_list<std::pair<int, int>> operands) {
    std::vector<std::int16_t> v(10, 0);
    v[0] = static_cast<std::int16_t>(operation);
    for (auto [k, value] : operands)
        v[std::size_t(k)] = static_cast<std::int16_t>(value);
    return v;
}

std::string Program(const std::vector<std::vector<std::int16_t>>& code) {
    std::string bytes(101, '\0');
    const std::int16_t n = static_cast<std::int16_t>(code.size());
    std::memcpy(bytes.data(), &n, 2);
    for (const auto& i : code)
        bytes.append(reinterpret_cast<const char*>(i.data()), 20);
    return bytes;
}

using namespace zul::figure;
// The figure's area on the test page lies where its dance, seen from the area's
// corner, falls inside the 70 x 70 desktop cloud.
// Waves (move 34) and bows (move 36) from a fixed place, again and again.
const std::string kDance =
    Program({Op(kSetCoords, {{5, 80}, {6, 40}}), Op(kMovement, {{1, 255}, {2, 1}, {5, 34}}),
             Op(kMovement, {{1, 255}, {2, 1}, {5, 36}}), Op(kGoto, {{1, 255}, {5, 2}})});
// The same under another name: the figure walks (stands in its page).
const std::string kStand = kDance;
// The dance at the top of the main page, where its fixed dance window stands.
const std::string kMainDance =
    Program({Op(kSetCoords, {{5, 206}, {6, 156}}), Op(kMovement, {{1, 255}, {2, 1}, {5, 34}}),
             Op(kGoto, {{1, 255}, {5, 2}})});
// Shows the tip balloon, then waves until it is stopped.
const std::string kTip = Program({Op(kSetCoords, {{5, 80}, {6, 40}}), Op(kMbOk, {}),
                                  Op(kMovement, {{1, 255}, {2, 1}, {5, 34}}), Op(kGoto, {{1, 255}, {5, 3}})});

std::string SiteDesc(const std::string& page, const std::string& custom) {
    const std::string w = std::to_string(kPageW), h = std::to_string(kPageH);
    const std::string rect = "PolygonRgn{2,2,4,2,0,0," + w + ",0," + w + "," + h + ",0," + h + "}";
    return "[" + page + "]\r\nCaption=Caption{0,0,0," + std::to_string(kPageLeft) + "," +
           std::to_string(kPageTop) + "," + w + "," + h +
           ",0,2,Figure,1,1,1,0,1,1,1,#\\Pictures\\Figure\\back.bmp,0,None,WindowRegion{"
           "CombinedRegion{" +
           rect + "},CombinedRegion{" + rect +
           "},0}}\r\nControlsCount=1\r\n"
           "Control0=Control{_SManCtrl,24,0,0,20,20,280,170,0,ClientIDs{},Custom{" +
           custom +
           "},None,"
           "Bounds{Region{Point{0,0},Point{280,0},Point{280,170},Point{0,170}}}}\r\n";
}

// The page's screen pixels.
zul::pic::Bitmap PageShot(HWND page) {
    RECT r{};
    GetWindowRect(page, &r);
    return zul::testing::Screen(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

int CountNear(const zul::pic::Bitmap& b, Rgb c) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += Near(b.Pixel(x, y), c, 40);
    return n;
}

bool Differ(const zul::pic::Bitmap& a, const zul::pic::Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return true;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), std::size_t(a.Width()) * 3) != 0) return true;
    return false;
}

class FigureControl : public KindsPage {
  protected:
    void Start(const std::string& page, const std::string& options,
               const std::string& custom = "90,151,200,190,255") {
        zul::testkit::EnsureThreadRegistry();
        StartSite("figure", SiteDesc(page, custom));
        PutBmp("Pictures\\Figure\\back.bmp", Solid(kPageW, kPageH, kBlue));
        Put("Options.ini", options);
        options_ = std::make_unique<zul::FolderOptionsPlatform>(dir_->str());
        zul::SetOptionsPlatform(options_.get());
        // The figure's own poses, moves, tips and pictures, beside this test.
        char exe[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        const std::filesystem::path data = std::filesystem::path(exe).parent_path() / "Data";
        for (const char* f :
             {"mancoords.crd", "manmoves.mvs", "messages.ini", "cloud.bmp", "klfq.bmp", "dcloud.bmp"})
            Put(std::string("Data\\") + f, zul::testkit::ReadAll(data / f));
        Put("Data\\Danceprog.mcd", kDance);
        Put("Data\\Tip.mcd", kTip);
        Put("Data\\Stand.mcd", kStand);
        page_ = Open(page);
        figure_ = Kind<TSManCtrl>(page_, 0);
    }
    void TearDown() override {
        if (figure_) figure_->End();
        // The thread leaves its loop at its next stop check.
        EXPECT_TRUE(
            PumpUntil([] { return Figure().slotFree.load(); }, Bound{5000}, "the figure thread ended"));
        if (THelpForm* f = HelpForm()) f->CloseBalloon();
        KindsPage::TearDown();
        zul::SetOptionsPlatform(nullptr);
    }
    [[nodiscard]] std::string Option(const char* section, const char* key) const {
        return TIOption(section, key).GetText();
    }
    ::testing::AssertionResult FigureShown() {
        return PumpUntil([&] { return CountNear(PageShot(page_->GetHandle()), kRed) > 10; }, Bound{10000},
                         "the figure drawn on its page");
    }

    std::unique_ptr<zul::FolderOptionsPlatform> options_;
    TISitePage* page_ = nullptr;
    TSManCtrl* figure_ = nullptr;
};

TEST_F(FigureControl, AppearsInItsPoseAndMovesAsItsMovesSay) {
    Start("Interface2", "[MiscellaneousSheet]\r\nZulManEnabled=Yes\r\n[ZulMan]\r\nInPage=No\r\n");
    EXPECT_EQ(figure_->AreaLeft(), 90);
    EXPECT_EQ(figure_->AreaBottom(), 190);
    EXPECT_EQ(figure_->Color(), 255u);
    // Not running yet: only the page.
    EXPECT_EQ(CountNear(PageShot(page_->GetHandle()), kRed), 0);
    figure_->Start("Danceprog");
    ASSERT_TRUE(FigureShown());
    // Away from the main page the figure stays in its page, whatever InPage says.
    EXPECT_TRUE(FigureWindow().inPage.load());
    HWND w = FigureWindow().window.load();
    EXPECT_EQ(GetParent(w), page_->GetHandle());
    const zul::pic::Bitmap first = PageShot(page_->GetHandle());
    zul::testing::SaveShot(first, "figure_first.bmp");
    // The poses of a wave follow: the page shows another picture of the figure.
    zul::pic::Bitmap later;
    EXPECT_TRUE(PumpUntil(
        [&] {
            later = PageShot(page_->GetHandle());
            return CountNear(later, kRed) > 10 && Differ(first, later);
        },
        Bound{10000}, "the figure in another pose"));
    zul::testing::SaveShot(later, "figure_later.bmp");
    // The figure stands in its window over the box its pose gives.
    RECT wr{};
    GetWindowRect(w, &wr);
    MapWindowPoints(nullptr, page_->GetHandle(), reinterpret_cast<POINT*>(&wr), 2);
    EXPECT_EQ(wr.left, FigureWindow().boxLeft.load());
    EXPECT_EQ(wr.top, FigureWindow().boxTop.load());
    // A second start while it runs makes no second figure.
    figure_->Start("Danceprog");
    EXPECT_TRUE(figure_->Running());
}

TEST_F(FigureControl, IsDraggedOutOfItsMainPageAndDancesInItsCloud) {
    // The area's corner lies where the dance falls inside the desktop cloud.
    Start("Interface4", "[MiscellaneousSheet]\r\nZulManEnabled=Yes\r\n[ZulMan]\r\nInPage=Yes\r\n",
          "216,35,300,190,255");
    Put("Data\\Danceprog.mcd", kMainDance);
    figure_->Start("Danceprog");
    ASSERT_TRUE(FigureShown());
    HWND w = FigureWindow().window.load();
    RECT wr{};
    GetWindowRect(w, &wr);
    const int x = (wr.left + wr.right) / 2, y = (wr.top + wr.bottom) / 2;
    // Far right of the page and below it: the desktop.
    const int toX = kPageLeft + kPageW + 150, toY = kPageTop + kPageH + 100;
    ASSERT_TRUE(zul::testkit::Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                      " mousedown 1 mousemove " + std::to_string(x + 20) + " " +
                                      std::to_string(y) + " mousemove " + std::to_string(toX) + " " +
                                      std::to_string(toY) + " mouseup 1"));
    EXPECT_TRUE(PumpUntil([&] { return !FigureWindow().inPage.load(); }, Bound{5000}, "the figure out"));
    EXPECT_EQ(Option("ZulMan", "InPage"), "No");
    const int left = toX - (x - wr.left), top = toY - (y - wr.top);
    EXPECT_NEAR(FigureWindow().deskLeft.load(), left, 3);
    EXPECT_NEAR(FigureWindow().deskTop.load(), top, 3);
    // Out of its page the dance goes on in its cloud on the desktop, where
    // the figure was dropped.
    EXPECT_TRUE(PumpUntil(
        [&] {
            RECT r{};
            GetWindowRect(w, &r);
            return FigureWindow().onDesktop.load() && GetParent(w) == nullptr && IsWindowVisible(w) &&
                   r.right - r.left == 70 && CountNear(zul::testing::Screen(r.left, r.top, 70, 70), kRed) > 5;
        },
        Bound{10000}, "the figure dancing in its cloud"));
    RECT cloud{};
    GetWindowRect(w, &cloud);
    EXPECT_NEAR(cloud.left, left, 3);
    EXPECT_NEAR(cloud.top, top, 3);
    zul::testing::SaveShot(zul::testing::Screen(cloud.left, cloud.top, 70, 70), "figure_cloud.bmp");
    // The page no longer shows it.
    EXPECT_EQ(CountNear(PageShot(page_->GetHandle()), kRed), 0);
    // Closing the page writes the place on the desktop.
    figure_->End();
    delete OpenSitePages().back(); // the page leaves the open pages
    figure_ = nullptr;
    EXPECT_EQ(static_cast<int>(TIOption("ZulMan", "DPLeft").GetReal()), cloud.left);
    EXPECT_EQ(static_cast<int>(TIOption("ZulMan", "DPTop").GetReal()), cloud.top);
}

TEST_F(FigureControl, ShowsItsTipBalloonUntilItIsClosed) {
    Start("Interface2", "[MiscellaneousSheet]\r\nZulManEnabled=Yes\r\nHelp=Yes\r\n");
    Put("Data\\messages.ini", "[0]\r\nTYPE=LOOP\r\nLOOPCOUNT=0\r\nMESSAGENUM=1\r\nMESSAGECOUNT=2\r\n"
                              "TEXT0=6F6E65\r\nTEXT1=54776F20746970\r\n");
    figure_->Start("Tip");
    ASSERT_TRUE(PumpUntil([] { return HelpForm() && IsWindowVisible(HelpForm()->GetHandle()); }, Bound{10000},
                          "the balloon shown"));
    THelpForm* balloon = HelpForm();
    EXPECT_EQ(balloon->TipText(), "Two tip");
    EXPECT_FALSE(Figure().balloonClosed.load());
    EXPECT_EQ(
        GetPrivateProfileIntA("0", "MessageNum", -1, (root_ / "Data" / "messages.ini").string().c_str()), 0);
    RECT br{};
    GetWindowRect(balloon->GetHandle(), &br);
    // The balloon's cloud is on the screen, shaped (its corner is not).
    EXPECT_TRUE(PumpUntil(
        [&] {
            return Near(zul::testing::Screen(br.left + 100, br.top + 60, 1, 1).Pixel(0, 0),
                        Rgb{255, 226, 198});
        },
        Bound{5000}, "the balloon's cloud"));
    zul::testing::SaveShot(zul::testing::Screen(br.left, br.top, br.right - br.left, br.bottom - br.top),
                           "figure_balloon.bmp");
    // The figure waits in its balloon; "X" closes it and the figure goes on.
    const zul::pic::Bitmap waiting = PageShot(page_->GetHandle());
    ASSERT_TRUE(zul::testkit::Xdotool("mousemove " +
                                      std::to_string(br.left + (balloon->Below() ? 172 : 168)) + " " +
                                      std::to_string(br.top + (balloon->Below() ? 62 : 15)) + " click 1"));
    EXPECT_TRUE(PumpUntil([] { return Figure().balloonClosed.load(); }, Bound{5000}, "the balloon closed"));
    EXPECT_FALSE(IsWindowVisible(balloon->GetHandle()));
    EXPECT_TRUE(PumpUntil([&] { return Differ(waiting, PageShot(page_->GetHandle())); }, Bound{10000},
                          "the figure waving after its tip"));
}

TEST_F(FigureControl, StopsWhenItsOptionsSwitchItOff) {
    Start("Interface2", "[MiscellaneousSheet]\r\nZulManEnabled=Yes\r\n");
    figure_->Start("Danceprog");
    ASSERT_TRUE(FigureShown());
    TIOption("MiscellaneousSheet", "ZulManEnabled").SetBool(false);
    ReloadFigureOptions();
    EXPECT_FALSE(figure_->Enabled());
    EXPECT_TRUE(PumpUntil([] { return Figure().slotFree.load(); }, Bound{5000}, "the figure thread ended"));
    EXPECT_TRUE(PumpUntil([] { return !IsWindowVisible(FigureWindow().window.load()); }, Bound{5000},
                          "the figure window hidden"));
    EXPECT_TRUE(PumpUntil([&] { return CountNear(PageShot(page_->GetHandle()), kRed) == 0; }, Bound{5000},
                          "the figure gone from its page"));
    // Switched off, nothing starts it again.
    figure_->Start("Danceprog");
    EXPECT_FALSE(figure_->Running());
    // Switched on again, it runs its page's program again.
    Put("Data\\Interface2.mcd", kDance);
    TIOption("MiscellaneousSheet", "ZulManEnabled").SetBool(true);
    ReloadFigureOptions();
    EXPECT_TRUE(figure_->Enabled());
    EXPECT_TRUE(FigureShown());
}

} // namespace

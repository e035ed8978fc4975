// ZULPlayer dressed in a Winamp 2 skin, installed as a user gets it: the
// skin lies in the program's skin store (a folder or a .zip archive), the
// options choose it for the four classes, and SiteApp.ini selects the
// Winamp pages. The main page must show, at the places the pages give,
// the skin's own pictures: main.bmp around the controls, the title bar of
// titlebar.bmp, the buttons of cbuttons.bmp and the track of posbar.bmp; the
// shade button shows the shade strip cut from titlebar.bmp; the play list
// button shows the play list framed in pledit.bmp's pieces over the
// background colour of its pledit.txt, the equaliser button the effects page
// in eqmain.bmp; a restart keeps the skin. A skin of the test's own that
// holds only main.bmp wears the base collection's pictures everywhere else.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/util/pic_collection.h"
#include "core/util/screen_test_win.h"
#include "editor/skins/tests/skin_test_util.h"
#include "platform/picture/bmp_codec.h"

namespace {

namespace fs = std::filesystem;
using namespace zul::testkit;
using zul::pic::Bitmap;
using namespace zul::skins::testing;

// The screen's pixels of the window's rectangle (its top-left corner first).
Bitmap Grab(HWND window) {
    RECT r;
    if (!GetWindowRect(window, &r) || r.right <= r.left || r.bottom <= r.top) return Bitmap();
    return zul::testing::Screen(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// A block of the page that must show a block of a picture, pixel for pixel.
struct Spot {
    const char* what;
    const Bitmap* source;
    int sx, sy, dx, dy, w, h;
};

// The spots that differ from what the screen shows, with their first wrong pixel.
std::string Mismatches(const Bitmap& shot, const std::vector<Spot>& spots) {
    std::ostringstream out;
    for (const Spot& s : spots) {
        for (int y = 0; y < s.h; ++y) {
            int x = 0;
            for (; x < s.w; ++x) {
                const int px = s.dx + x, py = s.dy + y;
                if (!shot.Contains(px, py) || !s.source->Contains(s.sx + x, s.sy + y) ||
                    !(shot.Pixel(px, py) == s.source->Pixel(s.sx + x, s.sy + y)))
                    break;
            }
            if (x < s.w) {
                out << s.what << " at " << s.dx + x << "," << s.dy + y << "; ";
                break;
            }
        }
    }
    return out.str();
}

struct SkinCase {
    const char* name;
    const char* packing; // "" a folder, ".zip" an archive; "own": the test's own main.bmp only
};
void PrintTo(const SkinCase& c, std::ostream* os) {
    *os << c.name << (*c.packing ? c.packing : " folder");
}

class SkinSite : public ::testing::TestWithParam<SkinCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(player_.Installed());
        const SkinCase c = GetParam();
        const fs::path store = player_ / "Data" / "WinAmp" / "Skins";
        fs::create_directories(store);
        if (std::string(c.packing) == "own") {
            // A skin of our own: main.bmp only, a pattern of three colours.
            Bitmap main(275, 116);
            for (int y = 0; y < 116; ++y)
                for (int x = 0; x < 275; ++x)
                    main.SetPixel(x, y,
                                  {static_cast<std::uint8_t>(40 + x % 3 * 60),
                                   static_cast<std::uint8_t>(90 + y % 5 * 30), 200});
            fs::create_directories(store / c.name);
            const auto bytes = zul::pic::WriteBmp(main);
            WriteFile(store / c.name / "main.bmp", std::string(bytes.begin(), bytes.end()));
            main_ = main;
            cbuttons_ = titlebar_ = posbar_ = pledit_ = eqmain_ = Bitmap();
        } else {
            if (*c.packing)
                fs::copy_file(Artefacts() / (std::string(c.name) + c.packing),
                              store / (std::string(c.name) + c.packing));
            else
                fs::copy(Artefacts() / c.name, store / c.name, fs::copy_options::recursive);
            main_ = ReadBmpFile(Artefacts() / c.name / "main.bmp");
            cbuttons_ = ReadBmpFile(Artefacts() / c.name / "cbuttons.bmp");
            titlebar_ = ReadBmpFile(Artefacts() / c.name / "titlebar.bmp");
            posbar_ = ReadBmpFile(Artefacts() / c.name / "posbar.bmp");
            pledit_ = ReadBmpFile(Artefacts() / c.name / "pledit.bmp");
            eqmain_ = ReadBmpFile(Artefacts() / c.name / "eqmain.bmp");
            // The list's background colour, from the skin's pledit.txt
            // "NormalBG=#rrggbb", read here apart from the converter.
            const std::string text = ReadAll(Artefacts() / c.name / "pledit.txt");
            const std::size_t at = text.find("NormalBG=#");
            ASSERT_NE(at, std::string::npos);
            const auto byte = [&](int i) {
                return static_cast<std::uint8_t>(std::stoi(text.substr(at + 10 + 2 * i, 2), nullptr, 16));
            };
            normalBg_ = {byte(0), byte(1), byte(2)};
        }
        // The choice, as the options pages store it.
        const std::string options = (player_ / "Options.ini").string();
        const std::string siteApp = (player_ / "SiteApp.ini").string();
        for (const char* cls : {"Interface", "WinShade", "PlayList", "SFX"})
            WritePrivateProfileStringA("DesignSheet", (std::string(cls) + "SkinName").c_str(), c.name,
                                       options.c_str());
        WritePrivateProfileStringA("SiteApp", "InterfacePageName", "Winamp FullMode", siteApp.c_str());
        WritePrivateProfileStringA("SiteApp", "WinShadePageName", "Winamp ShadowMode", siteApp.c_str());
        WritePrivateProfileStringA("SiteApp", "PlayListPageName", "Winamp Playlist", siteApp.c_str());
        WritePrivateProfileStringA("SiteApp", "SFXPageName", "Winamp SFX", siteApp.c_str());
    }

    // The pictures the full page must show where the skin has them (else
    // the base collection's).
    std::vector<Spot> FullSpots() {
        if (cbuttons_.Empty()) {
            basePlay_ = FromCollection(BaseCollectionPath(), "PlayButton.bmp");
            baseStop_ = FromCollection(BaseCollectionPath(), "StopButton.bmp");
            baseCaption_ = FromCollection(BaseCollectionPath(), "ACaption.bmp");
            return {{"main.bmp above the display", &main_, 0, 14, 0, 14, 275, 12},
                    {"main.bmp below the buttons", &main_, 0, 106, 0, 106, 275, 10},
                    {"main.bmp left of the display", &main_, 0, 40, 0, 40, 16, 30},
                    {"the base play button", &basePlay_, 0, 0, 39, 88, 23, 18},
                    {"the base stop button", &baseStop_, 0, 0, 85, 88, 23, 18},
                    {"the base title bar", &baseCaption_, 20, 0, 20, 0, 220, 14}};
        }
        return {{"main.bmp above the display", &main_, 0, 14, 0, 14, 275, 12},
                {"main.bmp below the buttons", &main_, 0, 106, 0, 106, 275, 10},
                {"main.bmp left of the display", &main_, 0, 40, 0, 40, 16, 30},
                {"the title bar", &titlebar_, 27 + 20, 0, 20, 0, 220, 14},
                {"the play button", &cbuttons_, 23, 0, 39, 88, 23, 18},
                {"the stop button", &cbuttons_, 69, 0, 85, 88, 23, 18},
                {"the next button", &cbuttons_, 92, 0, 108, 88, 22, 18},
                {"the position track", &posbar_, 34, 0, 50, 72, 214, 10}};
    }

    // The play list page: its frame cut from pledit.bmp (or the base
    // collection's), the list over the skin's background colour (black
    // without a pledit.txt).
    std::vector<Spot> PlaylistSpots() {
        listBack_ = Bitmap(100, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x)
                listBack_.SetPixel(x, y, normalBg_);
        std::vector<Spot> spots{
            {"the list on the skin's background colour", &listBack_, 0, 0, 60, 60, 100, 40}};
        if (pledit_.Empty()) {
            baseCorner_ = FromCollection(BaseCollectionPath(), "APlLUCorn.bmp");
            spots.push_back({"the base collection's corner", &baseCorner_, 0, 0, 0, 0, 25, 20});
            return spots;
        }
        const std::vector<Spot> frame{
            {"the left corner", &pledit_, 0, 0, 0, 0, 25, 20},
            {"the title filler", &pledit_, 127, 0, 25, 0, 25, 20},
            {"the title", &pledit_, 26, 0, 87, 0, 100, 20},
            {"the right corner and its close button", &pledit_, 153, 0, 250, 0, 25, 20},
            {"the left filler", &pledit_, 0, 42, 0, 49, 12, 29},
            {"the right filler", &pledit_, 31, 42, 255, 20, 20, 29},
            {"the buttons' bar", &pledit_, 0, 72, 0, 136, 125, 38},
            {"the time's bar", &pledit_, 126, 72, 125, 136, 150, 38}};
        spots.insert(spots.end(), frame.begin(), frame.end());
        return spots;
    }

    // The effects page: eqmain.bmp around the sliders, its title bar.
    std::vector<Spot> EffectsSpots() {
        if (eqmain_.Empty()) {
            baseEqCaption_ = FromCollection(BaseCollectionPath(), "AEqCaption.bmp");
            return {{"the base collection's title bar", &baseEqCaption_, 0, 0, 0, 0, 260, 14}};
        }
        return {{"the title bar", &eqmain_, 0, 134, 0, 0, 264, 14},
                {"eqmain.bmp under the title", &eqmain_, 40, 14, 40, 14, 224, 24},
                {"eqmain.bmp left of the bands", &eqmain_, 0, 32, 0, 32, 78, 70},
                {"eqmain.bmp below the bands", &eqmain_, 0, 102, 0, 102, 275, 14}};
    }

    ::testing::AssertionResult WaitShows(const std::vector<Spot>& spots, int width, int height,
                                         const char* what) {
        std::string wrong = "no page window";
        Bitmap last;
        auto shown = WaitUntil(
            [&] {
                if (!player_.WaitWindow("SiteMainWindow", page_, true, Bound{200})) return false;
                RECT r;
                GetWindowRect(page_, &r);
                if (r.right - r.left != width || r.bottom - r.top != height) {
                    wrong = "the page is " + std::to_string(r.right - r.left) + " by " +
                            std::to_string(r.bottom - r.top);
                    return false;
                }
                last = Grab(page_);
                wrong = Mismatches(last, spots);
                return wrong.empty();
            },
            kStepBound, what);
        if (!shown) {
            // The screen as last read, beside the test, for whoever looks into the failure.
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string file = std::string("skin_site_") + info->name() + ".bmp";
            for (char& ch : file)
                if (ch == '/') ch = '_';
            if (!last.Empty()) zul::testing::SaveShot(last, file.c_str());
            return shown << ": " << wrong << "(the screen: " << file << ")";
        }
        return shown;
    }

    ::testing::AssertionResult ClickAt(int x, int y) {
        RECT r;
        GetWindowRect(page_, &r);
        return Xdotool("mousemove " + std::to_string(r.left + x) + " " + std::to_string(r.top + y) +
                       " click 1 mousemove " + std::to_string(r.left + 200) + " " +
                       std::to_string(r.top + 50));
    }

    PlayerProgram player_{"skinsite", BinaryDir() / "installed-program"};
    HWND page_ = nullptr;
    Bitmap main_, cbuttons_, titlebar_, posbar_, pledit_, eqmain_, listBack_;
    Bitmap basePlay_, baseStop_, baseCaption_, baseCorner_, baseEqCaption_;
    zul::pic::Rgb normalBg_{0, 0, 0};
};

TEST_P(SkinSite, TheChosenSkinDressesTheMainAndShadePagesAndStaysAfterARestart) {
    const SkinCase c = GetParam();
    Process& first = player_.StartReady();
    const std::vector<Spot> full = FullSpots();
    ASSERT_TRUE(WaitShows(full, 275, 116, "the main page in the skin"));
    EXPECT_EQ(ReadAll(player_ / "Pictures" / "WinAmp" / "FullMode" / "Name.txt"), c.name);

    if (!titlebar_.Empty()) {
        // The shade button: the strip of titlebar.bmp's shade rows.
        ASSERT_TRUE(ClickAt(258, 7));
        ASSERT_TRUE(WaitShows({{"the shade strip", &titlebar_, 27, 29, 0, 0, 240, 14}}, 275, 14,
                              "the shade page in the skin"));
        EXPECT_EQ(ReadAll(player_ / "Pictures" / "WinAmp" / "ShadowMode" / "Name.txt"), c.name);
        ASSERT_TRUE(ClickAt(258, 7));
        ASSERT_TRUE(WaitShows(full, 275, 116, "the main page back"));
    }

    // The play list and the effects through the main page's buttons.
    ASSERT_TRUE(ClickAt(253, 64));
    ASSERT_TRUE(WaitShows(PlaylistSpots(), 275, 174, "the play list page in the skin"));
    ASSERT_TRUE(ClickAt(268, 7));
    ASSERT_TRUE(WaitShows(full, 275, 116, "the main page back from the play list"));
    ASSERT_TRUE(ClickAt(230, 64));
    ASSERT_TRUE(WaitShows(EffectsSpots(), 275, 116, "the effects page in the skin"));
    if (!eqmain_.Empty()) {
        // The equaliser's switch, on or off, is the skin's own picture of it.
        const Bitmap shot = Grab(page_);
        const std::string off = Mismatches(shot, {{"the switch off", &eqmain_, 10, 119, 14, 18, 25, 12}});
        const std::string on = Mismatches(shot, {{"the switch on", &eqmain_, 69, 119, 14, 18, 25, 12}});
        EXPECT_TRUE(off.empty() || on.empty()) << off << on;
    }
    ASSERT_TRUE(ClickAt(268, 7));
    ASSERT_TRUE(WaitShows(full, 275, 116, "the main page back from the effects"));

    ASSERT_TRUE(player_.Close(first).has_value());
    (void)player_.StartReady();
    ASSERT_TRUE(WaitShows(full, 275, 116, "the main page in the skin after a restart"));
}

INSTANTIATE_TEST_SUITE_P(
    Skins, SkinSite,
    ::testing::Values(SkinCase{"Refugee", ""}, SkinCase{"Refugee", ".zip"}, SkinCase{"Default", ""},
                      SkinCase{"Default", ".zip"}, SkinCase{"Bare", "own"}),
    [](const auto& info) {
        const std::string p = info.param.packing;
        return std::string(info.param.name) + (p.empty() ? "Folder" : p == "own" ? "Own" : "Archive");
    });

} // namespace

// The About pages under Xvfb: the license button moves to the license page,
// the two memos hold the program folder's texts, and missing files are named
// in their memos.
#include "options/tests/preferences_fixture_win.h"

#include "playlist/library_env.h"
#include "playlist/plist.h"

using namespace zul::options_test;

namespace {

// A text file as the memo shows it: CR LF line ends.
std::string AsShown(const std::filesystem::path& file) {
    std::string shown;
    for (char c : zul::testkit::ReadAll(file)) {
        if (c == '\n' && (shown.empty() || shown.back() != '\r')) shown += '\r';
        shown += c;
    }
    return shown;
}

class AboutPagesTest : public PreferencesTest {
  protected:
    [[nodiscard]] const char* StoredOptions() const override { return ""; }
};

TEST_F(AboutPagesTest, LicenseButtonShowsTheLicenseAndTheMemosHoldTheProgramsTexts) {
    const std::filesystem::path folder = TPList::GetProgramDir();
    const std::string license = AsShown(folder / "License.txt");
    ASSERT_FALSE(license.empty()) << "the build puts License.txt beside the programs";
    Run("About ZUL Player", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_EQ(Text(res.Label2.GetHandle()), "Z.U.L. Player version 1.8.1");
        EXPECT_EQ(Text(res.Label14.GetHandle()), TIPrefRes::kHomePage);
        // The logos stand on the grey field: the ring's play sign on the right.
        ASSERT_TRUE(PumpUntil(
            [&] {
                const zul::pic::Bitmap shot = ClientShot(res.AboutGifPaintBox.GetHandle());
                return Near(shot.Pixel(161 + 44, 43), zul::pic::Rgb{120, 214, 250}, 24) &&
                       Near(shot.Pixel(2, 40), zul::pic::Rgb{166, 166, 166}, 4);
            },
            15000ms, "the logos drawn"));
        SaveDialogShot(d.GetHandle(), "preferences_about.bmp");
        ASSERT_TRUE(ClickOn(res.LicenseButton.GetHandle()));
        ASSERT_TRUE(
            PumpUntil([&] { return Text(d.Label2.GetHandle()) == "About ZUL Player\\License agreement"; },
                      15000ms, "the license page selected"));
        EXPECT_EQ(SelectedTreeText(d.TreeOfItems.GetHandle()), "License agreement");
        EXPECT_TRUE(IsWindowVisible(res.LicenseMemo.GetHandle()));
        EXPECT_EQ(Text(res.LicenseMemo.GetHandle()), license);
        // Read only: typing changes nothing and marks nothing.
        ASSERT_TRUE(ClickOn(res.LicenseMemo.GetHandle()));
        ASSERT_TRUE(Xdotool("key x"));
        OpenOptionsDialog("About ZUL Player\\Whats New?");
        EXPECT_EQ(Text(res.LicenseMemo.GetHandle()), license);
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle()));
        EXPECT_TRUE(IsWindowVisible(res.WhatsNewMemo.GetHandle()));
        EXPECT_EQ(Text(res.WhatsNewMemo.GetHandle()), AsShown(folder / "WhatsNew.txt"));
    });
}

TEST_F(AboutPagesTest, MissingTextsAreNamedInTheirMemos) {
    zul::testkit::ScratchDir empty("about");
    const std::string saved = plist::ProgramFolder();
    plist::SetProgramFolder(empty.str());
    Run("About ZUL Player\\License agreement", [&](TIPreferences&) {
        EXPECT_EQ(Text(IPrefRes->LicenseMemo.GetHandle()), "Error opening " + empty.str() + "\\License.txt");
        EXPECT_EQ(Text(IPrefRes->WhatsNewMemo.GetHandle()),
                  "Error opening " + empty.str() + "\\WhatsNew.txt");
    });
    plist::SetProgramFolder(saved);
}

} // namespace

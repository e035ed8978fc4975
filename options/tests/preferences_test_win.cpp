// The Options dialog under Xvfb: opened at a category (and moved by a second
// opener), a value changed with real input, kept across category changes,
// applied and read back from Options.ini; Cancel and an Apply with nothing
// changed write nothing; the restart question answered No keeps the dialog,
// answered Yes closes it; help and About; the header's backdrop and category
// picture on the screen, the hints of the shipped hints file shown under the
// pointer, and the colours of enabled and disabled controls.
#include "options/tests/preferences_fixture_win.h"

#include "options/options_messages.h"

#include <map>

using namespace zul::options_test;

namespace {

constexpr char kStoredOptions[] = "[Downloader]\r\n"
                                  "Connection Timeout=0\r\n"
                                  "Download Limit=abc\r\n"
                                  "RetryCount=7\r\n"
                                  "[Directories]\r\n"
                                  "Data Files Directory=C:\\dl\r\n"
                                  "[Cache]\r\n"
                                  "Size=5000\r\n"
                                  "Expires after(days)=2\r\n"
                                  "Pics and Info=Yes\r\n"
                                  "Music files=No\r\n"
                                  "HTML Documents=Yes\r\n"
                                  "[Proxy]\r\n"
                                  "HTTPAddress=proxy.example\r\n"
                                  // What the Winamp pages store when they are first shown.
                                  "[Winamp Plugins]\r\n"
                                  "WinampLocation=\r\n";

class DownloadPageTest : public PreferencesTest {
  protected:
    [[nodiscard]] const char* StoredOptions() const override { return kStoredOptions; }
};

TEST_F(DownloadPageTest, OpensAtCategoryKeepsMarksAcrossPagesAppliesAndCancels) {
    Run("Network\\Download", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        HWND tree = d.TreeOfItems.GetHandle();
        EXPECT_TRUE(DialogActive);
        EXPECT_EQ(Text(d.GetHandle()), "Options");
        EXPECT_EQ(SelectedTreeText(tree), "Download");
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Network\\Download");
        EXPECT_EQ(d.CategoryPath, "Network\\Download");
        EXPECT_EQ(GetFocus(), tree);
        vcl::TPanel* page = res.Panel(12);
        EXPECT_EQ(GetParent(page->GetHandle()), d.MainPanel.GetHandle());
        EXPECT_TRUE(IsWindowVisible(page->GetHandle()));
        // The stored texts, with the shown defaults for values that read as none.
        EXPECT_EQ(Text(res.DownloadTimeoutEdit.GetHandle()), "300");
        EXPECT_EQ(Text(res.DownloadLimitEdit.GetHandle()), "3");
        EXPECT_EQ(Text(res.RetryCountEditDownload.GetHandle()), "7");
        EXPECT_EQ(Text(res.DownloadDirEdit.GetHandle()), "C:\\dl");
        EXPECT_TRUE(res.CacheSettingsPictureCheckBox.Checked());
        EXPECT_FALSE(res.CacheSettingsMusicCheckBox.Checked());
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle())) << "loading marks nothing";
        EXPECT_TRUE(IsDefault(d.OkButton));

        // The user types a new limit.
        ASSERT_TRUE(ClickOn(res.DownloadLimitEdit.GetHandle()));
        ASSERT_TRUE(Xdotool("key End BackSpace 5"));
        ASSERT_TRUE(PumpUntil([&] { return Text(res.DownloadLimitEdit.GetHandle()) == "5"; }, 15000ms,
                              "the typed limit"));
        EXPECT_TRUE(IsWindowEnabled(d.ApplyButton.GetHandle()));
        EXPECT_TRUE(IsDefault(d.ApplyButton));
        EXPECT_FALSE(IsDefault(d.OkButton));

        // A second opener only moves the selection; the page goes off-screen.
        TIPreferences* before = IPreferences;
        OpenOptionsDialog("Plugins\\ZUL Man");
        EXPECT_EQ(IPreferences, before);
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Plugins\\ZUL Man");
        EXPECT_EQ(page->Left(), -10000);
        EXPECT_FALSE(IsWindowEnabled(page->GetHandle()));
        // A path no category has, or one differing in case, changes nothing.
        OpenOptionsDialog("plugins\\zul man");
        OpenOptionsDialog("Network\\Nothing");
        EXPECT_EQ(SelectedTreeText(tree), "ZUL Man");
        // Help opens the topic of the category shown, also through its message.
        ASSERT_TRUE(ClickOn(d.HelpButton.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return helpTopics_.size() == 1; }, 15000ms, "help opened"));
        SendMessageA(d.GetHandle(), WM_ZUL_PREFERENCES_HELP, 0, 0);
        EXPECT_EQ(helpTopics_, (std::vector<std::string>{"::/Plug_ZULman.htm", "::/Plug_ZULman.htm"}));
        d.AboutButtonClick();
        EXPECT_EQ(Text(d.Label2.GetHandle()), "About ZUL Player");
        OpenOptionsDialog("Network\\Download");
        EXPECT_EQ(page->Left(), 2);
        EXPECT_TRUE(IsWindowEnabled(page->GetHandle()));
        EXPECT_EQ(Text(res.DownloadLimitEdit.GetHandle()), "5") << "a page is loaded once per opening";

        // Apply writes the marked value only.
        ASSERT_TRUE(ClickOn(d.ApplyButton.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return Stored("Downloader", "Download Limit") == "5"; }, 15000ms,
                              "the limit applied"));
        EXPECT_EQ(Stored("Downloader", "Connection Timeout"), "0");
        EXPECT_EQ(Stored("Downloader", "RetryCount"), "7");
        EXPECT_EQ(Stored("Cache", "Music files"), "No");
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle()));
        EXPECT_TRUE(IsDefault(d.OkButton));

        // A click on a check box marks the cache group; Cancel drops it.
        ASSERT_TRUE(ClickOn(res.CacheSettingsMusicCheckBox.GetHandle()));
        ASSERT_TRUE(
            PumpUntil([&] { return res.CacheSettingsMusicCheckBox.Checked(); }, 15000ms, "the box checked"));
        EXPECT_TRUE(IsWindowEnabled(d.ApplyButton.GetHandle()));
        ASSERT_TRUE(ClickOn(d.CancelButton.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return d.ModalResult() != 0; }, 15000ms, "the dialog cancelled"));
    });
    EXPECT_EQ(IPreferences, nullptr);
    EXPECT_EQ(IPrefRes, nullptr);
    EXPECT_FALSE(DialogActive);
    EXPECT_EQ(Stored("Cache", "Music files"), "No");
    EXPECT_EQ(Stored("Proxy", "HTTPAddress"), "proxy.example");
    EXPECT_TRUE(RecordingBackWindow::Numbers().empty());
    EXPECT_EQ(hotKeyRegistrations_, 2) << "made and destroyed";
}

TEST_F(DownloadPageTest, WithoutAPathTheTreeHasTheFocusAndOkWithNothingChangedWritesNothing) {
    const std::string before = zul::testkit::ReadAll(dir_ / "Options.ini");
    Run("", [&](TIPreferences& d) {
        // The dialog selects nothing; the tree, given the focus, selects its
        // first category itself, and the dialog follows it.
        EXPECT_EQ(GetFocus(), d.TreeOfItems.GetHandle());
        EXPECT_EQ(SelectedTreeText(d.TreeOfItems.GetHandle()), Text(d.Label2.GetHandle()));
        d.HelpButtonClick();
        EXPECT_EQ(helpTopics_.size(), d.CurrentNodeId() < 0 ? 0u : 1u);
        // The third level shows the whole path; the shared panel stays in place.
        OpenOptionsDialog("Plugins\\Winamp\\Input");
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Plugins\\Winamp\\Input");
        vcl::TPanel* shared = IPrefRes->Panel(10);
        OpenOptionsDialog("Plugins\\Winamp\\GEN");
        EXPECT_EQ(shared->Left(), 2);
        d.OkButtonClick();
        EXPECT_NE(d.ModalResult(), 0);
    });
    // Apply placed every page; the Download page's values were not marked.
    EXPECT_EQ(zul::testkit::ReadAll(dir_ / "Options.ini"), before);
    EXPECT_TRUE(RecordingBackWindow::Numbers().empty());
}

TEST_F(DownloadPageTest, RestartQuestionAnsweredNoKeepsTheDialogAndYesClosesIt) {
    Run("Network\\Download", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        // The sound-effects page asks for the restart of its driver switch.
        res.Records()[21]->restartLevel = 1;
        SetWindowTextA(res.RetryCountEditDownload.GetHandle(), "x");
        ASSERT_TRUE(IsWindowEnabled(d.ApplyButton.GetHandle()));
        RecordingBackWindow::Answer() = IDNO;
        ASSERT_TRUE(ClickOn(d.ApplyButton.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return RecordingBackWindow::Numbers().size() == 1; }, 15000ms,
                              "the restart question"));
        EXPECT_EQ(RecordingBackWindow::Numbers()[0], 1007);
        EXPECT_EQ(d.ModalResult(), 0) << "No keeps the dialog";
        EXPECT_TRUE(IsWindowVisible(d.GetHandle()));
        EXPECT_EQ(Stored("Downloader", "RetryCount"), "10")
            << "a retry count that is no number is stored as 10";
        // The level stays: the next Apply asks again; Yes closes the dialog.
        RecordingBackWindow::Answer() = IDYES;
        SetWindowTextA(res.DownloadTimeoutEdit.GetHandle(), "45");
        ASSERT_TRUE(ClickOn(d.ApplyButton.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return d.ModalResult() != 0; }, 15000ms, "the dialog closed by Yes"));
        EXPECT_EQ(RecordingBackWindow::Numbers(), (std::vector<int>{1007, 1007}));
    });
    EXPECT_EQ(IPreferences, nullptr);
    EXPECT_EQ(Stored("Downloader", "Connection Timeout"), "45");
}

TEST_F(DownloadPageTest, HeaderPicturesHintsAndTheColoursOfDisabledControls) {
    // The hint the shipped hints file gives the limit's edit.
    const std::string limitHint =
        TIniFile(ipath("#\\Data\\Hints.ini").str()).ReadString("IPrefRes", "DownloadLimitEdit", "");
    ASSERT_FALSE(limitHint.empty()) << "the program's hints file is in the build's Data folder";
    Run("Network\\Download", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        ASSERT_TRUE(zul::testing::WaitForeground(d.GetHandle()));

        // The backdrop for this screen's depth stretched over the header, also
        // behind the title's label.
        HDC screen = GetDC(nullptr);
        const bool trueColour = GetDeviceCaps(screen, BITSPIXEL) > 23;
        ReleaseDC(nullptr, screen);
        vcl::TImage& shown = trueColour ? d.TrueImage : d.HiImage;
        EXPECT_TRUE(IsWindowVisible(shown.GetHandle()));
        EXPECT_FALSE(IsWindowVisible((trueColour ? d.HiImage : d.TrueImage).GetHandle()));
        const zul::pic::Bitmap& backdrop = shown.Picture().Pixels();
        ASSERT_FALSE(backdrop.Empty()) << "the header's pictures are in the build's Data folder";
        HWND header = d.Panel7.GetHandle();
        RECT title{};
        GetWindowRect(d.Label2.GetHandle(), &title);
        MapWindowPoints(nullptr, header, reinterpret_cast<POINT*>(&title), 2);
        const int w = d.Panel7.Width(), h = d.Panel7.Height();
        auto expected = [&](int x, int y) {
            return backdrop.Pixel(x * backdrop.Width() / w, y * backdrop.Height() / h);
        };
        // Points on the bare header and on the title's label past its text.
        const POINT points[] = {
            {w - 12, h / 2}, {w / 2, 3}, {title.right - 4, (title.top + title.bottom) / 2}};
        ASSERT_TRUE(PumpUntil(
            [&] {
                const zul::pic::Bitmap shot = ClientShot(header);
                for (POINT p : points)
                    if (!Near(shot.Pixel(p.x, p.y), expected(p.x, p.y), 8)) return false;
                return true;
            },
            15000ms, "the backdrop on the header"));

        // The category's picture, pixel for pixel, changing with the category.
        auto showsPicture = [&](int image) {
            const zul::pic::Bitmap& picture = res.ImageList1().at(static_cast<std::size_t>(image)).Pixels();
            const zul::pic::Bitmap shot = ClientShot(d.Image.GetHandle());
            if (picture.Empty() || shot.Width() != picture.Width() || shot.Height() != picture.Height())
                return false;
            for (int y = 0; y < picture.Height(); ++y)
                for (int x = 0; x < picture.Width(); ++x)
                    if (!(shot.Pixel(x, y) == picture.Pixel(x, y))) return false;
            return true;
        };
        ASSERT_TRUE(PumpUntil([&] { return showsPicture(10); }, 15000ms, "the Download category's picture"));
        zul::testing::SaveShot(ClientShot(d.GetHandle()), "preferences_download.bmp");
        OpenOptionsDialog("Hotkeys");
        ASSERT_TRUE(PumpUntil([&] { return showsPicture(6); }, 15000ms, "the Hotkeys category's picture"));
        EXPECT_FALSE(showsPicture(10));
        OpenOptionsDialog("Network\\Download");

        // The hint of the hints file shows under the pointer.
        EXPECT_EQ(res.Hint(res.DownloadLimitEdit), limitHint);
        EXPECT_EQ(res.Hint(*res.Panel(12)), "") << "a component without a key keeps no hint";
        RECT edit{};
        GetWindowRect(res.DownloadLimitEdit.GetHandle(), &edit);
        ASSERT_TRUE(Xdotool("mousemove " + std::to_string((edit.left + edit.right) / 2) + " " +
                            std::to_string((edit.top + edit.bottom) / 2)));
        ASSERT_TRUE(PumpUntil([&] { return ShownTip() == limitHint; }, 15000ms, "the limit's hint shown"));
        ASSERT_TRUE(Xdotool("mousemove 1 1"));

        // Enabled controls have the window's colour, disabled ones the button
        // face's, also a list, which would keep its own colour when disabled.
        ASSERT_FALSE(SysColour(COLOR_WINDOW) == SysColour(COLOR_BTNFACE));
        vcl::TListBox list(res.Panel(12));
        list.SetBounds(260, 66, 80, 50);
        list.HandleNeeded();
        for (vcl::TWinControl* control : {static_cast<vcl::TWinControl*>(&res.DownloadLimitEdit),
                                          static_cast<vcl::TWinControl*>(&list)}) {
            HWND window = control->GetHandle();
            for (const bool on : {false, true}) {
                SCOPED_TRACE(on ? "enabled" : "disabled");
                EnableControl(*control, on);
                EXPECT_EQ(IsWindowEnabled(window) != FALSE, on);
                const zul::pic::Rgb want = SysColour(on ? COLOR_WINDOW : COLOR_BTNFACE);
                EXPECT_TRUE(
                    PumpUntil([&] { return Inside(window) == want; }, 15000ms, "the control's colour"));
            }
        }
    });
}

} // namespace

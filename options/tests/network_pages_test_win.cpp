// The network pages of the Options dialog under Xvfb with real input: each
// page opened at its category shows the stored values, a value changed by
// the user is applied, and the next opening finds it. The proxy password
// reaches Options.ini only protected for the user (an older clear value is
// read and replaced on the next write); the browser-integration switch is a
// registry key; the proxy group's pages are read before they are written.
#include "options/tests/preferences_fixture_win.h"

#include "net/protected_text.h"
#include "net/proxy_settings.h"
#include "playlist/library_env.h"

using namespace zul::options_test;

namespace {

constexpr char kStoredOptions[] = "[NetworkSheet]\r\n"
                                  "ConnectionType=1\r\n"
                                  "DialupBandwidth=2\r\n"
                                  "ConnectionTimeout=0\r\n"
                                  "RetryCount=abc\r\n"
                                  "MaxThreads=150\r\n"
                                  "ServerTimeout=90\r\n"
                                  "[OptionsSheet]\r\n"
                                  "CkeckForUpgrades=No\r\n"
                                  "AdvertisementMode=Yes\r\n"
                                  "SelAdvCategories=jazz\r\n"
                                  "[Main Server]\r\n"
                                  "AllAdvCategories=Rock,Jazz,\"Hard Rock\"\r\n"
                                  "[Personal]\r\n"
                                  "Nick=old nick\r\n"
                                  "Comment=first\\r\\nsecond\r\n"
                                  "[Proxy]\r\n"
                                  "Use=Yes\r\n"
                                  "UseBrowserSettings=No\r\n"
                                  "HTTPAddress=proxy.example\r\n"
                                  "HTTPPort=3128\r\n"
                                  "FTPType=2\r\n"
                                  "Login=joe\r\n"
                                  "Password=old secret\r\n"
                                  "[Directories]\r\n"
                                  "Data Files Directory=C:\\dl\r\n";

constexpr char kNetInf[] = "[Registration Servers]\r\n"
                           "1=a.example:5\r\n"
                           "2=b.example:7\r\n";

// Clicks the check box of a check list's item.
::testing::AssertionResult ClickItemBox(HWND list, int item) {
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    POINT p{r.left + 4, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    return Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
}

bool KeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Corvath Software\\WebGleaner\\Enabled", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

class NetworkPagesTest : public PreferencesTest {
  protected:
    [[nodiscard]] const char* StoredOptions() const override { return kStoredOptions; }
    void SetUp() override {
        PreferencesTest::SetUp();
        zul::testkit::WriteFile(lists_ / "Lists" / "Net.inf", kNetInf);
        savedFolder_ = plist::ProgramFolder();
        plist::SetProgramFolder(lists_.str());
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Corvath Software\\WebGleaner\\Enabled");
    }
    void TearDown() override {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Corvath Software\\WebGleaner\\Enabled");
        plist::SetProgramFolder(savedFolder_);
        PreferencesTest::TearDown();
    }
    // Types into an edit after a click on it, replacing its text (letters,
    // digits and blanks).
    static ::testing::AssertionResult TypeInto(HWND edit, const std::string& text) {
        if (auto r = ClickOn(edit); !r) return r;
        std::string keys = "key ctrl+End ctrl+shift+Home BackSpace";
        for (char c : text)
            keys += c == ' ' ? std::string(" space") : std::string(" ") + c;
        return Xdotool(keys);
    }

    zul::testkit::ScratchDir lists_{"netpages"};
    std::string savedFolder_;
};

TEST_F(NetworkPagesTest, NetworkPageShowsTheStoresAndWritesOnlyWhatTheUserChanged) {
    Run("Network", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Network");
        EXPECT_TRUE(IsWindowVisible(res.Panel(3)->GetHandle()));
        EXPECT_TRUE(res.InternetConnectionDialup.Checked());
        EXPECT_FALSE(res.InternetConnectionNone.Checked() || res.InternetConnectionLAN.Checked());
        EXPECT_TRUE(IsWindowEnabled(res.InternetConnectionDialupCombo.GetHandle()));
        EXPECT_EQ(res.InternetConnectionDialupCombo.ItemIndex(), 2);
        EXPECT_EQ(Text(res.ConnectionTimeoutEdit.GetHandle()), "30") << "a timeout of 0 shows the default";
        EXPECT_EQ(Text(res.RetryCountEdit.GetHandle()), "10");
        EXPECT_FALSE(res.CheckForUpdates.Checked());
        EXPECT_FALSE(res.IEMonitorCheckBox.Checked());
        ASSERT_EQ(res.AdvCategoriesCheckListBox.Count(), 3);
        EXPECT_EQ(res.AdvCategoriesCheckListBox.Item(2), "Hard Rock");
        EXPECT_FALSE(res.AdvCategoriesCheckListBox.Checked(0));
        EXPECT_TRUE(res.AdvCategoriesCheckListBox.Checked(1)) << "names match ignoring case";
        EXPECT_TRUE(IsWindowEnabled(res.AdvCategoriesCheckListBox.GetHandle()));
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle())) << "loading marks nothing";

        // LAN disables the bandwidth list; the upgrade check and one more
        // category are ticked; the browser switch goes on.
        ASSERT_TRUE(ClickOn(res.InternetConnectionLAN.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return res.InternetConnectionLAN.Checked(); }, 15000ms, "LAN chosen"));
        EXPECT_FALSE(res.InternetConnectionDialup.Checked());
        EXPECT_FALSE(IsWindowEnabled(res.InternetConnectionDialupCombo.GetHandle()));
        EXPECT_TRUE(IsWindowEnabled(d.ApplyButton.GetHandle()));
        ASSERT_TRUE(ClickOn(res.CheckForUpdates.GetHandle()));
        ASSERT_TRUE(ClickItemBox(res.AdvCategoriesCheckListBox.GetHandle(), 2));
        ASSERT_TRUE(ClickOn(res.IEMonitorCheckBox.GetHandle()));
        ASSERT_TRUE(PumpUntil(
            [&] {
                return res.CheckForUpdates.Checked() && res.AdvCategoriesCheckListBox.Checked(2) &&
                       res.IEMonitorCheckBox.Checked();
            },
            15000ms, "the boxes ticked"));
        EXPECT_FALSE(KeyExists()) << "nothing acts before Apply";
        ASSERT_TRUE(ApplyAndWait(d));
        EXPECT_EQ(Stored("NetworkSheet", "ConnectionType"), "2");
        EXPECT_EQ(Stored("NetworkSheet", "DialupBandwidth"), "2");
        EXPECT_EQ(Stored("OptionsSheet", "CkeckForUpgrades"), "Yes");
        EXPECT_EQ(Stored("OptionsSheet", "SelAdvCategories"), "Jazz,\"Hard Rock\"");
        EXPECT_TRUE(KeyExists());
        EXPECT_EQ(integrationChanges_, std::vector<bool>{true});
        // Unchanged values keep their stored texts, not the shown defaults.
        EXPECT_EQ(Stored("NetworkSheet", "ConnectionTimeout"), "0");
        EXPECT_EQ(Stored("NetworkSheet", "RetryCount"), "abc");
        EXPECT_EQ(Stored("OptionsSheet", "AdvertisementMode"), "Yes");
    });

    // The next opening finds the values; switching the browser off removes the key.
    Run("Network", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_TRUE(res.InternetConnectionLAN.Checked());
        EXPECT_TRUE(res.CheckForUpdates.Checked());
        EXPECT_TRUE(res.AdvCategoriesCheckListBox.Checked(2));
        EXPECT_TRUE(res.IEMonitorCheckBox.Checked());
        // Dial-up with another bandwidth writes both.
        ASSERT_TRUE(ClickOn(res.InternetConnectionDialup.GetHandle()));
        ASSERT_TRUE(
            PumpUntil([&] { return IsWindowEnabled(res.InternetConnectionDialupCombo.GetHandle()) != 0; },
                      15000ms, "the bandwidth list enabled"));
        ASSERT_TRUE(ClickOn(res.InternetConnectionDialupCombo.GetHandle()));
        // LAN was stored: the list has no choice yet, the first comes next.
        EXPECT_EQ(res.InternetConnectionDialupCombo.ItemIndex(), -1);
        ASSERT_TRUE(Xdotool("key Down Down Return"));
        ASSERT_TRUE(PumpUntil([&] { return res.InternetConnectionDialupCombo.ItemIndex() == 1; }, 15000ms,
                              "a bandwidth chosen"));
        ASSERT_TRUE(ClickOn(res.IEMonitorCheckBox.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return !res.IEMonitorCheckBox.Checked(); }, 15000ms, "the switch off"));
        ASSERT_TRUE(ApplyAndWait(d));
        EXPECT_EQ(Stored("NetworkSheet", "ConnectionType"), "1");
        EXPECT_EQ(Stored("NetworkSheet", "DialupBandwidth"), "1");
        EXPECT_FALSE(KeyExists());
        EXPECT_EQ(integrationChanges_, (std::vector<bool>{true, false}));
    });
}

TEST_F(NetworkPagesTest, PersonalPageKeepsTheCommentOnOneLineAndIgnoresBlankNames) {
    Run("Network\\Personal", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Network\\Personal");
        EXPECT_EQ(Text(res.NickEdit.GetHandle()), "old nick");
        EXPECT_EQ(Text(res.CommentMemo.GetHandle()), "first\r\nsecond");
        ASSERT_TRUE(TypeInto(res.NameEdit.GetHandle(), "Ann"));
        ASSERT_TRUE(TypeInto(res.CommentMemo.GetHandle(), "a"));
        ASSERT_TRUE(Xdotool("key Return b"));
        ASSERT_TRUE(PumpUntil([&] { return Text(res.CommentMemo.GetHandle()) == "a\r\nb"; }, 15000ms,
                              "the two-line comment typed"));
        // A nickname of blanks only is not stored.
        ASSERT_TRUE(TypeInto(res.NickEdit.GetHandle(), "   "));
        ASSERT_TRUE(
            PumpUntil([&] { return Text(res.NickEdit.GetHandle()) == "   "; }, 15000ms, "blanks typed"));
        ASSERT_TRUE(ApplyAndWait(d));
        EXPECT_EQ(Stored("Personal", "Name"), "Ann");
        EXPECT_EQ(Stored("Personal", "Comment"), "a\\r\\nb");
        EXPECT_EQ(Stored("Personal", "Nick"), "old nick");
    });
    Run("Network\\Personal", [&](TIPreferences&) {
        EXPECT_EQ(Text(IPrefRes->NameEdit.GetHandle()), "Ann");
        EXPECT_EQ(Text(IPrefRes->CommentMemo.GetHandle()), "a\r\nb");
    });
}

TEST_F(NetworkPagesTest, ProxyPasswordIsStoredOnlyProtectedAndReadBack) {
    Run("Network\\Proxies", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Network\\Proxies");
        EXPECT_TRUE(res.UseProxyCheckBox.Checked());
        EXPECT_FALSE(res.AutomatProxyCheckBox.Checked());
        EXPECT_TRUE(IsWindowVisible(res.ProxyGroupBox.GetHandle()));
        EXPECT_EQ(Text(res.ProxyHTTPAddressEdit.GetHandle()), "proxy.example");
        EXPECT_EQ(res.ProxyTypeComboBox.ItemIndex(), 2);
        // An older file's clear password is read; "OPEN host:port" takes no login.
        EXPECT_EQ(Text(res.ProxyPasswordEdit.GetHandle()), "old secret");
        EXPECT_FALSE(IsWindowEnabled(res.ProxyPasswordEdit.GetHandle()));
        EXPECT_FALSE(IsWindowEnabled(res.ProxyLoginEdit.GetHandle()));
        // The whole page painted before the picture is taken.
        RedrawWindow(d.GetHandle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        zul::testing::SaveShot(ClientShot(d.GetHandle()), "preferences_proxies.bmp");

        // "USER host:port!login" takes one: login and password open up.
        ASSERT_TRUE(ClickOn(res.ProxyTypeComboBox.GetHandle()));
        ASSERT_TRUE(Xdotool("key Up Return"));
        ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(res.ProxyPasswordEdit.GetHandle()) != 0; },
                              15000ms, "the password enabled"));
        EXPECT_EQ(res.ProxyTypeComboBox.ItemIndex(), 1);
        EXPECT_TRUE(IsWindowEnabled(res.ProxyLoginEdit.GetHandle()));
        ASSERT_TRUE(TypeInto(res.ProxyPasswordEdit.GetHandle(), "s3cret"));
        ASSERT_TRUE(
            PumpUntil([&] { return Text(res.ProxyPasswordEdit.GetHandle()) == "s3cret"; }, 15000ms, "typed"));
        ASSERT_TRUE(ApplyAndWait(d));
        const std::string stored = Stored("Proxy", "Password");
        EXPECT_EQ(stored.rfind("dpapi:", 0), 0u) << stored;
        EXPECT_EQ(stored.find("s3cret"), std::string::npos);
        std::string plain;
        EXPECT_TRUE(zul::net::RevealPassword(stored, plain));
        EXPECT_EQ(plain, "s3cret");
        EXPECT_EQ(Stored("Proxy", "FTPType"), "1");
        // The proxy clients get the clear password back.
        EXPECT_EQ(TProxySettings(kProxyFTP, 0).FTPPassword, "s3cret");
        EXPECT_EQ(TProxySettings(kProxyFTP, 0).FTPLogin, "joe");

        // Automatic configuration hides the fields.
        ASSERT_TRUE(ClickOn(res.AutomatProxyCheckBox.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(res.ProxyGroupBox.GetHandle()); }, 15000ms,
                              "the fields hidden"));
        // Without the proxy the automatic box is off limits too.
        ASSERT_TRUE(ClickOn(res.UseProxyCheckBox.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return !IsWindowEnabled(res.AutomatProxyCheckBox.GetHandle()); }, 15000ms,
                              "the automatic box disabled"));
        ASSERT_TRUE(ApplyAndWait(d));
        EXPECT_EQ(Stored("Proxy", "Use"), "No");
        EXPECT_EQ(Stored("Proxy", "UseBrowserSettings"), "Yes");
    });
    Run("Network\\Proxies", [&](TIPreferences&) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_EQ(Text(res.ProxyPasswordEdit.GetHandle()), "s3cret");
        EXPECT_FALSE(res.UseProxyCheckBox.Checked());
        EXPECT_TRUE(res.AutomatProxyCheckBox.Checked());
        EXPECT_FALSE(IsWindowEnabled(res.AutomatProxyCheckBox.GetHandle()));
    });
}

TEST_F(NetworkPagesTest, ServerPageShowsTheRegistrationsAndTheGroupIsReadBeforeItIsWritten) {
    Run("Network\\ZUL Server", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Network\\ZUL Server");
        EXPECT_EQ(Text(res.ZULServerAddressEdit.GetHandle()), "a.example:5;b.example:7");
        EXPECT_EQ(Text(res.MaxThreadsCountEdit.GetHandle()), "150");
        EXPECT_EQ(Text(res.TimeoutEdit.GetHandle()), "90");
        ASSERT_TRUE(TypeInto(res.MaxThreadsCountEdit.GetHandle(), "64"));
        ASSERT_TRUE(PumpUntil([&] { return Text(res.MaxThreadsCountEdit.GetHandle()) == "64"; }, 15000ms,
                              "the thread count typed"));
        ASSERT_TRUE(ApplyAndWait(d));
        EXPECT_TRUE(res.ProxiesPageLoaded) << "the proxy page was read for the write";
    });
    EXPECT_EQ(Stored("NetworkSheet", "MaxThreads"), "64");
    EXPECT_EQ(Stored("NetworkSheet", "ServerTimeout"), "90");
    // The pages never shown were written back as stored; the clear password
    // now stands protected.
    EXPECT_EQ(Stored("Proxy", "HTTPAddress"), "proxy.example");
    EXPECT_EQ(Stored("Proxy", "HTTPPort"), "3128");
    EXPECT_EQ(Stored("Proxy", "FTPType"), "2");
    EXPECT_EQ(Stored("Proxy", "Use"), "Yes");
    EXPECT_EQ(Stored("Proxy", "UseBrowserSettings"), "No");
    EXPECT_EQ(Stored("Directories", "Data Files Directory"), "C:\\dl");
    const std::string password = Stored("Proxy", "Password");
    EXPECT_EQ(password.rfind("dpapi:", 0), 0u) << password;
    std::string plain;
    EXPECT_TRUE(zul::net::RevealPassword(password, plain));
    EXPECT_EQ(plain, "old secret");
    // Nothing of the Network page was marked.
    EXPECT_EQ(Stored("NetworkSheet", "ConnectionType"), "1");
    EXPECT_EQ(Stored("OptionsSheet", "CkeckForUpgrades"), "No");
}

} // namespace

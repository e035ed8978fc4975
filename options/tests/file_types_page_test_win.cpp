// The File associations page under Xvfb with real input: extensions ticked
// and applied are taken over in the registry with their former types kept,
// unticked and applied they get those back; the folder menu, the icon and
// Enqueue are stored and found again; an advanced type typed into the input
// box is listed and stored at once, a duplicate one refused. The test stands
// for a user without rights to the machine's classes: the page says the
// types are set for that user alone, and they go to the user's own classes
// (the machine's are the shared prefix's; a real ZULPlayer writes there in a
// prefix of its own test, app/tests/shell_open_test_win.cpp).
#include "options/tests/preferences_fixture_win.h"

#include "core/file_association_win.h"
#include "core/input_box_win.h"

using namespace zul::options_test;

namespace {

std::string SystemLibrary(const char* name) {
    char dir[MAX_PATH] = "";
    GetSystemDirectoryA(dir, sizeof dir);
    return std::string(dir) + "\\" + name;
}

std::string UserClassValue(const std::string& key, const char* name = nullptr) {
    char value[1024] = "";
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, ("Software\\Classes\\" + key).c_str(), name,
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value,
                     &size) != ERROR_SUCCESS)
        return "<none>";
    return value;
}

bool UserClassExists(const std::string& key) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ("Software\\Classes\\" + key).c_str(), 0, KEY_READ, &h) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

::testing::AssertionResult ClickTab(TTabbedPagePanel& page, int tab) {
    RECT r{};
    if (!SendMessageA(page.tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&r)))
        return ::testing::AssertionFailure() << "no tab " << tab;
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(page.tabs, &p);
    return Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
}

class FileTypesPageTest : public PreferencesTest {
  protected:
    [[nodiscard]] const char* StoredOptions() const override { return stored_.c_str(); }
    void SetUp() override {
        stored_ = "[MiscellaneousSheet]\r\nAdvExts=ZULTOGG\r\nEnqueue=Yes\r\nFileIcon=" +
                  SystemLibrary("shell32.dll") + ",1\r\n";
        Clean();
        SetEnvironmentVariableA("ZUL_TEST_NO_MACHINE_CLASSES", "1");
        // Another program owns the first extension, in the machine's classes.
        for (auto [key, text] :
             {std::pair{".zultmp", "zult_old"}, std::pair{"zult_old", "Another player's file"}})
            ASSERT_EQ(RegSetKeyValueA(HKEY_CLASSES_ROOT, key, nullptr, REG_SZ, text,
                                      static_cast<DWORD>(std::strlen(text) + 1)),
                      ERROR_SUCCESS);
        // The machine's Folder type names itself, as on a system that has one.
        char folder[64] = "";
        DWORD size = sizeof folder;
        if (RegGetValueA(HKEY_CLASSES_ROOT, "Folder", nullptr, RRF_RT_REG_SZ, nullptr, folder, &size) !=
            ERROR_SUCCESS)
            ASSERT_EQ(RegSetKeyValueA(HKEY_CLASSES_ROOT, "Folder", nullptr, REG_SZ, "File Folder", 12),
                      ERROR_SUCCESS);
        PreferencesTest::SetUp();
        PreferencesHooks hooks = GetPreferencesHooks();
        hooks.playableExtensions = [] { return std::vector<std::string>{"ZULTMP", "ZULTOGG", "PLS"}; };
        SetPreferencesHooks(std::move(hooks));
    }
    void TearDown() override {
        PreferencesTest::TearDown();
        SetEnvironmentVariableA("ZUL_TEST_NO_MACHINE_CLASSES", nullptr);
        Clean();
    }
    static void Clean() {
        for (const char* k :
             {".zultmp", ".zultogg", ".PLS", ".zultnew", "ZULPlayer.File", "ZULPlayerPlaylist.File"})
            DeleteRegKeyTree(HKEY_CURRENT_USER, (std::string("Software\\Classes\\") + k).c_str());
        DeleteRegKeyTree(HKEY_CURRENT_USER, "Software\\Classes\\Folder\\shell\\Play");
        for (const char* k : {".zultmp", "zult_old"})
            DeleteRegKeyTree(HKEY_CLASSES_ROOT, k);
    }

    // Runs the dialog like Run; the other modal forms it brings up (the input
    // box, the messages) go to other_.
    void RunWithBoxes(const std::string& path, const std::function<void(TIPreferences&)>& steps) {
        vcl::SetModalHook([&](vcl::TForm& form) {
            if (auto* dialog = dynamic_cast<TIPreferences*>(&form)) {
                steps(*dialog);
                if (IPreferences) dialog->CancelButtonClick();
            } else if (other_) {
                other_(form);
            }
        });
        OpenOptionsDialog(path);
    }

    std::string stored_;
    std::function<void(vcl::TForm&)> other_;
};

TEST_F(FileTypesPageTest, TickedTypesAreTakenOverAndGivenBack) {
    const std::string shell32 = SystemLibrary("shell32.dll");
    Run("Miscellaneous\\File associations", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Miscellaneous\\File associations");
        SaveDialogShot(d.GetHandle(), "preferences_file_associations.bmp");
        // The advanced extension is listed on its own tab only.
        ASSERT_EQ(res.clbFileExtensions.Count(), 2);
        EXPECT_EQ(res.clbFileExtensions.Item(0), "ZULTMP");
        EXPECT_EQ(res.clbFileExtensions.Item(1), "PLS");
        ASSERT_EQ(res.clbFileExtensionsEx.Count(), 1);
        EXPECT_FALSE(res.clbFileExtensions.Checked(0));
        EXPECT_TRUE(res.EnqueueCheckBox.Checked());
        EXPECT_EQ(Text(res.AssociationsLibEdit.GetHandle()), shell32) << "the index goes to the picture";
        EXPECT_EQ(res.FileIconImage.Tag >> 16, 1);
        EXPECT_TRUE(IsWindowEnabled(res.FileIconLeft.GetHandle()));
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle())) << "filling marks nothing";
        EXPECT_EQ(Text(res.AssociationsScopeLabel.GetHandle()),
                  "File types are set for your account only: you have no rights to set them for all users.");
        zul::testing::SaveShot(ClientShot(d.GetHandle()), "preferences_file_types.bmp");

        ASSERT_TRUE(ClickItemBox(res.clbFileExtensions, 0));
        ASSERT_TRUE(ClickItemBox(res.clbFileExtensions, 1));
        ASSERT_TRUE(ClickOn(res.AssociationsDirCheckBox.GetHandle()));
        ASSERT_TRUE(ClickOn(res.EnqueueCheckBox.GetHandle()));
        ASSERT_TRUE(ClickOn(res.FileIconLeft.GetHandle()));
        ASSERT_TRUE(PumpUntil(
            [&] {
                return res.clbFileExtensions.Checked(0) && res.clbFileExtensions.Checked(1) &&
                       res.AssociationsDirCheckBox.Checked() && !res.EnqueueCheckBox.Checked() &&
                       (res.FileIconImage.Tag >> 16) == 0;
            },
            15000ms, "the page changed"));
        ASSERT_TRUE(ApplyAndWait(d));
    });
    EXPECT_EQ(UserClassValue(".zultmp"), "ZULPlayer.File");
    EXPECT_EQ(UserClassValue(".zultmp", "ZulPlayer_Back"), "zult_old");
    EXPECT_EQ(UserClassValue(".PLS"), "ZULPlayerPlaylist.File") << "a playlist extension";
    EXPECT_EQ(UserClassValue("ZULPlayer.File\\DefaultIcon"), shell32 + ",0");
    EXPECT_EQ(Stored("MiscellaneousSheet", "FileIcon"), shell32 + ",0");
    EXPECT_EQ(Stored("MiscellaneousSheet", "Enqueue"), "No");
    EXPECT_EQ(Stored("MiscellaneousSheet", "AdvExts"), "ZULTOGG") << "the advanced tab was not marked";
    EXPECT_TRUE(UserClassExists("Folder\\shell\\Play"));
    EXPECT_EQ(UserClassValue(".zultogg"), "<none>");

    Run("Miscellaneous\\File associations", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_TRUE(res.clbFileExtensions.Checked(0));
        EXPECT_TRUE(res.AssociationsDirCheckBox.Checked());
        EXPECT_FALSE(res.EnqueueCheckBox.Checked());
        ASSERT_TRUE(ClickItemBox(res.clbFileExtensions, 0));
        ASSERT_TRUE(ClickOn(res.AssociationsDirCheckBox.GetHandle()));
        ASSERT_TRUE(PumpUntil(
            [&] { return !res.clbFileExtensions.Checked(0) && !res.AssociationsDirCheckBox.Checked(); },
            15000ms, "unticked"));
        ASSERT_TRUE(ApplyAndWait(d));
        EXPECT_EQ(UserClassValue(".zultmp"), "zult_old");
        // Applied again with nothing changed since: nothing is given back twice.
        RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Classes\\.zultmp", nullptr, REG_SZ, "zult_later", 11);
        ASSERT_TRUE(ClickOn(res.EnqueueCheckBox.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(d.ApplyButton.GetHandle()) != FALSE; }, 15000ms,
                              "a change marked"));
        ASSERT_TRUE(ApplyAndWait(d));
    });
    EXPECT_EQ(UserClassValue(".zultmp"), "zult_later");
    EXPECT_FALSE(UserClassExists("Folder\\shell\\Play"));
    EXPECT_EQ(UserClassValue(".PLS"), "ZULPlayerPlaylist.File") << "left as it was";
}

TEST_F(FileTypesPageTest, AdvancedTypesAreAddedAtOnceAndDuplicatesRefused) {
    std::vector<std::string> entries{"zultnew", "zultmp"};
    // The messages go to the back window, which records them.
    std::vector<std::string>& messages = RecordingBackWindow::Texts();
    messages.clear();
    RunWithBoxes("Miscellaneous\\File associations", [&](TIPreferences&) {
        TIPrefRes& res = *IPrefRes;
        auto& page = static_cast<TTabbedPagePanel&>(*res.Panel(15));
        ASSERT_TRUE(ClickTab(page, 1));
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(res.NewFileTypeButon.GetHandle()) != FALSE; },
                              15000ms, "the advanced tab"));
        EXPECT_FALSE(IsWindowVisible(res.clbFileExtensions.GetHandle()));
        // The input box comes up modally from the button.
        for (const std::string& entry : entries) {
            other_ = [&](vcl::TForm& form) {
                if (auto* input = dynamic_cast<TZULInputForm*>(&form)) {
                    ASSERT_TRUE(ClickOn(input->Edit1.GetHandle()));
                    std::string keys = "key";
                    for (const char c : entry)
                        keys += std::string(" ") + c;
                    ASSERT_TRUE(Xdotool(keys));
                    ASSERT_TRUE(PumpUntil([&] { return Text(input->Edit1.GetHandle()) == entry; }, 15000ms,
                                          "the entry typed"));
                    ASSERT_TRUE(ClickOn(input->OkBtn.GetHandle()));
                }
            };
            ASSERT_TRUE(ClickOn(res.NewFileTypeButon.GetHandle()));
            const bool duplicate = entry == "zultmp";
            ASSERT_TRUE(PumpUntil(
                [&] { return duplicate ? !messages.empty() : res.clbFileExtensionsEx.Count() == 2; }, 15000ms,
                "the entry handled"));
        }
    });
    EXPECT_EQ(Stored("MiscellaneousSheet", "AdvExts"), "ZULTOGG,ZULTNEW");
    EXPECT_EQ(messages, std::vector<std::string>{"Error!: 'ZULTMP' already exist."});
}

} // namespace

// The open dialog as the adding runs it: the page it opens on, what it is
// given from Options.ini and what a successful dialog writes back.

#include "library/open_dialog.h"

#include "core/options.h"
#include "playlist/profile_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zul::library {
namespace {

// A dialog that records what it was given and ends as the test says.
class ScriptedDialog : public OpenDialog {
  public:
    bool Execute(int startPage) override {
        page = startPage;
        seenFolder = startFolder;
        seenKeep = keepStructure;
        seenRecurse = recurse;
        keepStructure = endKeep;
        recurse = endRecurse;
        return result;
    }
    int GetMode() const override { return mode; }
    std::vector<std::string> GetFiles() const override { return files; }
    std::string GetFolder() const override { return folder; }

    // How it ends.
    bool result = true;
    int mode = kFilePage;
    std::vector<std::string> files;
    std::string folder;
    std::uint8_t endKeep = 0, endRecurse = 0;
    // What it saw.
    int page = -1;
    std::string seenFolder;
    std::uint8_t seenKeep = 9, seenRecurse = 9;
};

TEST(OpenDialogPages, StartPageAndFolderOfTheFirstFile) {
    struct Case {
        bool shift, ctrl;
        const char* closedIn;
        int page;
    } cases[] = {
        {true, false, "0", kFolderPage}, {true, true, "0", kFolderPage}, {false, true, "1", kInternetPage},
        {false, false, "1", 1},          {false, false, "3", 3},         {false, false, "", 0},
        {false, false, "x", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenDialogStartPage(c.shift, c.ctrl, c.closedIn), c.page)
            << c.shift << c.ctrl << " '" << c.closedIn << "'";

    const std::pair<const char*, const char*> folders[] = {
        {"C:\\Music\\Rock\\a.mp3", "C:\\Music\\Rock"},
        {"C:\\a.mp3", "C:\\"},
        {"\\a.mp3", "\\"},
        {"C:a.mp3", "C:"},
        {"\\\\host\\share\\a.mp3", "\\\\host\\share"},
        {"a.mp3", ""},
    };
    for (const auto& [file, folder] : folders)
        EXPECT_EQ(FolderOfFile(file), folder) << file;
}

// Options.ini in memory (one process, so the lock is always free).
class MemoryOptions final : public OptionsPlatform {
  public:
    class FreeLock final : public OptionLock {
      public:
        bool Acquire(std::uint32_t) override { return true; }
        void Release() override {}
    };
    std::unique_ptr<OptionLock> OpenLock() override { return std::make_unique<FreeLock>(); }
    std::string ProgramFolder() override { return "C:\\ZUL"; }
    std::optional<std::uint64_t> LastWriteTime(const std::string&) override { return stamp; }
    std::optional<std::string> ReadFile(const std::string&) override { return text; }
    bool WriteFile(const std::string&, const std::string& t) override {
        text = t;
        ++stamp;
        return true;
    }
    void ReportMissingFile() override {}
    char DecimalSeparator() override { return '.'; }
    std::string text;
    std::uint64_t stamp = 1;
};

class OpenDialogOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        options.text = "[PlayerSettings]\r\nPlayDirectories=D:\\Start\r\nRecurseDirectories=Yes\r\n"
                       "KeepDirStructure=No\r\nOpenDialClosedIn=1\r\n";
        SetOptionsPlatform(&options);
    }
    void TearDown() override { SetOptionsPlatform(nullptr); }
    std::string Option(const char* key) {
        return plist::ProfileFile::Parse(options.text).ReadString("PlayerSettings", key, "?");
    }
    MemoryOptions options;
};

TEST_F(OpenDialogOptions, TheDialogStartsFromTheOptionsAndASuccessWritesThemBack) {
    ScriptedDialog files;
    files.files = {"E:\\Songs\\one.mp3", "F:\\two.ogg"};
    std::vector<std::string> calls;
    const auto showing = [&](bool shown, int mode) {
        calls.push_back(std::string(shown ? "shown" : "gone") + ":" + std::to_string(mode));
    };
    auto choice = AskOpenDialog(files, false, false, showing);
    ASSERT_TRUE(choice);
    EXPECT_EQ(files.page, 1) << "OpenDialClosedIn";
    EXPECT_EQ(files.seenFolder, "D:\\Start");
    EXPECT_EQ(files.seenKeep, 0);
    EXPECT_EQ(files.seenRecurse, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"shown:0", "gone:0"}));
    EXPECT_EQ(choice->files, files.files);
    EXPECT_EQ(Option("PlayDirectories"), "E:\\Songs");
    EXPECT_EQ(Option("RecurseDirectories"), "No");
    EXPECT_EQ(Option("KeepDirStructure"), "No");
    EXPECT_EQ(Option("OpenDialClosedIn"), "0");

    ScriptedDialog folder;
    folder.mode = kFolderPage;
    folder.folder = "G:\\Albums";
    folder.endKeep = 1;
    folder.endRecurse = 1;
    choice = AskOpenDialog(folder, true, false, nullptr);
    ASSERT_TRUE(choice);
    EXPECT_EQ(folder.page, kFolderPage) << "Shift";
    EXPECT_EQ(folder.seenFolder, "E:\\Songs");
    EXPECT_EQ(choice->folder, "G:\\Albums");
    EXPECT_TRUE(choice->keepStructure);
    EXPECT_TRUE(choice->recurse);
    EXPECT_EQ(Option("PlayDirectories"), "G:\\Albums");
    EXPECT_EQ(Option("RecurseDirectories"), "Yes");
    EXPECT_EQ(Option("KeepDirStructure"), "Yes");
    EXPECT_EQ(Option("OpenDialClosedIn"), "0") << "the folder page is written as the file page";
}

TEST_F(OpenDialogOptions, ACancelOrTheInternetPageWritesNothing) {
    const std::string before = options.text;
    ScriptedDialog cancelled;
    cancelled.result = false;
    cancelled.files = {"E:\\x.mp3"};
    EXPECT_FALSE(AskOpenDialog(cancelled, false, true, nullptr));
    EXPECT_EQ(cancelled.page, kInternetPage) << "Ctrl";

    ScriptedDialog internet;
    internet.mode = kInternetPage;
    internet.files = {"E:\\x.mp3"};
    int lastMode = -1;
    EXPECT_FALSE(AskOpenDialog(internet, false, false, [&](bool, int mode) { lastMode = mode; }));
    EXPECT_EQ(lastMode, kInternetPage);

    ScriptedDialog nothing; // a success that named no file
    EXPECT_FALSE(AskOpenDialog(nothing, false, false, nullptr));
    EXPECT_EQ(options.text, before);
}

} // namespace
} // namespace zul::library

// Download Link from the library's menu: the elements chosen in the element
// list whose Path is a URL of the transfer tests' web server are fetched into
// their list's data folder through the download manager, and each element's
// Path then names its local file; a local element stays as it is. An element
// of a user Net.inf does not know is reported and queues nothing.
#include "net/test_servers_win.h" // before windows.h: it brings winsock2.h

#include "download/questions_win.h"
#include "download/tests/download_test_util_win.h"
#include "library/tests/tree_window_win.h"
#include "playlist/library_env.h"
#include "playlist/plist.h"
#include "testkit/sha256_win.h"

#include <gtest/gtest.h>

namespace {

using namespace zul::download::testing;
using zul::library::LibraryCommand;
using zul::library::testing::Child;
using zul::net::testing::ExpectedBytes;
using zul::net::testing::ServerUrl;
using zul::testkit::ReadAll;
using zul::testkit::Sha256Hex;

class DownloadLink : public ManagerFixture {
  protected:
    void SetUp() override {
        ManagerFixture::SetUp();
        prog_ = program_.string();
        plist::SetProgramFolder(prog_);
        auto& h = plist::Hooks();
        h.numberedMessage = [this](int n) { numbered_.push_back(n); };
        h.messageBox = [this](const std::string& t, const std::string& c) { boxes_.push_back(c + " " + t); };
        h.dataFilesSetting = [this] { return prog_ + "\\Data"; };
        vcl::SetModalHook([this](vcl::TForm& form) {
            if (auto* question = dynamic_cast<TDownloadQuestionForm*>(&form)) {
                ++questions_;
                question->numbered = [this](int n, int) {
                    numbered_.push_back(n);
                    return 7;
                };
                question->DirEdit.SetText(prog_ + "\\Data");
                question->CheckBox1.SetChecked(true);
                (answerYes_ ? question->YesBtn : question->NoBtn).Click();
            } else {
                form.SetModalResult(2);
            }
        });
        web_ = ServerUrl("http", "nginx") + "/files/";
        std::filesystem::create_directories(program_ / "Data");
        WriteFile(program_ / "Lists" / "dirinfo.di", "[List]\r\n1=Songs\r\n");
        // Two addresses of one file name, one with the content type the
        // browser noted; a local file; another user's file of an unknown link.
        WriteFile(program_ / "Lists" / "Songs",
                  "[List]\r\n1=Web\r\n2=Typed\r\n3=Local\r\n4=Stranger\r\n\r\n[Web]\r\nPath=" + web_ +
                      "small.bin\r\n\r\n[Typed]\r\nPath=" + web_ +
                      "small.bin Content Type: audio/mpeg\r\n\r\n[Local]\r\nPath=c:\\local.mp3\r\n\r\n"
                      "[Stranger]\r\nPath=.\\Network\\Bob\\C:\\MUSIC\\far.mp3\r\n");
        WriteFile(program_ / "Lists" / "Net.inf", "[Network Links]\r\nAlice=127.0.0.21\r\n");
        window_ = std::make_unique<zul::library::testing::TreeWindow>(320, 400);
        ConnectLinkDownloads(*window_->edit);
        songs_ = Child(*window_->tree, window_->tree->LibraryRoot(), "Songs");
        ASSERT_NE(songs_, nullptr);
        (void)window_->tree->FillNodeChildren(songs_);
    }
    void TearDown() override {
        vcl::SetModalHook(nullptr);
        window_.reset();
        ManagerFixture::TearDown();
        auto& h = plist::Hooks();
        h.numberedMessage = nullptr;
        h.messageBox = nullptr;
        h.dataFilesSetting = nullptr;
    }

    HTREEITEM Element(const char* name) { return Child(*window_->tree, songs_, name); }
    // Download Link through the menu, prepared for the command node as the
    // right click prepares it; rows: the element list's selection (none: the
    // tree is the source).
    ::testing::AssertionResult RunDownloadLink(HTREEITEM node, std::vector<HTREEITEM> rows) {
        TPListTreeEdit& edit = *window_->edit;
        edit.state.node = node;
        edit.state.source = rows.empty() ? 0 : 1;
        edit.listSelection = [rows] { return rows; };
        window_->menu->Prepare();
        const std::string items = window_->menu->Describe();
        if (items.find("Download &Link,") == std::string::npos)
            return ::testing::AssertionFailure() << "Download Link is not enabled: " << items;
        window_->menu->Run(LibraryCommand::DownloadLink);
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult AllDone() {
        return PumpUntil(
            [this] { return manager_->RunningWorkers() == 0 && IniSection(listFile_, "List").empty(); },
            60000ms, "every session's end and an empty download list");
    }
    std::string Path(const char* element) {
        return IniValue((program_ / "Lists" / "Songs").string(), element, "Path");
    }

    std::string prog_, web_;
    std::unique_ptr<zul::library::testing::TreeWindow> window_;
    HTREEITEM songs_ = nullptr;
    int questions_ = 0;
    bool answerYes_ = true;
};

TEST_F(DownloadLink, TheChosenElementsFilesArriveAndTheirPathsNameThem) {
    const std::vector<unsigned char> bytes = ExpectedBytes(1, 100000);
    const std::string small(bytes.begin(), bytes.end());
    const std::vector<HTREEITEM> rows = {Element("Web"), Element("Typed"), Element("Local")};
    ASSERT_TRUE(rows[0] && rows[1] && rows[2]);

    // No: nothing is queued.
    answerYes_ = false;
    ASSERT_TRUE(RunDownloadLink(rows[0], rows));
    EXPECT_EQ(questions_, 1);
    EXPECT_TRUE(IniSection(listFile_, "List").empty());

    answerYes_ = true;
    ASSERT_TRUE(RunDownloadLink(rows[0], rows));
    EXPECT_EQ(questions_, 2);
    ASSERT_TRUE(AllDone()) << ::testing::PrintToString(boxes_);
    EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
    EXPECT_TRUE(numbered_.empty()) << ::testing::PrintToString(numbered_);
    // The question's box asked for the progress: the downloader window is up.
    ASSERT_NE(Form9, nullptr);
    EXPECT_TRUE(::IsWindowVisible(Form9->GetHandle()));

    // The list's data folder holds both files under names of their own.
    const std::string web = Path("Web"), typed = Path("Typed");
    EXPECT_EQ(web, "$\\Songs\\small.bin");
    EXPECT_EQ(typed, "$\\Songs\\0small.bin");
    for (const std::string& stored : {web, typed})
        EXPECT_EQ(Sha256Hex(ReadAll(plist::ExpandPath(stored))), Sha256Hex(small)) << stored;
    EXPECT_EQ(Path("Local"), "c:\\local.mp3");
}

TEST_F(DownloadLink, AnUnknownUsersFileIsReportedAndNothingIsQueued) {
    const HTREEITEM stranger = Element("Stranger");
    ASSERT_NE(stranger, nullptr);
    ASSERT_TRUE(RunDownloadLink(stranger, {}));
    EXPECT_EQ(boxes_, std::vector<std::string>{"Error! Can not find reference to Bob"});
    EXPECT_TRUE(IniSection(listFile_, "List").empty());
    EXPECT_EQ(Path("Stranger"), ".\\Network\\Bob\\C:\\MUSIC\\far.mp3");
}

} // namespace

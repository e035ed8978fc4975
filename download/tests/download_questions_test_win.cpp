// The downloader's "New URL" against the transfer tests' web server, its
// questions answered through the modal seam: the URL, the folder (proved
// writable), and, for a file that is there already (the question animating
// the pictures the program ships), overwrite, resume, rename or skip. Each answer ends with the file the
// server has, or leaves it alone.
#include "net/test_servers_win.h" // before windows.h: it brings winsock2.h

#include "core/input_box_win.h"
#include "download/questions_win.h"
#include "download/tests/download_test_util_win.h"
#include "testkit/sha256_win.h"
#include "testkit/wait.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace zul::download::testing;
using zul::net::testing::ExpectedBytes;
using zul::net::testing::ServerFile;
using zul::net::testing::ServerUrl;
using zul::testkit::ReadAll;
using zul::testkit::Sha256Hex;

class NewUrl : public ManagerFixture {
  protected:
    void TearDown() override {
        vcl::SetModalHook(nullptr);
        ManagerFixture::TearDown();
    }
    // Answers the questions as they come: the URL, the folder, and what to do
    // with a file that is there already (a button of the overwrite question).
    void Answer(const std::string& url, const std::string& folder, int overwriteButton,
                const std::string& renameTo = {}) {
        vcl::SetModalHook([=, this](vcl::TForm& form) {
            shown_.push_back(form.GetText());
            if (auto* input = dynamic_cast<TZULInputForm*>(&form)) {
                input->Edit1.SetText(url);
                input->OkBtn.Click();
            } else if (auto* question = dynamic_cast<TDownloadQuestionForm*>(&form)) {
                question->numbered = [this](int n, int) {
                    numbered_.push_back(n);
                    return 7;
                };
                question->DirEdit.SetText(folder);
                question->YesBtn.Click();
            } else if (auto* overwrite = dynamic_cast<TDownOverwrite*>(&form)) {
                // The five pictures shipped with the program run as its animation.
                EXPECT_EQ(overwrite->FrameCount(), 5);
                std::set<int> frames;
                EXPECT_TRUE(PumpUntil(
                    [&] {
                        frames.insert(overwrite->Frame());
                        return frames.count(0) && frames.count(1);
                    },
                    10000ms, "the question's animation"));
                overwrite->pickName = [renameTo](const std::string&) {
                    return std::optional<std::string>(renameTo);
                };
                vcl::TButton* buttons[] = {&overwrite->Button1, &overwrite->Button2, &overwrite->Button4,
                                           &overwrite->Button3};
                buttons[overwriteButton]->Click();
            } else {
                form.SetModalResult(2);
            }
        });
    }
    std::vector<std::string> shown_;
};

TEST_F(NewUrl, AnExistingFileIsOverwrittenResumedRenamedOrSkippedAsAnswered) {
    const std::vector<unsigned char> bytes = ExpectedBytes(1, 100000);
    const std::string whole(bytes.begin(), bytes.end());
    struct Case {
        const char* name;
        int button;           // Overwrite, Resume, Rename, Cancel
        std::string onDisk;   // what the target holds before
        bool fetched;         // a session ran
        const char* renamed;  // the file Rename chose ("" keeps the target)
        std::string expected; // the target afterwards
    };
    const Case cases[] = {
        {"overwrite", 0, std::string(70000, 'x'), true, "", whole},
        // Resume keeps the first 50000 bytes and fetches after them.
        {"resume", 1, whole.substr(0, 50000), true, "", whole},
        {"rename", 2, std::string(300, 'y'), true, "other.bin", std::string(300, 'y')},
        {"skip", 3, std::string(300, 'z'), false, "", std::string(300, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of each case's own on the server: other tests fetch from the
        // same server meanwhile, and a request is logged when it has ended.
        const std::string file = std::string("q-") + c.name + ".bin";
        WriteFile(ServerFile("www/files/" + file), whole);
        const std::string url = ServerUrl("http", "nginx") + "/files/" + file;
        const std::filesystem::path folder = program_ / "Down" / c.name;
        const std::filesystem::path target = folder / file;
        WriteFile(target, c.onDisk);
        const std::size_t logBefore = ReadAll(ServerFile("logs/access.log")).size();
        shown_.clear();
        Answer(url, folder.string(), c.button, (folder / "other.bin").string());
        const std::size_t sessionsBefore = IniSection(listFile_, "List").size();
        Window().NewURL();
        EXPECT_EQ(shown_, (std::vector<std::string>{"Enter URL", "Download Files", "ZUL Downloader"}));
        ASSERT_TRUE(PumpUntil([this] { return manager_->RunningWorkers() == 0; }, 60000ms));
        EXPECT_EQ(Sha256Hex(ReadAll(target)), Sha256Hex(c.expected));
        if (*c.renamed) EXPECT_EQ(Sha256Hex(ReadAll(folder / c.renamed)), Sha256Hex(whole));
        auto log = [&] { return ReadAll(ServerFile("logs/access.log")).substr(logBefore); };
        const std::string asked = "GET /files/" + file + " 206 range=\"bytes=" +
                                  (c.button == 1 ? std::string("45904") : std::string("0")) + "-\"";
        if (c.fetched)
            EXPECT_TRUE(zul::testkit::WaitUntil([&] { return log().find(asked) != std::string::npos; },
                                                zul::testkit::Bound{10000}, "the request in the log"))
                << log();
        else
            EXPECT_EQ(log().find("GET /files/" + file), std::string::npos) << log();
        // A fetched file's session is done and gone; a skipped one never came.
        EXPECT_EQ(IniSection(listFile_, "List").size(), sessionsBefore);
    }
    for (const Case& c : cases) {
        std::error_code ec;
        std::filesystem::remove(ServerFile(std::string("www/files/q-") + c.name + ".bin"), ec);
    }
    // The folder typed into the question is kept.
    EXPECT_EQ(IniValue((program_ / "Options.ini").string(), "Directories", "Data Files Directory"),
              (program_ / "Down" / "skip").string());
    EXPECT_TRUE(numbered_.empty()) << "every folder was there and writable";
    EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
}

TEST_F(NewUrl, ANewFolderIsMadeOnYesAndAnUnsafeNameIsRefused) {
    const std::string base = ServerUrl("http", "nginx");
    // A folder that is not there yet: message 25 is asked; No leaves it
    // missing, so the probe fails with message 26 and the question stays.
    {
        const std::filesystem::path missing = program_ / "NotThere";
        TDownloadQuestionForm question;
        question.numbered = [this](int n, int) {
            numbered_.push_back(n);
            return n == 25 ? 7 : 1;
        };
        question.DirEdit.SetText(missing.string());
        EXPECT_FALSE(question.YesBtnClick());
        EXPECT_EQ(numbered_, (std::vector<int>{25, 26}));
        numbered_.clear();
        // Yes makes it with its parents; a trailing "\" names the same folder.
        question.numbered = [this](int n, int) {
            numbered_.push_back(n);
            return 6;
        };
        question.DirEdit.SetText((missing / "deeper").string() + "\\");
        EXPECT_TRUE(question.YesBtnClick());
        EXPECT_EQ(numbered_, std::vector<int>{25});
        EXPECT_TRUE(std::filesystem::is_directory(missing / "deeper"));
        EXPECT_FALSE(std::filesystem::exists(missing / "deeper" / "126346242423")) << "the probe is removed";
    }
    // A URL whose file name would climb out of the folder queues nothing.
    const std::filesystem::path folder = program_ / "Safe";
    std::filesystem::create_directories(folder);
    Answer(base + "/files/..%5C..%5Cevil.bin", folder.string(), 3);
    Window().NewURL();
    EXPECT_TRUE(IniSection(listFile_, "List").empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("Can not download"), std::string::npos) << boxes_[0];
    EXPECT_FALSE(std::filesystem::exists(program_ / "evil.bin"));
    EXPECT_FALSE(std::filesystem::exists(program_.parent_path() / "evil.bin"));
}

} // namespace

// The whole-file writer on real files, with a system that fails at a chosen
// call standing in for a full disk, a failing flush or a file another
// program holds.
#include "core/util/file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The real system, failing the first call of one kind; a failing write
// writes part of its bytes first, as a disk that fills up midway does.
class FailingSystem final : public zul::FileWriterSystem {
  public:
    enum class Call { None, Create, Write, Flush, Close, Replace };
    explicit FailingSystem(Call fail) : fail_(fail) {}

    std::intptr_t Create(const std::string& path) override {
        if (fail_ == Call::Create) return -1;
        return real_.Create(path);
    }
    bool Write(std::intptr_t file, std::string_view bytes) override {
        if (fail_ != Call::Write) return real_.Write(file, bytes);
        (void)real_.Write(file, bytes.substr(0, bytes.size() / 3));
        return false;
    }
    bool Flush(std::intptr_t file) override { return fail_ != Call::Flush && real_.Flush(file); }
    bool Close(std::intptr_t file) override {
        const bool closed = real_.Close(file); // the handle goes in any case
        return fail_ != Call::Close && closed;
    }
    bool Replace(const std::string& from, const std::string& to) override {
        return fail_ != Call::Replace && real_.Replace(from, to);
    }
    void Remove(const std::string& path) override { real_.Remove(path); }
    void RemoveLeftovers(const std::string& target, std::string_view mark) override {
        real_.RemoveLeftovers(target, mark);
    }
    std::string ProcessTag() override { return real_.ProcessTag(); }
    [[noreturn]] void EndProcessHard() override { real_.EndProcessHard(); }

  private:
    zul::FileWriterSystem& real_ = zul::RealFileWriterSystem();
    Call fail_;
};

class FileWriter : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("zul-writer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        target_ = (dir_ / "Options.ini").string();
    }
    void TearDown() override {
        zul::SetFileWriterSystem(nullptr);
        fs::remove_all(dir_);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        return names;
    }

    fs::path dir_;
    std::string target_;
};

TEST_F(FileWriter, ReplacesTheWholeFileAndLeavesNothingBeside) {
    std::ofstream(target_, std::ios::binary) << "[Program]\r\nOld=1\r\n";
    const std::string fresh(100000, 'n'); // more than one piece of any buffer
    ASSERT_TRUE(zul::WriteFileWhole(target_, fresh));
    EXPECT_EQ(Read(target_), fresh);
    ASSERT_TRUE(zul::WriteFileWhole(target_, ""));
    EXPECT_EQ(Read(target_), "");
    EXPECT_EQ(Names(), std::vector<std::string>{"Options.ini"});
}

TEST_F(FileWriter, AFailureAtAnyStepKeepsTheOldFileAndSaysWhere) {
    using Call = FailingSystem::Call;
    const struct {
        Call call;
        zul::WriteFailure reported;
    } cases[] = {
        {Call::Create, zul::WriteFailure::Create},   {Call::Write, zul::WriteFailure::Write},
        {Call::Flush, zul::WriteFailure::Flush},     {Call::Close, zul::WriteFailure::Flush},
        {Call::Replace, zul::WriteFailure::Replace},
    };
    const std::string old = "[Program]\r\nFirstStart=No\r\nSkin=Blue\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.call));
        std::ofstream(target_, std::ios::binary | std::ios::trunc) << old;
        FailingSystem failing(c.call);
        zul::SetFileWriterSystem(&failing);
        EXPECT_EQ(zul::WriteFileWholeWhy(target_, std::string(5000, 'x')), c.reported);
        zul::SetFileWriterSystem(nullptr);
        EXPECT_EQ(Read(target_), old);
        EXPECT_EQ(Names(), std::vector<std::string>{"Options.ini"}) << "a temporary file stayed";
    }
}

TEST_F(FileWriter, AFileWrittenInPiecesAppearsOnlyOnCommit) {
    std::ofstream(target_, std::ios::binary) << "old";
    {
        zul::WholeFile file(target_);
        ASSERT_TRUE(file.Append(std::string_view("new ")));
        ASSERT_TRUE(file.Append(std::string_view("contents")));
        EXPECT_EQ(Read(target_), "old");
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(Read(target_), "new contents");
    {
        zul::WholeFile dropped(target_);
        ASSERT_TRUE(dropped.Append(std::string_view("never committed")));
    }
    EXPECT_EQ(Read(target_), "new contents");
    EXPECT_EQ(Names(), std::vector<std::string>{"Options.ini"});
}

// A writer that was killed leaves its temporary file; the next write of the
// same file removes it, but never one of a writer that still runs.
TEST_F(FileWriter, TheNextWriteRemovesWhatAKilledWriterLeft) {
    const std::string ours = zul::RealFileWriterSystem().ProcessTag();
    ASSERT_FALSE(ours.empty());
    const std::string mark(zul::kTempMark);
    // A process that ended, and one whose id a later process (this one) has.
    const std::string dead = target_ + mark + "2147483646-5.7";
    const std::string reused = target_ + mark + ours.substr(0, ours.find('-')) + "-1.3";
    const std::string running = target_ + mark + ours + ".999999";
    const std::string other = (dir_ / "SiteApp.ini").string() + mark + "2147483646-5.1";
    for (const std::string& f : {dead, reused, running, other})
        std::ofstream(f, std::ios::binary) << "half";
    ASSERT_TRUE(zul::WriteFileWhole(target_, "whole"));
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(reused));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(other)) << "another file's leftovers are its own writer's business";
}

TEST_F(FileWriter, AFolderThatIsMissingFailsAtCreate) {
    EXPECT_EQ(zul::WriteFileWholeWhy((dir_ / "none" / "x.ini").string(), "x"), zul::WriteFailure::Create);
}

} // namespace

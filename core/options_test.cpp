#include "core/options.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

// A program folder in memory: files with a stamp that moves on every write,
// one lock shared by every option (as the named event is), and a record of
// misuse such as releasing a lock that was not taken.
class FakePlatform final : public zul::OptionsPlatform {
  public:
    struct SharedLock {
        std::mutex m;
        std::condition_variable cv;
        bool held = false;
        bool refuse = false; // every wait times out
        int badReleases = 0;
        std::uint32_t lastTimeout = 0;
    };

    class Handle final : public zul::OptionLock {
      public:
        explicit Handle(SharedLock& s) : s_(s) {}
        bool Acquire(std::uint32_t timeoutMs) override {
            std::unique_lock<std::mutex> g(s_.m);
            s_.lastTimeout = timeoutMs;
            if (s_.refuse) return false;
            // The tests never hold it across threads for long; a short real
            // bound keeps a fault from hanging the run.
            if (!s_.cv.wait_for(g, std::chrono::seconds(5), [&] { return !s_.held; })) return false;
            s_.held = mine_ = true;
            return true;
        }
        void Release() override {
            std::lock_guard<std::mutex> g(s_.m);
            if (!mine_) ++s_.badReleases;
            s_.held = mine_ = false;
            s_.cv.notify_one();
        }

      private:
        SharedLock& s_;
        bool mine_ = false;
    };

    std::unique_ptr<zul::OptionLock> OpenLock() override { return std::make_unique<Handle>(lock); }
    std::string ProgramFolder() override { return "C:\\ZUL"; }
    std::optional<std::uint64_t> LastWriteTime(const std::string& path) override {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second.stamp;
    }
    std::optional<std::string> ReadFile(const std::string& path) override {
        ++reads;
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second.text;
    }
    bool WriteFile(const std::string& path, const std::string& text) override {
        if (failWrites) return false;
        EXPECT_TRUE(lock.held) << "file written without the lock";
        Put(path, text);
        return true;
    }
    void ReportMissingFile() override {
        ++missingReports;
        EXPECT_FALSE(lock.held) << "message shown while holding the lock";
    }
    char DecimalSeparator() override { return separator; }

    // Another program writing the file.
    void Put(const std::string& path, const std::string& text) {
        File& f = files[path];
        f.text = text;
        f.stamp = ++clock;
    }
    std::string Text() { return files[kPath].text; }

    static constexpr const char* kPath = "C:\\ZUL\\Options.ini";
    struct File {
        std::string text;
        std::uint64_t stamp = 0;
    };
    std::map<std::string, File> files;
    SharedLock lock;
    std::uint64_t clock = 0;
    int reads = 0;
    int missingReports = 0;
    bool failWrites = false;
    char separator = '.';
};

class OptionsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform.Put(FakePlatform::kPath, "[Program]\r\nPriority=1\r\nName=Old\r\n[Flags]\r\nOn=Yes\r\n");
        zul::SetOptionsPlatform(&platform);
    }
    void TearDown() override {
        zul::SetOptionsPlatform(nullptr);
        EXPECT_EQ(platform.lock.badReleases, 0) << "released a lock that was not taken";
        EXPECT_FALSE(platform.lock.held) << "lock left taken";
    }
    FakePlatform platform;
};

TEST(OptionValues, BoolAndRealReadings) {
    const struct {
        const char* text;
        bool asBool;
        double asReal;
    } cases[] = {
        {"Yes", true, 0},         {"yes", false, 0},
        {"YES", false, 0},        {"No", false, 0},
        {"3", false, 3},          {"2.5", false, 0},
        {"", false, 0},           {"abc", false, 0},
        {"-12", false, -12},      {"+4", false, 4},
        {"4x", false, 0},         {" 3", false, 0},
        {"-", false, 0},          {"2147483647", false, 2147483647},
        {"2147483648", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zul::ParseOptionNumber(c.text), c.asReal) << c.text;
        EXPECT_EQ(std::string(c.text) == "Yes", c.asBool) << c.text;
    }
}

TEST(OptionValues, NumbersAreWrittenSoTheyReadBack) {
    const struct {
        double value;
        char separator;
        const char* text;
    } cases[] = {
        {3, '.', "3"},       {-7, '.', "-7"},       {0, '.', "0"},
        {2.5, '.', "2.5"},   {2.5, ',', "2,5"},     {1.0 / 3, '.', "0.333333333333333"},
        {1e20, '.', "1E20"}, {-1e-5, '.', "-1E-5"}, {123456789012345.0, '.', "123456789012345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zul::FormatOptionNumber(c.value, c.separator), c.text) << c.value;
    // Whole numbers come back through GetReal's integer reading.
    EXPECT_EQ(zul::ParseOptionNumber(zul::FormatOptionNumber(1500, '.')), 1500);
}

TEST_F(OptionsStoreTest, ReadsAndWritesThroughOneImage) {
    TIOption priority("program", "PRIORITY"); // names match without regard to case
    EXPECT_EQ(priority.GetText(), "1");
    EXPECT_EQ(priority.GetReal(), 1);
    EXPECT_TRUE(TIOption("Flags", "On").GetBool());
    EXPECT_EQ(TIOption("Flags", "Missing").GetText(), "");
    EXPECT_EQ(platform.reads, 1) << "the file is parsed once per process";

    priority.SetReal(2);
    EXPECT_EQ(priority.GetText(), "2");
    TIOption("Server", "Port").SetText("2332");
    TIOption flag("Flags", "Off");
    flag.SetBool(false);
    EXPECT_EQ(flag.GetText(), "No");
    EXPECT_EQ(platform.Text(), "[Program]\r\nPriority=2\r\nName=Old\r\n[Flags]\r\nOn=Yes\r\nOff=No\r\n\r\n"
                               "[Server]\r\nPort=2332\r\n");
    EXPECT_EQ(platform.reads, 1) << "our own saves do not force a re-read";
    EXPECT_EQ(platform.lock.lastTimeout, zul::kOptionLockWaitMs);
}

TEST_F(OptionsStoreTest, BlankTextIsIgnoredEmptyTextIsStored) {
    TIOption name("Program", "Name");
    name.SetText("   ");
    EXPECT_EQ(name.GetText(), "Old");
    EXPECT_EQ(TIOption("Program", "Name").GetText(), "Old");
    name.SetText("");
    EXPECT_EQ(name.GetText(), "");
    EXPECT_NE(platform.Text().find("Name=\r\n"), std::string::npos) << platform.Text();
}

TEST_F(OptionsStoreTest, WriteKeepsWhatTheOtherProgramWroteMeanwhile) {
    TIOption b("Program", "B"); // image loaded here
    // The other program adds [Server] A after our image was made.
    platform.Put(FakePlatform::kPath, platform.Text() + "[Server]\r\nA=from server\r\n");
    b.SetText("from player");
    EXPECT_EQ(TIOption("Server", "A").GetText(), "from server");
    const std::string file = platform.Text();
    EXPECT_NE(file.find("A=from server"), std::string::npos) << file;
    EXPECT_NE(file.find("B=from player"), std::string::npos) << file;
}

TEST_F(OptionsStoreTest, MissingFileReportsEachTimeAndWritesNothing) {
    platform.files.clear();
    zul::SetOptionsPlatform(&platform); // a fresh process
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TIOption("Program", "Priority").GetText(), "");
    EXPECT_EQ(platform.missingReports, 3);
    TIOption("Program", "Priority").SetText("1");
    EXPECT_TRUE(platform.files.empty()) << "a write without an image must not create the file";
}

TEST_F(OptionsStoreTest, LockNotObtainedMeansNothingHappens) {
    platform.lock.refuse = true;
    TIOption refused("Program", "Priority");
    EXPECT_EQ(refused.GetText(), "");
    EXPECT_EQ(refused.GetSection(), "");
    EXPECT_EQ(refused.GetReal(), 0);
    EXPECT_EQ(platform.missingReports, 0);

    platform.lock.refuse = false;
    TIOption name("Program", "Name");
    const std::string before = platform.Text();
    platform.lock.refuse = true;
    name.SetText("New");
    EXPECT_EQ(name.GetText(), "Old") << "a skipped write leaves the object as it was";
    EXPECT_EQ(platform.Text(), before);
    // An option that never got the lock has no name to write under.
    platform.lock.refuse = false;
    refused.SetText("x");
    EXPECT_EQ(platform.Text(), before);
}

TEST_F(OptionsStoreTest, FailedSaveThrowsAfterReleasingTheLock) {
    TIOption name("Program", "Name");
    platform.failWrites = true;
    EXPECT_THROW(name.SetText("New"), zul::OptionsWriteError);
    EXPECT_FALSE(platform.lock.held);
    platform.failWrites = false;
    TIOption("Program", "Other").SetText("1"); // the store still works
    EXPECT_NE(platform.Text().find("Other=1"), std::string::npos);
}

TEST_F(OptionsStoreTest, ThreadsWritingAtOnceLoseNothing) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 25; ++i)
                TIOption("T" + std::to_string(t), "K" + std::to_string(i)).SetText(std::to_string(i));
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(TIOption("T" + std::to_string(t), "K" + std::to_string(i)).GetText(),
                      std::to_string(i));
}

} // namespace

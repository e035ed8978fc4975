// The central-server client and ZULPlayer's session thread against the scripted
// central server on 127.0.0.31:18651 (real HTTP over loopback), with Options.ini
// in a program folder of the test's own.
#include "core/options.h"
#include "core/thread_registry_win.h"
#include "playlist/central_server.h"
#include "playlist/session.h"
#include "playlist/session_thread_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void WriteAll(const fs::path& p, const std::string& s) {
    std::ofstream f(p, std::ios::binary);
    f << s;
}

std::string CentralLog() {
    const char* b = std::getenv("ZUL_BINARY_DIR");
    std::string p = std::string("Z:") + (b ? b : "") + "/testservers/central/central.log";
    for (auto& c : p)
        if (c == '/') c = '\\';
    return ReadAll(p);
}

template <class F> bool WaitUntil(F f, std::chrono::milliseconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < end) {
        if (f()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return f();
}

class CentralProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zul-central-" + std::to_string(::GetCurrentProcessId()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        options = std::make_unique<zul::FolderOptionsPlatform>(dir.string());
        Options("127.0.0.31:18651", "");
        zul::SetOptionsPlatform(options.get());
    }
    void TearDown() override {
        zul::SetOptionsPlatform(nullptr);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Options(const std::string& host, const std::string& more) {
        WriteAll(dir / "Options.ini",
                 "[Main Server]\r\nCentral Server=" + host + "\r\n[Proxy]\r\nUse=No\r\n" + more);
        zul::SetOptionsPlatform(options.get()); // forget the image
    }
    fs::path dir;
    std::unique_ptr<zul::FolderOptionsPlatform> options;
};

TEST_F(CentralProcess, SessionInformationOverHttp) {
    TInterfaceWithServer server;
    IWS_SESSION s;
    const double before = central::NowDateTime();
    ASSERT_TRUE(server.GetSessionInfo(s));
    EXPECT_EQ(s.lastVersionOnServer, 184);
    EXPECT_EQ(s.addCriteria, 7);
    EXPECT_GE(s.nextSessionTime, before + 2);
    EXPECT_LT(s.nextSessionTime, before + 2.5);
    EXPECT_NE(CentralLog().find("/cgi-bin/ex18.cgi 0_sep_"), std::string::npos) << CentralLog();

    // Nothing listens there: a failure, quickly, with nothing stored.
    Options("127.0.0.31:18652", "");
    TInterfaceWithServer none;
    EXPECT_FALSE(none.GetSessionInfo(s));
}

TEST_F(CentralProcess, DataFilesAreReplacedOnlyByDataFiles) {
    const std::string old = "[FileCommon]\r\nID=1\r\n[Links]\r\n1=stale\r\n";
    for (const char* name : {"testdata.ini", "htmlpage.ini", "notini.ini"})
        WriteAll(dir / name, old);
    EXPECT_TRUE(UpgradeFileFromServer((dir / "testdata.ini").string()));
    EXPECT_EQ(ReadAll(dir / "testdata.ini"), "[FileCommon]\r\nID=2\r\n[Links]\r\n1=fresh\r\n");
    EXPECT_NE(CentralLog().find("11_sep_testdata_sep_1"), std::string::npos) << CentralLog();
    // Current now: the server answers with the same ID and the file stays.
    EXPECT_FALSE(UpgradeFileFromServer((dir / "testdata.ini").string()));
    EXPECT_EQ(ReadAll(dir / "testdata.ini"), "[FileCommon]\r\nID=2\r\n[Links]\r\n1=fresh\r\n");
    // An error page and a text that is no data file never replace one.
    EXPECT_FALSE(UpgradeFileFromServer((dir / "htmlpage.ini").string()));
    EXPECT_FALSE(UpgradeFileFromServer((dir / "notini.ini").string()));
    EXPECT_EQ(ReadAll(dir / "htmlpage.ini"), old);
    EXPECT_EQ(ReadAll(dir / "notini.ini"), old);
    // No temporary file is left beside them.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir))
        files += e.path().extension() == ".ini" ? 1 : 0;
    EXPECT_EQ(files, 4); // Options.ini and the three data files
}

struct Registry {
    Registry() { ThreadManager = new TIThreadManager(false); }
    ~Registry() {
        delete ThreadManager;
        ThreadManager = nullptr;
    }
};

TEST_F(CentralProcess, PlayerSessionTellsOfANewVersionOnce) {
    Registry registry;
    Options("127.0.0.31:18651",
            "[OptionsSheet]\r\nCkeckForUpgrades=Yes\r\n[Program]\r\nVersion=180\r\nAskedForVersion=183\r\n");
    std::atomic<int> boxes{0};
    std::string opened;
    TActiveThread::SetNotificationHook([&] {
        ++boxes;
        return central::kAnswerYes;
    });
    TActiveThread::SetOpenHook([&](const std::string& s) { opened = s; });
    std::atomic<bool> ended{false};
    {
        TActiveThread t(nullptr, [&] { ended = true; });
        // A start delay of 7 s, then one request.
        ASSERT_TRUE(WaitUntil([&] { return ended.load(); }, std::chrono::seconds(60)));
        EXPECT_EQ(t.Session().lastVersionOnServer, 184);
    }
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(opened, central::kDefaultWebSite);
    EXPECT_NE(ReadAll(dir / "Options.ini").find("AskedForVersion=184"), std::string::npos)
        << ReadAll(dir / "Options.ini");
    TActiveThread::SetNotificationHook(nullptr);
    TActiveThread::SetOpenHook(nullptr);
}

TEST_F(CentralProcess, PlayerSessionEndsPromptlyWhileWaitingToRetry) {
    Registry registry;
    Options("127.0.0.31:18652", "[OptionsSheet]\r\nCkeckForUpgrades=Yes\r\n");
    std::atomic<bool> ended{false};
    auto t = std::make_unique<TActiveThread>(nullptr, [&] { ended = true; });
    // The thread holds the session mutex from its first request on, through the
    // five-minute wait after the failure.
    auto heldByThread = [] {
        HANDLE m = ::OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, central::kSessionMutexName);
        if (!m) return false;
        const DWORD r = ::WaitForSingleObject(m, 0);
        if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) ::ReleaseMutex(m);
        ::CloseHandle(m);
        return r == WAIT_TIMEOUT;
    };
    ASSERT_TRUE(WaitUntil(heldByThread, std::chrono::seconds(60)));
    std::this_thread::sleep_for(std::chrono::seconds(2)); // the refused connection is long over
    EXPECT_FALSE(ended);
    ThreadManager->StopAllThreads();
    EXPECT_TRUE(t->WaitFor(20000));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(heldByThread());
    t.reset();
}

} // namespace

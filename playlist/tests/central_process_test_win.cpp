// The central-server client and ZULPlayer's session thread against the scripted
// central server on 127.0.0.31 (real HTTP over loopback, port base+40), with
// Options.ini in a program folder of the test's own.
#include "testkit/net_win.h" // before windows.h: it brings winsock2.h

#include "core/machine_names.h"
#include "core/options.h"
#include "core/thread_registry_win.h"
#include "core/util/ipath.h"
#include "playlist/central_server.h"
#include "playlist/file_refresh.h"
#include "playlist/session.h"
#include "playlist/session_thread_win.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/ports.h"
#include "testkit/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

using zul::testkit::ReadAll;
using zul::testkit::WaitUntil;

std::string CentralLog() {
    return ReadAll(zul::testkit::BinaryDir() / "testservers" / "central" / "central.log");
}

// The scripted server, and a port where nothing listens.
std::string Central() {
    return "127.0.0.31:" +
           std::to_string(zul::testkit::ScriptPort(
               zul::testkit::BinaryDir() / "testservers" / "central" / "ports", "central", 40));
}
std::string Nobody() {
    return "127.0.0.31:" + std::to_string(zul::testkit::TestPort(41));
}

class CentralProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        options = std::make_unique<zul::FolderOptionsPlatform>(dir.str());
        Options(Central(), "");
        zul::SetOptionsPlatform(options.get());
    }
    void TearDown() override { zul::SetOptionsPlatform(nullptr); }
    void Options(const std::string& host, const std::string& more) {
        zul::testkit::WriteFile(dir / "Options.ini", "[Main Server]\r\nCentral Server=" + host +
                                                         "\r\n[Proxy]\r\nUse=No\r\n" + more);
        zul::SetOptionsPlatform(options.get()); // forget the image
    }
    zul::testkit::ScratchDir dir{"central"};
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
    Options(Nobody(), "");
    TInterfaceWithServer none;
    EXPECT_FALSE(none.GetSessionInfo(s));
}

// A server that closes the connection without an answer, or cuts its answer
// short, has answered nothing: neither an empty session nor a partial data
// file is taken.
TEST_F(CentralProcess, NoAnswerAndShortAnswersFail) {
    const std::string old = "[FileCommon]\r\nID=1\r\n";
    for (const std::string& reply :
         {std::string(),
          std::string("HTTP/1.0 200 OK\r\nContent-Length: 200\r\n\r\n[FileCommon]\r\nID=2\r\n")}) {
        zul::testkit::Listener server("127.0.0.31", zul::testkit::TestPort(46), [&](SOCKET s) {
            std::string request;
            char buf[512];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const int n = ::recv(s, buf, sizeof buf, 0);
                if (n <= 0) return;
                request.append(buf, static_cast<std::size_t>(n));
            }
            if (!reply.empty()) (void)zul::testkit::SendAll(s, reply.data(), static_cast<int>(reply.size()));
            ::shutdown(s, SD_SEND);
        });
        ASSERT_TRUE(server.Ok());
        Options("127.0.0.31:" + std::to_string(zul::testkit::TestPort(46)), "");
        TInterfaceWithServer none;
        IWS_SESSION s;
        EXPECT_FALSE(none.GetSessionInfo(s)) << "reply: " << reply;
        zul::testkit::WriteFile(dir / "testdata.ini", old);
        EXPECT_FALSE(UpgradeFileFromServer((dir / "testdata.ini").string())) << "reply: " << reply;
        EXPECT_EQ(ReadAll(dir / "testdata.ini"), old);
        EXPECT_EQ(server.Accepted(), 2);
    }
}

// Each file's base name is what the server is asked for; its answer replaces
// the file byte for byte unless it is just "ID=" and the file's own ID.
TEST_F(CentralProcess, DataFilesAreReplacedByteForByte) {
    const std::string stale =
        "[FileCommon]\r\nID=1\r\n[Links]\r\n1=stale\r\n2=a longer list than the new one\r\n";
    const std::string fresh = "[FileCommon]\r\nID=2\r\n[Links]\r\n1=fresh\r\n";
    struct Case {
        const char* file;
        const char* central; // empty: the scripted server
        bool replaced;
        std::string after;
    };
    const Case cases[] = {
        {"testdata.ini", "", true, fresh},           // stale: the server's shorter copy, exactly
        {"testdata.ini", "", false, fresh},          // current now: "ID=2" leaves it
        {"notini.ini", "", true, "just some words"}, // whatever the server sends, as sent
        {"htmlpage.ini", "", false, stale},          // an error page is no answer
        {"nobody.ini", "nobody", false, stale},      // no server: the request fails
    };
    for (const Case& c : cases) {
        if (std::string(c.file) != "testdata.ini" || c.replaced) zul::testkit::WriteFile(dir / c.file, stale);
        Options(std::string(c.central) == "nobody" ? Nobody() : Central(), "");
        EXPECT_EQ(UpgradeFileFromServer((dir / c.file).string()), c.replaced) << c.file;
        EXPECT_EQ(ReadAll(dir / c.file), c.after) << c.file;
    }
    EXPECT_NE(CentralLog().find("11_sep_testdata_sep_1"), std::string::npos) << CentralLog();
    EXPECT_NE(CentralLog().find("11_sep_testdata_sep_2"), std::string::npos) << CentralLog();
    // A file without an ID asks with "??".
    Options(Central(), "");
    zul::testkit::WriteFile(dir / "notini.ini", "[Links]\r\n");
    EXPECT_TRUE(UpgradeFileFromServer((dir / "notini.ini").string()));
    EXPECT_NE(CentralLog().find("11_sep_notini_sep_??"), std::string::npos) << CentralLog();
    // A copy that cannot be written replaced nothing.
    EXPECT_FALSE(UpgradeFileFromServer((dir / "gone" / "notini.ini").string()));
    EXPECT_FALSE(fs::exists(dir / "gone"));
    // No temporary file is left beside them.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir.Path()))
        files += e.path().extension() == ".ini" ? 1 : 0;
    EXPECT_EQ(files, 5); // Options.ini and the four data files
}

// The periodic refresh of a file below the program folder: due, it is fetched
// on a thread of its own and its next date lands in Options.ini; not due, the
// server is not asked.
TEST_F(CentralProcess, PeriodicRefreshOnItsDueDates) {
    const std::string stale = "[FileCommon]\r\nID=1\r\n[Links]\r\n1=stale\r\n";
    const std::string fresh = "[FileCommon]\r\nID=2\r\n[Links]\r\n1=fresh\r\n";
    const std::string oldFolder = ProgramFolder();
    SetProgramFolder(dir.str());
    struct Restore {
        std::string folder;
        ~Restore() {
            SetProgramFolder(folder);
            central::SetRefreshDueSources({});
        }
    } restore{oldFolder};
    central::RefreshDueSources sources;
    sources.random = [](int) { return 0; }; // the one call in five, every time
    central::SetRefreshDueSources(sources);
    auto asked = [] {
        const std::string log = CentralLog();
        int n = 0;
        for (std::size_t at = log.find("11_sep_testdata_sep_"); at != std::string::npos;
             at = log.find("11_sep_testdata_sep_", at + 1))
            ++n;
        return n;
    };
    auto storedDue = [] {
        return central::ParseDueDate(TIOption(central::kRefreshDueSection, "testdata").GetText());
    };

    fs::create_directories(dir / "data");
    zul::testkit::WriteFile(dir / "data" / "testdata.ini", stale);
    const int before = asked();
    const double now = central::NowDateTime();
    EXPECT_EQ(UpgradeFilePeriodically(7.0, "data\\testdata.ini", true, 42), 0);
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(dir / "data" / "testdata.ini") == fresh; },
                          std::chrono::seconds(60), "the file refreshed in the background"));
    EXPECT_EQ(asked(), before + 1);
    std::optional<double> due = storedDue();
    ASSERT_TRUE(due.has_value());
    EXPECT_GE(*due, now + 6.5 - 1e-5);
    EXPECT_LE(*due, now + 7.5);

    // Not due again for a week: no request, the file as it is.
    zul::testkit::WriteFile(dir / "data" / "testdata.ini", stale);
    EXPECT_EQ(UpgradeFilePeriodically(7.0, "data\\testdata.ini", false, 0), 0);
    EXPECT_EQ(asked(), before + 1);
    EXPECT_EQ(ReadAll(dir / "data" / "testdata.ini"), stale);

    // A date stored far ahead comes back to tomorrow; past it, the refresh
    // runs at once when asked to.
    TIOption(central::kRefreshDueSection, "testdata").SetText(central::FormatDueDate(now + 10));
    EXPECT_EQ(UpgradeFilePeriodically(7.0, "data\\testdata.ini", false, 0), 0);
    due = storedDue();
    ASSERT_TRUE(due.has_value());
    EXPECT_NEAR(*due, central::NowDateTime() + 1, 0.01);
    TIOption(central::kRefreshDueSection, "testdata").SetText(central::FormatDueDate(now - 1));
    EXPECT_EQ(UpgradeFilePeriodically(7.0, "data\\testdata.ini", false, 0), 1);
    EXPECT_EQ(ReadAll(dir / "data" / "testdata.ini"), fresh);
    EXPECT_EQ(asked(), before + 2);

    // Without Options.ini no date can be kept: nothing is asked (and no
    // missing file is reported).
    zul::testkit::WriteFile(dir / "data" / "testdata.ini", stale);
    fs::remove(dir / "Options.ini");
    zul::SetOptionsPlatform(options.get()); // forget the image
    EXPECT_EQ(UpgradeFilePeriodically(7.0, "data\\testdata.ini", false, 0), 0);
    EXPECT_EQ(ReadAll(dir / "data" / "testdata.ini"), stale);
    EXPECT_EQ(asked(), before + 2);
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
    Options(Central(),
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
        ASSERT_TRUE(WaitUntil([&] { return ended.load(); }, std::chrono::seconds(60), "the session's end"));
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
    // A server that hangs up on every request: the session fails and waits
    // five minutes before it tries again.
    std::atomic<int> hungUp{0};
    zul::testkit::Listener server("127.0.0.31", zul::testkit::TestPort(42), [&](SOCKET) { ++hungUp; });
    ASSERT_TRUE(server.Ok());
    Options("127.0.0.31:" + std::to_string(zul::testkit::TestPort(42)),
            "[OptionsSheet]\r\nCkeckForUpgrades=Yes\r\n");
    std::atomic<bool> ended{false};
    auto t = std::make_unique<TActiveThread>(nullptr, [&] { ended = true; });
    // The thread holds the session mutex (under this test's name prefix) from
    // its first request on, through the five-minute wait after the failure.
    auto heldByThread = [] {
        HANDLE m = ::OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE,
                                zul::MachineName(central::kSessionMutexName).c_str());
        if (!m) return false;
        const DWORD r = ::WaitForSingleObject(m, 0);
        if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) ::ReleaseMutex(m);
        ::CloseHandle(m);
        return r == WAIT_TIMEOUT;
    };
    ASSERT_TRUE(WaitUntil(heldByThread, std::chrono::seconds(60), "the session mutex held by the thread"));
    ASSERT_TRUE(WaitUntil([&] { return hungUp > 0; }, std::chrono::seconds(60), "the failed request"));
    EXPECT_FALSE(ended);
    ThreadManager->StopAllThreads();
    EXPECT_TRUE(t->WaitFor(20000));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(heldByThread());
    EXPECT_EQ(hungUp, 1) << "no second request within the retry wait";
    t.reset();
}

} // namespace

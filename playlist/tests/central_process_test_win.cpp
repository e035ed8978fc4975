// The central-server client and ZULPlayer's session thread against the scripted
// central server on 127.0.0.31 (real HTTP over loopback, port base+40), with
// Options.ini in a program folder of the test's own.
#include "testkit/net_win.h" // before windows.h: it brings winsock2.h

#include "core/machine_names.h"
#include "core/options.h"
#include "core/thread_registry_win.h"
#include "playlist/central_server.h"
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

TEST_F(CentralProcess, DataFilesAreReplacedOnlyByDataFiles) {
    const std::string old = "[FileCommon]\r\nID=1\r\n[Links]\r\n1=stale\r\n";
    for (const char* name : {"testdata.ini", "htmlpage.ini", "notini.ini"})
        zul::testkit::WriteFile(dir / name, old);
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
    for (const auto& e : fs::directory_iterator(dir.Path()))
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

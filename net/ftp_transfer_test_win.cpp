#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "net/test_servers_win.h"
#include "testkit/threads_win.h"
#include "net/transfer_win.h"
#include "net/url_texts.h"
#include "platform/ftp/ftp_client_win.h"

using namespace zul::net;
using namespace zul::net::testing;
using namespace zul::testkit;
using namespace std::chrono_literals;

namespace {

// Made before any test runs, as the program makes it at start-up.
[[maybe_unused]] const bool kRegistry = (zul::testkit::EnsureThreadRegistry(), true);

const std::string kFtpPort = std::to_string(ServerPort("ftp"));

} // namespace

TEST(FtpTransfer, UrlSplit) {
    auto t = TIHTTPFTPThread::SplitFtpUrl("zul:secret@127.0.0.1:2121/pub/a%20b.mp3");
    EXPECT_EQ(t.user, "zul");
    EXPECT_EQ(t.password, "secret");
    EXPECT_EQ(t.host, "127.0.0.1");
    EXPECT_EQ(t.port, 2121);
    EXPECT_EQ(t.path, "/pub/a b.mp3");
    auto a = TIHTTPFTPThread::SplitFtpUrl("host/pub/x");
    EXPECT_EQ(a.user, "");
    EXPECT_EQ(a.port, 21);
    EXPECT_TRUE(TIHTTPFTPThread::SplitFtpUrl("host:2x/x").badPort);
}

TEST(FtpTransfer, ResumeWithRestFetchesOnlyTheRest) {
    ScratchDir dir("ftp-rest");
    auto want = ExpectedBytes(5, 1500000);
    // The first 600000 bytes are already on disk.
    WriteFile(dir.file("music.bin"), std::vector<unsigned char>(want.begin(), want.begin() + 600000));
    TIHTTPFTPStream s("", dir.str(), dir.file("music.bin"));
    std::mutex m;
    std::vector<int> statuses;
    s.OnStatus = [&](TIHTTPFTPStream*, int t, const std::string& x) {
        std::lock_guard<std::mutex> g(m);
        statuses.push_back(t);
        EXPECT_EQ(x.find("secret"), std::string::npos) << x;
    };
    s.GetFile("ftp://zul:secret@127.0.0.1:" + kFtpPort + "/pub/music.bin", true);
    WaitDone(s);
    EXPECT_TRUE(s.IsTransferDone()) << s.GetTransferResult();
    EXPECT_EQ(Contents(s), want);
    EXPECT_EQ(s.GetFullSize(), 1500000);
    std::string log = zul::testkit::ReadAll(ServerFile("logs/ftp.out"));
    EXPECT_NE(log.find("/pub/music.bin completed=1 bytes=900000"), std::string::npos) << log;
    std::lock_guard<std::mutex> g(m);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), 9), statuses.end());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), 16), statuses.end());
}

// A resume past 4 GB over FTP: SIZE gives the 5 GB size and REST the first
// missing byte, far past what 32 bits hold.
TEST(FtpTransfer, ResumePastFourGigabytes) {
    ScratchDir dir("ftp-huge");
    const std::string local = dir.file("huge.part");
    { TIAPIFileStream(local).SetFileSize(kHugeSize - kHugeTail); }
    TIHTTPFTPStream s("", dir.str(), local);
    s.GetFile("ftp://zul:secret@127.0.0.1:" + kFtpPort + "/huge/huge.bin", true);
    WaitDone(s);
    ASSERT_TRUE(s.IsTransferDone()) << s.GetTransferResult();
    EXPECT_EQ(s.GetFullSize(), kHugeSize);
    EXPECT_EQ(s.GetFileLength(), kHugeSize);
    std::vector<unsigned char> tail(kHugeTail);
    s.SetReadPosition(kHugeSize - kHugeTail);
    ASSERT_EQ(s.Read(tail.data(), kHugeTail), kHugeTail);
    EXPECT_EQ(tail, ExpectedBytes(7, kHugeTail));
    std::string log = zul::testkit::ReadAll(ServerFile("logs/ftp.out"));
    EXPECT_NE(log.find("/huge/huge.bin completed=1 bytes=" + std::to_string(kHugeTail)), std::string::npos)
        << log;
}

TEST(FtpTransfer, ListingIntoRecordsAndReplay) {
    ScratchDir dir("ftp-list");
    TIHTTPFTPStream s("", dir.str(), "");
    std::vector<std::pair<std::string, bool>> items;
    std::mutex m;
    s.OnListItem = [&](TIHTTPFTPStream*, const std::string& r, bool f) {
        std::lock_guard<std::mutex> g(m);
        items.emplace_back(r, f);
    };
    s.GetDir("ftp://127.0.0.1:" + kFtpPort + "/pub/"); // anonymous
    WaitDone(s);
    ASSERT_TRUE(s.IsTransferDone()) << s.GetTransferResult();
    ASSERT_EQ(items.size(), 2u);
    auto body = Contents(s);
    std::string text(body.begin(), body.end());
    EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 2);
    EXPECT_NE(text.find("*music.bin*1500000*"), std::string::npos) << text;
    EXPECT_NE(text.find("d*sub*"), std::string::npos) << text;
    IFILEDATA e;
    ASSERT_TRUE(ParseListingRecord(text.substr(0, text.find('|')), e));

    // A replay of the stored listing connects to nothing and gives the same items.
    auto first = items;
    items.clear();
    EXPECT_EQ(s.RefreshDir(), 1);
    WaitDone(s);
    ASSERT_EQ(items.size(), first.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].first + "|", first[i].first);
        EXPECT_EQ(items[i].second, first[i].second);
    }
}

TEST(FtpTransfer, LoginFailureThenSuccess) {
    ScratchDir dir("ftp-login");
    {
        TIHTTPFTPStream s("", dir.str(), "");
        s.GetFile("ftp://zul:wrong@127.0.0.1:" + kFtpPort + "/pub/sub/a.txt", false);
        WaitDone(s);
        EXPECT_FALSE(s.IsTransferDone());
        EXPECT_EQ(s.GetTransferResult(), 26); // access denied
    }
    {
        TIHTTPFTPStream s("", dir.str(), "");
        std::atomic<int> asked{0}, logins{0};
        s.OnNeedAuthentication = [&](TIHTTPFTPStream*, const std::string& url, std::string& u, std::string& p,
                                     bool& ok, int kind) {
            ++asked;
            EXPECT_EQ(kind, 0);
            EXPECT_EQ(url.find("wrong"), std::string::npos) << url;
            u = "zul";
            p = "secret";
            ok = true;
        };
        s.OnLoginSuccess = [&](TIHTTPFTPStream*, int) { ++logins; };
        s.GetFile("ftp://zul:wrong@127.0.0.1:" + kFtpPort + "/pub/sub/a.txt", false);
        WaitDone(s);
        EXPECT_EQ(asked.load(), 1);
        EXPECT_GE(logins.load(), 1);
        EXPECT_TRUE(s.IsTransferDone()) << s.GetTransferResult();
        EXPECT_EQ(Contents(s), ExpectedBytes(6, 10));
    }
}

// Threads made once the registry is stopping are refused: an FTP transfer then
// leaves at once, connecting nowhere and without a completion; the stream still
// learns that it ended.
TEST(FtpTransfer, RefusedByTheStoppingRegistryLeavesAtOnce) {
    ScratchDir dir("ftp-refused");
    TIThreadManager* running = ThreadManager;
    {
        TIThreadManager stopping(false);
        ThreadManager = &stopping;
        stopping.StopAllThreads();
        TIHTTPFTPStream s("", dir.str(), "");
        std::atomic<int> done{0}, connecting{0};
        s.OnTransferDone = [&](TIHTTPFTPStream*) { ++done; };
        s.OnStatus = [&](TIHTTPFTPStream*, int t, const std::string&) {
            if (t == 2 || t == 3) ++connecting;
        };
        s.GetFile("ftp://zul:secret@127.0.0.1:" + kFtpPort + "/pub/music.bin", false);
        WaitDone(s);
        EXPECT_EQ(done.load(), 0);
        EXPECT_EQ(connecting.load(), 0);
        EXPECT_FALSE(s.IsTransferDone());
        EXPECT_EQ(s.GetTransferResult(), 0);
        EXPECT_EQ(s.GetLoadedSize(), 0);
        ThreadManager = running;
    }
    // The program's registry takes transfers again.
    TIHTTPFTPStream s("", dir.str(), "");
    s.GetFile("ftp://zul:secret@127.0.0.1:" + kFtpPort + "/pub/sub/a.txt", false);
    WaitDone(s);
    EXPECT_TRUE(s.IsTransferDone()) << s.GetTransferResult();
}

TEST(FtpClient, PassiveAndActiveFetchTheSameBytes) {
    for (bool passive : {false, true}) {
        zul::ftp::TMFtp f;
        f.Server = "127.0.0.1";
        f.Port = ServerPort("ftp");
        f.Passive = passive;
        f.TimeOut = 30;
        ASSERT_EQ(f.Login(), 0) << f.LastReply();
        EXPECT_TRUE(f.SupportsResume());
        std::string got, size;
        f.OnPacketRecived = [&](const char* d, size_t n) { got.append(d, n); };
        f.OnFtpInfo = [&](int info, const std::string& t) {
            if (info == zul::ftp::ftpFileSize) size = t;
        };
        f.StartPoint = 4;
        ASSERT_EQ(f.GetFile("/pub/sub/a.txt"), 0) << passive;
        auto want = ExpectedBytes(6, 10);
        EXPECT_EQ(got, std::string(want.begin() + 4, want.end())) << passive;
        EXPECT_EQ(size, "10");
        EXPECT_EQ(f.GetFile("/pub/none.bin"), zul::ftp::ftpFileNotFound);
        f.Disconnect();
    }
}

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

#include "net/test_servers_win.h"
#include "testkit/threads_win.h"
#include "net/transfer_win.h"
#include "net/url_texts.h"

using namespace zul::net;
using namespace zul::net::testing;
using namespace zul::testkit;
using namespace std::chrono_literals;

namespace {

// Made before any test runs, as the program makes it at start-up.
[[maybe_unused]] const bool kRegistry = (zul::testkit::EnsureThreadRegistry(), true);

const std::string kNginx = ServerUrl("http", "nginx");
const std::string kFaults = ServerUrl("http", "faults");

using Recorder = StreamRecorder;

} // namespace

TEST(HttpTransfer, FreshDownloadIsByteIdenticalWithSizeTypeAndAgent) {
    ScratchDir dir("http-fresh");
    Recorder rec;
    TIHTTPFTPStream s("", dir.str(), "");
    rec.Attach(s);
    s.GetFile(kNginx + "/files/big.bin", false);
    WaitDone(s);
    EXPECT_TRUE(s.IsTransferDone()) << rec.All();
    EXPECT_EQ(s.GetTransferResult(), 0);
    EXPECT_EQ(Contents(s), ExpectedBytes(2, 3000000));
    EXPECT_TRUE(rec.Has(16, "3000000"));
    EXPECT_TRUE(rec.Has(9, "This server can resume download"));
    EXPECT_TRUE(rec.Has(13, "Done"));
    EXPECT_EQ(s.GetContentType(), "application/octet-stream");
    EXPECT_EQ(rec.done.load(), 1);
    // nginx writes the log line once the response has gone out, which can be
    // just after the client has seen the last byte.
    const std::string line =
        "GET /files/big.bin 206 range=\"bytes=0-\" bytes=3000000 agent=\"ZULPlayer/1.8 WireLib/1.42\"";
    std::string log;
    EXPECT_TRUE(zul::testkit::WaitUntil(
        [&] {
            log = zul::testkit::ReadAll(ServerFile("logs/access.log"));
            return log.find(line) != std::string::npos;
        },
        5s, "nginx's log line"))
        << log;
}

TEST(HttpTransfer, ResumeAfterDropFetchesOnlyMissingBytes) {
    ScratchDir dir("http-drop");
    auto none = TIHTTPFTPStream("", dir.str(), "");
    none.GetFile(kFaults + "/drop-reset", false); // the next /drop connection is cut at 40 %
    WaitDone(none);
    Recorder rec;
    TIHTTPFTPStream s("", dir.str(), "");
    rec.Attach(s);
    s.RetryCount = 2;
    s.GetFile(kFaults + "/drop", false);
    WaitDone(s);
    EXPECT_TRUE(s.IsTransferDone()) << rec.All();
    EXPECT_EQ(Contents(s), ExpectedBytes(7, 400000));
    std::string log = zul::testkit::ReadAll(ServerFile("logs/faults.log"));
    // The second request starts at the last byte on disk (160000 - 1) and the
    // server sent only the rest.
    EXPECT_NE(log.find("/drop range=\"bytes=0-\" sent=160000"), std::string::npos) << log;
    EXPECT_NE(log.find("/drop range=\"bytes=159999-\" sent=240001"), std::string::npos) << log;

    // Without retries the cut transfer is an error, not a success.
    TIHTTPFTPStream r("", dir.str(), "");
    r.GetFile(kFaults + "/drop-reset", false);
    WaitDone(r);
    Recorder rec2;
    TIHTTPFTPStream t("", dir.str(), "");
    rec2.Attach(t);
    t.GetFile(kFaults + "/drop", false);
    WaitDone(t);
    EXPECT_FALSE(t.IsTransferDone());
    EXPECT_EQ(t.GetTransferResult(), 64) << rec2.All();
}

// A resume past 4 GB: the local file holds all but the last 100000 bytes of a
// 5 GB file (as a hole); only the missing bytes (and the last byte held) are
// fetched, and size, offsets and reads are those of the 5 GB file.
TEST(HttpTransfer, ResumePastFourGigabytes) {
    ScratchDir dir("http-huge");
    const std::string local = dir.file("huge.part");
    { TIAPIFileStream(local).SetFileSize(kHugeSize - kHugeTail); }
    Recorder rec;
    TIHTTPFTPStream s("", dir.str(), local);
    rec.Attach(s);
    EXPECT_EQ(s.FirstMissingByte(), kHugeSize - kHugeTail);
    s.GetFile(kNginx + "/files/huge.bin", true);
    WaitDone(s);
    ASSERT_TRUE(s.IsTransferDone()) << rec.All();
    EXPECT_EQ(s.GetFullSize(), kHugeSize);
    EXPECT_EQ(s.GetLoadedSize(), kHugeSize);
    EXPECT_EQ(s.GetFileLength(), kHugeSize);
    EXPECT_TRUE(rec.Has(16, std::to_string(kHugeSize))) << rec.All();
    std::vector<unsigned char> tail(kHugeTail + 10);
    s.SetReadPosition(kHugeSize - kHugeTail);
    ASSERT_EQ(s.Read(tail.data(), kHugeTail + 10), kHugeTail);
    tail.resize(kHugeTail);
    EXPECT_EQ(tail, ExpectedBytes(7, kHugeTail));
    std::string log = zul::testkit::ReadAll(ServerFile("logs/access.log"));
    EXPECT_NE(log.find("GET /files/huge.bin 206 range=\"bytes=" + std::to_string(kHugeSize - kHugeTail - 1) +
                       "-\" bytes=" + std::to_string(kHugeTail + 1)),
              std::string::npos)
        << log;
}

TEST(HttpTransfer, AnAnswerThatDoesNotProveTheRangeRestartsCleanly) {
    struct Case {
        const char* path;
        // The requests the server logs, in order.
        std::vector<std::string> log;
    };
    const Case cases[] = {
        // The whole file in a 200: taken from byte 0.
        {"/ignore-range", {"/ignore-range range=\"bytes=4999-\" sent=400000"}},
        // A 206 of another range: dropped, then the file is asked for whole.
        {"/wrong-range", {"/wrong-range range=\"bytes=4999-\"", "/wrong-range range=\"\" sent=400000"}},
    };
    for (const Case& c : cases) {
        ScratchDir dir("http-range");
        // Stale bytes on disk that the server will not resume from.
        WriteFile(dir.file("part.bin"), std::vector<unsigned char>(5000, 0xEE));
        TIHTTPFTPStream s("", dir.str(), dir.file("part.bin"));
        ASSERT_EQ(s.GetLoadedSize(), 5000);
        const std::size_t logBefore = zul::testkit::ReadAll(ServerFile("logs/faults.log")).size();
        s.GetFile(kFaults + c.path, true);
        WaitDone(s);
        EXPECT_TRUE(s.IsTransferDone()) << c.path;
        EXPECT_FALSE(s.CanResume.load()) << c.path;
        EXPECT_EQ(Contents(s), ExpectedBytes(7, 400000)) << c.path;
        const std::string log = zul::testkit::ReadAll(ServerFile("logs/faults.log")).substr(logBefore);
        EXPECT_TRUE(zul::testkit::InOrder(log, c.log)) << log;
    }
}

TEST(HttpTransfer, AServerThatNeverAnswersTheAskedRangeFails) {
    ScratchDir dir("http-stray");
    TIHTTPFTPStream s("", dir.str(), dir.file("stray.bin"));
    s.GetFile(kFaults + "/stray-range", false);
    WaitDone(s);
    EXPECT_FALSE(s.IsTransferDone());
    EXPECT_EQ(s.GetTransferResult(), 28);
    // Nothing of the stray range was kept.
    EXPECT_EQ(s.GetLoadedSize(), 0);
}

TEST(HttpTransfer, UnauthorizedThenCredentials) {
    ScratchDir dir("http-401");
    { // no login: error 401 with its text from data\errors.ini
        Recorder rec;
        TIHTTPFTPStream s("", dir.str(), "");
        rec.Attach(s);
        s.GetFile(kNginx + "/private/secret.bin", false);
        WaitDone(s);
        EXPECT_FALSE(s.IsTransferDone());
        EXPECT_EQ(s.GetTransferResult(), 401);
        ASSERT_FALSE(rec.errors.empty());
        EXPECT_EQ(rec.errors[0].second, "HTTP 401: Authorization required.");
        EXPECT_TRUE(rec.Has(29, "Error!!!"));
        EXPECT_EQ(s.GetLoadedSize(), 0); // the 401 page is not written
    }
    { // the owner supplies the login
        TIHTTPFTPStream s("", dir.str(), "");
        std::atomic<int> asked{0};
        s.OnNeedAuthentication = [&](TIHTTPFTPStream*, const std::string& url, std::string& u, std::string& p,
                                     bool& ok, int kind) {
            ++asked;
            EXPECT_EQ(kind, 1);
            EXPECT_EQ(url, kNginx + "/private/secret.bin");
            u = "zul";
            p = "secret";
            ok = true;
        };
        s.GetFile(kNginx + "/private/secret.bin", false);
        WaitDone(s);
        EXPECT_EQ(asked.load(), 1);
        EXPECT_TRUE(s.IsTransferDone()) << s.GetTransferResult();
        EXPECT_EQ(Contents(s), ExpectedBytes(4, 30000));
        EXPECT_EQ(s.ServerUserName, "zul");
    }
}

TEST(HttpTransfer, RedirectAndCredentialScope) {
    ScratchDir dir("http-redir");
    {
        Recorder rec;
        TIHTTPFTPStream s("", dir.str(), "");
        rec.Attach(s);
        s.GetFile(kNginx + "/redirect", false);
        WaitDone(s);
        EXPECT_TRUE(s.IsTransferDone());
        EXPECT_EQ(s.GetLocation(), kNginx + "/files/small.bin");
        EXPECT_EQ(Contents(s), ExpectedBytes(1, 100000));
    }
    { // a login in the URL goes to its own host only, and no status shows it
        Recorder rec;
        TIHTTPFTPStream s("", dir.str(), "");
        rec.Attach(s);
        s.GetFile("http://zul:secret@127.0.0.1:" + std::to_string(ServerPort("nginx")) + "/redirect-away",
                  false);
        WaitDone(s);
        auto body = Contents(s);
        EXPECT_EQ(std::string(body.begin(), body.end()), "auth=");
        EXPECT_EQ(rec.All().find("secret"), std::string::npos) << rec.All();
    }
}

TEST(HttpTransfer, NotFoundProxyAndNoLength) {
    ScratchDir dir("http-misc");
    {
        Recorder rec;
        TIHTTPFTPStream s("", dir.str(), "");
        rec.Attach(s);
        s.GetFile(kNginx + "/files/none.bin", false);
        WaitDone(s);
        EXPECT_FALSE(s.IsTransferDone());
        EXPECT_EQ(s.GetTransferResult(), 404);
        EXPECT_TRUE(rec.Has(29, "Error!!!"));
        EXPECT_TRUE(rec.Has(13, "Done"));
        EXPECT_EQ(s.GetLoadedSize(), 0);
    }
    {
        Recorder rec;
        TIHTTPFTPStream s("", dir.str(), "");
        rec.Attach(s);
        s.HttpProxyAddress = "127.0.0.1";
        s.HttpProxyPort = ServerPort("proxy");
        s.GetFile(kNginx + "/files/song.mp3", false);
        WaitDone(s);
        EXPECT_TRUE(s.IsTransferDone()) << rec.All();
        EXPECT_TRUE(rec.Has(3, "Connected to: 127.0.0.1"));
        EXPECT_EQ(Contents(s), ExpectedBytes(3, 50000));
        EXPECT_EQ(s.GetContentType(), "audio/mpeg");
        std::string plog = zul::testkit::ReadAll(ServerFile("logs/tinyproxy.log"));
        EXPECT_NE(plog.find("/files/song.mp3"), std::string::npos);
    }
    {
        Recorder rec;
        TIHTTPFTPStream s("", dir.str(), "");
        rec.Attach(s);
        s.GetFile(kFaults + "/nolength", false);
        WaitDone(s);
        EXPECT_TRUE(s.IsTransferDone()) << rec.All();
        EXPECT_EQ(s.GetFullSize(), 400000);
        EXPECT_EQ(Contents(s), ExpectedBytes(7, 400000));
        std::lock_guard<std::mutex> g(rec.m);
        for (auto& st : rec.statuses)
            EXPECT_NE(st.first, 16) << "size reported for an answer without length";
    }
}

TEST(HttpTransfer, EndlessBodyStopsAndReaderFarAheadIsServedFirst) {
    ScratchDir dir("http-endless");
    {
        TIHTTPFTPStream s("", dir.str(), "");
        s.GetFile(kFaults + "/endless", false);
        ASSERT_TRUE(
            zul::testkit::WaitUntil([&] { return s.GetLoadedSize() > 1000000; }, 60s, "a megabyte loaded"));
        EXPECT_EQ(s.StopStream(), 1);
        EXPECT_TRUE(s.IsTransferFinished());
        EXPECT_FALSE(s.IsStopped());
    }
    {
        TIHTTPFTPStream s("", dir.str(), "");
        s.GetFile(kNginx + "/files/big.bin", false);
        std::vector<unsigned char> buf(4096);
        s.SetReadPosition(2900000);
        ASSERT_EQ(s.Read(buf.data(), 4096), 4096);
        auto want = ExpectedBytes(2, 3000000);
        EXPECT_TRUE(std::equal(buf.begin(), buf.end(), want.begin() + 2900000));
        WaitDone(s);
        EXPECT_TRUE(s.IsTransferDone());
        EXPECT_EQ(Contents(s), want);
    }
}

TEST(HttpTransfer, PeerAddressIsRefused) {
    ScratchDir dir("http-zul");
    Recorder rec;
    TIHTTPFTPStream s("", dir.str(), "");
    rec.Attach(s);
    s.GetFile("zul://127.0.0.1:" + std::to_string(ServerPort("nginx")) + "/files/small.bin", false);
    WaitDone(s);
    EXPECT_FALSE(s.IsTransferDone());
    EXPECT_EQ(s.GetTransferResult(), 30);
    EXPECT_EQ(s.Protocol.load(), kProtoZul);
    std::string log = zul::testkit::ReadAll(ServerFile("logs/access.log"));
    EXPECT_EQ(log.find("zul:"), std::string::npos);
}

// An endless answer played through the 1000000-byte ring: by the radio scheme,
// or by the owner's ring value on a plain HTTP location. The reader stops for
// a while, so the ring fills and the transfer must wait for room instead of
// failing or overwriting unread bytes; every byte then arrives once, in order,
// across several wraps of the ring.
TEST(HttpTransfer, EndlessStreamThroughTheRing) {
    const auto chunk = ExpectedBytes(7, 16384); // /endless repeats these bytes
    const std::string endless = "127.0.0.1:" + std::to_string(ServerPort("faults")) + "/endless";
    struct Case {
        std::string location;
        std::int32_t ringValue;
    };
    for (const Case& c : {Case{"rdo://" + endless, 0}, Case{"http://" + endless, 1000000}}) {
        SCOPED_TRACE(c.location);
        ScratchDir dir("http-ring");
        TIHTTPFTPStream s("", dir.str(), "");
        s.SetRingValue(c.ringValue);
        s.GetFile(c.location, false);
        std::vector<unsigned char> buf(4096);
        std::int32_t pos = 0;
        auto readUpTo = [&](std::int32_t until) {
            while (pos < until) {
                s.SetReadPosition(pos);
                int got = s.Read(buf.data(), static_cast<int>(buf.size()));
                ASSERT_GT(got, 0) << "at " << pos << " result " << s.GetTransferResult();
                for (int i = 0; i < got; ++i)
                    ASSERT_EQ(buf[static_cast<size_t>(i)], chunk[static_cast<size_t>(pos + i) % chunk.size()])
                        << "byte " << pos + i;
                pos += got;
            }
        };
        readUpTo(100000);
        ASSERT_TRUE(s.IsRingMode());
        // The reader pauses: the ring fills up to its capacity and no further.
        ASSERT_TRUE(zul::testkit::WaitUntil(
            [&] {
                return s.GetLoadedSize() - pos >= TIAPIFileStream::kRingCapacity || s.IsTransferFinished();
            },
            60s, "the ring filled"));
        ASSERT_FALSE(s.IsTransferFinished()) << "result " << s.GetTransferResult();
        EXPECT_EQ(s.GetLoadedSize() - pos, TIAPIFileStream::kRingCapacity);
        EXPECT_EQ(s.GetTransferResult(), 0);
        readUpTo(3500000);
        EXPECT_LE(s.GetFileLength(), TIAPIFileStream::kRingCapacity);
        EXPECT_EQ(s.GetTransferResult(), 0);

        // A jump back past what the ring still holds fails: the bytes of
        // another place are never handed out instead.
        s.SetReadPosition(1000003);
        EXPECT_EQ(s.Read(buf.data(), 100), -1);
        // A jump far ahead of the full ring: the reader lets go of the bytes
        // it skips, the transfer goes on, and the bytes are those of the
        // new place (the answer's pattern is not a multiple of the jump).
        const std::int32_t ahead = pos + 2 * TIAPIFileStream::kRingCapacity + 777;
        auto jump = std::async(std::launch::async, [&] {
            std::vector<unsigned char> b(4096);
            s.SetReadPosition(ahead);
            int got = s.Read(b.data(), 4096);
            for (int i = 0; i < got; ++i)
                if (b[static_cast<size_t>(i)] != chunk[static_cast<size_t>(ahead + i) % chunk.size()])
                    return -100 - i;
            return got;
        });
        if (jump.wait_for(60s) != std::future_status::ready) {
            (void)s.StopStream(); // ends the wait, so the test ends too
            jump.wait();
            FAIL() << "a reader ahead of the ring waited for ever";
        }
        ASSERT_EQ(jump.get(), 4096) << "wrong bytes (below -100) or no bytes";
        pos = ahead + 4096;
        readUpTo(pos + 300000); // and on from there, in order
        EXPECT_EQ(s.GetTransferResult(), 0);
        EXPECT_EQ(s.StopStream(), 1);
        EXPECT_TRUE(s.IsTransferFinished());
        EXPECT_EQ(s.GetTransferResult(), 0);
    }
}

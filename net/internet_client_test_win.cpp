#include "net/test_servers_win.h" // before windows.h: it brings winsock2.h

#include "net/internet_client_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "core/main_thread_win.h"
#include "core/message_form_win.h"
#include "net/files_buffer_win.h"
#include "testkit/threads_win.h"

using namespace zul::net;
using zul::testkit::ScratchDir;
using namespace std::chrono_literals;

namespace {

// Transfer threads register with the thread registry every program has.
const auto* const g_registry =
    ::testing::AddGlobalTestEnvironment(new zul::testkit::ThreadRegistryEnvironment);

const std::string kWeb = zul::net::testing::WebClientUrl("http", "web");
const std::string kFtp = zul::net::testing::WebClientUrl("ftp", "ftp");

std::string StateDir() {
    return zul::net::testing::WebClientStateDir().string();
}
std::string ReadText(const std::string& path) {
    return zul::testkit::ReadAll(path);
}

// Lines of nginx's log that start with the request; nginx writes a line once
// the answer went out, so a count that should grow is waited for, bounded.
int Requests(const std::string& line, int atLeast = 0) {
    int n = 0;
    (void)zul::testkit::WaitUntil(
        [&] {
            std::istringstream log(ReadText(StateDir() + "/logs/access.log"));
            n = 0;
            for (std::string l; std::getline(log, l);)
                if (l.rfind(line + " ", 0) == 0) ++n;
            return n >= atLeast;
        },
        5s);
    return n;
}

std::string ServedFile(const std::string& path) {
    return ReadText(StateDir() + "/www" + path);
}

std::string ReadAll(TICustomInternetClient& c) {
    std::string out(100000, '\0');
    c.Seek(0, soFromBeginning);
    int n = c.Read(out.data(), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

struct Events {
    std::atomic<int> packets{0}, done{0}, items{0}, statuses{0};
    void Attach(TICustomInternetClient& c) {
        c.OnPacketReceived = [this](TICustomInternetClient*, std::int32_t, std::int32_t, const void*,
                                    std::int32_t) { ++packets; };
        c.OnTransferDone = [this](TICustomInternetClient*) { ++done; };
        c.OnListItem = [this](TICustomInternetClient*, const std::string&, bool) { ++items; };
    }
};

} // namespace

TEST(InternetClient, SameLocationTwiceIsCopiedWithoutATransfer) {
    ScratchDir dir("iclient");
    TICustomInternetClient c(dir.str());
    Events ev;
    ev.Attach(c);
    const std::string url = kWeb + "/site/early2.mp3?twice";
    const int before = Requests("GET /site/early2.mp3?twice");
    c.GetFile(url);
    EXPECT_FALSE(c.LoadedFromCache);
    EXPECT_EQ(c.WaitUntilDone(), 0);
    ASSERT_TRUE(c.Current()->Complete);
    EXPECT_EQ(ReadAll(c), ServedFile("/site/early2.mp3"));
    EXPECT_EQ(Requests("GET /site/early2.mp3?twice", before + 1), before + 1);

    const int packetsFirst = ev.packets.load();
    c.GetFile(url);
    EXPECT_TRUE(c.LoadedFromCache);
    (void)c.WaitUntilDone();
    EXPECT_EQ(c.GetCount(), 2);
    EXPECT_EQ(ReadAll(c), ServedFile("/site/early2.mp3"));
    // The copy's bytes reached the owner again as packets, without a request.
    EXPECT_GT(ev.packets.load(), packetsFirst);
    EXPECT_EQ(Requests("GET /site/early2.mp3?twice"), before + 1);
}

TEST(InternetClient, HistoryKeepsTenAndBackForwardMoveInIt) {
    ScratchDir dir("iclient");
    TICustomInternetClient c(dir.str());
    // Empty history: nothing to move to.
    EXPECT_FALSE(c.Back());
    EXPECT_FALSE(c.Forward());
    EXPECT_FALSE(c.First());
    EXPECT_TRUE(c.IsFirst());
    EXPECT_TRUE(c.IsLast());
    EXPECT_EQ(c.CurrentIndex(), -1);
    EXPECT_EQ(c.WaitUntilDone(), -1);
    EXPECT_EQ(c.RefreshCurrent(false), 0);

    auto url = [](int i) { return kWeb + "/site/song1.mp3?h=" + std::to_string(i); };
    for (int i = 1; i <= 11; ++i) {
        c.GetFile(url(i));
        (void)c.WaitUntilDone();
    }
    // The oldest left the history for the flush buffer and is still known.
    EXPECT_EQ(c.GetCount(), 10);
    EXPECT_EQ(c.FlushBuffer.GetCount(), 1);
    EXPECT_FALSE(c.IsInCache(url(1)));
    EXPECT_TRUE(c.IsHasInCache(url(1)));
    EXPECT_TRUE(c.IsInCache(url(2)));
    EXPECT_FALSE(c.IsHasInCache(url(12)));

    EXPECT_TRUE(c.IsLast());
    EXPECT_FALSE(c.Forward());
    ASSERT_TRUE(c.Back());
    ASSERT_TRUE(c.Back());
    EXPECT_EQ(c.CurrentIndex(), 2);
    EXPECT_EQ(c.Current()->GetLocation(), url(9));
    EXPECT_EQ(c.CurrentStream.load(), c.Current());
    (void)c.WaitUntilDone();
    EXPECT_EQ(ReadAll(c), ServedFile("/site/song1.mp3"));
    ASSERT_TRUE(c.Forward());
    EXPECT_EQ(c.Current()->GetLocation(), url(10));
    while (c.Back()) {
    }
    EXPECT_TRUE(c.IsFirst());
    EXPECT_EQ(c.CurrentIndex(), 9);
    EXPECT_EQ(c.Current()->GetLocation(), url(2));
    (void)c.WaitUntilDone();

    // Opening a new location from there drops the nine newer entries from the
    // history, as a browser drops its forward pages.
    c.GetFile(kWeb + "/site/late1.mp3");
    (void)c.WaitUntilDone();
    EXPECT_EQ(c.CurrentIndex(), 0);
    EXPECT_EQ(c.GetCount(), 2);
    EXPECT_EQ(c.FlushBuffer.GetCount(), 10);
    EXPECT_TRUE(c.IsHasInCache(url(11)));
    EXPECT_EQ(ReadAll(c), ServedFile("/site/late1.mp3"));

    c.SetCurrent(1);
    EXPECT_EQ(c.Current()->GetLocation(), url(2));
    c.Flush();
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.FlushBuffer.GetCount(), 0);
    EXPECT_EQ(c.Current(), nullptr);
    EXPECT_EQ(c.CurrentStream.load(), nullptr);
}

TEST(InternetClient, FolderListingReplayedFromHistory) {
    ScratchDir dir("iclient");
    TICustomInternetClient c(dir.str());
    Events ev;
    ev.Attach(c);
    c.GetDir(kFtp + "/pub/");
    EXPECT_EQ(c.WaitUntilDone(), 0);
    const int first = ev.items.load();
    EXPECT_EQ(first, 3); // a.mp3, readme.txt, sub
    c.GetDir(kFtp + "/pub/");
    EXPECT_TRUE(c.LoadedFromCache);
    (void)c.WaitUntilDone();
    EXPECT_EQ(ev.items.load(), 2 * first);
}

TEST(InternetClient, ListingThatCouldOnlyResumeIsFetchedAgain) {
    // A file whose transfer could resume is taken up from the older copy; a
    // listing is only replayed when it was complete, or its entries would be
    // cut short: it is fetched anew.
    ScratchDir dir("iclient");
    TICustomInternetClient c(dir.str());
    Events ev;
    ev.Attach(c);
    const std::string ftpLog = StateDir() + "/logs/ftp.out";
    auto logins = [&] { return zul::testkit::CountOf(ReadText(ftpLog), "logged in"); };
    const int before = logins();
    c.GetDir(kFtp + "/pub/");
    ASSERT_EQ(c.WaitUntilDone(), 0);
    ASSERT_EQ(ev.items.load(), 3);
    TIHTTPFTPStream* first = c.Current();
    first->Complete = false;
    first->CanResume = true;

    c.GetDir(kFtp + "/pub/");
    EXPECT_FALSE(c.LoadedFromCache);
    EXPECT_EQ(c.WaitUntilDone(), 0);
    EXPECT_EQ(ev.items.load(), 6);
    EXPECT_TRUE(c.Current()->Complete);
    EXPECT_TRUE(zul::testkit::WaitUntil([&] { return logins() >= before + 2; }, 5s, "the second login"))
        << "one login per listing: " << logins() - before;
}

namespace {

// Numbered messages posted to the back window, collected on this thread.
class BackWindowProbe {
  public:
    BackWindowProbe() : old_(BackWindowHandle) { BackWindowHandle = window_.Handle(); }
    ~BackWindowProbe() {
        (void)Numbers();
        BackWindowHandle = old_;
    }
    // "number/flags" of every numbered message box asked for so far.
    std::vector<std::string> Numbers() {
        std::vector<std::string> out;
        MSG m;
        while (
            PeekMessageA(&m, window_.Handle(), WM_ZUL_MESSAGE_BOX_NUM, WM_ZUL_MESSAGE_BOX_NUM, PM_REMOVE)) {
            std::unique_ptr<TNumberedMBRequest> req(reinterpret_cast<TNumberedMBRequest*>(m.wParam));
            out.push_back(std::to_string(req->number) + "/" + std::to_string(req->flags));
        }
        return out;
    }

  private:
    zul::MainThreadCallWindow window_;
    HWND old_;
};

} // namespace

TEST(InternetClient, FinishedTransfersGoToTheCacheAndAFailedStoreIsReported) {
    // A 2 KB cache: the page fits, the 3000-byte file never can. When the
    // client goes, the failure is told with numbered message 2000 and the next
    // stream is still stored, whatever the cache's music and picture switches.
    ScratchDir dir("iclient");
    ScratchDir prog("iclient-prog");
    TMFilesBuffer buffer(prog.str(), CacheSettings{2, false, false, 0});
    BackWindowProbe back;
    const std::string page = kWeb + "/site/links.html?store", song = kWeb + "/site/song1.mp3?store";
    {
        TIInternetClient c(dir.str());
        c.FilesBuffer = &buffer;
        c.GetFile(page);
        ASSERT_EQ(c.WaitUntilDone(), 0);
        c.GetFile(song); // newest first: stored, and refused, before the page
        ASSERT_EQ(c.WaitUntilDone(), 0);
        ASSERT_TRUE(c.Current()->Complete);
    }
    EXPECT_EQ(back.Numbers(), std::vector<std::string>{"2000/" + std::to_string(MB_ICONERROR)});
    EXPECT_FALSE(buffer.IsCached(song));
    ASSERT_TRUE(buffer.IsCached(page));

    // What the client replays from the cache is not stored again when it goes.
    {
        TIInternetClient c(dir.str());
        c.FilesBuffer = &buffer;
        c.GetFile(page);
        EXPECT_TRUE(c.LoadedFromCache);
        (void)c.WaitUntilDone();
        EXPECT_EQ(ReadAll(c), ServedFile("/site/links.html"));
    }
    EXPECT_TRUE(back.Numbers().empty());
    EXPECT_TRUE(buffer.IsCached(page));
}

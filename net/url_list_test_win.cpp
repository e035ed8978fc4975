#include "net/test_servers_win.h" // before windows.h: it brings winsock2.h

#include "net/url_list_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "net/files_buffer_win.h"
#include "protocol/wire.h"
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
using Strings = std::vector<std::string>;

std::string AccessLog() {
    return zul::net::testing::WebClientAccessLog();
}

int Count(const std::string& text, const std::string& what) {
    return zul::testkit::CountOf(text, what);
}

struct Answer {
    Strings folderUrls, folderNames, fileUrls, fileNames;
};

std::unique_ptr<TURLList> MakeList(const std::string& url, const std::string& folder) {
    auto l = std::make_unique<TURLList>(url, TInternetClientOptions{}, nullptr, folder);
    l->FileMask = TURLList::kStreamingFilter;
    return l;
}

} // namespace

TEST(URLList, WebFolderListedByItsLinks) {
    ScratchDir dir("urllist");
    // Other tests of the same servers may have asked for the page before.
    const int earlier = Count(AccessLog(), "GET /site/ 20");
    auto list = MakeList(kWeb + "/site", dir.str());
    EXPECT_EQ(list->BaseURL, kWeb + "/site/");
    EXPECT_EQ(list->URLListMark, 1);
    Answer a;
    ASSERT_EQ(list->GetFirstLevelItems(a.folderUrls, a.folderNames, a.fileUrls, a.fileNames), 0);
    const std::string s = kWeb + "/site/";
    EXPECT_EQ(a.folderUrls,
              (Strings{s + "sub/", s + "page.html", s + "next.html", s + "about.html", s + "frame.html"}));
    EXPECT_EQ(a.folderNames, (Strings{"Sub folder", "A page", "next", "made", "main"}));
    EXPECT_EQ(a.fileUrls,
              (Strings{s + "song1.mp3", s + "song two.mp3", s + "tracks/third.mp3", s + "search.cgi?q=rock",
                       s + "early1.mp3", s + "early2.mp3", s + "late1.mp3", s + "late2.ra", s + "late1.mp3",
                       s + "late2.ra", s + "forced.txt", s + "song1.mp3"}));
    // A link without any text shows its location.
    ASSERT_EQ(a.fileNames.size(), 12u);
    EXPECT_EQ(a.fileNames[0], "First song");
    EXPECT_EQ(a.fileNames[10], s + "forced.txt");
    EXPECT_EQ(a.fileNames[11], s + "song1.mp3");

    // Listed again: answered from the history, without a new request.
    const int gets = Count(AccessLog(), "GET /site/ 20");
    EXPECT_EQ(gets, earlier + 1);
    Answer b;
    ASSERT_EQ(list->GetSubItems(s, b.folderUrls, b.folderNames, b.fileUrls, b.fileNames), 0);
    EXPECT_TRUE(list->LoadedFromCache);
    EXPECT_EQ(b.folderUrls, a.folderUrls);
    EXPECT_EQ(b.fileUrls, a.fileUrls);
    // A request it had made would be in the log before a later one.
    ASSERT_TRUE(zul::net::testing::WebClientLogCaughtUp());
    EXPECT_EQ(Count(AccessLog(), "GET /site/ 20"), gets);
}

TEST(URLList, FtpFolderListsItsFoldersAndMatchingFiles) {
    ScratchDir dir("urllist");
    auto list = MakeList(kFtp + "/pub", dir.str());
    Answer a;
    ASSERT_EQ(list->GetFirstLevelItems(a.folderUrls, a.folderNames, a.fileUrls, a.fileNames), 0);
    EXPECT_EQ(a.folderUrls, Strings{kFtp + "/pub/sub/"});
    EXPECT_EQ(a.folderNames, Strings{"sub"});
    EXPECT_EQ(a.fileUrls, Strings{kFtp + "/pub/a.mp3"}); // readme.txt is not music
    EXPECT_EQ(a.fileNames, Strings{"a.mp3"});
    // The lists are appended to what the caller has.
    ASSERT_EQ(
        list->GetSubItems(list->MakeFullURL("sub"), a.folderUrls, a.folderNames, a.fileUrls, a.fileNames), 0);
    EXPECT_EQ(a.fileUrls, (Strings{kFtp + "/pub/a.mp3", kFtp + "/pub/sub/inner.mp3"}));
}

TEST(URLList, AddressesPathsAndTypes) {
    ScratchDir dir("urllist");
    auto other = MakeList("rdo://radio.example/x", dir.str());
    Answer a;
    EXPECT_EQ(other->GetFirstLevelItems(a.folderUrls, a.folderNames, a.fileUrls, a.fileNames),
              TURLList::kErrorNotWebOrFtp);
    EXPECT_EQ(other->GetSubItems("mms://x/", a.folderUrls, a.folderNames, a.fileUrls, a.fileNames), 1);
    EXPECT_TRUE(a.folderUrls.empty() && a.fileUrls.empty());
    // A later good listing is not failed by the earlier error.
    EXPECT_EQ(other->GetSubItems(kFtp + "/pub/sub/", a.folderUrls, a.folderNames, a.fileUrls, a.fileNames),
              0);
    EXPECT_EQ(a.fileUrls, Strings{kFtp + "/pub/sub/inner.mp3"});

    auto list = MakeList(kWeb + "/music/", dir.str());
    EXPECT_EQ(list->MakeFullURL("rock\\song.mp3"), kWeb + "/music/rock/song.mp3");
    EXPECT_EQ(list->MakeFullURL("\\rock\\"), kWeb + "/music/rock/");
    struct {
        const char* path;
        int type;
    } cases[] = {{"http://h/music/", 1},   {"http://h/music/song.mp3", 2}, {"http://h/find?genre=rock", 1},
                 {"ftp://h/pub/a.mp3", 2}, {"ftp://h/pub/sub", 1},         {"rock/song.ra", 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(list->GetListType(c.path), c.type) << c.path;
        std::string t1 = "x", t2 = "y";
        EXPECT_EQ(list->GetListProperties(c.path, t1, t2), 0);
        EXPECT_EQ(t1, c.type == 2 ? c.path : "") << c.path;
        EXPECT_EQ(t2, "");
    }
    EXPECT_EQ(list->EmptySocket(), 1);
}

TEST(URLList, CachedListingReplaysAfterLoadingFromCacheStatus) {
    ScratchDir prog("urlprog");
    ScratchDir dir("urllist");
    TMFilesBuffer buffer(prog.str(), CacheSettings{1000, true, true, 0});
    const std::string url = kFtp + "/pub/sub/";
    {
        auto list = MakeList(url, dir.str());
        list->FilesBuffer = &buffer;
        Answer a;
        ASSERT_EQ(list->GetFirstLevelItems(a.folderUrls, a.folderNames, a.fileUrls, a.fileNames), 0);
        ASSERT_EQ(a.fileUrls, Strings{url + "inner.mp3"});
        // Leaving, the client stores its finished listing in the cache.
    }
    ASSERT_TRUE(buffer.IsCached(url));

    auto list = MakeList(url, dir.str());
    list->FilesBuffer = &buffer;
    // The status comes before any entry of the replayed listing.
    std::vector<size_t> filesAtStatus;
    list->OnStatus = [&](TICustomInternetClient*, int code, const std::string& text) {
        if (code == 30 && text == "Loading from cache ...") filesAtStatus.push_back(list->FileURLs.size());
    };
    Answer a;
    ASSERT_EQ(list->GetFirstLevelItems(a.folderUrls, a.folderNames, a.fileUrls, a.fileNames), 0);
    EXPECT_TRUE(list->LoadedFromCache);
    EXPECT_EQ(a.fileUrls, Strings{url + "inner.mp3"});
    EXPECT_EQ(filesAtStatus, std::vector<size_t>{0});
}

// A page of endless links (or an FTP folder of endless lines) is not held
// whole: an address longer than a browser takes is passed over, and once the
// listing passes the bounds of a list reply nothing of it is kept.
TEST(URLList, ListingPastItsBoundsKeepsNothing) {
    ScratchDir dir("urlbound");
    auto list = MakeList(kWeb + "/site", dir.str());
    IFILEDATA tooLong;
    tooLong.Kind = kLinkFile;
    tooLong.Name = kWeb + "/" + std::string(static_cast<std::size_t>(peer::kMaxLocationText), 'a') + ".mp3";
    list->AddUrl(tooLong);
    EXPECT_TRUE(list->FileURLs.empty());
    EXPECT_FALSE(list->ListingTooLarge());

    // Folder links of 2000 characters: about 4 KB each as the listing counts them.
    const std::string pad(2000 - kWeb.size() - 8, 'f');
    const std::size_t each = 2 * 2000 + 2 * sizeof(std::string);
    const std::size_t fit = peer::kMaxListReplyBytes / each;
    IFILEDATA folder;
    folder.Kind = kLinkFolder;
    std::size_t added = 0;
    for (; added < 2 * fit && !list->ListingTooLarge(); ++added) {
        std::string number = std::to_string(added);
        number.insert(0, 6 - number.size(), '0');
        folder.Name = kWeb + "/" + number + pad + "/";
        list->AddUrl(folder);
        if (added == fit - 1) {
            EXPECT_EQ(list->FolderURLs.size(), fit);
        }
    }
    EXPECT_TRUE(list->ListingTooLarge());
    EXPECT_EQ(added, fit + 1) << "refused at the first entry past the bound";
    EXPECT_TRUE(list->FolderURLs.empty());
    EXPECT_TRUE(list->FolderNames.empty());
}

// The network cache on a scratch program folder: Content.ini, the size limit
// with eviction, expiry and orphans, and deletes kept inside the program folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/util/ini_image.h"
#include "net/net_cache.h"
#include "testkit/files.h"

namespace zul::net {
namespace {

namespace fs = std::filesystem;
using zul::testkit::Pattern;
using zul::testkit::ScratchDir;
using zul::testkit::WriteFile;

TEST(CacheNames, FileNamesAreSafe) {
    struct Case {
        const char* location;
        const char* name;
    } cases[] = {
        {"http://h.example/music/song.mp3", "song.mp3"},
        {"http://h.example/music/", "music"},
        {".\\Network\\Bob\\Rock\\tune.mp3", "tune.mp3"},
        {"http://h.example/a/..", ""},
        {"http://h.example/a/.", ""},
        {"http://h.example/x/name...", "name"},
        {"http://h.example/x/CON", "_CON"},
        {"http://h.example/x/nul.mp3", "_nul.mp3"},
        {"http://h.example/x/com1.txt", "_com1.txt"},
        {"http://h.example/x/console.mp3", "console.mp3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CacheFileName(c.location), c.name) << c.location;
    // Characters a file name cannot hold never reach the path.
    const std::string odd = CacheFileName(".\\Network\\Bob\\a:b*c?.mp3");
    EXPECT_FALSE(odd.empty());
    EXPECT_EQ(odd.find_first_of(":*?/\\"), std::string::npos) << odd;
}

TEST(CacheNames, InsideFolderIsAPrefixEndingAtASeparator) {
    ScratchDir d("inside");
    const std::string prog = d.file("Prog");
    struct Case {
        std::string path;
        bool inside;
    } cases[] = {
        {prog + "/Cache/a.mp3", true},
        {d.file("PROG") + "/cache/A.MP3", true}, // letter case does not matter
        {prog, false},                           // never the folder itself
        {prog + "/", false},
        {d.file("ProgOther") + "/a.mp3", false}, // same prefix, other folder
        {prog + "/../victim.mp3", false},        // leaves the folder again
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsInsideFolder(c.path, prog), c.inside) << c.path;
}

class NetCache : public ::testing::Test {
  protected:
    ScratchDir dir{"cache"};
    std::string prog = dir.file("Prog");
    std::vector<int> messages;

    std::unique_ptr<TNetCache> Make(CacheSettings s) {
        auto c = std::make_unique<TNetCache>(prog, s);
        c->numberedMessage = [this](int n) { messages.push_back(n); };
        c->pickIndex = [](int) { return 1; }; // the oldest goes first
        return c;
    }
    // A finished download of n bytes.
    std::string Source(const std::string& name, std::size_t n, unsigned seed = 1) {
        const std::string p = dir.file(name);
        WriteFile(p, Pattern(n, seed));
        return p;
    }
    IniImage Index(const TNetCache& c) {
        IniImage ini;
        EXPECT_TRUE(ini.LoadFromFile(c.IndexFile()));
        return ini;
    }
};

TEST_F(NetCache, FoldersLimitAndSwitches) {
    auto c = Make({0, false, false, 0});
    EXPECT_EQ(c->Limit(), 1024000);
    EXPECT_TRUE(fs::is_directory(c->CacheFolder()));
    EXPECT_TRUE(fs::is_directory(c->TempFolder()));

    const std::string src = Source("a.mp3", 100);
    // Music caching off: skipped, unless forced once.
    EXPECT_EQ(c->AddToCache("http://h/a.mp3", src, 100, kCacheMusic), 0);
    EXPECT_FALSE(c->IsCached("http://h/a.mp3"));
    c->SetForceCache(true);
    EXPECT_EQ(c->AddToCache("http://h/a.mp3", src, 100, kCacheMusic), 0);
    EXPECT_TRUE(c->IsCached("http://h/a.mp3"));
    EXPECT_EQ(c->AddToCache("http://h/b.mp3", src, 100, kCacheMusic), 0);
    EXPECT_FALSE(c->IsCached("http://h/b.mp3")); // the force was used up
    // Pictures have their own switch.
    EXPECT_EQ(c->AddToCache("http://h/p.jpg", src, 100, kCachePictures), 0);
    EXPECT_FALSE(c->IsCached("http://h/p.jpg"));
}

TEST_F(NetCache, EachKindFollowsItsOwnSwitch) {
    // The internet client's kind is stored whatever the two switches say, and
    // does not use up a force meant for the next music or picture.
    struct Case {
        bool music, pictures;
        int kind;
        bool cached;
    };
    const Case cases[] = {
        {false, false, kCacheMusic, false},    {true, false, kCacheMusic, true},
        {false, false, kCachePictures, false}, {false, true, kCachePictures, true},
        {true, false, kCachePictures, false},  {false, true, kCacheMusic, false},
        {false, false, kCacheAlways, true},    {true, true, kCacheAlways, true},
    };
    for (const Case& k : cases) {
        ScratchDir d{"kinds"};
        TNetCache c(d.file("Prog"), {1000, k.music, k.pictures, 0});
        const std::string src = Source("k.bin", 10);
        const std::string loc = "http://h/k" + std::to_string(k.kind) + ".bin";
        EXPECT_EQ(c.AddToCache(loc, src, 10, k.kind), 0);
        EXPECT_EQ(c.IsCached(loc), k.cached) << k.music << k.pictures << " kind " << k.kind;
    }

    auto c = Make({1000, false, false, 0});
    c->SetForceCache(true);
    ASSERT_EQ(c->AddToCache("http://h/page.html", Source("p.html", 10), 10, kCacheAlways), 0);
    ASSERT_EQ(c->AddToCache("http://h/m.mp3", Source("m.mp3", 10), 10, kCacheMusic), 0);
    EXPECT_TRUE(c->IsCached("http://h/page.html"));
    EXPECT_TRUE(c->IsCached("http://h/m.mp3")); // the force was still there
}

TEST_F(NetCache, CopiesAreIndexedAndNamesDoNotCollide) {
    auto c = Make({1000, true, true, 0});
    const std::string a = Source("a", 300, 1), b = Source("b", 200, 2), d = Source("d", 100, 3);
    ASSERT_EQ(c->AddToCache("http://one/x/song.mp3", a, 300, kCacheMusic), 0);
    ASSERT_EQ(c->AddToCache("http://two/y/song.mp3", b, 200, kCacheMusic), 0);
    ASSERT_EQ(c->AddToCache(".\\Network\\Bob\\z\\song.mp3", d, 100, kCacheMusic), 0);
    EXPECT_EQ(fs::path(c->GetCachedFilePath("http://one/x/song.mp3")).filename(), "song.mp3");
    EXPECT_EQ(fs::path(c->GetCachedFilePath("http://two/y/song.mp3")).filename(), "0song.mp3");
    EXPECT_EQ(fs::path(c->GetCachedFilePath(".\\Network\\Bob\\z\\song.mp3")).filename(), "1song.mp3");
    EXPECT_EQ(zul::testkit::ReadBytes(c->GetCachedFilePath("http://two/y/song.mp3")), Pattern(200, 2));

    const IniImage ini = Index(*c);
    EXPECT_EQ(ini.ReadString("List", "1", ""), "http://one/x/song.mp3");
    EXPECT_EQ(ini.ReadString("List", "3", ""), ".\\Network\\Bob\\z\\song.mp3");
    EXPECT_EQ(ini.ReadInteger("Buffer Filled Size", "Value", -1), 600);
    EXPECT_EQ(c->FilledSize(), 600);

    // The same location again replaces its copy.
    ASSERT_EQ(c->AddToCache("http://one/x/song.mp3", d, 100, kCacheMusic), 0);
    EXPECT_EQ(c->FilledSize(), 400);
    EXPECT_EQ(Index(*c).ReadSection("List").size(), 3u);
    EXPECT_EQ(Index(*c).ReadString("List", "3", ""), "http://one/x/song.mp3");

    // Names that are no file name are not cached.
    EXPECT_EQ(c->AddToCache("http://h/a/..", a, 300, kCacheMusic), -1);
    // A new object over the same folder reads the filled size back.
    auto again = Make({1000, true, true, 0});
    EXPECT_EQ(again->FilledSize(), 400);
}

TEST_F(NetCache, SmallLimitEvictsTheOldestAndDeletesItsCopy) {
    auto c = Make({1, true, true, 0}); // 1024 bytes
    const std::string s = Source("s", 400);
    ASSERT_EQ(c->AddToCache("http://h/1.mp3", s, 400, kCacheMusic), 0);
    ASSERT_EQ(c->AddToCache("http://h/2.mp3", s, 400, kCacheMusic), 0);
    const std::string first = c->GetCachedFilePath("http://h/1.mp3");
    ASSERT_TRUE(fs::exists(first));
    ASSERT_EQ(c->AddToCache("http://h/3.mp3", s, 400, kCacheMusic), 0);
    EXPECT_FALSE(c->IsCached("http://h/1.mp3"));
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(c->IsCached("http://h/2.mp3"));
    EXPECT_TRUE(c->IsCached("http://h/3.mp3"));
    EXPECT_EQ(c->FilledSize(), 800);
    const IniImage ini = Index(*c);
    EXPECT_EQ(ini.ReadString("List", "1", ""), "http://h/2.mp3");
    EXPECT_EQ(ini.ReadString("List", "2", ""), "http://h/3.mp3");
    EXPECT_EQ(ini.ReadInteger("Buffer Filled Size", "Value", -1), 800);

    // A file larger than the whole cache empties it and then stays alone;
    // the next addition evicts it again.
    const std::string big = Source("big", 2000);
    EXPECT_EQ(c->AddToCache("http://h/big.mp3", big, 2000, kCacheMusic), 0);
    EXPECT_EQ(Index(*c).ReadSection("List").size(), 1u);
    EXPECT_EQ(c->FilledSize(), 2000);
    EXPECT_EQ(c->AddToCache("http://h/4.mp3", s, 400, kCacheMusic), 0);
    EXPECT_FALSE(c->IsCached("http://h/big.mp3"));
    EXPECT_EQ(c->FilledSize(), 400);
}

TEST_F(NetCache, StaleFilledSizeIsRecountedOnTheFirstCall) {
    fs::create_directories(prog + "/Cache");
    WriteFile(prog + "/Cache/Content.ini", "");
    {
        IniImage ini;
        ini.WriteString("Buffer Filled Size", "Value", "5000");
        ASSERT_TRUE(ini.SaveToFile(prog + "/Cache/Content.ini"));
    }
    auto c = Make({1, true, true, 0});
    c->now = [] { return std::chrono::system_clock::now(); };
    EXPECT_EQ(c->FilledSize(), 5000);
    // The first call's expiry check recounts the size from the (empty) list,
    // so a stale size no longer blocks the cache.
    EXPECT_EQ(c->AddToCache("http://h/a.mp3", Source("a", 10), 10, kCacheMusic), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(NetCache, ExpiryRemovesOldMissingAndOrphanedEntries) {
    {
        auto c = Make({1000, true, true, 1});
        ASSERT_EQ(c->AddToCache("http://h/old.mp3", Source("o", 100), 100, kCacheMusic), 0);
        ASSERT_EQ(c->AddToCache("http://h/gone.mp3", Source("g", 50), 50, kCacheMusic), 0);
        fs::remove(c->GetCachedFilePath("http://h/gone.mp3")); // deleted by hand
    }
    fs::create_directories(prog + "/Cache/TempBanner7");
    fs::create_directories(prog + "/Cache/Keep");
    WriteFile(prog + "/Cache/stray.bin", Pattern(10));
    WriteFile(prog + "/Cache/Temp/in-use.tmp", Pattern(10));

    // Three days later a new object runs the check on its first call.
    auto c = Make({1000, true, true, 1});
    const auto later = std::chrono::system_clock::now() + std::chrono::hours(72);
    c->now = [later] { return later; };
    ASSERT_EQ(c->AddToCache("http://h/new.mp3", Source("n", 30), 30, kCacheMusic), 0);

    EXPECT_FALSE(c->IsCached("http://h/old.mp3"));
    EXPECT_FALSE(c->IsCached("http://h/gone.mp3"));
    EXPECT_TRUE(c->IsCached("http://h/new.mp3"));
    EXPECT_FALSE(fs::exists(prog + "/Cache/old.mp3"));
    EXPECT_FALSE(fs::exists(prog + "/Cache/stray.bin"));
    EXPECT_FALSE(fs::exists(prog + "/Cache/TempBanner7"));
    EXPECT_TRUE(fs::exists(prog + "/Cache/Keep"));
    EXPECT_TRUE(fs::exists(prog + "/Cache/Temp/in-use.tmp"));
    EXPECT_TRUE(fs::exists(c->IndexFile()));
    EXPECT_EQ(c->FilledSize(), 30);
    const IniImage ini = Index(*c);
    EXPECT_EQ(ini.ReadSection("List").size(), 1u);
    EXPECT_EQ(ini.ReadInteger("Buffer Filled Size", "Value", -1), 30);

    // Entries that are not yet expired stay.
    auto c2 = Make({1000, true, true, 1});
    ASSERT_EQ(c2->AddToCache("http://h/other.mp3", Source("x", 20), 20, kCacheMusic), 0);
    EXPECT_TRUE(c2->IsCached("http://h/new.mp3"));
}

TEST_F(NetCache, DeletesStayInsideTheProgramFolder) {
    ScratchDir outside("outside");
    const std::string victim = outside.file("victim.mp3");
    const std::string sibling = dir.file("ProgOther");
    fs::create_directories(sibling);
    fs::create_directories(prog);
    WriteFile(victim, Pattern(10));
    WriteFile(sibling + "/v.mp3", Pattern(10));
    WriteFile(prog + "/../traversal.mp3", Pattern(10));
    ASSERT_TRUE(fs::exists(dir.file("traversal.mp3")));

    auto c = Make({1000, true, true, 0});
    {
        IniImage ini;
        const std::pair<std::string, std::string> entries[] = {
            {"http://h/1.mp3", victim},
            {"http://h/2.mp3", sibling + "/v.mp3"},
            {"http://h/3.mp3", prog + "/../traversal.mp3"}};
        int k = 1;
        for (const auto& [loc, path] : entries) {
            ini.WriteString("List", std::to_string(k++), loc);
            ini.WriteString(loc, "Path", path);
        }
        ASSERT_TRUE(ini.SaveToFile(c->IndexFile()));
    }
    c->ClearCache();
    EXPECT_TRUE(Index(*c).ReadSection("List").empty());
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_TRUE(fs::exists(sibling + "/v.mp3"));
    EXPECT_TRUE(fs::exists(dir.file("traversal.mp3")));
}

TEST_F(NetCache, TemporaryPaths) {
    auto c = Make({1000, true, true, 0});
    const std::string first = c->GetTempFilePath("pic.jpg");
    EXPECT_EQ(fs::path(first).filename(), "pic.jpg");
    WriteFile(first, Pattern(1));
    EXPECT_EQ(fs::path(c->GetTempFilePath("pic.jpg")).filename(), "0pic.jpg");
    c->CleanTempFolder();
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::is_directory(c->TempFolder()));
}

} // namespace
} // namespace zul::net

// M3U and PLS playlists as lists of the library, and the elements that
// locations become: names, unique names, one element per location per call.

#include "library/playlist_import.h"

#include "playlist/profile_file.h"
#include "playlist/tests/test_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zul::library {
namespace {

using Entries = std::vector<PlaylistEntry>;

struct ParseCase {
    const char* what;
    std::string text;
    Entries expected;
};

// Paths with one separator (the native build's temporary folder has "/").
std::string Backslashed(std::string p) {
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

TEST(PlaylistEntries, LocationsResolveAgainstThePlaylistFolderAndDevicesAreRefused) {
    const std::string longName(270, 'a');
    // URLs of 259 and of 260 characters.
    const std::string longestURL = "http://h/" + std::string(250, 'a');
    const std::string tooLongURL = longestURL + "a";
    struct Case {
        std::string raw, expected;
    } cases[] = {
        {"music\\a.mp3", "D:\\lists\\music\\a.mp3"},
        {"  music/a.mp3", "D:\\lists\\music\\a.mp3"},
        {"\t\x01 song.mp3 ",
         "D:\\lists\\song.mp3 "}, // leading control characters and blanks go, trailing stay
        {"..\\other\\b.mp3", "D:\\other\\b.mp3"},
        {"..\\..\\..\\c.mp3", "D:\\c.mp3"}, // never above the root
        {".\\x\\.\\y.mp3", "D:\\lists\\x\\y.mp3"},
        {"C:\\Music\\x.mp3", "C:\\Music\\x.mp3"},
        {"\\root.mp3", "D:\\root.mp3"},
        {"d:rel.mp3", "D:\\lists\\rel.mp3"},
        {"E:rel.mp3", "E:\\rel.mp3"},
        {"\\\\server\\share\\s.mp3", "\\\\server\\share\\s.mp3"},
        {"http://host:8000/a%20b.mp3", "http://host:8000/a%20b.mp3"},
        {"https://radio.example/stream", "https://radio.example/stream"},
        {"mms://host/live", "mms://host/live"},
        {"http://user:pw@[::1]:8000/x?q=1", "http://user:pw@[::1]:8000/x?q=1"},
        {"http://host/M\xFCsik \xE9t\xE9.mp3",
         "http://host/M\xFCsik \xE9t\xE9.mp3"}, // the code page's letters
        {longestURL, longestURL},
        {"# a comment", "D:\\lists\\# a comment"},
        {"a\x02"
         "b.mp3",
         "D:\\lists\\ab.mp3"},
        // refused
        {"", ""},
        {"   ", ""},
        {"CON", ""},
        {"nul.mp3", ""},
        {"music\\COM1.txt", ""},
        {"lpt1 .mp3", ""},
        {"\\\\.\\PhysicalDrive0", ""},
        {"\\\\?\\GLOBALROOT\\Device\\x", ""},
        {"//./pipe/x", ""},
        {"a.mp3:hidden", ""},
        {"#EXTVLCOPT:network-caching=1000", ""},
        {"a*.mp3", ""},
        {"\\\\server", ""},
        {"\\\\server\\\\x.mp3", ""},
        {"//srv:1/share/x.mp3", ""},
        {longName, ""},
        {tooLongURL, ""},
        {"http://\xFE\xFE\xFE/a.mp3", ""}, // no server has such a name
        {"http://ho st/a.mp3", ""},
        {"http:///a.mp3", ""},
        {"http://?x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryLocation(c.raw, "D:\\lists"), c.expected) << "[" << c.raw << "]";
    EXPECT_EQ(EntryLocation("a.mp3", "D:\\"), "D:\\a.mp3");
    EXPECT_EQ(PlaylistFolder("D:\\lists\\x.m3u"), "D:\\lists");
    EXPECT_EQ(PlaylistFolder("D:\\x.m3u"), "D:\\");
    EXPECT_EQ(PlaylistFolder("D:x.m3u"), "D:");
}

TEST(PlaylistEntries, KindsByExtension) {
    struct Case {
        const char* name;
        PlaylistKind kind;
    } cases[] = {{"a.m3u", PlaylistKind::M3U}, {"B.M3U", PlaylistKind::M3U},
                 {"c.Pls", PlaylistKind::PLS}, {"d.m3u8", PlaylistKind::None},
                 {"m3u", PlaylistKind::None},  {"e.pls.mp3", PlaylistKind::None}};
    for (const auto& c : cases)
        EXPECT_EQ(PlaylistKindOf(c.name), c.kind) << c.name;
}

TEST(PlaylistEntries, M3ULinesInEveryEndingAndBothForms) {
    const std::string f = "D:\\lists";
    const ParseCase cases[] = {
        {"extended, CRLF",
         "#EXTM3U\r\n#EXTINF:215,Artist - Song\r\nmusic\\a.mp3\r\nb.mp3\r\n",
         {{"D:\\lists\\music\\a.mp3", "Artist - Song", 215000}, {"D:\\lists\\b.mp3", "", 0}}},
        {"plain, LF, no header", "a.mp3\nb.mp3", {{"D:\\lists\\a.mp3", "", 0}, {"D:\\lists\\b.mp3", "", 0}}},
        {"CR only and empty lines",
         "a.mp3\r\r\rb.mp3\r",
         {{"D:\\lists\\a.mp3", "", 0}, {"D:\\lists\\b.mp3", "", 0}}},
        {"mixed endings",
         "a.mp3\r\nb.mp3\nc.mp3\rd.mp3",
         {{"D:\\lists\\a.mp3", "", 0},
          {"D:\\lists\\b.mp3", "", 0},
          {"D:\\lists\\c.mp3", "", 0},
          {"D:\\lists\\d.mp3", "", 0}}},
        {"length -1 and leading blanks of the title kept",
         "#EXTINF:-1, Radio\nhttp://h/s",
         {{"http://h/s", " Radio", -1000}}},
        {"no comma: the whole line from the marker, length -1",
         "x#EXTINF:99 Title\na.mp3",
         {{"D:\\lists\\a.mp3", "#EXTINF:99 Title", -1000}}},
        {"not a number", "#EXTINF:abc,T\na.mp3", {{"D:\\lists\\a.mp3", "T", -1000}}},
        {"two information lines: the second counts",
         "#EXTINF:1,One\n#EXTINF:2,Two\na.mp3\nb.mp3",
         {{"D:\\lists\\a.mp3", "Two", 2000}, {"D:\\lists\\b.mp3", "", 0}}},
        {"a length beyond 32 bits of milliseconds",
         "#EXTINF:99999999999,Long\na.mp3",
         {{"D:\\lists\\a.mp3", "Long", -1000}}},
        {"header anywhere in a line, byte order mark",
         "\xEF\xBB\xBF#EXTM3U\nx #EXTM3U y\na.mp3",
         {{"D:\\lists\\a.mp3", "", 0}}},
        {"a refused entry takes its information line along",
         "#EXTINF:5,Dev\nCON\nb.mp3",
         {{"D:\\lists\\b.mp3", "", 0}}},
        {"a URL past the length of a path, its server bytes above 0x7F, refused",
         "#EXTINF:5,Far\nhttp://" + std::string(300, '\xFE') + "/a.mp3\nb.mp3",
         {{"D:\\lists\\b.mp3", "", 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseM3U(c.text, f), c.expected) << c.what;
}

TEST(PlaylistEntries, PlsEntriesUpToTheirCount) {
    const std::string f = "D:\\lists";
    const ParseCase cases[] = {
        {"gaps: File2 empty, File3 beyond the count",
         "[playlist]\nNumberOfEntries=2\nFile1=a.mp3\nTitle1=A\nLength1=10\nFile2=\nFile3=c.mp3\n",
         {{"D:\\lists\\a.mp3", "A", 10000}}},
        {"no title and no length",
         "[playlist]\nNumberOfEntries=3\nFile2=b.mp3\n",
         {{"D:\\lists\\b.mp3", "", 0}}},
        {"letter case of section and keys",
         "[PlayList]\nnumberofentries=1\nfile1=http://h:8000/\ntitle1=Radio\nlength1=-1\n",
         {{"http://h:8000/", "Radio", -1000}}},
        {"entries in number order, not file order",
         "[playlist]\nFile2=b.mp3\nFile1=a.mp3\nNumberOfEntries=2\n",
         {{"D:\\lists\\a.mp3", "", 0}, {"D:\\lists\\b.mp3", "", 0}}},
        {"count not a number", "[playlist]\nNumberOfEntries=x\nFile1=a.mp3\n", {}},
        {"no count", "[playlist]\nFile1=a.mp3\n", {}},
        {"a length that is not a number",
         "[playlist]\nNumberOfEntries=1\nFile1=a.mp3\nLength1=3:20\n",
         {{"D:\\lists\\a.mp3", "", 0}}},
        {"a huge count and keys with leading zeros",
         "[playlist]\nNumberOfEntries=2147483647\nFile01=x.mp3\nFile7=g.mp3\n",
         {{"D:\\lists\\g.mp3", "", 0}}},
        {"other sections ignored", "[other]\nNumberOfEntries=1\nFile1=a.mp3\n", {}},
        {"a device entry",
         "[playlist]\nNumberOfEntries=2\nFile1=aux\nFile2=b.mp3\n",
         {{"D:\\lists\\b.mp3", "", 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePLS(c.text, f), c.expected) << c.what;
}

// Playlists as common players write them, written here by hand in their forms.
TEST(PlaylistEntries, PlaylistsOfCommonPlayers) {
    const std::string winampM3u = "#EXTM3U\r\n"
                                  "#EXTINF:215,Some Artist - First Song\r\n"
                                  "C:\\Music\\Some Artist\\01 First Song.mp3\r\n"
                                  "#EXTINF:187,Some Artist - Second Song\r\n"
                                  "Some Artist\\02 Second Song.mp3\r\n";
    EXPECT_EQ(
        ParseM3U(winampM3u, "E:\\Playlists"),
        (Entries{{"C:\\Music\\Some Artist\\01 First Song.mp3", "Some Artist - First Song", 215000},
                 {"E:\\Playlists\\Some Artist\\02 Second Song.mp3", "Some Artist - Second Song", 187000}}));
    const std::string mediaPlayerM3u = "#EXTM3U\n"
                                       "#EXTINF:200,Band - Track\n"
                                       "#EXTVLCOPT:start-time=10\n"
                                       "../Music/Band/track.ogg\n"
                                       "#EXTINF:-1,Night Radio\n"
                                       "http://radio.example:8000/night\n";
    EXPECT_EQ(ParseM3U(mediaPlayerM3u, "E:\\Playlists"),
              (Entries{{"E:\\Music\\Band\\track.ogg", "Band - Track", 200000},
                       {"http://radio.example:8000/night", "Night Radio", -1000}}));
    const std::string winampPls = "[playlist]\r\n"
                                  "File1=C:\\Music\\a.mp3\r\n"
                                  "Title1=Artist - A\r\n"
                                  "Length1=180\r\n"
                                  "File2=b.mp3\r\n"
                                  "Title2=Artist - B\r\n"
                                  "Length2=95\r\n"
                                  "NumberOfEntries=2\r\n"
                                  "Version=2\r\n";
    EXPECT_EQ(ParsePLS(winampPls, "E:\\Playlists"), (Entries{{"C:\\Music\\a.mp3", "Artist - A", 180000},
                                                             {"E:\\Playlists\\b.mp3", "Artist - B", 95000}}));
    const std::string radioPls = "[playlist]\n"
                                 "numberofentries=2\n"
                                 "File1=http://stream.example:8010/\n"
                                 "Title1=(#1 - 12/500) Example FM\n"
                                 "Length1=-1\n"
                                 "File2=http://backup.example:8010/\n"
                                 "Title2=(#2 - 3/500) Example FM\n"
                                 "Length2=-1\n"
                                 "Version=2\n";
    EXPECT_EQ(ParsePLS(radioPls, "E:\\Playlists"),
              (Entries{{"http://stream.example:8010/", "(#1 - 12/500) Example FM", -1000},
                       {"http://backup.example:8010/", "(#2 - 3/500) Example FM", -1000}}));
}

TEST(ElementNames, DisplayMappingAndKeepableNames) {
    struct Case {
        const char* in;
        bool underscore, space20;
        const char* mapped;
    } cases[] = {
        {"my_song[live].mp3", true, false, "my song(live).mp3"},
        {"my_song[live].mp3", false, false, "my_song(live).mp3"},
        {"a%2520b", false, true, "a%2520b"},
        {"a%20%20b", false, true, "a  b"},
        {"%2020", false, true, " 20"},
        {"a%20b", false, false, "a%20b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapDisplayName(c.in, c.underscore, c.space20), c.mapped) << c.in;
    EXPECT_EQ(KeepableElementName(" AC\\DC\t- Song "), "AC-DC- Song");
    EXPECT_EQ(KeepableElementName("\x01\x02"), std::nullopt);
    EXPECT_EQ(KeepableElementName("   "), std::nullopt);
    EXPECT_EQ(LocationKey("http://h/a Content Type: audio/mpeg"), "http://h/a");
    EXPECT_EQ(NameFromLocation("http://h/dir/song.mp3"), "song.mp3");
    EXPECT_EQ(NameFromLocation("C:\\Music\\x.mp3"), "x.mp3");
    EXPECT_EQ(NameFromLocation("plain"), "plain");
}

class ImportTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        Write(L("_Lists"), "[List]\r\n");
        Write(L("dirinfo.di"), "[List]\r\n1=Mix\r\n");
        Write(L("Mix"), "[List]\r\n1=Song.mp3\r\n\r\n[Song.mp3]\r\nPath=C:\\old\\Song.mp3\r\n");
        Mkdir(prog + "\\pl");
    }
    std::string Playlist(const std::string& name, const std::string& text) {
        const std::string p = prog + "\\pl\\" + name;
        Write(p, text);
        return p;
    }
    std::vector<std::string> Values(const std::string& file, const std::string& section) {
        plist::ProfileFile ini;
        EXPECT_TRUE(ini.Load(file));
        std::vector<std::string> out;
        for (const auto& [k, v] : ini.SectionPairs(section))
            out.push_back(v);
        return out;
    }
    AddingCall call;
};

TEST_F(ImportTest, ElementNamesAreUniqueInTheListAndLocationsCountOncePerCall) {
    TPList list(L("Mix"), 0, kKindUnclassified, 3);
    ASSERT_EQ(list.GetKind(), kKindList);
    call.options.readTitles = 1;
    int reads = 0;
    call.readTitle = [&](const std::string& key) {
        ++reads;
        return key == "C:\\t\\titled.mp3" ? std::string("Read Title") : std::string();
    };
    ListBatch batch(list, call);
    EXPECT_EQ(batch.Add("C:\\a\\Song.mp3", "", 0)->Name, "0Song.mp3") << "the list holds Song.mp3";
    EXPECT_EQ(batch.Add("C:\\b\\song.mp3", "", 0)->Name, "10song.mp3") << "names compare without case";
    EXPECT_FALSE(batch.Add("c:\\A\\SONG.MP3", "", 0)) << "the same location in other letters";
    EXPECT_EQ(batch.Add("C:\\t\\titled.mp3", "", 0)->Name, "Read Title");
    EXPECT_EQ(batch.Add("C:\\t\\given.mp3", "Given [Live]", 215000)->AdvProp.PlayLength, 215000);
    EXPECT_FALSE(batch.Add("", "x", 0));
    const auto first = batch.Add("http://h/s Content Type: audio/mpeg", "", 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Path, "http://h/s Content Type: audio/mpeg") << "the first full text is stored";
    EXPECT_FALSE(batch.Add("http://h/s Content Type: audio/x-mpeg", "", 0));
    EXPECT_EQ(batch.Add("C:\\ctl\\x.mp3", "\x01\x02", 0)->Name, "x.mp3") << "a title that leaves no name";
    EXPECT_EQ(reads, 4) << "titles are read only for elements without one";
    ASSERT_TRUE(batch.Write());

    TPList again(L("Mix"), 0, kKindUnclassified, 0);
    std::vector<std::string> names;
    for (const auto& e : again.elements)
        names.push_back(e.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Song.mp3", "0Song.mp3", "10song.mp3", "Read Title",
                                               "Given (Live)", "s", "x.mp3"}));
    EXPECT_EQ(again.elements[0].Path, "C:\\old\\Song.mp3") << "the elements there before stay";
    EXPECT_EQ(again.elements[2].Path, "C:\\b\\song.mp3");
}

TEST_F(ImportTest, TitlesAreNotReadOnDemandAndANameTakenEveryWayIsRefused) {
    TPList list(L("Mix"), 0, kKindUnclassified, 3);
    call.options.readTitles = 2;
    call.readTitle = [](const std::string&) -> std::string {
        ADD_FAILURE() << "no title is read at adding time on demand";
        return "x";
    };
    // Song.mp3 and every name the numbers make are taken.
    std::string taken = "Song.mp3";
    for (int n = 0; n < kUniqueNameTries; ++n) {
        taken = std::to_string(n) + taken;
        list.listNames.push_back(taken);
    }
    ListBatch batch(list, call);
    EXPECT_FALSE(batch.Add("C:\\x\\Song.mp3", "", 0)) << "the element would share a section";
    EXPECT_EQ(batch.Add("C:\\x\\Other.mp3", "", 0)->Name, "Other.mp3");
}

TEST_F(ImportTest, PlaylistsBecomeListsOfTheirOwnAndAListFileTurnsIntoAFolder) {
    const std::string m3u =
        Playlist("Road Trip.m3u", "#EXTM3U\r\n#EXTINF:215,Artist - Song\r\nmusic\\a.mp3\r\n"
                                  "#EXTINF:-1,Radio [HQ]\r\nhttp://h/r\r\n");
    const std::string pls =
        Playlist("Radio.pls", "[playlist]\nNumberOfEntries=2\nFile1=http://h/r\nFile2=b.mp3\n");
    TPList target(L("Mix"), 0, kKindUnclassified, 3);
    ListBatch batch(target, call);
    const ImportOutcome one = ImportPlaylist(m3u, m3u, target, true, batch, call);
    EXPECT_EQ(target.GetKind(), kKindFolder);
    ASSERT_TRUE(one.childMade);
    EXPECT_EQ(one.childName, "Road Trip");
    ASSERT_EQ(one.elements.size(), 2u);
    EXPECT_EQ(one.elements[0].Name, "Artist - Song");
    EXPECT_EQ(Backslashed(one.elements[0].Path), Backslashed(prog + "\\pl\\music\\a.mp3"));
    EXPECT_EQ(one.elements[0].AdvProp.PlayLength, 215000);
    EXPECT_EQ(one.elements[1].Name, "Radio (HQ)");
    const ImportOutcome two = ImportPlaylist(pls, pls, target, true, batch, call);
    ASSERT_EQ(two.elements.size(), 1u) << "the radio came with the first playlist";
    EXPECT_EQ(Backslashed(two.elements[0].Path), Backslashed(prog + "\\pl\\b.mp3"));
    const ImportOutcome again = ImportPlaylist(m3u, m3u, target, true, batch, call);
    EXPECT_EQ(again.childName, "0Road Trip");
    EXPECT_TRUE(again.elements.empty()) << "its entries were added in this call";
    ASSERT_TRUE(batch.Write()) << "the target's own write keeps the child lists";

    EXPECT_EQ(Values(L("Mix\\dirinfo.di"), "List"),
              (std::vector<std::string>{"Road Trip", "Radio", "0Road Trip"}));
    EXPECT_EQ(Values(L("Mix\\_Mix"), "List"), (std::vector<std::string>{"Song.mp3"}))
        << "the list's own elements";
    EXPECT_EQ(Values(L("Mix\\Road Trip"), "List"), (std::vector<std::string>{"Artist - Song", "Radio (HQ)"}));
    EXPECT_EQ(Values(L("Mix\\Radio"), "List"), (std::vector<std::string>{"b.mp3"}));
    EXPECT_TRUE(Values(L("Mix\\0Road Trip"), "List").empty());
}

TEST_F(ImportTest, EntriesJoinTheTargetAndUnreadablePlaylistsAddNothing) {
    const std::string m3u = Playlist("a.m3u", "x.mp3\nnul\ny.mp3\n");
    TPList target(L("Mix"), 0, kKindUnclassified, 3);
    ListBatch batch(target, call);
    EXPECT_EQ(ImportPlaylist(m3u, m3u, target, false, batch, call).elements.size(), 2u);
    EXPECT_FALSE(
        ImportPlaylist(prog + "\\pl\\missing.m3u", "missing.m3u", target, false, batch, call).childMade);
    EXPECT_TRUE(ImportPlaylist(prog + "\\pl\\missing.pls", "missing.pls", target, false, batch, call)
                    .elements.empty());
    EXPECT_TRUE(ImportPlaylist("http://h/list.m3u", "list.m3u", target, false, batch, call).elements.empty());
    const ImportOutcome unread =
        ImportPlaylist(prog + "\\pl\\gone.m3u", "gone.m3u", target, true, batch, call);
    EXPECT_TRUE(unread.childMade) << "the child list is made before the playlist is read";
    EXPECT_TRUE(unread.elements.empty());
    ASSERT_TRUE(batch.Write());
    EXPECT_EQ(Values(L("Mix\\_Mix"), "List"), (std::vector<std::string>{"Song.mp3", "x.mp3", "y.mp3"}));
    EXPECT_TRUE(Values(L("Mix\\gone"), "List").empty());
    EXPECT_EQ(PlaylistListName("C:\\x\\CON.m3u"), "Playlist");
    EXPECT_EQ(PlaylistListName("C:\\x\\a:b?.pls"), "a-b-");
    EXPECT_EQ(PlaylistListName("..m3u"), "Playlist");
}

TEST_F(ImportTest, PlaylistsNamedInPlaylistsAddTheirEntriesInPlaceAndAreReadOnce) {
    Mkdir(prog + "\\pl\\sub");
    // a names itself and b; b (in another folder) names c and a; c names b.
    const std::string a = Playlist("a.m3u", "x.mp3\r\nsub\\b.m3u\r\na.m3u\r\ny.mp3\r\n");
    Playlist("sub\\b.m3u", "#EXTINF:3,Zed\r\nz.mp3\r\n..\\c.pls\r\n..\\a.m3u\r\n");
    Playlist("c.pls", "[Playlist]\nnumberofentries=3\nfile1=w.mp3\nFILE2=sub\\b.m3u\nFile3=gone.m3u\n");
    TPList target(L("Mix"), 0, kKindUnclassified, 3);
    ListBatch batch(target, call);
    const ImportOutcome outcome = ImportPlaylist(a, a, target, false, batch, call);
    std::vector<std::string> paths;
    for (const TPListElem& e : outcome.elements)
        paths.push_back(Backslashed(e.Path));
    const std::string pl = Backslashed(prog + "\\pl\\");
    EXPECT_EQ(paths, (std::vector<std::string>{pl + "x.mp3", pl + "sub\\z.mp3", pl + "w.mp3", pl + "y.mp3"}));
    ASSERT_EQ(outcome.elements.size(), 4u);
    EXPECT_EQ(outcome.elements[1].Name, "Zed") << "a nested entry keeps its title";
    // A playlist given again at the top of the same call still adds nothing twice.
    EXPECT_TRUE(ImportPlaylist(a, a, target, false, batch, call).elements.empty());
}

} // namespace
} // namespace zul::library

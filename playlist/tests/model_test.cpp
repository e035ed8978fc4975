#include "playlist/library_fs.h"
#include "playlist/net_inf.h"
#include "playlist/profile_file.h"
#include "playlist/tests/test_library.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using plist::ProfileFile;

// Library used by most tests:
//   Lists: dirinfo [Rock, Best]; own list [f1]
//   Rock: folder, dirinfo [Old], own list [r1]; Rock\Old: own list [o1, o2]
//   Best: list file [s1, s2] with full properties
class Model : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        Write(L("dirinfo.di"),
              "[List]\r\n1=Rock\r\n2=Best\r\n\r\n[Rock]\r\nIcon=#\\rock.ico\r\nImage=r.bmp\r\n"
              "AdvProp=1;-1;-1;500\r\n\r\n[Best]\r\nIcon=best.ico\r\nPath=C:\\nope\r\n"
              "AdvProp=;;;900\r\n");
        Write(L("_Lists"), "[List]\r\n1=f1\r\n\r\n[f1]\r\nPath=C:\\f1.mp3\r\nDescription=f1\r\n");
        Folder(L("Rock"), "[List]\r\n1=Old\r\n",
               "[List]\r\n1=r1\r\n\r\n[r1]\r\nPath=#\\r1.mp3\r\nDescription=r1\r\n");
        Folder(L("Rock\\Old"), "[List]\r\n",
               "[List]\r\n1=o1\r\n2=o2\r\n\r\n[o1]\r\nPath=o1.mp3\r\n\r\n"
               "[o2]\r\nPath=o2.mp3\r\n");
        Write(L("Best"), "[List]\r\n1=s1\r\n2=s2\r\n\r\n[s1]\r\nPath=s1.mp3\r\nDescription=First song\r\n"
                         "Image=s1.bmp\r\nHTML=s1.htm\r\nIcon=s1.ico\r\nAdvProp=2;-1;-1;95000\r\n\r\n"
                         "[s2]\r\nPath=$\\s2.mp3\r\n");
    }
    static std::vector<std::string> Names(const std::vector<TPListElem>& v) {
        std::vector<std::string> r;
        for (const auto& e : v)
            r.push_back(e.Name);
        return r;
    }
};

TEST_F(Model, ClassifiesLibraryPaths) {
    Write(L("Rock\\Empty"), "[List]\r\n\r\n[hollow]\r\n");
    struct Case {
        std::string path;
        int kind;
    } cases[] = {
        {L(""), 0},
        {L("Rock"), 0},
        {L("Best"), 1},
        {L("Best\\s1"), 2},
        {L("Best\\missing"), -1},
        {L("Rock\\r1"), 2},             // an element of the folder's own list file
        {L("Rock\\Empty\\hollow"), -1}, // a section without keys is no element
        {L("Rock\\..\\Best"), -1},
        {prog + "\\Listsx\\Best", -1},
        {prog + "\\LISTS\\Best", -1}, // the root is compared with its letter case
        {prog, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPList::GetPathKind(c.path), c.kind) << c.path;
}

TEST_F(Model, NetworkPathsAreAnotherUsersFilesAndUrls) {
    for (const char* path : {".\\Network\\Link\\a.mp3", "http://h/a.mp3", "HTTPS://h/a.mp3", "ftp://h/a.mp3",
                             "rdo://h/", "zul://1/a", "mms://h/a"})
        EXPECT_TRUE(IsNetworkPath(path)) << path;
    for (const char* path : {"C:\\music\\a.mp3", "https.mp3", "httpx://h"})
        EXPECT_FALSE(IsNetworkPath(path)) << path;
}

// What each load mode reads, by node kind.
TEST_F(Model, LoadModesReadWhatTheyPromise) {
    struct Expect {
        int mode;
        std::string path;
        int kind;
        std::vector<std::string> folders, listNames, elems;
        bool icon, pathKey, image, adv;
    } cases[] = {
        {0, L(""), 0, {"Rock", "Best"}, {"f1"}, {"Rock", "Best", "f1"}, true, true, true, false},
        {1, L(""), 0, {"Rock"}, {}, {}, false, false, false, false},
        {2, L(""), 0, {}, {}, {}, false, false, false, false},
        {3, L(""), 0, {"Rock", "Best"}, {"f1"}, {}, false, false, false, false},
        {5, L(""), 0, {"Rock", "Best"}, {}, {}, false, false, false, false},
        {6, L(""), 0, {"Rock", "Best"}, {"f1"}, {"Rock", "Best", "f1"}, true, true, true, false},
        {7, L(""), 0, {"Rock", "Best"}, {"f1"}, {"Rock", "Best", "f1"}, true, true, true, false},
        {8, L(""), 0, {"Rock", "Best"}, {"f1"}, {"Rock", "Best", "f1"}, true, true, false, false},
        {9, L(""), 0, {"Rock", "Best"}, {"f1"}, {"Rock", "Best", "f1"}, true, true, false, true},
        {0, L("Best"), 1, {}, {"s1", "s2"}, {"s1", "s2"}, true, true, true, false},
        {1, L("Best"), 1, {}, {"s1"}, {}, false, false, false, false},
        {3, L("Best"), 1, {}, {"s1", "s2"}, {}, false, false, false, false},
        {5, L("Best"), 1, {}, {}, {}, false, false, false, false},
        {8, L("Best"), 1, {}, {"s1", "s2"}, {"s1", "s2"}, true, true, false, false},
        {9, L("Best"), 1, {}, {"s1", "s2"}, {"s1", "s2"}, true, true, false, true},
        {0, L("Best\\s1"), 2, {}, {}, {}, false, false, false, false},
        {0, L("Nowhere"), -1, {}, {}, {}, false, false, false, false},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " " + c.path);
        TPList n(c.path, 0, 3, static_cast<std::int8_t>(c.mode));
        EXPECT_EQ(n.kind, c.kind);
        EXPECT_EQ(n.folderNames, c.folders);
        EXPECT_EQ(n.listNames, c.listNames);
        EXPECT_EQ(Names(n.elements), c.elems);
        for (std::size_t i = 0; i < n.elements.size(); ++i)
            EXPECT_EQ(n.GetChildKind(static_cast<int>(i)), i < n.folderNames.size() ? 0 : 2);
        if (n.elements.empty()) continue;
        // The entry with every key present: Rock in the root (folder entry, has Icon,
        // Image and AdvProp), s1 in Best.
        const TPListElem& e = n.elements[0];
        EXPECT_EQ(!e.Icon.empty(), c.icon);
        EXPECT_EQ(!e.Image.empty(), c.image);
        EXPECT_EQ(!IsAdvPropUnset(e.AdvProp), c.adv);
        // Path of a list entry (f1 in the root, s2 in Best); a folder entry (Best
        // in the root has a Path key) gets one only in the full modes.
        EXPECT_EQ(!n.elements.back().Path.empty(), c.pathKey);
        if (c.path == L("")) {
            EXPECT_EQ(!n.elements[1].Path.empty(), c.image);
        }
        EXPECT_EQ(n.elements[0].ListPath, c.path);
    }
    TPList root(L(""), 0, 3, 0);
    EXPECT_EQ(root.elements[0].Icon, prog + "\\rock.ico"); // "#" expanded
    TPList best(L("Best"), 0, 3, 0);
    EXPECT_EQ(best.elements[1].Path, data + "\\s2.mp3"); // "$" expanded
}

TEST_F(Model, ProbeFallsBackToLaterKeysAndReadsOwnProperties) {
    Folder(L("Gap"), "[List]\r\n2=Sub\r\n3=Other\r\n", "[List]\r\n5=e5\r\n6=e6\r\n");
    TPList probe(L("Gap"), 0, 3, 1);
    EXPECT_EQ(probe.folderNames, (std::vector<std::string>{"Sub"}));
    EXPECT_EQ(probe.listNames, (std::vector<std::string>{"e5"}));
    ASSERT_EQ(probe.elements.size(), 2u);
    EXPECT_EQ(probe.elements[0].ListPath, L("Gap"));
    EXPECT_TRUE(probe.elements[0].Path.empty());

    TPList folderProps(L("Rock"), 0, 3, 4);
    EXPECT_EQ(folderProps.Icon, prog + "\\rock.ico");
    EXPECT_EQ(folderProps.AdvProp, TAdvProp(1, -1, -1, 500));
    TPList elemProps(L("Best\\s1"), 0, 3, 4);
    EXPECT_EQ(elemProps.Path, "s1.mp3");
    EXPECT_EQ(elemProps.HTML, "s1.htm");
    EXPECT_EQ(elemProps.AdvProp, TAdvProp(2, -1, -1, 95000));
    TPList ownElem(L("Rock\\r1"), 0, 3, 4);
    EXPECT_EQ(ownElem.Path, prog + "\\r1.mp3");
}

TEST_F(Model, ReadsAListSectionLongerThanAnyFixedBuffer) {
    std::string text = "[List]\r\nno equals sign here\r\n";
    TStringList want;
    for (int i = 1; i <= 3000; ++i) {
        const std::string name = "A fairly long song title number " + std::to_string(i);
        text += std::to_string(i) + "=" + name + "\r\n";
        want.push_back(name);
    }
    ASSERT_GT(text.size(), 60000u);
    Write(L("Huge"), text);
    TStringList got;
    EXPECT_EQ(TPList::ReadListSectionValues(L("Huge"), got), 1);
    EXPECT_EQ(got, want);
    TPList node(L("Huge"), 0, 3, 3);
    EXPECT_EQ(node.listNames.size(), 3000u);

    // And written back whole in one go.
    ASSERT_EQ(WriteListSection(L("Huge2"), want, nullptr, nullptr), 1);
    TStringList again;
    (void)TPList::ReadListSectionValues(L("Huge2"), again);
    EXPECT_EQ(again, want);
}

TEST_F(Model, WriteListSectionReplacesTheSectionAndDescribes) {
    std::vector<TPListElem> describe(1);
    describe[0].Name = "s9";
    describe[0].Path = "C:\\s9.mp3";
    const TStringList erase = {"s2"};
    ASSERT_EQ(WriteListSection(L("Best"), {"s9", "s1"}, &erase, &describe), 1);
    EXPECT_EQ(Read(L("Best")),
              "[List]\r\n1=s9\r\n2=s1\r\n\r\n[s1]\r\nPath=s1.mp3\r\nDescription=First song\r\n"
              "Image=s1.bmp\r\nHTML=s1.htm\r\nIcon=s1.ico\r\nAdvProp=2;-1;-1;95000\r\n\r\n"
              "[s9]\r\nDescription=s9\r\nPath=C:\\s9.mp3\r\n");
    ASSERT_EQ(WriteListSection(L("Best"), {}, nullptr, nullptr), 1);
    TPList n(L("Best"), 0, 3, 0);
    EXPECT_EQ(n.kind, 1);
    EXPECT_TRUE(n.listNames.empty());
}

TEST_F(Model, PlayOrderWalksOwnEntriesThenChildrenRecursively) {
    Folder(L("Mix"), "[List]\r\n1=Best\r\n2=Old\r\n", "[List]\r\n1=f1\r\n\r\n[f1]\r\nPath=f1.mp3\r\n");
    Write(L("Mix\\Best"), "[List]\r\n1=s1\r\n2=s2\r\n\r\n[s1]\r\nPath=a\r\n\r\n[s2]\r\nPath=b\r\n");
    Folder(L("Mix\\Old"), "[List]\r\n1=Older\r\n", "[List]\r\n");
    Write(L("Mix\\Old\\Older"), "[List]\r\n1=o1\r\n2=o2\r\n\r\n[o1]\r\nPath=c\r\n\r\n[o2]\r\nPath=d\r\n");
    TPList mix(L("Mix"), 0, 3, 0);
    mix.BuildPlayOrder();
    EXPECT_EQ(Names(mix.playOrder), (std::vector<std::string>{"f1", "s1", "s2", "o1", "o2"}));
    EXPECT_EQ(mix.playCount, 5);
    EXPECT_EQ(mix.playOrder[3].ListPath, L("Mix\\Old\\Older"));

    TPList one(L("Best\\s1"), 0, 3, 0);
    one.BuildPlayOrder();
    ASSERT_EQ(one.playCount, 1);
    EXPECT_EQ(one.playOrder[0].Name, "First song");
    EXPECT_EQ(one.playOrder[0].ListPath, L("Best"));
}

TEST_F(Model, NextAndPreviousWithAndWithoutLoop) {
    TPList best(L("Best"), 0, 3, 0);
    TPListElem e;
    EXPECT_EQ(best.GetNextElement(e), -1); // no play order yet
    best.BuildPlayOrder();
    EXPECT_EQ(best.GetPrevElement(e), -1);
    EXPECT_EQ(best.GetNextElement(e), 0);
    EXPECT_EQ(e.Name, "s1");
    EXPECT_EQ(best.GetNextElement(e), 0);
    EXPECT_EQ(e.Name, "s2");
    EXPECT_EQ(best.GetNextElement(e), -1);
    EXPECT_EQ(best.GetNextElement(e), -1);
    EXPECT_EQ(best.GetPrevElement(e), 0);
    EXPECT_EQ(e.Name, "s2"); // the entry just handed out comes again

    TPList loop(L("Best"), 0, 3, 0);
    loop.loopFlag = 1;
    loop.BuildPlayOrder();
    EXPECT_EQ(loop.GetPrevElement(e), 0);
    EXPECT_EQ(e.Name, "s2");
    std::string seq;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(loop.GetNextElement(e), 0);
        seq += e.Name + " ";
    }
    EXPECT_EQ(seq, "s2 s1 s2 s1 s2 "); // the step back left the cursor on the last entry
    EXPECT_EQ(loop.GetElementAt(1, e), 0);
    EXPECT_EQ(e.Name, "s2");
    EXPECT_EQ(loop.GetElementAt(2, e), -1);
}

TEST_F(Model, ShuffleVisitsEveryElementOncePerCycle) {
    std::string own = "[List]\r\n";
    for (int i = 1; i <= 20; ++i)
        own += std::to_string(i) + "=e" + std::to_string(i) + "\r\n";
    Folder(L("Shuf"), "[List]\r\n1=Sub\r\n", own);
    Folder(L("Shuf\\Sub"), "[List]\r\n", "[List]\r\n1=x1\r\n2=x2\r\n3=x3\r\n");
    // A scripted random source: always the last index, then alternating.
    std::vector<int> picks;
    int call = 0;
    plist::Hooks().randomIndex = [&](int n) {
        const int k = (call++ % 2) ? 0 : n - 1;
        picks.push_back(n);
        return k;
    };
    TPList node(L("Shuf"), 1, 3, 0);
    node.loopFlag = 1;
    node.BuildPlayOrder();
    ASSERT_EQ(node.playCount, 23);
    // The whole collection is shuffled with one draw per remaining entry.
    EXPECT_NE(std::find(picks.begin(), picks.end(), 23), picks.end());
    for (int cycle = 0; cycle < 3; ++cycle) {
        std::multiset<std::string> seen;
        TPListElem e;
        for (int i = 0; i < 23; ++i) {
            ASSERT_EQ(node.GetNextElement(e), 0);
            seen.insert(e.Name);
        }
        EXPECT_EQ(seen.size(), 23u);
        EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 23u) << "cycle " << cycle;
    }
    std::vector<std::string> sorted = Names(node.playOrder);
    std::vector<std::string> plain;
    TPList ordered(L("Shuf"), 0, 3, 0);
    ordered.BuildPlayOrder();
    EXPECT_NE(sorted, Names(ordered.playOrder));
}

TEST_F(Model, DeleteElementShiftsKeysAndErasesTheSection) {
    Write(L("Four"), "[List]\r\n1=a\r\n2=b\r\n3=c\r\n4=d\r\n\r\n[a]\r\nPath=1\r\n\r\n[b]\r\nPath=2\r\n\r\n"
                     "[c]\r\nPath=3\r\n\r\n[d]\r\nPath=4\r\n");
    TPList n(L("Four"), 0, 3, 0);
    n.DeleteElement(1);
    const ProfileFile f = ProfileFile::Parse(Read(L("Four")));
    EXPECT_EQ(f.SectionPairs("List"),
              (std::vector<std::pair<std::string, std::string>>{{"1", "a"}, {"2", "c"}, {"3", "d"}}));
    EXPECT_FALSE(f.HasSection("b"));
    EXPECT_EQ(n.listNames, (TStringList{"a", "c", "d"}));
    EXPECT_EQ(Names(n.elements), (TStringList{"a", "c", "d"}));
    EXPECT_THROW(n.DeleteElement(7), int);

    // A folder child goes from dirinfo.di and from the disk; an own element from the own list.
    TPList root(L(""), 0, 3, 0);
    root.DeleteElementByName("Rock", 0);
    EXPECT_FALSE(Exists(L("Rock")));
    EXPECT_EQ(root.folderNames, (TStringList{"Best"}));
    root.DeleteElementByName("f1", 0); // the filter only looks at folder entries
    EXPECT_EQ(root.listNames.size(), 1u);
    root.DeleteElementByName("f1", 2);
    EXPECT_TRUE(root.listNames.empty());
    EXPECT_EQ(ProfileFile::Parse(Read(L("_Lists"))).SectionKeys("List").size(), 0u);
}

TEST_F(Model, DeleteAllEmptiesAFolderButKeepsItAndTheMedia) {
    Write(prog + "\\song.mp3", "ID3");
    TPList rock(L("Rock"), 0, 3, 0);
    rock.DeleteAll();
    EXPECT_TRUE(Exists(L("Rock")));
    EXPECT_FALSE(Exists(L("Rock\\Old")));
    EXPECT_EQ(Read(L("Rock\\dirinfo.di")), "");
    EXPECT_EQ(Read(L("Rock\\_Rock")), "");
    EXPECT_TRUE(rock.elements.empty());
    EXPECT_TRUE(Exists(prog + "\\song.mp3"));
    TPList best(L("Best"), 0, 3, 0);
    best.DeleteAll();
    EXPECT_EQ(Read(L("Best")), "");
}

TEST_F(Model, ChildNamesFromAFileNeverLeadOutOfTheFolder) {
    Write(prog + "\\Options.ini", "[x]\r\n");
    Write(L("dirinfo.di"), "[List]\r\n1=..\\Options.ini\r\n2=dirinfo.di\r\n3=_Lists\r\n");
    TPList root(L(""), 0, 3, 3);
    root.DeleteAll();
    EXPECT_TRUE(Exists(prog + "\\Options.ini"));
    EXPECT_TRUE(Exists(L("_Lists")));
}

TEST_F(Model, SaveContentsWritesNameListsAndRemovesChildren) {
    TPList root(L(""), 0, 3, 3);
    root.folderNames = {"Best"};
    root.listNames = {};
    const TStringList removedChildren = {"Rock"}, removedElems = {"f1"};
    ASSERT_EQ(root.SaveContents(&removedChildren, &removedElems, nullptr), 1);
    EXPECT_FALSE(Exists(L("Rock")));
    const ProfileFile d = ProfileFile::Parse(Read(L("dirinfo.di")));
    EXPECT_EQ(d.SectionPairs("List"), (std::vector<std::pair<std::string, std::string>>{{"1", "Best"}}));
    EXPECT_FALSE(d.HasSection("Rock"));
    EXPECT_FALSE(ProfileFile::Parse(Read(L("_Lists"))).HasSection("f1"));
    TPList elem(L("Best\\s1"), 0, 3, 2);
    EXPECT_EQ(elem.SaveContents(nullptr, nullptr, nullptr), 0);
}

} // namespace

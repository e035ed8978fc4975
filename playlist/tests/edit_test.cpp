#include "net/protected_text.h"
#include "playlist/library_fs.h"
#include "playlist/net_inf.h"
#include "playlist/profile_file.h"
#include "playlist/tests/test_library.h"
#include "playlist/tree_pictures.h"

#include <functional>

namespace {

using plist::ProfileFile;
using Pairs = std::vector<std::pair<std::string, std::string>>;

class Edit : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        Write(L("dirinfo.di"), "[List]\r\n1=Rock\r\n\r\n[Rock]\r\nIcon=r.ico\r\n");
        Write(L("_Lists"), "[List]\r\n");
        Folder(L("Rock"), "[List]\r\n1=Best\r\n", "[List]\r\n1=Song\r\n\r\n[Song]\r\nPath=C:\\s.mp3\r\n");
        Write(L("Rock\\Best"),
              "[List]\r\n1=Song\r\n2=Tune\r\n\r\n[Song]\r\nPath=#\\song.mp3\r\n"
              "Description=old text\r\nImage=C:\\p.bmp\r\nExtra=1\r\n\r\n[Tune]\r\nPath=t.mp3\r\n");
    }
    TPList Root() { return TPList(L(""), 0, 3, 2); }
    ProfileFile Ini(const std::string& p) { return ProfileFile::Parse(Read(p)); }
};

TEST_F(Edit, CreateChildMakesEmptyListsUnderFreeNames) {
    TPList rock(L("Rock"), 0, 3, 2);
    std::string name = "Best";
    ASSERT_EQ(rock.CreateChild(name, false, true), 1); // exists: nothing made, elements kept
    EXPECT_EQ(name, "Best");
    EXPECT_EQ(Ini(L("Rock\\Best")).SectionKeys("List").size(), 2u);
    EXPECT_EQ(Ini(L("Rock\\dirinfo.di")).SectionPairs("List"), (Pairs{{"1", "Best"}}));

    Mkdir(L("Rock\\0Best"));
    name = "Best";
    ASSERT_EQ(rock.CreateChild(name, true, true), 1);
    EXPECT_EQ(name, "1Best");
    EXPECT_EQ(Read(L("Rock\\1Best")), "[List]\r\n");
    EXPECT_EQ(Ini(L("Rock\\dirinfo.di")).SectionPairs("List"), (Pairs{{"1", "Best"}, {"2", "1Best"}}));

    for (const char* bad : {"..", "a\\b", "dirinfo.di", "_Rock", "CON", "x:"}) {
        std::string n = bad;
        EXPECT_EQ(rock.CreateChild(n, true, true), 0) << bad;
    }
    EXPECT_FALSE(Exists(L("dirinfo.di0")));
}

TEST_F(Edit, CreateSubFolderWritesItsFilesAndListsItOnce) {
    TPList root = Root();
    std::string name = "Jazz";
    ASSERT_EQ(root.CreateSubFolder(name, false, true), 1);
    EXPECT_EQ(Read(L("Jazz\\dirinfo.di")), "[List]\r\n");
    EXPECT_EQ(Read(L("Jazz\\_Jazz")), "[List]\r\n");
    ASSERT_EQ(root.CreateSubFolder(name, false, true), 1);
    EXPECT_EQ(Ini(L("dirinfo.di")).SectionPairs("List"), (Pairs{{"1", "Rock"}, {"2", "Jazz"}}));
    name = "Jazz";
    ASSERT_EQ(root.CreateSubFolder(name, true, true), 1);
    EXPECT_EQ(name, "0Jazz");
    EXPECT_EQ(Read(L("0Jazz\\_0Jazz")), "[List]\r\n");
    TPList made(L("0Jazz"), 0, 3, 0);
    EXPECT_EQ(made.kind, 0);
}

TEST_F(Edit, ConvertListFileToFolderKeepsItsElements) {
    Write(L("Rock\\Best0"), "in the way");
    ASSERT_TRUE(ConvertListFileToFolder(L("Rock\\Best")));
    EXPECT_TRUE(plist::fs::DirExists(L("Rock\\Best")));
    EXPECT_EQ(Read(L("Rock\\Best0")), "in the way");
    EXPECT_FALSE(Exists(L("Rock\\Best1")));
    TPList folder(L("Rock\\Best"), 0, 3, 0);
    EXPECT_EQ(folder.kind, 0);
    EXPECT_EQ(folder.listNames, (TStringList{"Song", "Tune"}));
    EXPECT_EQ(Ini(L("Rock\\dirinfo.di")).SectionPairs("List"), (Pairs{{"1", "Best"}}));
}

// The states a crash can leave between the steps of a conversion (built here
// by hand, as each step leaves them): the next load of the parent folder
// ends each one with every element in the list or in the folder's own list,
// the name listed once, and no set-aside file, journal or staging folder left.
TEST_F(Edit, AConversionCutShortIsFinishedOrUndoneWhenItsFolderIsLoaded) {
    const std::string list = Read(L("Rock\\Best"));
    const std::string staging = L("Rock\\Best.~zcnew"), journal = L("Rock\\Best.~zconv");
    auto stage = [&] {
        Mkdir(staging);
        Write(staging + "\\dirinfo.di", "[List]\r\n");
        Write(staging + "\\_Best", list);
    };
    auto setAside = [&] {
        Write(L("Rock\\Best0"), list);
        ASSERT_TRUE(plist::fs::RemoveFile(L("Rock\\Best")));
    };
    const struct {
        const char* step;
        std::function<void()> make;
        bool folder; // ends as a folder (finished) or as the list file (undone)
    } cases[] = {
        {"staging half built",
         [&] {
             Mkdir(staging);
             Write(staging + "\\dirinfo.di", "[List]\r\n");
         },
         false},
        {"staged", stage, false},
        {"journal written",
         [&] {
             stage();
             Write(journal, "Best0");
         },
         false},
        {"list set aside",
         [&] {
             stage();
             Write(journal, "Best0");
             setAside();
         },
         true},
        {"folder in place",
         [&] {
             Write(journal, "Best0");
             setAside();
             Folder(L("Rock\\Best"), "[List]\r\n", list);
         },
         true},
        {"set-aside file removed",
         [&] {
             Write(journal, "Best0");
             ASSERT_TRUE(plist::fs::RemoveFile(L("Rock\\Best")));
             Folder(L("Rock\\Best"), "[List]\r\n", list);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        if (plist::fs::DirExists(L("Rock\\Best"))) {
            TPList gone(L("Rock\\Best"), 0, 3, 2);
            ASSERT_EQ(gone.DeleteFolderTree(L("Rock\\Best"), true), 1);
        }
        Write(L("Rock\\Best"), list);
        c.make();

        TPList rock(L("Rock"), 0, 3, 0);
        EXPECT_EQ(rock.folderNames, (TStringList{"Best"}));
        EXPECT_EQ(plist::fs::DirExists(L("Rock\\Best")), c.folder);
        EXPECT_EQ(Read(c.folder ? L("Rock\\Best\\_Best") : L("Rock\\Best")), list);
        for (const char* left : {"Rock\\Best0", "Rock\\Best.~zconv", "Rock\\Best.~zcnew"})
            EXPECT_FALSE(Exists(L(left))) << left;
    }
}

TEST_F(Edit, MakeFreeTargetNameNeverHandsOutATakenName) {
    Mkdir(data);
    Write(data + "\\a.mp3", "");
    Write(data + "\\0a.mp3", "");
    EXPECT_EQ(MakeFreeTargetName("C:\\Music\\a.mp3", data), data + "\\1a.mp3");
    for (int i = 1; i < 200; ++i)
        Write(data + "\\" + std::to_string(i) + "a.mp3", "");
    const std::string got = MakeFreeTargetName("C:\\Music\\a.mp3", data);
    EXPECT_FALSE(Exists(got));
    EXPECT_EQ(got, data + "\\200a.mp3");
}

TEST_F(Edit, AddElementWritesHashFormAndCopiesIntoTheDataFolder) {
    TPList best(L("Rock\\Best"), 0, 3, 0);
    TPListElem e;
    e.Name = "Song"; // taken (has a Path)
    e.Path = prog + "\\music\\x.mp3";
    e.AdvProp = TAdvProp(-1, -1, -1, 61000);
    ASSERT_EQ(best.AddElement(e, 0), 0);
    EXPECT_EQ(e.Name, "0Song");
    const ProfileFile f = Ini(L("Rock\\Best"));
    EXPECT_EQ(f.ReadString("List", "3"), "0Song");
    EXPECT_EQ(f.SectionPairs("0Song"),
              (Pairs{{"Path", "#\\music\\x.mp3"}, {"Description", "0Song"}, {"AdvProp", "-1;-1;-1;61000"}}));
    EXPECT_EQ(best.listNames.back(), "0Song");

    // A section without "Path" is free and written over.
    Write(L("Rock\\Bare"), "[List]\r\n\r\n[Solo]\r\nIcon=x\r\n");
    TPList bare(L("Rock\\Bare"), 0, 3, 0);
    TPListElem solo;
    solo.Name = "Solo";
    ASSERT_EQ(bare.AddElement(solo, 0), 0);
    EXPECT_EQ(Ini(L("Rock\\Bare")).SectionPairs("Solo"), (Pairs{{"Description", "Solo"}}));

    // With copy: the song lands in the list's data folder, written in "$" form.
    Write(prog + "\\song.mp3", "ID3data");
    TPListElem c;
    c.Name = "Copied";
    c.Path = prog + "\\song.mp3";
    ASSERT_EQ(best.AddElement(c, 1), 0);
    EXPECT_EQ(c.Path, data + "\\Rock\\Best\\song.mp3");
    EXPECT_EQ(Read(c.Path), "ID3data");
    EXPECT_EQ(Ini(L("Rock\\Best")).ReadString("Copied", "Path"), "$\\Rock\\Best\\song.mp3");

    // A network location needs the peer client; without one the copy fails honestly.
    TPListElem net;
    net.Name = "Remote";
    net.Path = ".\\Network\\Bob\\Rock\\x";
    EXPECT_EQ(best.AddElement(net, 1), -1);
    // No data folder setting: numbered message 4.
    plist::Hooks().dataFilesSetting = [] { return std::string(); };
    TPListElem d;
    d.Name = "NoData";
    EXPECT_EQ(best.AddElement(d, 1), -1);
    EXPECT_EQ(numbered, (std::vector<int>{4}));
}

TEST_F(Edit, SpecialListsAreCreatedRelistedAndLeftAlone) {
    struct FakeTree {
        bool hasRoot = false;
        std::vector<std::pair<std::string, int>> added;
    } tree;
    auto* t = reinterpret_cast<TPListTree*>(&tree);
    auto& h = plist::Hooks();
    h.treeHasRoot = [](TPListTree* p) { return reinterpret_cast<FakeTree*>(p)->hasRoot; };
    h.treeInitView = [](TPListTree* p) { reinterpret_cast<FakeTree*>(p)->hasRoot = true; };
    h.treeAddRootChild = [](TPListTree* p, const std::string& n, int img) {
        reinterpret_cast<FakeTree*>(p)->added.emplace_back(n, img);
    };
    // Favorites on disk but not listed: listed again, its files kept.
    Folder(L("Favorites"), "[List]\r\n1=Keep\r\n", "[List]\r\n1=fav\r\n");
    TPList ctx;
    ASSERT_TRUE(ctx.EnsureFavoritesLists(t));
    ASSERT_TRUE(ctx.EnsureDownloadLists(t));
    EXPECT_EQ(Read(L("Favorites\\dirinfo.di")), "[List]\r\n1=Keep\r\n");
    EXPECT_EQ(tree.added,
              (std::vector<std::pair<std::string, int>>{{"Favorites", kTreePictureFolder},
                                                        {"Last Opened", kTreePictureEmptyFolder},
                                                        {"Downloaded", kTreePictureFolder},
                                                        {"Current Downloads", kTreePictureEmptyFolder}}));
    EXPECT_EQ(TPList::GetPathKind(L("Last Opened")), 1);
    EXPECT_EQ(TPList::GetPathKind(L("Downloaded")), 0);
    const std::string before = Read(L("dirinfo.di"));
    tree.added.clear();
    ASSERT_TRUE(ctx.EnsureFavoritesLists(t));
    ASSERT_TRUE(ctx.EnsureDownloadLists(nullptr));
    EXPECT_EQ(Read(L("dirinfo.di")), before);
    EXPECT_TRUE(tree.added.empty());

    // A listed "Last Opened" whose file went is made again, empty, without a second listing.
    ASSERT_TRUE(plist::fs::RemoveFile(L("Last Opened")));
    ASSERT_TRUE(ctx.EnsureFavoritesLists(nullptr));
    EXPECT_EQ(Read(L("Last Opened")), "[List]\r\n");
    EXPECT_EQ(Read(L("dirinfo.di")), before);
    // A tree that cannot build its roots cannot get the download lists.
    h.treeInitView = [](TPListTree*) {};
    FakeTree bare;
    EXPECT_FALSE(ctx.EnsureDownloadLists(reinterpret_cast<TPListTree*>(&bare)));
}

TEST_F(Edit, RenameElementMovesItsSectionUnderAFreeName) {
    Write(L("Rock\\Best"), Read(L("Rock\\Best")) + "\r\n[Fresh]\r\nPath=x\r\n");
    TPList song(L("Rock\\Best\\Song"), 0, 3, 2);
    std::string name = "Fresh";
    ASSERT_EQ(song.Rename(name), 1);
    EXPECT_EQ(name, "0Fresh");
    const ProfileFile f = Ini(L("Rock\\Best"));
    EXPECT_EQ(f.SectionPairs("List"), (Pairs{{"1", "0Fresh"}, {"2", "Tune"}}));
    EXPECT_FALSE(f.HasSection("Song"));
    // Extra keys and the old description are not carried over.
    EXPECT_EQ(f.SectionPairs("0Fresh"),
              (Pairs{{"Path", "#\\song.mp3"}, {"Description", "0Fresh"}, {"Image", "C:\\p.bmp"}}));
    std::string bad = "a\\b";
    TPList tune(L("Rock\\Best\\Tune"), 0, 3, 2);
    EXPECT_EQ(tune.Rename(bad), 0);
}

TEST_F(Edit, RenameFolderMovesOwnListSectionAndShare) {
    zul::net::Protection().protect = [](const std::string& p, std::string& b) {
        b = "P" + p;
        return true;
    };
    zul::net::Protection().unprotect = [](const std::string& b, std::string& p) {
        p = b.substr(1);
        return true;
    };
    TPList ctx;
    ASSERT_TRUE(ctx.ShareList(L("Rock"), "pw", "my rock"));
    TPList rock(L("Rock"), 0, 3, 2);
    std::string name = "Pop";
    EXPECT_EQ(rock.Rename(name), 0);
    EXPECT_TRUE(Exists(L("Pop\\_Pop")));
    EXPECT_FALSE(Exists(L("Rock")));
    const ProfileFile d = Ini(L("dirinfo.di"));
    EXPECT_EQ(d.ReadString("List", "1"), "Pop");
    EXPECT_EQ(d.SectionPairs("Pop"), (Pairs{{"Icon", "r.ico"}}));
    EXPECT_FALSE(d.HasSection("Rock"));
    std::string pw, comment;
    bool locked = true;
    ASSERT_EQ(ctx.GetSharedListInfo(L("Pop\\Best"), pw, comment, locked), 1);
    EXPECT_EQ(pw, "pw");
    EXPECT_EQ(comment, "my rock");
    EXPECT_FALSE(locked);
    EXPECT_EQ(ctx.GetSharedListInfo(L("Rock"), pw, comment, locked), 0);

    // A folder without an own list file is still renamed.
    Mkdir(L("Plain"));
    TPList plain(L("Plain"), 0, 3, 2);
    name = "Pop";
    EXPECT_EQ(plain.Rename(name), 0);
    EXPECT_EQ(name, "0Pop");
    EXPECT_TRUE(Exists(L("0Pop")));
}

TEST_F(Edit, PropertiesGoWhereTheLibraryKeepsThem) {
    TPList song(L("Rock\\Best\\Song"), 0, 3, 2);
    TPListElem e;
    e.Name = "Song";
    e.Icon = data + "\\i.ico";
    ASSERT_EQ(song.StoreProperties(e, false), 0);
    const ProfileFile f = Ini(L("Rock\\Best"));
    EXPECT_EQ(f.ReadString("Song", "Image"), "C:\\p.bmp"); // empty edit keeps the stored picture
    EXPECT_EQ(f.ReadString("Song", "Icon"), "$\\i.ico");

    TPList best(L("Rock\\Best"), 0, 3, 2);
    TPListElem le;
    le.Name = "Best";
    ASSERT_EQ(best.StoreProperties(le, false), 0);
    EXPECT_EQ(Ini(L("Rock\\dirinfo.di")).SectionPairs("Best"),
              (Pairs{{"Image", ""}, {"HTML", ""}, {"Icon", ""}, {"AdvProp", ""}}));

    // With copy files: a picture already in the data folder is not copied again.
    Mkdir(data);
    Mkdir(data + "\\Rock");
    Mkdir(data + "\\Rock\\Best");
    Write(data + "\\Rock\\Best\\in.bmp", "B");
    Write(prog + "\\out.htm", "H");
    TPListElem c;
    c.Name = "Song";
    c.Image = data + "\\Rock\\Best\\in.bmp";
    c.HTML = prog + "\\out.htm";
    ASSERT_EQ(song.StoreProperties(c, true), 0);
    EXPECT_EQ(c.Image, data + "\\Rock\\Best\\in.bmp");
    EXPECT_EQ(c.HTML, data + "\\Rock\\Best\\out.htm");
    EXPECT_FALSE(Exists(data + "\\Rock\\Best\\0in.bmp"));

    // Edit with a new name: the entry is renamed and its Path rewritten.
    TPListElem edit;
    edit.Name = "Renamed";
    edit.Path = prog + "\\new.mp3";
    song.UpdateFromElement(edit, false);
    EXPECT_EQ(song.path, L("Rock\\Best\\Renamed"));
    EXPECT_EQ(Ini(L("Rock\\Best")).ReadString("Renamed", "Path"), "#\\new.mp3");
}

TEST_F(Edit, ReorderEntriesNeedsExactlyTheEntryCount) {
    Write(L("Rock\\_Rock"), "[List]\r\n1=a\r\n2=b\r\n3=c\r\n");
    Write(L("Rock\\dirinfo.di"), "[List]\r\n1=Best\r\n2=Other\r\n");
    TPList rock(L("Rock"), 0, 3, 3);
    EXPECT_FALSE(rock.ReorderEntries({"Other", "Best", "c", "b"}));
    ASSERT_TRUE(rock.ReorderEntries({"Other", "Best", "c", "b", "a"}));
    EXPECT_EQ(Ini(L("Rock\\dirinfo.di")).SectionPairs("List"), (Pairs{{"1", "Other"}, {"2", "Best"}}));
    EXPECT_EQ(Ini(L("Rock\\_Rock")).SectionPairs("List"), (Pairs{{"1", "c"}, {"2", "b"}, {"3", "a"}}));
    TPList song(L("Rock\\Best\\Song"), 0, 3, 2);
    EXPECT_FALSE(song.ReorderEntries({"x"}));
}

TEST_F(Edit, CopyFolderIntoTargetUnderAFreeName) {
    Folder(L("Target"), "[List]\r\n1=Rock\r\n2=0Rock\r\n", "[List]\r\n");
    Mkdir(L("Target\\Rock"));
    Mkdir(L("Target\\0Rock"));
    TPList rock(L("Rock"), 0, 3, 6);
    TPList target(L("Target"), 0, 3, 8);
    std::string newName;
    ASSERT_TRUE(rock.CopyListInto(target, newName, false, nullptr));
    EXPECT_EQ(newName, "1Rock");
    EXPECT_EQ(Read(L("Target\\1Rock\\_1Rock")), Read(L("Rock\\_Rock")));
    EXPECT_EQ(Read(L("Target\\1Rock\\Best")), Read(L("Rock\\Best")));
    EXPECT_EQ(Ini(L("Target\\dirinfo.di")).ReadString("List", "3"), "1Rock");

    // Into a list file: the target first becomes a folder keeping its elements.
    Write(L("Dest"), "[List]\r\n1=keep\r\n\r\n[keep]\r\nPath=k\r\n");
    Write(L("dirinfo.di"), Read(L("dirinfo.di")) + "");
    TPList best(L("Rock\\Best"), 0, 3, 6);
    TPList dest(L("Dest"), 0, 3, 8);
    ASSERT_TRUE(best.CopyListInto(dest, newName, false, nullptr));
    EXPECT_EQ(dest.kind, 0);
    EXPECT_EQ(Read(L("Dest\\Best")), Read(L("Rock\\Best")));
    TPList destNode(L("Dest"), 0, 3, 0);
    EXPECT_EQ(destNode.listNames, (TStringList{"keep"}));
    EXPECT_EQ(destNode.folderNames, (TStringList{"Best"}));
}

TEST_F(Edit, DeleteFolderTreeStaysInsideTheProgramFolder) {
    TPList ctx;
    // Outside the program folder: refused.
    const std::string outside = prog + "_outside";
    Mkdir(outside);
    Write(outside + "\\x", "keep");
    EXPECT_EQ(ctx.DeleteFolderTree(outside, true), 0);
    EXPECT_TRUE(Exists(outside + "\\x"));
    // A path that names the program folder only as text, or climbs out of it.
    EXPECT_EQ(ctx.DeleteFolderTree(outside + "\\..\\" + plist::LastComponent(prog) + "_outside", true), 0);
    EXPECT_EQ(ctx.DeleteFolderTree(L("..\\..\\") + plist::LastComponent(prog) + "_outside", true), 0);
    EXPECT_EQ(ctx.DeleteFolderTree(prog, true), 0);
    EXPECT_EQ(ctx.DeleteFolderTree(prog + "\\", true), 0);
    EXPECT_TRUE(Exists(outside + "\\x"));
    ASSERT_TRUE(plist::fs::RemoveFile(outside + "\\x"));
    ASSERT_TRUE(plist::fs::RemoveDir(outside));

    // Inside: everything goes, read-only files too.
    Mkdir(L("Rock\\Deep"));
    Write(L("Rock\\Deep\\ro.txt"), "r");
    EXPECT_EQ(ctx.DeleteFolderTree(L("Rock"), true), 1);
    EXPECT_FALSE(Exists(L("Rock")));
    EXPECT_TRUE(Exists(L("dirinfo.di")));
}

TEST_F(Edit, CopyAndListFolderWalks) {
    TPList ctx;
    ASSERT_TRUE(ctx.CopyFolderTree(L("Rock"), prog + "\\Copy"));
    EXPECT_EQ(Read(prog + "\\Copy\\Best"), Read(L("Rock\\Best")));
    Write(prog + "\\Copy\\Best", "changed");
    ASSERT_TRUE(ctx.CopyFolderTree(L("Rock\\Best"), prog + "\\Copy\\Best")); // one file, overwriting
    EXPECT_EQ(Read(prog + "\\Copy\\Best"), Read(L("Rock\\Best")));
    TStringList files, entries;
    Mkdir(prog + "\\Copy\\Sub");
    Write(prog + "\\Copy\\Sub\\deep.mp3", "");
    ListFolderFiles(prog + "\\Copy", true, files);
    ListFolderEntries(prog + "\\Copy", entries);
    std::sort(files.begin(), files.end());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(files, (TStringList{prog + "\\Copy\\Best", prog + "\\Copy\\Sub\\deep.mp3",
                                  prog + "\\Copy\\_Rock", prog + "\\Copy\\dirinfo.di"}));
    EXPECT_EQ(entries, (TStringList{prog + "\\Copy\\Best", prog + "\\Copy\\Sub", prog + "\\Copy\\_Rock",
                                    prog + "\\Copy\\dirinfo.di"}));
    TStringList none;
    ListFolderEntries(prog + "\\Missing", none);
    EXPECT_TRUE(none.empty());
}

TEST_F(Edit, NetworkLinksFollowRenamesAndRemovals) {
    ASSERT_TRUE(AddNetworkLink("A", "host1;ns.example:42"));
    EXPECT_FALSE(AddNetworkLink("", "x"));
    ASSERT_TRUE(RenameNetworkLink("A", "B"));
    ASSERT_TRUE(RenameNetworkLink("B", "C"));
    const ProfileFile f = ProfileFile::Parse(Read(L("Net.inf")));
    EXPECT_EQ(f.SectionPairs("Network Links"), (Pairs{{"C", "host1;ns.example:42"}}));
    EXPECT_EQ(f.SectionPairs("Renamed Links"), (Pairs{{"A", "C"}, {"B", "C"}}));
    for (const char* n : {"A", "B", "C", "c"})
        EXPECT_EQ(GetNetworkLinkAddress(n), "host1;ns.example:42") << n;
    EXPECT_FALSE(RenameNetworkLink("Nobody", "X"));
    ASSERT_TRUE(RemoveNetworkLink("C"));
    for (const char* n : {"A", "B", "C"})
        EXPECT_EQ(GetNetworkLinkAddress(n), "") << n;
    EXPECT_TRUE(ProfileFile::Parse(Read(L("Net.inf"))).SectionPairs("Renamed Links").empty());
}

TEST_F(Edit, SharesKeepPasswordsProtectedAndNeverOpenOnABrokenOne) {
    auto& h = plist::Hooks();
    auto& guard = zul::net::Protection();
    guard.protect = [](const std::string& p, std::string& b) {
        b = "\x01" + p;
        return true;
    };
    guard.unprotect = [](const std::string& b, std::string& p) {
        if (b.empty() || b[0] != '\x01') return false;
        p = b.substr(1);
        return true;
    };
    int shortcutsRemoved = 0;
    h.removeServerShortcut = [&] { return ++shortcutsRemoved > 0; };
    TPList ctx;
    ASSERT_TRUE(ctx.ShareList(L("Rock"), "secret", "c1"));
    ASSERT_TRUE(ctx.ShareList(L("Pop"), "", ""));
    ASSERT_TRUE(ctx.ShareList(L("Rock"), "secret2", "c2")); // same path: one entry, new values
    ProfileFile f = ProfileFile::Parse(Read(L("Net.inf")));
    EXPECT_EQ(f.SectionPairs("Shared Lists"), (Pairs{{"1", "Rock"}, {"2", "Pop"}}));
    const std::string stored = f.ReadString("Rock", "Password");
    EXPECT_EQ(stored.find("secret"), std::string::npos);
    EXPECT_EQ(stored.rfind("dpapi:", 0), 0u);

    std::string pw = "untouched", comment = "untouched";
    bool locked = false;
    ASSERT_EQ(ctx.GetSharedListInfo(L("Rock\\Best.lst"), pw, comment, locked), 1);
    EXPECT_EQ(pw, "secret2");
    EXPECT_EQ(comment, "c2");
    pw = comment = "untouched";
    EXPECT_EQ(ctx.GetSharedListInfo(L("Rockabilly"), pw, comment, locked), 0);
    EXPECT_EQ(pw, "untouched");

    // An older file's clear password is read as it stands, and protected on the next save.
    f.WriteString("Rock", "Password", "plainpw");
    Write(L("Net.inf"), f.Serialize());
    ASSERT_EQ(ctx.GetSharedListInfo(L("Rock"), pw, comment, locked), 1);
    EXPECT_EQ(pw, "plainpw");
    EXPECT_FALSE(locked);
    ASSERT_TRUE(ctx.ShareList(L("Rock"), pw, comment));
    EXPECT_EQ(ProfileFile::Parse(Read(L("Net.inf"))).ReadString("Rock", "Password").rfind("dpapi:", 0), 0u);

    // A protected value that cannot be turned back locks the share.
    f = ProfileFile::Parse(Read(L("Net.inf")));
    f.WriteString("Rock", "Password", "dpapi:" + zul::net::Base64Encode("garbage"));
    Write(L("Net.inf"), f.Serialize());
    ASSERT_EQ(ctx.GetSharedListInfo(L("Rock"), pw, comment, locked), 1);
    EXPECT_TRUE(locked);
    EXPECT_EQ(pw, "");

    // Without protection a password is not written at all.
    guard.protect = nullptr;
    EXPECT_FALSE(ctx.ShareList(L("Jazz"), "pw", ""));
    EXPECT_EQ(ProfileFile::Parse(Read(L("Net.inf"))).SectionKeys("Shared Lists").size(), 2u);

    // Unsharing a folder also drops the lists inside it, but not look-alike names.
    ASSERT_TRUE(ctx.ShareList(L("Rock\\Best.lst"), "", ""));
    ASSERT_TRUE(ctx.ShareList(L("Rockabilly"), "", ""));
    ASSERT_TRUE(ctx.UnshareList(L("Rock")));
    f = ProfileFile::Parse(Read(L("Net.inf")));
    EXPECT_EQ(f.SectionPairs("Shared Lists"), (Pairs{{"1", "Pop"}, {"2", "Rockabilly"}}));
    EXPECT_FALSE(f.HasSection("Rock"));
    EXPECT_TRUE(f.HasSection("Rock\\Best.lst"));
    EXPECT_EQ(shortcutsRemoved, 0);
    ASSERT_TRUE(ctx.UnshareList(L("Pop")));
    ASSERT_TRUE(ctx.UnshareList(L("Rockabilly")));
    EXPECT_EQ(shortcutsRemoved, 1);
}

TEST_F(Edit, SharedListsNodeListsFoldersThenElements) {
    Write(L("Net.inf"), "[Shared Lists]\r\n1=Rock\\Best\r\n2=Rock\\Best\\Song\r\n3=Rock\r\n");
    TPList node(L(".Sharings"), 0, 3, 0);
    // Rock\Best is listed by its first component; so is the element path.
    EXPECT_EQ(node.folderNames, (TStringList{"Rock\\", "Rock\\", "Rock"}));
    ASSERT_EQ(node.elements.size(), 3u);
    EXPECT_EQ(node.elements[2].Icon, "r.ico");
}

} // namespace

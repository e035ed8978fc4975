#include "editor/skins/skins_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/util/pic_collection.h"
#include "editor/skins/tests/skin_test_util.h"
#include "testkit/files.h"

namespace {

namespace fs = std::filesystem;
using namespace zul::skins;
using namespace zul::skins::testing;

std::string Slash(const fs::path& p) {
    return p.string() + static_cast<char>(fs::path::preferred_separator);
}

void CopyTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::set<std::string> Set(const std::vector<std::string>& v) {
    return {v.begin(), v.end()};
}

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        out.insert(fs::relative(e.path(), folder).generic_string());
    return out;
}

int CollectionCount(const std::string& file) {
    TPicCollection c(file.c_str(), false);
    return c.GetCount();
}

// A store of skins as users leave them: folders (one nested), archives, a
// folder and an archive of one name, and a folder that holds no skin.
struct Store {
    zul::testkit::ScratchDir dir{"skinstore"};
    fs::path store = dir / "Skins";
    Store() {
        CopyTree(Artefacts() / "Refugee", store / "Refugee");
        CopyTree(Artefacts() / "Debian", store / "more" / "Debian");
        fs::copy_file(Artefacts() / "Default.zip", store / "Default.zip");
        fs::copy_file(Artefacts() / "Debian.zip", store / "Refugee.zip");
        zul::testkit::WriteFile(store / "notes" / "readme.txt", "not a skin");
    }
    SkinsManagerPaths Paths(const std::string& winamp = "") const {
        return {Slash(store), BaseCollectionPath(), winamp};
    }
};

TEST(SkinsManager, ListsFolderAndArchiveSkinsAtAnyDepthEachNameOnce) {
    Store s;
    TSkinsManager m(s.Paths());
    const auto skins = m.GetSkins();
    EXPECT_EQ(Set(skins), (std::set<std::string>{"Refugee", "Debian", "Default"}));
    EXPECT_EQ(skins.size(), 3u);
    EXPECT_EQ(m.GetSkinPathByName("Default"), Slash(s.store) + "Default.zip");
    EXPECT_EQ(m.GetSkinPathByName("Debian"), Slash(s.store / "more" / "Debian"));
    EXPECT_EQ(m.GetSkinPathByName("Nothing"), "");
    EXPECT_TRUE(m.CheckSkin("Debian"));
    EXPECT_TRUE(m.CheckSkin("Default"));
    EXPECT_FALSE(m.CheckSkin("Nothing"));
}

TEST(SkinsManager, StoreSkinsMoveToWinampsSkinFolderWhenOneIsKnown) {
    Store s;
    const fs::path winamp = s.dir / "Winamp" / "Skins";
    fs::create_directories(winamp);
    TSkinsManager m(s.Paths(Slash(winamp)));
    EXPECT_EQ(Set(m.GetSkins()), (std::set<std::string>{"REFUGEE", "DEBIAN", "Default", "Refugee"}));
    EXPECT_TRUE(fs::exists(winamp / "REFUGEE" / "main.bmp"));
    EXPECT_TRUE(fs::exists(winamp / "MORE" / "DEBIAN" / "main.bmp"));
    EXPECT_TRUE(fs::exists(winamp / "REFUGEE" / "nums_ex.bmp"));
    EXPECT_TRUE(fs::exists(winamp / "MORE" / "DEBIAN" / "balance.bmp"));
    // The store keeps only what is no skin file (Debian's eq_ex.bmp, the notes).
    for (const std::string& f : FilesIn(s.store)) {
        const std::string name = fs::path(f).filename().string();
        const auto& names = TSkinsManager::SkinFileNames();
        EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << f;
    }
    EXPECT_TRUE(fs::exists(s.store / "notes" / "readme.txt"));
    EXPECT_FALSE(fs::exists(s.store / "Refugee.zip"));
}

TEST(SkinsManager, ChoosingASkinWritesTheInterfaceFolderAndAFailedChoiceLeavesItAlone) {
    Store s;
    TSkinsManager m(s.Paths());
    zul::testkit::ScratchDir out("interface");
    std::string why;
    std::vector<std::string> pages;
    m.SetRegionSink([&](const std::string& page, const std::vector<Polygon>&) { pages.push_back(page); });

    // A preview first, then the choice: converted afresh, not twice over.
    Bitmap preview;
    m.SkinPreview("Refugee", preview, "Winamp FullMode");
    EXPECT_EQ(preview.Width(), 275);
    EXPECT_EQ(m.Selection(0), m.IndexOfSkin("Refugee"));
    ASSERT_TRUE(m.SetInterfaceSkin("Refugee", out.str(), "Winamp FullMode", &why)) << why;
    EXPECT_EQ(zul::testkit::ReadAll(out / "Name.txt"), "Refugee");
    EXPECT_EQ(CollectionCount(out.file("was.pcl")), 106);
    EXPECT_EQ(CollectionCount(out.file("text.pcl")), 85);
    EXPECT_EQ(pages, (std::vector<std::string>{"Winamp FullMode"}));
    // The interface's own 43 files, and the Winamp page's 23 extra pictures
    // in its Extra folder.
    const std::set<std::string> written = FilesIn(out.Path());
    std::size_t own = 0, extra = 0;
    for (const std::string& f : written) {
        if (f == "Extra") continue;
        (f.rfind("Extra/", 0) == 0 ? extra : own) += 1;
    }
    EXPECT_EQ(own, 38u + 5u);
    EXPECT_EQ(extra, 23u);

    // Unknown skins and types change nothing.
    EXPECT_FALSE(m.SetInterfaceSkin("Nothing", out.str(), "Winamp FullMode", &why));
    EXPECT_FALSE(m.SetInterfaceSkin("Refugee", out.str(), "Interface", &why));

    // A damaged skin is refused with its reason; the folder keeps Refugee.
    zul::testkit::WriteFile(s.store / "Broken" / "main.bmp", "BM this is no bitmap");
    m.ListSkins(Slash(s.store));
    ASSERT_GE(m.IndexOfSkin("Broken"), 0);
    EXPECT_FALSE(m.SetInterfaceSkin("Broken", out.str(), "Winamp FullMode", &why));
    EXPECT_NE(why.find("main.bmp"), std::string::npos) << why;
    EXPECT_EQ(zul::testkit::ReadAll(out / "Name.txt"), "Refugee");
    EXPECT_EQ(FilesIn(out.Path()), written);
    EXPECT_EQ(CollectionCount(out.file("text.pcl")), 85);
    EXPECT_EQ(m.Selection(0), -1);

    // The default skin: every picture from the base collection.
    ASSERT_TRUE(m.SetInterfaceSkin("", out.str(), "Winamp ShadowMode", &why)) << why;
    EXPECT_EQ(m.Selection(1), -2);
    EXPECT_EQ(zul::testkit::ReadAll(out / "Name.txt"), "");
    EXPECT_EQ(CollectionCount(out.file("sh.pcl")), 5);
}

TEST(SkinsManager, MissingBaseCollectionFailsEveryConversion) {
    Store s;
    SkinsManagerPaths paths = s.Paths();
    paths.baseCollection = (s.dir / "none.pcl").string();
    TSkinsManager m(paths);
    zul::testkit::ScratchDir out("nobase");
    std::string why;
    EXPECT_FALSE(m.SetInterfaceSkin("Refugee", out.str(), "Winamp FullMode", &why));
    EXPECT_NE(why.find("none.pcl"), std::string::npos) << why;
    EXPECT_TRUE(FilesIn(out.Path()).empty());
}

TEST(SkinsManager, UnregisteringRemovesTheSkinAndKeepsLaterSelectionsOnTheirSkins) {
    Store s;
    TSkinsManager m(s.Paths());
    fs::create_directories(s.store / "Refugee" / "extras");
    const auto skins = m.GetSkins();
    ASSERT_EQ(skins.size(), 3u);
    zul::testkit::ScratchDir out("unregister");
    std::string why;
    ASSERT_TRUE(m.SetInterfaceSkin(skins[2], out.str(), "Winamp SFX", &why)) << why;
    const std::string first = skins[0];
    const std::string path = m.GetSkinPathByName(first);
    m.UnregisterSkin(first);
    EXPECT_EQ(m.GetSkins(), (std::vector<std::string>{skins[1], skins[2]}));
    EXPECT_EQ(m.Selection(3), 1);
    if (first == "Default") {
        EXPECT_FALSE(fs::exists(path));
    } else {
        // A folder skin's files go; a sub-folder, and so the folder, stays.
        EXPECT_FALSE(fs::exists(fs::path(path) / "main.bmp"));
        EXPECT_EQ(fs::exists(path), first == "Refugee");
    }
}

TEST(SkinsManager, CheckAndInstallConvertsOnlyWhenNameTxtNamesAnotherSkin) {
    Store s;
    zul::testkit::ScratchDir out("checkinstall");
    const auto paths = s.Paths();
    EXPECT_FALSE(CheckAndInstallWinampSkin(paths, out.str(), "Winamp Bogus", "Refugee"));
    EXPECT_TRUE(FilesIn(out.Path()).empty());
    zul::testkit::WriteFile(out / "Name.txt", "");
    EXPECT_TRUE(CheckAndInstallWinampSkin(paths, out.str(), "Winamp Playlist", "Refugee"));
    EXPECT_EQ(zul::testkit::ReadAll(out / "Name.txt"), "Refugee");
    fs::remove(out / "treeprop.ini");
    EXPECT_FALSE(CheckAndInstallWinampSkin(paths, out.str(), "Winamp Playlist", "Refugee"));
    EXPECT_FALSE(fs::exists(out / "treeprop.ini"));
    // A skin that is gone: the default skin takes its place.
    EXPECT_FALSE(CheckAndInstallWinampSkin(paths, out.str(), "Winamp Playlist", "Gone"));
    EXPECT_EQ(zul::testkit::ReadAll(out / "Name.txt"), "");
    EXPECT_TRUE(fs::exists(out / "treeprop.ini"));
}

// ---- File operations ------------------------------------------------------------

TEST(SkinFolders, HasSkinFilesByNamesKindsAndDepth) {
    zul::testkit::ScratchDir dir("hasskin");
    zul::testkit::WriteFile(dir / "a" / "MAIN.BMP", "x");
    zul::testkit::WriteFile(dir / "b" / "old.zip", "x");
    zul::testkit::WriteFile(dir / "c" / "deep" / "pledit.txt", "x");
    const NameList& names = TSkinsManager::SkinFileNames();
    const NameList& kinds = TSkinsManager::ArchiveKinds();
    struct Case {
        const char* folder;
        bool kinds, recursive, requireAll, want;
    };
    const Case cases[] = {
        {"a", false, false, false, true},  {"a", false, false, true, false},  {"b", true, false, false, true},
        {"b", false, false, false, false}, {"c", false, false, false, false}, {"c", false, true, false, true},
        {"", true, false, false, false},   {"", true, true, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            HasSkinFiles(Slash(dir / c.folder), names, c.kinds ? &kinds : nullptr, c.recursive, c.requireAll),
            c.want)
            << c.folder << " kinds " << c.kinds << " recursive " << c.recursive << " all " << c.requireAll;
}

TEST(SkinFolders, DeleteAndCopyFollowTheListsAndUpperCaseCopiedFolders) {
    zul::testkit::ScratchDir dir("folderops");
    const NameList& names = TSkinsManager::SkinFileNames();
    const NameList& kinds = TSkinsManager::ArchiveKinds();
    zul::testkit::WriteFile(dir / "del" / "MAIN.BMP", "x");
    zul::testkit::WriteFile(dir / "del" / "readme.txt", "x");
    zul::testkit::WriteFile(dir / "del" / "skin.zip.bak", "x");
    fs::permissions(dir / "del" / "MAIN.BMP", fs::perms::owner_write, fs::perm_options::remove);
    DeleteFiles(Slash(dir / "del"), true, &names, false);
    EXPECT_EQ(FilesIn(dir / "del"), (std::set<std::string>{"readme.txt"}));

    zul::testkit::WriteFile(dir / "src" / "My Skin" / "main.bmp", "m");
    zul::testkit::WriteFile(dir / "src" / "My Skin" / "notes.txt", "n");
    zul::testkit::WriteFile(dir / "src" / "Other.ZIP", "z");
    zul::testkit::WriteFile(dir / "src" / "Empty" / "notes.txt", "n");
    fs::create_directories(dir / "dst");
    EXPECT_TRUE(CopySkinFiles(Slash(dir / "dst"), Slash(dir / "src"), names, &kinds, true, false));
    EXPECT_EQ(FilesIn(dir / "dst"), (std::set<std::string>{"MY SKIN", "MY SKIN/main.bmp", "Other.ZIP"}));
    EXPECT_FALSE(CopySkinFiles(Slash(dir / "dst"), "", names, &kinds, true, false));
}

#ifndef _WIN32
TEST(SkinFolders, LinksInASkinFolderAreNeitherFollowedNorListed) {
    zul::testkit::ScratchDir dir("links");
    zul::testkit::WriteFile(dir / "outside" / "main.bmp", "keep me");
    zul::testkit::WriteFile(dir / "store" / "Real" / "main.bmp", "x");
    fs::create_directory_symlink(dir / "outside", dir / "store" / "Linked");
    DeleteFiles(Slash(dir / "store"), false, nullptr, true);
    EXPECT_EQ(zul::testkit::ReadAll(dir / "outside" / "main.bmp"), "keep me");
    zul::testkit::WriteFile(dir / "store" / "Real" / "main.bmp", "x");
    TSkinsManager m({Slash(dir / "store"), BaseCollectionPath(), ""});
    EXPECT_EQ(m.GetSkins(), (std::vector<std::string>{"Real"}));
}
#endif

} // namespace

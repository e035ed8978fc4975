// The list properties as the properties dialog reads and stores them: where a
// property row opens the dialog, the fields of a list and of an element read
// back after storing, sharing with a password kept protected in Net.inf,
// short cuts changed, cleared and following a renamed list, and a share whose
// password cannot be read kept protected.
#include "library/list_props.h"

#include "net/protected_text.h"
#include "playlist/profile_file.h"
#include "playlist/tests/test_library.h"

#include <gtest/gtest.h>

namespace {

using namespace zul::library;
using plist::ProfileFile;

class ListPropsTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A protection that tests can see through: the stored form must not
        // hold the password as it was typed.
        auto& p = zul::net::Protection();
        p.protect = [](const std::string& plain, std::string& blob) {
            blob = "\x01" + std::string(plain.rbegin(), plain.rend());
            return true;
        };
        p.unprotect = [](const std::string& blob, std::string& plain) {
            if (blob.empty() || blob[0] != '\x01') return false;
            plain.assign(blob.rbegin(), blob.rend() - 1);
            return true;
        };
        Write(L("dirinfo.di"), "[List]\r\n1=Rock\r\n2=Jazz\r\n");
        Write(L("_Lists"), "[List]\r\n");
        Write(L("Rock"),
              "[List]\r\n1=Song\r\n\r\n[Song]\r\nPath=c:\\music\\song.mp3\r\nAdvProp=-1;-1;-1;61000\r\n");
        Write(L("Jazz"), "[List]\r\n");
    }
    void TearDown() override {
        zul::net::Protection() = zul::net::PlatformProtection();
        LibraryTest::TearDown();
    }
    ProfileFile NetInf() const { return ProfileFile::Parse(Read(L("Net.inf"))); }
    ProfileFile ShortCutsIni() const { return ProfileFile::Parse(Read(L("ShortCuts.ini"))); }
    ListShortCuts Cuts() const { return ListShortCuts(L("ShortCuts.ini")); }
    // Opens the node as the dialog does, lets the user edit, stores it.
    ApplyOutcome Edit(const std::string& nodePath, const std::function<void(ListProps&)>& user) {
        ListShortCuts cuts = Cuts();
        const ListProps shown = ReadListProps(nodePath, cuts);
        ListProps edited = shown;
        user(edited);
        return ApplyListProps(nodePath, shown, edited, cuts);
    }
};

TEST(ListPropsRows, ARowChoosesItsPageAndField) {
    struct Case {
        const char* row;
        bool musicEnabled;
        std::optional<FocusChoice> expected;
    } const cases[] = {
        {"Owner", true, FocusChoice{0, PropField::Owner}},
        {"Name", false, FocusChoice{0, PropField::Name}},
        {"Music File", true, FocusChoice{0, PropField::MusicFile}},
        {"Music File", false, FocusChoice{-1, std::nullopt}},
        {"Image", true, FocusChoice{2, PropField::Image}},
        {"Info", true, FocusChoice{3, PropField::Info}},
        {"Icon", false, FocusChoice{3, PropField::Icon}},
        {"ShortKey", true, std::nullopt},
        {"", true, std::nullopt},
        {"icon", true, std::nullopt}, // captions compare exactly
    };
    for (const Case& c : cases)
        EXPECT_EQ(FocusForRow(c.row, c.musicEnabled), c.expected) << c.row << " " << c.musicEnabled;
}

TEST_F(ListPropsTest, ShownNameOfTheLibraryFolderIsRootList) {
    EXPECT_EQ(ShownListName(lists), "Root List");
    EXPECT_EQ(ShownListName(L("Rock")), "Rock");
    EXPECT_EQ(ShownListName(L("Rock\\Song")), "Song");
}

TEST_F(ListPropsTest, AListsFieldsAndSharingReadBackAndThePasswordIsStoredProtected) {
    const ListProps fresh = ReadListProps(L("Jazz"), Cuts());
    EXPECT_EQ(fresh.name, "Jazz");
    EXPECT_EQ(fresh.kind, kKindList);
    EXPECT_FALSE(fresh.shared);
    EXPECT_EQ(fresh.localCut, ShortCut{});

    const ApplyOutcome out = Edit(L("Jazz"), [](ListProps& p) {
        p.image = "c:\\pics\\blue.jpg";
        p.info = "c:\\pages\\jazz.htm";
        p.icon = "c:\\icons\\sax.ico";
        p.displayMode = 2;
        p.color = 0x00FF8040;
        p.shared = true;
        p.password = "s3cret pass";
        p.comment = "Cool jazz for friends";
        p.localCut = {'1', kCtrlKey};
        p.globalCut = {'J', kCtrlKey | kAltKey};
    });
    EXPECT_TRUE(out.sharingSaved);
    EXPECT_TRUE(out.shortCutsSaved);
    EXPECT_EQ(out.name, "Jazz");

    const ListProps back = ReadListProps(L("Jazz"), Cuts());
    EXPECT_EQ(back.image, "c:\\pics\\blue.jpg");
    EXPECT_EQ(back.info, "c:\\pages\\jazz.htm");
    EXPECT_EQ(back.icon, "c:\\icons\\sax.ico");
    EXPECT_EQ(back.displayMode, 2);
    EXPECT_EQ(back.color, 0x00FF8040);
    EXPECT_TRUE(back.shared);
    EXPECT_EQ(back.password, "s3cret pass");
    EXPECT_EQ(back.comment, "Cool jazz for friends");
    EXPECT_FALSE(back.passwordLocked);
    EXPECT_EQ(back.localCut, (ShortCut{'1', kCtrlKey}));
    EXPECT_EQ(back.globalCut, (ShortCut{'J', kCtrlKey | kAltKey}));

    // What ZULServer reads: the list among the shared ones, its password only
    // in the protected form.
    const ProfileFile net = NetInf();
    EXPECT_EQ(net.SectionPairs("Shared Lists"),
              (std::vector<std::pair<std::string, std::string>>{{"1", "Jazz"}}));
    EXPECT_EQ(net.ReadString("Jazz", "Comment"), "Cool jazz for friends");
    EXPECT_EQ(Read(L("Net.inf")).find("s3cret"), std::string::npos);
    EXPECT_EQ(net.ReadString("Jazz", "Password").rfind("dpapi:", 0), 0u);
    EXPECT_EQ(ShortCutsIni().ReadString("Local", "Ctrl+1"), L("Jazz"));
    EXPECT_EQ(ShortCutsIni().ReadString("Global", "Ctrl+Alt+J"), L("Jazz"));

    // Not shared any more: the entry and its password leave Net.inf.
    EXPECT_TRUE(Edit(L("Jazz"), [](ListProps& p) { p.shared = false; }).sharingSaved);
    EXPECT_TRUE(NetInf().SectionPairs("Shared Lists").empty());
    EXPECT_EQ(NetInf().ReadString("Jazz", "Password"), "");
    EXPECT_FALSE(ReadListProps(L("Jazz"), Cuts()).shared);
}

TEST_F(ListPropsTest, ShortCutsAreReplacedClearedAndFollowARenamedList) {
    (void)Edit(L("Jazz"), [](ListProps& p) { p.localCut = {'1', kCtrlKey}; });
    (void)Edit(L("Jazz"), [](ListProps& p) { p.localCut = {'2', kCtrlKey}; });
    EXPECT_EQ(ShortCutsIni().SectionPairs("Local"),
              (std::vector<std::pair<std::string, std::string>>{{"Ctrl+2", L("Jazz")}}));

    // Renamed with its short cut and its share: both name the new path.
    const ApplyOutcome renamed = Edit(L("Jazz"), [](ListProps& p) {
        p.name = "Smooth";
        p.shared = true;
        p.password = "pw";
    });
    EXPECT_EQ(renamed.name, "Smooth");
    EXPECT_EQ(renamed.path, L("Smooth"));
    EXPECT_TRUE(Exists(L("Smooth")));
    EXPECT_FALSE(Exists(L("Jazz")));
    EXPECT_EQ(ShortCutsIni().SectionPairs("Local"),
              (std::vector<std::pair<std::string, std::string>>{{"Ctrl+2", L("Smooth")}}));
    EXPECT_EQ(NetInf().SectionPairs("Shared Lists"),
              (std::vector<std::pair<std::string, std::string>>{{"1", "Smooth"}}));

    (void)Edit(L("Smooth"), [](ListProps& p) { p.localCut = {}; });
    EXPECT_TRUE(ShortCutsIni().SectionPairs("Local").empty());
}

TEST_F(ListPropsTest, AnElementKeepsItsPlayLengthAndIsNeverSharedOnItsOwn) {
    Write(L("Net.inf"), "[Shared Lists]\r\n1=Rock\r\n\r\n[Rock]\r\nPassword=\r\nComment=mine\r\n");
    const ListProps shown = ReadListProps(L("Rock\\Song"), Cuts());
    EXPECT_EQ(shown.kind, kKindElement);
    EXPECT_EQ(shown.musicFile, "c:\\music\\song.mp3");
    EXPECT_TRUE(shown.shared) << "an element of a shared list reads as shared";

    (void)Edit(L("Rock\\Song"), [](ListProps& p) {
        p.musicFile = "c:\\music\\other.mp3";
        p.displayMode = 1;
    });
    const ProfileFile rock = ProfileFile::Parse(Read(L("Rock")));
    EXPECT_EQ(rock.ReadString("Song", "Path"), "c:\\music\\other.mp3");
    EXPECT_EQ(ParseAdvProp(rock.ReadString("Song", "AdvProp")), (TAdvProp{1, -1, -1, 61000}));
    EXPECT_EQ(NetInf().SectionPairs("Shared Lists"),
              (std::vector<std::pair<std::string, std::string>>{{"1", "Rock"}}));
}

TEST_F(ListPropsTest, AShareWhosePasswordCannotBeReadStaysProtected) {
    const std::string unreadable = "dpapi:" + zul::net::Base64Encode("written under another account");
    Write(L("Net.inf"),
          "[Shared Lists]\r\n1=Jazz\r\n\r\n[Jazz]\r\nPassword=" + unreadable + "\r\nComment=old\r\n");
    const ListProps shown = ReadListProps(L("Jazz"), Cuts());
    EXPECT_TRUE(shown.shared);
    EXPECT_TRUE(shown.passwordLocked);
    EXPECT_EQ(shown.password, "");

    // OK without typing a password keeps the stored one.
    (void)Edit(L("Jazz"), [](ListProps& p) { p.icon = "c:\\icons\\a.ico"; });
    EXPECT_EQ(NetInf().ReadString("Jazz", "Password"), unreadable);
    // A new password replaces it.
    (void)Edit(L("Jazz"), [](ListProps& p) { p.password = "fresh"; });
    const ListProps now = ReadListProps(L("Jazz"), Cuts());
    EXPECT_FALSE(now.passwordLocked);
    EXPECT_EQ(now.password, "fresh");
}

} // namespace

// The property list's rows: their order by case and owner, the owner of a
// path, and the values read for a list and an element of the library.
#include "library/property_rows.h"

#include "playlist/plist.h"
#include "playlist/tests/test_library.h"

#include <gtest/gtest.h>

namespace {

using namespace zul::library;

std::vector<std::string> Names(const std::vector<PropertyRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r.first);
    return out;
}

TEST(PropertyRowsTest, RowsFollowTheCaseAndTheOwner) {
    PropertyValues own{"Song", "My own", "c:\\a.mp3", "c:\\p.jpg", "c:\\i.htm", "c:\\i.ico", "Ctrl+1"};
    PropertyValues remote = own;
    remote.owner = "Alice";
    const UserValues user{"Alice A.", "alice@example.com", "hello", "127.0.0.9"};
    struct Case {
        PropertyCase c;
        const PropertyValues& v;
        std::vector<std::string> names;
    } const cases[] = {
        {PropertyCase::NetworkRoot, own, {"Section contains references to network Users"}},
        {PropertyCase::OtherRoot, own, {""}},
        {PropertyCase::AddLink, own, {"Make the references to other network Users"}},
        {PropertyCase::Link, own, {"Name", "E-Mail", "Comment", "Address"}},
        {PropertyCase::Node, own, {"Music File", "Image", "Info", "Icon", "ShortKey", "Owner", "Name"}},
        {PropertyCase::Node, remote, {"Owner", "Music File", "Image", "Info", "Icon", "ShortKey", "Name"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(PropertyRows(c.c, c.v, user)), c.names) << static_cast<int>(c.c);

    const auto mine = PropertyRows(PropertyCase::Node, own, user);
    EXPECT_EQ(mine[0].second, "c:\\a.mp3");
    EXPECT_EQ(mine[4].second, "Ctrl+1");
    EXPECT_EQ(mine[5].second, "My own");
    EXPECT_EQ(mine[6].second, "Song");
    const auto theirs = PropertyRows(PropertyCase::Node, remote, user);
    EXPECT_EQ(theirs[0].second, "Alice");
    const auto link = PropertyRows(PropertyCase::Link, own, user);
    EXPECT_EQ(link[1].second, "alice@example.com");
    EXPECT_EQ(link[3].second, "127.0.0.9");
}

TEST(PropertyRowsTest, OwnerOfAPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"c:\\zul\\Lists\\Rock", "My own"}, {".\\Network\\Alice\\Music\\Song", "Alice"},
        {".\\network\\Bob", "Bob"},         {"http://example.com/music/", ""},
        {"ftp://example.com/pub", ""},
    };
    for (const auto& [path, owner] : cases)
        EXPECT_EQ(OwnerOfPath(path), owner) << path;
}

class PropertyValuesTest : public LibraryTest {};

TEST_F(PropertyValuesTest, AListAndAnElementOfTheLibrary) {
    Write(L("dirinfo.di"),
          "[List]\r\n1=Rock\r\n\r\n[Rock]\r\nImage=c:\\pics\\rock.jpg\r\nIcon=c:\\i\\r.ico\r\n");
    Write(L("_Lists"), "[List]\r\n");
    Write(L("Rock"), "[List]\r\n1=Song\r\n\r\n[Song]\r\nPath=c:\\music\\song.mp3\r\nHTML=c:\\s.htm\r\n");
    ListShortCuts cuts(L("ShortCuts.ini"));
    ASSERT_TRUE(cuts.SetShortCut({'5', kCtrlKey | kShiftKey}, L("Rock"), false));
    ASSERT_TRUE(cuts.SetShortCut({'6', kCtrlKey}, L("Rock\\Song"), true)); // a global one is not shown

    const PropertyValues rock = ReadNodeProperties(TPList(L("Rock"), 0, kKindUnclassified, 4), cuts);
    EXPECT_EQ(rock.name, "Rock");
    EXPECT_EQ(rock.owner, "My own");
    EXPECT_EQ(rock.image, "c:\\pics\\rock.jpg");
    EXPECT_EQ(rock.icon, "c:\\i\\r.ico");
    EXPECT_EQ(rock.musicFile, "");
    EXPECT_EQ(rock.shortKey, "Shift+Ctrl+5");

    const PropertyValues song = ReadNodeProperties(TPList(L("Rock\\Song"), 0, kKindUnclassified, 4), cuts);
    EXPECT_EQ(song.name, "Song");
    EXPECT_EQ(song.musicFile, "c:\\music\\song.mp3");
    EXPECT_EQ(song.info, "c:\\s.htm");
    EXPECT_EQ(song.shortKey, "None");
}

} // namespace

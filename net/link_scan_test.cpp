#include "net/link_scan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "net/sparse_stream.h"
#include "testkit/files.h"

using namespace zul::net;
using zul::testkit::ScratchDir;

namespace {

const std::string kStreaming = "Music for Streaming (*.mp3;*.ra;*.rm) |*.mp?;*.ra;*.rm|";

std::string LinksPage() {
    const char* src = std::getenv("ZUL_SOURCE_DIR");
    std::ifstream f(std::string(src ? src : ".") + "/net/testservers/webclient/site/links.html",
                    std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct Link {
    std::string name, description;
    int kind;
    bool operator==(const Link& o) const {
        return name == o.name && description == o.description && kind == o.kind;
    }
};

std::ostream& operator<<(std::ostream& os, const Link& l) {
    return os << "{" << l.name << " | " << l.description << " | " << l.kind << "}";
}

// What a listing does on every packet: start the scan until it finds a link,
// then take every further link that has arrived.
struct Lister {
    IHANDLE h;
    bool first = true;
    std::vector<Link> links;
    std::vector<IFILEDATA> entries;
    std::string mask;

    void Packet(PageSource& src) {
        IFILEDATA e;
        if (first) {
            if (!FindFirstPageLink(src, e, h, mask, "")) return;
            first = false;
            Take(e);
        }
        while (FindNextPageLink(src, e, h))
            Take(e);
    }
    void Take(const IFILEDATA& e) {
        links.push_back({e.Name, e.Description, e.Kind});
        entries.push_back(e);
    }
};

const std::vector<Link> kExpected = {
    {"song1.mp3", "First song", kLinkFile},
    {"song two.mp3", "Second", kLinkFile},
    {"tracks/third.mp3", "Third track", kLinkFile},
    {"sub/", "Sub folder", kLinkFolder},
    {"page.html", "A page", kLinkFolder},
    {"search.cgi?q=rock", "Search", kLinkQuery},
    {"early1.mp3", "Early one", kLinkFile},
    {"early2.mp3", "Early two", kLinkFile},
    {"late1.mp3", "Late one", kLinkFile},
    {"late2.ra", "Late two", kLinkFile},
    {"late1.mp3", "Late one", kLinkFile},
    {"late2.ra", "Late two", kLinkFile},
    {"next.html", "next", kLinkFolder},
    {"about.html", "made", kLinkFolder},
    {"frame.html", "main", kLinkFolder},
    {"forced.txt", "", kLinkFile},
    {"http://127.0.0.1:18105/site/song1.mp3", "", kLinkFile},
};

} // namespace

TEST(LinkScan, EveryTagOfAWholePage) {
    const std::string page = LinksPage();
    ASSERT_FALSE(page.empty());
    TextPageSource src(page);
    Lister l;
    l.mask = kStreaming;
    l.Packet(src);
    EXPECT_EQ(l.links, kExpected);
    // The preview attributes of the third link.
    ASSERT_GE(l.entries.size(), 4u);
    EXPECT_EQ(l.entries[2].PreviewText, "Preview words");
    EXPECT_EQ(l.entries[2].PreviewImage, "pic/third.jpg");
    EXPECT_EQ(l.entries[3].PreviewText, "");
    // Without a mask the text file passes too.
    TextPageSource again(page);
    Lister all;
    all.Packet(again);
    EXPECT_EQ(all.links.size(), kExpected.size() + 1);
}

TEST(LinkScan, PageArrivingInSmallPiecesGivesTheSameLinks) {
    const std::string page = LinksPage();
    for (size_t piece : {1, 2, 3, 7, 64, 1000, 5000}) {
        ScratchDir dir("links");
        TIMapedMemStream s(dir.str(), "", true);
        s.SetTransferFinished(false);
        Lister l;
        l.mask = kStreaming;
        for (size_t at = 0; at < page.size(); at += piece) {
            const size_t n = std::min(piece, page.size() - at);
            ASSERT_EQ(
                s.SeekAndWrite(static_cast<int>(at), soFromBeginning, page.data() + at, static_cast<int>(n)),
                static_cast<int>(n));
            StreamPageSource src(s);
            l.Packet(src);
        }
        EXPECT_EQ(l.links, kExpected) << "pieces of " << piece;
    }
}

TEST(LinkScan, CutElementWaitsAndResumesAtItsStart) {
    TextPageSource src("xx<a href=\"a.mp3\">A");
    IHANDLE h;
    IFILEDATA e;
    EXPECT_FALSE(FindFirstPageLink(src, e, h, "", ""));
    EXPECT_EQ(h.ScanOffset, 2); // the next scan starts at the "<"
    src.Append(" song</a><img src=x usemap=\"#m\"><map name=m><area href=b.mp3></map>");
    ASSERT_TRUE(FindNextPageLink(src, e, h));
    EXPECT_EQ(e.Name, "a.mp3");
    EXPECT_EQ(e.Description, "A song");
    ASSERT_TRUE(FindNextPageLink(src, e, h));
    EXPECT_EQ(e.Name, "b.mp3");
    EXPECT_FALSE(FindNextPageLink(src, e, h));

    // A tag name split between two pieces ("<IM" + "G ") is not lost.
    TextPageSource split("<map name=q><area href=q.mp3></map>text <IM");
    IHANDLE h2;
    EXPECT_FALSE(FindFirstPageLink(split, e, h2, "", ""));
    split.Append("G usemap=#q src=x>");
    ASSERT_TRUE(FindNextPageLink(split, e, h2));
    EXPECT_EQ(e.Name, "q.mp3");
}

TEST(LinkScan, AreasOfTwoImagesWaitingForOneMapAndRejectedAreas) {
    // Two images wait for "m" with another name between them: each gets the
    // map's areas; a rejected area does not hide the ones after it.
    TextPageSource src(
        "<img usemap=#m><img usemap=#x><img usemap=#m>"
        "<map name=m><area href=one.mp3 alt=One><area href=#here><area href=two.mp3 alt=Two></map>");
    IHANDLE h;
    IFILEDATA e;
    std::vector<std::string> names;
    if (FindFirstPageLink(src, e, h, "", "")) {
        names.push_back(e.Name);
        while (FindNextPageLink(src, e, h))
            names.push_back(e.Name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"one.mp3", "two.mp3", "one.mp3", "two.mp3"}));
    EXPECT_EQ(h.WaitingMaps, std::vector<std::string>{"x"});

    // A map whose first area is rejected: its other areas still come before
    // the links that follow it in the page.
    TextPageSource after(
        "<img usemap=#m><map name=m><area href=#x><area href=a.mp3></map><a href=b.mp3>b</a>");
    IHANDLE h2;
    names.clear();
    if (FindFirstPageLink(after, e, h2, "", "")) {
        names.push_back(e.Name);
        while (FindNextPageLink(after, e, h2))
            names.push_back(e.Name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.mp3", "b.mp3"}));
}

TEST(LinkScan, UnclosedElementDoesNotHideTheRestOfALargePage) {
    std::string page = "<a name=top>" + std::string(70000, 'x') + "<a href=\"late.mp3\">Late</a>";
    TextPageSource src(page);
    IHANDLE h;
    IFILEDATA e;
    ASSERT_TRUE(FindFirstPageLink(src, e, h, "", ""));
    EXPECT_EQ(e.Name, "late.mp3");
}

TEST(LinkScan, TagAttributes) {
    struct {
        const char* tag;
        const char* name;
        const char* value;
    } cases[] = {
        {"<A HREF=\"a b.mp3\">", "HREF", "a b.mp3"}, // quoted: spaces kept
        {"<a href=a b.mp3>", "HREF", "a"},           // unquoted: ends at a space
        {"<a href=a.mp3>", "HREF", "a.mp3"},         // ... or at ">"
        {"<a href=a.mp3", "HREF", "a.mp3"},          // ... or at the end
        {"<a href= \"x y\">", "HREF", "x y"},        // a space before the quote
        {"<a href='s q.mp3'>", "HREF", "s q.mp3"},   // single quotes
        {"<a href=\"open>", "HREF", ""},             // quote never closed
        {"<a href>", "HREF", ""},                    // no value
        {"<a data-href=x href=y>", "HREF", "y"},     // a longer name is another attribute
        {"<a title=salt alt=pepper>", "ALT", "pepper"},
        {"<a href = z.mp3>", "HREF", ""}, // unquoted after a space: empty
        {"<map NAME=\"m\">", "NAME", "m"},
        {"<a>", "HREF", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTagAttribute(c.tag, c.name), c.value) << c.tag;
}

TEST(LinkScan, ElementsAndTags) {
    EXPECT_EQ(GetElementBlock("x<A HREF=a>t</a>y", "A"), "<A HREF=a>t</a");
    EXPECT_EQ(GetElementBlock("<A HREF=a>t</", "A"), "");
    EXPECT_EQ(GetElementBlock("<MAP NAME=m>t</MA", "MAP"), "");
    EXPECT_EQ(GetEmptyElement("<ref href=a.mp3/>rest", "REF"), "<ref href=a.mp3/>");
    EXPECT_EQ(GetEmptyElement("<ref href=a.mp3>", "REF"), "");
    std::string areas = "<area href=1><area href=2>";
    EXPECT_EQ(GetTag(areas, "AREA"), "<area href=1>");
    EXPECT_EQ(GetTag(areas, "AREA"), "<area href=2>");
    EXPECT_EQ(GetTag(areas, "AREA"), "");
    std::string img = "<img src=x";
    EXPECT_EQ(GetTag(img, "IMG"), "");
    EXPECT_EQ(NormalizeSpaces("a\t\r\n  b", false), "a     b");
    EXPECT_EQ(NormalizeSpaces("a\t\r\n  b", true), "a b");
}

TEST(LinkScan, LinkKinds) {
    struct {
        const char* link;
        bool accepted;
        int kind;
    } cases[] = {
        {"http://host", true, kLinkFolder},
        {"HTTP://host/dir/", true, kLinkFolder},
        {"http://host/dir/song.MP3", true, kLinkFile},
        {"http://host/dir/index.html", true, kLinkFolder},
        {"http://host/dir/music", true, kLinkFolder},
        {"http://host/cgi-bin/find.cgi?x=1", true, kLinkQuery},
        {"http://host/cgi-bin/find.cgi", true, kLinkFolder},
        {"http://host/music?genre=rock", true, kLinkFolder},
        {"ftp://host/pub/", true, kLinkFolder},
        {"ftp://host/pub/music", true, kLinkFolder},
        {"ftp://host/pub/a.mp3", true, kLinkFile},
        {"ftp://ftp.host.org", true, kLinkFolder},
        {"#top", false, 0},
        {"mailto:a@b", false, 0},
        {"https://host/a.mp3", true, kLinkFile},
        {"HTTPS://host", true, kLinkFolder},
        {"https://host/dir/page.html", true, kLinkFolder},
        {"song.mp3", true, kLinkFile},
        {"dir/page.htm", true, kLinkFolder},
        {"sub/", true, kLinkFolder},
        {"find.cgi", true, kLinkQuery},
        {"bin/find.cgi?q=x", true, kLinkQuery},
        {"go?to=http://x", true, kLinkFolder},
    };
    for (const auto& c : cases) {
        IFILEDATA e;
        e.Name = c.link;
        EXPECT_EQ(ClassifyLink(e), c.accepted) << c.link;
        if (c.accepted) {
            EXPECT_EQ(e.Kind, c.kind) << c.link;
            EXPECT_EQ(IsFolderLink(c.link), c.kind) << c.link;
        }
    }
}

TEST(LinkScan, PageTitle) {
    std::string title;
    TextPageSource page(LinksPage());
    ASSERT_TRUE(GetPageTitle(page, title));
    EXPECT_EQ(title, "Music links");

    TextPageSource attrs("<html><head><title lang=en>Tuned</title></head>");
    ASSERT_TRUE(GetPageTitle(attrs, title));
    EXPECT_EQ(title, "Tuned");

    TextPageSource noTitle("<head><meta x=y></head>");
    ASSERT_TRUE(GetPageTitle(noTitle, title));
    EXPECT_EQ(title, "");

    TextPageSource noHead(std::string(5000, 'x') + "<head><title>Late</title></head>");
    ASSERT_TRUE(GetPageTitle(noHead, title));
    EXPECT_EQ(title, "");

    // Still arriving: false until the HEAD element is whole.
    TextPageSource partial("<html><head><title>Half");
    EXPECT_FALSE(GetPageTitle(partial, title));
    partial.Append("way</title></head>");
    ASSERT_TRUE(GetPageTitle(partial, title));
    EXPECT_EQ(title, "Halfway");
    TextPageSource empty("");
    EXPECT_FALSE(GetPageTitle(empty, title));
}

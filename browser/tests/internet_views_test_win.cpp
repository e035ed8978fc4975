// The internet folder views against the loopback servers: the address bar
// loads a page of nginx and an FTP folder of the FTP server into the list,
// through the client's transfer threads; folders open from the list, Back
// and Forward walk the history, the filter's mask shows the location again.
#include "browser/tests/browser_servers_win.h" // before windows.h: it brings winsock2.h

#include "browser/internet_views_win.h"

#include "testkit/threads_win.h"
#include "testkit/windows_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zul::browser::testing::ServerPort;
using zul::browser::testing::SiteUrl;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;

const auto* const g_registry =
    ::testing::AddGlobalTestEnvironment(new zul::testkit::ThreadRegistryEnvironment);

std::string FtpUrl(const std::string& path) {
    return "ftp://127.0.0.1:" + std::to_string(ServerPort("ftp")) + "/" + path;
}

struct Views {
    vcl::TForm form;
    TIExplorerBar bar{&form};
    TIInternetListView list{&form};
    TIFilterComboBox filter{&form};
    std::vector<std::string> titles, statuses;
    int transfersDone = 0;

    Views() {
        form.SetBounds(40, 40, 600, 320);
        bar.SetBounds(0, 0, 600, 25);
        list.SetBounds(3, 30, 590, 220);
        filter.SetBounds(80, 260, 300, 21);
        bar.SetListView(&list);
        filter.InternetListView = &list;
        list.OnDocumentTitle = [this](TIInternetListView*, const std::string& t) {
            if (!t.empty()) titles.push_back(t);
        };
        bar.OnStatus = [this](TIExplorerBar*, int, const std::string& text) { statuses.push_back(text); };
        bar.OnTransferDone = [this](TIExplorerBar*) { ++transfersDone; };
        bar.Show();
        list.Show();
        filter.Show();
        form.Show();
    }

    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(list.ItemCaption(i));
        std::sort(out.begin(), out.end());
        return out;
    }
    // Waits until the list shows exactly these captions (in any order).
    ::testing::AssertionResult Shows(std::vector<std::string> wanted, const char* what) {
        std::sort(wanted.begin(), wanted.end());
        auto r = PumpUntil([&] { return Captions() == wanted; }, Bound{30000}, what);
        if (!r) {
            std::string got;
            for (const auto& c : Captions())
                got += "[" + c + "] ";
            r << " shown: " << got;
        }
        return r;
    }
    int Index(const std::string& caption) {
        for (int i = 0; i < list.Count(); ++i)
            if (list.ItemCaption(i) == caption) return i;
        return -1;
    }
};

TEST(InternetViews, APagesLinksWithIconsTitleAndStatus) {
    Views v;
    v.bar.ExploreUrl(SiteUrl("links.html"));
    ASSERT_TRUE(v.Shows({"Song", "Two words", "Stream", "Read me", "Other page"}, "the page's five links"));
    EXPECT_EQ(v.bar.AddressText(), SiteUrl("links.html").substr(7)) << "shown without its scheme";
    EXPECT_EQ(v.bar.GetActiveProtocol(), 1);
    ASSERT_TRUE(PumpUntil([&] { return !v.titles.empty(); }, Bound{10000}, "the page's title"));
    EXPECT_EQ(v.titles.front(), "Browser test links");
    ASSERT_TRUE(PumpUntil([&] { return v.transfersDone > 0; }, Bound{10000}, "the transfer's end"));
    EXPECT_FALSE(v.statuses.empty()) << "the transfer's status texts reached the owner";

    // A page link carries the folder icon, a file the icon of its extension.
    const int song = v.Index("Song"), other = v.Index("Other page");
    ASSERT_GE(song, 0);
    ASSERT_GE(other, 0);
    EXPECT_EQ(v.list.ItemEntry(song)->Kind, 0);
    EXPECT_EQ(v.list.ItemIcon(song), v.list.Icons()->IconIndexOf("song.mp3"));
    EXPECT_EQ(v.list.ItemEntry(other)->Kind, 1);
    EXPECT_EQ(v.list.ItemIcon(other), v.list.Icons()->FolderIconIndex);

    // Selecting an entry sets the hint.
    v.list.SetSelected(song, true);
    ASSERT_TRUE(PumpUntil([&] { return !v.list.Hint().empty(); }, Bound{5000}, "the selection's hint"));
    EXPECT_EQ(v.list.Hint(), "Name: Song\nURL:  song.mp3");

    // Opening the page entry loads that page in its folder.
    std::vector<std::string> opened;
    v.list.SetSelected(song, false);
    v.list.SetSelected(other, true);
    v.list.FilesListDblClick();
    ASSERT_TRUE(v.Shows({"Song again"}, "the other page's link"));
    EXPECT_EQ(v.bar.AddressText(), SiteUrl("other.html").substr(7));
    EXPECT_TRUE(v.bar.BackEnabled());
    EXPECT_FALSE(v.bar.ForwardEnabled());

    // Back shows the first page again from what the client kept.
    v.bar.BackButtonClick();
    ASSERT_TRUE(v.Shows({"Song", "Two words", "Stream", "Read me", "Other page"}, "the first page again"));
    EXPECT_EQ(v.bar.AddressText(), SiteUrl("links.html").substr(7));
    EXPECT_FALSE(v.bar.BackEnabled());
    EXPECT_TRUE(v.bar.ForwardEnabled());
    v.bar.ForwardButtonClick();
    ASSERT_TRUE(v.Shows({"Song again"}, "forward to the other page"));
}

TEST(InternetViews, AnFtpFolderUnderTheFiltersMask) {
    Views v;
    v.filter.SetFilter("Music (*.mp3)|*.mp3|All files|*.*");
    EXPECT_EQ(v.filter.Count(), 2);
    EXPECT_EQ(v.filter.CurrentMask, "*.mp3");
    EXPECT_EQ(v.list.GetMask(), "*.mp3");

    // Typed without its final "/": the client gets one.
    v.bar.ExploreUrl(FtpUrl("pub"));
    ASSERT_TRUE(v.Shows({"a.mp3", "sub/"}, "the folder and the one matching file"));
    EXPECT_EQ(v.bar.AddressText(), FtpUrl("pub/").substr(6));
    EXPECT_EQ(v.bar.GetActiveProtocol(), 0);
    const int sub = v.Index("sub/");
    ASSERT_GE(sub, 0);
    EXPECT_EQ(v.list.ItemIcon(sub), v.list.Icons()->FolderIconIndex);

    // Another type shows the same location again under its mask.
    v.filter.Select(1);
    EXPECT_EQ(v.filter.CurrentMask, "*.*");
    ASSERT_TRUE(v.Shows({"a.mp3", "readme.txt", "sub/"}, "every entry under *.*"));

    // A folder opens inside the shown one; Backspace in the list goes back.
    v.list.SetSelected(v.Index("sub/"), true);
    v.list.FilesListDblClick();
    ASSERT_TRUE(v.Shows({"inner.mp3"}, "the sub-folder's file"));
    EXPECT_EQ(v.bar.AddressText(), FtpUrl("pub/sub/").substr(6));
    SendMessageA(v.list.GetHandle(), WM_KEYDOWN, VK_BACK, 0);
    ASSERT_TRUE(v.Shows({"a.mp3", "readme.txt", "sub/"}, "back in the first folder"));
}

TEST(InternetViews, AddressHistoryAndWhatTheBarLoads) {
    Views v;
    // Typed without a scheme while the protocol is http: the client gets it
    // with "http://", the address list the full text at the top.
    v.bar.SetActiveProtocol(1);
    const std::string typed = SiteUrl("other.html").substr(7);
    v.bar.ExploreUrl(typed);
    v.bar.UpdateExploreInCombo(typed);
    ASSERT_TRUE(v.Shows({"Song again"}, "the page typed without a scheme"));
    ASSERT_FALSE(v.bar.AddressHistory().empty());
    EXPECT_EQ(v.bar.AddressHistory().front(), SiteUrl("other.html"));
    EXPECT_FALSE(v.bar.BackEnabled()) << "one location: both history buttons off";
    EXPECT_FALSE(v.bar.ForwardEnabled());
    v.bar.BackButtonClick();
    EXPECT_EQ(v.bar.AddressText(), typed) << "Back with one location does nothing";

    // The default browser is asked with the current location.
    std::string launched;
    TIExplorerBar::SetBrowserLauncher([&](const std::string& url) { launched = url; });
    v.bar.RunBrowserButtonClick();
    TIExplorerBar::SetBrowserLauncher(nullptr);
    EXPECT_EQ(launched, SiteUrl("other.html"));
}

} // namespace

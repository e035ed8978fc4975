// The link list view against nginx: a page's links whose type only the
// server can tell are probed, the events reach the owner on the main thread,
// chosen files come back as addresses (pages stay selected), the popup menu
// follows the selection, and Copy Shortcut writes the browser's clipboard
// format.
#include "browser/tests/browser_servers_win.h" // before windows.h: it brings winsock2.h

#include "browser/browser_clipboard_win.h"
#include "browser/tests/list_points_win.h"
#include "browser/web_browse_list_win.h"

#include "net/netclient_options.h"
#include "testkit/threads_win.h"
#include "testkit/windows_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zul::browser::testing::ClipboardText;
using zul::browser::testing::SiteUrl;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;

const auto* const g_registry =
    ::testing::AddGlobalTestEnvironment(new zul::testkit::ThreadRegistryEnvironment);

// The proxies are off: nothing of Options.ini is read.
struct NoProxy {
    NoProxy() {
        netopt::SetReader([](const std::string&, const std::string&) { return std::string(); });
    }
    ~NoProxy() { netopt::SetReader(nullptr); }
};

struct Host {
    NoProxy noProxy;
    vcl::TForm form;
    TWebBrowseListView view{&form};
    std::vector<std::string> requests, completes, statuses, titles;
    std::vector<std::vector<std::string>> chosen;
    DWORD mainThread = GetCurrentThreadId();
    bool offThread = false;

    Host() {
        form.SetBounds(40, 40, 620, 360);
        view.SetBounds(0, 0, 600, 320);
        const auto note = [this](std::vector<std::string>& to) {
            return [this, &to](TWebBrowseListView*, const std::string& text) {
                offThread |= GetCurrentThreadId() != mainThread;
                to.push_back(text);
            };
        };
        view.OnURLRequest = note(requests);
        view.OnURLComplete = note(completes);
        view.OnStatus = note(statuses);
        view.OnTitle = note(titles);
        view.OnFilesSelected = [this](TWebBrowseListView*, const std::vector<std::string>& files) {
            offThread |= GetCurrentThreadId() != mainThread;
            chosen.push_back(files);
        };
        view.Show();
        form.Show();
    }
    int Index(const std::string& caption) {
        for (int i = 0; i < view.List().Count(); ++i)
            if (view.List().ItemCaption(i) == caption) return i;
        return -1;
    }
    void Select(std::initializer_list<const char*> captions) {
        for (int i = 0; i < view.List().Count(); ++i)
            view.List().SetSelected(i, false);
        for (const char* c : captions)
            view.List().SetSelected(Index(c), true);
    }
};

TEST(WebBrowseListView, ProbesChoicesMenuAndClipboard) {
    Host host;
    const std::string page = SiteUrl("probe.html");
    host.view.Navigate(page);
    ASSERT_TRUE(PumpUntil([&] { return host.view.List().Count() == 4; }, Bound{30000},
                          "the four links, the three of unknown type after their probes"));
    ASSERT_TRUE(PumpUntil([&] { return !host.statuses.empty() && host.statuses.back() == "Done."; },
                          Bound{30000}, "the checks' last progress text"));
    ASSERT_TRUE(PumpUntil([&] { return !host.completes.empty() && !host.titles.empty(); }, Bound{10000},
                          "the transfer's end and the title"));
    EXPECT_EQ(host.requests, std::vector<std::string>{page});
    EXPECT_EQ(host.completes, std::vector<std::string>{page});
    EXPECT_EQ(host.titles.back(), "Probed links");
    EXPECT_TRUE(host.view.Loaded());

    // What the probes found: a play list, a page, a type in capitals.
    const struct {
        const char* caption;
        int kind;
        const char* type;
    } probed[] = {{"Listen", 0, "audio/x-scpls"}, {"Query page", 1, "text/html"}, {"Caps", 0, "audio/MPEG"}};
    for (const auto& p : probed) {
        const int i = host.Index(p.caption);
        ASSERT_GE(i, 0) << p.caption;
        EXPECT_EQ(host.view.List().ItemEntry(i)->Kind, p.kind) << p.caption;
        EXPECT_EQ(host.view.List().ItemEntry(i)->Extra, p.type) << p.caption;
    }

    // The popup menu follows the selection.
    using V = TWebBrowseListView;
    const std::vector<UINT> always{V::kLargeIcons, V::kSmallIcons, V::kList, V::kRefresh};
    const auto with = [&](std::vector<UINT> more) {
        more.insert(more.end(), always.begin(), always.end());
        std::sort(more.begin(), more.end());
        return more;
    };
    host.Select({});
    EXPECT_EQ(host.view.EnabledMenuCommands(),
              with({V::kOpenInNewWindow, V::kOpenWithDefaultBrowser, V::kCopyShortcut}));
    host.Select({"Query page"});
    EXPECT_EQ(host.view.EnabledMenuCommands(),
              with({V::kExplore, V::kOpenInNewWindow, V::kOpenWithDefaultBrowser, V::kCopyShortcut}));
    host.Select({"Song", "Query page"});
    EXPECT_EQ(host.view.EnabledMenuCommands(), with({V::kOpenWithPlayer, V::kCopyShortcut}));

    // Open: the files as addresses, the page left selected.
    host.Select({"Query page", "Song", "Listen"});
    host.view.OpenButtonClick();
    ASSERT_TRUE(PumpUntil([&] { return !host.chosen.empty(); }, Bound{5000}, "the chosen files"));
    std::vector<std::string> files = host.chosen.front();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{SiteUrl("listen.cgi?station=1"), SiteUrl("song.mp3")}));
    EXPECT_EQ(host.view.List().SelectedIndexes(), std::vector<int>{host.Index("Query page")});

    // Copy Shortcut: the chosen addresses with their types, the selection cleared.
    host.Select({"Listen", "Song"});
    host.view.CopyShortcut1Click();
    EXPECT_TRUE(host.view.List().SelectedIndexes().empty());
    const std::string listen = SiteUrl("listen.cgi?station=1"), song = SiteUrl("song.mp3");
    const std::string list = ClipboardText(BrowserClipboardFormat());
    const bool listenFirst = host.Index("Listen") < host.Index("Song");
    const std::string listenEntry = "\"" + listen + " Content Type: audio/x-scpls\"";
    EXPECT_EQ(list, listenFirst ? listenEntry + "," + song : song + "," + listenEntry);
    EXPECT_EQ(ClipboardText(CF_TEXT),
              listenFirst ? listen + "\r\n" + song + "\r\n" : song + "\r\n" + listen + "\r\n");

    // Nothing selected: the listing's own address with the marker, no line end.
    host.view.CopyShortcut1Click();
    EXPECT_EQ(ClipboardText(BrowserClipboardFormat()), "\"" + page + " Content Type: \"");
    EXPECT_EQ(ClipboardText(CF_TEXT), page);
    EXPECT_FALSE(host.offThread) << "every event on the main thread";
}

} // namespace

// The browser window on the browser test servers: its tabs, favourites and
// settings file across a reopening, the choices it hands to its creator (a
// link followed with the real pointer, the download switch, the URL list),
// its window state and a cloned window.
#include <winsock2.h> // before windows.h, as the test kit wants

#include "audio/audio_player_win.h"
#include "browser/browser_window_win.h"
#include "browser/tests/browser_servers_win.h"
#include "browser/tests/list_points_win.h"
#include "browser/url_type_win.h"
#include "core/options.h"
#include "core/util/ini_image.h"
#include "core/util/ipath.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/threads_win.h"
#include "testkit/windows_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using zul::browser::testing::ItemPoint;
using zul::browser::testing::LongPath;
using zul::browser::testing::ServerPort;
using zul::browser::testing::SiteUrl;
using zul::browser::testing::TouchFile;
using zul::testkit::PumpUntil;

namespace {

// The FTP tab's link list loads its listings on registered transfer threads.
const auto* const g_registry =
    ::testing::AddGlobalTestEnvironment(new zul::testkit::ThreadRegistryEnvironment);

struct Choice {
    std::vector<std::string> urls, types;
    bool download = false, keep = false, recurse = false;
};

struct OtherBrowser {
    HWND not_;
    HWND found = nullptr;
};

BOOL CALLBACK FindOtherBrowser(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<OtherBrowser*>(lp);
    char cls[64] = "";
    GetClassNameA(h, cls, sizeof cls);
    if (h == s->not_ || std::string(cls) != "TAdvancedFileOpenForm") return TRUE;
    s->found = h;
    return FALSE;
}

class BrowserWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        front_ = std::make_unique<TAudioPlayer>(nullptr, false);
        AudioPlayer = front_.get();
        SetProgramFolder(dir_.str());
    }
    void TearDown() override {
        if (window_ && IsWindow(handle_)) SendMessageA(handle_, WM_CLOSE, 0, 0);
        EXPECT_TRUE(PumpUntil([] { return HeldURLTypeDetectors() == 0; }, zul::testkit::kStepBound,
                              "the probes ending"));
        AudioPlayer = nullptr;
    }

    void Files(const std::string& option, const std::string& advanced) {
        zul::testkit::WriteFile(dir_ / "data" / "foption.ini", option);
        zul::testkit::WriteFile(dir_ / "data" / "foadvanc.ini", advanced);
    }
    IniImage Option() {
        IniImage i;
        EXPECT_TRUE(i.LoadFromFile(dir_.file("data\\foption.ini")));
        return i;
    }

    TAdvancedFileOpenForm& Open() {
        window_ = new TAdvancedFileOpenForm(nullptr);
        window_->OnItemsSelected = [this](void*, const std::vector<std::string>& u,
                                          const std::vector<std::string>* t, bool d, bool k, bool r) {
            chosen_.push_back({u, t ? *t : std::vector<std::string>{"<none>"}, d, k, r});
        };
        window_->Show();
        handle_ = window_->GetHandle();
        return *window_;
    }
    // Closes as the user does; the window frees itself.
    void Close() {
        SendMessageA(handle_, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(handle_));
        window_ = nullptr;
    }

    // Another browser window than the test's (a clone the window opened itself).
    TAdvancedFileOpenForm* OtherWindow() {
        OtherBrowser search{handle_};
        EnumThreadWindows(GetCurrentThreadId(), FindOtherBrowser, reinterpret_cast<LPARAM>(&search));
        if (!search.found) return nullptr;
        return dynamic_cast<TAdvancedFileOpenForm*>(
            reinterpret_cast<vcl::TWinControl*>(GetWindowLongPtrA(search.found, GWLP_USERDATA)));
    }

    zul::web::TCppWebBrowser_V1& Web(int tab) { return *window_->Tabs().Pane(tab)->View()->Browser(); }

    ::testing::AssertionResult WaitPage(int tab, const std::string& url) {
        return PumpUntil([&] { return Web(tab).LocationURL() == url && Web(tab).DocumentComplete(); },
                         zul::testkit::kStepBound, "the page " + url);
    }

    // The real pointer on a window point.
    static ::testing::AssertionResult ClickAt(HWND wnd, POINT p) {
        ClientToScreen(wnd, &p);
        return zul::testkit::Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) +
                                     " click 1");
    }
    ::testing::AssertionResult ClickLink(int tab, const std::string& href) {
        const auto at = Web(tab).LinkPoint(href);
        if (!at) return ::testing::AssertionFailure() << "no link " << href;
        POINT p = *at;
        p.y -= Web(tab).ScrollTop();
        return ClickAt(Web(tab).GetHandle(), p);
    }

    zul::testkit::ScratchDir dir_{"browser-window"};
    std::unique_ptr<TAudioPlayer> front_;
    TAdvancedFileOpenForm* window_ = nullptr;
    HWND handle_ = nullptr;
    std::vector<Choice> chosen_;
};

} // namespace

TEST_F(BrowserWindow, TabsFavouritesAndSettingsSurviveReopening) {
    const std::string home = SiteUrl("web/index.html");
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(ServerPort("ftp")) + "/";
    Files("[FileOpenWndSettings]\r\nOpenTabSheetNumber=1\r\n[HTTPSettings]\r\nFoo=1\r\n",
          "[HTTPFavorites]\r\nHome Page=" + home + "\r\n[FTPFavorites]\r\nFiles=" + ftp + "\r\n");
    TAdvancedFileOpenForm& w = Open();
    TUniFileOpenWnd& tabs = w.Tabs();
    EXPECT_EQ(TabCtrl_GetItemCount(tabs.Pages().GetHandle()), 4);
    EXPECT_EQ(tabs.ActivePage(), 1);
    EXPECT_TRUE(tabs.IsSetUp(1));
    EXPECT_FALSE(tabs.IsSetUp(0) || tabs.IsSetUp(2) || tabs.IsSetUp(3)) << "only the shown tab is set up";
    EXPECT_TRUE(tabs.IsToolShown()) << "the favourites panel";
    EXPECT_EQ(tabs.Favorites().Width(), 170);
    TFileOpenFavoritesPanel& fav = tabs.Favorites();
    EXPECT_EQ(fav.Names(fav.Group(0, false)), std::vector<std::string>{"Home Page"});
    EXPECT_EQ(fav.Names(fav.Group(1, false)), std::vector<std::string>{"Files"});

    // An FTP favourite opens on the FTP tab; the HTTP one on the HTTP tab, where
    // the page's title becomes the window's caption.
    fav.OpenNode(TreeView_GetChild(fav.Tree().GetHandle(), fav.Group(1, false)));
    EXPECT_EQ(tabs.ActivePage(), 2);
    EXPECT_EQ(tabs.Ftp().Pane().AddressText(), ftp);
    // The FTP tab lists the folder's entries (its link list, no web view).
    TUniWebBrowser& ftpView = *tabs.Ftp().Pane().View();
    ASSERT_TRUE(ftpView.IsListViewMode());
    EXPECT_EQ(ftpView.Browser(), nullptr);
    ASSERT_TRUE(
        PumpUntil([&] { return ftpView.LinkList()->Loaded() && ftpView.LinkList()->List().Count() > 0; },
                  zul::testkit::kStepBound, "the FTP folder's listing"));
    EXPECT_EQ(ftpView.LinkList()->ListingAddress(), ftp);
    // A favourite chosen with the real pointer opens once the selection has rested.
    const HTREEITEM homeNode = TreeView_GetChild(fav.Tree().GetHandle(), fav.Group(0, false));
    RECT item{};
    ASSERT_TRUE(TreeView_GetItemRect(fav.Tree().GetHandle(), homeNode, &item, TRUE));
    ASSERT_TRUE(
        ClickAt(fav.Tree().GetHandle(), {(item.left + item.right) / 2, (item.top + item.bottom) / 2}));
    ASSERT_TRUE(
        PumpUntil([&] { return tabs.ActivePage() == 1; }, zul::testkit::kStepBound, "the HTTP favourite"));
    ASSERT_TRUE(WaitPage(1, home));
    EXPECT_TRUE(PumpUntil([&] { return w.GetText() == "Web view home"; }, zul::testkit::kStepBound,
                          "the page's title as the caption"));

    // "Add" keeps the shown address as a user favourite, in the file at once.
    w.Tabs().Favorites().AddButton().Click();
    EXPECT_EQ(fav.Names(fav.Group(0, true)), std::vector<std::string>{home});
    EXPECT_EQ(Option().ReadString("HTTPFavorites", home, ""), home);

    // The Radio tab picked with the real pointer; a channel stored by hand.
    RECT tab{};
    ASSERT_TRUE(TabCtrl_GetItemRect(tabs.Pages().GetHandle(), 3, &tab))
        << TabCtrl_GetItemCount(tabs.Pages().GetHandle()) << " " << tabs.Pages().Width() << " "
        << IsWindowVisible(tabs.Pages().GetHandle());
    ASSERT_TRUE(ClickAt(tabs.Pages().GetHandle(), {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2}));
    ASSERT_TRUE(PumpUntil([&] { return tabs.ActivePage() == 3 && tabs.IsSetUp(3); }, zul::testkit::kStepBound,
                          "the Radio tab"));
    TFOIRadioPanel& radio = tabs.Radio().Channels();
    radio.EditClick(true);
    radio.AddressEdit().SetText("http://radio.test/five");
    radio.ChannelClick(5);
    radio.ChannelClick(3); // the edit's address becomes channel 3's too
    EXPECT_EQ(radio.SelectedChannel(), 3);
    EXPECT_EQ(radio.ChannelUrl(3), "http://radio.test/five");
    Close();

    IniImage saved = Option();
    const struct {
        const char* section;
        const char* key;
        std::string value;
    } want[] = {
        {"FileOpenWndSettings", "OpenTabSheetNumber", "3"},
        {"FileOpenWndSettings", "AddToolInitOpen", "1"},
        {"FileOpenWndSettings", "AddToolWidth", "170"},
        {"HTTPSettings", "Foo", "1"},
        {"HTTPSettings", "WBURLOpen", home},
        {"HTTPSettings", "AddToolInitOpen", "0"},
        {"FTPSettings", "WBURLOpen", ftp},
        {"FTPSettings", "WBViewerIsListView", "1"},
        {"RadioSettings", "channelURL3", "http://radio.test/five"},
        {"RadioSettings", "channelURL5", "http://radio.test/five"},
        {"LocalSettings", "AddToolWidth", "80"},
        {"FileOpenForm", "State", "normal"},
        {"HTTPFavorites", home.c_str(), home},
    };
    for (const auto& k : want)
        EXPECT_EQ(saved.ReadString(k.section, k.key, "<missing>"), k.value) << k.section << " " << k.key;

    // Opened again: on the Radio tab, the channels and the user favourite back.
    TAdvancedFileOpenForm& again = Open();
    EXPECT_EQ(again.Tabs().ActivePage(), 3);
    EXPECT_FALSE(again.Tabs().IsSetUp(1));
    EXPECT_EQ(again.Tabs().Radio().Channels().ChannelUrl(3), "http://radio.test/five");
    TFileOpenFavoritesPanel& fav2 = again.Tabs().Favorites();
    EXPECT_EQ(fav2.Names(fav2.Group(0, true)), std::vector<std::string>{home});
    // A user favourite deleted leaves the file; an advanced one stays.
    fav2.DeleteNode(TreeView_GetChild(fav2.Tree().GetHandle(), fav2.Group(0, false)));
    fav2.DeleteNode(TreeView_GetChild(fav2.Tree().GetHandle(), fav2.Group(0, true)));
    EXPECT_EQ(fav2.Names(fav2.Group(0, false)), std::vector<std::string>{"Home Page"});
    EXPECT_TRUE(fav2.Names(fav2.Group(0, true)).empty());
    EXPECT_FALSE(Option().ValueExists("HTTPFavorites", home));
    // A new name for an advanced favourite goes to the advanced file; a key
    // gone from the file opens the network's home page.
    fav2.RenameNode(TreeView_GetChild(fav2.Tree().GetHandle(), fav2.Group(1, false)), "My Files");
    IniImage advanced;
    ASSERT_TRUE(advanced.LoadFromFile(dir_.file("data\\foadvanc.ini")));
    EXPECT_EQ(advanced.ReadSection("FTPFavorites"), std::vector<std::string>{"My Files"});
    EXPECT_EQ(advanced.ReadString("FTPFavorites", "My Files", ""), ftp);
    std::vector<std::string> opened;
    fav2.OnOpenFavorite = [&](void*, const std::string& a, int kind) {
        opened.push_back(a + " " + std::to_string(kind));
    };
    zul::testkit::WriteFile(dir_ / "data" / "foadvanc.ini", "[FileCommon]\r\nHome=http://home.test/\r\n");
    fav2.OpenNode(TreeView_GetChild(fav2.Tree().GetHandle(), fav2.Group(1, false)));
    EXPECT_EQ(opened, std::vector<std::string>{"http://home.test/ 1"});
}

TEST_F(BrowserWindow, ChosenLinksGoToTheCreator) {
    const std::string media = SiteUrl("web/media.html"), song = SiteUrl("song.mp3");
    Files("[FileOpenWndSettings]\r\nOpenTabSheetNumber=1\r\n", "");
    TAdvancedFileOpenForm& w = Open();
    TFileOpenHttpWnd& http = w.Tabs().Http();
    http.OpenUrl(media);
    ASSERT_TRUE(WaitPage(1, media));

    // A playable link followed with the real pointer goes to the creator to be played.
    ASSERT_TRUE(ClickLink(1, "../song.mp3"));
    ASSERT_TRUE(PumpUntil([&] { return chosen_.size() == 1; }, zul::testkit::kStepBound, "the song chosen"));
    EXPECT_EQ(chosen_[0].urls, std::vector<std::string>{song});
    EXPECT_EQ(chosen_[0].types, std::vector<std::string>{""});
    EXPECT_FALSE(chosen_[0].download || chosen_[0].keep || chosen_[0].recurse);
    EXPECT_EQ(Web(1).LocationURL(), media) << "the song is not shown";

    // "Download Selected URL" down: the same link goes to be downloaded.
    vcl::TWinControl* download = http.Pane().ToolButton("Download Selected URL");
    ASSERT_NE(download, nullptr);
    SendMessageA(download->GetHandle(), BM_CLICK, 0, 0);
    ASSERT_TRUE(http.Pane().DownloadSelected);
    ASSERT_TRUE(ClickLink(1, "../song.mp3"));
    ASSERT_TRUE(
        PumpUntil([&] { return chosen_.size() == 2; }, zul::testkit::kStepBound, "the second choice"));
    EXPECT_TRUE(chosen_[1].download);

    // With the URL list shown, links are collected; Play hands them up to be
    // played whatever the download switch says, and empties the list.
    http.ToggleButton().Click();
    ASSERT_TRUE(http.IsToolShown());
    ASSERT_TRUE(ClickLink(1, "../song.mp3"));
    ASSERT_TRUE(PumpUntil([&] { return http.UrlList().Count() == 1; }, zul::testkit::kStepBound,
                          "the song in the URL list"));
    EXPECT_EQ(chosen_.size(), 2u);
    EXPECT_EQ(http.UrlList().Caption(0), "song.mp3");
    http.UrlList().PlayButton().Click();
    ASSERT_EQ(chosen_.size(), 3u);
    EXPECT_EQ(chosen_[2].urls, std::vector<std::string>{song});
    EXPECT_FALSE(chosen_[2].download);
    EXPECT_EQ(http.UrlList().Count(), 0);
    EXPECT_TRUE(http.Pane().DownloadSelected) << "the switch is given back";
    Close();
    EXPECT_EQ(Option().ReadString("HTTPSettings", "AddToolInitOpen", ""), "1");
    EXPECT_EQ(Option().ReadString("HTTPSettings", "WBDownloadURL", ""), "1");
}

TEST_F(BrowserWindow, WindowStateAndClone) {
    const int screenW = GetSystemMetrics(SM_CXFULLSCREEN);
    Files("[FileOpenForm]\r\nLeft=5000\r\nWidth=5000\r\nTop=40\r\n", "");
    {
        TAdvancedFileOpenForm& w = Open();
        EXPECT_EQ(w.Left(), 0);
        EXPECT_EQ(w.Width(), screenW);
        EXPECT_EQ(w.Top(), 40);
        // Never smaller than 400 x 350.
        w.SetBounds(10, 10, 100, 100);
        EXPECT_EQ(w.Width(), 400);
        EXPECT_EQ(w.Height(), 350);
        ShowWindow(handle_, SW_MINIMIZE);
        Close();
    }
    EXPECT_EQ(Option().ReadString("FileOpenForm", "State", ""), "maximized") << "closed while minimized";
    {
        Open();
        EXPECT_TRUE(PumpUntil([&] { return IsZoomed(handle_) != FALSE; }, zul::testkit::kStepBound,
                              "the window maximized"));
        Close();
    }

    const std::string home = SiteUrl("web/index.html");
    Files("[FileOpenForm]\r\nLeft=20\r\nTop=30\r\nWidth=500\r\nHeight=400\r\n", "");
    TAdvancedFileOpenForm& w = Open();
    EXPECT_EQ(w.Tabs().ActivePage(), 0) << "a fresh file opens on the Local tab";
    TAdvancedFileOpenForm* clone = OpenNewBrowserWindow(w, 1, home);
    ASSERT_NE(clone, nullptr);
    const HWND cloneHandle = clone->GetHandle();
    EXPECT_EQ(clone->Left(), 70);
    EXPECT_EQ(clone->Top(), 80);
    EXPECT_EQ(clone->Tabs().ActivePage(), 1);
    ASSERT_TRUE(PumpUntil(
        [&] {
            auto& web = *clone->Tabs().Pane(1)->View()->Browser();
            return web.LocationURL() == home && web.DocumentComplete();
        },
        zul::testkit::kStepBound, "the clone's page"));
    IniImage restored = Option();
    EXPECT_EQ(restored.ReadString("FileOpenForm", "Left", ""), "20");
    EXPECT_EQ(restored.ReadString("FileOpenWndSettings", "OpenTabSheetNumber", ""), "1");
    EXPECT_EQ(restored.ReadString("HTTPSettings", "WBURLOpen", "<missing>"), "");
    // The selection handlers were copied.
    clone->Tabs().Http().Pane().OnPlayURLs(nullptr, {"http://h/x.mp3"}, nullptr);
    EXPECT_EQ(chosen_.size(), 1u);
    SendMessageA(cloneHandle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(cloneHandle));
}

TEST_F(BrowserWindow, AddressBoxKeepsAndCompletesHistory) {
    const std::string home = SiteUrl("web/index.html");
    Files("[FileOpenWndSettings]\r\nOpenTabSheetNumber=1\r\n[history]\r\nold.test/a=\r\n", "");
    TAdvancedFileOpenForm& w = Open();
    TUniWebBrowserWnd& pane = w.Tabs().Http().Pane();
    TWebBrowseComboBox& box = pane.AddressBox();
    EXPECT_EQ(box.Items(), std::vector<std::string>{"old.test/a"});

    // An address typed with real keys and Enter opens and joins the history, as the history keeps it.
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(box.GetHandle(), &info));
    ASSERT_TRUE(ClickAt(info.hwndItem, {5, 5}));
    ASSERT_TRUE(
        PumpUntil([&] { return GetFocus() == info.hwndItem; }, zul::testkit::kStepBound, "the box's focus"));
    ASSERT_TRUE(zul::testkit::Xdotool("key ctrl+a"));
    ASSERT_TRUE(zul::testkit::Xdotool(zul::testkit::KeysFor(home)));
    ASSERT_TRUE(
        PumpUntil([&] { return box.GetText() == home; }, zul::testkit::kStepBound, "the typed address"));
    ASSERT_TRUE(zul::testkit::Xdotool("key Return"));
    ASSERT_TRUE(WaitPage(1, home));
    const std::string entry = home.substr(7); // without "http://"
    EXPECT_EQ(box.History(), (std::vector<std::string>{"old.test/a", entry}));
    EXPECT_EQ(box.Items(), box.History());

    // Typing its start completes it, the completed part selected; Backspace
    // takes the selection away without the completion putting it back.
    ASSERT_TRUE(zul::testkit::Xdotool("key ctrl+a 1"));
    ASSERT_TRUE(
        PumpUntil([&] { return box.GetText() == entry; }, zul::testkit::kStepBound, "the completion"));
    DWORD from = 0, to = 0;
    SendMessageA(info.hwndItem, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 1u);
    EXPECT_EQ(to, entry.size());
    ASSERT_TRUE(zul::testkit::Xdotool("key BackSpace"));
    ASSERT_TRUE(
        PumpUntil([&] { return box.GetText() == "1"; }, zul::testkit::kStepBound, "the typed text alone"));
    ASSERT_TRUE(zul::testkit::DrainMessages());
    EXPECT_EQ(box.GetText(), "1");

    // An entry picked with the keys in the dropped-down list opens when Enter
    // closes the list.
    const std::string second = SiteUrl("web/second.html");
    pane.SetAddressAndGo(second);
    ASSERT_TRUE(WaitPage(1, second));
    ASSERT_TRUE(
        PumpUntil([&] { return GetFocus() == info.hwndItem; }, zul::testkit::kStepBound, "the box's focus"));
    const auto dropped = [&] { return SendMessageA(box.GetHandle(), CB_GETDROPPEDSTATE, 0, 0) != 0; };
    ASSERT_TRUE(zul::testkit::Xdotool("key F4"));
    ASSERT_TRUE(PumpUntil(dropped, zul::testkit::kStepBound, "the list dropped down"));
    ASSERT_TRUE(zul::testkit::Xdotool("key Down Down"));
    ASSERT_TRUE(
        PumpUntil([&] { return box.GetText() == entry; }, zul::testkit::kStepBound, "the entry picked"));
    ASSERT_TRUE(zul::testkit::Xdotool("key Return"));
    ASSERT_TRUE(WaitPage(1, home));
    EXPECT_FALSE(dropped());

    // The active tab's history goes to the file when the window closes.
    Close();
    EXPECT_EQ(Option().ReadSection("history"), (std::vector<std::string>{"old.test/a", entry}));
}

TEST_F(BrowserWindow, LocalTabListsChoosesAndOpensFoldersInNewWindows) {
    // music: a.mp3, b.mp3, notes.txt, rock/x.mp3
    for (const char* name : {"a.mp3", "b.mp3", "notes.txt", "rock/x.mp3"})
        TouchFile(dir_ / "music" / name);
    const std::string music = LongPath(dir_ / "music");
    const std::string local = "[LocalSettings]\r\nFileListInitDir=" + music +
                              "\r\nFileListRecurseSubDirs=1\r\nFileListKeepStructure=1\r\nSplitterPos=250\r\n"
                              "ViewStyle=1\r\nOpeningCloseWindow=0\r\n";

    // A Local tab never shown keeps its settings.
    Files("[FileOpenWndSettings]\r\nOpenTabSheetNumber=1\r\n" + local, "");
    Open();
    EXPECT_FALSE(window_->Tabs().IsSetUp(0));
    Close();
    using Keys = std::vector<std::pair<const char*, std::string>>;
    const auto expectLocal = [this](const Keys& keys) {
        const IniImage file = Option();
        for (const auto& [key, value] : keys)
            EXPECT_EQ(file.ReadString("LocalSettings", key, ""), value) << key;
    };
    expectLocal({{"FileListInitDir", music},
                 {"FileListRecurseSubDirs", "1"},
                 {"FileListKeepStructure", "1"},
                 {"SplitterPos", "250"},
                 {"ViewStyle", "1"},
                 {"OpeningCloseWindow", "0"}});

    // Shown: the panel in the start folder under the front player's filter,
    // with the settings' boxes, tree width and view.
    Files("[FileOpenWndSettings]\r\nOpenTabSheetNumber=0\r\n" + local, "");
    TAdvancedFileOpenForm& w = Open();
    char cls[64] = "";
    GetClassNameA(handle_, cls, sizeof cls);
    EXPECT_STREQ(cls, "TAdvancedFileOpenForm");
    TFileOpenLocalWnd& tab = w.Tabs().Local();
    TFOLocalFiles& files = tab.Files();
    TIFilteredListView& list = files.FilesList();
    ASSERT_TRUE(w.Tabs().IsSetUp(0));
    ASSERT_TRUE(IsWindowVisible(list.GetHandle()));
    EXPECT_EQ(list.GetPath(), music);
    std::vector<std::string> shown;
    for (int i = 0; i < list.Count(); ++i)
        shown.push_back(list.ItemCaption(i));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"a.mp3", "b.mp3", "rock"})) << "notes.txt is no song";
    EXPECT_TRUE(files.RecurseBox().Checked());
    EXPECT_TRUE(files.KeepStructureBox().Checked());
    EXPECT_EQ(files.DirList().Left() + files.DirList().Width(), 250);
    EXPECT_EQ(GetWindowLongPtrA(list.GetHandle(), GWL_STYLE) & LVS_TYPEMASK, LVS_SMALLICON);
    int closeRequests = 0;
    w.OnCloseRequest = [&](void*) { ++closeRequests; };

    // A double click on a file hands it to the creator with the panel's folder flags.
    ASSERT_TRUE(zul::testkit::Xdotool(
        "mousemove " + ItemPoint(list.GetHandle(), list.IndexOfCaption("a.mp3")) + " click --repeat 2 1"));
    ASSERT_TRUE(PumpUntil([&] { return chosen_.size() == 1; }, zul::testkit::kStepBound, "a.mp3 chosen"));
    EXPECT_EQ(chosen_[0].urls, std::vector<std::string>{music + "\\a.mp3"});
    EXPECT_EQ(chosen_[0].types, std::vector<std::string>{"<none>"});
    EXPECT_TRUE(chosen_[0].keep && chosen_[0].recurse);
    EXPECT_FALSE(chosen_[0].download);
    EXPECT_EQ(closeRequests, 0) << "close-on-select is up";

    // With the URL list shown the choices are collected and Play hands them
    // up; close-on-select down then asks for the window to close.
    files.SetOpeningCloseWindow(true);
    files.SetRecurseSubDirs(false);
    tab.ToggleButton().Click();
    ASSERT_TRUE(tab.IsToolShown());
    for (const char* name : {"a.mp3", "b.mp3"}) {
        list.SetSelected(list.IndexOfCaption(name), true);
        files.OpenButtonClick();
    }
    EXPECT_EQ(chosen_.size(), 1u);
    ASSERT_EQ(tab.UrlList().Count(), 2);
    EXPECT_EQ(closeRequests, 0);
    tab.UrlList().PlayButton().Click();
    ASSERT_EQ(chosen_.size(), 2u);
    EXPECT_EQ(chosen_[1].urls, (std::vector<std::string>{music + "\\a.mp3", music + "\\b.mp3"}));
    EXPECT_FALSE(chosen_[1].recurse);
    EXPECT_EQ(tab.UrlList().Count(), 0);
    EXPECT_EQ(closeRequests, 1);

    // Home opens the data-files folder of Options.ini.
    zul::testkit::WriteFile(dir_ / "Options.ini",
                            "[Directories]\r\nData Files Directory=" + music + "\\rock\r\n");
    zul::FolderOptionsPlatform options(dir_.str());
    zul::SetOptionsPlatform(&options);
    files.OnSBHomeClick();
    zul::SetOptionsPlatform(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return list.GetPath() == music + "\\rock"; }, zul::testkit::kStepBound,
                          "the data-files folder listed"));
    EXPECT_EQ(list.Count(), 1) << "x.mp3";
    files.OnSBLevelUpClick();
    ASSERT_TRUE(PumpUntil([&] { return list.GetPath() == music; }, zul::testkit::kStepBound, "back up"));

    // "Open In New Window" on a folder: a second window on the Local tab in
    // that folder, 50 pixels off the first.
    list.SetSelected(list.IndexOfCaption("rock"), true);
    files.OnFilesListContextPopup();
    files.RunMenuCommand(TFOLocalFiles::kOpenInNewWindow);
    TAdvancedFileOpenForm* clone = OtherWindow();
    ASSERT_NE(clone, nullptr);
    const HWND cloneHandle = clone->GetHandle();
    EXPECT_EQ(clone->Tabs().ActivePage(), 0);
    EXPECT_EQ(clone->Tabs().Local().Files().FilesList().GetPath(), music + "\\rock");
    EXPECT_EQ(std::abs(clone->Left() - w.Left()), 50);
    EXPECT_EQ(Option().ReadString("LocalSettings", "FileListInitDir", ""), music)
        << "the start folder put back";
    SendMessageA(cloneHandle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(cloneHandle));

    // Closed: the panel's state is the tab's settings.
    files.SetViewStyle(0);
    files.SetTreeWidth(180);
    Close();
    expectLocal({{"FileListInitDir", music},
                 {"FileListRecurseSubDirs", "0"},
                 {"FileListKeepStructure", "1"},
                 {"SplitterPos", "180"},
                 {"ViewStyle", "0"},
                 {"OpeningCloseWindow", "1"},
                 {"AddToolInitOpen", "1"}});
}

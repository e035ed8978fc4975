// The browser window's rules that need no window: address history and its
// completion, URL list names, the window state kept in the settings file,
// cloned windows' places and start values, the channel panel's layout.
#include "browser/source_tabs.h"

#include "core/util/ini_image.h"

#include <gtest/gtest.h>

#include <string>

using namespace zul::browser;

TEST(AddressHistory, NormalisesAddsOnceAndCompletesShortest) {
    AddressHistory h;
    EXPECT_TRUE(h.Add("HTTP://SERVER/A"));
    EXPECT_FALSE(h.Add("server/a")) << "equal to an entry after normalising";
    EXPECT_TRUE(h.Add("server")) << "a prefix of an entry is not equal to it";
    EXPECT_TRUE(h.Add("ftp://Files/x"));
    EXPECT_EQ(h.Entries(), (std::vector<std::string>{"server/a", "server", "files/x"}));

    AddressHistory c;
    for (const char* e : {"abcd", "ab", "abc"})
        (void)c.Add(e);
    EXPECT_EQ(c.FindCompletion("a").entry, "ab");
    EXPECT_EQ(c.FindCompletion("a").index, 1);
    EXPECT_EQ(c.FindCompletion("abcde").index, -1);
    EXPECT_EQ(c.FindCompletion("A").index, -1) << "completion is case-sensitive";
    EXPECT_EQ(AddressHistory().FindCompletion("a").index, -1);
}

TEST(AddressHistory, LimitAndFileRoundTrip) {
    AddressHistory h;
    for (int i = 0; i < 200; ++i)
        (void)h.Add("host/" + std::to_string(i));
    ASSERT_EQ(h.Entries().size(), 199u);
    EXPECT_EQ(h.Entries().front(), "host/1") << "the oldest goes";

    IniImage file("[history]\r\nold=\r\n[Other]\r\nk=v\r\n");
    h.Save(file, "history");
    EXPECT_EQ(file.ReadSection("history").size(), 199u);
    EXPECT_FALSE(file.ValueExists("history", "old"));
    EXPECT_EQ(file.ReadString("Other", "k", ""), "v");

    // A longer list read from the file stays as it is until the next addition.
    IniImage big;
    for (int i = 0; i < 250; ++i)
        (void)big.WriteString("history", "e" + std::to_string(i), "");
    AddressHistory l;
    l.Load(big, "history");
    EXPECT_EQ(l.Entries().size(), 250u);
    (void)l.Add("new");
    EXPECT_EQ(l.Entries().size(), 250u);
    EXPECT_EQ(l.Entries().front(), "e1");
}

// What a typed address opens: the history's entries (no scheme) and a host
// with a port get the pane's default scheme; schemes and local paths stay.
TEST(AddressHistory, TypedAddressesOpenWithTheDefaultScheme) {
    const struct {
        const char* typed;
        bool ftp;
        const char* opened;
    } cases[] = {
        {"127.0.0.1:8080/site/a.html", false, "http://127.0.0.1:8080/site/a.html"},
        {"server/a", false, "http://server/a"},
        {"  server/a ", false, "http://server/a"},
        {"localhost:8080/x", false, "http://localhost:8080/x"},
        {"files.example/pub/", true, "ftp://files.example/pub/"},
        {"HTTP://Server/A", false, "HTTP://Server/A"},
        {"ftp://h/pub/", false, "ftp://h/pub/"},
        {"http://h/", true, "http://h/"},
        {"about:blank", false, "about:blank"},
        {"File:///c:/page.html", false, "File:///c:/page.html"},
        {"C:\\pages\\a.html", false, "C:\\pages\\a.html"},
        {"\\\\share\\a.html", false, "\\\\share\\a.html"},
        {"", false, ""},
        {"   ", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddressToOpen(c.typed, c.ftp), c.opened) << "[" << c.typed << "]";
}

TEST(UrlList, RowNames) {
    const struct {
        const char* in;
        const char* name;
        const char* address;
    } cases[] = {
        {"http://h/dir/My%20Song.mp3", "My Song.mp3", "http://h/dir/My Song.mp3"},
        {"C:\\Music\\a.mp3", "a.mp3", "C:\\Music\\a.mp3"},
        {"/only", "/only", "/only"},
        {"plain", "plain", "plain"},
        {"http://h/dir/", "", "http://h/dir/"},
    };
    for (const auto& c : cases) {
        const UrlListRow r = MakeUrlListRow(c.in);
        EXPECT_EQ(r.name, c.name) << c.in;
        EXPECT_EQ(r.address, c.address) << c.in;
    }
}

TEST(WindowPlacement, DefaultsClampsAndMaximized) {
    const WindowPlacement none = ReadWindowPlacement(IniImage(""), 1024, 740);
    EXPECT_FALSE(none.maximized);
    EXPECT_EQ((std::vector<int>{none.left, none.top, none.width, none.height}),
              (std::vector<int>{130, 100, 540, 410}));

    const WindowPlacement off =
        ReadWindowPlacement(IniImage("[FileOpenForm]\nLeft=5000\nTop=-3\nWidth=5000\nHeight=x\n"), 1024, 740);
    EXPECT_EQ((std::vector<int>{off.left, off.top, off.width, off.height}),
              (std::vector<int>{0, 0, 1024, 410}));
    EXPECT_EQ(ReadWindowPlacement(IniImage("[FileOpenForm]\nLeft=1014\n"), 1024, 740).left, 0);
    EXPECT_EQ(ReadWindowPlacement(IniImage("[FileOpenForm]\nLeft=1013\n"), 1024, 740).left, 1013);

    EXPECT_TRUE(
        ReadWindowPlacement(IniImage("[FileOpenForm]\nState=maximized\nLeft=5\n"), 1024, 740).maximized);
    EXPECT_FALSE(ReadWindowPlacement(IniImage("[FileOpenForm]\nState=Maximized\n"), 1024, 740).maximized);

    IniImage out("[FileOpenForm]\nLeft=7\n");
    WindowPlacement p;
    p.maximized = true;
    WriteWindowPlacement(out, p);
    EXPECT_EQ(out.ReadString("FileOpenForm", "State", ""), "maximized");
    EXPECT_EQ(out.ReadString("FileOpenForm", "Left", ""), "7") << "a maximized window writes nothing else";

    EXPECT_EQ(BrowserWindowMinSize({100, 500}).width, 400);
    EXPECT_EQ(BrowserWindowMinSize({100, 500}).height, 500);
    EXPECT_EQ(BrowserWindowMinSize({600, 20}).height, 350);
}

TEST(CloneWindow, PlacesAndPutsStartValuesBack) {
    EXPECT_EQ(ClonedWindowPos(20, 500, 1024), 70);
    EXPECT_EQ(ClonedWindowPos(500, 480, 1024), 450) << "less than 50 pixels of room on the right";
    EXPECT_EQ(ClonedWindowPos(30, 1000, 1024), 0);

    const std::string before = "[FileOpenForm]\r\nLeft=20\r\n[HTTPSettings]\r\nFoo=1\r\n";
    IniImage file(before);
    CloneStartValues start;
    start.tab = 2;
    start.text = "ftp://h/pub";
    start.sourceLeft = 20;
    start.sourceTop = 600;
    start.sourceWidth = 500;
    start.sourceHeight = 300;
    start.screenW = 1024;
    start.screenH = 740;
    const SavedCloneValues saved = PrepareClone(file, start);
    EXPECT_EQ(file.ReadString("FileOpenForm", "Left", ""), "70");
    EXPECT_EQ(file.ReadString("FileOpenForm", "Top", ""), "550");
    EXPECT_EQ(file.ReadString("FileOpenWndSettings", "OpenTabSheetNumber", ""), "2");
    EXPECT_EQ(file.ReadString("FTPSettings", "WBURLOpen", ""), "ftp://h/pub");

    RestoreCloneValues(file, saved);
    EXPECT_EQ(file.ReadString("FileOpenForm", "Left", ""), "20");
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } defaults[] = {{"FileOpenForm", "State", "normal"},
                    {"FileOpenForm", "Top", "100"},
                    {"FileOpenWndSettings", "OpenTabSheetNumber", "1"},
                    {"FTPSettings", "WBURLOpen", ""}};
    for (const auto& d : defaults) {
        EXPECT_TRUE(file.ValueExists(d.section, d.key)) << d.key;
        EXPECT_EQ(file.ReadString(d.section, d.key, "?"), d.value) << d.key;
    }
    EXPECT_EQ(file.ReadString("HTTPSettings", "Foo", ""), "1");

    // A maximized source gives a normal clone at the remembered corner; tab 7 is the Local tab.
    IniImage max("[FileOpenForm]\r\nState=maximized\r\n[LocalSettings]\r\nFileListInitDir=C:\\a\r\n");
    start.tab = 7;
    start.text = "C:\\b";
    const SavedCloneValues s2 = PrepareClone(max, start);
    EXPECT_EQ(max.ReadString("FileOpenForm", "State", ""), "normal");
    EXPECT_FALSE(max.ValueExists("FileOpenForm", "Left"));
    EXPECT_EQ(max.ReadString("FileOpenWndSettings", "OpenTabSheetNumber", ""), "0");
    EXPECT_EQ(max.ReadString("LocalSettings", "FileListInitDir", ""), "C:\\b");
    RestoreCloneValues(max, s2);
    EXPECT_EQ(max.ReadString("FileOpenForm", "State", ""), "maximized");
    EXPECT_EQ(max.ReadString("LocalSettings", "FileListInitDir", ""), "C:\\a");
}

TEST(ChannelPanel, Layout) {
    const ChannelPanelLayout l = LayOutChannelPanel(400);
    const int lefts[7] = {8, 64, 120, 176, 232, 288, 344};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(l.channel[i].left, lefts[i]);
        EXPECT_EQ(l.channel[i].width, 48);
        EXPECT_EQ(l.play[i].top, 36);
    }
    EXPECT_EQ(l.edit.width, 335);
    EXPECT_EQ(l.editButton.left, 351);
}

TEST(Settings, Numbers) {
    EXPECT_EQ(SettingNumber("170"), 170);
    EXPECT_EQ(SettingNumber("-3"), -3);
    EXPECT_FALSE(SettingNumber(""));
    EXPECT_FALSE(SettingNumber("12px"));
    EXPECT_FALSE(SettingNumber("99999999999"));
}

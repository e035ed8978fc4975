// The assembly's dialogs and menu on real Win32: the player error dialog's
// countdown, the About box as one of the program's dialogs, the player menu's
// order and loop switches on the front player; the way the core objects'
// owner makes, publishes and frees them.
#include "testkit/windows_win.h" // before windows.h: it brings winsock2.h

#include "app/about_form_win.h"
#include "app/desktop_hook_win.h"
#include "core/help_win.h"
#include "app/player_error_win.h"
#include "app/player_menu_win.h"
#include "app/zul_manager_win.h"
#include "audio/audio_player_win.h"
#include "core/app_frame_win.h"
#include "options/preferences_win.h"
#include "platform/vcl/vcl_win.h"
#include "playlist/session.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class App : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = std::make_unique<vcl::TApplication>();
        app_->Initialize();
    }
    void TearDown() override {
        vcl::SetModalHook(nullptr);
        app_.reset();
    }
    std::unique_ptr<vcl::TApplication> app_;
};

std::string Text(HWND w) {
    char buf[1024] = "";
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

} // namespace

TEST_F(App, PlayerErrorCountsDownAndKeepsItsTimeoutAboveZero) {
    TPlayerError dialog;
    dialog.HandleNeeded();
    ASSERT_EQ(PlayerError, &dialog);
    EXPECT_EQ(Text(dialog.GetHandle()), "Play Error");
    EXPECT_EQ(dialog.Edit2.GetText(), "3");

    // The arrows move the timeout by one; at 1 the down arrow keeps it at 1 and
    // leaves the shown count alone.
    dialog.UpDown1Click(-1);
    EXPECT_EQ(dialog.Timeout(), 2);
    EXPECT_EQ(dialog.Edit2.GetText(), "2");
    dialog.UpDown1Click(-1);
    dialog.Edit2.SetText("7"); // what the countdown may show meanwhile
    dialog.UpDown1Click(-1);
    EXPECT_EQ(dialog.Timeout(), 1);
    EXPECT_EQ(dialog.Edit2.GetText(), "7");
    dialog.UpDown1Click(+1);
    EXPECT_EQ(dialog.Timeout(), 2);
    EXPECT_EQ(dialog.Edit2.GetText(), "2");

    // A count of 2 shows 1 and 0 and answers 2 on the next tick.
    dialog.Timer1Timer();
    EXPECT_EQ(dialog.Edit2.GetText(), "1");
    EXPECT_EQ(dialog.ModalResult(), 0);
    dialog.Timer1Timer();
    EXPECT_EQ(dialog.Edit2.GetText(), "0");
    EXPECT_EQ(dialog.ModalResult(), 0);
    dialog.Timer1Timer();
    EXPECT_EQ(dialog.ModalResult(), 2);
}

// ------------------------------------------------------------ About box and the player menu
TEST_F(App, AboutBoxIsADialogWhileUpAndIsKeptForTheNextCall) {
    auto manager = std::make_unique<TZULManager>();
    std::string seen;
    bool listed = false, flagged = false;
    TForm13* shown = nullptr;
    vcl::SetModalHook([&](vcl::TForm& form) {
        auto& box = dynamic_cast<TForm13&>(form);
        shown = &box;
        listed = manager->Dialogs().GetCount() == 1 && manager->Dialogs()[0] == form.GetHandle();
        flagged = AboutBoxOpen;
        seen = Text(form.GetHandle()) + "|" + box.Label1.GetText() + "|" + box.Label3.GetText() + " " +
               box.Label4.GetText() + " " + box.Label5.GetText() + "|" + box.Button1.GetText() + "," +
               box.Button3.GetText();
        // Visit, the address and "for updates" read as one line inside the box,
        // the buttons at its right edge; a long address widens the box.
        auto expectOneLineInside = [&](int atLeastWide) {
            RECT client;
            GetClientRect(form.GetHandle(), &client);
            EXPECT_GE(client.right, atLeastWide);
            EXPECT_EQ(client.bottom, 110);
            EXPECT_EQ(box.Label3.Top(), box.Label4.Top());
            EXPECT_EQ(box.Label4.Top(), box.Label5.Top());
            EXPECT_GT(box.Label4.Left(), box.Label3.Left() + box.Label3.Width());
            EXPECT_GT(box.Label5.Left(), box.Label4.Left() + box.Label4.Width());
            EXPECT_LT(box.Label5.Left() + box.Label5.Width(), client.right);
            EXPECT_LE(box.Button3.Left() + box.Button3.Width(), client.right);
            EXPECT_GT(box.Button3.Left(), box.Button1.Left() + box.Button1.Width());
        };
        expectOneLineInside(390);
        // Held on screen for a screenshot when asked (not a wait on anything).
        if (const char* keep = std::getenv("ZUL_SCREENSHOT_DELAY_MS")) {
            DWORD until = GetTickCount() + static_cast<DWORD>(std::atol(keep));
            (void)zul::testkit::PumpUntil([&] { return GetTickCount() > until; }, zul::testkit::Bound{60000});
        }
        const std::string address = box.Label4.GetText();
        box.Label4.SetCaption("https://updates.example.org/zul-player/releases/latest/for-this-version/");
        box.LayoutAddressLine();
        expectOneLineInside(box.Label4.Width() + 124);
        box.Label4.SetCaption(address);
        box.LayoutAddressLine();
        // Escape presses OK, the cancel button.
        SendMessageA(form.GetHandle(), WM_COMMAND, IDCANCEL, 0);
    });
    ShowAboutDialog();
    EXPECT_EQ(seen, "About|Z.U.L. Player version 1.8|Visit " + std::string(central::kDefaultWebSite) +
                        " for updates|OK,Help");
    EXPECT_TRUE(listed);
    EXPECT_TRUE(flagged);
    EXPECT_FALSE(AboutBoxOpen);
    EXPECT_EQ(manager->Dialogs().GetCount(), 0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ModalResult(), 1);

    // The second call shows the same form; closing it from its system menu
    // takes it off the dialogs too.
    TForm13* second = nullptr;
    vcl::SetModalHook([&](vcl::TForm& form) {
        second = &dynamic_cast<TForm13&>(form);
        listed = manager->Dialogs().GetCount() == 1;
        SendMessageA(form.GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    ShowAboutDialog();
    EXPECT_EQ(second, shown);
    EXPECT_TRUE(listed);
    EXPECT_EQ(manager->Dialogs().GetCount(), 0);

    // Its Help button's viewer gets the help file and topic as one argument.
    EXPECT_EQ(HelpCommandLine("C:\\P Q", "::/About.htm"), "hh.exe \"C:\\P Q\\Zul.chm::/About.htm\"");
}

namespace {
// Counts the front player's notifications by code.
class NotifyCounter : public vcl::TForm {
  public:
    NotifyCounter() { windowClassName = "AppcoreTestNotifyCounter"; }
    int codes[16] = {};

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_PLAYER_NOTIFY && wParam < 16) ++codes[wParam];
        return vcl::TForm::Dispatch(msg, wParam, lParam);
    }
};

UINT MenuItemId(HMENU menu, const std::string& caption) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (caption == text) return GetMenuItemID(menu, i);
        if (HMENU sub = GetSubMenu(menu, i))
            if (UINT id = MenuItemId(sub, caption)) return id;
    }
    return 0;
}
} // namespace

TEST_F(App, PlayerMenuSwitchesTheFrontPlayersOrderAndLooping) {
    TAudioPlayer front(nullptr, false);
    AudioPlayer = &front;
    struct Unset {
        ~Unset() { AudioPlayer = nullptr; }
    } unset;
    NotifyCounter listener;
    front.AddListenerWindow(listener.GetHandle());
    TPlayerPopupMenu menu;
    menu.Prepare();
    const std::string before = menu.Describe();
    EXPECT_NE(before.find(",-,Shu&ffle,L&oop]"), std::string::npos) << before;
    EXPECT_NE(before.find(",&About,E&xit"), std::string::npos) << before;
    const UINT shuffle = MenuItemId(menu.Handle(), "Shu&ffle"), loop = MenuItemId(menu.Handle(), "L&oop");
    ASSERT_NE(shuffle, 0u);
    ASSERT_NE(loop, 0u);

    // Locations no player kind claims: each step picks its element and fails at once.
    std::vector<std::string> list;
    for (char c = 'a'; c <= 'f'; ++c)
        list.push_back(std::string("C:\\nowhere\\") + c + ".zzz");
    front.SetPlayList(list, 0);
    auto walk = [&](int steps) {
        std::vector<std::string> seen;
        for (int i = 0; i < steps; ++i) {
            (void)front.PlayNext();
            seen.push_back(front.GetCurrentElem());
        }
        return seen;
    };
    EXPECT_EQ(walk(2), std::vector<std::string>(list.begin(), list.begin() + 2));

    // Shuffled, the rest of the list follows in some order, each element once;
    // the list order would show at most by chance, never five times over.
    menu.RunCommand(shuffle);
    EXPECT_TRUE(front.Shuffle());
    EXPECT_EQ(listener.codes[kNotifyShuffle], 1);
    int unshuffled = 0;
    std::vector<std::string> order;
    for (int round = 0; round < 5; ++round) {
        front.SetPlayList(list, 0);
        order = walk(6);
        std::vector<std::string> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, list);
        if (order == list) ++unshuffled;
        EXPECT_EQ(front.PlayNext(), -1); // the end, without looping
        EXPECT_EQ(front.GetCurrentElem(), order.back());
    }
    EXPECT_LT(unshuffled, 5);

    // Looping comes back to the first element of the order.
    menu.RunCommand(loop);
    EXPECT_TRUE(front.Loop());
    EXPECT_EQ(listener.codes[kNotifyLoop], 1);
    EXPECT_EQ(walk(1)[0], order.front());

    // Back to list order: it goes on after the element playing.
    menu.RunCommand(shuffle);
    EXPECT_FALSE(front.Shuffle());
    const auto at = std::find(list.begin(), list.end(), order.front()) - list.begin();
    EXPECT_EQ(walk(1)[0], list[static_cast<std::size_t>((at + 1) % 6)]);

    menu.Prepare();
    EXPECT_NE(menu.Describe().find(",-,Shu&ffle,L&oop(on)]"), std::string::npos) << menu.Describe();
    front.RemoveListenerWindow(listener.GetHandle());
}

TEST_F(App, PlayerMenusOptionsItemOpensTheOptionsDialogAndGivesTheFocusBack) {
    auto manager = std::make_unique<TZULManager>();
    TPlayerPopupMenu menu;
    menu.SetOptionsEnabled(false);
    menu.Prepare();
    EXPECT_EQ(menu.Describe().rfind("&Options(off),", 0), 0u) << "from the tray: " << menu.Describe();
    menu.SetOptionsEnabled(true);
    menu.Prepare();
    EXPECT_EQ(menu.Describe().rfind("&Options,&Network(off),", 0), 0u) << menu.Describe();

    vcl::TForm owner;
    owner.SetBounds(10, 10, 200, 100);
    vcl::TEdit edit(&owner);
    edit.SetBounds(4, 4, 100, 21);
    owner.Show();
    SetForegroundWindow(owner.GetHandle());
    edit.SetFocus();
    ASSERT_EQ(GetFocus(), edit.GetHandle());

    std::string seen;
    vcl::SetModalHook([&](vcl::TForm& form) {
        auto* dialog = dynamic_cast<TIPreferences*>(&form);
        ASSERT_NE(dialog, nullptr);
        seen = Text(form.GetHandle()) + (IPreferences == dialog ? " current" : "") +
               (manager->Dialogs().GetCount() == 1 && manager->Dialogs()[0] == form.GetHandle() ? " listed"
                                                                                                : "") +
               (DialogActive ? " active" : "") +
               (GetFocus() == dialog->TreeOfItems.GetHandle() ? " tree focused" : "") + " [" +
               dialog->CategoryPath + "]";
        dialog->CancelButtonClick();
    });
    menu.RunCommand(MenuItemId(menu.Handle(), "&Options"));
    // No path: the dialog selects nothing (the tree may select its first
    // category when it takes the focus).
    EXPECT_TRUE(seen == "Options current listed active tree focused []" ||
                seen == "Options current listed active tree focused [Interface]")
        << seen;
    EXPECT_EQ(IPreferences, nullptr);
    EXPECT_EQ(manager->Dialogs().GetCount(), 0);
    EXPECT_FALSE(DialogActive);
    EXPECT_EQ(GetFocus(), edit.GetHandle());
}

// ------------------------------------------------------------ the core objects' owner
#include "app/core_objects_win.h"

namespace {
// Notes its making and freeing, and what its global showed when it was freed.
std::vector<std::string> events;
template <int N> struct Probe {
    static inline Probe* global = nullptr;
    Probe() { events.push_back("make " + std::to_string(N)); }
    ~Probe() { events.push_back("free " + std::to_string(N) + (global ? " seen" : " unseen")); }
};
std::unique_ptr<Probe<3>> Fail() {
    throw 7;
}
// Three objects and a joining step, in the way TCoreObjects lists its members;
// with `fail` the member after the second object throws.
struct Owner {
    explicit Owner(bool fail)
        : first(Probe<1>::global, std::make_unique<Probe<1>>()),
          joined([] { events.push_back("join"); }, [] { events.push_back("leave"); }),
          second(Probe<2>::global, std::make_unique<Probe<2>>()),
          third(fail ? Fail() : std::make_unique<Probe<3>>()) {
        Probe<3>::global = third.get();
    }
    ~Owner() { Probe<3>::global = nullptr; }
    zul::TPublished<Probe<1>> first;
    zul::TJoined joined;
    zul::TPublished<Probe<2>> second;
    std::unique_ptr<Probe<3>> third;
};
} // namespace

// The type lists the URL catcher's link asks for: the front player's content
// types (the list cleared first) and stream extensions (added to the list),
// and the catcher's fixed lists of what it leaves alone, in their order.
TEST(DesktopHookLists, FillTheCatchersTypeListsFromTheFrontPlayerAndTheFixedLists) {
    std::vector<std::string> list{"left over"};
    FillPlayerContentTypes(list);
    EXPECT_TRUE(list.empty()) << "no player, no types";

    TAudioPlayer front(nullptr, false);
    AudioPlayer = &front;
    struct Unset {
        ~Unset() { AudioPlayer = nullptr; }
    } unset;
    std::vector<std::string> types, extensions;
    front.GetSupportedContentTypes(types);
    front.GetSupportedStreamExtensions(extensions);
    ASSERT_FALSE(types.empty());
    ASSERT_FALSE(extensions.empty());
    list = {"left over"};
    FillPlayerContentTypes(list);
    EXPECT_EQ(list, types);
    list = {"kept"};
    FillPlayerStreamExtensions(list);
    ASSERT_EQ(list.size(), extensions.size() + 1);
    EXPECT_EQ(list.front(), "kept");
    EXPECT_TRUE(std::equal(extensions.begin(), extensions.end(), list.begin() + 1));

    list = {"left over"};
    FillCatcherSkippedContentTypes(list);
    EXPECT_EQ(list, (std::vector<std::string>{"audio/x-pn-realaudio", "video/x-ms-asf"}));
    list = {"left over"};
    FillCatcherSkippedExtensions(list);
    EXPECT_EQ(list, (std::vector<std::string>{"SMI", "SMIL", "RAM", "RMM", "RA", "RM", "RMI", "ASX", "ASF",
                                              "MP2", "MPEG"}));
}

TEST(CoreObjects, MadeInOrderFreedInReverseWithTheirGlobalsClearedFirst) {
    events.clear();
    {
        Owner owner(false);
        EXPECT_EQ(Probe<1>::global, owner.first.get());
        EXPECT_EQ(Probe<2>::global, owner.second.get());
    }
    EXPECT_EQ(events, (std::vector<std::string>{"make 1", "join", "make 2", "make 3", "free 3 unseen",
                                                "free 2 unseen", "leave", "free 1 unseen"}));
    EXPECT_EQ(Probe<1>::global, nullptr);
    EXPECT_EQ(Probe<2>::global, nullptr);
}

TEST(CoreObjects, AThrowHalfWayLeavesNoGlobalOnAFreedObject) {
    events.clear();
    EXPECT_THROW(Owner(true), int);
    EXPECT_EQ(events, (std::vector<std::string>{"make 1", "join", "make 2", "free 2 unseen", "leave",
                                                "free 1 unseen"}));
    EXPECT_EQ(Probe<1>::global, nullptr);
    EXPECT_EQ(Probe<2>::global, nullptr);
}

TEST(CoreObjects, AGlobalThatNowShowsAnotherObjectIsLeftAlone) {
    events.clear();
    Probe<1> other;
    {
        zul::TPublished<Probe<1>> published(Probe<1>::global, std::make_unique<Probe<1>>());
        Probe<1>::global = &other; // someone published another one meanwhile
    }
    EXPECT_EQ(Probe<1>::global, &other);
    Probe<1>::global = nullptr;
}

// Forms under real key input (xdotool on the test's display): a form made of
// buttons answers the dialog keys, and takes its place on the screen, when it
// is shown without a modal loop as it does inside one. The keys reach the
// form through the application's message loop, as in the program.
#include "testkit/input_win.h"
#include "testkit/windows_win.h" // before windows.h: it brings winsock2.h

#include "platform/vcl/vcl_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::WaitUntil;
using zul::testkit::Xdotool;

// An edit, a default and a cancel button and one with an accelerator; the
// buttons only note their clicks, so the form stays up.
struct Dialog {
    vcl::TForm form;
    vcl::TEdit edit{&form};
    vcl::TButton ok{&form}, cancel{&form}, extra{&form};
    std::vector<std::string> clicks;

    Dialog() {
        form.borderStyle = vcl::TBorderStyle::Dialog;
        form.centerOnScreen = true;
        form.SetCaption("Keys");
        form.SetBounds(5, 5, 0, 0);
        form.SetClientSize(300, 100);
        edit.SetBounds(10, 10, 150, 21);
        edit.Show();
        const struct {
            vcl::TButton& button;
            const char* text;
            int left;
        } buttons[] = {{ok, "OK", 10}, {cancel, "Cancel", 100}, {extra, "&Extra", 190}};
        for (const auto& b : buttons) {
            b.button.SetText(b.text);
            b.button.SetBounds(b.left, 60, 80, 25);
            b.button.onClick = [this, text = std::string(b.text)] { clicks.push_back(text); };
            b.button.Show();
        }
        ok.isDefault = true;
        cancel.isCancel = true;
    }
};

// Handles the thread's messages through the application's loop until the condition holds.
::testing::AssertionResult RunUntil(vcl::TApplication& app, const std::function<bool()>& condition,
                                    const char* what) {
    return WaitUntil(
        [&] {
            app.ProcessMessages();
            return condition();
        },
        Bound{10000}, what);
}

TEST(ModelessForms, AnswerTheDialogKeysAndStandCentredAsModalOnesDo) {
    vcl::TApplication app;
    app.Initialize();
    Dialog dialog;
    dialog.form.Show();
    const HWND window = dialog.form.GetHandle();

    // Shown without a modal loop, it stands in the middle of the screen.
    RECT r{};
    ASSERT_TRUE(::GetWindowRect(window, &r));
    const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(r.left, (sw - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, (sh - (r.bottom - r.top)) / 2);

    ::SetForegroundWindow(window);
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == window; }, Bound{10000},
                          "the form in the foreground"));
    // Where nothing manages the screen's focus, X gives the keys to the window
    // under the pointer: the pointer rests on the form's edit.
    RECT e{};
    ASSERT_TRUE(::GetWindowRect(dialog.edit.GetHandle(), &e));
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string((e.left + e.right) / 2) + " " +
                        std::to_string((e.top + e.bottom) / 2)));

    // The keys as a dialog has them: Enter the default button (also from an
    // edit), Esc the cancel button, Alt and a letter the button it marks;
    // the bare letter does too, unless the focus takes letters (an edit).
    const struct {
        const char* keys;
        vcl::TWinControl* focus;
        std::vector<std::string> clicked;
        const char* typed;
    } cases[] = {
        {"Return", &dialog.edit, {"OK"}, ""},
        {"Escape", &dialog.edit, {"Cancel"}, ""},
        {"alt+e", &dialog.edit, {"&Extra"}, ""},
        {"e", &dialog.cancel, {"&Extra"}, ""},
        {"e", &dialog.edit, {}, "e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.focus == &dialog.edit ? " in the edit" : " on a button"));
        dialog.clicks.clear();
        dialog.edit.SetText("");
        c.focus->SetFocus();
        ASSERT_TRUE(RunUntil(
            app, [&] { return ::GetFocus() == c.focus->GetHandle(); }, "the focus"));
        ASSERT_TRUE(Xdotool(std::string("key ") + c.keys));
        if (c.clicked.empty()) {
            ASSERT_TRUE(RunUntil(
                app, [&] { return dialog.edit.GetText() == c.typed; }, "the letter typed"));
        } else {
            ASSERT_TRUE(RunUntil(
                app, [&] { return !dialog.clicks.empty(); }, "a button's click"));
        }
        EXPECT_EQ(dialog.clicks, c.clicked);
        EXPECT_EQ(dialog.edit.GetText(), c.typed);
    }
    dialog.form.Hide();
}

TEST(ModelessForms, AFormShownAgainAfterItWasMovedIsCentredAgain) {
    vcl::TApplication app;
    app.Initialize();
    Dialog dialog;
    dialog.form.Show();
    dialog.form.Hide();
    dialog.form.SetBounds(7, 9, dialog.form.Width(), dialog.form.Height());
    dialog.form.Show();
    RECT r{};
    ASSERT_TRUE(::GetWindowRect(dialog.form.GetHandle(), &r));
    EXPECT_EQ(r.left, (::GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, (::GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);
    // A form that asks for no place keeps its own.
    vcl::TForm plain;
    plain.SetBounds(7, 9, 200, 100);
    plain.Show();
    ASSERT_TRUE(::GetWindowRect(plain.GetHandle(), &r));
    EXPECT_EQ(r.left, 7);
    EXPECT_EQ(r.top, 9);
}

} // namespace

// A radio group made before its parent and placed on a panel whose window is
// not made yet, as the pages of a dialog are: its choices are laid out and
// shown with it, and a real click on one checks it.
TEST(RadioGroups, PlacedBeforeTheirWindowsShowTheirChoicesAndTakeClicks) {
    vcl::TApplication app;
    app.Initialize();
    vcl::TForm form;
    form.SetCaption("Choices");
    form.SetBounds(40, 40, 0, 0);
    form.SetClientSize(300, 120);
    vcl::TPanel panel(&form);
    panel.SetBounds(0, 0, 300, 120);
    panel.Show();
    vcl::TRadioGroup group(nullptr, {"None", "Load", "Demand"}, 3);
    EXPECT_FALSE(group.HandleAllocated()); // no window of its own before it has a parent
    int clicks = 0;
    group.onClick = [&] { ++clicks; };
    group.SetParent(&panel);
    group.SetBounds(10, 40, 240, 30);
    group.Show();
    form.Show();

    ASSERT_EQ(::GetParent(group.GetHandle()), panel.GetHandle());
    ASSERT_EQ(group.Controls().size(), 3u);
    for (vcl::TWinControl* choice : group.Controls()) {
        SCOPED_TRACE(choice->GetText());
        RECT r{};
        ASSERT_TRUE(::GetWindowRect(choice->GetHandle(), &r));
        EXPECT_GT(r.right - r.left, 40);
        EXPECT_GT(r.bottom - r.top, 10);
        EXPECT_TRUE(::IsWindowVisible(choice->GetHandle()));
    }
    ASSERT_TRUE(RunUntil(
        app, [&] { return ::IsWindowVisible(form.GetHandle()) != FALSE; }, "the form shown"));
    RECT load{};
    ASSERT_TRUE(::GetWindowRect(group.Controls()[1]->GetHandle(), &load));
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(load.left + 6) + " " +
                        std::to_string((load.top + load.bottom) / 2) + " click 1"));
    ASSERT_TRUE(RunUntil(
        app, [&] { return clicks > 0; }, "the click on a choice"));
    EXPECT_EQ(group.ItemIndex(), 1);
    form.Hide();
}

// The face button's states: push and check buttons clicked, pressed and
// dragged out, the repeat timer, a lost capture, the set-state messages and
// the face chosen for each image state.

#include "site/controls/face_button_logic.h"

#include "site/site_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace zul::site {
namespace {

// "send On, show, post Clicked, link" and so on.
std::string Text(const FaceButtonActions& actions) {
    static const char* lists[] = {"Clicked", "Checked", "Unchecked", "On", "Off", "Click"};
    std::string s;
    for (const auto& a : actions) {
        if (!s.empty()) s += ", ";
        switch (a.kind) {
        case FaceButtonAction::kSend:
            s += std::string("send ") + lists[a.list];
            break;
        case FaceButtonAction::kPost:
            s += std::string("post ") + lists[a.list];
            break;
        case FaceButtonAction::kShow:
            s += "show";
            break;
        case FaceButtonAction::kCapture:
            s += "capture";
            break;
        case FaceButtonAction::kRelease:
            s += "release";
            break;
        case FaceButtonAction::kFollowLink:
            s += "link";
            break;
        case FaceButtonAction::kStartTimer:
            s += "timer";
            break;
        case FaceButtonAction::kStopTimer:
            s += "stop timer";
            break;
        }
    }
    return s;
}

TEST(FaceButton, PushButtonClickedInside) {
    FaceButtonStates b;
    EXPECT_EQ(Text(b.MouseMove(true)), "send On, show, capture");
    EXPECT_EQ(Text(b.ButtonDown(true)), "send Click, show");
    EXPECT_EQ(b.State(), 2);
    EXPECT_EQ(Text(b.ButtonUp()), "stop timer, send On, show, post Clicked, link");
    EXPECT_EQ(b.State(), 0);
    EXPECT_EQ(Text(b.MouseMove(false)), "send Off, show, release");
    EXPECT_EQ(b.State(), 1);
}

TEST(FaceButton, PressedDraggedOutAndReleased) {
    FaceButtonStates b;
    (void)b.MouseMove(true);
    (void)b.ButtonDown(true);
    EXPECT_EQ(Text(b.MouseMove(false)), "send Off, show");
    EXPECT_EQ(b.State(), 3);
    EXPECT_EQ(Text(b.MouseMove(true)), "send Click, show"); // back in: pressed again
    EXPECT_EQ(Text(b.MouseMove(false)), "send Off, show");
    EXPECT_EQ(Text(b.ButtonUp()), "stop timer, send Off, show, release"); // no Clicked
    EXPECT_EQ(b.State(), 1);
    EXPECT_EQ(Text(b.ButtonDown(false)), ""); // a press outside the bounds
}

TEST(FaceButton, CheckButtonClickedTwice) {
    FaceButtonStates b({.checkButton = true});
    (void)b.MouseMove(true);
    (void)b.ButtonDown(true);
    EXPECT_EQ(Text(b.ButtonUp()), "stop timer, send On, show, post Clicked, post Checked");
    EXPECT_EQ(b.State(), 4);
    EXPECT_EQ(Text(b.ButtonDown(true)), "send Click, show");
    EXPECT_EQ(b.State(), 6);
    EXPECT_EQ(Text(b.ButtonUp()), "stop timer, send On, show, post Clicked, post Unchecked");
    EXPECT_EQ(b.State(), 0);
}

TEST(FaceButton, ImageFlagsKeepTheFace) {
    FaceButtonStates b({.useOnImage = false, .useClickImage = false});
    (void)b.MouseMove(true);
    EXPECT_EQ(b.State(), 0);
    EXPECT_EQ(b.ImageState(), 1); // entered, the off face stays
    (void)b.ButtonDown(true);
    EXPECT_EQ(b.State(), 2);
    EXPECT_EQ(b.ImageState(), 1);
    (void)b.ButtonUp();
    EXPECT_EQ(b.ImageState(), 1);
}

TEST(FaceButton, RepeatTimerAndLostCapture) {
    FaceButtonStates b({.sendOnTimer = true});
    (void)b.MouseMove(true);
    EXPECT_EQ(Text(b.ButtonDown(true)), "timer, send Click, show");
    EXPECT_EQ(Text(b.Timer()), "send Clicked");
    EXPECT_EQ(Text(b.CaptureChanged()), "send Off, show");
    EXPECT_EQ(b.State(), 1);
    EXPECT_EQ(Text(b.CaptureChanged()), ""); // off already
}

// A button taken to state s by the mouse (states 4 to 7 need a check button).
FaceButtonStates At(int s, bool check) {
    FaceButtonStates b({.checkButton = check});
    if (s >= 4) { // clicked once: checked and on
        (void)b.MouseMove(true);
        (void)b.ButtonDown(true);
        (void)b.ButtonUp();
    } else if (s != 1) {
        (void)b.MouseMove(true);
    }
    const int rest = s % 4;
    if (rest == 1 && s >= 4) (void)b.MouseMove(false);
    if (rest >= 2) (void)b.ButtonDown(true);
    if (rest == 3) (void)b.MouseMove(false);
    return b;
}

TEST(FaceButton, SetStateMessages) {
    struct Case {
        bool check;
        int from;
        int message;
        int to;
    } cases[] = {
        {false, 1, SM_FBUTTON_SETSTATECHECKED, 1}, // a push button is never checked
        {true, 1, SM_FBUTTON_SETSTATECHECKED, 5},
        {true, 2, SM_FBUTTON_SETSTATECHECKED, 6},
        {true, 3, SM_FBUTTON_SETSTATECHECKED, 3},
        {true, 5, SM_FBUTTON_SETSTATEUNCHECKED, 1},
        {true, 7, SM_FBUTTON_SETSTATEUNCHECKED, 7},
        {false, 1, SM_FBUTTON_SETSTATEON, 0},
        {true, 5, SM_FBUTTON_SETSTATEON, 4},
        {true, 7, SM_FBUTTON_SETSTATEOFF, 1}, // 7 does not count as checked
        {true, 4, SM_FBUTTON_SETSTATEOFF, 5},
        {false, 0, SM_FBUTTON_SETSTATECLICK, 2},
        {true, 6, SM_FBUTTON_SETSTATECLICK, 6},
    };
    for (const auto& c : cases) {
        FaceButtonStates b = At(c.from, c.check);
        ASSERT_EQ(b.State(), c.from);
        const FaceButtonActions actions = b.SetState(c.message);
        EXPECT_EQ(b.State(), c.to) << c.from << " by " << c.message;
        EXPECT_EQ(b.ImageState(), c.to) << c.from << " by " << c.message;
        // No message list goes out; the face is shown when the message applies.
        EXPECT_EQ(Text(actions), c.check || c.message > SM_FBUTTON_SETSTATEUNCHECKED ? "show" : "");
    }
}

TEST(FaceButton, FaceForEachImageState) {
    const std::array<bool, 6> all{true, true, true, true, true, true};
    const std::array<bool, 6> offOnly{false, true, false, false, false, false};
    const std::array<bool, 6> none{};
    const int expectedAll[8] = {kPicOn,        kPicOff,        kPicClick,        kPicOff,
                                kPicOnChecked, kPicOffChecked, kPicClickChecked, kPicOffChecked};
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(FaceButtonPictureFor(s, all), expectedAll[s]) << s;
    EXPECT_EQ(FaceButtonPictureFor(0, offOnly), kPicOff); // on falls back to off
    EXPECT_EQ(FaceButtonPictureFor(2, offOnly), -1);      // click has no fallback
    EXPECT_EQ(FaceButtonPictureFor(4, offOnly), -1);
    EXPECT_EQ(FaceButtonPictureFor(1, none), -1);
    EXPECT_EQ(FaceButtonPictureFor(9, all), -1);
}

} // namespace
} // namespace zul::site

// The path tracer dialog on a real screen: a mask loaded through the open
// dialog's seam, zoom and direction chosen and the line double-clicked with
// real pointer input (xdotool), the trace shown in the magnified view, saved
// as a .pth file; the failures' boxes; the caller's list normalised at the end.

#include "core/message_form_win.h"
#include "core/util/screen_test_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"

#include "site/scroll/path_finder_form_win.h"
#include "site/scroll/thumb_path.h"
#include "site/scroll/uni_scroll_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using zul::pic::Bitmap;
using zul::pic::Point;
using zul::pic::Rgb;
using zul::testing::Screen;
using zul::testing::WaitForeground;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;
namespace sc = zul::scroll;

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

// A 16 x 8 mask: a line from (3, 2) right to (10, 2), then down-right to (12, 4).
const std::vector<Point> kLine = {{3, 2}, {4, 2}, {5, 2},  {6, 2},  {7, 2},
                                  {8, 2}, {9, 2}, {10, 2}, {11, 3}, {12, 4}};

std::string WriteMask(const zul::testkit::ScratchDir& dir, const std::string& name) {
    Bitmap b(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            b.SetPixel(x, y, kWhite);
    for (const Point& p : kLine)
        b.SetPixel(p.x, p.y, kBlack);
    zul::pic::TPicture pic;
    pic.SetBitmap(b);
    const std::string file = dir.file(name);
    EXPECT_TRUE(zul::pic::WriteWholeFile(file, pic.SaveToBmpBytes()));
    return file;
}

std::vector<Point> PointsOf(const sc::PathPoints& path) {
    std::vector<Point> out;
    for (int i = 0; i < path.GetCount(); ++i)
        out.push_back(path[i]);
    return out;
}

std::vector<Point> Shifted(std::vector<Point> v, int dx, int dy) {
    for (Point& p : v) {
        p.x += dx;
        p.y += dy;
    }
    return v;
}

POINT CentreOf(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

::testing::AssertionResult ClickAt(POINT p, int clicks = 1) {
    return Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click --repeat " +
                   std::to_string(clicks) + " --delay 60 1");
}

// Answers the message boxes: records caption and text, presses Cancel.
struct BoxAnswerer {
    std::vector<std::pair<std::string, std::string>> shown;
    BoxAnswerer() {
        vcl::SetModalHook([this](vcl::TForm& form) {
            auto* box = dynamic_cast<TMessageForm*>(&form);
            ASSERT_NE(box, nullptr);
            shown.emplace_back(box->GetText(), box->MessageLbl.GetText());
            box->SetModalResult(IDCANCEL);
        });
    }
    ~BoxAnswerer() { vcl::SetModalHook(nullptr); }
};

struct FileAnswers {
    std::optional<std::string> open, save;
    FileAnswers() {
        TPathFinderForm::SetFileDialogAnswer([this](bool isSave) { return isSave ? save : open; });
    }
    ~FileAnswers() { TPathFinderForm::SetFileDialogAnswer(nullptr); }
};

TEST(PathFinderForm, RealDoubleClickAtZoomFourTracesTheLineAndSaveWritesItNormalised) {
    zul::testkit::ScratchDir dir("pathfinder");
    FileAnswers files;
    files.open = WriteMask(dir, "mask.bmp");
    files.save = dir.file("thumb.pth");
    sc::PathPoints list;
    {
        TPathFinderForm form(nullptr, &list);
        EXPECT_EQ(form.GetText(), "Path Finder");
        form.Show();
        ASSERT_TRUE(WaitForeground(form.GetHandle()));
        EXPECT_TRUE(form.NormalizeChB.Checked());
        EXPECT_EQ(form.DirectionChosen(), 0);

        ASSERT_TRUE(ClickAt(CentreOf(form.LoadBtn.GetHandle())));
        ASSERT_TRUE(PumpUntil([&] { return form.Mask().Width() == 16; }, zul::testkit::kStepBound,
                              "the mask loaded"));
        ASSERT_TRUE(ClickAt(CentreOf(form.Zoom4.GetHandle())));
        ASSERT_TRUE(PumpUntil([&] { return form.Zoom() == 4; }, zul::testkit::kStepBound, "zoom 4"));
        EXPECT_EQ(form.Image1.Width(), 64);
        ASSERT_TRUE(ClickAt(CentreOf(form.RadioButton4.GetHandle()))); // right
        ASSERT_TRUE(PumpUntil([&] { return form.DirectionChosen() == 3; }, zul::testkit::kStepBound,
                              "direction right"));

        // Image point (13, 9) at zoom 4 is mask pixel (3, 2), the line's start.
        POINT at{13, 9};
        ClientToScreen(form.Image1.GetHandle(), &at);
        ASSERT_TRUE(ClickAt(at, 2));
        ASSERT_TRUE(PumpUntil([&] { return list.GetCount() == static_cast<int>(kLine.size()); },
                              zul::testkit::kStepBound, "the traced line"));
        EXPECT_EQ(PointsOf(list), kLine);
        // The traced pixels show in the mark's colour, magnified.
        ASSERT_TRUE(PumpUntil(
            [&] {
                return Screen(at.x, at.y, 1, 1).Pixel(0, 0) == Rgb{0, 0, 255};
            },
            zul::testkit::kStepBound, "the trace shown"));

        // A second double-click on the traced line adds nothing; the zoom click
        // behind it in the input queue tells when it has been handled.
        ASSERT_TRUE(ClickAt(at, 2));
        ASSERT_TRUE(ClickAt(CentreOf(form.Zoom2.GetHandle())));
        ASSERT_TRUE(PumpUntil([&] { return form.Zoom() == 2; }, zul::testkit::kStepBound, "zoom 2"));
        EXPECT_EQ(list.GetCount(), static_cast<int>(kLine.size()));

        ASSERT_TRUE(ClickAt(CentreOf(form.SaveBtn.GetHandle())));
        ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(form.GetHandle()); }, zul::testkit::kStepBound,
                              "the form closed"));
    }
    const std::vector<Point> normalised = Shifted(kLine, -3, -2);
    sc::PathPoints saved;
    ASSERT_EQ(sc::ReadThumbPathFile(*files.save, saved), sc::PathReadError::None);
    EXPECT_EQ(PointsOf(saved), normalised);
    EXPECT_EQ(std::filesystem::file_size(*files.save), kLine.size() * 8);
    EXPECT_EQ(PointsOf(list), normalised);
}

TEST(PathFinderForm, TracerRulesAndFailuresThroughTheHandlers) {
    zul::testkit::ScratchDir dir("pathfinder-rules");
    FileAnswers files;
    files.open = WriteMask(dir, "mask.bmp");
    BoxAnswerer boxes;

    // "Normalize Path" off: the file keeps mask coordinates, the caller's list
    // still comes back normalised.
    sc::PathPoints list;
    files.save = dir.file("raw.pth");
    {
        TPathFinderForm form(nullptr, &list);
        form.LoadBtnClick();
        form.NormalizeChB.SetChecked(false);
        // Starting on a white pixel left of the line: not taken, the line is followed.
        form.RadioButton4.SetChecked(true);
        form.RadioButton1.SetChecked(false);
        form.Image1DblClick(2, 2);
        EXPECT_EQ(PointsOf(list), kLine);
        form.SaveBtnClick();
    }
    sc::PathPoints raw;
    ASSERT_EQ(sc::ReadThumbPathFile(dir.file("raw.pth"), raw), sc::PathReadError::None);
    EXPECT_EQ(PointsOf(raw), kLine);
    EXPECT_EQ(PointsOf(list), Shifted(kLine, -3, -2));
    EXPECT_TRUE(boxes.shown.empty());

    // A file that is no picture, a save that cannot be written: their boxes;
    // the mask and list stay, and a failed save still closes the form.
    zul::testkit::WriteFile(dir.file("not.bmp"), std::string_view("no picture"));
    {
        sc::PathPoints own;
        TPathFinderForm form(nullptr, &own);
        form.LoadBtnClick();
        form.Image1DblClick(3, 2);
        ASSERT_EQ(own.GetCount(), static_cast<int>(kLine.size()));
        files.open = dir.file("not.bmp");
        form.LoadBtnClick();
        EXPECT_EQ(form.Mask().Width(), 16);
        files.save = dir.file("missing-folder/x.pth");
        form.Show();
        form.SaveBtnClick();
        EXPECT_FALSE(IsWindowVisible(form.GetHandle()));
        EXPECT_EQ(own.GetCount(), static_cast<int>(kLine.size()));
    }
    const std::vector<std::pair<std::string, std::string>> want = {{"Error", "Cannot load path mask file!"},
                                                                   {"Error", "Cannot save path file!"}};
    EXPECT_EQ(boxes.shown, want);

    // Reset empties the list and reloads "path.bmp" of the current folder, unmarked.
    char before[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, before);
    (void)WriteMask(dir, "path.bmp");
    ASSERT_TRUE(SetCurrentDirectoryA(dir.str().c_str()));
    {
        TPathFinderForm form(nullptr, nullptr);
        EXPECT_EQ(form.Mask().Width(), 16);
        form.RadioButton4.SetChecked(true);
        form.RadioButton1.SetChecked(false);
        form.Image1DblClick(3, 2);
        EXPECT_EQ(form.Path().GetCount(), static_cast<int>(kLine.size()));
        form.ResetBtnClick();
        EXPECT_EQ(form.Path().GetCount(), 0);
        form.Image1DblClick(3, 2);
        EXPECT_EQ(form.Path().GetCount(), static_cast<int>(kLine.size()));
    }
    SetCurrentDirectoryA(before);
}

// A pathed scroll bar without a path file opens the tracer modally on its points.
TEST(PathFinderForm, PathedScrollBarWithoutPathFileOpensTheTracer) {
    zul::testkit::ScratchDir dir("pathfinder-bar");
    int opened = 0;
    vcl::SetModalHook([&](vcl::TForm& form) {
        if (auto* f = dynamic_cast<TPathFinderForm*>(&form)) {
            ++opened;
            f->CancelBtn.Click();
        }
    });
    struct Unhook {
        ~Unhook() { vcl::SetModalHook(nullptr); }
    } unhook;
    vcl::TForm form;
    form.SetBounds(100, 100, 60, 240);
    TUniScroll bar(&form, zul::pic::Rect{20, 20, 36, 220}, 1, dir.file("none"), true);
    form.Show();
    (void)bar.GetHandle();
    EXPECT_EQ(opened, 1);
}

} // namespace

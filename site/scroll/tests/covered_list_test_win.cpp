// A covered list view on real windows: a list of 100000 rows under its cover
// is scrolled to its end by dragging the skinned scroll bar's thumb (real
// pointer input) and the cover shows the last rows; renaming goes through the
// input box and through the cover's in-place edit.

#include "core/util/screen_test_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"

#include "core/input_box_win.h"
#include "core/util/handed_blocks.h"
#include "site/scroll/covered_list_win.h"
#include "site/scroll/tests/list_rows_win.h"
#include "site/scroll_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zul::pic::Bitmap;
using zul::pic::Rgb;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;
namespace sc = zul::scroll;

constexpr int kRows = 100000;
constexpr Rgb kBack{0xF0, 0xE8, 0xE0};
constexpr Rgb kBar{0x30, 0x90, 0x30};
constexpr Rgb kKnob{0x20, 0x20, 0xC0};

struct Host {
    zul::testkit::ScratchDir dir{"covered-list"};
    vcl::TForm form;
    zul::scroll::testing::ListPanel panel{&form};
    std::unique_ptr<TCoveredListView> list;
    Bitmap background{300, 400};
    std::vector<std::string> renamed;

    explicit Host(int rows) {
        form.borderStyle = vcl::TBorderStyle::None;
        form.SetBounds(100, 100, 300, 400);
        panel.SetBounds(0, 0, 300, 400);
        form.Show();
        list = std::make_unique<TCoveredListView>(&panel, 10, 10, 260, 360, LVS_REPORT | LVS_EDITLABELS);
        zul::scroll::testing::FillListRows(list->Handle(), rows);
        list->OnEdited = [this](TCoveredListView& view, int item, std::string& text) {
            renamed.push_back(text);
            ListView_SetItemText(view.Handle(), item, 0, text.data());
        };
        for (int y = 0; y < background.Height(); ++y)
            for (int x = 0; x < background.Width(); ++x)
                background.SetPixel(x, y, kBack);
        TPTreeListViewProps props;
        props.ScrollBar = dir.file("bars.pcl");
        EXPECT_TRUE(zul::scroll::testing::WriteScrollBarCollection(props.ScrollBar, kBar, kKnob));
        props.ScrollBarName = "sb";
        list->SetProps(props);
        list->SetDskPicture(&background, 10, 10);
    }
    [[nodiscard]] HWND View() const { return list->Handle(); }
    [[nodiscard]] TUniCover& Cover() const { return *list->Cover(); }
    [[nodiscard]] int Top() const { return ListView_GetTopIndex(View()); }
    [[nodiscard]] std::string Text(int item) const {
        char buf[64] = {};
        ListView_GetItemText(View(), item, 0, buf, sizeof buf);
        return buf;
    }
    // The cover shows the view's drawing: the screen under the list area
    // (left of the scroll bar) equals it at the given rows.
    [[nodiscard]] ::testing::AssertionResult ShowsDrawing() const {
        return PumpUntil(
            [&] {
                return zul::scroll::testing::CoverShowsDrawing(
                    Cover().GetHandle(), list->Drawing().Snapshot(), zul::testing::Screen);
            },
            Bound{15000}, "the cover showing the view's drawing");
    }
};

// The rows a drawing shows text in: a row whose label area holds pixels other
// than the background.
bool RowHasText(const Bitmap& drawn, const RECT& label) {
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right && x < drawn.Width(); ++x)
            if (!(drawn.Pixel(x, y) == kBack)) return true;
    return false;
}

TEST(CoveredListView, HundredThousandRowsScrollToTheEndByTheSkinnedBar) {
    Host host(kRows);
    ASSERT_TRUE(PumpUntil([&] { return host.Cover().VertScroll() != nullptr; }, Bound{15000},
                          "the cover's vertical scroll bar"));
    TUniScroll& bar = *host.Cover().VertScroll();
    int min = 0, max = 0;
    bar.GetRange(min, max);
    const int perPage = ListView_GetCountPerPage(host.View());
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, kRows - perPage) << "the range ends where the last page shows";
    EXPECT_EQ(bar.Left() + bar.Width(), host.Cover().Width()) << "along the right edge";
    EXPECT_EQ(bar.Width(), 14) << "as thick as its pictures";
    ASSERT_TRUE(host.ShowsDrawing());
    const Bitmap atTop = host.list->Drawing().Snapshot();

    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(bar.Thumb().GetHandle()) != 0; }, Bound{10000},
                          "the thumb shown"));
    RECT thumb;
    GetWindowRect(bar.Thumb().GetHandle(), &thumb);
    RECT barRect;
    GetWindowRect(bar.GetHandle(), &barRect);
    const int x = (thumb.left + thumb.right) / 2, y = (thumb.top + thumb.bottom) / 2;
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1"));
    ASSERT_TRUE(PumpUntil([&] { return bar.Thumb().Dragging(); }, Bound{10000}, "the thumb held"));
    // Half way, then past the end of the track.
    ASSERT_TRUE(
        Xdotool("mousemove " + std::to_string(x) + " " + std::to_string((barRect.top + barRect.bottom) / 2)));
    ASSERT_TRUE(PumpUntil([&] { return host.Top() > kRows / 3; }, Bound{15000}, "the list half way"));
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(barRect.bottom + 40)));
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(
        PumpUntil([&] { return host.Top() == kRows - perPage; }, Bound{15000}, "the list at its end"));
    EXPECT_EQ(bar.GetPosition(), max);
    ASSERT_TRUE(PumpUntil([&] { return !(host.list->Drawing().Snapshot() == atTop); }, Bound{10000},
                          "the view drawn anew"));
    ASSERT_TRUE(host.ShowsDrawing());
    zul::testing::SaveShot(zul::testing::Screen(110, 110, 260, 360), "covered_list_end.bmp");

    // The last row is drawn (its label holds text) in the last place of the page.
    RECT last{}, first{};
    ListView_GetItemRect(host.View(), kRows - 1, &last, LVIR_LABEL);
    ListView_GetItemRect(host.View(), kRows - perPage, &first, LVIR_LABEL);
    const Bitmap drawn = host.list->Drawing().Snapshot();
    EXPECT_TRUE(RowHasText(drawn, last)) << "Row 99999 is shown";
    EXPECT_TRUE(RowHasText(drawn, first));
    RECT below = last;
    OffsetRect(&below, 0, last.bottom - last.top);
    if (below.bottom <= drawn.Height()) {
        EXPECT_FALSE(RowHasText(drawn, below)) << "nothing after the last row";
    }
}

TEST(CoveredListView, RenameThroughTheInputBoxAndTheCoversEdit) {
    Host host(100);
    ASSERT_TRUE(host.ShowsDrawing());

    // The label editor's way in opens the input box instead; OK applies the name.
    vcl::SetModalHook([](vcl::TForm& form) {
        auto& box = dynamic_cast<TZULInputForm&>(form);
        box.Edit1.SetText("Renamed by box");
        box.OkBtn.Click();
    });
    SetFocus(host.View());
    (void)ListView_EditLabel(host.View(), 3);
    vcl::SetModalHook(nullptr);
    EXPECT_EQ(host.Text(3), "Renamed by box");
    EXPECT_FALSE(host.list->FRenameCancelled);
    vcl::SetModalHook([](vcl::TForm& form) { dynamic_cast<TZULInputForm&>(form).CancelBtn.Click(); });
    (void)ListView_EditLabel(host.View(), 4);
    vcl::SetModalHook(nullptr);
    EXPECT_EQ(host.Text(4), "Row 4");
    EXPECT_TRUE(host.list->FRenameCancelled);
    ASSERT_TRUE(host.ShowsDrawing()) << "the new name on screen";

    // A request that carries blocks this process did not hand out opens nothing.
    char foreignText[] = "x";
    RECT foreignRect{0, 0, 10, 10};
    SendMessageA(host.Cover().GetHandle(), WM_COVER_START_EDIT, reinterpret_cast<WPARAM>(foreignText),
                 reinterpret_cast<LPARAM>(&foreignRect));
    EXPECT_EQ(host.Cover().Edit(), nullptr);

    // In place: the cover's edit over row 5, typed into for real.
    RECT label{};
    ListView_GetItemRect(host.View(), 5, &label, LVIR_LABEL);
    host.list->FEditItem = 5;
    SendMessageA(host.Cover().GetHandle(), WM_COVER_START_EDIT,
                 reinterpret_cast<WPARAM>(zul::HandOutText("Row 5")),
                 reinterpret_cast<LPARAM>(zul::HandOutBlock(&label, sizeof label)));
    ASSERT_NE(host.Cover().Edit(), nullptr);
    HWND edit = host.Cover().Edit()->GetHandle();
    ASSERT_TRUE(zul::testing::WaitForeground(host.form.GetHandle()));
    SetFocus(edit);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }, Bound{10000}, "the edit focused"));
    SendMessageA(edit, EM_SETSEL, 0, -1); // the typing replaces the old name
    // Keys go to the window under the pointer (the display has no window manager).
    RECT er;
    GetWindowRect(edit, &er);
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string((er.left + er.right) / 2) + " " +
                        std::to_string((er.top + er.bottom) / 2) + " key T y p e d"));
    ASSERT_TRUE(PumpUntil([&] { return host.Cover().Edit() && host.Cover().Edit()->GetText() == "Typed"; },
                          Bound{10000}, "the typed name"))
        << (host.Cover().Edit() ? "the edit holds \"" + host.Cover().Edit()->GetText() + "\"" : "no edit")
        << ", focus " << GetFocus() << " edit " << edit << ", foreground " << GetForegroundWindow();
    ASSERT_TRUE(Xdotool("key Return"));
    ASSERT_TRUE(PumpUntil([&] { return host.Text(5) == "Typed"; }, Bound{10000}, "the row renamed"));
    ASSERT_TRUE(zul::testkit::DrainMessages());
    EXPECT_EQ(host.Cover().Edit(), nullptr) << "the edit is gone";
    EXPECT_EQ(host.list->FEditItem, -1);
    EXPECT_EQ(host.renamed, (std::vector<std::string>{"Renamed by box", "Typed"})) << "each rename once";
}

} // namespace

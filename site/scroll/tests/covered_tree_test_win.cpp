// A covered tree view on real windows: scrolled to its end by dragging the
// skinned scroll bar's thumb, expanding a node shows on screen through the
// cover, and renaming goes through the input box.

#include "core/util/screen_test_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"

#include "core/input_box_win.h"
#include "site/scroll/covered_tree_win.h"
#include "site/scroll/tests/list_rows_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zul::pic::Bitmap;
using zul::pic::Rgb;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;

constexpr int kNodes = 300;

struct Host {
    zul::testkit::ScratchDir dir{"covered-tree"};
    vcl::TForm form;
    zul::scroll::testing::ListPanel panel{&form};
    std::unique_ptr<TCoveredTreeView> tree;
    Bitmap background{300, 400};
    std::vector<HTREEITEM> nodes;
    std::vector<std::string> renamed;

    Host() {
        form.borderStyle = vcl::TBorderStyle::None;
        form.SetBounds(100, 100, 300, 400);
        panel.SetBounds(0, 0, 300, 400);
        form.Show();
        tree = std::make_unique<TCoveredTreeView>(&panel, 10, 10, 260, 360);
        for (int i = 0; i < kNodes; ++i) {
            HTREEITEM n = tree->AddNode(TVI_ROOT, "Node " + std::to_string(i));
            for (int c = 0; c < 3; ++c)
                (void)tree->AddNode(n, "Child " + std::to_string(i) + "." + std::to_string(c));
            nodes.push_back(n);
        }
        tree->SetOnEdited([this](TITreeView& t, HTREEITEM node, std::string& text) {
            renamed.push_back(text);
            TVITEMA it{};
            it.mask = TVIF_TEXT;
            it.hItem = node;
            it.pszText = text.data();
            TreeView_SetItem(t.Handle(), &it);
        });
        for (int y = 0; y < background.Height(); ++y)
            for (int x = 0; x < background.Width(); ++x)
                background.SetPixel(x, y, Rgb{0xE0, 0xF0, 0xF0});
        TPTreeListViewProps props;
        props.ScrollBar = dir.file("bars.pcl");
        EXPECT_TRUE(zul::scroll::testing::WriteScrollBarCollection(props.ScrollBar, Rgb{0x30, 0x90, 0x30},
                                                                   Rgb{0x20, 0x20, 0xC0}));
        props.ScrollBarName = "sb";
        (void)tree->SetProps(props);
        tree->SetDskPicture(&background, 10, 10);
    }
    [[nodiscard]] HWND View() const { return tree->Handle(); }
    [[nodiscard]] std::string Text(HTREEITEM node) const {
        char buf[64] = {};
        TVITEMA it{};
        it.mask = TVIF_TEXT;
        it.hItem = node;
        it.pszText = buf;
        it.cchTextMax = sizeof buf;
        TreeView_GetItem(View(), &it);
        return buf;
    }
    [[nodiscard]] ::testing::AssertionResult ShowsDrawing() const {
        return PumpUntil(
            [&] {
                return zul::scroll::testing::CoverShowsDrawing(
                    tree->Cover()->GetHandle(), tree->Drawing().Snapshot(), zul::testing::Screen);
            },
            Bound{15000}, "the cover showing the tree's drawing");
    }
};

TEST(CoveredTreeView, ScrollsByTheSkinnedBarAndShowsExpansions) {
    Host host;
    ASSERT_TRUE(PumpUntil([&] { return host.tree->Cover() && host.tree->Cover()->VertScroll(); },
                          Bound{15000}, "the cover's vertical scroll bar"));
    TUniScroll& bar = *host.tree->Cover()->VertScroll();
    ASSERT_TRUE(host.ShowsDrawing());
    const Bitmap before = host.tree->Drawing().Snapshot();

    // Expanding the first node: its children show through the cover.
    TreeView_Expand(host.View(), host.nodes[0], TVE_EXPAND);
    host.tree->Cover()->Invalidate();
    ASSERT_TRUE(PumpUntil([&] { return !(host.tree->Drawing().Snapshot() == before); }, Bound{10000},
                          "the tree drawn anew"));
    ASSERT_TRUE(host.ShowsDrawing());

    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(bar.Thumb().GetHandle()) != 0; }, Bound{10000},
                          "the thumb shown"));
    RECT thumb, track;
    GetWindowRect(bar.Thumb().GetHandle(), &thumb);
    GetWindowRect(bar.GetHandle(), &track);
    const int x = (thumb.left + thumb.right) / 2, y = (thumb.top + thumb.bottom) / 2;
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1"));
    ASSERT_TRUE(PumpUntil([&] { return bar.Thumb().Dragging(); }, Bound{10000}, "the thumb held"));
    ASSERT_TRUE(
        Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(track.bottom + 40) + " mouseup 1"));
    ASSERT_TRUE(
        PumpUntil([&] { return TreeView_GetFirstVisible(host.View()) != TreeView_GetRoot(host.View()); },
                  Bound{15000}, "the tree scrolled"));
    // The first row shown is the one the bar's end stands for: the last page of rows.
    auto firstShown = [&] {
        int i = 0;
        HTREEITEM first = TreeView_GetFirstVisible(host.View());
        for (HTREEITEM n = TreeView_GetRoot(host.View()); n && n != first;
             n = TreeView_GetNextVisible(host.View(), n))
            ++i;
        return i;
    };
    ASSERT_TRUE(
        PumpUntil([&] { return firstShown() == bar.Model().Max(); }, Bound{15000}, "the tree at its end"))
        << "first row " << firstShown() << ", bar " << bar.Model().Min() << ".." << bar.Model().Max()
        << " at " << bar.GetPosition();
    EXPECT_EQ(bar.GetPosition(), bar.Model().Max());
    RECT lastRow{}, client{};
    ASSERT_TRUE(TreeView_GetItemRect(host.View(), host.nodes.back(), &lastRow, TRUE));
    GetClientRect(host.View(), &client);
    EXPECT_TRUE(lastRow.top >= 0 && lastRow.bottom <= client.bottom) << "the last node shows";
    ASSERT_TRUE(host.ShowsDrawing());
}

TEST(CoveredTreeView, RenameGoesThroughTheInputBox) {
    Host host;
    ASSERT_TRUE(host.ShowsDrawing());
    struct Case {
        bool ok;
        const char* text; // the node's text afterwards
    } cases[] = {{true, "Renamed node"}, {false, "Renamed node"}};
    for (const auto& c : cases) {
        vcl::SetModalHook([&](vcl::TForm& form) {
            auto& box = dynamic_cast<TZULInputForm&>(form);
            EXPECT_EQ(box.Edit1.GetText(), host.Text(host.nodes[2]));
            box.Edit1.SetText("Renamed node");
            (c.ok ? box.OkBtn : box.CancelBtn).Click();
        });
        EXPECT_EQ(host.tree->EditLabel(host.nodes[2]), nullptr) << "the tree's own editor stays shut";
        vcl::SetModalHook(nullptr);
        EXPECT_EQ(host.Text(host.nodes[2]), c.text);
        EXPECT_EQ(host.tree->FRenameCancelled, !c.ok);
    }
    EXPECT_EQ(host.renamed, std::vector<std::string>{"Renamed node"}) << "one rename, confirmed once";
    ASSERT_TRUE(host.ShowsDrawing()) << "the new name on screen";
}

} // namespace

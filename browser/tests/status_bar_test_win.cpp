// The browser's status bar: its panels, the busy indicator's place and texts
// posted from worker threads.
#include "testkit/windows_win.h"

#include "browser/status_bar_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(TIStatusBar, PanelsAndTextsPostedFromAnyThread) {
    vcl::TForm form;
    form.SetBounds(100, 100, 500, 200);
    form.Show();
    TIStatusBar bar(&form);
    bar.SetBounds(0, 170, 500, 22);
    bar.Show();
    const HWND wnd = bar.GetHandle();

    int edges[8]{};
    ASSERT_EQ(SendMessageA(wnd, SB_GETPARTS, 8, reinterpret_cast<LPARAM>(edges)), 3);
    EXPECT_EQ(edges[0], 20);
    EXPECT_EQ(edges[1], 100);
    EXPECT_EQ(edges[2], 280);
    EXPECT_EQ(bar.Progress().Left(), 23) << "over panel 1";
    EXPECT_EQ(bar.Progress().Width(), 74);

    EXPECT_EQ(bar.AddPanel(60), 3);
    ASSERT_EQ(SendMessageA(wnd, SB_GETPARTS, 8, reinterpret_cast<LPARAM>(edges)), 4);
    EXPECT_EQ(edges[3], 340);

    std::thread worker([&] {
        bar.PostPanelText("not a panel", 9); // dropped, its copy freed
        bar.PostStatusText("3 items remaining...");
        bar.PostPanelText("fourth", 3);
        bar.PostStatusText("Done.");
    });
    worker.join();
    ASSERT_TRUE(zul::testkit::PumpUntil([&] { return bar.PanelText(2) == "Done."; }, zul::testkit::kStepBound,
                                        "the last status text in panel 2"));
    EXPECT_EQ(bar.PanelText(3), "fourth");
    EXPECT_EQ(bar.PanelText(0), "");
    EXPECT_EQ(bar.PanelText(1), "");
}

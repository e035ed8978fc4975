// Banners: the program's own banner page shown in panels, the slots of the
// manager, links inside the program folder loading in the banner and outside
// links handed to the default browser (recorded by the shell seam).
#include <winsock2.h> // before windows.h, as the test kit wants

#include "core/banner_manager_win.h"
#include "core/util/ipath.h"
#include "platform/webview/web_browser_win.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/windows_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using zul::testkit::PumpUntil;
namespace fs = std::filesystem;

namespace {

// True when some pixel of the view's client area has the colour.
bool ViewShows(zul::web::TCppWebBrowser_V1& view, COLORREF colour) {
    const HWND wnd = view.GetHandle();
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT r;
    GetClientRect(wnd, &r);
    const HDC dc = GetDC(wnd);
    bool found = false;
    for (int y = 2; y < r.bottom && !found; y += 3)
        for (int x = 2; x < r.right && !found; x += 3)
            found = GetPixel(dc, x, y) == colour;
    ReleaseDC(wnd, dc);
    return found;
}

} // namespace

TEST(Banners, ShowThePageKeepSlotsAndHandOutsideLinksOver) {
    zul::testkit::ScratchDir dir("banners");
    const fs::path data = dir.Path() / "Data";
    fs::create_directories(data);
    fs::copy_file(zul::testkit::BinDir() / "Data" / "defBanner.html", data / "defBanner.html");
    zul::testkit::WriteFile(data / "inside.html",
                            "<title>Inside</title><a href=\"defBanner.html\">BANNER</a>");
    SetProgramFolder(dir.Path().string());
    const fs::path shellLog = dir.Path() / "shell.log";
    SetEnvironmentVariableA("ZUL_TEST_SHELL_LOG", shellLog.string().c_str());

    vcl::TForm form;
    form.SetBounds(60, 60, 500, 300);
    form.Show();
    std::vector<std::unique_ptr<vcl::TPanel>> panels;
    for (int i = 0; i < 3; ++i) {
        panels.push_back(std::make_unique<vcl::TPanel>(&form));
        panels.back()->SetBounds(0, i * 80, 480, 70);
        panels.back()->Show();
    }
    TiBannerManager manager;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(manager.AddBanner(panels[static_cast<std::size_t>(i)].get()), i);
    zul::web::TCppWebBrowser_V1& view = *manager[0]->Browser();
    EXPECT_EQ(manager[0]->Page(), "defBanner.html");
    EXPECT_EQ(view.Width(), 480);
    ASSERT_TRUE(
        PumpUntil([&] { return view.DocumentComplete(); }, zul::testkit::kStepBound, "the banner page"));
    EXPECT_EQ(view.LocationName(), "Z.U.L. Player");
    EXPECT_TRUE(PumpUntil([&] { return ViewShows(view, RGB(0x10, 0x20, 0x4A)); }, zul::testkit::kStepBound,
                          "the banner's background"));

    // Slots: a deleted banner leaves its slot empty; the others keep their indexes.
    manager.DeleteBanner(1);
    EXPECT_EQ(manager.GetCount(), 3);
    EXPECT_EQ(manager[1], nullptr);
    ASSERT_NE(manager[2], nullptr);
    EXPECT_EQ(manager[2]->Browser()->GetParentControl(), panels[2].get());
    manager.DeleteBanner(1); // an empty slot: nothing
    EXPECT_THROW(manager.DeleteBanner(3), int);
    EXPECT_THROW(manager.DeleteBanner(-1), int);
    EXPECT_TRUE(manager.SetBannerWidth(2, 100));
    EXPECT_FALSE(manager.SetBannerWidth(3, 100));
    EXPECT_FALSE(manager.SetBannerWidth(-1, 100));

    // An outside link goes to the default browser; the banner keeps its page.
    const std::string outside = "http://www.zulplayer.example/";
    const auto at = view.LinkPoint(outside);
    ASSERT_TRUE(at.has_value());
    const std::string page = view.LocationURL();
    SendMessageW(view.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(at->x, at->y));
    ASSERT_TRUE(zul::testkit::DrainMessages());
    EXPECT_EQ(zul::testkit::ReadAll(shellLog), outside + "\n");
    EXPECT_EQ(view.LocationURL(), page);

    // A page inside the program folder loads in the banner, and its links there too.
    const std::string inside = (data / "inside.html").string();
    view.Navigate(std::wstring(inside.begin(), inside.end()));
    ASSERT_TRUE(PumpUntil([&] { return view.LocationName() == "Inside" && view.DocumentComplete(); },
                          zul::testkit::kStepBound, "the inside page"));
    const auto back = view.LinkPoint("defBanner.html");
    ASSERT_TRUE(back.has_value());
    SendMessageW(view.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(back->x, back->y));
    ASSERT_TRUE(PumpUntil([&] { return view.LocationName() == "Z.U.L. Player" && view.DocumentComplete(); },
                          zul::testkit::kStepBound, "the banner page again"));
    EXPECT_EQ(zul::testkit::ReadAll(shellLog), outside + "\n");

    // The address test: the program folder anywhere in the address, in any case.
    std::string upper = dir.Path().string();
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(TSimplBanner::LoadsInside(upper + "\\Data\\x.html"));
    EXPECT_FALSE(TSimplBanner::LoadsInside("http://127.0.0.1/Data/defBanner.html"));

    manager.DeleteBanner(0);
    manager.DeleteBanner(2);
    SetEnvironmentVariableA("ZUL_TEST_SHELL_LOG", nullptr);
}

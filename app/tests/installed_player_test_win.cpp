// ZULPlayer from a program folder put together by the install step alone (the
// fixture installs the build into a folder outside bin/): it comes up as the
// first instance, shows its back window and the main page of the installed
// default site, and ends cleanly, leaving the user's files in that folder.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>

namespace {

using namespace zul::testkit;

TEST(InstalledPlayer, StartsAndEndsFromTheInstalledFolder) {
    PlayerProgram player("installed", BinaryDir() / "installed-program");
    ASSERT_TRUE(player.Installed());
    Process& first = player.StartReady();
    EXPECT_NE(player.BackWindow(), nullptr);
    // Its main page comes from the installed default site: 440 x 178.
    HWND page = nullptr;
    ASSERT_TRUE(player.WaitWindow("SiteMainWindow", page, true));
    RECT r;
    GetWindowRect(page, &r);
    EXPECT_EQ(r.right - r.left, 440);
    EXPECT_EQ(r.bottom - r.top, 178);
    EXPECT_EQ(player.Close(first), std::optional<DWORD>(0));
    EXPECT_TRUE(std::filesystem::is_directory(player / "Lists"));
    EXPECT_NE(ReadAll(player / "Options.ini").find("[Program]"), std::string::npos);
}

} // namespace

// The uninstaller's removal of the hook driver in the test prefix: installed
// by the program's installer from driver files of the test's own, removed by
// the uninstaller with the system's wave mapper back in place; without the
// driver's record the uninstaller finds nothing and changes nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>

#include "audio/hook_setup_win.h"
#include "testkit/files.h"
#include "uninstall/hook_removal_win.h"

namespace {

constexpr char kDrivers32[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Drivers32";

// The NT wave-mapper entry; "<none>" when there is none.
std::string WaveMapper() {
    char value[260] = "";
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, kDrivers32, "wavemapper", RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return "<none>";
    return value;
}

void SetWaveMapper(const char* value) {
    if (value)
        (void)RegSetKeyValueA(HKEY_LOCAL_MACHINE, kDrivers32, "wavemapper", REG_SZ, value,
                              static_cast<DWORD>(std::strlen(value) + 1));
    else
        (void)RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kDrivers32, "wavemapper");
}

} // namespace

TEST(UninstallHook, RemovesAnInstalledDriverAndFindsNothingOtherwise) {
    zul::testkit::ScratchDir folder("uninstall-hook");
    for (const char* f : {"tapline16.dll", "tapline32.dll", "engine.dll"})
        zul::testkit::WriteFile(folder / f, std::string("ZUL test driver ") + f);
    // Wine keeps no wave-mapper entry; an NT system's own one stands in for
    // the test and goes again afterwards.
    const std::string before = WaveMapper();
    SetWaveMapper("msacm32.drv");
    HSetup setup(folder.str());
    struct Restore {
        HSetup& s;
        std::string before;
        ~Restore() {
            if (s.GetInstalledVersion() != 0) (void)s.Remove();
            for (const char* f : {"wtap17d1.drv", "wtap17d2.drv", "wtap17e.dll"})
                DeleteFileA((s.SystemFolder() + "\\" + f).c_str());
            SetWaveMapper(before == "<none>" ? nullptr : before.c_str());
        }
    } restore{setup, before};

    EXPECT_FALSE(RemoveHookDriver(folder.str()));
    EXPECT_EQ(WaveMapper(), "msacm32.drv");

    ASSERT_EQ(setup.Install(), 0);
    ASSERT_EQ(WaveMapper(), "wtap17d2.drv");
    EXPECT_TRUE(RemoveHookDriver(folder.str()));
    EXPECT_EQ(WaveMapper(), "msacm32.drv");
    EXPECT_EQ(setup.GetInstalledVersion(), 0u);
    // Once removed there is nothing left to find.
    EXPECT_FALSE(RemoveHookDriver(folder.str()));
}

// The harness's processes, program folders and window search against a probe
// program.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/process_win.h"
#include "testkit/windows_win.h"

#include "core/machine_names.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace zul::testkit;

std::filesystem::path Probe() {
    return BinDir() / "testkit_probe.exe";
}

TEST(Environment, ChangesGoOnTopOfThisProcesssOwn) {
    ::SetEnvironmentVariableA("ZUL_KIT_KEPT", "kept");
    ::SetEnvironmentVariableA("ZUL_KIT_GONE", "gone");
    const std::string block =
        EnvironmentBlock({{"zul_kit_gone", std::nullopt}, {"ZUL_KIT_NEW", "new"}, {"ZUL_KIT_KEPT", "again"}});
    ::SetEnvironmentVariableA("ZUL_KIT_KEPT", nullptr);
    ::SetEnvironmentVariableA("ZUL_KIT_GONE", nullptr);
    std::vector<std::string> entries;
    for (std::size_t at = 0; at < block.size() && block[at]; at = block.find('\0', at) + 1)
        entries.push_back(block.substr(at, block.find('\0', at) - at));
    auto has = [&](const std::string& e) {
        return std::find(entries.begin(), entries.end(), e) != entries.end();
    };
    EXPECT_TRUE(has("ZUL_KIT_NEW=new"));
    EXPECT_TRUE(has("ZUL_KIT_KEPT=again"));
    EXPECT_FALSE(has("ZUL_KIT_KEPT=kept"));
    EXPECT_FALSE(has("ZUL_KIT_GONE=gone"));
    EXPECT_EQ(block.substr(block.size() - 2), std::string(2, '\0'));
}

TEST(Processes, TheTestsNamePrefixReachesItsProgramsUnlessTheyRunWithoutTheSeams) {
    // ctest gives every test a name prefix of its own.
    ASSERT_NE(zul::MachineName("kit object"), "kit object") << "the test runs without its name prefix";
    ScratchDir d("probe");
    Process p;
    ASSERT_TRUE(p.Start(Probe(), "report \"" + (d / "seen.txt").string() + "\"", d.Path(),
                        {{"ZUL_KIT_EXTRA", "on"}}));
    EXPECT_EQ(p.WaitExit(), std::optional<DWORD>(7));
    EXPECT_EQ(ReadAll(d / "seen.txt"), "seams=1\nextra=on\nname=" + zul::MachineName("kit object") + "\n");

    EnvChanges plain = WithoutTestSeams();
    ASSERT_TRUE(p.Start(Probe(), "report \"" + (d / "plain.txt").string() + "\"", d.Path(), plain));
    EXPECT_EQ(p.WaitExit(), std::optional<DWORD>(7));
    EXPECT_EQ(ReadAll(d / "plain.txt"), "seams=-\nextra=-\nname=kit object\n");
}

// A handle that sees the process end after its Process object has gone.
UniqueKernelHandle Watch(const Process& p) {
    return UniqueKernelHandle(::OpenProcess(SYNCHRONIZE, FALSE, p.Pid()));
}

TEST(Processes, OneStillRunningIsEndedWithItsObject) {
    ScratchDir d("hold");
    UniqueKernelHandle watch;
    {
        Process p;
        ASSERT_TRUE(p.Start(Probe(), "hold kit-hold", d.Path()));
        ASSERT_TRUE(WaitUntil([] { return MutexExists(zul::MachineName("kit-hold")); }, kStepBound,
                              "the probe holding its mutex"));
        EXPECT_EQ(p.WaitExit(Bound{0}), std::nullopt);
        EXPECT_TRUE(p.Running());
        watch = Watch(p);
        ASSERT_TRUE(watch.valid());
    }
    EXPECT_EQ(::WaitForSingleObject(watch.get(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_FALSE(MutexExists(zul::MachineName("kit-hold")));
}

TEST(ProgramFolders, EndWhatStillRunsFromThem) {
    UniqueKernelHandle watch;
    Process outside; // outlives the folder, as a program another program started would
    std::filesystem::path where;
    {
        ProgramFolder folder("kitfolder");
        where = folder.Path();
        ASSERT_TRUE(folder.Install({"testkit_probe.exe"}));
        ASSERT_TRUE(outside.Start(folder / "testkit_probe.exe", "hold kit-folder", folder.Path()));
        ASSERT_TRUE(WaitUntil([] { return MutexExists(zul::MachineName("kit-folder")); }, kStepBound,
                              "the probe holding its mutex"));
        EXPECT_EQ(ProcessesRunningFrom(folder.Path()), std::vector<DWORD>{outside.Pid()});
        watch = Watch(outside);
    }
    EXPECT_EQ(::WaitForSingleObject(watch.get(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_FALSE(std::filesystem::exists(where));
}

TEST(Windows, OnlyThoseOfTheTestsOwnProcessesAreFound) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "TestkitProbeWindow";
    ::RegisterClassA(&wc);
    UniqueWindow own(::CreateWindowExA(0, wc.lpszClassName, "own", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                       nullptr, wc.hInstance, nullptr));
    ASSERT_TRUE(own.valid());
    ScratchDir d("win");
    Process p;
    ASSERT_TRUE(p.Start(Probe(), "hold kit-window", d.Path()));
    HWND theirs = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (theirs = TopWindowOf(p.Pid(), "TestkitProbeWindow")) != nullptr; },
                          kStepBound, "the probe's window"));
    EXPECT_NE(theirs, own.get());
    EXPECT_EQ(TopWindowOf(::GetCurrentProcessId(), "TestkitProbeWindow"), own.get());
    EXPECT_EQ(TopWindowOf(p.Pid(), "NoSuchClass"), nullptr);
    // Closed, the probe ends by itself with its own exit code.
    ::PostMessageA(theirs, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.WaitExit(), std::optional<DWORD>(3));
}

} // namespace

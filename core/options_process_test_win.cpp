// The options store between real processes: the image refresh before a write
// and the named lock.
#include "core/machine_names.h"
#include "core/options.h"
#include "testkit/files.h"
#include "testkit/process_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>

namespace {

using namespace zul::testkit;

class OptionsProcesses : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Install({"options_probe.exe"}));
        WriteFile(folder_ / "Options.ini", "[Program]\r\nPriority=0\r\n");
    }

    Process& Start(const std::string& args) {
        Process& p = processes_.emplace_back();
        EXPECT_TRUE(p.Start(folder_ / "options_probe.exe", args, folder_.Path()));
        return p;
    }

    // A probe that has read the image and waits for the go signal.
    struct Held {
        Process& process;
        UniqueKernelHandle go;
    };
    Held StartHolding(const std::string& section, const std::string& key, const std::string& value) {
        const std::string tag =
            std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(processes_.size());
        const std::string readyName = "zul-options-test-ready-" + tag, goName = "zul-options-test-go-" + tag;
        UniqueKernelHandle ready(::CreateEventA(nullptr, TRUE, FALSE, readyName.c_str()));
        UniqueKernelHandle go(::CreateEventA(nullptr, TRUE, FALSE, goName.c_str()));
        Process& p =
            Start("hold " + readyName + " " + goName + " " + section + " " + key + " \"" + value + "\"");
        EXPECT_EQ(::WaitForSingleObject(ready.get(), static_cast<DWORD>(kStepBound.count())),
                  static_cast<DWORD>(WAIT_OBJECT_0))
            << "the probe never read the options";
        return {p, std::move(go)};
    }
    std::string Options() const { return ReadAll(folder_ / "Options.ini"); }

    ProgramFolder folder_{"options"};
    std::deque<Process> processes_;
};

TEST_F(OptionsProcesses, EachProcessKeepsTheOthersKey) {
    // The "player" read the file first; the "server" then writes its key.
    Held player = StartHolding("Program", "B", "from player");
    EXPECT_EQ(Start("set Server A \"from server\"").WaitExit(), std::optional<DWORD>(0));
    ::SetEvent(player.go.get());
    EXPECT_EQ(player.process.WaitExit(), std::optional<DWORD>(0));

    const std::string file = Options();
    EXPECT_NE(file.find("A=from server"), std::string::npos) << file;
    EXPECT_NE(file.find("B=from player"), std::string::npos) << file;
    EXPECT_NE(file.find("Priority=0"), std::string::npos) << file;
}

TEST_F(OptionsProcesses, AnotherProcessHoldingTheLockMakesAWriteDoNothing) {
    Held player = StartHolding("Program", "Priority", "2");
    // The probes share this test's name prefix: this is their lock.
    UniqueKernelHandle lock(
        ::CreateEventA(nullptr, FALSE, TRUE, zul::MachineName(zul::kOptionLockName).c_str()));
    ASSERT_EQ(::WaitForSingleObject(lock.get(), static_cast<DWORD>(kStepBound.count())),
              static_cast<DWORD>(WAIT_OBJECT_0));
    const std::string before = Options();
    ::SetEvent(player.go.get());
    // The write waits its 15 s bound and gives up.
    EXPECT_EQ(player.process.WaitExit(Bound{zul::kOptionLockWaitMs} + kExitBound), std::optional<DWORD>(3));
    EXPECT_EQ(Options(), before);
    ::SetEvent(lock.get()); // we took it, we give it back
}

} // namespace

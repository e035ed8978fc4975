// The options store between real processes: the image refresh before a write
// and the named lock.
#include "core/util/process_test_util_win.h" // before windows.h: it brings winsock2.h

#include "core/options.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zul::testing;

class OptionsProcesses : public ::testing::Test {
  protected:
    void SetUp() override {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "zul-options-" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(folder_.c_str(), nullptr);
        probe_ = folder_ + "\\options_probe.exe";
        ASSERT_TRUE(
            ::CopyFileA((Env("ZUL_BINARY_DIR") + "\\bin\\options_probe.exe").c_str(), probe_.c_str(), FALSE));
        options_ = folder_ + "\\Options.ini";
        std::ofstream(options_, std::ios::binary) << "[Program]\r\nPriority=0\r\n";
    }
    void TearDown() override {
        for (auto& p : processes_) {
            if (::WaitForSingleObject(p.get(), 0) == WAIT_TIMEOUT) ::TerminateProcess(p.get(), 99);
            ::WaitForSingleObject(p.get(), 5000);
        }
        processes_.clear();
        ::DeleteFileA(options_.c_str());
        ::DeleteFileA(probe_.c_str());
        ::RemoveDirectoryA(folder_.c_str());
    }

    HANDLE Start(const std::string& args) {
        std::string cmd = "\"" + probe_ + "\" " + args;
        std::vector<char> line(cmd.begin(), cmd.end());
        line.push_back('\0');
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        EXPECT_TRUE(::CreateProcessA(probe_.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                     folder_.c_str(), &si, &pi));
        ::CloseHandle(pi.hThread);
        processes_.emplace_back(pi.hProcess);
        return pi.hProcess;
    }

    static DWORD ExitCodeWithin(HANDLE process, DWORD boundMs) {
        if (::WaitForSingleObject(process, boundMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        ::GetExitCodeProcess(process, &code);
        return code;
    }

    // A probe that has read the image and waits for the go signal.
    struct Held {
        HANDLE process;
        UniqueKernelHandle go;
    };
    Held StartHolding(const std::string& section, const std::string& key, const std::string& value) {
        const std::string tag =
            std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(processes_.size());
        const std::string readyName = "zul-options-test-ready-" + tag, goName = "zul-options-test-go-" + tag;
        UniqueKernelHandle ready(::CreateEventA(nullptr, TRUE, FALSE, readyName.c_str()));
        UniqueKernelHandle go(::CreateEventA(nullptr, TRUE, FALSE, goName.c_str()));
        HANDLE p =
            Start("hold " + readyName + " " + goName + " " + section + " " + key + " \"" + value + "\"");
        EXPECT_EQ(::WaitForSingleObject(ready.get(), 20000), static_cast<DWORD>(WAIT_OBJECT_0));
        return {p, std::move(go)};
    }

    std::string folder_, probe_, options_;
    std::vector<UniqueKernelHandle> processes_;
};

TEST_F(OptionsProcesses, EachProcessKeepsTheOthersKey) {
    // The "player" read the file first; the "server" then writes its key.
    Held player = StartHolding("Program", "B", "from player");
    EXPECT_EQ(ExitCodeWithin(Start("set Server A \"from server\""), 20000), 0u);
    ::SetEvent(player.go.get());
    EXPECT_EQ(ExitCodeWithin(player.process, 20000), 0u);

    const std::string file = ReadAll(options_);
    EXPECT_NE(file.find("A=from server"), std::string::npos) << file;
    EXPECT_NE(file.find("B=from player"), std::string::npos) << file;
    EXPECT_NE(file.find("Priority=0"), std::string::npos) << file;
}

TEST_F(OptionsProcesses, AnotherProcessHoldingTheLockMakesAWriteDoNothing) {
    Held player = StartHolding("Program", "Priority", "2");
    UniqueKernelHandle lock(::CreateEventA(nullptr, FALSE, TRUE, zul::kOptionLockName));
    ASSERT_EQ(::WaitForSingleObject(lock.get(), 20000), static_cast<DWORD>(WAIT_OBJECT_0));
    const std::string before = ReadAll(options_);
    ::SetEvent(player.go.get());
    // The write waits its 15 s bound and gives up.
    EXPECT_EQ(ExitCodeWithin(player.process, 40000), 3u);
    EXPECT_EQ(ReadAll(options_), before);
    ::SetEvent(lock.get()); // we took it, we give it back
}

} // namespace

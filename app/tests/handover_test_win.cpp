// Two real ZULPlayer.exe processes: start-up, hand-over and closing.
#include "core/instance_names.h"
#include "core/util/process_test_util_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zul::testing;

constexpr DWORD kBoundMs = 20000;

// Each test gets its own program folder with a copy of the exe and its defaults.
class PlayerProcesses : public ::testing::Test {
  protected:
    void SetUp() override {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "zul-player-" + std::to_string(::GetCurrentProcessId()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ::CreateDirectoryA(folder_.c_str(), nullptr);
        const std::string bin = Env("ZUL_BINARY_DIR");
        ASSERT_FALSE(bin.empty());
        exe_ = folder_ + "\\ZULPlayer.exe";
        ASSERT_TRUE(::CopyFileA((bin + "\\bin\\ZULPlayer.exe").c_str(), exe_.c_str(), FALSE));
        ASSERT_TRUE(::CopyFileA((Env("ZUL_SOURCE_DIR") + "\\core\\defaults\\Options.ini").c_str(),
                                (folder_ + "\\Options.ini").c_str(), FALSE));
        log_ = folder_ + "\\handover.log";
        ::DeleteFileA(log_.c_str());
        ::SetEnvironmentVariableA("ZUL_HANDOVER_LOG", log_.c_str());
        ASSERT_FALSE(::FindWindowA(zul::kBackWindowClass, nullptr)) << "a ZULPlayer is already running";
    }

    void TearDown() override {
        // Stray instances must not outlive the test.
        for (auto& p : processes_) {
            if (::WaitForSingleObject(p.get(), 0) == WAIT_TIMEOUT) ::TerminateProcess(p.get(), 99);
            ::WaitForSingleObject(p.get(), 5000);
        }
        processes_.clear();
        ::SetEnvironmentVariableA("ZUL_HANDOVER_LOG", nullptr);
        ::DeleteFileA(log_.c_str());
        ::DeleteFileA((folder_ + "\\Options.ini").c_str());
        ::DeleteFileA(exe_.c_str());
        ::RemoveDirectoryA((folder_ + "\\Lists").c_str());
        ::RemoveDirectoryA(folder_.c_str());
    }

    HANDLE Start(const std::string& args) {
        std::string cmd = "\"" + exe_ + "\"" + (args.empty() ? "" : " " + args);
        std::vector<char> line(cmd.begin(), cmd.end());
        line.push_back('\0');
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        EXPECT_TRUE(::CreateProcessA(exe_.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                     folder_.c_str(), &si, &pi));
        ::CloseHandle(pi.hThread);
        processes_.emplace_back(pi.hProcess);
        return pi.hProcess;
    }

    static DWORD ExitCodeWithin(HANDLE process, DWORD boundMs = kBoundMs) {
        if (::WaitForSingleObject(process, boundMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        ::GetExitCodeProcess(process, &code);
        return code;
    }

    HANDLE StartFirstAndWaitReady(const std::string& args = "") {
        HANDLE first = Start(args);
        EXPECT_TRUE(WaitUntil([] { return MutexExists(zul::kMutexReady); }))
            << "first instance never got ready";
        return first;
    }

    // Closes the first instance the way a user does and expects a clean end.
    void CloseFirst(HANDLE first) {
        HWND window = ::FindWindowA(zul::kBackWindowClass, nullptr);
        ASSERT_TRUE(window);
        ::PostMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(ExitCodeWithin(first), 0u);
    }

    std::string folder_, exe_, log_;
    std::vector<UniqueKernelHandle> processes_;
};

TEST_F(PlayerProcesses, SecondInstanceHandsOverItsCommandLine) {
    HANDLE first = StartFirstAndWaitReady();
    EXPECT_EQ(ReadAll(log_), "");

    // With a command line: the whole line travels through the clipboard
    // format, wParam is the application kind, and the second process ends 0.
    HANDLE second = Start("/BROWSER http://example.test/a");
    EXPECT_EQ(ExitCodeWithin(second), 0u);
    // The preview switch is tested before the browser switch.
    HANDLE third = Start("/BROWSER x /*PREVIEW y");
    EXPECT_EQ(ExitCodeWithin(third), 0u);
    // Without a command line: WM_ZUL_ACTIVATE, nothing through the clipboard.
    HANDLE fourth = Start("");
    EXPECT_EQ(ExitCodeWithin(fourth), 0u);

    EXPECT_EQ(ReadAll(log_), "1352 2 /BROWSER http://example.test/a\n"
                             "1352 3 /BROWSER x /*PREVIEW y\n"
                             "555 0\n");
    EXPECT_FALSE(MutexExists(zul::kMutexSongsGoingUp)) << "a hand-over lock was left behind";
    CloseFirst(first);
}

TEST_F(PlayerProcesses, SimultaneousStartsMakeOneFirstInstance) {
    // Several processes at once: exactly one stays up, the others hand over.
    std::vector<HANDLE> started;
    for (int i = 0; i < 4; ++i)
        started.push_back(Start("/PLAYER song" + std::to_string(i) + ".mp3"));
    auto ended = [&] {
        int n = 0;
        for (HANDLE p : started)
            n += ::WaitForSingleObject(p, 0) == WAIT_OBJECT_0;
        return n;
    };
    EXPECT_TRUE(WaitUntil([&] { return ended() == 3; }));
    // Every process has either ended or is the one first instance.
    ASSERT_TRUE(WaitUntil([] { return MutexExists(zul::kMutexReady); }));
    int stillRunning = 0;
    HANDLE first = nullptr;
    for (HANDLE p : started) {
        if (::WaitForSingleObject(p, 0) == WAIT_TIMEOUT) {
            ++stillRunning;
            first = p;
        } else {
            DWORD code = 1;
            ::GetExitCodeProcess(p, &code);
            EXPECT_EQ(code, 0u);
        }
    }
    ASSERT_EQ(stillRunning, 1);
    // The three others each handed over their line, kind 0.
    const std::string log = ReadAll(log_);
    int handOvers = 0;
    for (std::string::size_type at = 0; (at = log.find("1352 0 /PLAYER song", at)) != std::string::npos; ++at)
        ++handOvers;
    EXPECT_EQ(handOvers, 3) << log;
    CloseFirst(first);
}

TEST_F(PlayerProcesses, StartWaitsWhileAnInstanceIsClosing) {
    UniqueKernelHandle closing(::CreateMutexA(nullptr, TRUE, zul::kMutexGoesToClose));
    ASSERT_TRUE(closing.valid());
    HANDLE player = Start("");
    // It waits: still running, and not yet an instance.
    EXPECT_EQ(::WaitForSingleObject(player, 1000), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(MutexExists(zul::kMutexGoingUp));
    // Once the closing instance has gone, it starts normally.
    ::ReleaseMutex(closing.get());
    closing.reset();
    EXPECT_TRUE(WaitUntil([] { return MutexExists(zul::kMutexReady); }));
    CloseFirst(player);
}

TEST_F(PlayerProcesses, ClosedInstanceCanBeFollowedByANewOne) {
    HANDLE first = StartFirstAndWaitReady();
    CloseFirst(first);
    // The names died with the process: the next start is a first instance.
    EXPECT_FALSE(MutexExists(zul::kMutexGoingUp));
    EXPECT_FALSE(MutexExists(zul::kMutexGoesToClose));
    HANDLE next = StartFirstAndWaitReady("/PLAYER x.mp3");
    EXPECT_EQ(::WaitForSingleObject(next, 200), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseFirst(next);
}

TEST_F(PlayerProcesses, StartUpReadsPriorityAndDownloadList) {
    std::ofstream(folder_ + "\\Options.ini", std::ios::binary) << "[Program]\r\nPriority=1\r\n";
    ::CreateDirectoryA((folder_ + "\\Lists").c_str(), nullptr);
    const std::string list = folder_ + "\\Lists\\download.inf";
    std::ofstream(list, std::ios::binary) << "[List]\r\n1=example.test,http://example.test/\r\n";
    HANDLE first = StartFirstAndWaitReady();
    EXPECT_TRUE(WaitUntil([&] { return ReadAll(log_) == "downloader\n"; })) << ReadAll(log_);
    EXPECT_EQ(::GetPriorityClass(first), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
    CloseFirst(first);
    ::DeleteFileA(list.c_str());
}

} // namespace

// The plug-in host in the real program: ZULPlayer.exe with our plug-ins in
// its own plug-in folder plays WAV files through the input and output
// plug-ins, and a second process (this test) posts the Winamp button commands
// 40044 to 40048 to the program's window of class "TPluginsManagerWindow", as
// the desktop hook library does from other programs' windows.
#include "core/util/process_test_util_win.h" // before windows.h

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/audio_messages.h"
#include "core/instance_names.h"
#include "core/machine_names.h"

namespace {

namespace fs = std::filesystem;
using namespace zul::testing;

void MakeWave(const fs::path& path, int seconds, int step) {
    const int rate = 44100, channels = 2, frames = rate * seconds;
    std::string pcm(static_cast<std::size_t>(frames) * channels * 2, '\0');
    auto* s = reinterpret_cast<std::int16_t*>(pcm.data());
    for (int f = 0; f < frames * channels; ++f)
        s[f] = static_cast<std::int16_t>((f * step) % 20001 - 10000);
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream(path, std::ios::binary)
        << "RIFF" << u32(36 + static_cast<std::uint32_t>(pcm.size())) << "WAVEfmt " << u32(16) << u16(1)
        << u16(channels) << u32(rate) << u32(rate * channels * 2) << u16(channels * 2) << u16(16) << "data"
        << u32(static_cast<std::uint32_t>(pcm.size())) << pcm;
}

class PluginsProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = FreshTempFolder("zul-plugins-program-");
        const fs::path bin = BinDir();
        fs::copy_file(bin / "ZULPlayer.exe", root_ / "ZULPlayer.exe");
        fs::copy_file(bin / "xaudio.dll", root_ / "xaudio.dll");
        const fs::path own = root_ / "Data" / "WinAmp" / "Plugins";
        fs::create_directories(own);
        for (const char* dll : {"in_zulwav.dll", "out_zulfile.dll", "gen_zulreq.dll"})
            fs::copy_file(bin / dll, own / dll);
        WriteFile(root_ / "Options.ini", "[Winamp Plugins]\r\nUse Winamp Plugins=Yes\r\nDSP=None\r\n"
                                         "Output=ZUL test file writer  OUT_ZULFILE.DLL  Ver: 16\r\n");
        MakeWave(root_ / "a.wav", 20, 97);
        MakeWave(root_ / "b.wav", 20, 61);
        prefix_ = "plugprog" + std::to_string(GetCurrentProcessId()) + "-";
        SetEnvironmentVariableA("ZUL_TEST_SEAMS", "1");
        SetEnvironmentVariableA("ZUL_TEST_NAME_PREFIX", prefix_.c_str());
        SetEnvironmentVariableA("ZUL_MODAL_ANSWER", "2");
        SetEnvironmentVariableA("ZUL_EVENT_LOG", (root_ / "events.log").string().c_str());
        SetEnvironmentVariableA("ZUL_PLUGIN_LOG", (root_ / "plugins.log").string().c_str());
        SetEnvironmentVariableA("ZUL_OUT_FILE", (root_ / "out.raw").string().c_str());
        // Paced like a sound card: each file plays for its length.
        SetEnvironmentVariableA("ZUL_OUT_PACED", "1");
    }
    void TearDown() override {
        if (HWND back = Back()) PostMessageA(back, WM_CLOSE, 0, 0);
        for (auto& p : processes_)
            if (WaitForSingleObject(p.get(), 15000) != WAIT_OBJECT_0) {
                TerminateProcess(p.get(), 99);
                WaitForSingleObject(p.get(), 5000);
            }
        processes_.clear();
        for (const char* v : {"ZUL_TEST_SEAMS", "ZUL_TEST_NAME_PREFIX", "ZUL_MODAL_ANSWER", "ZUL_EVENT_LOG",
                              "ZUL_PLUGIN_LOG", "ZUL_OUT_FILE", "ZUL_OUT_PACED"})
            SetEnvironmentVariableA(v, nullptr);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    HANDLE Start(const std::string& args) {
        std::string cmd = "\"" + (root_ / "ZULPlayer.exe").string() + "\" " + args;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        EXPECT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   root_.string().c_str(), &si, &pi));
        CloseHandle(pi.hThread);
        processes_.emplace_back(pi.hProcess);
        return pi.hProcess;
    }
    HWND Back() const { return FindWindowA((prefix_ + zul::kBackWindowClass).c_str(), nullptr); }
    // The program's imitation window: a hidden child of its back window.
    HWND PluginsWindow() const {
        HWND back = Back();
        return back ? FindWindowExA(back, nullptr, "TPluginsManagerWindow", nullptr) : nullptr;
    }
    std::string Log() const { return ReadAll(root_ / "plugins.log") + ReadAll(root_ / "events.log"); }
    // Posts a command and waits until the plug-in log holds `then` after what it held before.
    bool Command(WPARAM id, const std::string& then) {
        const std::size_t before = ReadAll(root_ / "plugins.log").size();
        if (!PostMessageA(PluginsWindow(), WM_COMMAND, id, 0)) return false;
        return WaitUntil(
            [&] { return ReadAll(root_ / "plugins.log").find(then, before) != std::string::npos; }, 20000);
    }

    fs::path root_;
    std::string prefix_;
    std::vector<UniqueKernelHandle> processes_;
};

TEST_F(PluginsProgram, ASecondProcessDrivesThePlayerThroughTheWinampButtonCommands) {
    const std::string a = (root_ / "a.wav").string(), b = (root_ / "b.wav").string();
    Start("\"" + a + "\"");
    ASSERT_TRUE(WaitUntil([&] { return Log().find("in play " + a) != std::string::npos; }, 30000)) << Log();
    // The second file joins "Last Opened" behind the first.
    HANDLE second = Start("\"" + b + "\" /ADD");
    ASSERT_EQ(WaitForSingleObject(second, 20000), WAIT_OBJECT_0);
    ASSERT_TRUE(WaitUntil([&] { return Log().find("add " + b) != std::string::npos; }, 20000)) << Log();
    ASSERT_NE(PluginsWindow(), nullptr);

    EXPECT_TRUE(Command(40046, "in pause")) << Log();     // pause
    EXPECT_TRUE(Command(40046, "in unpause")) << Log();   // pause again resumes
    EXPECT_TRUE(Command(40048, "in play " + b)) << Log(); // next
    EXPECT_TRUE(Command(40044, "in play " + a)) << Log(); // previous
    EXPECT_TRUE(Command(40047, "in stop")) << Log();      // stop
    EXPECT_TRUE(Command(40045, "in play " + a)) << Log(); // play
    // What played went through the output plug-in.
    EXPECT_GT(fs::file_size(root_ / "out.raw"), 0u);
    // The program goes on answering its plug-ins' requests.
    EXPECT_EQ(SendMessageA(PluginsWindow(), WM_PLUGIN_REQUEST, 0, 0), 8198);
}

} // namespace

// The plug-in host in the real program: ZULPlayer.exe with our plug-ins in
// its own plug-in folder plays WAV files through the input and output
// plug-ins, and a second process (this test) posts the Winamp button commands
// 40044 to 40048 to the program's window of class "TPluginsManagerWindow", as
// the desktop hook library does from other programs' windows.
#include "audio/audio_messages.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zul::testkit;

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
        ASSERT_TRUE(player_.Installed());
        ASSERT_TRUE(player_.Folder().Install({"xaudio.dll"}));
        const fs::path own = player_ / "Data" / "WinAmp" / "Plugins";
        fs::create_directories(own);
        for (const char* dll : {"in_zulwav.dll", "out_zulfile.dll", "gen_zulreq.dll"})
            fs::copy_file(BinDir() / dll, own / dll);
        WriteFile(player_ / "Options.ini", "[Winamp Plugins]\r\nUse Winamp Plugins=Yes\r\nDSP=None\r\n"
                                           "Output=ZUL test file writer  OUT_ZULFILE.DLL  Ver: 16\r\n");
        MakeWave(player_ / "a.wav", 20, 97);
        MakeWave(player_ / "b.wav", 20, 61);
        player_.AnswerModalForms(2);
        player_.SetEnv("ZUL_PLUGIN_LOG", (player_ / "plugins.log").string());
        player_.SetEnv("ZUL_OUT_FILE", (player_ / "out.raw").string());
        // Paced like a sound card: each file plays for its length.
        player_.SetEnv("ZUL_OUT_PACED", "1");
    }
    void TearDown() override {
        if (first_) {
            EXPECT_EQ(player_.Close(*first_), std::optional<DWORD>(0));
        }
    }

    // The program's imitation window: a hidden child of its back window.
    HWND PluginsWindow() const {
        HWND back = player_.BackWindow();
        return back ? FindWindowExA(back, nullptr, "TPluginsManagerWindow", nullptr) : nullptr;
    }
    std::string Log() const { return ReadAll(player_ / "plugins.log") + player_.Events(); }
    ::testing::AssertionResult WaitLog(const std::string& text, Bound bound) const {
        return WaitUntil([&] { return Log().find(text) != std::string::npos; }, bound,
                         "\"" + text + "\" logged");
    }
    // Posts a command and waits until the plug-in log holds `then` after what it held before.
    // Letter case does not count: a file played again from the library's list may be
    // spelt as the list keeps it, and Windows paths name the same file in any case.
    ::testing::AssertionResult Command(WPARAM id, const std::string& then) {
        const auto lower = [](std::string s) {
            for (char& c : s)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        const std::size_t before = ReadAll(player_ / "plugins.log").size();
        if (!PostMessageA(PluginsWindow(), WM_COMMAND, id, 0))
            return ::testing::AssertionFailure() << "command " << id << " could not be posted";
        return WaitUntil(
            [&] {
                return lower(ReadAll(player_ / "plugins.log")).find(lower(then), before) != std::string::npos;
            },
            Bound{20000}, "\"" + then + "\" after command " + std::to_string(id));
    }

    PlayerProgram player_{"plugins-program"};
    Process* first_ = nullptr;
};

TEST_F(PluginsProgram, ASecondProcessDrivesThePlayerThroughTheWinampButtonCommands) {
    const std::string a = (player_ / "a.wav").string(), b = (player_ / "b.wav").string();
    first_ = &player_.Start("\"" + a + "\"");
    ASSERT_TRUE(WaitLog("in play " + a, Bound{30000})) << Log();
    // The second file joins "Last Opened" behind the first.
    ASSERT_NE(player_.Start("\"" + b + "\" /ADD").WaitExit(), std::nullopt);
    ASSERT_TRUE(WaitLog("add " + b, Bound{20000})) << Log();
    ASSERT_NE(PluginsWindow(), nullptr);

    EXPECT_TRUE(Command(40046, "in pause")) << Log();     // pause
    EXPECT_TRUE(Command(40046, "in unpause")) << Log();   // pause again resumes
    EXPECT_TRUE(Command(40048, "in play " + b)) << Log(); // next
    EXPECT_TRUE(Command(40044, "in play " + a)) << Log(); // previous
    EXPECT_TRUE(Command(40047, "in stop")) << Log();      // stop
    EXPECT_TRUE(Command(40045, "in play " + a)) << Log(); // play
    // What played went through the output plug-in.
    EXPECT_GT(fs::file_size(player_ / "out.raw"), 0u);
    // The program goes on answering its plug-ins' requests; those that hand
    // out an address of the program are not answered to another process.
    EXPECT_EQ(SendMessageA(PluginsWindow(), WM_PLUGIN_REQUEST, 0, 0), 8198);
    for (LPARAM code : {211, 212})
        EXPECT_EQ(SendMessageA(PluginsWindow(), WM_PLUGIN_REQUEST, 0, code), 0) << code;
}

} // namespace

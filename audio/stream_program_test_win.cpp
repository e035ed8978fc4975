// The streaming plug-in player in the real program: ZULPlayer.exe, started
// with a RealMedia clip and no RA plug-in in its Plugins folder, shows the
// plug-in download, fetches our RA plug-in from the plug-in server on
// loopback (plugin_server.sh), unpacks and installs it, and plays the clip
// through it to the end.
#include "core/util/process_test_util_win.h" // before windows.h

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "audio/plugin_test_util_win.h"
#include "core/instance_names.h"

namespace {

namespace fs = std::filesystem;
using namespace zul::testing;

int PluginServerPort() {
    std::istringstream ports(ReadAll(fs::path(Env("ZUL_BINARY_DIR")) / "testservers-plugins" / "ports"));
    for (std::string line; std::getline(ports, line);)
        if (line.rfind("plugins=", 0) == 0) return std::stoi(line.substr(8));
    return 0;
}

class StreamProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(PluginServerPort(), 0) << "the plug-in server is not running";
        root_ = FreshTempFolder("zul-stream-program-");
        const fs::path bin = BinDir();
        for (const char* file : {"ZULPlayer.exe", "xaudio.dll", "unzip32.dll"})
            fs::copy_file(bin / file, root_ / file);
        fs::create_directories(root_ / "tmp");
        WriteFile(root_ / "Options.ini", "[PlayerSettings]\r\nPluginRedirectUrl=http://127.0.0.1:" +
                                             std::to_string(PluginServerPort()) +
                                             "/ok/\r\n[PlayerDownloadablePlugins]\r\nRA_Enabled=Yes\r\n");
        prefix_ = "streamprog" + std::to_string(GetCurrentProcessId()) + "-";
        const std::string temp = (root_ / "tmp").string() + "\\";
        env_ = {{"ZUL_TEST_SEAMS", "1"},
                {"ZUL_TEST_NAME_PREFIX", prefix_},
                // Download is pressed on the plug-in download, OK on message boxes.
                {"ZUL_MODAL_ANSWER", "press"},
                {"ZUL_MODAL_LOG", (root_ / "modal.log").string()},
                {"ZUL_EVENT_LOG", (root_ / "events.log").string()},
                {"ZUL_PLUGIN_LOG", (root_ / "plugins.log").string()},
                {"ZUL_STREAM_OUT", (root_ / "stream.raw").string()},
                {"TMP", temp},
                {"TEMP", temp}};
        for (const auto& [name, value] : env_) {
            saved_.emplace_back(name, Env(name.c_str()));
            SetEnvironmentVariableA(name.c_str(), value.c_str());
        }
    }
    void TearDown() override {
        if (HWND back = FindWindowA((prefix_ + zul::kBackWindowClass).c_str(), nullptr))
            PostMessageA(back, WM_CLOSE, 0, 0);
        if (process_ && WaitForSingleObject(process_.get(), 15000) != WAIT_OBJECT_0) {
            TerminateProcess(process_.get(), 99);
            WaitForSingleObject(process_.get(), 5000);
        }
        process_ = {};
        for (const auto& [name, value] : saved_)
            SetEnvironmentVariableA(name.c_str(), value.empty() ? nullptr : value.c_str());
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void Start(const std::string& args) {
        std::string cmd = "\"" + (root_ / "ZULPlayer.exe").string() + "\" " + args;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   root_.string().c_str(), &si, &pi));
        CloseHandle(pi.hThread);
        process_.reset(pi.hProcess);
    }
    std::string Logs() const {
        return ReadAll(root_ / "plugins.log") + ReadAll(root_ / "events.log") + ReadAll(root_ / "modal.log");
    }

    fs::path root_;
    std::string prefix_;
    std::vector<std::pair<std::string, std::string>> env_, saved_;
    UniqueKernelHandle process_;
};

TEST_F(StreamProgram, AMissingPluginIsFetchedFromTheServerInstalledAndPlaysTheClip) {
    std::string pcm;
    const std::string clip = zul::audio::plugintest::MakeWave(root_ / "clip.ra", 2, &pcm);
    Start("\"" + clip + "\"");
    // The clip plays through the plug-in to its end.
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadAll(root_ / "plugins.log").find("RA end of clip") != std::string::npos; }, 90000))
        << Logs();
    EXPECT_TRUE(ReadAll(root_ / "stream.raw") == pcm);

    // What came before: the download form, the plug-in installing itself from
    // the download folder that held the archive, then the clip opened locally.
    EXPECT_NE(ReadAll(root_ / "modal.log").find("caption=Download Plugin"), std::string::npos) << Logs();
    const std::string folder = (root_ / "tmp").string() + "\\RAPlugin";
    EXPECT_TRUE(InOrder(ReadAll(root_ / "plugins.log"), {"RA install " + folder + " ", "RA interface",
                                                         "RA open " + clip + " 1", "RA play " + clip}))
        << Logs();
    EXPECT_TRUE(ReadAll(root_ / "Plugins" / "RAPLUG.DLL") == ReadAll(BinDir() / "RAPLUG.DLL"));
    EXPECT_FALSE(fs::exists(folder));
    const std::string options = ReadAll(root_ / "Options.ini");
    for (const char* line : {"Names=RA", "RA_Name=Real Media", "RA_Enabled=Yes"})
        EXPECT_NE(options.find(line), std::string::npos) << line << "\n" << options;
}

} // namespace

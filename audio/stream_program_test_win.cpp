// The streaming plug-in player in the real program: ZULPlayer.exe, started
// with a RealMedia clip and no RA plug-in in its Plugins folder, shows the
// plug-in download, fetches our RA plug-in from the plug-in server on
// loopback (plugin_server.sh), unpacks and installs it, and plays the clip
// through it to the end.
#include "audio/plugin_test_util_win.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/ports.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace zul::testkit;
using namespace std::chrono_literals;

class StreamProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(player_.Installed());
        ASSERT_TRUE(player_.Folder().Install({"xaudio.dll", "unzip32.dll"}));
        const fs::path ports = BinaryDir() / "testservers-plugins" / "ports";
        ASSERT_FALSE(ReadAll(ports).empty()) << "the plug-in server is not running";
        fs::create_directories(player_ / "tmp");
        WriteFile(player_ / "Options.ini",
                  "[PlayerSettings]\r\nPluginRedirectUrl=http://127.0.0.1:" +
                      std::to_string(ScriptPort(ports, "plugins", 120)) +
                      "/program/\r\n[PlayerDownloadablePlugins]\r\nRA_Enabled=Yes\r\n");
        const std::string temp = (player_ / "tmp").string() + "\\";
        // Download is pressed on the plug-in download, OK on message boxes.
        player_.SetEnv("ZUL_MODAL_ANSWER", "press");
        player_.SetEnv("ZUL_MODAL_LOG", (player_ / "modal.log").string());
        player_.SetEnv("ZUL_PLUGIN_LOG", (player_ / "plugins.log").string());
        player_.SetEnv("ZUL_STREAM_OUT", (player_ / "stream.raw").string());
        player_.SetEnv("TMP", temp);
        player_.SetEnv("TEMP", temp);
    }

    std::string Logs() const {
        return ReadAll(player_ / "plugins.log") + player_.Events() + player_.ModalForms();
    }

    PlayerProgram player_{"stream-program"};
};

TEST_F(StreamProgram, AMissingPluginIsFetchedFromTheServerInstalledAndPlaysTheClip) {
    std::string pcm;
    const std::string clip = zul::audio::plugintest::MakeWave(player_ / "clip.ra", 2, &pcm);
    Process& first = player_.Start("\"" + clip + "\"");
    // The clip plays through the plug-in to its end.
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadAll(player_ / "plugins.log").find("RA end of clip") != std::string::npos; }, 90s,
        "the clip played to its end by the RA plug-in"))
        << Logs();
    EXPECT_TRUE(ReadAll(player_ / "stream.raw") == pcm);

    // What came before: the download form, the plug-in installing itself from
    // the download folder that held the archive, then the clip opened locally.
    EXPECT_NE(player_.ModalForms().find("caption=Download Plugin"), std::string::npos) << Logs();
    const std::string folder = (player_ / "tmp").string() + "\\RAPlugin";
    EXPECT_TRUE(InOrder(ReadAll(player_ / "plugins.log"), {"RA install " + folder + " ", "RA interface",
                                                           "RA open " + clip + " 1", "RA play " + clip}))
        << Logs();
    EXPECT_TRUE(ReadAll(player_ / "Plugins" / "RAPLUG.DLL") == ReadAll(BinDir() / "RAPLUG.DLL"));
    EXPECT_FALSE(fs::exists(folder));
    const std::string options = ReadAll(player_ / "Options.ini");
    for (const char* line : {"Names=RA", "RA_Name=Real Media", "RA_Enabled=Yes"})
        EXPECT_NE(options.find(line), std::string::npos) << line << "\n" << options;
    EXPECT_EQ(player_.Close(first), std::optional<DWORD>(0)) << Logs();
}

} // namespace

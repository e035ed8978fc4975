// A real ZULPlayer.exe on a machine without a sound device (the test runs with
// Wine's sound drivers off, zul_no_sound_device): a song that decodes well but
// has nowhere to go is reported as what it is, in the play error box and in
// the log, not as a file that cannot be played.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <mmsystem.h>

#include <string>

namespace {

using namespace zul::testkit;

TEST(NoSoundDevice, ThePlayErrorSaysThereIsNoSoundOutputDevice) {
    ASSERT_EQ(waveOutGetNumDevs(), 0u) << "the test runs without a wave-out device";
    PlayerProgram player("nosound");
    ASSERT_TRUE(player.Installed());
    ASSERT_TRUE(player.Folder().Install({"xaudio.dll"}));
    player.SetEnv("ZUL_MODAL_LOG", (player / "modal.log").string());
    player.AnswerModalForms(3); // Cancel: stop trying
    const std::string song = (BinaryDir() / "audio-testdata" / "tone440.mp3").string();
    Process& first = player.StartReady("\"" + song + "\"");
    ASSERT_TRUE(player.WaitEvent("player-error ")) << player.Events();
    EXPECT_NE(player.Events().find("player-error Play Error: " + song + ": No sound output device\n"),
              std::string::npos)
        << player.Events();
    ASSERT_TRUE(
        WaitUntil([&] { return player.ModalForms().find("caption=Play Error|") != std::string::npos; },
                  kStepBound, "the play error box"))
        << player.ModalForms();
    const std::string shown = player.ModalForms();
    EXPECT_NE(shown.find("|" + song + "|"), std::string::npos) << shown;
    EXPECT_NE(shown.find("|No sound output device|"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Can not play"), std::string::npos) << shown;
    EXPECT_EQ(player.Close(first), std::optional<DWORD>(0)) << player.Events();
}

} // namespace

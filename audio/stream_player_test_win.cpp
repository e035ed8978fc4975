// The streaming plug-in player with our own plug-in pair (RAPLUG.DLL and
// NSPLUG.DLL) in the Plugins folder of a program folder of this test: files
// played through the program's playback chain from the player thread, the
// status events the plug-in sends turned into notifications, status texts and
// the busy indicator's text, volume going to the NS plug-in only, a missing
// library asked of the plug-in download, a clip played as a stream from the
// plug-in server on loopback, and a plug-in that faults.
#include "testkit/windows_win.h" // before windows.h: it brings winsock2.h

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/playback_testkit_win.h"
#include "audio/plugin_test_util_win.h"
#include "audio/ra_player_win.h"
#include "core/options.h"
#include "core/thread_registry_win.h"
#include "core/undef_progress_win.h"
#include "core/util/ipath.h"
#include "testkit/back_window_win.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/ports.h"

namespace {

namespace fs = std::filesystem;
using zul::audio::plugintest::MakeWave;
using zul::audio::testkit::PlaybackChain;
using namespace std::chrono_literals;
using zul::testkit::PumpUntil;
using zul::testkit::ReadAll;
using zul::testkit::RecordingBackWindow;

// Status texts and codes as the program's status manager would get them, and
// the busy indicator of a pane of this test.
class RecordingHost final : public AudioPlayerHost {
  public:
    void SetStatusCode(int code) override {
        codes = code == 0 ? 0 : codes | code;
        if (code == 0) values.clear();
    }
    void ResetStatusCode(int code) override { codes &= ~code; }
    void SetStatusValue(const std::string& name, const std::string& value) override { values[name] = value; }
    [[nodiscard]] bool HasShell() const override { return false; }
    void SetRunningCaption(const std::string&) override {}
    void SetCaptionFixedSection(const std::string&) override {}
    void SetTrayToolTip(const std::string&) override {}
    TIUndefProgress* PaneProgress() override { return progress; }

    int codes = 0;
    std::map<std::string, std::string> values;
    TIUndefProgress* progress = nullptr;
};

// A kind's notification window: the codes in order, with their times.
class NotifyRecorder {
  public:
    NotifyRecorder() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "StreamTestNotify";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                  nullptr);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~NotifyRecorder() { DestroyWindow(window_); }
    [[nodiscard]] HWND Window() const { return window_; }
    std::vector<int> codes;
    std::vector<zul::audio::PlayTime> times;

  private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<NotifyRecorder*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        if (msg == WM_PLAYER_NOTIFY && self) {
            self->codes.push_back(static_cast<int>(wp));
            zul::audio::PlayTime t{0, 0, 0};
            if (lp && (wp == kNotifyStarted || wp == kNotifyPosition))
                std::memcpy(t.data(), reinterpret_cast<const void*>(lp), 3);
            self->times.push_back(t);
            return 0;
        }
        return DefWindowProcA(h, msg, wp, lp);
    }
    HWND window_ = nullptr;
};

class StreamPlayer : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static const zul::testkit::ScratchDir root("stream-player");
        root_ = root.Path();
        static RecordingBackWindow back;
        // The busy indicator's drawing thread registers with the registry.
        if (!ThreadManager) ThreadManager = new TIThreadManager(false);
        pane_ = new vcl::TWinControl(nullptr);
        pane_->SetParentWindow(HWND_MESSAGE);
        progress_ = new TIUndefProgress(pane_);
        pane_->HandleNeeded();
    }

    // Each test has a program folder of its own: its Options.ini, and a
    // Plugins folder whose libraries no other test has loaded.
    void SetUp() override {
        g_numbers.clear();
        folder_ = root_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder_ / "Plugins");
        for (const char* dll : {"RAPLUG.DLL", "NSPLUG.DLL"})
            fs::copy_file(zul::testkit::BinDir() / dll, folder_ / "Plugins" / dll);
        zul::testkit::WriteFile(folder_ / "Options.ini", "[PlayerDownloadablePlugins]\r\nRA_Enabled=Yes\r\n"
                                                         "NS_Enabled=Yes\r\n");
        platform_ = std::make_unique<zul::FolderOptionsPlatform>(folder_.string());
        zul::SetOptionsPlatform(platform_.get());
        SetProgramFolder(folder_.string());
        SetEnvironmentVariableA("ZUL_PLUGIN_LOG", (folder_ / "plugins.log").string().c_str());
        SetEnvironmentVariableA("ZUL_STREAM_OUT", (folder_ / "stream.raw").string().c_str());
        host_.progress = progress_;
        SetAudioPlayerHost(&host_);
    }
    void TearDown() override {
        SetAudioPlayerHost(nullptr);
        SetStreamPluginDownload(nullptr);
        for (const char* v : {"ZUL_STREAM_FAULT", "ZUL_STREAM_PACED"})
            SetEnvironmentVariableA(v, nullptr);
        zul::SetOptionsPlatform(nullptr);
    }

    std::string Log() const { return ReadAll(folder_ / "plugins.log"); }
    static std::string Option(const std::string& key) {
        return TIOption("PlayerDownloadablePlugins", key).GetText();
    }

    static inline fs::path root_;
    fs::path folder_;
    std::unique_ptr<zul::FolderOptionsPlatform> platform_;
    static inline vcl::TWinControl* pane_ = nullptr;
    static inline TIUndefProgress* progress_ = nullptr;
    static inline std::vector<int>& g_numbers = RecordingBackWindow::Numbers();
    RecordingHost host_;
};

TEST_F(StreamPlayer, AClipPlayedFromThePlayerThreadReachesTheRaPluginsOutputByteExact) {
    std::string pcm;
    const std::string clip = MakeWave(folder_ / "clip.ra", 2, &pcm);
    PlaybackChain& chain = PlaybackChain::Get();
    chain.Notes().clear();
    chain.Thread().PostPlayLocations({clip}, true);
    ASSERT_TRUE(chain.WaitCode(kNotifyStarted, 20s)) << Log();
    // Started with the clip's length; then the item and the list end.
    EXPECT_EQ(chain.First(kNotifyStarted).time, (zul::audio::PlayTime{0, 0, 2}));
    ASSERT_TRUE(
        PumpUntil([&] { return chain.Count(kNotifyItemEnded) >= 2; }, 60s, "the item and the list end"))
        << Log();
    EXPECT_GT(chain.Count(kNotifyPosition), 0);

    const std::string out = ReadAll(folder_ / "stream.raw");
    ASSERT_EQ(out.size(), pcm.size()) << Log();
    EXPECT_TRUE(out == pcm);
    // The plug-in was set up as the kind says: its proxy (none), then the
    // clip as a local file; numbered message 12 came before.
    EXPECT_TRUE(zul::testkit::InOrder(Log(), {"RA interface", "RA proxy 0  0", "RA open " + clip + " 1",
                                              "RA play " + clip, "RA end of clip"}))
        << Log();
    EXPECT_EQ(g_numbers, (std::vector<int>{12}));
    auto* kind = static_cast<TRAPlayer*>(chain.Front().PlayerOfKind(kKindStreaming));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->LoadedKinds(), (std::vector<std::string>{"RA"}));
    EXPECT_EQ(kind->Url(), clip);
    EXPECT_EQ(kind->GetFormatTag(), "RM");
    EXPECT_EQ(kind->ProgressSlot(), -1);
}

TEST_F(StreamPlayer, StatusEventsBecomeNotificationsStatusTextsAndTheBusyText) {
    NotifyRecorder notes;
    TRAPlayer player(notes.Window());
    const std::string clip = MakeWave(folder_ / "status.ra", 1, nullptr);
    ASSERT_TRUE(player.CanPlay("RA", nullptr));
    ASSERT_EQ(player.Open(clip), 0);

    // Before Play the stopped mark is set: position events are ignored.
    StreamStatusRecord r{};
    r.position = 1000;
    r.clipLength = 120000;
    TRAPlayer::PluginStatus(&player, kStreamPosition, &r);
    EXPECT_TRUE(notes.codes.empty());

    // Contacting: the busy indicator takes a slot with the text, the host value
    // is what follows "Connecting ".
    r = {};
    r.statusText = "Connecting stream.example";
    TRAPlayer::PluginStatus(&player, kStreamContacting, &r);
    EXPECT_NE(player.ProgressSlot(), -1);
    EXPECT_EQ(progress_->Text1(), "Connecting stream.example");
    EXPECT_EQ(host_.values["host"], "stream.example");
    EXPECT_EQ(host_.codes, 1);
    r.statusText = "Opening the source";
    TRAPlayer::PluginStatus(&player, kStreamContacting, &r);
    EXPECT_EQ(host_.values["host"], "Opening the source");

    r = {};
    r.percent = 42;
    TRAPlayer::PluginStatus(&player, kStreamBuffering, &r);
    EXPECT_EQ(progress_->Text1(), "Buffering  ( 42% completed )");
    EXPECT_EQ(host_.values["perc"], "42");
    EXPECT_EQ(host_.codes, 16);

    // Playing: the first position event starts the clip with its length.
    ASSERT_EQ(player.Play(), 0);
    const std::size_t before = notes.codes.size();
    r = {};
    r.position = 61000;
    r.clipLength = 120000;
    TRAPlayer::PluginStatus(&player, kStreamPosition, &r);
    ASSERT_GE(notes.codes.size(), before + 2);
    EXPECT_EQ(notes.codes[before], kNotifyStarted);
    EXPECT_EQ(notes.times[before], (zul::audio::PlayTime{0, 2, 0}));
    EXPECT_EQ(notes.codes[before + 1], kNotifyPosition);
    EXPECT_EQ(notes.times[before + 1], (zul::audio::PlayTime{0, 1, 1}));
    EXPECT_TRUE(player.Started());
    EXPECT_EQ(player.ProgressSlot(), -1); // the position ended the busy slot
    EXPECT_EQ(host_.codes, 8);
    EXPECT_EQ(player.GetPlayLengthUnits(), 120000);

    // A second position event starts nothing new.
    TRAPlayer::PluginStatus(&player, kStreamPosition, &r);
    EXPECT_EQ(std::count(notes.codes.begin(), notes.codes.end(), kNotifyStarted), 1);

    r = {};
    r.text = "http://stream.example/clip.ra";
    TRAPlayer::PluginStatus(&player, kStreamLocationOpened, &r);
    EXPECT_EQ(player.Url(), "http://stream.example/clip.ra");

    TRAPlayer::PluginStatus(&player, kStreamPaused, nullptr);
    EXPECT_TRUE(player.Paused());
    TRAPlayer::PluginStatus(&player, kStreamEndOfClip, nullptr);
    EXPECT_EQ(notes.codes.back(), kNotifyItemEnded);
    EXPECT_EQ(host_.codes, 0);
    player.Stop();
    EXPECT_EQ(notes.codes.back(), kNotifyStopped);
    // After Stop the position events are ignored again.
    const std::size_t stopped = notes.codes.size();
    TRAPlayer::PluginStatus(&player, kStreamPosition, &r);
    EXPECT_EQ(notes.codes.size(), stopped);
}

TEST_F(StreamPlayer, KindsClaimTheirTypesOnlyWhileEnabledAndVolumeGoesToTheNsPluginOnly) {
    NotifyRecorder notes;
    TRAPlayer player(notes.Window());
    EXPECT_FALSE(player.CanPlay("MP3", nullptr));
    EXPECT_TRUE(player.CanPlay("audio/X-PN-RealAudio", nullptr));
    EXPECT_EQ(player.GetFormatTag(), "RM");
    TIOption("PlayerDownloadablePlugins", "NS_Enabled").SetText("No");
    EXPECT_FALSE(player.CanPlay("ASF", nullptr));
    EXPECT_EQ(Log().find("NS interface"), std::string::npos);
    TIOption("PlayerDownloadablePlugins", "NS_Enabled").SetText("Yes");

    // With the RA plug-in current the volume is the system's, not the plug-in's.
    ASSERT_TRUE(player.CanPlay("RM", nullptr));
    player.SetVolume(1000, 0);
    EXPECT_EQ(Log().find("volume 1000"), std::string::npos) << Log();

    ASSERT_TRUE(player.CanPlay("ASF", nullptr));
    EXPECT_EQ(player.GetFormatTag(), "WM");
    player.SetVolume(1000, 0);
    player.SetVolume(0, 0x11112222);
    EXPECT_TRUE(zul::testkit::InOrder(Log(), {"NS interface", "NS volume 1000 0", "NS volume 0 286335522"}))
        << Log();
    std::uint16_t mono = 0;
    std::uint32_t packed = 0;
    player.GetVolume(mono, packed);
    EXPECT_EQ(packed, 0x11112222u);
    player.SetMute();
    EXPECT_TRUE(player.IsMuted());
    player.ResetMute();
    EXPECT_FALSE(player.IsMuted());
    player.AppTerminated();
    EXPECT_NE(Log().find("NS program ends"), std::string::npos);
    // Both kinds are loaded once in the run.
    EXPECT_EQ(player.LoadedKinds(), (std::vector<std::string>{"RA", "NS"}));
}

TEST_F(StreamPlayer, AMissingLibraryIsAskedOfTheDownloadEachTimeUntilItArrives) {
    NotifyRecorder notes;
    TRAPlayer player(notes.Window());
    fs::remove(folder_ / "Plugins" / "RAPLUG.DLL");
    std::vector<std::string> asked;
    bool deliver = false;
    SetStreamPluginDownload([&](const std::string& kind) {
        asked.push_back(kind);
        if (deliver) fs::copy_file(zul::testkit::BinDir() / "RAPLUG.DLL", folder_ / "Plugins" / "RAPLUG.DLL");
    });
    EXPECT_FALSE(player.CanPlay("RM", nullptr));
    EXPECT_FALSE(player.CanPlay("RA", nullptr));
    EXPECT_EQ(asked, (std::vector<std::string>{"RA", "RA"}));
    EXPECT_EQ(Option("RA_Name"), "");

    deliver = true;
    EXPECT_TRUE(player.CanPlay("RA", nullptr));
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(Option("RA_Name"), "Real Media");
    EXPECT_EQ(Option("RA_Enabled"), "Yes");
    EXPECT_TRUE(player.PluginLoaded());
}

TEST_F(StreamPlayer, AnExpiredLibraryIsDeletedAndFetchedAfreshOnce) {
    TIOption("PlayerDownloadablePlugins", "RA_ReDownload").SetText("Yes");
    std::vector<std::string> asked;
    SetStreamPluginDownload([&](const std::string& kind) {
        asked.push_back(kind);
        EXPECT_FALSE(fs::exists(folder_ / "Plugins" / "RAPLUG.DLL"));
        fs::copy_file(zul::testkit::BinDir() / "RAPLUG.DLL", folder_ / "Plugins" / "RAPLUG.DLL");
    });
    NotifyRecorder notes;
    TRAPlayer player(notes.Window());
    EXPECT_TRUE(player.CanPlay("RA", nullptr));
    EXPECT_EQ(asked, (std::vector<std::string>{"RA"}));
    // The mark is spent: the next run uses the fresh library.
    EXPECT_EQ(Option("RA_ReDownload"), "No");
}

TEST_F(StreamPlayer, OpenRefusesOtherUsersListsAndSaysWhatFailed) {
    NotifyRecorder notes;
    TRAPlayer player(notes.Window());
    // Without a plug-in loaded.
    EXPECT_EQ(player.Open(folder_.string() + "\\x.ra"), -1);
    EXPECT_EQ(player.ErrorText(), "Plugin DLL's not found!");
    ASSERT_TRUE(player.CanPlay("RA", nullptr));
    EXPECT_EQ(player.Open(".\\Network\\Friend\\Music\\x.ra"), -1);
    EXPECT_EQ(Log().find("open .\\Network"), std::string::npos);
    // Our plug-in plays local files only; a URL is handed over as remote.
    EXPECT_EQ(player.Open("http://127.0.0.1:9/x.ra"), -1);
    EXPECT_EQ(player.ErrorText(), "Can not open specified location!");
    EXPECT_NE(Log().find("RA open http://127.0.0.1:9/x.ra 0"), std::string::npos);
    // Play without an open clip: the RA plug-in is marked for a fresh download.
    EXPECT_EQ(player.Play(), -1);
    EXPECT_EQ(
        player.ErrorText(),
        "Can not play specified file!\r\nPossible plugin has expired.Restart the player and try once more!");
    EXPECT_EQ(Option("RA_ReDownload"), "Yes");
    // A title the plug-in never gives falls back to the file name.
    EXPECT_EQ(player.GetDescriptionFromFile("C:\\music\\never.ra"), "never.ra");
    const std::string clip = MakeWave(folder_ / "titled.ra", 1, nullptr);
    ASSERT_EQ(player.Open(clip), 0);
    EXPECT_EQ(player.GetDescriptionFromFile(clip), "ZUL stream titled.ra");
}

TEST_F(StreamPlayer, AnHttpLocationGoesToThePluginWhichPlaysTheStreamToItsEnd) {
    // The clip the plug-in server serves (plugin_server.sh), a WAV file.
    const fs::path server = zul::testkit::BinaryDir() / "testservers-plugins";
    const std::string served = ReadAll(server / "www" / "program" / "clip.ra");
    ASSERT_GT(served.size(), 44u) << "the plug-in server is not running";
    const std::string url =
        "http://127.0.0.1:" + std::to_string(zul::testkit::ScriptPort(server / "ports", "plugins", 120)) +
        "/program/clip.ra";
    NotifyRecorder notes;
    TRAPlayer player(notes.Window());
    ASSERT_TRUE(player.CanPlay("RA", nullptr));
    ASSERT_EQ(player.Open(url), 0) << Log();
    ASSERT_EQ(player.Play(), 0) << Log();
    ASSERT_TRUE(PumpUntil(
        [&] {
            return std::find(notes.codes.begin(), notes.codes.end(), kNotifyItemEnded) != notes.codes.end();
        },
        30s, "the stream's end"))
        << Log();
    // What reached the plug-in's output is the served clip's samples, whole.
    EXPECT_TRUE(ReadAll(folder_ / "stream.raw") == served.substr(44));
    EXPECT_EQ(player.Url(), url);
    EXPECT_TRUE(zul::testkit::InOrder(
        Log(), {"RA open " + url + " 0", "RA fetched " + url, "RA play " + url, "RA end of clip"}))
        << Log();
}

TEST_F(StreamPlayer, APluginThatFaultsIsReportedAndDroppedAndThePlayerGoesOn) {
    NotifyRecorder notes;
    TRAPlayer player(notes.Window());
    const std::string clip = MakeWave(folder_ / "fault.ra", 1, nullptr);
    ASSERT_TRUE(player.CanPlay("RA", nullptr));
    ASSERT_EQ(player.Open(clip), 0);
    SetEnvironmentVariableA("ZUL_STREAM_FAULT", "play");
    EXPECT_EQ(player.Play(), -1);
    SetEnvironmentVariableA("ZUL_STREAM_FAULT", nullptr);
    EXPECT_NE(Log().find("RA fault play"), std::string::npos) << Log();
    auto reports = [&] { return std::count(g_numbers.begin(), g_numbers.end(), 1001); };
    ASSERT_TRUE(PumpUntil([&] { return reports() > 0; }, 10s, "the fault report"));
    EXPECT_EQ(reports(), 1);
    EXPECT_EQ(player.FaultedKinds(), (std::vector<std::string>{"RA"}));
    // The kind claims nothing more in this run and nothing of it is called.
    EXPECT_FALSE(player.CanPlay("RA", nullptr));
    EXPECT_EQ(player.Open(clip), -1);
    EXPECT_EQ(player.GetCurPositionUnits(), -1);

    // The other kind still plays, to its end.
    std::string pcm;
    const std::string movie = MakeWave(folder_ / "after.asf", 1, &pcm);
    ASSERT_TRUE(player.CanPlay("ASF", nullptr));
    ASSERT_EQ(player.Open(movie), 0);
    ASSERT_EQ(player.Play(), 0);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return std::find(notes.codes.begin(), notes.codes.end(), kNotifyItemEnded) != notes.codes.end();
        },
        30s, "the clip's end"))
        << Log();
    EXPECT_TRUE(ReadAll(folder_ / "stream.raw") == pcm);
    EXPECT_EQ(reports(), 1);
}

} // namespace

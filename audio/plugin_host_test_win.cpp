// The plug-in host with our own plug-in libraries, in this process: the
// program's playback chain (effects engine, front player, player thread), the
// imitation window over a program folder whose own plug-in folder holds the
// test plug-ins, Options.ini of that folder, and a stand-in back window that
// records the numbered messages the host reports.
#include "audio/playback_testkit_win.h" // before windows.h: it brings winsock2.h

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/plugin_test_util_win.h"
#include "audio/plugins_window_win.h"
#include "testkit/back_window_win.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "audio/winamp_player_win.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "core/timer_manager_win.h"
#include "core/util/ipath.h"

namespace {

namespace fs = std::filesystem;
using zul::audio::testkit::PlaybackChain;
using namespace std::chrono_literals;
using zul::testkit::DrainMessages;
using zul::testkit::PumpUntil;
using zul::testkit::ReadAll;

// The program folder of the whole suite of cases: its plug-ins stay loaded
// until the process ends, and the folder goes with it.
const fs::path& ProgramFolderOfTheSuite() {
    static const zul::testkit::ScratchDir folder("plugin-host");
    return folder.Path();
}

using zul::audio::plugintest::MakeWave;
using zul::testkit::RecordingBackWindow;

std::vector<int>& g_numbers = RecordingBackWindow::Numbers();

std::vector<std::int16_t> Samples(const std::string& bytes) {
    std::vector<std::int16_t> v(bytes.size() / 2);
    std::memcpy(v.data(), bytes.data(), v.size() * 2);
    return v;
}

class PluginHost : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = ProgramFolderOfTheSuite();
        const fs::path own = root_ / "Data" / "WinAmp" / "Plugins";
        fs::create_directories(own);
        for (const char* dll : {"in_zulwav.dll", "out_zulfile.dll", "dsp_zultest.dll", "vis_zulrec.dll",
                                "gen_zulreq.dll", "gen_zulfault.dll"})
            fs::copy_file(zul::testkit::BinDir() / dll, own / dll, fs::copy_options::overwrite_existing);
        zul::testkit::WriteFile(root_ / "Options.ini",
                                "[Winamp Plugins]\r\nUse Winamp Plugins=Yes\r\nDSP=None\r\n"
                                "Output=ZUL test file writer  OUT_ZULFILE.DLL  Ver: 16\r\n");
        platform_ = new zul::FolderOptionsPlatform(root_.string());
        zul::SetOptionsPlatform(platform_);
        SetProgramFolder(root_.string());
        SetEnvironmentVariableA("ZUL_OUT_FILE", (root_ / "out.raw").string().c_str());
        SetEnvironmentVariableA("ZUL_PLUGIN_LOG", (root_ / "plugins.log").string().c_str());
        SetEnvironmentVariableA("ZUL_VIS_LOG", (root_ / "vis.log").string().c_str());

        static RecordingBackWindow back;
        TimerManager = new TTimerManager(TTimerManager::Platform::NT);

        PlaybackChain& chain = PlaybackChain::Get();
        chain.Front().SetUseWinampPlugins(true);
        window_ = new TPluginsManagerWindow(nullptr, "");
        window_->HandleNeeded();
    }

    void SetUp() override {
        g_numbers.clear();
        std::error_code ec;
        fs::remove(root_ / "out.raw", ec);
        fs::remove(root_ / "plugins.log", ec);
        fs::remove(root_ / "vis.log", ec);
        SetEnvironmentVariableA("ZUL_OUT_PACED", nullptr);
        SetEnvironmentVariableA("ZUL_IN_NO_LENGTH", nullptr);
        SetDsp("None", "");
    }

    static void SetDsp(const std::string& dsp, const std::string& sub) {
        TIOption("Winamp Plugins", "DSP").SetText(dsp);
        TIOption("Winamp Plugins", "SubDSP").SetText(sub);
        window_->OptionsChanged();
    }

    // Plays a file as a play list of its own through the player thread and
    // waits until the item ended and the list after it (two end notices), so
    // that no notice of this play is still on its way when the next begins.
    static bool PlayToEnd(const std::string& file) {
        PlaybackChain& chain = PlaybackChain::Get();
        chain.Notes().clear();
        chain.Thread().PostPlayLocations({file}, true);
        return chain.WaitCode(kNotifyStarted, 20000ms) &&
               PumpUntil([&] { return chain.Count(kNotifyItemEnded) >= 2; }, 60000ms);
    }

    static std::string Log() { return ReadAll(root_ / "plugins.log"); }

    static inline fs::path root_;
    static inline zul::FolderOptionsPlatform* platform_ = nullptr;
    static inline TPluginsManagerWindow* window_ = nullptr;
};

TEST_F(PluginHost, ListsOurPluginsByTypeWithTheirDescriptions) {
    std::vector<std::string> names, descriptions;
    window_->GetList("Input", &names, &descriptions);
    ASSERT_EQ(names, (std::vector<std::string>{"IN_ZULWAV.DLL"}));
    EXPECT_EQ(descriptions[0], "ZUL test WAV reader  IN_ZULWAV.DLL  Ver: 256");
    names.clear();
    descriptions.clear();
    window_->GetList("General", &names, &descriptions);
    ASSERT_EQ(names.size(), 2u);
    // A general-purpose plug-in without a description is listed by its file name.
    EXPECT_NE(std::find(descriptions.begin(), descriptions.end(), "  GEN_ZULREQ.DLL"), descriptions.end());
    std::vector<std::string> modules;
    names.clear();
    window_->GetSubPluginList("DSP", "ZUL test DSP  DSP_ZULTEST.DLL", &names, &modules);
    EXPECT_EQ(modules, (std::vector<std::string>{"Half gain", "Frame doubler"}));
    EXPECT_EQ(names, (std::vector<std::string>{"DSP_ZULTEST.DLL", "DSP_ZULTEST.DLL"}));
    // The visualisation scan takes every library that exports the entry point.
    names.clear();
    window_->GetList("Visualization", &names, nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"VIS_ZULREC.DLL"}));
    EXPECT_EQ(window_->GetPluginsCount("Nothing"), 0);
    EXPECT_EQ(window_->GetPlugin("Input", 1), nullptr);
}

TEST_F(PluginHost, AWavePlayedByTheInputPluginReachesTheOutputPluginByteExact) {
    std::string pcm;
    const std::string wav = MakeWave(root_ / "tone.wav", 2, &pcm);
    ASSERT_TRUE(PlayToEnd(wav)) << Log();
    EXPECT_EQ(PlaybackChain::Get().Front().GetCurrentPlayerKind(), -1);
    // Each module was initialised once and given the host's window and
    // instance; the fields that are the modules' own are as they left them.
    EXPECT_TRUE(zul::testkit::InOrder(
        Log(), {"in play " + wav, "in record seekable=1 output=1 window=1 out=1 inits=1 instance=1",
                "out open id=23063 window=1 inits=1"}))
        << Log();
    EXPECT_EQ(ReadAll(root_ / "out.raw.fmt"), "44100 2 16\n");
    const std::string out = ReadAll(root_ / "out.raw");
    ASSERT_EQ(out.size(), pcm.size());
    EXPECT_TRUE(out == pcm);
    fs::remove(root_ / "out.raw.fmt");
}

TEST_F(PluginHost, TheTitleAndALengthTheModuleDoesNotKnowComeFromItsFileInformation) {
    const std::string wav = MakeWave(root_ / "info.wav", 3, nullptr);
    PlaybackChain& chain = PlaybackChain::Get();
    EXPECT_EQ(chain.Front().GetDescriptionFromFile(wav), "WAV info.wav");
    EXPECT_NE(Log().find("in info " + wav), std::string::npos) << Log();

    // GetLength answers 0: the length the started notice carries is the one
    // the file information filled in.
    SetEnvironmentVariableA("ZUL_IN_NO_LENGTH", "1");
    fs::remove(root_ / "plugins.log");
    ASSERT_TRUE(PlayToEnd(wav)) << Log();
    EXPECT_TRUE(zul::testkit::InOrder(Log(), {"in play " + wav, "in info " + wav})) << Log();
    EXPECT_EQ(chain.First(kNotifyStarted).time, (zul::audio::PlayTime{0, 0, 3}));
}

TEST_F(PluginHost, TheSelectedDspModuleProcessesTheSamples) {
    std::string pcm;
    const std::string wav = MakeWave(root_ / "tone.wav", 1, &pcm);
    const auto in = Samples(pcm);

    SetDsp("ZUL test DSP  DSP_ZULTEST.DLL", "Half gain");
    ASSERT_TRUE(PlayToEnd(wav)) << Log();
    EXPECT_TRUE(window_->IsDspLoaded());
    auto out = Samples(ReadAll(root_ / "out.raw"));
    ASSERT_EQ(out.size(), in.size()) << Log();
    std::size_t wrong = 0;
    double inEnergy = 0, outEnergy = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        wrong += out[i] != in[i] / 2;
        inEnergy += double(in[i]) * in[i];
        outEnergy += double(out[i]) * out[i];
    }
    EXPECT_EQ(wrong, 0u);
    // The gain measured: -6 dB.
    EXPECT_NEAR(10 * std::log10(outEnergy / inEnergy), -6.02, 0.05);

    // Another module of the same plug-in: the first is quit, the blocks double.
    fs::remove(root_ / "out.raw");
    SetDsp("ZUL test DSP  DSP_ZULTEST.DLL", "Frame doubler");
    EXPECT_NE(Log().find("dsp quit Half gain"), std::string::npos) << Log();
    ASSERT_TRUE(PlayToEnd(wav)) << Log();
    out = Samples(ReadAll(root_ / "out.raw"));
    ASSERT_EQ(out.size(), 2 * in.size());
    for (std::size_t f = 0; f < in.size() / 2; ++f) {
        ASSERT_EQ(out[4 * f], in[2 * f]) << f;
        ASSERT_EQ(out[4 * f + 2], in[2 * f]) << f;
        ASSERT_EQ(out[4 * f + 3], in[2 * f + 1]) << f;
    }

    // The program's own sample path: RunDSP answers twice the count and the
    // block now lies in the window's buffer, which holds three times the frames.
    std::vector<short> block(2 * 1000, 7);
    short* samples = block.data();
    EXPECT_EQ(window_->RunDSP(&samples, 2000, 16, 2, 44100), 4000);
    EXPECT_NE(samples, block.data());
    EXPECT_GE(window_->DspBufferUnits(), 3000u);

    // "None": blocks pass as they came.
    SetDsp("None", "");
    samples = block.data();
    EXPECT_EQ(window_->RunDSP(&samples, 2000, 16, 2, 44100), 2000);
    EXPECT_EQ(samples, block.data());
    EXPECT_NE(Log().find("dsp quit Frame doubler"), std::string::npos) << Log();
}

TEST_F(PluginHost, AVisualisationModuleGetsRowsOfTheSoundAtItsRate) {
    const std::string wav = MakeWave(root_ / "tone.wav", 3, nullptr);
    // The output takes sound at a sound card's pace, so the module is ticked
    // while the file plays.
    SetEnvironmentVariableA("ZUL_OUT_PACED", "1");
    window_->Start("ZUL test recorder  VIS_ZULREC.DLL", "Recorder");
    ASSERT_TRUE(PumpUntil([] { return window_->VisInited.load(); }, 10000ms));
    PlaybackChain& chain = PlaybackChain::Get();
    chain.Notes().clear();
    chain.Thread().PostPlayLocations({wav}, true);
    // Renders of the sound arrive: every row filled, the format the stream's.
    auto rendered = [] {
        const std::string log = ReadAll(root_ / "vis.log");
        return log.find("render") != std::string::npos &&
               log.find("rate=44100 nch=2 s0=0") == std::string::npos &&
               log.find("rate=44100 nch=2") != std::string::npos;
    };
    EXPECT_TRUE(PumpUntil(rendered, 20000ms)) << ReadAll(root_ / "vis.log");
    EXPECT_TRUE(PumpUntil([&] { return chain.Count(kNotifyItemEnded) >= 2; }, 60000ms));
    window_->Stop();
    ASSERT_TRUE(PumpUntil([] { return !window_->VisInited.load(); }, 10000ms));
    const std::string log = ReadAll(root_ / "vis.log");
    EXPECT_NE(log.find("quit Recorder"), std::string::npos) << log;
    EXPECT_NE(log.find("init Recorder instance=1 rate="), std::string::npos) << log;
    // The module wants two spectrum rows and one waveform row: a rendered
    // line with sound has those three filled and the fourth empty. Its own
    // fields (latency, delay, rows wanted) stay as it set them.
    bool full = false;
    int renders = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("render ", 0) != 0) continue;
        ++renders;
        EXPECT_NE(line.find(" w1=0 own latency=30000 delay=20 spectrum=2 waveform=1 "), std::string::npos)
            << line;
        long s0 = 0, s1 = 0, w0 = 0;
        if (std::sscanf(line.c_str(), "render %*u rate=44100 nch=2 s0=%ld s1=%ld w0=%ld", &s0, &s1, &w0) ==
                3 &&
            s0 > 0 && s1 > 0 && w0 > 0)
            full = true;
    }
    EXPECT_GT(renders, 0);
    EXPECT_TRUE(full) << log;
    // The module asked from the visualisation thread for what plays, and got it.
    EXPECT_NE(log.find(" file=" + wav), std::string::npos) << log;
}

TEST_F(PluginHost, AModuleWhoseInitFailsIsQuitAndTheNextStartRunsAtOnce) {
    window_->Start("ZUL test recorder  VIS_ZULREC.DLL", "Failing init");
    ASSERT_TRUE(PumpUntil(
        [] { return ReadAll(root_ / "vis.log").find("quit Failing init") != std::string::npos; }, 10000ms));
    EXPECT_FALSE(window_->VisInited);
    EXPECT_EQ(ReadAll(root_ / "vis.log").find("render"), std::string::npos);
    // The thread tells the window, whose thread lets go of the plug-in.
    EXPECT_TRUE(PumpUntil([] { return window_->Manager()->GetCurrentVis() == nullptr; }, 10000ms));
    // A description that names no plug-in: numbered message 1002.
    window_->Start("No such plug-in", "x");
    EXPECT_EQ(g_numbers, (std::vector<int>{1002}));
}

TEST_F(PluginHost, AGeneralPluginTalksToTheWindowAsToWinampsMainWindow) {
    std::vector<std::string> opened;
    PluginHostServices services;
    services.addToLastOpened = [&](const std::string& s) { opened.push_back(s); };
    SetPluginHostServices(services);
    SetEnvironmentVariableA("ZUL_GEN_REQUESTS",
                            "0 126:0 126:2 126:7 104 120 name:C:\\a.wav copy:C:\\b.wav 202");
    // The host hands its own window as the parent, as Winamp would.
    window_->Config("General", "  GEN_ZULREQ.DLL", "", window_->GetHandle());
    const std::string log = Log();
    for (const char* line : {"gen 0 = 8198", "gen 126:0 = 44", "gen 126:2 = 2", "gen 126:7 = 0",
                             "gen 104 = 0", "gen 120 = 1", "gen 202 = 0"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(opened, (std::vector<std::string>{"C:\\a.wav", "C:\\b.wav"}));
    SetPluginHostServices({});
}

TEST_F(PluginHost, RequestsFromOutsideAreReadOnlyWithinWhatTheyHandOver) {
    std::vector<std::string> opened;
    PluginHostServices services;
    services.addToLastOpened = [&](const std::string& s) { opened.push_back(s); };
    SetPluginHostServices(services);
    const HWND w = window_->GetHandle();
    // Request 202 with an address that points nowhere, and one into a page
    // that ends before the text's zero: nothing is read beyond readable memory.
    EXPECT_EQ(SendMessageA(w, WM_PLUGIN_REQUEST, 0x10, 202), 0);
    char* page = static_cast<char*>(VirtualAlloc(nullptr, 8192, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(page, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(page + 4096, 4096, PAGE_NOACCESS, &old));
    std::memset(page, 'x', 4096);
    EXPECT_EQ(SendMessageA(w, WM_PLUGIN_REQUEST, reinterpret_cast<WPARAM>(page + 4090), 202), 0);
    VirtualFree(page, 0, MEM_RELEASE);
    // WM_COPYDATA whose block holds no zero: the text ends with the block.
    const char block[4] = {'a', 'b', 'c', 'd'};
    COPYDATASTRUCT cd{100, 3, const_cast<char*>(block)};
    SendMessageA(w, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cd));
    COPYDATASTRUCT other{55, 4, const_cast<char*>(block)};
    SendMessageA(w, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(opened, (std::vector<std::string>{"abc"}));
    // A name sent one character at a time that grows past any path is dropped.
    for (int i = 0; i < 40000; ++i)
        PostMessageA(w, WM_PLUGIN_REQUEST, 'y', 100);
    SendMessageA(w, WM_PLUGIN_REQUEST, 'z', 100);
    SendMessageA(w, WM_PLUGIN_REQUEST, 0, 100);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_LT(opened[1].size(), 32768u);
    SetPluginHostServices({});
}

TEST_F(PluginHost, AddressRequestsAreServedToThisProcessOnly) {
    const HWND w = window_->GetHandle();
    ASSERT_TRUE(PumpUntil([] { return window_->Manager()->GetCurrentVis() == nullptr; }, 10000ms));
    // On the window's own thread, as general-purpose plug-ins ask: the
    // address of the front player's location text, readable here.
    for (LPARAM code : {211, 212}) {
        const LRESULT own = SendMessageA(w, WM_PLUGIN_REQUEST, 0, code);
        ASSERT_NE(own, 0) << code;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(own)),
                  PlaybackChain::Get().Front().GetCurrentElem());
    }
    // Sent from another thread while no plug-in module runs off the window's
    // thread, as every other process's request arrives: no address goes out,
    // and the text at the address given is not read (it names our recorder).
    const std::string start = (root_ / "Data" / "WinAmp" / "Plugins" / "vis_zulrec.dll").string() + ",0";
    std::atomic<bool> done{false};
    LRESULT answers[3] = {-1, -1, -1};
    std::thread other([&] {
        answers[0] = SendMessageA(w, WM_PLUGIN_REQUEST, 0, 211);
        answers[1] = SendMessageA(w, WM_PLUGIN_REQUEST, 0, 212);
        answers[2] = SendMessageA(w, WM_PLUGIN_REQUEST, reinterpret_cast<WPARAM>(start.c_str()), 202);
        done = true;
    });
    const bool answered = PumpUntil([&] { return done.load(); }, 10000ms, "the other thread's requests");
    other.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answers[0], 0);
    EXPECT_EQ(answers[1], 0);
    EXPECT_EQ(answers[2], 0);
    EXPECT_EQ(window_->Manager()->GetCurrentVis(), nullptr);
    EXPECT_EQ(ReadAll(root_ / "vis.log").find("init Recorder"), std::string::npos);
}

TEST_F(PluginHost, APluginThatFaultsIsReportedAndTakenOutAndThePlayerGoesOn) {
    std::vector<std::string> names;
    window_->GetList("General", &names, nullptr);
    ASSERT_NE(std::find(names.begin(), names.end(), "GEN_ZULFAULT.DLL"), names.end());
    window_->Config("General", "Faulting config", "", nullptr);
    EXPECT_NE(Log().find("fault config"), std::string::npos);
    ASSERT_TRUE(PumpUntil([] { return !g_numbers.empty(); }, 10000ms));
    EXPECT_EQ(g_numbers, (std::vector<int>{1001}));
    names.clear();
    window_->GetList("General", &names, nullptr);
    EXPECT_EQ(std::find(names.begin(), names.end(), "GEN_ZULFAULT.DLL"), names.end());
    // Asked again, nothing is called and nothing more is reported.
    window_->Config("General", "Faulting config", "", nullptr);
    // A report would have been posted by now: what is queued has been handled.
    ASSERT_TRUE(DrainMessages());
    EXPECT_EQ(g_numbers.size(), 1u);
    // The window and the player go on.
    EXPECT_EQ(SendMessageA(window_->GetHandle(), WM_PLUGIN_REQUEST, 0, 0), 8198);
    std::string pcm;
    const std::string wav = MakeWave(root_ / "after.wav", 1, &pcm);
    ASSERT_TRUE(PlayToEnd(wav)) << Log();
    EXPECT_TRUE(ReadAll(root_ / "out.raw") == pcm);
}

} // namespace

// The front player's handling of player notifications (WM_PLAYER_NOTIFY), driven by
// sending them to its window as the kinds do.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "audio/audio_player_win.h"

namespace {

std::vector<int> g_codes;

LRESULT CALLBACK ListenerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PLAYER_NOTIFY) {
        g_codes.push_back(static_cast<int>(wp));
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

class RecordingHost : public AudioPlayerHost {
  public:
    void SetStatusCode(int code) override {
        if (code == 0) {
            codes = 0;
            values.clear();
        } else {
            codes |= code;
        }
    }
    void SetStatusValue(const std::string& name, const std::string& value) override { values[name] = value; }
    bool HasShell() const override { return shell; }
    void SetRunningCaption(const std::string& text) override { running = text; }
    void SetCaptionFixedSection(const std::string& text) override { fixed = text; }
    void SetTrayToolTip(const std::string& text) override { tip = text; }

    bool shell = true;
    int codes = 0;
    std::map<std::string, std::string> values;
    std::string running, fixed, tip;
};

class FrontNotify : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &ListenerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "NotifyTestListener";
        RegisterClassA(&wc);
        listener_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    wc.hInstance, nullptr);
        AudioPlayerOptions o;
        o.showPlayTimeAtTaskbar = true;
        front_ = std::make_unique<TAudioPlayer>(nullptr, false, o);
        front_->AddListenerWindow(listener_);
        SetAudioPlayerHost(&host_);
        g_codes.clear();
    }
    void TearDown() override {
        SetAudioPlayerHost(nullptr);
        front_.reset();
        DestroyWindow(listener_);
    }
    void Send(int code, const zul::audio::PlayTime* t = nullptr) {
        SendMessageA(front_->GetHandle(), WM_PLAYER_NOTIFY, static_cast<WPARAM>(code),
                     reinterpret_cast<LPARAM>(t));
    }

    HWND listener_ = nullptr;
    std::unique_ptr<TAudioPlayer> front_;
    RecordingHost host_;
    std::uint32_t now_ = 100000;
};

TEST_F(FrontNotify, StartedSetsTextsAndPositionTicksAreThinnedTo500Ms) {
    const zul::audio::PlayTime len = {0, 3, 5};
    Send(kNotifyStarted, &len);
    EXPECT_EQ(front_->StoredPlayLength(), len);
    EXPECT_FALSE(front_->IsStopped());
    EXPECT_EQ(host_.codes & 8, 8);
    EXPECT_EQ(host_.values["PlayLength"], "03:05");
    EXPECT_EQ(host_.fixed, "");

    // Position ticks are spaced by the player's clock: this test's own.
    front_->SetClock([this] { return now_; });
    const zul::audio::PlayTime pos = {0, 2, 0};
    Send(kNotifyPosition, &pos);
    EXPECT_EQ(host_.values["curpos"], "02:00"); // a seconds value of 0 stays 0
    EXPECT_EQ(host_.fixed, "02:00");
    now_ += 300;
    const zul::audio::PlayTime later = {0, 2, 1};
    Send(kNotifyPosition, &later); // 300 ms after: dropped entirely
    EXPECT_EQ(host_.values["curpos"], "02:00");
    now_ += 199;
    Send(kNotifyPosition, &later); // 499 ms after: still dropped
    EXPECT_EQ(host_.values["curpos"], "02:00");
    now_ += 101;
    Send(kNotifyPosition, &later); // 600 ms after the forwarded one
    EXPECT_EQ(host_.values["curpos"], "02:01");
    EXPECT_EQ(g_codes, (std::vector<int>{kNotifyStarted, kNotifyPosition, kNotifyPosition}));

    Send(kNotifyStopped);
    EXPECT_TRUE(front_->IsStopped());
    EXPECT_EQ(host_.codes, 0);
    EXPECT_TRUE(host_.values.empty());
    EXPECT_EQ(host_.running, " ZUL Player ");
}

TEST_F(FrontNotify, PauseThenTickAnnouncesResumeFirst) {
    Send(kNotifyPaused);
    EXPECT_TRUE(front_->IsPaused());
    const zul::audio::PlayTime pos = {0, 0, 7};
    Send(kNotifyPosition, &pos);
    EXPECT_FALSE(front_->IsPaused());
    EXPECT_EQ(g_codes, (std::vector<int>{kNotifyPaused, kNotifyResumed, kNotifyPosition}));
}

TEST_F(FrontNotify, ForwardingRulesPerCode) {
    struct Case {
        int code;
        bool forwarded;
    } cases[] = {
        {kNotifyShuffle, false},
        {kNotifyLoop, false},
        {kNotifyBackground, false},
        {kNotifyItemChanged, true},
        {kNotifyVolume, true},
        {kNotifyCannotPlay, true},
        {12, false},
        {500, false},
    };
    for (const auto& c : cases) {
        g_codes.clear();
        Send(c.code);
        EXPECT_EQ(!g_codes.empty(), c.forwarded) << c.code;
    }
}

TEST_F(FrontNotify, WindowRegisteredTwiceHearsTwiceUntilRemovedOnce) {
    front_->AddListenerWindow(listener_);
    Send(kNotifyVolume);
    EXPECT_EQ(g_codes.size(), 2u);
    front_->RemoveListenerWindow(listener_);
    g_codes.clear();
    Send(kNotifyVolume);
    EXPECT_EQ(g_codes.size(), 1u);
    front_->RemoveListenerWindow(listener_);
    front_->RemoveListenerWindow(listener_); // absent: nothing happens
    g_codes.clear();
    Send(kNotifyVolume);
    EXPECT_TRUE(g_codes.empty());
}

TEST_F(FrontNotify, WithoutShellStatusValuesStillUpdate) {
    host_.shell = false;
    const zul::audio::PlayTime len = {1, 0, 0};
    Send(kNotifyStarted, &len);
    EXPECT_EQ(host_.values["PlayLength"], "1:00:00");
    EXPECT_EQ(host_.running, "");
    EXPECT_EQ(g_codes, (std::vector<int>{kNotifyStarted}));
}

TEST_F(FrontNotify, FrontWithoutKindOpenDefaults) {
    EXPECT_EQ(front_->GetPlayLength(), (zul::audio::PlayTime{169, 2, 47}));
    EXPECT_EQ(front_->GetCurrentPlayerKind(), -1);
    EXPECT_EQ(front_->GetPlayLengthUnits(), -1);
    EXPECT_EQ(front_->BreakStreamRead(), -1);
    EXPECT_EQ(front_->GetChannels(), 1);
    EXPECT_EQ(front_->Play(), -1); // nothing to play: notification 6
    EXPECT_EQ(g_codes, (std::vector<int>{kNotifyCannotPlay}));
    // No kind claims it; the media-control kind, asked last, finds no file.
    EXPECT_EQ(front_->Open("C:\\x\\song.ogg"), -1);
    EXPECT_EQ(front_->ErrorText(), "Can not open specified file.");
    EXPECT_TRUE(front_->CanPlay("mp3", nullptr));
    // The masks of the kinds in their order (media control, streaming, MPEG;
    // the Winamp kind has none without plug-ins), joined by ";", then the
    // filters of the kinds in the same order, then all files.
    const std::string mediaMask = "*.WAV;*.MOD;*.MID;*.CDA";
    const std::string mediaFilter =
        "Microsoft Waveform Audio Files (*.WAV)|*.WAV|Protracker Modules (*.MOD)|*.MOD|"
        "MIDI Audio Files (*.MID)|*.MID|CDDA Audio Tracks (*.CDA)|*.CDA";
    const std::string streamMask =
        "*.SMI;*.SMIL;*.RAM;*.RMM;*.RA;*.RM;*.RMI;*.ASX;*.ASF;*.AVI;*.MPEG;*.MPG;*.MPE;"
        "*.MPV;*.1MV;*.MP2;*.MPV2;*.MP2V;*.MPA;*.MOV;*.QT";
    const std::string streamFilter =
        "SMIL File Format (*.SMI;*.SMIL)|*.SMI;*.SMIL|RAM Meta File (*.RAM;*.RMM)|*.RAM;*.RMM|"
        "RealMedia Files (*.RA;*.RM;*.RMI)|*.RA;*.RM;*.RMI|Net Show Files (*.ASX;*.ASF)|*.ASX;*.ASF|"
        "Video file (*.AVI)|*.AVI|Movie File (*.MPEG;*.MPG;*.MPE;*.MPV;*.1MV;*.MP2;*.MPV2;*.MP2V;*.MPA)|"
        "*.MPEG;*.MPG;*.MPE;*.MPV;*.1MV;*.MP2;*.MPV2;*.MP2V;*.MPA|Quick Time file (*.MOV;*.QT)|*.MOV;*.QT";
    const std::string mpegMask = "*.MP2;*.MP3;*.M3U;*.PLS";
    const std::string mpegFilter =
        "MPEG Audio Files (*.MP2;*.MP3)|*.MP2;*.MP3|WinAmp Playlist files (*.M3U;*.PLS)|*.M3U;*.PLS";
    EXPECT_EQ(front_->GetSupportedFilesFilter(), "All supported types|" + mediaMask + ";" + streamMask + ";" +
                                                     mpegMask + "|" + mediaFilter + "|" + streamFilter + "|" +
                                                     mpegFilter + "|All files (*.*)|*.*");
    front_->BlockCommands();
    EXPECT_EQ(front_->Play(), 0); // blocked: nothing happens
    front_->UnblockCommands();
}

} // namespace

// The player face against a fake front player: the notifications and
// commands it gets, the labels, scroll bars and buttons it binds, the
// messages it sends and the desktop picture it keeps.

#include "site/controls/player_face_core.h"

#include "audio/audio_messages.h"
#include "site/site_messages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace zul::site {
namespace {

class FakePlayer : public FacePlayer {
  public:
    int volume = 32767, balance = 0;
    bool shuffle = false, loop = false, muted = false, paused = false, stopped = true;
    std::string element = "C:\\Music\\Song.MP3", description = "Song", listPath, formatTag = "MPEG 1 Layer 3";
    bool showList = false;
    FaceTime length{0, 3, 5};
    int units = 1000;
    std::string background;
    int status = 0;
    std::optional<int> bitRate = 128, sampleRate;
    bool hook = true;
    std::vector<std::string> commands;

    int MonoVolume() override { return volume; }
    void SetMonoVolume(int w) override {
        volume = w;
        commands.push_back("volume " + std::to_string(w));
    }
    int Balance() override { return balance; }
    void SetBalance(int b) override {
        balance = b;
        commands.push_back("balance " + std::to_string(b));
    }
    bool Shuffle() override { return shuffle; }
    bool Loop() override { return loop; }
    bool Muted() override { return muted; }
    bool Paused() override { return paused; }
    bool Stopped() override { return stopped; }
    void SetShuffle(bool on) override { commands.push_back(on ? "shuffle on" : "shuffle off"); }
    void SetLoop(bool on) override { commands.push_back(on ? "loop on" : "loop off"); }
    void SetMute(bool on) override { commands.push_back(on ? "mute" : "unmute"); }
    std::string CurrentElement() override { return element; }
    std::string Description() override { return description; }
    std::string ListPath() override { return listPath; }
    bool ShowListInTitle() override { return showList; }
    std::string FormatTag() override { return formatTag; }
    FaceTime PlayLength() override { return length; }
    int PlayLengthUnits() override { return units; }
    std::string BackgroundPicture() override { return background; }
    int StatusMask() override { return status; }
    std::string StatusHost() override { return "peer.test"; }
    std::optional<int> BitRate() override { return bitRate; }
    std::optional<int> SampleRate() override { return sampleRate; }
    bool EffectsHookInstalled() override { return hook; }
    void PlayAgain() override { commands.push_back("play again"); }
    void Stop() override { commands.push_back("stop"); }
    void Pause() override { commands.push_back("pause"); }
    void Next() override { commands.push_back("next"); }
    void Previous() override { commands.push_back("previous"); }
    void Seek(int u) override { commands.push_back("seek " + std::to_string(u)); }
    void PlayLastOpened() override { commands.push_back("last opened"); }
    void OpenDialog(int which) override { commands.push_back("dialog " + std::to_string(which)); }
};

class FakeControls : public FaceControls {
  public:
    std::map<int, std::string> texts;
    std::map<int, int> thumbs;
    std::map<int, std::pair<bool, bool>> buttons; // checked, posted
    std::set<int> hidden;
    std::vector<std::string> messages; // "state 1 visible", "position 35 all", ...
    bool showsDesktop = true;
    std::set<std::string> files;
    std::vector<std::string> desktop;
    const PlayerFaceCore* core = nullptr;

    void SetText(int c, const std::string& t) override { texts[c] = t; }
    void SetThumb(int c, int p) override { thumbs[c] = p; }
    void SetButton(int c, bool checked, bool post) override { buttons[c] = {checked, post}; }
    bool Visible(int c) override { return hidden.count(c) == 0; }
    void SendStateMessages(bool onlyVisible) override {
        messages.push_back("state " + std::to_string(core->stateImage) + (onlyVisible ? " visible" : " all"));
    }
    void SendPositionMessages(bool onlyVisible) override {
        messages.push_back("position " + std::to_string(core->playPosition) +
                           (onlyVisible ? " visible" : " all"));
    }
    bool PageShowsDesktop() override { return showsDesktop; }
    bool FileExists(const std::string& f) override { return files.count(f) > 0; }
    bool DrawDesktopPicture(const std::string& f) override {
        desktop.push_back("draw " + f);
        return f.find("broken") == std::string::npos;
    }
    void DeleteDesktopPicture() override { desktop.push_back("delete"); }
    void SendDesktopMessages(bool post) override { desktop.push_back(post ? "post" : "send"); }
};

// Every id bound: title 1, minutes 2, seconds 3, volume scroll 4, bit rate 5,
// sample rate 6, shuffle 7, repeat 8, mute 9, play 10, pause 11, stop 12,
// volume label 13, balance 14, format 16.
FaceIds AllBound() {
    FaceIds ids;
    ids.fileNameLabel = 0;
    ids.titleLabel = 1;
    ids.minutesLabel = 2;
    ids.secondsLabel = 3;
    ids.volumeScroll = 4;
    ids.bitRateLabel = 5;
    ids.sampleRateLabel = 6;
    ids.shuffleButton = 7;
    ids.repeatButton = 8;
    ids.muteButton = 9;
    ids.playButton = 10;
    ids.pauseButton = 11;
    ids.stopButton = 12;
    ids.volumeLabel = 13;
    ids.balanceScroll = 14;
    ids.monoStereo = 15;
    ids.formatLabel = 16;
    return ids;
}

struct Face {
    FakePlayer player;
    FakeControls controls;
    PlayerFaceCore core{&player, controls};
    Face() {
        controls.core = &core;
        core.SetIds(AllBound());
    }
};

TEST(PlayerFaceCore, RefreshingEverythingShowsThePlayersState) {
    Face f;
    f.player.volume = 65535;
    f.player.balance = 64;
    f.player.shuffle = true;
    f.player.muted = true;
    f.player.stopped = false;
    f.player.paused = true;
    f.core.Refresh(kFaceAll);
    EXPECT_EQ(f.controls.texts[16], "mp3");
    EXPECT_EQ(f.controls.texts[13], "100%");
    EXPECT_EQ(f.controls.thumbs[4], 100);
    EXPECT_EQ(f.controls.thumbs[14], 75);
    EXPECT_EQ(f.controls.texts[5], "128");
    EXPECT_EQ(f.controls.texts[6], "") << "no sample rate yet";
    EXPECT_TRUE(f.core.RateRetry()) << "the hook will learn it";
    // Shuffle and repeat are posted, the other buttons sent.
    const std::map<int, std::pair<bool, bool>> buttons = {{7, {true, true}},   {8, {false, true}},
                                                          {9, {true, false}},  {10, {false, false}},
                                                          {11, {true, false}}, {12, {false, false}}};
    EXPECT_EQ(f.controls.buttons, buttons);
    // The title waits for the length: the record's id 0 (file name) is not bound.
    EXPECT_EQ(f.controls.texts.count(0), 0u);
    EXPECT_EQ(f.controls.texts[1], "    [ 00:00 ]  Song ***        [ 00:00 ]     ");
    // A status of the transfer takes the title's place.
    f.player.status = 2;
    f.core.Refresh(kFaceTitleOnly);
    EXPECT_EQ(f.controls.texts[1], "   receiving data from peer.test");
}

TEST(PlayerFaceCore, ASongPlaysPausesAndStops) {
    Face f;
    f.core.SetShowRemaining(false);
    f.player.stopped = false;
    const FaceTime length{0, 3, 5};
    f.core.OnNotify(kNotifyStarted, &length);
    EXPECT_EQ(f.core.LengthSeconds(), 185);
    EXPECT_EQ(f.controls.texts[1], "    [ 03:05 ]  Song ***        [ 03:05 ]     ");
    EXPECT_EQ(f.controls.buttons[10], std::make_pair(true, false));

    struct Tick {
        FaceTime at;
        bool remaining;
        std::string minutes, seconds;
        std::vector<std::string> sent;
    } ticks[] = {
        {{0, 1, 5}, false, " 01 :", "05", {"position 35 visible", "state 1 visible"}},
        {{0, 1, 6}, false, " 01 :", "06", {}}, // same percent, same state: nothing sent
        {{0, 1, 5}, true, "-02 :", "00", {}},
        {{0, 3, 5}, true, "-00 :", "00", {"position 100 visible"}},
    };
    for (const auto& t : ticks) {
        f.controls.messages.clear();
        f.core.SetShowRemaining(t.remaining);
        f.core.OnNotify(kNotifyPosition, &t.at);
        EXPECT_EQ(f.controls.texts[2], t.minutes);
        EXPECT_EQ(f.controls.texts[3], t.seconds);
        EXPECT_EQ(f.controls.messages, t.sent) << t.minutes << t.seconds;
    }
    // A hidden time label is not written.
    f.controls.hidden = {2};
    const FaceTime later{0, 2, 0};
    f.core.OnNotify(kNotifyPosition, &later);
    EXPECT_EQ(f.controls.texts[2], "-00 :");
    EXPECT_EQ(f.controls.texts[3], "05");

    f.player.paused = true;
    f.controls.messages.clear();
    f.core.OnNotify(kNotifyPaused, nullptr);
    EXPECT_EQ(f.controls.messages, std::vector<std::string>{"state 2 all"});
    EXPECT_EQ(f.controls.buttons[11], std::make_pair(true, false));
    EXPECT_EQ(f.controls.buttons[10], std::make_pair(false, false));

    f.player.paused = false;
    f.player.stopped = true;
    f.controls.messages.clear();
    f.core.OnNotify(kNotifyStopped, nullptr);
    EXPECT_EQ(f.controls.messages, (std::vector<std::string>{"state 3 all", "position 0 all"}));
    EXPECT_EQ(f.core.LengthSeconds(), 0);
    EXPECT_EQ(f.controls.texts[2], "");
    EXPECT_EQ(f.controls.texts[3], "");
    EXPECT_EQ(f.controls.buttons[12], std::make_pair(true, false));
}

TEST(PlayerFaceCore, PositionsWaitForALengthAndFollowTheVolume) {
    Face f;
    f.player.length = {0, 0, 0};
    const FaceTime at{0, 0, 30};
    f.core.OnNotify(kNotifyPosition, &at);
    EXPECT_TRUE(f.controls.texts.empty()) << "no length: no labels, no division";
    EXPECT_TRUE(f.controls.messages.empty());

    f.player.length = {0, 1, 0};
    f.player.volume = 6554;
    f.core.OnNotify(kNotifyPosition, &at);
    EXPECT_EQ(f.core.LengthSeconds(), 60);
    EXPECT_EQ(f.controls.texts[1], "    [ 01:00 ]  Song ***        [ 01:00 ]     ");
    EXPECT_EQ(f.controls.texts[13], "10%") << "the volume moved meanwhile";
    EXPECT_EQ(f.core.playPosition, 50);
    EXPECT_EQ(f.core.stateImage, 1);
    EXPECT_EQ(f.controls.texts[2], "-00 :");
    EXPECT_EQ(f.controls.texts[3], "30");
}

TEST(PlayerFaceCore, CommandsReachThePlayer) {
    struct Case {
        int number;
        std::uint32_t param;
        int volumeBefore;
        std::vector<std::string> commands;
    } cases[] = {
        {SM_APLAYER_PLAY, 0, 0, {"play again"}},
        {SM_APLAYER_STOP, 0, 0, {"stop"}},
        {SM_APLAYER_PLAYNEXT, 0, 0, {"next"}},
        {SM_APLAYER_SETPLAYPOS, 50, 0, {"seek 500"}},
        {SM_APLAYER_SETVOLUME, 100010, 65000, {"volume 65535"}},
        {SM_APLAYER_SETVOLUME, 200050, 10000, {"volume 0"}},
        {SM_APLAYER_SETVOLUME, 50, 0, {"volume 32767"}},
        {SM_APLAYER_SETVOLUME, 50, 32767, {}}, // the word it has already
        {SM_APLAYER_SETBALANCE, 100, 0, {"balance 128"}},
        {SM_APLAYER_SETBALANCE, 50, 0, {}}, // 0 already
        {SM_APLAYER_MDMUTE, 0, 0, {"unmute"}},
        {SM_APLAYER_MDSHUFFLE, 2, 0, {"shuffle on"}},
        {SM_APLAYER_OPENDLG, 2, 0, {"dialog 2"}},
        {SM_APLAYER_OPENDLG, 3, 0, {}},
        {SM_APLAYER_OPENFILE, 0, 0, {"last opened"}},
    };
    for (const auto& c : cases) {
        FakePlayer player;
        player.volume = c.volumeBefore;
        FakeControls controls;
        PlayerFaceCore core(&player, controls);
        controls.core = &core;
        core.SetIds(AllBound());
        EXPECT_TRUE(core.OnCommand(c.number, c.param));
        EXPECT_EQ(player.commands, c.commands) << c.number << " " << c.param;
    }
    // The volume label and scroll follow a volume command.
    Face f;
    EXPECT_TRUE(f.core.OnCommand(SM_APLAYER_SETVOLUME, 100));
    EXPECT_EQ(f.controls.texts[13], "100%");
    EXPECT_EQ(f.controls.thumbs[4], 100);
    EXPECT_TRUE(f.core.OnCommand(SM_APLAYER_SETBALANCE, 0));
    EXPECT_EQ(f.controls.thumbs[14], 0);
    EXPECT_FALSE(f.core.OnCommand(SM_LABLE_SETTEXT, 0)) << "no command of the face";

    // Without a front player the commands are taken and do nothing.
    FakeControls none;
    PlayerFaceCore alone(nullptr, none);
    none.core = &alone;
    EXPECT_TRUE(alone.OnCommand(SM_APLAYER_SETVOLUME, 50));
    alone.Refresh(kFaceAll);
    EXPECT_TRUE(none.texts.empty() && none.thumbs.empty() && none.buttons.empty());
}

TEST(PlayerFaceCore, TheDesktopPictureFollowsThePlayersBackground) {
    Face f;
    f.controls.files = {"C:\\p\\back.JPG", "C:\\p\\anim.gif", "C:\\p\\broken.bmp"};
    struct Step {
        std::string background;
        std::vector<std::string> done;
    } steps[] = {
        {"C:\\p\\back.JPG", {"draw C:\\p\\back.JPG", "post"}},
        {"C:\\p\\back.JPG", {}}, // the same picture again
        {"C:\\p\\anim.gif", {}}, // remembered, nothing drawn or sent
        {"", {"delete", "send"}},
        {"C:\\p\\gone.jpg", {"delete", "send"}},
        {"C:\\p\\broken.bmp", {"draw C:\\p\\broken.bmp"}}, // unreadable: the old one stays
    };
    for (const auto& s : steps) {
        f.controls.desktop.clear();
        f.player.background = s.background;
        f.core.OnNotify(kNotifyBackground, nullptr);
        EXPECT_EQ(f.controls.desktop, s.done) << s.background;
        EXPECT_EQ(f.core.LastDesktopPicture(), s.background);
    }
    // A page that does not show the desktop gets nothing.
    Face flat;
    flat.controls.showsDesktop = false;
    flat.controls.files = {"C:\\p\\back.jpg"};
    flat.player.background = "C:\\p\\back.jpg";
    flat.core.OnNotify(kNotifyBackground, nullptr);
    EXPECT_TRUE(flat.controls.desktop.empty());
    // The first position of a song looks for its picture too.
    Face song;
    song.controls.files = {"C:\\p\\back.bmp"};
    song.player.background = "C:\\p\\back.bmp";
    const FaceTime at{0, 0, 1};
    song.core.OnNotify(kNotifyPosition, &at);
    EXPECT_EQ(song.controls.desktop, (std::vector<std::string>{"draw C:\\p\\back.bmp", "post"}));
}

} // namespace
} // namespace zul::site

// The player face's behaviour apart from windows: what it tells the controls
// it binds and what it asks of the front player, for each notification and
// each SM_APLAYER_* command. The control (player_face_win.h) feeds it the
// front player through FacePlayer and carries out what it says through
// FaceControls; a test puts doubles of both in their place.
#pragma once

#include "site/controls/player_face_logic.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zul::site {

// What the face reads of the front player, its thread, the status manager
// and the effects engine, and the commands it gives them.
class FacePlayer {
  public:
    virtual ~FacePlayer() = default;
    [[nodiscard]] virtual int MonoVolume() = 0; // 0..65535
    virtual void SetMonoVolume(int word) = 0;
    [[nodiscard]] virtual int Balance() = 0; // -128..128
    virtual void SetBalance(int balance) = 0;
    [[nodiscard]] virtual bool Shuffle() = 0;
    [[nodiscard]] virtual bool Loop() = 0;
    [[nodiscard]] virtual bool Muted() = 0;
    [[nodiscard]] virtual bool Paused() = 0;
    [[nodiscard]] virtual bool Stopped() = 0;
    virtual void SetShuffle(bool on) = 0;
    virtual void SetLoop(bool on) = 0;
    virtual void SetMute(bool on) = 0;
    // The playing element's location, its description and its list's path.
    [[nodiscard]] virtual std::string CurrentElement() = 0;
    [[nodiscard]] virtual std::string Description() = 0;
    [[nodiscard]] virtual std::string ListPath() = 0;
    [[nodiscard]] virtual bool ShowListInTitle() = 0;
    [[nodiscard]] virtual std::string FormatTag() = 0;
    [[nodiscard]] virtual FaceTime PlayLength() = 0;
    [[nodiscard]] virtual int PlayLengthUnits() = 0;
    // The background picture the front player has for what plays ("" none).
    [[nodiscard]] virtual std::string BackgroundPicture() = 0;
    // The status manager's code mask and its value "host".
    [[nodiscard]] virtual int StatusMask() = 0;
    [[nodiscard]] virtual std::string StatusHost() = 0;
    // The effects engine's rates while it knows them, and whether its hook
    // is in (it will learn them).
    [[nodiscard]] virtual std::optional<int> BitRate() = 0;
    [[nodiscard]] virtual std::optional<int> SampleRate() = 0;
    [[nodiscard]] virtual bool EffectsHookInstalled() = 0;
    // The channels of what plays (1 mono, 2 or more stereo) while known.
    [[nodiscard]] virtual std::optional<int> Channels() { return std::nullopt; }
    // Commands, posted to the player thread (the current element again from
    // its start, or play when nothing is listed).
    virtual void PlayAgain() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    virtual void Seek(int units) = 0;
    virtual void PlayLastOpened() = 0;
    // 0 the preferences, 1 the network start panel, 2 the About box.
    virtual void OpenDialog(int which) = 0;
};

// What the face does to the controls of its page, by their place in the page
// (a place outside the page is dropped by the control).
class FaceControls {
  public:
    virtual ~FaceControls() = default;
    virtual void SetText(int control, const std::string& text) = 0;
    virtual void SetThumb(int control, int position) = 0;
    // checked or unchecked; posted or sent.
    virtual void SetButton(int control, bool checked, bool post) = 0;
    [[nodiscard]] virtual bool Visible(int control) = 0;
    // Shows picture `number` of an images list (its numbered series).
    virtual void ShowImage(int /*control*/, int /*number*/) {}
    // The face's message lists, with its published values as they stand.
    virtual void SendStateMessages(bool onlyVisible) = 0;
    virtual void SendPositionMessages(bool onlyVisible) = 0;
    // The page shows the desktop behind it; a new desktop picture for the
    // player was drawn at the page's size from the file (false: it could
    // not be read), or it is gone.
    [[nodiscard]] virtual bool PageShowsDesktop() = 0;
    [[nodiscard]] virtual bool FileExists(const std::string& file) = 0;
    [[nodiscard]] virtual bool DrawDesktopPicture(const std::string& file) = 0;
    virtual void DeleteDesktopPicture() = 0;
    virtual void SendDesktopMessages(bool post) = 0;
};

// The bound controls' places, in the order of the face's record.
struct FaceIds {
    int fileNameLabel = -1, titleLabel = -1, minutesLabel = -1, secondsLabel = -1, volumeScroll = -1;
    int bitRateLabel = -1, sampleRateLabel = -1, shuffleButton = -1, repeatButton = -1, muteButton = -1;
    int playButton = -1, pauseButton = -1, stopButton = -1, volumeLabel = -1, balanceScroll = -1;
    int monoStereo = -1, formatLabel = -1;
};

class PlayerFaceCore {
  public:
    // player null: there is no front player (nothing is refreshed or done).
    PlayerFaceCore(FacePlayer* player, FaceControls& controls) : player_(player), controls_(controls) {
        if (player_) volume_ = player_->MonoVolume();
    }

    // The front player of the moment (null: none).
    void SetPlayer(FacePlayer* player) { player_ = player; }
    void SetIds(const FaceIds& ids) { ids_ = ids; }
    [[nodiscard]] const FaceIds& Ids() const { return ids_; }
    void SetShowRemaining(bool on) { showRemaining_ = on; }
    [[nodiscard]] bool ShowRemaining() const { return showRemaining_; }

    // Refreshes the bound controls the bits of parts name (FacePart).
    void Refresh(std::uint32_t parts);
    // A front-player notification with the time it carries (position or
    // length; none for the other codes).
    void OnNotify(int code, const FaceTime* time);
    // An SM_APLAYER_* command; false for a number that is none of them.
    bool OnCommand(int number, std::uint32_t param);
    // The desktop picture for what plays now.
    void UpdateDesktopPicture();

    // The published values.
    std::int32_t playPosition = 0;
    std::int32_t stateImage = 0; // 1 playing, 2 paused, 3 stopped; 0 before the first change
    [[nodiscard]] int LengthSeconds() const { return lengthSeconds_; }
    [[nodiscard]] bool RateRetry() const { return rateRetry_; }
    [[nodiscard]] const std::string& LastDesktopPicture() const { return lastPicture_; }

  private:
    void SetState(int image, bool onlyVisible);
    void SetPosition(int percent, bool onlyVisible);
    void ClearTimeLabels();
    // The mono/stereo lights: picture 0 both dark, 1 mono, 2 stereo.
    void ShowChannels(bool stopped);
    void SetButton(int id, bool checked, bool post);

    FacePlayer* player_;
    FaceControls& controls_;
    FaceIds ids_;
    bool showRemaining_ = true;
    FaceTime length_;
    int lengthSeconds_ = 0;
    bool rateRetry_ = false;
    int volume_ = 0;
    std::string lastPicture_;
};

// Which file kinds the face draws as a desktop picture: jpg, jpeg and bmp
// (any letter case); any other is remembered and left alone.
[[nodiscard]] bool FaceDrawsDesktopPicture(const std::string& file);

} // namespace zul::site

// TSAPlayer: the player face of a site page (kind "_APlayer"). It draws
// nothing: it binds other controls of its page, named by their place in the
// page, to the front player - labels for the title, the time, the volume, the
// rates and the format, scroll bars for the volume and the balance, face
// buttons for shuffle, repeat, mute, play, pause and stop - keeps them up to
// date from the front player's notifications and the status manager's
// changes, and turns the SM_APLAYER_* site messages into player commands.
// What it shows and computes lives in player_face_logic.h.
//
// One player face exists at a time (PlayerFace). It listens to the front
// player and to the status manager while its window exists.
#pragma once

#include "site/controls/player_face_logic.h"
#include "site/site_control_win.h"

#include <cstdint>
#include <string>

class TSAPlayer : public TIControl {
  public:
    TSAPlayer(TISitePage* page, TIStringParams& params);
    ~TSAPlayer() override;

    void InitPublishedFields() override;
    // Draws nothing; the first refresh of the bound controls after a page load.
    void ShowImage() override;
    void ProcessSiteMessage() override;
    void ReadParamsFromString();
    // Refreshes the bound controls the bits of parts name (FacePart).
    void AdjustDirectClient(std::uint32_t parts);
    // A front-player notification (code, and the address of its time bytes).
    void OnPlayNotify(WPARAM code, LPARAM param);
    // Toggles the time shown (played or left) and keeps the choice in the record.
    void OnClickOnRgn();

    [[nodiscard]] bool ShowsTimeRemaining() const { return showRemaining_; }

    std::int32_t fPlayPosition = 0;
    std::int32_t fPlayerStateImageNum = 0;

  protected:
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    enum Id {
        kFileNameLabel,
        kTitleLabel,
        kMinutesLabel,
        kSecondsLabel,
        kVolumeScroll,
        kBitRateLabel,
        kSampleRateLabel,
        kShuffleButton,
        kRepeatButton,
        kMuteButton,
        kPlayButton,
        kPauseButton,
        kStopButton,
        kVolumeLabel,
        kBalanceScroll,
        kMonoStereo,
        kFormatLabel,
        kIdCount
    };
    void SetLabel(Id label, const std::string& text);
    void SetButton(Id button, bool checked, bool post);
    void SetState(int imageNum, bool onlyVisible);
    void SetPosition(int percent, bool onlyVisible);
    void ClearTimeLabels();
    void OnPlay();
    void OnSetVolume(std::uint32_t l);
    void OnSetBalance(std::uint32_t l);
    void OnOpenDlg(std::uint32_t which);
    void Unsubscribe();

    bool showRemaining_ = true;
    std::int32_t ids_[kIdCount];
    zul::site::TIArraySiteMsgs positionMsgs_, stateMsgs_, desktopMsgs_;
    zul::site::FaceTime length_;
    int lengthSeconds_ = 0;
    bool rateRetry_ = false;
    int volume_ = 0;
    HWND listening_ = nullptr;
    bool refreshPending_ = false;
};

// TSAPlayer: the player face of a site page (kind "_APlayer"). It draws
// nothing: it binds other controls of its page, named by their place in the
// page, to the front player - labels for the title, the time, the volume, the
// rates and the format, scroll bars for the volume and the balance, face
// buttons for shuffle, repeat, mute, play, pause and stop - keeps them up to
// date from the front player's notifications and the status manager's
// changes, and turns the SM_APLAYER_* site messages into player commands.
// What it does lives in player_face_core.h; this class is its window, reads
// the front player for it and reaches the bound controls with site messages.
//
// One player face exists at a time (PlayerFace). It listens to the front
// player and to the status manager while its window exists.
#pragma once

#include "site/controls/player_face_core.h"
#include "site/site_control_win.h"

#include <cstdint>
#include <memory>
#include <string>

class TSAPlayer : public TIControl, private zul::site::FaceControls {
  public:
    TSAPlayer(TISitePage* page, TIStringParams& params);
    ~TSAPlayer() override;

    void InitPublishedFields() override;
    // Draws nothing; the first refresh of the bound controls after a page load.
    void ShowImage() override;
    void ProcessSiteMessage() override;
    void EditCustomParams() override;
    void ReadParamsFromString();
    // Refreshes the bound controls the bits of parts name (FacePart).
    void AdjustDirectClient(std::uint32_t parts);
    // A front-player notification (code, and the address of its time bytes).
    void OnPlayNotify(WPARAM code, LPARAM param);
    // Toggles the time shown (played or left) and keeps the choice in the record.
    void OnClickOnRgn();

    [[nodiscard]] bool ShowsTimeRemaining() const { return core_.ShowRemaining(); }
    [[nodiscard]] std::int32_t PlayPosition() const { return core_.playPosition; }
    [[nodiscard]] std::int32_t PlayerStateImageNum() const { return core_.stateImage; }

  protected:
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    // The bound controls, as the core reaches them.
    void SetText(int control, const std::string& text) override;
    void SetThumb(int control, int position) override;
    void ShowImage(int control, int number) override;
    void SetButton(int control, bool checked, bool post) override;
    bool Visible(int control) override;
    void SendStateMessages(bool onlyVisible) override;
    void SendPositionMessages(bool onlyVisible) override;
    bool PageShowsDesktop() override;
    bool FileExists(const std::string& file) override;
    bool DrawDesktopPicture(const std::string& file) override;
    void DeleteDesktopPicture() override;
    void SendDesktopMessages(bool post) override;
    // The core reads the front player of the moment (none: it does nothing).
    zul::site::PlayerFaceCore& Core();
    void Unsubscribe();

    std::unique_ptr<zul::site::FacePlayer> front_;
    zul::site::PlayerFaceCore core_;
    zul::site::TIArraySiteMsgs positionMsgs_, stateMsgs_, desktopMsgs_;
    HWND listening_ = nullptr;
    bool refreshPending_ = false;
};

// The file the player face draws a playing element's background picture
// into, for the desktop picture of its page.
inline constexpr const char* kTmpPlayerDsk = "#\\TmpPlayerDsk.bmp";

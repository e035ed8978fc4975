#include "site/controls/player_face_core.h"

#include "audio/audio_messages.h"
#include "site/site_messages.h"

#include <cctype>

namespace zul::site {

bool FaceDrawsDesktopPicture(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    const std::size_t slash = file.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = file.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "jpg" || ext == "jpeg" || ext == "bmp";
}

void PlayerFaceCore::SetButton(int id, bool checked, bool post) {
    controls_.SetButton(id, checked, post);
}

void PlayerFaceCore::Refresh(std::uint32_t parts) {
    FacePlayer* p = player_;
    if (!p) return;
    if (parts & kFaceTitle)
        controls_.SetText(ids_.titleLabel, FaceTitle(p->StatusMask(), p->StatusHost(), length_,
                                                     p->Description(), p->ListPath(), p->ShowListInTitle()));
    if (parts & kFaceFormat)
        controls_.SetText(ids_.formatLabel, FaceFormatText(p->CurrentElement(), p->FormatTag()));
    if (parts & (kFaceVolumeScroll | kFaceVolumeLabel)) {
        const int percent = FaceVolumePercent(p->MonoVolume());
        if (parts & kFaceVolumeScroll) controls_.SetThumb(ids_.volumeScroll, percent);
        if (parts & kFaceVolumeLabel) controls_.SetText(ids_.volumeLabel, std::to_string(percent) + "%");
    }
    auto rate = [&](int label, std::optional<int> value, int divisor) {
        if (value) {
            controls_.SetText(label, std::to_string(*value / divisor));
            rateRetry_ = false;
        } else {
            controls_.SetText(label, "");
            if (p->EffectsHookInstalled()) rateRetry_ = true;
        }
    };
    if (parts & kFaceBitRate) rate(ids_.bitRateLabel, p->BitRate(), 1);
    if (parts & kFaceSampleRate) {
        rate(ids_.sampleRateLabel, p->SampleRate(), 1000);
        // The channels are learnt with the rates.
        ShowChannels(p->Stopped());
    }
    if (parts & kFaceShuffle) SetButton(ids_.shuffleButton, p->Shuffle(), true);
    if (parts & kFaceRepeat) SetButton(ids_.repeatButton, p->Loop(), true);
    if (parts & kFaceMute) SetButton(ids_.muteButton, p->Muted(), false);
    if (parts & kFacePlay) SetButton(ids_.playButton, !p->Paused() && !p->Stopped(), false);
    if (parts & kFacePause) SetButton(ids_.pauseButton, p->Paused(), false);
    if (parts & kFaceStop) SetButton(ids_.stopButton, p->Stopped(), false);
    if (parts & kFaceBalance) controls_.SetThumb(ids_.balanceScroll, FaceBalancePosition(p->Balance()));
}

void PlayerFaceCore::SetState(int image, bool onlyVisible) {
    stateImage = image;
    controls_.SendStateMessages(onlyVisible);
}

void PlayerFaceCore::SetPosition(int percent, bool onlyVisible) {
    playPosition = percent;
    controls_.SendPositionMessages(onlyVisible);
}

void PlayerFaceCore::ShowChannels(bool stopped) {
    if (ids_.monoStereo < 0) return;
    const std::optional<int> channels = stopped || !player_ ? std::nullopt : player_->Channels();
    controls_.ShowImage(ids_.monoStereo, !channels || *channels <= 0 ? 0 : *channels == 1 ? 1 : 2);
}

void PlayerFaceCore::ClearTimeLabels() {
    controls_.SetText(ids_.minutesLabel, "");
    controls_.SetText(ids_.secondsLabel, "");
}

void PlayerFaceCore::OnNotify(int code, const FaceTime* time) {
    const FaceTime at = time ? *time : FaceTime{};
    switch (code) {
    case kNotifyItemEnded:
    case kNotifyStopped:
        rateRetry_ = false;
        lengthSeconds_ = 0; // the length's fields stay until the next length
        SetState(3, false);
        SetPosition(0, false);
        Refresh(kFaceButtons);
        ClearTimeLabels();
        ShowChannels(true);
        break;
    case kNotifyStarted:
        length_ = at;
        lengthSeconds_ = length_.InSeconds();
        Refresh(kFaceStarted);
        break;
    case kNotifyPosition: {
        if (!player_) break;
        if (lengthSeconds_ == 0) {
            UpdateDesktopPicture();
            length_ = player_->PlayLength();
            lengthSeconds_ = length_.InSeconds();
            // No length, no percentage: nothing divides by 0.
            if (lengthSeconds_ == 0) break;
            Refresh(kFaceLengthLearnt);
        }
        if (rateRetry_) Refresh(kFaceRates);
        if (const int volume = player_->MonoVolume(); volume != volume_) {
            volume_ = volume;
            Refresh(kFaceVolume);
        }
        const int percent = FacePercent(at, lengthSeconds_);
        const auto [minutes, seconds] = FaceTimeLabels(showRemaining_, at, lengthSeconds_);
        if (controls_.Visible(ids_.minutesLabel)) controls_.SetText(ids_.minutesLabel, minutes);
        if (controls_.Visible(ids_.secondsLabel)) controls_.SetText(ids_.secondsLabel, seconds);
        if (percent != playPosition) SetPosition(percent, true);
        if (stateImage != 1) SetState(1, true);
        break;
    }
    case kNotifyPaused:
        SetState(2, false);
        Refresh(kFaceButtons);
        break;
    case kNotifyResumed:
        SetState(1, false);
        Refresh(kFaceButtons);
        break;
    case kNotifyCannotPlay:
        rateRetry_ = false;
        Refresh(kFaceButtons);
        ClearTimeLabels();
        break;
    case kNotifyShuffle:
        Refresh(kFaceShuffle);
        break;
    case kNotifyLoop:
        Refresh(kFaceRepeat);
        break;
    case kNotifyItemChanged:
        Refresh(kFaceTitleOnly);
        break;
    case kNotifyBackground:
        UpdateDesktopPicture();
        break;
    default:
        break;
    }
}

void PlayerFaceCore::UpdateDesktopPicture() {
    if (!player_ || !controls_.PageShowsDesktop()) return;
    const std::string picture = player_->BackgroundPicture();
    if (picture == lastPicture_) return;
    lastPicture_ = picture;
    if (!picture.empty() && controls_.FileExists(picture)) {
        // Another kind of file is remembered and left alone; one that cannot
        // be read leaves the desktop picture as it was.
        if (FaceDrawsDesktopPicture(picture) && controls_.DrawDesktopPicture(picture))
            controls_.SendDesktopMessages(true);
        return;
    }
    controls_.DeleteDesktopPicture();
    controls_.SendDesktopMessages(false);
}

bool PlayerFaceCore::OnCommand(int number, std::uint32_t l) {
    switch (number) {
    case SM_APLAYER_PLAY:
    case SM_APLAYER_STOP:
    case SM_APLAYER_PAUSE:
    case SM_APLAYER_PLAYNEXT:
    case SM_APLAYER_PLAYPREV:
    case SM_APLAYER_SETPLAYPOS:
    case SM_APLAYER_SETVOLUME:
    case SM_APLAYER_OPENFILE:
    case SM_APLAYER_MDSHUFFLE:
    case SM_APLAYER_MDREPEATE:
    case SM_APLAYER_MDMUTE:
    case SM_APLAYER_OPENDLG:
    case SM_APLAYER_SETBALANCE:
        break;
    default:
        return false;
    }
    FacePlayer* p = player_;
    if (!p) return true;
    switch (number) {
    case SM_APLAYER_PLAY:
        p->PlayAgain();
        break;
    case SM_APLAYER_STOP:
        p->Stop();
        break;
    case SM_APLAYER_PAUSE:
        p->Pause();
        break;
    case SM_APLAYER_PLAYNEXT:
        p->Next();
        break;
    case SM_APLAYER_PLAYPREV:
        p->Previous();
        break;
    case SM_APLAYER_SETPLAYPOS:
        p->Seek(static_cast<int>(l * 0.01 * p->PlayLengthUnits()));
        return true;
    case SM_APLAYER_SETVOLUME:
        if (const std::optional<int> word = FaceVolumeAfter(l, volume_)) {
            volume_ = *word;
            p->SetMonoVolume(volume_);
            Refresh(kFaceVolumeOnly);
        }
        return true;
    case SM_APLAYER_OPENFILE:
        p->PlayLastOpened();
        break;
    case SM_APLAYER_MDSHUFFLE:
        p->SetShuffle(l != 0);
        return true;
    case SM_APLAYER_MDREPEATE:
        p->SetLoop(l != 0);
        return true;
    case SM_APLAYER_MDMUTE:
        p->SetMute(l != 0);
        return true;
    case SM_APLAYER_OPENDLG:
        if (l <= 2) p->OpenDialog(static_cast<int>(l));
        return true;
    case SM_APLAYER_SETBALANCE: {
        const int balance = FaceBalanceFromPercent(l);
        if (balance == p->Balance()) return true;
        p->SetBalance(balance);
        Refresh(kFaceBalance);
        return true;
    }
    default:
        return true;
    }
    // Play, stop, pause, next, previous and open refresh the three buttons.
    Refresh(kFaceButtons);
    return true;
}

} // namespace zul::site

#include "site/controls/player_face_win.h"

#include "audio/audio_messages.h"
#include "audio/audio_player_win.h"
#include "audio/player_text.h"
#include "audio/player_thread_win.h"
#include "audio/plugins_window_win.h"
#include "audio/sfx_win.h"
#include "core/messages.h"
#include "core/status_manager_win.h"
#include "site/controls/control_module_win.h"
#include "site/site_page_win.h"

using namespace zul::site;

namespace {

FaceTime TimeAt(LPARAM param) {
    FaceTime t;
    if (!param) return t;
    const auto* b = reinterpret_cast<const std::uint8_t*>(param);
    t.hours = b[0];
    t.minutes = b[1];
    t.seconds = b[2];
    return t;
}

} // namespace

TSAPlayer::TSAPlayer(TISitePage* page, TIStringParams& params) : TIControl(page, params) {
    style_ &= ~WS_BORDER;
    // The face draws nothing; it shows itself only to the designer.
    if (!page || !page->design) {
        style_ &= ~WS_VISIBLE;
        Hide();
    }
    for (auto& i : ids_)
        i = -1;
    TSAPlayer::InitPublishedFields();
    PlayerFace = this;
    if (AudioPlayer) volume_ = AudioPlayer->GetMonoVolume();
    ReadParamsFromString();
}

TSAPlayer::~TSAPlayer() {
    Unsubscribe();
    if (PlayerFace == this) PlayerFace = nullptr;
}

void TSAPlayer::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("PlayPosition", 0, "Playing Position.", &fPlayPosition);
    published.Publish("PlayerStateImageNum", 0, "Player State Described Image Number.",
                      &fPlayerStateImageNum);
}

void TSAPlayer::ReadParamsFromString() {
    custom.Reset();
    if (!custom.HasNextParam()) {
        showRemaining_ = true;
        for (auto& i : ids_)
            i = -1;
        positionMsgs_.Clear(true);
        stateMsgs_.Clear(true);
        desktopMsgs_.Clear(true);
        return;
    }
    showRemaining_ = custom.GetNextParamInt() != 0;
    // Fields 2 to 6, the three lists, then fields 10 to 21.
    for (int i = kFileNameLabel; i <= kVolumeScroll; ++i)
        ids_[i] = custom.GetNextParamInt();
    ReadSiteMessages(custom, positionMsgs_);
    ReadSiteMessages(custom, stateMsgs_);
    ReadSiteMessages(custom, desktopMsgs_);
    fPlayPosition = fPlayerStateImageNum = 0;
    const bool complete = custom.HasNextParam();
    for (int i = kBitRateLabel; i < kIdCount; ++i)
        ids_[i] = custom.HasNextParam() ? custom.GetNextParamInt() : -1;
    if (!complete) ReportCorruptCustomRecord(*this);
}

void TSAPlayer::CreateWnd() {
    TIControl::CreateWnd();
    Unsubscribe();
    listening_ = GetHandle();
    if (AudioPlayer) AudioPlayer->AddListenerWindow(listening_);
    if (StatusManager) StatusManager->AddHandle(listening_);
    // While the page loads, the controls after the face have no windows yet:
    // the first refresh waits for the page's call to show every control.
    if (page && page->loading)
        refreshPending_ = true;
    else
        AdjustDirectClient(kFaceAll);
}

void TSAPlayer::ShowImage() {
    if (!refreshPending_) return;
    refreshPending_ = false;
    AdjustDirectClient(kFaceAll);
}

void TSAPlayer::Unsubscribe() {
    if (!listening_) return;
    if (AudioPlayer) AudioPlayer->RemoveListenerWindow(listening_);
    if (StatusManager) StatusManager->RemoveHandle(listening_);
    listening_ = nullptr;
}

LRESULT TSAPlayer::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PLAYER_NOTIFY:
        OnPlayNotify(wParam, lParam);
        return 0;
    case WM_ZUL_STATUS_CHANGED:
        if (wParam != 0) AdjustDirectClient(kFaceTitleOnly);
        return 0;
    case WM_DESTROY:
        Unsubscribe();
        return TIControl::Dispatch(msg, wParam, lParam);
    default:
        return TIControl::Dispatch(msg, wParam, lParam);
    }
}

void TSAPlayer::SetLabel(Id label, const std::string& text) {
    DirectSendSiteMessage(ids_[label], SM_LABLE_SETTEXT, reinterpret_cast<LPARAM>(text.c_str()));
}

void TSAPlayer::SetButton(Id button, bool checked, bool post) {
    const int message = checked ? SM_FBUTTON_SETSTATECHECKED : SM_FBUTTON_SETSTATEUNCHECKED;
    if (post)
        DirectPostSiteMessage(ids_[button], message, 0);
    else
        DirectSendSiteMessage(ids_[button], message, 0);
}

void TSAPlayer::AdjustDirectClient(std::uint32_t parts) {
    TAudioPlayer* player = AudioPlayer;
    if (!player) return;
    if (parts & kFaceTitle) {
        int mask = 0;
        std::string host;
        if (StatusManager) {
            mask = StatusManager->GetCurStatus();
            QuorString::istring value;
            if (StatusManager->GetValue("host", value)) host = value.c_str();
        }
        const std::string element = player->GetCurrentElem();
        const std::string description = element.empty() ? std::string() : zul::audio::FileNameOf(element);
        // The play list of the front player is the "Last Opened" list until
        // the library's lists play: it names no list in the title.
        SetLabel(kTitleLabel, FaceTitle(mask, host, length_, description, std::string(),
                                        player->Options().showListInSongTitle));
    }
    if (parts & kFaceFormat)
        SetLabel(kFormatLabel, FaceFormatText(player->GetCurrentElem(), player->GetFormatTag()));
    const int volumePercent = FaceVolumePercent(player->GetMonoVolume());
    if (parts & kFaceVolumeScroll)
        DirectSendSiteMessage(ids_[kVolumeScroll], SM_UNISCRL_SETTHUMBPOS, volumePercent);
    if (parts & kFaceVolumeLabel) SetLabel(kVolumeLabel, std::to_string(volumePercent) + "%");
    if (parts & (kFaceBitRate | kFaceSampleRate)) {
        auto rate = [&](Id label, bool (TISFX::*get)(std::int32_t&), int divisor) {
            std::int32_t value = 0;
            if (SFXEngine && (SFXEngine->*get)(value)) {
                SetLabel(label, std::to_string(value / divisor));
                rateRetry_ = false;
            } else {
                SetLabel(label, "");
                if (SFXEngine && SFXEngine->IsHookInstalled()) rateRetry_ = true;
            }
        };
        if (parts & kFaceBitRate) rate(kBitRateLabel, &TISFX::GetBitRate, 1);
        if (parts & kFaceSampleRate) rate(kSampleRateLabel, &TISFX::GetSampleRate, 1000);
    }
    if (parts & kFaceShuffle) SetButton(kShuffleButton, player->Shuffle(), true);
    if (parts & kFaceRepeat) SetButton(kRepeatButton, player->Loop(), true);
    if (parts & kFaceMute) SetButton(kMuteButton, player->IsMuted(), false);
    if (parts & kFacePlay) SetButton(kPlayButton, !player->IsPaused() && !player->IsStopped(), false);
    if (parts & kFacePause) SetButton(kPauseButton, player->IsPaused(), false);
    if (parts & kFaceStop) SetButton(kStopButton, player->IsStopped(), false);
    if (parts & kFaceBalance)
        DirectSendSiteMessage(ids_[kBalanceScroll], SM_UNISCRL_SETTHUMBPOS,
                              FaceBalancePosition(player->GetBalance()));
}

void TSAPlayer::SetState(int imageNum, bool onlyVisible) {
    fPlayerStateImageNum = imageNum;
    SendSiteMessages(stateMsgs_, onlyVisible);
}

void TSAPlayer::SetPosition(int percent, bool onlyVisible) {
    fPlayPosition = percent;
    SendSiteMessages(positionMsgs_, onlyVisible);
}

void TSAPlayer::ClearTimeLabels() {
    SetLabel(kMinutesLabel, "");
    SetLabel(kSecondsLabel, "");
}

void TSAPlayer::OnPlayNotify(WPARAM code, LPARAM param) {
    switch (code) {
    case kNotifyItemEnded:
    case kNotifyStopped:
        rateRetry_ = false;
        lengthSeconds_ = 0;
        SetState(3, false);
        SetPosition(0, false);
        AdjustDirectClient(kFaceButtons);
        ClearTimeLabels();
        break;
    case kNotifyStarted:
        length_ = TimeAt(param);
        lengthSeconds_ = length_.InSeconds();
        AdjustDirectClient(kFaceStarted);
        break;
    case kNotifyPosition: {
        TAudioPlayer* player = AudioPlayer;
        if (!player) break;
        if (lengthSeconds_ == 0) {
            const zul::audio::PlayTime l = player->GetPlayLength();
            length_ = {l[0], l[1], l[2]};
            lengthSeconds_ = length_.InSeconds();
            if (lengthSeconds_ == 0) break;
            AdjustDirectClient(kFaceLengthLearnt);
        }
        if (rateRetry_) AdjustDirectClient(kFaceRates);
        const int volume = player->GetMonoVolume();
        if (volume != volume_) {
            volume_ = volume;
            AdjustDirectClient(kFaceVolume);
        }
        const FaceTime position = TimeAt(param);
        const int percent = FacePercent(position, lengthSeconds_);
        const auto [minutes, seconds] = FaceTimeLabels(showRemaining_, position, lengthSeconds_);
        auto visible = [&](Id label) {
            const int i = ids_[label];
            return i >= 0 && i < page->ControlCount() && page->Control(i)->HandleAllocated() &&
                   IsSWindowVisible(page->Control(i)->GetHandle());
        };
        if (visible(kMinutesLabel)) SetLabel(kMinutesLabel, minutes);
        if (visible(kSecondsLabel)) SetLabel(kSecondsLabel, seconds);
        if (percent != fPlayPosition) SetPosition(percent, true);
        if (fPlayerStateImageNum != 1) SetState(1, true);
        break;
    }
    case kNotifyPaused:
        SetState(2, false);
        AdjustDirectClient(kFaceButtons);
        break;
    case kNotifyResumed:
        SetState(1, false);
        AdjustDirectClient(kFaceButtons);
        break;
    case kNotifyCannotPlay:
        rateRetry_ = false;
        AdjustDirectClient(kFaceButtons);
        ClearTimeLabels();
        break;
    case kNotifyShuffle:
        AdjustDirectClient(kFaceShuffle);
        break;
    case kNotifyLoop:
        AdjustDirectClient(kFaceRepeat);
        break;
    case kNotifyItemChanged:
        AdjustDirectClient(kFaceTitleOnly);
        break;
    default:
        break;
    }
}

void TSAPlayer::OnClickOnRgn() {
    showRemaining_ = !showRemaining_;
    custom.ReplaceParam(0, showRemaining_ ? "1" : "0", false);
    SaveControl();
}

void TSAPlayer::OnPlay() {
    TAudioPlayerThread* thread = AudioPlayerThread;
    if (!thread) return;
    const zul::audio::PlayListCursor& list = AudioPlayer->PlayList();
    if (list.Size() == 0) {
        (void)thread->PostPlay();
        return;
    }
    // The element playing (or last played) starts again from its beginning.
    const std::uint64_t current = list.CurrentId();
    const std::vector<zul::audio::PlayElement> elements = list.Elements();
    int index = 0;
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i].id == current) index = static_cast<int>(i);
    (void)thread->PostPlaySelection(true, index, nullptr);
}

void TSAPlayer::OnSetVolume(std::uint32_t l) {
    const std::optional<int> word = FaceVolumeAfter(l, volume_);
    if (!word) return;
    volume_ = *word;
    AudioPlayer->SetMonoVolume(static_cast<std::uint16_t>(volume_));
    AdjustDirectClient(kFaceVolumeOnly);
}

void TSAPlayer::OnSetBalance(std::uint32_t l) {
    const int balance = FaceBalanceFromPercent(l);
    if (balance == AudioPlayer->GetBalance()) return;
    AudioPlayer->SetBalance(balance);
    AdjustDirectClient(kFaceBalance);
}

void TSAPlayer::OnOpenDlg(std::uint32_t which) {
    const PluginHostServices& services = GetPluginHostServices();
    switch (which) {
    case 0:
        if (services.showPreferences) services.showPreferences();
        break;
    case 2:
        if (services.showAboutDialog) services.showAboutDialog();
        break;
    default:
        // 1, the network start panel, arrives with the library views.
        break;
    }
}

void TSAPlayer::ProcessSiteMessage() {
    TAudioPlayer* player = AudioPlayer;
    TAudioPlayerThread* thread = AudioPlayerThread;
    const auto l = static_cast<std::uint32_t>(currentParam);
    switch (currentMessage) {
    case SM_MOUSE_LBTN_CLICKEDONSITE:
        OnClickOnRgn();
        return;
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
        if (!player) return;
        break;
    default:
        TIControl::ProcessSiteMessage();
        return;
    }
    switch (currentMessage) {
    case SM_APLAYER_PLAY:
        OnPlay();
        break;
    case SM_APLAYER_STOP:
        if (thread) (void)thread->PostStop();
        break;
    case SM_APLAYER_PAUSE:
        if (thread) (void)thread->PostPause();
        break;
    case SM_APLAYER_PLAYNEXT:
        if (thread) (void)thread->PostNext();
        break;
    case SM_APLAYER_PLAYPREV:
        if (thread) (void)thread->PostPrevious();
        break;
    case SM_APLAYER_SETPLAYPOS:
        if (thread) (void)thread->PostSeek(static_cast<int>(l * 0.01 * player->GetPlayLengthUnits()));
        return;
    case SM_APLAYER_SETVOLUME:
        OnSetVolume(l);
        return;
    case SM_APLAYER_OPENFILE:
        if (GetPluginHostServices().playLastOpened) (void)GetPluginHostServices().playLastOpened();
        break;
    case SM_APLAYER_MDSHUFFLE:
        player->SetShuffle(l != 0);
        return;
    case SM_APLAYER_MDREPEATE:
        player->SetLoop(l != 0);
        return;
    case SM_APLAYER_MDMUTE:
        if (l != 0)
            player->SetMute();
        else
            player->ResetMute();
        return;
    case SM_APLAYER_OPENDLG:
        OnOpenDlg(l);
        return;
    case SM_APLAYER_SETBALANCE:
        OnSetBalance(l);
        return;
    default:
        return;
    }
    // Play, stop, pause, next, previous and open refresh the three buttons.
    AdjustDirectClient(kFaceButtons);
}

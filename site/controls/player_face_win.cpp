#include "site/controls/player_face_win.h"

#include "audio/audio_messages.h"
#include "audio/audio_player_win.h"
#include "audio/player_text.h"
#include "audio/player_thread_win.h"
#include "audio/plugins_window_win.h"
#include "audio/sfx_win.h"
#include "core/messages.h"
#include "core/status_manager_win.h"
#include "core/util/file_writer.h"
#include "core/util/ipath.h"
#include "site/controls/control_module_win.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"

#include <filesystem>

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

// The front player of the process, its thread, the status manager and the
// effects engine, as the player face reads and commands them.
class FrontPlayer final : public FacePlayer {
  public:
    int MonoVolume() override { return AudioPlayer->GetMonoVolume(); }
    void SetMonoVolume(int word) override { AudioPlayer->SetMonoVolume(static_cast<std::uint16_t>(word)); }
    int Balance() override { return AudioPlayer->GetBalance(); }
    void SetBalance(int balance) override { AudioPlayer->SetBalance(balance); }
    bool Shuffle() override { return AudioPlayer->Shuffle(); }
    bool Loop() override { return AudioPlayer->Loop(); }
    bool Muted() override { return AudioPlayer->IsMuted(); }
    bool Paused() override { return AudioPlayer->IsPaused(); }
    bool Stopped() override { return AudioPlayer->IsStopped(); }
    void SetShuffle(bool on) override { AudioPlayer->SetShuffle(on); }
    void SetLoop(bool on) override { AudioPlayer->SetLoop(on); }
    void SetMute(bool on) override {
        if (on)
            AudioPlayer->SetMute();
        else
            AudioPlayer->ResetMute();
    }
    std::string CurrentElement() override { return AudioPlayer->GetCurrentElem(); }
    std::string Description() override {
        const std::string element = AudioPlayer->GetCurrentElem();
        return element.empty() ? std::string() : zul::audio::FileNameOf(element);
    }
    // The play list of the front player is the "Last Opened" list until the
    // library's lists play: it names no list in the title.
    std::string ListPath() override { return {}; }
    bool ShowListInTitle() override { return AudioPlayer->Options().showListInSongTitle; }
    std::string FormatTag() override { return AudioPlayer->GetFormatTag(); }
    FaceTime PlayLength() override {
        const zul::audio::PlayTime l = AudioPlayer->GetPlayLength();
        return {l[0], l[1], l[2]};
    }
    int PlayLengthUnits() override { return AudioPlayer->GetPlayLengthUnits(); }
    std::string BackgroundPicture() override { return AudioPlayer->BackgroundPicture(); }
    int StatusMask() override { return StatusManager ? StatusManager->GetCurStatus() : 0; }
    std::string StatusHost() override {
        QuorString::istring value;
        if (StatusManager && StatusManager->GetValue("host", value)) return value.c_str();
        return {};
    }
    std::optional<int> BitRate() override { return Rate(&TISFX::GetBitRate); }
    std::optional<int> SampleRate() override { return Rate(&TISFX::GetSampleRate); }
    bool EffectsHookInstalled() override { return SFXEngine && SFXEngine->IsHookInstalled(); }
    std::optional<int> Channels() override {
        if (std::optional<int> c = Rate(&TISFX::GetChannels)) return c;
        const int c = AudioPlayer ? AudioPlayer->GetChannels() : 0;
        return c > 0 ? std::optional<int>(c) : std::nullopt;
    }
    void PlayAgain() override {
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
    void Stop() override { Post(&TAudioPlayerThread::PostStop); }
    void Pause() override { Post(&TAudioPlayerThread::PostPause); }
    void Next() override { Post(&TAudioPlayerThread::PostNext); }
    void Previous() override { Post(&TAudioPlayerThread::PostPrevious); }
    void Seek(int units) override {
        if (TAudioPlayerThread* thread = AudioPlayerThread) (void)thread->PostSeek(units);
    }
    void PlayLastOpened() override {
        if (const auto& play = GetPluginHostServices().playLastOpened) (void)play();
    }
    void OpenDialog(int which) override {
        const PluginHostServices& services = GetPluginHostServices();
        if (which == 0 && services.showPreferences) services.showPreferences();
        if (which == 1 && services.showNetworkPanel) services.showNetworkPanel();
        if (which == 2 && services.showAboutDialog) services.showAboutDialog();
    }

  private:
    static std::optional<int> Rate(bool (TISFX::*get)(std::int32_t&)) {
        std::int32_t value = 0;
        if (SFXEngine && (SFXEngine->*get)(value)) return value;
        return std::nullopt;
    }
    static void Post(BOOL (TAudioPlayerThread::*command)()) {
        if (TAudioPlayerThread* thread = AudioPlayerThread) (void)(thread->*command)();
    }
};

} // namespace

TSAPlayer::TSAPlayer(TISitePage* page, TIStringParams& params)
    : TIControl(page, params), front_(std::make_unique<FrontPlayer>()),
      core_(AudioPlayer ? front_.get() : nullptr, *this) {
    style_ &= ~WS_BORDER;
    // The face draws nothing; it shows itself only to the designer.
    if (!page || !page->design) {
        style_ &= ~WS_VISIBLE;
        Hide();
    }
    TSAPlayer::InitPublishedFields();
    PlayerFace = this;
    ReadParamsFromString();
}

TSAPlayer::~TSAPlayer() {
    Unsubscribe();
    if (PlayerFace == this) PlayerFace = nullptr;
}

PlayerFaceCore& TSAPlayer::Core() {
    core_.SetPlayer(AudioPlayer ? front_.get() : nullptr);
    return core_;
}

void TSAPlayer::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("PlayPosition", 0, "Playing Position.", &core_.playPosition);
    published.Publish("PlayerStateImageNum", 0, "Player State Described Image Number.", &core_.stateImage);
}

void TSAPlayer::ReadParamsFromString() {
    custom.Reset();
    FaceIds ids;
    if (!custom.HasNextParam()) {
        core_.SetShowRemaining(true);
        core_.SetIds(ids);
        positionMsgs_.Clear(true);
        stateMsgs_.Clear(true);
        desktopMsgs_.Clear(true);
        return;
    }
    core_.SetShowRemaining(custom.GetNextParamInt() != 0);
    // Fields 2 to 6, the three lists, then fields 10 to 21.
    for (int* id :
         {&ids.fileNameLabel, &ids.titleLabel, &ids.minutesLabel, &ids.secondsLabel, &ids.volumeScroll})
        *id = custom.GetNextParamInt();
    ReadSiteMessages(custom, positionMsgs_);
    ReadSiteMessages(custom, stateMsgs_);
    ReadSiteMessages(custom, desktopMsgs_);
    core_.playPosition = core_.stateImage = 0;
    const bool complete = custom.HasNextParam();
    for (int* id : {&ids.bitRateLabel, &ids.sampleRateLabel, &ids.shuffleButton, &ids.repeatButton,
                    &ids.muteButton, &ids.playButton, &ids.pauseButton, &ids.stopButton, &ids.volumeLabel,
                    &ids.balanceScroll, &ids.monoStereo, &ids.formatLabel})
        *id = custom.HasNextParam() ? custom.GetNextParamInt() : -1;
    core_.SetIds(ids);
    if (!complete) ReportCorruptCustomRecord(*this);
}

void TSAPlayer::EditCustomParams() {
    // The labels and buttons show the new links at the next notification.
    (void)RunParamsDialog(*this);
    ReadParamsFromString();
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

void TSAPlayer::AdjustDirectClient(std::uint32_t parts) {
    Core().Refresh(parts);
}

void TSAPlayer::OnPlayNotify(WPARAM code, LPARAM param) {
    // Only the started and position notifications carry time bytes.
    const bool timed = code == kNotifyStarted || code == kNotifyPosition;
    const FaceTime time = timed ? TimeAt(param) : FaceTime{};
    Core().OnNotify(static_cast<int>(code), timed ? &time : nullptr);
}

void TSAPlayer::OnClickOnRgn() {
    core_.SetShowRemaining(!core_.ShowRemaining());
    custom.ReplaceParam(0, core_.ShowRemaining() ? "1" : "0", false);
    SaveControl();
}

void TSAPlayer::ProcessSiteMessage() {
    if (currentMessage == SM_MOUSE_LBTN_CLICKEDONSITE) {
        OnClickOnRgn();
        return;
    }
    if (!Core().OnCommand(currentMessage, static_cast<std::uint32_t>(currentParam)))
        TIControl::ProcessSiteMessage();
}

// ---------------------------------------------------------------- the bound controls

void TSAPlayer::SetText(int control, const std::string& text) {
    DirectSendSiteMessage(control, SM_LABLE_SETTEXT, reinterpret_cast<LPARAM>(text.c_str()));
}

void TSAPlayer::ShowImage(int control, int number) {
    DirectSendSiteMessage(control, zul::site::SM_IMGLIST_SHOWIMAGENUMBER, number);
}

void TSAPlayer::SetThumb(int control, int position) {
    DirectSendSiteMessage(control, SM_UNISCRL_SETTHUMBPOS, position);
}

void TSAPlayer::SetButton(int control, bool checked, bool post) {
    const int message = checked ? SM_FBUTTON_SETSTATECHECKED : SM_FBUTTON_SETSTATEUNCHECKED;
    if (post)
        DirectPostSiteMessage(control, message, 0);
    else
        DirectSendSiteMessage(control, message, 0);
}

bool TSAPlayer::Visible(int control) {
    return control >= 0 && control < page->ControlCount() && page->Control(control)->HandleAllocated() &&
           IsSWindowVisible(page->Control(control)->GetHandle());
}

void TSAPlayer::SendStateMessages(bool onlyVisible) {
    SendSiteMessages(stateMsgs_, onlyVisible);
}

void TSAPlayer::SendPositionMessages(bool onlyVisible) {
    SendSiteMessages(positionMsgs_, onlyVisible);
}

bool TSAPlayer::PageShowsDesktop() {
    return page && page->Background().appearEffect != 0;
}

bool TSAPlayer::FileExists(const std::string& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(FileSystemPath(file), ec);
}

bool TSAPlayer::DrawDesktopPicture(const std::string& file) {
    zul::pic::TPicture picture;
    if (!picture.LoadFromFile(FileSystemPath(file).string())) return false;
    zul::pic::Bitmap drawn;
    DrawBackgroundPicture(page, &picture, drawn);
    zul::pic::TPicture out;
    out.SetBitmap(std::move(drawn));
    return zul::WriteFileWhole(FileSystemPath(ipath(kTmpPlayerDsk).str()).string(), out.SaveToBmpBytes());
}

void TSAPlayer::DeleteDesktopPicture() {
    std::error_code ec;
    std::filesystem::remove(FileSystemPath(ipath(kTmpPlayerDsk).str()), ec);
}

void TSAPlayer::SendDesktopMessages(bool post) {
    if (post)
        PostSiteMessages(desktopMsgs_, false);
    else
        SendSiteMessages(desktopMsgs_, false);
}

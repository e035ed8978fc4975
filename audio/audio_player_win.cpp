#include "audio/audio_player_win.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/mixer_lines_win.h"
#include "audio/media_player_win.h"
#include "audio/mpeg_player_win.h"
#include "audio/player_thread_win.h"
#include "audio/plugins_window_win.h"
#include "audio/ra_player_win.h"
#include "audio/sfx_win.h"
#include "audio/winamp_player_win.h"
#include "core/random_index.h"
#include "core/status_text.h"
#include "net/url_texts.h"
#include "playlist/plist.h"

using zul::audio::PlayTime;

TAudioPlayer* AudioPlayer = nullptr;

namespace {
std::atomic<AudioPlayerHost*> g_host{nullptr};
constexpr int kWaveOutLine = 1;
constexpr char kNotSupported[] = "Not supported format!";
} // namespace

void SetAudioPlayerHost(AudioPlayerHost* host) noexcept {
    g_host = host;
}
AudioPlayerHost* GetAudioPlayerHost() noexcept {
    return g_host;
}

std::string PlayLengthToText(const PlayTime& t) {
    if (t[0] == 0 && t[1] == 0 && t[2] == 0) return {};
    char buf[32];
    if (t[0])
        wsprintfA(buf, "%d:%02d:%02d", t[0], t[1], t[2]);
    else
        wsprintfA(buf, "%02d:%02d", t[1], t[2]);
    return buf;
}

TAudioPlayer::TAudioPlayer(HWND owner, bool isKind, const AudioPlayerOptions& options)
    : cursor_(GetRandomIndex) {
    SetParentWindow(owner);
    HandleNeeded();
    if (isKind) {
        notifyWindow_ = owner;
        return;
    }
    options_ = options;
    cursor_.SetShuffle(options.shuffle);
    cursor_.SetLoop(options.loop);
    std::uint16_t mono = 0;
    std::uint32_t packed = 0;
    GetVolume(mono, packed);
    storedVolume_ = packed;
    // The kinds in the order they are asked for a location.
    players_.push_back(std::make_unique<TPlayer_Media>(GetHandle()));
    players_.push_back(std::make_unique<TRAPlayer>(GetHandle()));
    players_.push_back(std::make_unique<TMPEGPlayer>(GetHandle(), options_));
    players_.push_back(std::make_unique<TWinAmpPluginsManager>(GetHandle()));
    SetPluginsAfter(options_.inputPluginsAfter == 1);
    for (auto& p : players_)
        p->SetDefaultVolume(storedVolume_);
}

void TAudioPlayer::SetBackgroundPicture(const std::string& path) {
    std::lock_guard<std::mutex> g(backgroundMutex_);
    backgroundPicture_ = path;
}

std::string TAudioPlayer::BackgroundPicture() const {
    std::lock_guard<std::mutex> g(backgroundMutex_);
    return backgroundPicture_;
}

TAudioPlayer::~TAudioPlayer() {
    if (!tornDown_) {
        tornDown_ = true;
        if (AudioPlayer == this) AudioPlayer = nullptr;
    }
    players_.clear();
    DestroyHandle();
}

void TAudioPlayer::CreateParams(vcl::TCreateParams& params) {
    vcl::TWinControl::CreateParams(params);
    // Never shown, only a target of messages: a message-only window, which
    // needs no desktop and no visible owner.
    params.className = "TAudioPlayer";
    params.style = 0;
    params.exStyle = 0;
    params.width = params.height = 0;
    params.parent = HWND_MESSAGE;
}

LRESULT TAudioPlayer::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PLAYER_NOTIFY) {
        NotifyHandler(wParam, lParam);
        return 0;
    }
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}

TAudioPlayer* TAudioPlayer::PlayerOfKind(int kind) const {
    for (const auto& p : players_)
        if (p->kind_ == kind) return p.get();
    return nullptr;
}

// ------------------------------------------------------------ forwarding ops

PlayTime TAudioPlayer::GetPlayLength() {
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            return p->GetPlayLength();
        } catch (...) {
        }
    }
    return zul::audio::MillisecondsToHMS(4294967295u);
}

int TAudioPlayer::GetPlayLengthUnits() {
    TAudioPlayer* p = currentPlayer_;
    return p ? p->GetPlayLengthUnits() : -1;
}

int TAudioPlayer::Open(const std::string& location) {
    errorText_ = kNotSupported;
    std::string loc = location;
    std::string type;
    const bool url = loc.rfind("http://", 0) == 0 || loc.rfind("https://", 0) == 0 ||
                     loc.rfind("ftp://", 0) == 0 || loc.rfind("mms://", 0) == 0 ||
                     loc.rfind("file://", 0) == 0;
    if (url) {
        const auto ct = loc.find(" Content Type: ");
        if (ct != std::string::npos) {
            type = loc.substr(ct + 15);
            loc.resize(ct);
        }
        if (type.empty()) type = zul::audio::TypeOfLocation(loc);
    } else {
        type = zul::audio::TypeOfLocation(loc);
    }
    const std::string upper = zul::audio::UpperAscii(type);
    for (auto& kind : players_) {
        if (kind->kind_ == kKindMediaControl) continue; // asked in the second pass
        bool claims = false;
        try {
            claims = kind->CanPlay(upper, &loc);
        } catch (...) {
        }
        if (!claims) continue;
        if (kind->kind_ == kKindWinamp && !options_.useWinampPlugins) continue;
        currentPlayer_ = kind.get();
        int r = -1;
        try {
            r = kind->Open(loc);
        } catch (...) {
            r = -1;
        }
        if (r == -1) return -1;
        errorText_.clear();
        if (muted_) kind->SetMute();
        return 0;
    }
    if (TAudioPlayer* mc = PlayerOfKind(kKindMediaControl)) {
        currentPlayer_ = mc;
        if (mc->CanPlay(upper, &loc)) {
            int r = -1;
            try {
                r = mc->Open(loc);
            } catch (...) {
                r = -1;
            }
            if (r == -1) return -1;
            errorText_.clear();
            if (muted_) mc->SetMute();
            return 0;
        }
        errorText_ = mc->errorText_;
    }
    return -1;
}

int TAudioPlayer::Play() {
    try {
        if (commandsBlocked_) return 0;
        if (paused_) {
            Pause();
            return 0;
        }
        if (TPluginsManagerWindow* w = PluginsManagerWindow) w->InitDspPlugins();
        if (TAudioPlayer* p = currentPlayer_) {
            if (SFXEngine) SFXEngine->MaskFormatFlags(p->GetFormatFlags());
            const int r = p->Play();
            if (r != -1) {
                playing_ = true;
                stopped_ = false;
                closed_ = false;
                if (muted_) p->SetMute();
                return r + 1;
            }
        } else if (kind_ == kKindFront && RestoreLastPlayed() != -1) {
            return 0;
        }
        Forward(kNotifyCannotPlay, 0);
    } catch (...) {
    }
    return -1;
}

void TAudioPlayer::Pause() {
    TAudioPlayer* p = currentPlayer_;
    if (commandsBlocked_ || !p || stopped_ || closed_) return;
    try {
        p->Pause();
    } catch (...) {
    }
}

void TAudioPlayer::Stop() {
    if (commandsBlocked_) return;
    stopped_ = true;
    paused_ = false;
    TAudioPlayer* p = currentPlayer_;
    if (!p) return;
    try {
        p->Stop();
        p->SetCurPosition(0);
        p->ResetMute();
    } catch (...) {
    }
}

void TAudioPlayer::Close() {
    TAudioPlayer* p = currentPlayer_;
    if (!p) return;
    try {
        if (!closed_) {
            closed_ = true;
            paused_ = false;
            p->Close();
        }
        p->ResetMute();
    } catch (...) {
        return; // the current player stays set
    }
    currentPlayer_ = nullptr;
}

void TAudioPlayer::AppTerminated() {
    for (auto& p : players_)
        p->AppTerminated();
}

void TAudioPlayer::Step(int amount) {
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            p->Step(amount);
        } catch (...) {
        }
    }
}

PlayTime TAudioPlayer::GetCurPosition() {
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            return p->GetCurPosition();
        } catch (...) {
        }
    }
    return {0, 0, 0};
}

int TAudioPlayer::GetCurPositionUnits() {
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            return p->GetCurPositionUnits();
        } catch (...) {
        }
    }
    return -1;
}

void TAudioPlayer::SetCurPosition(int position) {
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            p->SetCurPosition(position);
        } catch (...) {
        }
        return;
    }
    if (kind_ == kKindFront && HandleAllocated())
        SendMessageA(GetHandle(), WM_PLAYER_NOTIFY, kNotifyStopped, 0);
}

void TAudioPlayer::SetDefaultVolume(std::uint32_t packed) {
    storedVolume_ = packed;
}

void TAudioPlayer::GetVolume(std::uint16_t& mono, std::uint32_t& packed) {
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            p->GetVolume(mono, packed);
        } catch (...) {
        }
        return;
    }
    std::uint32_t v = 0;
    if (GetMixerVolume(kWaveOutLine, v)) {
        packed = v;
        mono = zul::audio::MonoOfPacked(v);
    }
}

void TAudioPlayer::SetVolume(std::uint16_t mono, std::uint32_t packed) {
    const std::uint32_t value = packed ? packed : zul::audio::PackMono(mono);
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            p->SetVolume(mono, packed);
        } catch (...) {
            return;
        }
    } else {
        SetMixerVolume(kWaveOutLine, value);
    }
    storedVolume_ = value;
}

void TAudioPlayer::SetMute() {
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            p->SetMute();
        } catch (...) {
            return;
        }
    } else {
        SetMixerMute(kWaveOutLine, true);
    }
    muted_ = true;
}

void TAudioPlayer::ResetMute() {
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            p->ResetMute();
        } catch (...) {
            return;
        }
    } else {
        SetMixerMute(kWaveOutLine, false);
    }
    muted_ = false;
}

bool TAudioPlayer::IsMuted() {
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            const bool m = p->IsMuted();
            muted_ = m;
            return m;
        } catch (...) {
            return false;
        }
    }
    bool m = false;
    return GetMixerMute(kWaveOutLine, m) && m;
}

bool TAudioPlayer::CanPlay(const std::string& type, const std::string* location) {
    const std::string upper = zul::audio::UpperAscii(type);
    for (auto& p : players_)
        if (p->CanPlay(upper, location)) return true;
    return false;
}

void TAudioPlayer::GetSupportedExtensions(std::vector<std::string>& list) {
    for (auto& p : players_) {
        if (p->kind_ == kKindWinamp && !options_.useWinampPlugins) continue;
        p->GetSupportedExtensions(list);
    }
    zul::audio::RemoveDuplicates(list);
}

std::string TAudioPlayer::GetSupportedExtensions() {
    std::vector<std::string> list;
    GetSupportedExtensions(list);
    return zul::audio::ExtensionsMask(list);
}

std::string TAudioPlayer::GetSupportedFilesFilter() {
    std::vector<std::string> masks, filters;
    for (auto& p : players_) {
        masks.push_back(p->GetSupportedExtensions());
        filters.push_back(p->GetSupportedFilesFilter());
    }
    return zul::audio::JoinFilesFilter(masks, filters);
}

void TAudioPlayer::GetSupportedStreamExtensions(std::vector<std::string>& list) {
    for (auto& p : players_)
        p->GetSupportedStreamExtensions(list);
}

std::string TAudioPlayer::GetSupportedStreamExtensions() {
    std::vector<std::string> masks;
    for (auto& p : players_)
        masks.push_back(p->GetSupportedStreamExtensions());
    return zul::audio::JoinStreamsMask(masks);
}

std::string TAudioPlayer::GetSupportedStreamsFilter() {
    std::vector<std::string> masks, filters;
    for (auto& p : players_) {
        masks.push_back(p->GetSupportedStreamExtensions());
        filters.push_back(p->GetSupportedStreamsFilter());
    }
    return zul::audio::JoinStreamsFilter(masks, filters);
}

void TAudioPlayer::GetSupportedContentTypes(std::vector<std::string>& list) {
    if (kind_ == kKindFront) list.clear();
    for (auto& p : players_)
        p->GetSupportedContentTypes(list);
}

std::string TAudioPlayer::GetFormatTag() {
    TAudioPlayer* p = currentPlayer_;
    return p ? p->GetFormatTag() : std::string();
}

std::string TAudioPlayer::GetDescriptionFromFile(const std::string& path) {
    const std::string upper = zul::audio::UpperAscii(zul::audio::TypeOfLocation(path));
    std::string title;
    for (auto& p : players_) {
        if (p->CanPlay(upper, nullptr)) {
            title = p->GetDescriptionFromFile(path);
            break;
        }
    }
    if (title.empty()) title = zul::audio::FileNameOf(path);
    return zul::audio::MapDisplayTitle(title, options_.spaceFrom20, options_.underscoreToSpace);
}

std::uint32_t TAudioPlayer::GetFormatFlags() {
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            return p->GetFormatFlags();
        } catch (...) {
        }
    }
    return 0;
}

int TAudioPlayer::GetSampleRate() {
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            return p->GetSampleRate();
        } catch (...) {
        }
    }
    return 0;
}

int TAudioPlayer::GetBitRate() {
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            return p->GetBitRate();
        } catch (...) {
        }
    }
    return 0;
}

int TAudioPlayer::GetChannels() {
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            return p->GetChannels();
        } catch (...) {
        }
    }
    return 1;
}

void TAudioPlayer::SetEqualizer(bool on, const std::uint8_t* bands, int count) {
    if (TAudioPlayer* p = currentPlayer_) {
        try {
            p->SetEqualizer(on, bands, count);
        } catch (...) {
        }
    }
}

void TAudioPlayer::BlockCommands() {
    if (TAudioPlayer* p = currentPlayer_) p->BlockCommands();
    commandsBlocked_ = true;
}

void TAudioPlayer::UnblockCommands() {
    if (TAudioPlayer* p = currentPlayer_) p->UnblockCommands();
    commandsBlocked_ = false;
}

int TAudioPlayer::BreakStreamRead() {
    TAudioPlayer* p = currentPlayer_;
    return p ? p->BreakStreamRead() : -1;
}

std::string TAudioPlayer::GetStreamFileName() {
    TAudioPlayer* p = currentPlayer_;
    return p ? p->GetStreamFileName() : std::string();
}

void TAudioPlayer::SetKeepStreamFile(bool keep) {
    if (TAudioPlayer* p = currentPlayer_) p->SetKeepStreamFile(keep);
}

void TAudioPlayer::GetStreamState(bool& hasGaps, bool& complete) {
    hasGaps = false;
    complete = false;
    if (TAudioPlayer* p = currentPlayer_) p->GetStreamState(hasGaps, complete);
}

// --------------------------------------------------------- front operations

int TAudioPlayer::GetCurrentPlayerKind() const {
    TAudioPlayer* p = currentPlayer_;
    return p ? p->kind_ : -1;
}

int TAudioPlayer::GetPlayState() const {
    if (playing_) return kPlayStatePlaying;
    if (paused_) return kPlayStatePaused;
    if (stopped_ || closed_) return kPlayStateStopped;
    return kPlayStateNone;
}

std::string TAudioPlayer::GetCurrentElem() const {
    return cursor_.CurrentLocation();
}

void TAudioPlayer::SetCurrentElement(const std::string& location) {
    std::lock_guard<std::mutex> g(elementMutex_);
    for (const TPListElem& e : listElements_)
        if (e.Path == location) {
            currentElement_ = e;
            return;
        }
    currentElement_ = TPListElem{};
    currentElement_.Path = location;
    currentElement_.Name = zul::audio::FileNameOf(location);
}

void TAudioPlayer::LoadCurrentRecord() {
    TPListElem e = CurrentElement();
    // Another user's list is read when it plays, not for its record; a URL
    // plays as it is.
    if (e.ListPath.empty() || IsNetworkPath(e.ListPath) || zul::net::IsURL(e.Path)) return;
    const std::string location = e.Path;
    LoadElementProperties(e);
    // The element went from its list since the list was opened: it plays
    // as the list gave it.
    if (e.Path.empty()) return;
    e.Path = location;
    std::lock_guard<std::mutex> g(elementMutex_);
    currentElement_ = e;
}

TPListElem TAudioPlayer::CurrentElement() const {
    std::lock_guard<std::mutex> g(elementMutex_);
    return currentElement_;
}

std::string TAudioPlayer::CurrentCaption() const {
    const TPListElem e = CurrentElement();
    if (e.Name.empty()) return zul::audio::FileNameOf(GetCurrentElem());
    return ElementCaption(e, options_.showListInSongTitle && !e.ListPath.empty());
}

void TAudioPlayer::SetShowPlayTimeAtTaskbar(bool on) {
    options_.showPlayTimeAtTaskbar = on;
    if (AudioPlayerHost* host = g_host; !on && host && host->HasShell()) host->SetCaptionFixedSection("");
}

std::uint16_t TAudioPlayer::GetMonoVolume() {
    std::uint16_t mono = 0;
    std::uint32_t packed = 0;
    GetVolume(mono, packed);
    return mono;
}

void TAudioPlayer::SetMonoVolume(std::uint16_t mono) {
    SetVolume(mono, 0);
    SendMessageA(GetHandle(), WM_PLAYER_NOTIFY, kNotifyVolume, 0);
}

int TAudioPlayer::GetBalance() {
    std::uint16_t mono = 0;
    std::uint32_t packed = 0;
    GetVolume(mono, packed);
    return zul::audio::BalanceOfPacked(packed);
}

void TAudioPlayer::SetBalance(int n) {
    SetVolume(0, zul::audio::PackedForBalance(GetMonoVolume(), n));
}

void TAudioPlayer::ProcessSamples(TSampleBlock& block) {
    if (TISFX* sfx = SFXEngine) (void)sfx->ProcessBuffer(block.samples, block.count, block.bitsPerSample);
    if (TPluginsManagerWindow* w = PluginsManagerWindow) {
        short* samples = block.samples;
        block.count = w->RunDSP(&samples, block.count, block.bitsPerSample, block.channels, block.sampleRate);
        block.samples = samples;
    }
}

void TAudioPlayer::SetPluginsAfter(bool last) {
    auto it =
        std::find_if(players_.begin(), players_.end(), [](const auto& p) { return p->kind_ == kKindWinamp; });
    if (it == players_.end()) return;
    const auto before = it - players_.begin();
    std::unique_ptr<TAudioPlayer> winamp = std::move(*it);
    players_.erase(it);
    const auto at = last ? players_.end() : players_.begin();
    const auto after = at - players_.begin();
    players_.insert(at, std::move(winamp));
    if (before == after) return;
    if (TAudioPlayerThread* t = AudioPlayerThread) (void)t->PostStop();
    currentPlayer_ = nullptr;
}

void TAudioPlayer::SetUseWinampPlugins(bool on) {
    options_.useWinampPlugins = on;
}

PlayTime TAudioPlayer::StoredPlayLength() const {
    std::lock_guard lock(lengthMutex_);
    return playLength_;
}

// ------------------------------------------------------------- listeners

void TAudioPlayer::AddListenerWindow(HWND window) {
    std::lock_guard lock(listenersMutex_);
    listeners_.push_back(window);
}

void TAudioPlayer::RemoveListenerWindow(HWND window) {
    std::lock_guard lock(listenersMutex_);
    auto it = std::find(listeners_.begin(), listeners_.end(), window);
    if (it != listeners_.end()) listeners_.erase(it);
}

int TAudioPlayer::SendToListeners(UINT msg, WPARAM wParam, LPARAM lParam) {
    std::vector<HWND> copy;
    {
        std::lock_guard lock(listenersMutex_);
        copy = listeners_;
    }
    for (HWND w : copy)
        SendMessageA(w, msg & 0xFFFF, wParam & 0xFFFF, lParam);
    return static_cast<int>(copy.size());
}

void TAudioPlayer::Forward(WPARAM code, LPARAM param) {
    if (notifyWindow_) SendMessageA(notifyWindow_, WM_PLAYER_NOTIFY, code, param);
    SendToListeners(WM_PLAYER_NOTIFY, code, param);
}

void TAudioPlayer::NotifyHandler(WPARAM code, LPARAM param) {
    AudioPlayerHost* host = g_host;
    if (paused_ && (code == kNotifyStarted || code == kNotifyPosition)) {
        paused_ = false;
        Forward(kNotifyResumed, 0);
    }
    if (code == kNotifyPosition) {
        const std::uint32_t now = clock_();
        if (now - lastPositionTick_ < 500) return;
        lastPositionTick_ = now;
    }
    switch (code) {
    case kNotifyItemEnded:
        if (host) host->SetStatusCode(zul::status::kStatusNone);
        if (TAudioPlayerThread* t = AudioPlayerThread) t->PostTrackEnded(cursor_.CurrentId());
        return;
    case kNotifyStarted: {
        stopped_ = false;
        closed_ = false;
        PlayTime len = {0, 0, 0};
        if (param) std::memcpy(len.data(), reinterpret_cast<const void*>(param), 3);
        {
            std::lock_guard lock(lengthMutex_);
            playLength_ = len;
        }
        // The element's picture becomes the player's background (when a
        // player page shows the desktop); an element without one has none.
        const TPListElem element = CurrentElement();
        SetBackgroundPicture("");
        if (host && !element.Image.empty()) host->DownloadBackground(element.Image);
        const std::string caption = CurrentCaption();
        const std::string lengthText = PlayLengthToText(len);
        if (host) {
            if (host->HasShell()) {
                host->SetRunningCaption(" " + caption + " [" + lengthText + "] ");
                host->SetCaptionFixedSection("");
            }
            host->SetStatusCode(zul::status::kStatusSong);
            host->SetStatusValue("song", caption);
            host->SetStatusValue("PlayLength", lengthText);
        }
        Forward(code, param);
        return;
    }
    case kNotifyPosition: {
        PlayTime len = StoredPlayLength();
        if (len == PlayTime{0, 0, 0}) {
            len = GetPlayLength();
            std::lock_guard lock(lengthMutex_);
            playLength_ = len;
        }
        PlayTime pos = {0, 0, 0};
        if (param) std::memcpy(pos.data(), reinterpret_cast<const void*>(param), 3);
        const std::string posText = PlayLengthToText(pos);
        if (host) {
            if (host->HasShell()) {
                if (options_.showPlayTimeAtTaskbar) host->SetCaptionFixedSection(posText);
                host->SetTrayToolTip(posText + " - " + CurrentCaption() + " [" + PlayLengthToText(len) +
                                     "] ");
            }
            host->SetStatusValue("curpos", posText);
        }
        Forward(code, param);
        return;
    }
    case kNotifyStopped:
        playing_ = false;
        stopped_ = true;
        if (host) {
            if (host->HasShell()) {
                host->SetCaptionFixedSection("");
                host->SetRunningCaption(" ZUL Player ");
            }
            host->SetStatusCode(zul::status::kStatusNone);
        }
        Forward(code, param);
        return;
    case kNotifyPaused:
        paused_ = true;
        Forward(code, param);
        return;
    case kNotifyCannotPlay:
        if (host) host->SetStatusCode(zul::status::kStatusNone);
        Forward(code, param);
        return;
    case kNotifyItemChanged:
    case kNotifyVolume:
        Forward(code, param);
        return;
    default:
        return;
    }
}

// ------------------------------------------------------------ play list

void TAudioPlayer::SetPlayList(std::vector<std::string> locations, int start) {
    {
        std::lock_guard<std::mutex> g(elementMutex_);
        listElements_.clear();
    }
    treeMode_ = false;
    (void)cursor_.SetList(std::move(locations), start);
}

void TAudioPlayer::SetShuffle(bool on) {
    cursor_.SetShuffle(on);
    if (zul::audio::PlayTreeHost* tree = treeHost_; tree && treeMode_)
        (void)tree->WithTree([&](zul::audio::PlayTree&) {
            if (treeOrder_) treeOrder_->SetShuffle(on, playing_);
        });
    if (AudioPlayerHost* host = g_host) host->StorePlayerSetting("PlayOrder", on ? "Yes" : "No");
    Forward(kNotifyShuffle, 0);
}

void TAudioPlayer::SetLoop(bool on) {
    cursor_.SetLoop(on);
    if (zul::audio::PlayTreeHost* tree = treeHost_; tree && treeMode_)
        (void)tree->WithTree([&](zul::audio::PlayTree&) {
            if (treeOrder_) treeOrder_->SetLoop(on);
        });
    if (AudioPlayerHost* host = g_host) host->StorePlayerSetting("Loop", on ? "Yes" : "No");
    Forward(kNotifyLoop, 0);
}

void TAudioPlayer::AppendToPlayList(const std::vector<std::string>& locations) {
    cursor_.Append(locations);
}

int TAudioPlayer::OpenAndPlay(const std::string& location, int direction, bool* played) {
    const char* second = direction > 0 ? "&Next" : "&Previous";
    int answer = 1;
    while (answer == 1) {
        if (Open(location) == 0) {
            // The block ends right before the new item plays.
            UnblockCommands();
            const int r = Play(); // a failure has sent notification 6 already
            if (r != -1) {
                if (played) *played = true;
                return r;
            }
        } else {
            UnblockCommands();
            Forward(kNotifyCannotPlay, 0);
        }
        const TAudioPlayer* kind = currentPlayer_;
        std::string text = kind ? kind->errorText_ : errorText_;
        if (text.empty()) text = kNotSupported;
        AudioPlayerHost* host = GetAudioPlayerHost();
        answer = host ? host->ShowPlayerError(location, text, second) : 3;
    }
    if (answer == 3) return -1;
    if (answer == 2) return kGoOn;
    return 0;
}

int TAudioPlayer::PlayStep(int direction) {
    if (treeMode_) return TreeStep(direction);
    // Every item failing in turn while the user (or the dialog's own
    // time-out) keeps answering "go on" ends once each has been tried.
    std::size_t failed = 0;
    for (;;) {
        Close();
        // Back, the list moves as a list of the library does: on its first
        // element a list that does not loop plays that element again.
        const std::optional<zul::audio::PlayElement> element =
            direction > 0 ? cursor_.Step(+1) : cursor_.StepBack();
        if (!element) {
            UnblockCommands();
            Forward(kNotifyCannotPlay, 0);
            return -1;
        }
        SetCurrentElement(element->location);
        LoadCurrentRecord();
        int r = 0;
        if (!element->location.empty()) {
            bool played = false;
            r = OpenAndPlay(element->location, direction, &played);
            // A local element played gets its length and its file's title
            // into its list, as in tree mode; no tree node belongs to it.
            if (played && !IsNetworkPath(element->location)) {
                TPListElem current = CurrentElement();
                if (!current.ListPath.empty()) (void)ReadBackTitleAndLength(0, current, false);
            }
        } else {
            UnblockCommands(); // an element without a location plays nothing
        }
        if (r == kGoOn) {
            if (++failed >= cursor_.Size()) return -1;
            continue;
        }
        if (r == -1) return -1;
        // The last played element of a list of the library; no node stands
        // for it, so no position among siblings.
        const TPListElem current = CurrentElement();
        if (AudioPlayerHost* h = g_host; h && !current.ListPath.empty()) {
            lastPlayedPos_ = -1;
            h->StorePlayerSetting("LastPlayedElem", current.ListPath + "\\" + current.Name);
            h->StorePlayerSetting("LastPlayedPos", "-1");
        }
        return r;
    }
}

int TAudioPlayer::PlayNext() {
    return PlayStep(+1);
}
int TAudioPlayer::PlayPrevious() {
    return PlayStep(-1);
}

int TAudioPlayer::PlaySelection(bool play, int index) {
    cursor_.Select(index);
    if (!play) {
        UnblockCommands();
        return 0;
    }
    // In tree mode the list holds the element of the playing node: it plays
    // again, and the tree's order goes on after it.
    if (treeMode_) {
        Close();
        const std::optional<zul::audio::PlayElement> element = cursor_.Step(+1);
        if (!element) {
            UnblockCommands();
            Forward(kNotifyCannotPlay, 0);
            return -1;
        }
        const int r = OpenAndPlay(element->location, +1);
        return r == kGoOn ? TreeStep(+1) : r;
    }
    return PlayNext();
}

// ------------------------------------------------------------ library lists

int TAudioPlayer::OpenList(const std::string& path, bool play, const std::string* startName) {
    if (play && currentPlayer_) Close();
    // The cursor keeps the play order (shuffled or not): the list gives its
    // elements in list order.
    TPList list(path, 0, kKindUnclassified, 7);
    list.BuildPlayOrder();
    std::vector<std::string> locations;
    int start = 0;
    bool found = startName == nullptr || startName->empty();
    for (TPListElem& e : list.playOrder) {
        if (e.Path.empty() && !IsNetworkPath(e.ListPath)) LoadElementProperties(e);
        if (!found && e.Name == *startName) {
            found = true;
            start = static_cast<int>(locations.size());
        }
        locations.push_back(e.Path);
    }
    if (!found) start = static_cast<int>(locations.size());
    treeMode_ = false;
    {
        std::lock_guard<std::mutex> g(elementMutex_);
        listElements_ = list.playOrder;
    }
    (void)cursor_.SetList(std::move(locations), start);
    if (play) return PlayNext();
    UnblockCommands();
    return 0;
}

void TAudioPlayer::EnqueueFile(const std::string& path, const std::string& address) {
    std::lock_guard<std::mutex> g(selectionMutex_);
    selection_.emplace_back(path, address);
}

std::string TAudioPlayer::FirstQueuedPath() {
    std::lock_guard<std::mutex> g(selectionMutex_);
    return selection_.empty() ? std::string() : selection_.front().first;
}

bool TAudioPlayer::RewindList() {
    return !treeMode_ && cursor_.Rewind();
}

void TAudioPlayer::RenameCurrentElement(const std::string& name) {
    std::lock_guard<std::mutex> g(elementMutex_);
    currentElement_.Name = name;
}

void TAudioPlayer::ClearSelection() {
    std::lock_guard<std::mutex> g(selectionMutex_);
    selection_.clear();
}

int TAudioPlayer::PlaySelection(bool play, int index, void* tree) {
    if (!tree) return PlaySelection(play, index);
    if (play && currentPlayer_) Close();
    std::vector<std::pair<std::string, std::string>> selection;
    {
        std::lock_guard<std::mutex> g(selectionMutex_);
        selection = selection_;
    }
    auto fail = [this] {
        UnblockCommands();
        return -1;
    };
    if (selection.empty()) return fail();
    // "PlayTemp" under the library root, made when missing, emptied.
    const std::string playTemp = TPList::GetListsDir() + "\\PlayTemp";
    if (TPList::GetPathKind(playTemp) != kKindFolder) {
        TPList root;
        root.path = TPList::GetListsDir();
        root.kind = kKindFolder;
        std::string name = "PlayTemp";
        if (root.CreateSubFolder(name, false, true) == 0 || name != "PlayTemp") return fail();
    }
    TPList target(playTemp, 0, kKindUnclassified, 0);
    target.DeleteAll();
    std::string startName;
    auto* owner = static_cast<TPListTree*>(tree);
    for (const auto& [path, address] : selection) {
        TPList entry(path, 0, kKindUnclassified, 4, owner, address.empty() ? nullptr : &address);
        if (!address.empty()) (void)AddNetworkLink(plist::NetworkPathUser(path), address);
        if (entry.GetKind() == kKindFailure || entry.GetKind() == kKindUnclassified) continue;
        std::string copyName;
        if (entry.GetKind() == kKindElement) {
            TPListElem e;
            e.ListPath = path.substr(0, path.rfind('\\'));
            e.Name = path.substr(path.rfind('\\') + 1);
            LoadElementProperties(e);
            if (e.Image.empty()) {
                TPList holder(e.ListPath, 0, kKindUnclassified, 4);
                e.Image = holder.Image;
                e.HTML = holder.HTML;
                e.Icon = holder.Icon;
                e.AdvProp = holder.AdvProp;
            }
            if (target.AddElement(e, 0) < 0) continue;
            copyName = e.Name;
        } else if (!entry.CopyListInto(target, copyName, false, address.empty() ? nullptr : &address)) {
            continue;
        }
        if (index == -1) continue;
        // The start lies in the first entry that opened: its sub-folders do
        // not count, the name at the index is where play starts.
        TPList copy(playTemp + "\\" + copyName, 0, kKindUnclassified, 8);
        if (copy.GetKind() == kKindElement) {
            if (index != 0) return fail();
            startName = copyName;
        } else {
            const int folders = static_cast<int>(copy.folderNames.size());
            while (!copy.folderNames.empty() && !copy.elements.empty())
                copy.DeleteElement(0);
            index -= folders;
            if (index < 0 || index >= static_cast<int>(copy.listNames.size())) return fail();
            startName = copy.listNames[static_cast<std::size_t>(index)];
        }
        break;
    }
    return OpenList(playTemp, play, startName.empty() ? nullptr : &startName);
}

// ------------------------------------------------------------ tree mode

void TAudioPlayer::SetPlayTreeHost(zul::audio::PlayTreeHost* host) {
    treeMode_ = false;
    treeOrder_.reset();
    orderTree_ = nullptr;
    treeHost_ = host;
}

zul::audio::PlayNode TAudioPlayer::CurrentNode() const {
    return treeMode_ && treeOrder_ ? treeOrder_->Current() : 0;
}

int TAudioPlayer::PlayTreeNode(zul::audio::PlayNode node, int /*index*/, bool post) {
    return StartTreeNode(node, post, cursor_.Shuffle());
}

int TAudioPlayer::StartTreeNode(zul::audio::PlayNode node, bool post, bool shuffle) {
    zul::audio::PlayTreeHost* host = treeHost_;
    if (!host || node == 0) return -1;
    zul::audio::TreePlayOrder::StartResult started;
    std::string path;
    const bool ran = host->WithTree([&](zul::audio::PlayTree& tree) {
        if (!treeOrder_ || orderTree_ != &tree) {
            treeOrder_ = std::make_unique<zul::audio::TreePlayOrder>(tree, GetRandomIndex);
            orderTree_ = &tree;
            treeOrder_->SetLastPlayedPos([this] { return lastPlayedPos_.load(); });
        }
        treeOrder_->SetShuffle(shuffle, false);
        treeOrder_->SetLoop(cursor_.Loop());
        started = treeOrder_->Start(node);
        // Start refuses the network root (and a node that is gone) before
        // anything else; past that the node is the play list.
        if (started.result == 0 || started.playRootIndex >= 0) path = host->NodePath(node);
    });
    if (!ran || (started.result != 0 && started.playRootIndex < 0)) return -1;
    // Another user's lists do not shuffle: the switch goes off, stored and told.
    if (started.shuffleSwitchedOff) SetShuffle(false);
    treeMode_ = true;
    lastPlayedPos_ = started.playRootIndex;
    if (AudioPlayerHost* h = g_host) {
        h->StorePlayerSetting("LastPlayedList", path);
        h->StorePlayerSetting("LastPlayedPos", std::to_string(started.playRootIndex));
    }
    if (started.result != 0) return -1;
    if (post)
        if (TAudioPlayerThread* t = AudioPlayerThread) (void)t->PostNext();
    return 0;
}

int TAudioPlayer::TreeStep(int direction) {
    zul::audio::PlayTreeHost* host = treeHost_;
    // Each element that fails while the user keeps answering "go on" counts;
    // a walk through more failures than the tree has nodes ends.
    int failed = 0;
    for (;;) {
        Close();
        zul::audio::PlayNode node = 0;
        TPListElem element;
        int nodeCount = 0;
        bool network = false;
        const bool ran = host && host->WithTree([&](zul::audio::PlayTree& tree) {
            if (!treeOrder_ || orderTree_ != &tree) return;
            node = treeOrder_->Step(direction);
            if (node == 0) return;
            element = host->ElementOf(node);
            network = tree.IsNetwork(node);
            nodeCount = tree.NodeCount();
            host->PlayingNodeChanged();
        });
        if (!ran || node == 0) {
            UnblockCommands();
            Forward(kNotifyCannotPlay, 0);
            return -1;
        }
        // The element's record from its list (a URL is played as it is).
        if (!zul::net::IsURL(element.Path)) LoadElementProperties(element);
        int r = 0;
        if (!element.Path.empty()) {
            // The player's list holds the one element, so that its end, the
            // captions and the face's "play again" see what plays.
            (void)cursor_.SetList({element.Path}, 0);
            (void)cursor_.Step(+1);
            {
                std::lock_guard<std::mutex> g(elementMutex_);
                listElements_.clear();
                currentElement_ = element;
            }
            bool played = false;
            r = OpenAndPlay(element.Path, direction, &played);
            // Another user's file is not read for its title.
            if (played && !IsNetworkPath(element.Path) && !ReadBackTitleAndLength(node, element, network)) {
                UnblockCommands();
                Forward(kNotifyCannotPlay, 0);
                return -1;
            }
            if (r == kGoOn) {
                if (++failed > nodeCount) return -1;
                continue;
            }
            if (r == -1) {
                UnblockCommands();
                Forward(kNotifyCannotPlay, 0);
                return -1;
            }
        } else {
            UnblockCommands();
        }
        // The last played element and its place in its list.
        bool gone = false;
        int position = -1;
        (void)host->WithTree([&](zul::audio::PlayTree&) {
            if (!treeOrder_ || orderTree_ == nullptr) return;
            const zul::audio::PlayNode current = treeOrder_->Current();
            gone = current == 0 || orderTree_->IsDeleted(current);
            if (!gone) position = treeOrder_->IndexAmongSiblings(current);
        });
        if (gone) {
            Forward(kNotifyCannotPlay, 0);
            return -1;
        }
        lastPlayedPos_ = position;
        if (AudioPlayerHost* h = g_host) {
            h->StorePlayerSetting("LastPlayedElem", element.ListPath + "\\" + element.Name);
            h->StorePlayerSetting("LastPlayedPos", std::to_string(position));
        }
        return r;
    }
}

int TAudioPlayer::RestoreLastPlayed() {
    AudioPlayerHost* h = g_host;
    zul::audio::PlayTreeHost* host = treeHost_;
    if (!h || !host) return -1;
    (void)host->WithTree([&](zul::audio::PlayTree&) { host->EnsureSpecialLists(); });
    const std::string listPath = h->ReadSetting("PlayerSettings", "LastPlayedList");
    const std::string elemPath = h->ReadSetting("PlayerSettings", "LastPlayedElem");
    const std::string posText = h->ReadSetting("PlayerSettings", "LastPlayedPos");
    char* end = nullptr;
    const long pos = std::strtol(posText.c_str(), &end, 10);
    const bool posValid = !posText.empty() && end && *end == '\0';
    zul::audio::PlayNode listNode = 0, elemNode = 0;
    if (!host->WithTree([&](zul::audio::PlayTree&) {
            listNode = host->NodeOfPath(listPath);
            elemNode = host->NodeOfPath(elemPath);
        }) ||
        listNode == 0 || elemNode == 0)
        return -1;
    // The list is walked in tree order, without the loop's new start, to find
    // the element; a shuffled order is drawn once the element plays again.
    const bool shuffle = cursor_.Shuffle();
    if (StartTreeNode(listNode, false, false) != 0) return -1;
    lastPlayedPos_ = posValid ? static_cast<int>(pos) : -1;
    bool found = false;
    (void)host->WithTree([&](zul::audio::PlayTree& tree) {
        if (!treeOrder_ || orderTree_ != &tree) return;
        treeOrder_->SetLoop(false);
        for (int direction : {+1, -1}) {
            if (direction < 0) (void)treeOrder_->Start(listNode);
            for (zul::audio::PlayNode n = treeOrder_->Step(direction); n != 0;
                 n = treeOrder_->Step(direction))
                if (n == elemNode) {
                    found = true;
                    break;
                }
            if (found) break;
        }
        if (found) {
            // One node back, so that the next step plays the element; the
            // list's first element plays from the list's start.
            treeOrder_->SetCurrent(elemNode);
            const zul::audio::PlayNode before = treeOrder_->NextNode(-1);
            if (before != 0)
                treeOrder_->SetCurrent(before);
            else
                (void)treeOrder_->Start(listNode);
        }
        treeOrder_->SetLoop(cursor_.Loop());
    });
    if (!found) return -1;
    const int r = PlayNext();
    if (r != -1 && shuffle)
        (void)host->WithTree([&](zul::audio::PlayTree& tree) {
            if (treeOrder_ && orderTree_ == &tree) treeOrder_->SetShuffle(true, true);
        });
    return r;
}

bool TAudioPlayer::ReadBackTitleAndLength(zul::audio::PlayNode node, TPListElem& element, bool network) {
    AudioPlayerHost* h = g_host;
    zul::audio::PlayTreeHost* tree = treeHost_;
    bool changed = false;
    if (element.AdvProp.PlayLength < 1) {
        const zul::audio::PlayTime t = GetPlayLength();
        element.AdvProp.PlayLength = static_cast<std::int32_t>(t[0] * 3600000 + t[1] * 60000 + t[2] * 1000);
        changed = true;
    }
    const std::string oldName = element.Name;
    std::string newName = oldName;
    if (h && std::atoi(h->ReadSetting("OptionsSheet", "ReadFileTitles").c_str()) >= 1) {
        const std::string file = zul::net::IsURL(element.Path) ? zul::net::GetURLFileName(element.Path)
                                                               : zul::audio::FileNameOf(element.Path);
        if (const auto renamed =
                zul::audio::NameFromTitle(oldName, file, GetDescriptionFromFile(element.Path))) {
            newName = *renamed;
            changed = true;
        }
    }
    if (!changed) return true;
    bool gone = false;
    const auto rename = [&](zul::audio::PlayTree* t) {
        gone = node != 0 && t && t->IsDeleted(node);
        if (gone) return;
        // The list remembered as last played follows its element's new name.
        if (h && newName != oldName) {
            const std::string before = element.ListPath + "\\" + oldName;
            if (h->ReadSetting("PlayerSettings", "LastPlayedList") == before)
                h->StorePlayerSetting("LastPlayedList", element.ListPath + "\\" + newName);
        }
        // The record goes back into its list under the new name (the list
        // may give it another when that name is taken). Another user's list
        // is not written from here.
        if (!IsNetworkPath(element.ListPath)) {
            try {
                SaveElementProperties(element, &newName);
            } catch (...) {
                newName = element.Name;
            }
        }
        if (node != 0 && tree)
            tree->ElementPlayed(node, newName == oldName ? std::string() : newName,
                                element.AdvProp.PlayLength, network);
    };
    // The list files are the views' too: written on the tree's thread when
    // there is a tree. In list mode (node 0) no node belongs to the element.
    if (!tree || !tree->WithTree([&](zul::audio::PlayTree& t) { rename(&t); })) {
        if (node != 0) return true;
        rename(nullptr);
    }
    if (gone) return false;
    element.Name = newName;
    {
        std::lock_guard<std::mutex> g(elementMutex_);
        if (currentElement_.Path == element.Path) {
            currentElement_.Name = newName;
            currentElement_.AdvProp = element.AdvProp;
        }
        // The play list's copy follows, for the element's next turn.
        for (TPListElem& e : listElements_)
            if (e.Path == element.Path && e.Name == oldName && e.ListPath == element.ListPath) {
                e.Name = newName;
                e.AdvProp = element.AdvProp;
            }
    }
    Forward(kNotifyItemChanged, 0);
    return true;
}

int TAudioPlayer::OnTrackEnded() {
    Close();
    currentPlayer_ = nullptr;
    playing_ = false;
    stopped_ = true;
    Forward(kNotifyItemEnded, 0);
    const int r = PlayNext();
    if (r != -1) return r + 1;
    if (notifyWindow_) SendMessageA(notifyWindow_, WM_PLAYER_NOTIFY, kNotifyItemEnded, 0);
    return SendToListeners(WM_PLAYER_NOTIFY, kNotifyItemEnded, 0);
}

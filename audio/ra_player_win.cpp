#include "audio/ra_player_win.h"

#include <algorithm>
#include <cstring>

#include "audio/mixer_lines_win.h"
#include "audio/player_text.h"
#include "audio/plugin_rules.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "core/gleaner_win.h"
#include "core/status_text.h"
#include "core/undef_progress_win.h"
#include "core/util/ipath.h"
#include "net/url_texts.h"
#include "playlist/plist.h"
#include "net/proxy_settings.h"

using zul::audio::MillisecondsToHMS;
using zul::audio::PlayTime;
using zul::plugins::StreamKindOf;
using namespace zul::status;

namespace {

StreamPluginDownload g_download;

constexpr int kWaveOutLine = 1;
// The title buffer the plug-ins fill, and how long a title is waited for.
constexpr int kTitleSize = 500;
constexpr int kTitleTries = 50;
constexpr DWORD kTitlePauseMs = 50;
// Texts a plug-in hands over in its status records are read this far at most.
constexpr std::size_t kMaxStatusText = 1024;

constexpr char kNotFound[] = "Plugin DLL's not found!";
constexpr char kNoProxy[] = "Can not set proxy settings!";
constexpr char kCannotOpen[] = "Can not open specified location!";
constexpr char kCannotPlay[] = "Can not play specified file!";
constexpr char kExpired[] = "\r\nPossible plugin has expired.Restart the player and try once more!";

TIOption DownloadableOption(const std::string& kind, const char* suffix) {
    return TIOption("PlayerDownloadablePlugins", kind + suffix);
}

std::string TextOf(const char* text) {
    return text ? std::string(text, strnlen(text, kMaxStatusText)) : std::string();
}

bool FileExists(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

void SetStreamPluginDownload(StreamPluginDownload download) {
    g_download = std::move(download);
}

TRAPlayer::TRAPlayer(HWND front) : TAudioPlayer(front, true) {
    kind_ = kKindStreaming;
}

TRAPlayer::~TRAPlayer() {
    // The libraries stay loaded: a plug-in's own threads may still run in them.
    DestroyHandle();
}

// ------------------------------------------------------------- main thread

bool TRAPlayer::OnOwnThread() {
    return GetWindowThreadProcessId(GetHandle(), nullptr) == GetCurrentThreadId();
}

LRESULT TRAPlayer::Carry(WPARAM code, LPARAM param) {
    if (OnOwnThread()) {
        NotifyHandler(code, param);
        return carried_;
    }
    return SendMessageA(GetHandle(), WM_PLAYER_NOTIFY, code, param);
}

LRESULT TRAPlayer::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PLAYER_NOTIFY) {
        NotifyHandler(wParam, lParam);
        return carried_;
    }
    return TAudioPlayer::Dispatch(msg, wParam, lParam);
}

void TRAPlayer::NotifyHandler(WPARAM code, LPARAM param) {
    carried_ = 0;
    switch (code) {
    case kCarryOpen:
        carried_ = OpenHere(*reinterpret_cast<const std::string*>(param));
        return;
    case kCarryPlay:
        carried_ = PlayHere();
        return;
    case kCarryClose:
        StopHere();
        stopped_ = true;
        paused_ = false;
        return;
    case kCarryStop:
        StopHere();
        return;
    case kCarryPause:
        PauseHere();
        return;
    case kCarryPosition:
        carried_ = PositionHere();
        return;
    case kCarrySeek:
        SeekHere(static_cast<int>(param));
        return;
    case kCarryLength:
        carried_ = clipLength_;
        return;
    case kCarryLoad:
        carried_ = LoadPlugin(*reinterpret_cast<const std::string*>(param));
        return;
    default:
        return;
    }
}

// ------------------------------------------------------------ the plug-ins

template <class F> bool TRAPlayer::CallPlugin(F&& f) {
    StreamPlugin* object = currentPlugin_;
    zul::audio::ModuleRange range;
    {
        std::lock_guard guard(lock_);
        const auto slot =
            std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.object == object; });
        if (!object || slot == slots_.end() || slot->faulted) return false;
        range = slot->range;
    }
    bool ran = false;
    try {
        ran = zul::audio::CallGuarded(range, [&] { f(object); });
    } catch (...) {
        return false; // one of our own callbacks threw: the call failed, the plug-in did nothing wrong
    }
    if (!ran) PluginFaulted(object);
    return ran;
}

void TRAPlayer::PluginFaulted(StreamPlugin* object) {
    {
        std::lock_guard guard(lock_);
        for (Slot& s : slots_) {
            if (s.object != object || s.faulted) continue;
            s.faulted = true;
            loadedKinds_.erase(std::remove(loadedKinds_.begin(), loadedKinds_.end(), s.kind),
                               loadedKinds_.end());
        }
        if (raPlugin_ == object) raPlugin_ = nullptr;
        if (nsPlugin_ == object) nsPlugin_ = nullptr;
        if (!raPlugin_ && !nsPlugin_) pluginLoaded_ = false;
    }
    StreamPlugin* expected = object;
    currentPlugin_.compare_exchange_strong(expected, nullptr);
    (void)PostMainMessageBoxNum(0, 1001, 0, -1);
}

bool TRAPlayer::CurrentIs(const char* kind) const {
    StreamPlugin* current = currentPlugin_;
    if (!current) return false;
    std::lock_guard guard(lock_);
    return current == (std::strcmp(kind, "RA") == 0 ? raPlugin_ : nsPlugin_);
}

int TRAPlayer::LoadPlugin(const std::string& kind) {
    if (!OnOwnThread()) return static_cast<int>(Carry(kCarryLoad, reinterpret_cast<LPARAM>(&kind)));
    if (kind != "RA" && kind != "NS") return -1;
    const std::string path = ipath("#\\Plugins").str() + "\\" + zul::plugins::StreamLibraryName(kind);
    // A library marked as expired is fetched afresh; the mark is cleared once
    // it is gone, so that the next run does not fetch it once more.
    TIOption redownload = DownloadableOption(kind, "_ReDownload");
    if (redownload.GetText() == "Yes" && (DeleteFileA(path.c_str()) || !FileExists(path)))
        redownload.SetText("No");
    if (!FileExists(path)) {
        if (const StreamPluginDownload download = g_download) download(kind);
        pluginLoaded_ = FileExists(path);
        if (!pluginLoaded_) return -1;
        DownloadableOption(kind, "_Name").SetText(kind == "RA" ? "Real Media" : "Microsoft MediaPlayer");
        DownloadableOption(kind, "_Enabled").SetText("Yes");
    }
    HMODULE library = LoadLibraryA(path.c_str());
    const auto entry = library ? reinterpret_cast<StreamPluginInterfaceFn>(
                                     reinterpret_cast<void*>(GetProcAddress(library, "PluginInterface")))
                               : nullptr;
    const zul::audio::ModuleRange range = zul::audio::RangeOfModule(library);
    StreamPlugin* object = nullptr;
    bool answered = false;
    if (entry) {
        int r = -1;
        const bool ran =
            zul::audio::CallGuarded(range, [&] { r = entry(&TRAPlayer::PluginStatus, this, &object); });
        answered = ran && r != -1 && object;
        if (!ran) (void)PostMainMessageBoxNum(0, 1001, 0, -1);
    }
    if (!answered) object = nullptr;
    if (answered) pluginLoaded_ = true;
    {
        std::lock_guard guard(lock_);
        if (answered) slots_.push_back({kind, library, range, object, false});
        (kind == "RA" ? raPlugin_ : nsPlugin_) = object;
    }
    currentPlugin_ = object;
    if (object && kind == "NS") {
        std::uint32_t volume = 0;
        if (GetMixerVolume(kWaveOutLine, volume))
            (void)CallPlugin([&](StreamPlugin* p) { p->table->setDefaultVolume(p, volume); });
    }
    return 0;
}

bool TRAPlayer::CanPlay(const std::string& type, const std::string*) {
    const std::string kind = StreamKindOf(type);
    if (kind.empty()) return false;
    if (DownloadableOption(kind, "_Enabled").GetText() != "Yes") return false;
    {
        std::lock_guard guard(lock_);
        for (const Slot& s : slots_)
            if (s.kind == kind && s.faulted) return false;
        if (std::find(loadedKinds_.begin(), loadedKinds_.end(), kind) != loadedKinds_.end()) {
            currentPlugin_ = kind == "RA" ? raPlugin_ : nsPlugin_;
            return true;
        }
    }
    if (LoadPlugin(kind) == -1) return false;
    std::lock_guard guard(lock_);
    loadedKinds_.push_back(kind);
    return true;
}

// -------------------------------------------------------------- operations

int TRAPlayer::Open(const std::string& location) {
    return static_cast<int>(Carry(kCarryOpen, reinterpret_cast<LPARAM>(&location)));
}

int TRAPlayer::OpenHere(const std::string& location) {
    (void)MainMessageBoxNum(0, 12, 0, -1);
    {
        std::lock_guard guard(lock_);
        location_ = location;
    }
    const bool local = !IsNetworkPath(location);
    if (!local && !zul::net::IsURL(location)) return -1; // another user's list
    if (!pluginLoaded_ || !Current()) {
        errorText_ = kNotFound;
        return -1;
    }
    const TProxySettings proxy(kProxyHTTP, -1);
    int r = -1;
    if (!CallPlugin([&](StreamPlugin* p) {
            r = p->table->setProxy(p, proxy.Use ? 1 : 0, proxy.HTTPAddress.c_str(), proxy.HTTPPort);
        }) ||
        r != 0) {
        errorText_ = kNoProxy;
        started_ = false;
        return -1;
    }
    r = -1;
    const bool ran =
        CallPlugin([&](StreamPlugin* p) { r = p->table->open(p, location.c_str(), local ? 1 : 0); });
    started_ = false;
    if (!ran || r != 0) {
        errorText_ = kCannotOpen;
        return -1;
    }
    return 0;
}

int TRAPlayer::Play() {
    return static_cast<int>(Carry(kCarryPlay, 0));
}

int TRAPlayer::PlayHere() {
    if (!Current()) return -1;
    const bool ra = CurrentIs("RA");
    int r = -1;
    if (CallPlugin([&](StreamPlugin* p) { r = p->table->play(p); }) && r == 0) {
        paused_ = false;
        stopped_ = false;
        stoppedMark_ = false;
        return 0;
    }
    errorText_ = kCannotPlay;
    if (ra) {
        errorText_ += kExpired;
        DownloadableOption("RA", "_ReDownload").SetText("Yes");
    }
    return -1;
}

void TRAPlayer::Pause() {
    (void)Carry(kCarryPause, 0);
}

void TRAPlayer::PauseHere() {
    if (!Current()) return;
    if (paused_) {
        (void)CallPlugin([](StreamPlugin* p) { (void)p->table->play(p); });
        paused_ = false;
    } else if (!stopped_) {
        (void)CallPlugin([](StreamPlugin* p) { p->table->pause(p); });
        paused_ = true;
    }
    stopped_ = false;
}

void TRAPlayer::Stop() {
    (void)Carry(kCarryStop, 0);
}

void TRAPlayer::StopHere() {
    if (!Current()) return;
    stoppedMark_ = true;
    (void)CallPlugin([](StreamPlugin* p) { p->table->stop(p); });
    stopped_ = true;
    paused_ = false;
    EndProgress();
    SetStatusCode(kStatusNone);
    Send(kNotifyStopped);
}

void TRAPlayer::Close() {
    if (OnOwnThread()) {
        NotifyHandler(kCarryClose, 0);
        return;
    }
    (void)Carry(kCarryClose, 0);
    // The plug-in's own threads settle meanwhile.
    Sleep(100);
}

void TRAPlayer::AppTerminated() {
    if (CurrentIs("NS")) (void)CallPlugin([](StreamPlugin* p) { p->table->programEnds(p); });
}

PlayTime TRAPlayer::GetPlayLength() {
    return MillisecondsToHMS(static_cast<std::uint32_t>(GetPlayLengthUnits()));
}

int TRAPlayer::GetPlayLengthUnits() {
    return static_cast<int>(Carry(kCarryLength, 0));
}

PlayTime TRAPlayer::GetCurPosition() {
    return MillisecondsToHMS(static_cast<std::uint32_t>(GetCurPositionUnits()));
}

int TRAPlayer::GetCurPositionUnits() {
    return static_cast<int>(Carry(kCarryPosition, 0));
}

int TRAPlayer::PositionHere() {
    int position = -1;
    if (!CallPlugin([&](StreamPlugin* p) { position = p->table->getPosition(p); })) return -1;
    return position;
}

void TRAPlayer::SetCurPosition(int position) {
    if (stopped_) return;
    (void)Carry(kCarrySeek, static_cast<LPARAM>(position));
}

void TRAPlayer::SeekHere(int position) {
    if (CallPlugin([&](StreamPlugin* p) { p->table->seek(p, position); })) stopped_ = false;
}

// ------------------------------------------------------------------ volume

void TRAPlayer::SetDefaultVolume(std::uint32_t packed) {
    if (CurrentIs("NS")) {
        (void)CallPlugin([&](StreamPlugin* p) { p->table->setDefaultVolume(p, packed); });
        return;
    }
    if (CurrentIs("RA")) return;
    SetMixerVolume(kWaveOutLine, packed);
}

void TRAPlayer::GetVolume(std::uint16_t& mono, std::uint32_t& packed) {
    if (CurrentIs("NS")) {
        (void)CallPlugin([&](StreamPlugin* p) { p->table->getVolume(p, &mono, &packed); });
        return;
    }
    std::uint32_t v = 0;
    if (!GetMixerVolume(kWaveOutLine, v)) return;
    packed = v;
    mono = zul::audio::MonoOfPacked(v);
}

void TRAPlayer::SetVolume(std::uint16_t mono, std::uint32_t packed) {
    if (CurrentIs("NS")) {
        (void)CallPlugin([&](StreamPlugin* p) { p->table->setVolume(p, mono, packed); });
        return;
    }
    SetMixerVolume(kWaveOutLine, packed ? packed : zul::audio::PackMono(mono));
}

void TRAPlayer::SetMute() {
    if (CurrentIs("NS"))
        (void)CallPlugin([](StreamPlugin* p) { p->table->mute(p); });
    else
        SetMixerMute(kWaveOutLine, true);
}

void TRAPlayer::ResetMute() {
    if (CurrentIs("NS"))
        (void)CallPlugin([](StreamPlugin* p) { p->table->unmute(p); });
    else
        SetMixerMute(kWaveOutLine, false);
}

bool TRAPlayer::IsMuted() {
    if (CurrentIs("NS")) {
        std::uint8_t muted = 0;
        (void)CallPlugin([&](StreamPlugin* p) { muted = p->table->isMuted(p); });
        return muted != 0;
    }
    bool muted = false;
    return GetMixerMute(kWaveOutLine, muted) && muted;
}

// ------------------------------------------------------------- file types

void TRAPlayer::GetSupportedExtensions(std::vector<std::string>& list) {
    for (const char* e : {"SMI", "SMIL", "RAM", "RMM",  "RA",   "RM",  "RMI", "AVI", "MPEG", "MPG", "MPE",
                          "MPV", "1MV",  "MP2", "MPV2", "MP2V", "MPA", "MOV", "QT",  "ASX",  "ASF"})
        list.emplace_back(e);
}

std::string TRAPlayer::GetSupportedExtensions() {
    return "*.SMI;*.SMIL;*.RAM;*.RMM;*.RA;*.RM;*.RMI;*.ASX;*.ASF;*.AVI;*.MPEG;*.MPG;*.MPE;*.MPV;*.1MV;*.MP2;"
           "*.MPV2;*.MP2V;*.MPA;*.MOV;*.QT";
}

std::string TRAPlayer::GetSupportedFilesFilter() {
    return "SMIL File Format (*.SMI;*.SMIL)|*.SMI;*.SMIL|RAM Meta File (*.RAM;*.RMM)|*.RAM;*.RMM|"
           "RealMedia Files (*.RA;*.RM;*.RMI)|*.RA;*.RM;*.RMI|Net Show Files (*.ASX;*.ASF)|*.ASX;*.ASF|"
           "Video file (*.AVI)|*.AVI|Movie File (*.MPEG;*.MPG;*.MPE;*.MPV;*.1MV;*.MP2;*.MPV2;*.MP2V;*.MPA)|"
           "*.MPEG;*.MPG;*.MPE;*.MPV;*.1MV;*.MP2;*.MPV2;*.MP2V;*.MPA|Quick Time file (*.MOV;*.QT)|*.MOV;*.QT";
}

void TRAPlayer::GetSupportedStreamExtensions(std::vector<std::string>& list) {
    for (const char* e : {"SMI", "SMIL", "RAM", "RMM", "RA", "RM", "RMI", "MPEG", "ASX", "ASF"})
        list.emplace_back(e);
}

std::string TRAPlayer::GetSupportedStreamExtensions() {
    return "*.SMI;*.SMIL;*.RAM;*.RMM;*.RA;*.RM;*.RMI;*.ASX;*.ASF;audio/x-pn-realaudio;video/x-ms-asf";
}

std::string TRAPlayer::GetSupportedStreamsFilter() {
    return "SMIL File Format (*.SMI;*.SMIL)|*.SMI;*.SMIL|RAM Meta File (*.RAM;*.RMM)|*.RAM;*.RMM|"
           "RealMedia Files (*.RA;*.RM;*.RMI;audio/x-pn-realaudio)|*.RA;*.RM;*.RMI|"
           "Net Show Files (*.ASX;*.ASF)|*.ASX;*.ASF;video/x-ms-asf";
}

void TRAPlayer::GetSupportedContentTypes(std::vector<std::string>& list) {
    list.emplace_back("audio/x-pn-realaudio");
    list.emplace_back("video/x-ms-asf");
}

std::string TRAPlayer::GetFormatTag() {
    if (CurrentIs("RA")) return "RM";
    if (CurrentIs("NS")) return "WM";
    return {};
}

std::string TRAPlayer::GetDescriptionFromFile(const std::string& location) {
    if (Current()) {
        for (int i = 0; i < kTitleTries; ++i) {
            char buffer[kTitleSize] = {};
            int r = -1;
            if (!CallPlugin([&](StreamPlugin* p) { r = p->table->getTitle(p, buffer, kTitleSize); })) break;
            buffer[kTitleSize - 1] = '\0';
            if (r != -1 && buffer[0]) {
                std::lock_guard guard(lock_);
                title_ = buffer;
                return title_;
            }
            Sleep(kTitlePauseMs); // the plug-in learns the title from its source meanwhile
        }
    }
    const auto cut = location.find_last_of('\\');
    return cut == std::string::npos ? location : location.substr(cut + 1);
}

// ------------------------------------------------------ status and texts

void TRAPlayer::Send(int code, LPARAM param) {
    if (notifyWindow_) SendMessageA(notifyWindow_, WM_PLAYER_NOTIFY, static_cast<WPARAM>(code), param);
}

void TRAPlayer::SetStatusCode(int code) {
    if (AudioPlayerHost* host = GetAudioPlayerHost()) host->SetStatusCode(code);
}

void TRAPlayer::ResetStatusCode(int code) {
    if (AudioPlayerHost* host = GetAudioPlayerHost()) host->ResetStatusCode(code);
}

void TRAPlayer::SetStatusValue(const std::string& name, const std::string& value) {
    if (AudioPlayerHost* host = GetAudioPlayerHost()) host->SetStatusValue(name, value);
}

TIUndefProgress* TRAPlayer::Progress() {
    AudioPlayerHost* host = GetAudioPlayerHost();
    return host ? host->PaneProgress() : nullptr;
}

void TRAPlayer::EndProgress() {
    std::lock_guard guard(progressLock_);
    if (progressSlot_ == -1) return;
    if (TIUndefProgress* progress = Progress()) {
        (void)progress->SetText1("", progressSlot_);
        progress->End(progressSlot_);
    }
    progressSlot_ = -1;
}

void TRAPlayer::TakeProgress(const std::string& text) {
    std::lock_guard guard(progressLock_);
    TIUndefProgress* progress = Progress();
    if (progressSlot_ != -1 || !progress) return;
    progress->Start();
    progressSlot_ = progress->SetText1(text, -1);
}

void TRAPlayer::ShowProgress(const std::string& text) {
    std::lock_guard guard(progressLock_);
    TIUndefProgress* progress = Progress();
    if (progressSlot_ != -1 && progress) (void)progress->SetText1(text, progressSlot_);
}

void ZUL_PLUGIN_CALL TRAPlayer::PluginStatus(void* player, int event, const StreamStatusRecord* record) {
    auto* self = static_cast<TRAPlayer*>(player);
    if (!self) return;
    // Nothing of ours is let out into the plug-in's frames.
    try {
        std::string url;
        {
            std::lock_guard guard(self->lock_);
            url = self->url_;
        }
        switch (event) {
        case kStreamPosition: {
            if (self->stoppedMark_ || !record) return;
            self->EndProgress();
            self->ResetStatusCode(kStatusConnecting);
            self->ResetStatusCode(kStatusBuffering);
            self->SetStatusCode(kStatusSong);
            self->paused_ = false;
            if (!self->started_) {
                ResetGleanerBlockURL(url);
                self->clipLength_ = record->clipLength;
                const PlayTime length = MillisecondsToHMS(static_cast<std::uint32_t>(record->clipLength));
                self->Send(kNotifyStarted, reinterpret_cast<LPARAM>(length.data()));
                self->started_ = true;
            }
            const PlayTime position = MillisecondsToHMS(static_cast<std::uint32_t>(record->position));
            self->Send(kNotifyPosition, reinterpret_cast<LPARAM>(position.data()));
            return;
        }
        case kStreamEndOfClip:
        case kStreamStopped:
            ResetGleanerBlockURL(url);
            self->EndProgress();
            self->SetStatusCode(kStatusNone);
            self->Send(event == kStreamEndOfClip ? kNotifyItemEnded : kNotifyStopped);
            return;
        case kStreamPaused:
            self->paused_ = true;
            self->Send(kNotifyPaused);
            return;
        case kStreamIgnored:
            return;
        case kStreamBuffering: {
            if (!record) return;
            ResetGleanerBlockURL(url);
            const int percent = record->percent;
            self->TakeProgress("Buffering");
            self->ShowProgress(zul::plugins::BufferingText(percent));
            self->ResetStatusCode(kStatusConnecting);
            self->ResetStatusCode(kStatusSong);
            self->SetStatusCode(kStatusBuffering);
            self->SetStatusValue("perc", std::to_string(percent));
            return;
        }
        case kStreamContacting: {
            if (!record) return;
            const std::string text = TextOf(record->statusText);
            self->TakeProgress(text);
            self->SetStatusCode(kStatusConnecting);
            self->SetStatusValue("host", zul::plugins::HostOfStatus(text));
            return;
        }
        case kStreamLocationOpened: {
            if (!record) return;
            const std::string opened = TextOf(record->text);
            {
                std::lock_guard guard(self->lock_);
                self->url_ = opened;
            }
            SetGleanerBlockURL(opened, 0);
            return;
        }
        default:
            ResetGleanerBlockURL(url);
            return;
        }
    } catch (...) {
    }
}

// ------------------------------------------------------------ what it holds

std::string TRAPlayer::Url() const {
    std::lock_guard guard(lock_);
    return url_;
}

std::string TRAPlayer::Title() const {
    std::lock_guard guard(lock_);
    return title_;
}

int TRAPlayer::ProgressSlot() const {
    std::lock_guard guard(progressLock_);
    return progressSlot_;
}

std::vector<std::string> TRAPlayer::LoadedKinds() const {
    std::lock_guard guard(lock_);
    return loadedKinds_;
}

std::vector<std::string> TRAPlayer::FaultedKinds() const {
    std::lock_guard guard(lock_);
    std::vector<std::string> out;
    for (const Slot& s : slots_)
        if (s.faulted) out.push_back(s.kind);
    return out;
}

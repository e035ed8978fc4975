#include "audio/media_player_win.h"

#include <mmsystem.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "audio/audio_messages.h"
#include "audio/media_opener_win.h"
#include "audio/mixer_lines_win.h"
#include "audio/player_thread_win.h"
#include "audio/player_text.h"
#include "audio/redirector_win.h"
#include "audio/sfx_win.h"
#include "core/message_form_win.h"

using zul::audio::PlayTime;

namespace {

constexpr int kOpen = 13, kPlay = 14, kClose = 15, kStop = 16, kPause = 17, kSetPosition = 19,
              kGetLength = 20;
// The sender waits for the main thread at most this long; a time-out fails the call.
constexpr UINT kSendWaitMs = 15000;

CDOptionsReader g_cdOptions = nullptr;

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool FileExists(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Another user's shared file or a URL: fetched into the cache first.
bool IsNetworkLocation(const std::string& location) {
    const auto opener = zul::audio::GetMediaOpener();
    return opener && opener->IsRemote(location);
}

PlayTime WholeSeconds(DWORD ms, bool zeroIsOne) {
    std::uint32_t s = ms / 1000;
    if (zeroIsOne && s % 60 == 0) ++s;
    return zul::audio::MillisecondsToHMS(s * 1000);
}

// The packed volume from the front: 0 means the mono word in both channels.
std::uint32_t Packed(std::uint16_t mono, std::uint32_t packed) {
    return packed ? packed : zul::audio::PackMono(mono);
}

// The front player's sample path for the redirector's recorded blocks.
void RedirectorSamples(std::int16_t** data, std::int32_t* count, std::int32_t bytesPerSample,
                       std::int32_t channels, std::int32_t bitRate, std::int32_t sampleRate) {
    TAudioPlayer* front = AudioPlayer;
    if (!front) return;
    TSampleBlock block{*data, *count, bitRate, channels, sampleRate, bytesPerSample * 8};
    front->ProcessSamples(block);
}

} // namespace

void SetCDOptionsReader(CDOptionsReader reader) {
    g_cdOptions = reader;
}

TPlayer_Media::TPlayer_Media(HWND front) : TAudioPlayer(front, true) {
    kind_ = kKindMediaControl;
    mainThread_ = GetWindowThreadProcessId(GetHandle(), nullptr);
}

TPlayer_Media::~TPlayer_Media() {
    if (HandleAllocated()) KillTimer(GetHandle(), kTimerId);
    reader_.reset();
    if (redirector_) redirector_->Stop();
    redirector_.reset();
    CloseDevice();
}

int TPlayer_Media::DeviceKindOf(const std::string& location) {
    const std::size_t dot = location.rfind('.');
    const std::string ext = Upper(dot == std::string::npos ? std::string() : location.substr(dot + 1));
    if (ext == "MID" || ext == "RMI") return kSequencer;
    if (ext == "CDA") return kCDAudio;
    return kNone;
}

int TPlayer_Media::CDTrackOf(const std::string& location) {
    std::string name = location.substr(
        location.find_last_of("\\/") == std::string::npos ? 0 : location.find_last_of("\\/") + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    if (name.size() <= 5) return 1;
    const std::string digits = name.substr(5);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 1;
    return std::atoi(digits.c_str());
}

// ------------------------------------------------------------------ device

DWORD TPlayer_Media::Command(UINT msg, DWORD flags, void* params) {
    if (!device_) return lastError_ = MCIERR_INVALID_DEVICE_ID;
    lastError_ = mciSendCommandA(device_, msg, flags, reinterpret_cast<DWORD_PTR>(params));
    return lastError_;
}

DWORD TPlayer_Media::Status(DWORD item, DWORD track) const {
    if (!device_) return 0;
    MCI_STATUS_PARMS p{};
    p.dwItem = item;
    p.dwTrack = track;
    DWORD flags = MCI_STATUS_ITEM | MCI_WAIT | (track ? MCI_TRACK : 0);
    if (mciSendCommandA(device_, MCI_STATUS, flags, reinterpret_cast<DWORD_PTR>(&p)) != 0) return 0;
    return static_cast<DWORD>(p.dwReturn);
}

int TPlayer_Media::Mode() const {
    return device_ ? static_cast<int>(Status(MCI_STATUS_MODE)) : MCI_MODE_NOT_READY;
}

bool TPlayer_Media::Ready() const {
    return device_ != 0 && Mode() != MCI_MODE_NOT_READY;
}

std::string TPlayer_Media::ErrorMessage(DWORD error) const {
    char text[256] = {};
    if (!mciGetErrorStringA(error, text, sizeof text)) return "MCI error " + std::to_string(error);
    return text;
}

void TPlayer_Media::CloseDevice() {
    if (!device_) return;
    mciSendCommandA(device_, MCI_CLOSE, MCI_WAIT, 0);
    device_ = 0;
}

void TPlayer_Media::Send(int code, LPARAM param) {
    if (notifyWindow_) SendMessageA(notifyWindow_, WM_PLAYER_NOTIFY, static_cast<WPARAM>(code), param);
}

void TPlayer_Media::EnableTimer(bool on) {
    if (!HandleAllocated()) return;
    if (on)
        SetTimer(GetHandle(), kTimerId, kTimerMs, nullptr);
    else
        KillTimer(GetHandle(), kTimerId);
    timerEnabled_ = on;
}

int TPlayer_Media::LineKind() const {
    switch (deviceKind_) {
    case kSequencer:
        return 3;
    case kAutoSelect:
        return 1;
    case kCDAudio:
        return redirector_ && redirector_->GetState() == TCDRedirector::kRecordingAndPlaying ? 1 : 2;
    default:
        return -1;
    }
}

// ------------------------------------------------------ main-thread carrying

LRESULT TPlayer_Media::OnMainThread(int code, LPARAM param, LRESULT (TPlayer_Media::*op)(LPARAM)) {
    if (inMainThreadCall_ || GetCurrentThreadId() == mainThread_) {
        const bool was = inMainThreadCall_;
        inMainThreadCall_ = true;
        const LRESULT r = (this->*op)(param);
        inMainThreadCall_ = was;
        return r;
    }
    DWORD_PTR result = static_cast<DWORD_PTR>(-1);
    if (!SendMessageTimeoutA(GetHandle(), WM_PLAYER_NOTIFY, static_cast<WPARAM>(code), param, SMTO_NORMAL,
                             kSendWaitMs, &result))
        return -1;
    return static_cast<LRESULT>(result);
}

LRESULT TPlayer_Media::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PLAYER_NOTIFY) {
        inMainThreadCall_ = true;
        LRESULT r = 0;
        switch (static_cast<int>(wParam)) {
        case kOpen:
            r = DoOpen(lParam);
            break;
        case kPlay:
            r = DoPlay(lParam);
            break;
        case kClose:
            r = DoClose(lParam);
            break;
        case kStop:
            r = DoStop(lParam);
            break;
        case kPause:
            r = DoPause(lParam);
            break;
        case kSetPosition:
            r = DoSetPosition(lParam);
            break;
        case kGetLength:
            r = DoGetPlayLength(lParam);
            break;
        default:
            NotifyHandler(wParam, lParam);
            break;
        }
        inMainThreadCall_ = false;
        return r;
    }
    if (msg == WM_TIMER && wParam == kTimerId) {
        TimerTick();
        return 0;
    }
    if (msg == MM_MCINOTIFY) {
        // A play that ran to its end reports success once the device stopped.
        if (static_cast<UINT>(lParam) != device_) return 0; // a device closed since
        if (wParam == MCI_NOTIFY_SUCCESSFUL && timerEnabled_) hasPlayed_ = true;
        MediaPlayerNotify();
        return 0;
    }
    return TAudioPlayer::Dispatch(msg, wParam, lParam);
}

void TPlayer_Media::NotifyHandler(WPARAM, LPARAM) {}

// ------------------------------------------------------------ operations

int TPlayer_Media::Open(const std::string& location) {
    if (DeviceKindOf(location) != kCDAudio && !IsNetworkLocation(location) && !FileExists(location)) {
        errorText_ = "File not found!";
        return -1;
    }
    return static_cast<int>(OnMainThread(kOpen, reinterpret_cast<LPARAM>(&location), &TPlayer_Media::DoOpen));
}

LRESULT TPlayer_Media::DoOpen(LPARAM param) {
    const std::string location = *reinterpret_cast<const std::string*>(param);
    (void)MainMessageBoxNum(0, 11, 0, -1);
    DropPending();
    const auto opener = zul::audio::GetMediaOpener();
    if (opener && opener->IsRemote(location)) {
        // The device opens the cached copy once the fetch has it whole.
        location_ = location;
        networkPending_ = true;
        opener->SetForceCache(true);
        reader_ = std::make_unique<zul::net::TMFileStream>(opener->ReaderOwner());
        opener->ClearStreamFailure();
        if (opener->Open(location, reader_.get()) != 0)
            reader_.reset();
        else
            (void)reader_->Seek(0, 0);
        return 0;
    }
    location_ = location;
    const int kind = DeviceKindOf(location);
    if (kind != kCDAudio && !FileExists(location)) {
        errorText_ = "File not found!";
        return -1;
    }
    CloseDevice();
    if (kind == kSequencer && midiOutGetNumDevs() == 0) {
        // The sequencer would open and then never move.
        errorText_ = "No MIDI output device";
        deviceKind_ = kNone;
        return -1;
    }
    deviceKind_ = kind == kNone ? kAutoSelect : kind;
    MCI_OPEN_PARMSA p{};
    DWORD flags = MCI_WAIT;
    if (deviceKind_ == kCDAudio) {
        p.lpstrDeviceType = "cdaudio";
        flags |= MCI_OPEN_TYPE;
    } else {
        p.lpstrElementName = location_.c_str();
        flags |= MCI_OPEN_ELEMENT;
        if (deviceKind_ == kSequencer) {
            p.lpstrDeviceType = "sequencer";
            flags |= MCI_OPEN_TYPE;
        }
    }
    lastError_ = mciSendCommandA(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&p));
    if (lastError_ != 0) {
        errorText_ = ErrorMessage(lastError_);
        device_ = 0;
        deviceKind_ = kNone;
        return -1;
    }
    device_ = p.wDeviceID;
    MCI_SET_PARMS t{};
    t.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    Command(MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, &t);
    lastError_ = 0;
    if (deviceKind_ == kCDAudio) {
        SelectCDTrack(location_);
        DropRedirector();
        if (g_cdOptions)
            g_cdOptions(cdSfx_, cdVis_);
        else
            cdSfx_ = cdVis_ = false;
    }
    closed_ = false;
    hasPlayed_ = false;
    return 0;
}

void TPlayer_Media::SelectCDTrack(const std::string& location) {
    const int mode = Mode();
    if (mode == MCI_MODE_PLAY || mode == MCI_MODE_SEEK || mode == MCI_MODE_PAUSE)
        Command(MCI_STOP, MCI_WAIT, nullptr);
    held_ = false;
    cdTrack_ = CDTrackOf(location);
    trackStart_ = Status(MCI_STATUS_POSITION, static_cast<DWORD>(cdTrack_));
    from_ = trackStart_ + 500;
    to_ = 0;
    for (int t = 1; t <= cdTrack_; ++t)
        to_ += Status(MCI_STATUS_LENGTH, static_cast<DWORD>(t));
}

int TPlayer_Media::Play() {
    return static_cast<int>(OnMainThread(kPlay, 0, &TPlayer_Media::DoPlay));
}

LRESULT TPlayer_Media::DoPlay(LPARAM) {
    if (networkPending_) {
        // Reported as started now; the device plays once the file is here.
        PlayTime none = {0, 0, 0};
        Send(kNotifyStarted, reinterpret_cast<LPARAM>(none.data()));
        EnableTimer(true);
        held_ = false;
        closed_ = false;
        hasPlayed_ = false;
        return 0;
    }
    const int mode = Mode();
    if (!Ready() || mode == MCI_MODE_OPEN || lastError_ != 0) return -1;
    MCI_PLAY_PARMS p{};
    p.dwCallback = reinterpret_cast<DWORD_PTR>(GetHandle());
    DWORD flags = MCI_NOTIFY;
    if (deviceKind_ == kCDAudio) {
        p.dwFrom = from_;
        p.dwTo = to_;
        flags |= MCI_FROM | MCI_TO;
    }
    if (Command(MCI_PLAY, flags, &p) != 0) {
        errorText_ = ErrorMessage(lastError_);
        return -1;
    }
    PlayTime length = GetPlayLength();
    Send(kNotifyStarted, reinterpret_cast<LPARAM>(length.data()));
    EnableTimer(true);
    held_ = false;
    closed_ = false;
    hasPlayed_ = false;
    return 0;
}

void TPlayer_Media::Pause() {
    (void)OnMainThread(kPause, 0, &TPlayer_Media::DoPause);
}

LRESULT TPlayer_Media::DoPause(LPARAM) {
    const int mode = Mode();
    if (deviceKind_ == kCDAudio) {
        if (mode == MCI_MODE_STOP) {
            MCI_PLAY_PARMS p{};
            p.dwCallback = reinterpret_cast<DWORD_PTR>(GetHandle());
            Command(MCI_PLAY, MCI_NOTIFY, &p);
            held_ = false;
        } else {
            Command(MCI_PAUSE, MCI_WAIT, nullptr);
            held_ = true;
            Send(kNotifyPaused, 0);
        }
        return 0;
    }
    if (!Ready() || mode == MCI_MODE_STOP || mode == MCI_MODE_OPEN || Failed()) return 0;
    if (mode == MCI_MODE_PAUSE) {
        MCI_PLAY_PARMS p{};
        p.dwCallback = reinterpret_cast<DWORD_PTR>(GetHandle());
        if (Command(MCI_RESUME, MCI_NOTIFY, &p) != 0) Command(MCI_PLAY, MCI_NOTIFY, &p);
    } else if (mode == MCI_MODE_PLAY) {
        MCI_GENERIC_PARMS p{};
        p.dwCallback = reinterpret_cast<DWORD_PTR>(GetHandle());
        Command(MCI_PAUSE, MCI_NOTIFY, &p);
    }
    return 0;
}

void TPlayer_Media::Stop() {
    (void)OnMainThread(kStop, 0, &TPlayer_Media::DoStop);
}

LRESULT TPlayer_Media::DoStop(LPARAM) {
    DropPending();
    if (closed_) {
        held_ = true;
        return 0;
    }
    const int mode = Mode();
    if (!Ready() || mode == MCI_MODE_OPEN || Failed()) return 0;
    held_ = true;
    Command(MCI_STOP, MCI_WAIT, nullptr);
    MCI_SEEK_PARMS s{};
    if (deviceKind_ == kCDAudio) {
        s.dwTo = trackStart_;
        Command(MCI_SEEK, MCI_TO | MCI_WAIT, &s);
    } else {
        Command(MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, &s);
    }
    Send(kNotifyStopped, 0);
    if (deviceKind_ == kCDAudio && redirector_) {
        redirector_->Stop();
        Send(kNotifyVolume, 0);
    }
    return 0;
}

void TPlayer_Media::Close() {
    (void)OnMainThread(kClose, 0, &TPlayer_Media::DoClose);
}

LRESULT TPlayer_Media::DoClose(LPARAM) {
    DropPending();
    if (closed_) {
        EnableTimer(false);
        return 0;
    }
    if (Ready()) {
        Command(MCI_STOP, MCI_WAIT, nullptr);
        held_ = false;
    }
    CloseDevice();
    if (deviceKind_ == kCDAudio) DropRedirector();
    deviceKind_ = kNone;
    EnableTimer(false);
    closed_ = true;
    return 0;
}

void TPlayer_Media::DropPending() {
    if (!networkPending_) return;
    reader_.reset();
    networkPending_ = false;
}

void TPlayer_Media::DropRedirector() {
    if (!redirector_) return;
    redirector_->Stop();
    redirector_.reset();
    Send(kNotifyVolume, 0);
}

// ---------------------------------------------------------- lengths, places

PlayTime TPlayer_Media::GetPlayLength() {
    if (!inMainThreadCall_ && GetCurrentThreadId() != mainThread_) {
        PlayTime t = {0, 0, 0};
        (void)OnMainThread(kGetLength, reinterpret_cast<LPARAM>(t.data()), &TPlayer_Media::DoGetPlayLength);
        return t;
    }
    PlayTime t = {0, 0, 0};
    (void)DoGetPlayLength(reinterpret_cast<LPARAM>(t.data()));
    return t;
}

LRESULT TPlayer_Media::DoGetPlayLength(LPARAM out) {
    auto* t = reinterpret_cast<std::uint8_t*>(out);
    t[0] = t[1] = t[2] = 0;
    if (!Ready() || Failed()) return 0;
    const DWORD ms = deviceKind_ == kCDAudio ? Status(MCI_STATUS_LENGTH, static_cast<DWORD>(cdTrack_))
                                             : Status(MCI_STATUS_LENGTH);
    const PlayTime p = WholeSeconds(ms, true);
    std::copy(p.begin(), p.end(), t);
    return 0;
}

int TPlayer_Media::GetPlayLengthUnits() {
    if (!Ready() || Failed()) return 0;
    return static_cast<int>(deviceKind_ == kCDAudio ? Status(MCI_STATUS_LENGTH, static_cast<DWORD>(cdTrack_))
                                                    : Status(MCI_STATUS_LENGTH));
}

int TPlayer_Media::GetCurPositionUnits() {
    if (networkPending_ || !Ready() || Failed()) return 0;
    const DWORD pos = Status(MCI_STATUS_POSITION);
    return static_cast<int>(deviceKind_ == kCDAudio ? pos - trackStart_ : pos);
}

PlayTime TPlayer_Media::GetCurPosition() {
    return WholeSeconds(static_cast<DWORD>(GetCurPositionUnits()), false);
}

void TPlayer_Media::SetCurPosition(int position) {
    (void)OnMainThread(kSetPosition, position, &TPlayer_Media::DoSetPosition);
}

LRESULT TPlayer_Media::DoSetPosition(LPARAM position) {
    const int mode = Mode();
    if (!Ready() || mode == MCI_MODE_STOP || mode == MCI_MODE_OPEN || Failed()) return 0;
    MCI_PLAY_PARMS p{};
    p.dwCallback = reinterpret_cast<DWORD_PTR>(GetHandle());
    p.dwFrom = static_cast<DWORD>(position) + (deviceKind_ == kCDAudio ? trackStart_ : 0);
    DWORD flags = MCI_NOTIFY | MCI_FROM;
    if (deviceKind_ == kCDAudio) {
        from_ = p.dwFrom;
        p.dwTo = to_;
        flags |= MCI_TO;
    }
    Command(MCI_PLAY, flags, &p); // failures ignored
    return 0;
}

void TPlayer_Media::Step(int amount) {
    MCI_VD_STEP_PARMS p{};
    p.dwFrames = static_cast<DWORD>(amount);
    Command(MCI_STEP, MCI_VD_STEP_FRAMES | MCI_WAIT, &p);
}

// ------------------------------------------------------------------ volume

void TPlayer_Media::GetVolume(std::uint16_t& mono, std::uint32_t& packed) {
    const int line = LineKind();
    if (line < 0) return;
    std::uint32_t v = 0;
    if (!GetMixerVolume(line, v)) return;
    packed = v;
    mono = static_cast<std::uint16_t>(std::max(v >> 16, v & 0xFFFF));
}

void TPlayer_Media::SetVolume(std::uint16_t mono, std::uint32_t packed) {
    const int line = LineKind();
    if (line >= 0) (void)SetMixerVolume(line, Packed(mono, packed));
}

void TPlayer_Media::SetMute() {
    const int line = LineKind();
    if (line >= 0) (void)SetMixerMute(line, true);
}

void TPlayer_Media::ResetMute() {
    const int line = LineKind();
    if (line >= 0) (void)SetMixerMute(line, false);
}

bool TPlayer_Media::IsMuted() {
    bool m = false;
    const int line = LineKind();
    return line >= 0 && GetMixerMute(line, m) && m;
}

// ------------------------------------------------------------------ kinds

bool TPlayer_Media::CanPlay(const std::string& type, const std::string* location) {
    if (location && !location->empty() && !IsNetworkLocation(*location)) {
        if (!FileExists(*location)) {
            errorText_ = "Can not open specified file.";
            return false;
        }
        if (DeviceKindOf(*location) == kCDAudio) return true;
        MCI_OPEN_PARMSA p{};
        p.lpstrElementName = location->c_str();
        if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p)) != 0) {
            errorText_ = "Not supported format!";
            return false;
        }
        mciSendCommandA(p.wDeviceID, MCI_CLOSE, MCI_WAIT, 0);
        return true;
    }
    return DeviceKindOf("." + type) != kNone;
}

void TPlayer_Media::GetSupportedExtensions(std::vector<std::string>& list) {
    for (const char* e : {"WAV", "MOD", "MID", "CDA"})
        list.emplace_back(e);
}

std::string TPlayer_Media::GetSupportedFilesFilter() {
    return "Microsoft Waveform Audio Files (*.WAV)|*.WAV|Protracker Modules (*.MOD)|*.MOD|MIDI Audio Files "
           "(*.MID)|*.MID|CDDA Audio Tracks (*.CDA)|*.CDA";
}

std::string TPlayer_Media::GetDescriptionFromFile(const std::string& location) {
    const std::size_t slash = location.rfind('\\');
    return slash == std::string::npos ? location : location.substr(slash + 1);
}

// --------------------------------------------------------- timer, notify

void TPlayer_Media::RedirectionUpkeep() {
    const bool effects = SFXEngine && SFXEngine->IsAnyEffectOn();
    if (cdSfx_ && redirector_) {
        const int s = redirector_->GetState();
        if ((s == TCDRedirector::kRecordingAndPlaying && !effects) ||
            (s == TCDRedirector::kRecording && effects))
            DropRedirector();
    }
    if (!redirector_) {
        redirector_ =
            std::make_unique<TCDRedirector>(GetModuleHandleA(nullptr), &RedirectorSamples, cdSfx_ && effects);
        (void)redirector_->Start();
        Send(kNotifyVolume, 0);
    }
}

void TPlayer_Media::EndTrack() {
    EnableTimer(false);
    // Reported once: a later notification of the stopped device is no new end.
    hasPlayed_ = false;
    if (held_) return;
    Send(kNotifyStopped, 0);
    Send(kNotifyItemEnded, 0);
}

void TPlayer_Media::MediaPlayerNotify() {
    switch (Mode()) {
    case MCI_MODE_STOP:
        if (deviceKind_ != kCDAudio && deviceKind_ != kSequencer && (held_ || hasPlayed_)) {
            // The timer would see the same stop: the end is reported once.
            if (held_)
                Send(kNotifyStopped, 0);
            else
                EndTrack();
        }
        break;
    case MCI_MODE_PLAY: {
        hasPlayed_ = true;
        if (deviceKind_ == kCDAudio && (cdSfx_ || cdVis_)) RedirectionUpkeep();
        PlayTime pos = GetCurPosition();
        Send(kNotifyPosition, reinterpret_cast<LPARAM>(pos.data()));
        break;
    }
    case MCI_MODE_PAUSE:
        Send(kNotifyPaused, 0);
        break;
    default:
        break;
    }
}

void TPlayer_Media::TimerTick() {
    if (networkPending_) {
        const auto opener = zul::audio::GetMediaOpener();
        if (!opener || opener->StreamFailed()) {
            EnableTimer(false);
            closed_ = true;
            DropPending();
            if (TAudioPlayerThread* thread = AudioPlayerThread.load()) (void)thread->PostTrackEnded();
            return;
        }
        if (!opener->IsCached(location_)) return;
        opener->SetStreamInUse(false);
        if (reader_) opener->ReleaseReaderStream(*reader_);
        const std::string cached = opener->CachedFilePath(location_);
        DropPending();
        if (Open(cached) != -1) (void)Play();
        return;
    }
    const int mode = Mode();
    const DWORD pos = Status(MCI_STATUS_POSITION);
    if (mode == MCI_MODE_PLAY) {
        hasPlayed_ = true;
        if (deviceKind_ == kCDAudio && (cdSfx_ || cdVis_)) {
            RedirectionUpkeep();
            if (pos > to_) {
                EndTrack();
                return;
            }
        }
        PlayTime p = GetCurPosition();
        Send(kNotifyPosition, reinterpret_cast<LPARAM>(p.data()));
        return;
    }
    if (deviceKind_ == kCDAudio) {
        if (pos > to_ || (mode == MCI_MODE_STOP && (to_ - pos < 50 || !held_))) EndTrack();
        return;
    }
    if (mode == MCI_MODE_STOP) {
        if (held_ || hasPlayed_) EndTrack();
        return;
    }
    if (deviceKind_ == kSequencer && pos >= Status(MCI_STATUS_LENGTH)) EndTrack();
}

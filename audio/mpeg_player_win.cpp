#include "audio/mpeg_player_win.h"

#include <cstring>

#include "audio/mixer_lines_win.h"
#include "audio/player_thread_win.h"
#include "audio/sound_output_win.h"

using zul::audio::PlayTime;

namespace {
constexpr int kWaveOutLine = 1;
constexpr char kCannotOpen[] = "Can not open specified file.";
constexpr char kCannotPlay[] = "Can not play specified file.";
// The decoder library's text for an output device it could not open.
constexpr char kDecoderDeviceError[] = "can not open output device";
constexpr char kDeviceInUse[] =
    "The specified device is already in use.\r\n Wait until it is free, and then try again.";

TMPEGPlayer* AsPlayer(void* user) {
    return static_cast<TMPEGPlayer*>(user);
}
TMFileStream* AsReader(void* handle) {
    return static_cast<TMFileStream*>(handle);
}
} // namespace

TMPEGPlayer::TMPEGPlayer(HWND front, const AudioPlayerOptions& options) : TAudioPlayer(front, true) {
    kind_ = kKindMpeg;
    advExts_ = zul::audio::SplitCommaText(options.advExts);
}

TMPEGPlayer::~TMPEGPlayer() {
    if (HandleAllocated()) KillTimer(GetHandle(), kTimerId);
    if (TIxaudioPlayer* d = Decoder()) {
        d->Stop();
        d->DetachUser();
    }
    // The decoder lives as long as the process: the library's threads may
    // still reach it through XaudioPlayerInstance.
    (void)decoderOwner_.release();
}

LRESULT TMPEGPlayer::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && wParam == kTimerId) {
        TimerTick();
        return 0;
    }
    if (msg == WM_PLAYER_TIMER_CONTROL) {
        if (wParam)
            SetTimer(GetHandle(), kTimerId, 200, nullptr);
        else
            KillTimer(GetHandle(), kTimerId);
        return 0;
    }
    return TAudioPlayer::Dispatch(msg, wParam, lParam);
}

// The timer belongs to the window's (main) thread; other threads ask it.
void TMPEGPlayer::EnableTimer(bool on) {
    timerEnabled_ = on;
    PostMessageA(GetHandle(), WM_PLAYER_TIMER_CONTROL, on ? 1 : 0, 0);
}

namespace {
// A reader over a file a download writes only gets its stop flag: the
// download's stream goes on.
void StopReader(TMFileStream& reader, bool ofDownload) {
    if (ofDownload)
        reader.SetStopFlag();
    else
        reader.Stop();
}
} // namespace

void TMPEGPlayer::StopCurrentReader() {
    std::lock_guard<std::mutex> g(readerLock_);
    if (currentReader_) StopReader(*currentReader_, readerOfDownload_);
}

void TMPEGPlayer::RecordStreamState(TMFileStream& reader) {
    if (reader.GetKind() != TMFileStream::kNetwork) return;
    const auto stream = reader.NetworkStream();
    if (!stream) return;
    const bool gaps = stream->SnapshotMap().blocks.size() != 1;
    hasGaps_ = gaps;
    complete_ = !gaps && stream->GetLoadedSize() == stream->GetFullSize();
}

std::string TMPEGPlayer::GetStreamFileName() {
    std::lock_guard<std::mutex> g(readerLock_);
    return streamFileName_;
}

void TMPEGPlayer::SetKeepStreamFile(bool keep) {
    std::lock_guard<std::mutex> g(readerLock_);
    if (!currentReader_ || currentReader_->GetKind() != TMFileStream::kNetwork) return;
    if (const auto stream = currentReader_->NetworkStream())
        if (stream->IsTemporary()) stream->SetKeepFile(keep);
}

void TMPEGPlayer::GetStreamState(bool& hasGaps, bool& complete) {
    {
        std::lock_guard<std::mutex> g(readerLock_);
        if (currentReader_) RecordStreamState(*currentReader_);
    }
    hasGaps = hasGaps_;
    complete = complete_;
}

void TMPEGPlayer::Send(int code, LPARAM param) {
    if (notifyWindow_) SendMessageA(notifyWindow_, WM_PLAYER_NOTIFY, static_cast<WPARAM>(code), param);
}

PlayTime TMPEGPlayer::GetPlayLength() {
    const std::int32_t d = Decoder() ? Decoder()->Duration() : 0;
    return zul::audio::MillisecondsToHMS(static_cast<std::uint32_t>(d) * 1000u);
}

int TMPEGPlayer::Open(const std::string& location) {
    if (!decoderOwner_) {
        decoderOwner_ = std::make_unique<TIxaudioPlayer>(GetModuleHandleA(nullptr));
        decoder_.store(decoderOwner_.get(), std::memory_order_release);
    }
    location_ = location;
    decoderOwner_->SetOutputBuffers(4);
    return 0;
}

int TMPEGPlayer::Play() {
    if (!Decoder()) {
        errorText_ = kCannotOpen;
        return -1;
    }
    if (Decoder()->PlayerState() == xa::kPlayerPlaying) {
        SetCurPosition(0);
        return 0;
    }
    // A reader still current while no input is open belongs to an open the
    // decoder gave up on (its library thread may still wait in it for a
    // server that went silent): end it, so the library gets to this open at once.
    if (Decoder()->InputState() == 1) StopCurrentReader();
    abandonedOpen_ = false;
    readBroken_ = false;
    MpegCallbacks cb;
    cb.open = &MpegInputOpen;
    cb.close = &MpegInputClose;
    cb.read = &MpegInputRead;
    cb.seek = &MpegInputSeek;
    cb.size = &MpegInputSize;
    cb.samples = &MpegSamples;
    if (!Decoder()->OpenInput(location_.c_str(), true, cb, this)) {
        if (Decoder()->OpenTimedOut()) {
            // Given up: the reader the library still waits in is stopped now
            // (its transfer aborted), and one it makes later is stopped as
            // soon as it is made.
            abandonedOpen_ = true;
            StopCurrentReader();
        }
        if (readBroken_) return 0;
        errorText_ = kCannotOpen;
        return -1;
    }
    if (readBroken_) {
        EnableTimer(true);
        return 0;
    }
    paused_ = false;
    // The timer (on the main thread) starts once the decoder plays: a tick
    // while the decoder is still getting there reads "stopped", and that
    // stop, reported late, would end the song's start for the front player.
    if (!Decoder()->Play()) { // false: the decoder did not reach "playing"
        const std::string last = Decoder()->LastError();
        errorText_ = last == "device busy" ? kDeviceInUse : kCannotPlay;
        // The file decoded but its sound has nowhere to go: the user is told
        // what is wrong with the output, not that the file cannot be played.
        if (last == kDecoderDeviceError) {
            const std::string why = SoundOutputFailure(GetSampleRate(), GetChannels());
            if (!why.empty()) errorText_ = why;
        }
        Stop();
        return -1;
    }
    EnableTimer(true);
    errorText_.clear();
    PlayTime len = GetPlayLength();
    Send(kNotifyStarted, reinterpret_cast<LPARAM>(len.data()));
    return 0;
}

void TMPEGPlayer::Pause() {
    if (!Decoder()) return;
    if (paused_) {
        (void)Decoder()->Play(); // resumes; the state arrives by notification
        Send(kNotifyPaused, 0);
        paused_ = false;
        EnableTimer(true);
        return;
    }
    // The ticks stop before the pause is reported: the decoder takes the pause
    // in its own time, and a tick that still read it playing would report a
    // position, which the front player takes for a resume after a pause.
    paused_ = true;
    EnableTimer(false);
    Decoder()->Pause();
    Send(kNotifyPaused, 0);
}

void TMPEGPlayer::Stop() {
    // A reader over a file a download writes only gets its stop flag.
    StopCurrentReader();
    if (Decoder()) {
        Decoder()->Stop();
        Decoder()->CloseInput();
    }
    EnableTimer(false);
    Send(kNotifyStopped, 0);
}

void TMPEGPlayer::Step(int amount) {
    if (Decoder()) Decoder()->Seek(amount, 500);
}

PlayTime TMPEGPlayer::GetCurPosition() {
    if (!Decoder()) return {0, 0, 0};
    std::uint8_t tc[4];
    Decoder()->TimeCode(tc);
    return {tc[0], tc[1], tc[2]};
}

int TMPEGPlayer::GetCurPositionUnits() {
    return Decoder() ? Decoder()->Position() : 0;
}

void TMPEGPlayer::SetCurPosition(int position) {
    if (Decoder()) Decoder()->Seek(position, 500);
}

void TMPEGPlayer::GetVolume(std::uint16_t& mono, std::uint32_t& packed) {
    std::uint32_t v = 0;
    if (!GetMixerVolume(kWaveOutLine, v)) return;
    packed = v;
    mono = zul::audio::MonoOfPacked(v);
}

void TMPEGPlayer::SetVolume(std::uint16_t mono, std::uint32_t packed) {
    SetMixerVolume(kWaveOutLine, packed ? packed : zul::audio::PackMono(mono));
}

void TMPEGPlayer::SetMute() {
    SetMixerMute(kWaveOutLine, true);
}
void TMPEGPlayer::ResetMute() {
    SetMixerMute(kWaveOutLine, false);
}
bool TMPEGPlayer::IsMuted() {
    bool m = false;
    return GetMixerMute(kWaveOutLine, m) && m;
}

bool TMPEGPlayer::IsMpegWave(const std::string& location) const {
    HANDLE f = CreateFileA(location.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    std::uint8_t header[22] = {};
    DWORD got = 0;
    const BOOL ok = ReadFile(f, header, sizeof header, &got, nullptr);
    CloseHandle(f);
    return ok && got == sizeof header && zul::audio::IsMpegWaveHeader(header);
}

bool TMPEGPlayer::CanPlay(const std::string& type, const std::string* location) {
    if (zul::audio::MpegClaimsType(type, advExts_)) return true;
    if (zul::audio::UpperAscii(type) == "WAV" && location) return IsMpegWave(*location);
    return false;
}

void TMPEGPlayer::GetSupportedExtensions(std::vector<std::string>& list) {
    for (const char* e : {"MP2", "MP3", "M3U", "PLS"})
        list.emplace_back(e);
    for (const auto& e : advExts_)
        list.push_back(e);
}

std::string TMPEGPlayer::GetSupportedExtensions() {
    return zul::audio::MpegExtensionMask(advExts_);
}
std::string TMPEGPlayer::GetSupportedFilesFilter() {
    return zul::audio::MpegFilesFilter(advExts_);
}

void TMPEGPlayer::GetSupportedStreamExtensions(std::vector<std::string>& list) {
    list.emplace_back("MP2");
    list.emplace_back("MP3");
}

std::string TMPEGPlayer::GetSupportedStreamExtensions() {
    return "*.MP2;*.MP3;audio/mpeg;audio/x-scpls";
}

std::string TMPEGPlayer::GetSupportedStreamsFilter() {
    return "MPEG Audio Files (*.MP2;*.MP3)|*.MP2;*.MP3;audio/mpeg|WinAmp Playlist files |audio/x-scpls";
}

void TMPEGPlayer::GetSupportedContentTypes(std::vector<std::string>& list) {
    list.emplace_back("audio/mpeg");
    list.emplace_back("audio/x-scpls");
}

std::string TMPEGPlayer::GetDescriptionFromFile(const std::string& location) {
    const std::string name = zul::audio::FileNameOf(location);
    if (location.rfind(".\\Network\\", 0) == 0) return name;
    // A file on a network drive is not read for its tag, nor one a download writes.
    if (const auto opener = zul::audio::GetMediaOpener();
        opener && (opener->IsNetworkPath(location) || opener->DownloadWrites(location)))
        return name;
    HANDLE f = CreateFileA(location.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return name;
    std::uint8_t tail[100] = {};
    DWORD got = 0;
    LARGE_INTEGER back;
    back.QuadPart = -128;
    const bool ok = SetFilePointerEx(f, back, nullptr, FILE_END) &&
                    ReadFile(f, tail, sizeof tail, &got, nullptr) && got == sizeof tail;
    CloseHandle(f);
    if (!ok) return name;
    const std::string title = zul::audio::Id3v1Title(tail);
    return title.empty() && !(tail[0] == 'T' && tail[1] == 'A' && tail[2] == 'G') ? name : title;
}

int TMPEGPlayer::GetSampleRate() {
    return Decoder() ? Decoder()->SampleRate() : 0;
}
int TMPEGPlayer::GetBitRate() {
    return Decoder() ? Decoder()->BitRate() : 0;
}
int TMPEGPlayer::GetChannels() {
    return Decoder() ? (Decoder()->StreamMode() == 3 ? 1 : 2) : 0;
}

void TMPEGPlayer::SetEqualizer(bool on, const std::uint8_t* bands, int count) {
    if (!Decoder() || !bands) return;
    std::uint8_t ten[10] = {};
    if (on) {
        for (int i = 0; i < 10 && i < count; ++i)
            ten[i] = bands[i];
    }
    // Switched off, the decoder's bands go flat.
    Decoder()->SetEqualizer(ten);
}

int TMPEGPlayer::BreakStreamRead() {
    if (readBroken_) return 0;
    readBroken_ = true;
    StopCurrentReader();
    return 0;
}

void TMPEGPlayer::TimerTick() {
    // A tick the window's timer gave before the player thread's word to stop
    // it arrived reads a state the player has left.
    if (!Decoder() || !timerEnabled_) return;
    switch (Decoder()->PlayerState()) {
    case xa::kPlayerStopped:
        paused_ = false;
        Send(kNotifyStopped, 0);
        break;
    case xa::kPlayerPlaying: {
        PlayTime pos = GetCurPosition();
        Send(kNotifyPosition, reinterpret_cast<LPARAM>(pos.data()));
        break;
    }
    case xa::kPlayerPaused:
        paused_ = true;
        Send(kNotifyPaused, 0);
        break;
    case xa::kPlayerEndOfInput: {
        paused_ = false;
        bool fire = false;
        // The element that ended is the one current when the end was seen.
        const TAudioPlayer* front = AudioPlayer;
        const std::uint64_t current = front ? front->PlayList().CurrentId() : 0;
        if (!Decoder()->LastError().empty()) {
            fire = true;
            endedElement_ = current;
        } else if (endMark_ == static_cast<DWORD>(-1)) {
            endMark_ = GetTickCount();
            endedElement_ = current;
        } else if (GetTickCount() - endMark_ > kEndWaitMs) {
            endMark_ = static_cast<DWORD>(-1);
            fire = true;
        }
        if (fire) {
            if (TAudioPlayerThread* t = AudioPlayerThread) t->PostTrackEnded(endedElement_);
            EnableTimer(false);
        }
        break;
    }
    default:
        break;
    }
}

// ------------------------------------------------------------- callbacks

void TMPEGPlayer::MpegInputOpen(void* user, std::uint8_t* result, void** handle) {
    if (result) *result = 0;
    if (!handle) return;
    *handle = kNoReader;
    try {
        TMPEGPlayer* self = AsPlayer(user);
        if (!self) return;
        const auto opener = zul::audio::GetMediaOpener();
        if (!opener) return;
        auto reader = std::make_unique<TMFileStream>(opener->ReaderOwner());
        opener->ClearStreamFailure();
        if (opener->Open(self->location_, reader.get()) != 0) return;
        const bool ofDownload =
            reader->GetKind() == TMFileStream::kNetwork && opener->DownloadWrites(self->location_);
        reader->Seek(0, 0);
        {
            std::lock_guard<std::mutex> g(self->readerLock_);
            self->currentReader_ = reader.get();
            self->readerOfDownload_ = ofDownload;
            const auto stream =
                reader->GetKind() == TMFileStream::kNetwork ? reader->NetworkStream() : nullptr;
            // Only a buffer of the player's own: a running download's target is
            // the download's, never handed on (nor deleted) as a buffer.
            self->streamFileName_ = stream && stream->IsTemporary() ? stream->GetFileName() : std::string();
            if (self->abandonedOpen_) StopReader(*reader, ofDownload);
        }
        *handle = reader.release();
    } catch (...) {
        *handle = kNoReader;
    }
}

void TMPEGPlayer::MpegInputClose(void* user, void* handle) {
    if (!handle || handle == kNoReader) return;
    try {
        TMPEGPlayer* self = AsPlayer(user);
        std::unique_ptr<TMFileStream> owned(AsReader(handle));
        if (!self) return;
        bool ofDownload = false;
        {
            std::lock_guard<std::mutex> g(self->readerLock_);
            if (self->currentReader_ == owned.get()) {
                self->currentReader_ = nullptr;
                ofDownload = self->readerOfDownload_;
                self->readerOfDownload_ = false;
            }
        }
        self->RecordStreamState(*owned);
        // The stream of a running download stays with the download: the
        // handle goes without stopping it (an aborted handle stops nothing).
        if (ofDownload) owned->SetAborted();
    } catch (...) {
    }
}

void TMPEGPlayer::MpegInputRead(void*, void* handle, void* buffer, std::uint32_t size, std::int32_t* count,
                                std::uint8_t* complete) {
    if (!count || !complete) return;
    *count = 0;
    *complete = 0;
    if (!handle || handle == kNoReader) return;
    try {
        const std::int32_t got = AsReader(handle)->Read(static_cast<std::int32_t>(size), buffer);
        // The last, short read of a file still carries data: deliver it.
        *count = got > 0 ? got : 0;
        *complete = got == static_cast<std::int32_t>(size) ? 1 : 0;
    } catch (...) {
        *count = 0;
        *complete = 0;
    }
}

void TMPEGPlayer::MpegInputSeek(void*, void* handle, std::int32_t offset, std::int32_t origin,
                                std::int32_t* position) {
    if (!position) return;
    *position = -1;
    if (!handle || handle == kNoReader) return;
    try {
        *position = InputValue32(AsReader(handle)->Seek(offset, origin));
    } catch (...) {
        *position = -1;
    }
}

void TMPEGPlayer::MpegInputSize(void*, void* handle, std::int32_t* size) {
    if (!size) return;
    *size = -1;
    if (!handle || handle == kNoReader) return;
    try {
        *size = InputValue32(AsReader(handle)->GetSize());
    } catch (...) {
        *size = -1;
    }
}

void TMPEGPlayer::MpegSamples(void* user, void** samples, std::int32_t* count, int bytesPerSample,
                              int channels, int bitRate, int sampleRate) {
    TAudioPlayer* front = AudioPlayer;
    TMPEGPlayer* self = AsPlayer(user);
    if (!front || !samples || !count || (self && self->paused_)) return;
    TSampleBlock block{
        static_cast<std::int16_t*>(*samples), *count, bitRate, channels, sampleRate, bytesPerSample * 8};
    try {
        front->ProcessSamples(block);
        *samples = block.samples;
        *count = block.count;
    } catch (...) {
        // The block goes on as it came.
    }
}

#include "audio/redirector_win.h"

#include <cstring>

#include "audio/mixer_lines_win.h"

using zul::audio::RedirectorQueue;

namespace {

constexpr const char* kClassName = "__REDIRECTOR";
constexpr int kCdLine = 2;
constexpr std::size_t kMaxSelectorItems = 100;

WAVEFORMATEX Format() {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = 44100;
    f.wBitsPerSample = 16;
    f.nBlockAlign = 4;
    f.nAvgBytesPerSec = 176400;
    return f;
}

HMIXEROBJ Obj(HMIXER m) {
    return reinterpret_cast<HMIXEROBJ>(m);
}

// The wave-in destination of the redirector's mixer.
bool WaveInDestination(HMIXER mixer, MIXERLINEA& dst) {
    dst = {};
    dst.cbStruct = sizeof dst;
    dst.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    return mixerGetLineInfoA(Obj(mixer), &dst, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) ==
           MMSYSERR_NOERROR;
}

bool Source(HMIXER mixer, const MIXERLINEA& dst, DWORD i, MIXERLINEA& src) {
    src = {};
    src.cbStruct = sizeof src;
    src.dwDestination = dst.dwDestination;
    src.dwSource = i;
    return mixerGetLineInfoA(Obj(mixer), &src, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE) ==
           MMSYSERR_NOERROR;
}

bool LineControl(HMIXER mixer, DWORD lineId, DWORD type, MIXERCONTROLA& c) {
    return MixerLineControl(Obj(mixer), MIXER_OBJECTF_HMIXER, lineId, type, c);
}

bool BoolDetails(HMIXER mixer, const MIXERCONTROLA& c, DWORD channels, DWORD items,
                 std::vector<MIXERCONTROLDETAILS_BOOLEAN>& v, bool set) {
    MIXERCONTROLDETAILS d{};
    d.cbStruct = sizeof d;
    d.dwControlID = c.dwControlID;
    d.cChannels = (c.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) ? 1 : channels;
    d.cMultipleItems = items;
    v.resize(static_cast<std::size_t>(d.cChannels) * (items ? items : 1));
    d.cbDetails = sizeof(MIXERCONTROLDETAILS_BOOLEAN);
    d.paDetails = v.data();
    const MMRESULT r = set ? mixerSetControlDetails(Obj(mixer), &d, MIXER_OBJECTF_HMIXER)
                           : mixerGetControlDetails(Obj(mixer), &d, MIXER_OBJECTF_HMIXER);
    return r == MMSYSERR_NOERROR;
}

bool DeadlinePassed(DWORD start) {
    return GetTickCount() - start >= TCDRedirector::kWaitMs;
}

} // namespace

TCDRedirector::TCDRedirector(HINSTANCE instance, zul::audio::RedirectorSamplesFn samples, bool withOutput)
    : instance_(instance), withOutput_(withOutput), samples_(samples) {
    buffers_.resize(static_cast<std::size_t>(RedirectorQueue::kInputBlocks + RedirectorQueue::kSlots) *
                    RedirectorQueue::kBlockBytes);
    thread_ = CreateThread(nullptr, 0, &ThreadMain, this, 0, &threadId_);
    if (!thread_) return;
    const DWORD start = GetTickCount();
    while (ready_.load() == 0 && !DeadlinePassed(start))
        Sleep(10);
}

TCDRedirector::~TCDRedirector() {
    if (!thread_) return;
    Stop();
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    if (WaitForSingleObject(thread_, kWaitMs) != WAIT_OBJECT_0) {
        // A thread stuck in a driver would use this object after it is gone.
        TerminateThread(thread_, static_cast<DWORD>(-1));
    }
    CloseHandle(thread_);
}

bool TCDRedirector::WaitForState(bool (*done)(int state)) {
    const DWORD start = GetTickCount();
    while (!done(state_.load())) {
        if (DeadlinePassed(start)) return false;
        Sleep(10);
    }
    return true;
}

bool TCDRedirector::Start() {
    const int s = state_.load();
    if (s == kRecording || s == kRecordingAndPlaying) return true;
    if (ready_.load() != 1 || !PostThreadMessageA(threadId_, kStartMessage, 0, 0)) return false;
    // A start that gives no answer in time counts as failed.
    const bool answered = WaitForState([](int st) { return st != kIdle; });
    if (!answered || state_.load() == kStartFailed) {
        if (state_.load() != kIdle && PostThreadMessageA(threadId_, kStopMessage, 0, 0))
            (void)WaitForState([](int st) { return st == kIdle; });
        return false;
    }
    return true;
}

void TCDRedirector::Stop() {
    const int s = state_.load();
    if (s != kRecording && s != kRecordingAndPlaying) return;
    if (PostThreadMessageA(threadId_, kStopMessage, 0, 0))
        (void)WaitForState([](int st) { return st == kIdle; });
}

DWORD WINAPI TCDRedirector::ThreadMain(void* self) {
    static_cast<TCDRedirector*>(self)->Run();
    return 0;
}

void TCDRedirector::Run() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = instance_;
    wc.lpszClassName = kClassName;
    // Another redirector of this process may hold the class already.
    const bool registered = RegisterClassA(&wc) != 0;
    window_ = CreateWindowA(kClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, instance_, nullptr);
    if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ready_.store(window_ ? 1 : -1);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (!msg.hwnd && msg.message == kStartMessage) {
            if (!DoStart()) state_.store(kStartFailed);
        } else if (!msg.hwnd && msg.message == kStopMessage) {
            DoStop();
        } else {
            DispatchMessageA(&msg);
        }
    }
    DoStop();
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    if (registered) UnregisterClassA(kClassName, instance_);
}

LRESULT CALLBACK TCDRedirector::WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TCDRedirector*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    if (self && msg == MM_WIM_DATA) {
        self->OnRecorded(reinterpret_cast<WAVEHDR*>(lParam));
        return 0;
    }
    if (self && msg == MM_WOM_DONE) {
        self->OnPlayed(reinterpret_cast<WAVEHDR*>(lParam));
        return 0;
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

bool TCDRedirector::OpenInput() {
    WAVEINCAPSA caps{};
    lastResult_ = waveInGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps);
    if (lastResult_ != MMSYSERR_NOERROR || !(caps.dwFormats & WAVE_FORMAT_4S16)) return false;
    WAVEFORMATEX f = Format();
    lastResult_ = waveInOpen(&in_, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(window_), 0, CALLBACK_WINDOW);
    if (lastResult_ != MMSYSERR_NOERROR) in_ = nullptr;
    return in_ != nullptr;
}

bool TCDRedirector::OpenOutput() {
    WAVEOUTCAPSA caps{};
    lastResult_ = waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps);
    if (lastResult_ != MMSYSERR_NOERROR || !(caps.dwFormats & WAVE_FORMAT_4S16)) return false;
    WAVEFORMATEX f = Format();
    lastResult_ =
        waveOutOpen(&out_, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(window_), 0, CALLBACK_WINDOW);
    if (lastResult_ != MMSYSERR_NOERROR) out_ = nullptr;
    return out_ != nullptr;
}

bool TCDRedirector::OpenMixer() {
    lastResult_ =
        mixerOpen(&mixer_, static_cast<UINT>(reinterpret_cast<UINT_PTR>(in_)), 0, 0, MIXER_OBJECTF_HWAVEIN);
    if (lastResult_ != MMSYSERR_NOERROR) mixer_ = nullptr;
    return mixer_ != nullptr;
}

bool TCDRedirector::DoStart() {
    if (mixerGetNumDevs() == 0) return false;
    if (!OpenInput()) return false;
    if (withOutput_) (void)OpenOutput(); // without output the redirector only records
    char* base = buffers_.data();
    if (out_) {
        for (std::size_t i = 0; i < outHeaders_.size(); ++i) {
            WAVEHDR& h = outHeaders_[i];
            h = {};
            h.lpData = base + (RedirectorQueue::kInputBlocks + i) * RedirectorQueue::kBlockBytes;
            h.dwBufferLength = RedirectorQueue::kBlockBytes;
            waveOutPrepareHeader(out_, &h, sizeof h);
        }
        queue_.Reset();
    }
    for (std::size_t i = 0; i < inHeaders_.size(); ++i) {
        WAVEHDR& h = inHeaders_[i];
        h = {};
        h.lpData = base + i * RedirectorQueue::kBlockBytes;
        h.dwBufferLength = RedirectorQueue::kBlockBytes;
        waveInPrepareHeader(in_, &h, sizeof h);
        waveInAddBuffer(in_, &h, sizeof h);
    }
    if (!OpenMixer()) return false;
    if (!SelectCDBySelector(false) && !SelectCDByMutes(false)) return false;
    selectionChanged_ = true;
    lastResult_ = waveInStart(in_);
    if (lastResult_ != MMSYSERR_NOERROR) return false;
    if (out_) {
        bool old = false;
        if (SetMixerMute(kCdLine, true, &old)) savedCdMute_ = old ? 1 : 0;
        state_.store(kRecordingAndPlaying);
    } else {
        state_.store(kRecording);
    }
    return true;
}

void TCDRedirector::DoStop() {
    const int s = state_.load();
    if (s == kRecordingAndPlaying) (void)SetMixerMute(kCdLine, savedCdMute_ != 0);
    if (in_ && s != kIdle) {
        waveInStop(in_);
        waveInReset(in_);
    }
    if (out_) waveOutReset(out_);
    if (selectionChanged_ && !SelectCDBySelector(true)) (void)SelectCDByMutes(true);
    if (mixer_) mixerClose(mixer_);
    if (in_) {
        for (WAVEHDR& h : inHeaders_)
            if (h.dwFlags & WHDR_PREPARED) waveInUnprepareHeader(in_, &h, sizeof h);
        waveInClose(in_);
    }
    if (out_) {
        for (WAVEHDR& h : outHeaders_)
            if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(out_, &h, sizeof h);
        waveOutClose(out_);
    }
    in_ = nullptr;
    out_ = nullptr;
    mixer_ = nullptr;
    selectionChanged_ = false;
    savedSelection_.clear();
    queue_.Reset();
    state_.store(kIdle);
}

bool TCDRedirector::SelectCDBySelector(bool restore) {
    MIXERLINEA dst;
    if (!mixer_ || !WaveInDestination(mixer_, dst)) return false;
    MIXERCONTROLA c;
    if (!LineControl(mixer_, dst.dwLineID, MIXERCONTROL_CONTROLTYPE_MUX, c) &&
        !LineControl(mixer_, dst.dwLineID, MIXERCONTROL_CONTROLTYPE_MIXER, c))
        return false;
    // A selector of more than 100 items is taken as missing.
    if (c.cMultipleItems == 0 || c.cMultipleItems > kMaxSelectorItems) return false;
    std::vector<MIXERCONTROLDETAILS_BOOLEAN> v;
    if (restore) {
        if (!BoolDetails(mixer_, c, dst.cChannels, c.cMultipleItems, v, false)) return false;
        if (savedSelection_.size() != v.size()) return false;
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i].fValue = savedSelection_[i];
        return BoolDetails(mixer_, c, dst.cChannels, c.cMultipleItems, v, true);
    }
    DWORD cd = dst.cConnections;
    for (DWORD i = 0; i < dst.cConnections; ++i) {
        MIXERLINEA src;
        if (Source(mixer_, dst, i, src) && src.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC) {
            cd = i;
            break;
        }
    }
    if (cd == dst.cConnections || cd >= c.cMultipleItems) return false;
    if (!BoolDetails(mixer_, c, dst.cChannels, c.cMultipleItems, v, false)) return false;
    savedSelection_.assign(v.size(), 0);
    for (std::size_t i = 0; i < v.size(); ++i) {
        savedSelection_[i] = v[i].fValue ? 1 : 0;
        v[i].fValue = (i % c.cMultipleItems) == cd ? 1 : 0;
    }
    return BoolDetails(mixer_, c, dst.cChannels, c.cMultipleItems, v, true);
}

bool TCDRedirector::SelectCDByMutes(bool restore) {
    MIXERLINEA dst;
    if (!mixer_ || !WaveInDestination(mixer_, dst)) return false;
    if (!restore) savedSelection_.clear();
    for (DWORD i = 0; i < dst.cConnections; ++i) {
        MIXERLINEA src;
        MIXERCONTROLA c;
        if (!Source(mixer_, dst, i, src) ||
            !LineControl(mixer_, src.dwLineID, MIXERCONTROL_CONTROLTYPE_MUTE, c))
            return false;
        std::vector<MIXERCONTROLDETAILS_BOOLEAN> v;
        if (!BoolDetails(mixer_, c, src.cChannels, 0, v, false)) return false;
        if (restore) {
            if (i >= savedSelection_.size()) return false;
            for (auto& b : v)
                b.fValue = savedSelection_[i];
        } else {
            savedSelection_.push_back(v[0].fValue ? 1 : 0);
            for (auto& b : v)
                b.fValue = src.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC ? 0 : 1;
        }
        if (!BoolDetails(mixer_, c, src.cChannels, 0, v, true)) return false;
    }
    return true;
}

void TCDRedirector::OnRecorded(WAVEHDR* header) {
    if (!in_ || !header) return;
    const int slot = out_ ? queue_.FreeSlot() : -1;
    zul::audio::DeliverRecordedBlock(samples_, reinterpret_cast<std::int16_t*>(header->lpData));
    if (slot >= 0) {
        WAVEHDR& o = outHeaders_[static_cast<std::size_t>(slot)];
        std::memcpy(o.lpData, header->lpData, RedirectorQueue::kBlockBytes);
        for (int s : queue_.Fill(slot)) {
            WAVEHDR& w = outHeaders_[static_cast<std::size_t>(s)];
            lastResult_ = waveOutWrite(out_, &w, sizeof w);
        }
    }
    waveInAddBuffer(in_, header, sizeof *header);
}

void TCDRedirector::OnPlayed(WAVEHDR* header) {
    for (std::size_t i = 0; i < outHeaders_.size(); ++i)
        if (&outHeaders_[i] == header) (void)queue_.Played(static_cast<int>(i));
}

namespace {

int TryOpenWaveOut(HWAVEOUT& out) {
    WAVEOUTCAPSA caps{};
    if (waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps) != MMSYSERR_NOERROR) return 5;
    if (!(caps.dwFormats & WAVE_FORMAT_4S16)) return 4;
    WAVEFORMATEX f = Format();
    switch (waveOutOpen(&out, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL)) {
    case MMSYSERR_NOERROR:
        return 0;
    case MMSYSERR_BADDEVICEID:
    case MMSYSERR_ALLOCATED:
    case MMSYSERR_NODRIVER:
    case MMSYSERR_NOMEM:
    case WAVERR_BADFORMAT:
    case WAVERR_SYNC:
        return 3;
    default:
        return 5;
    }
}

int TryOpenWaveIn(HWAVEIN& in) {
    WAVEINCAPSA caps{};
    if (waveInGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps) != MMSYSERR_NOERROR) return 5;
    if (!(caps.dwFormats & WAVE_FORMAT_4S16)) return 4;
    WAVEFORMATEX f = Format();
    switch (waveInOpen(&in, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL)) {
    case MMSYSERR_NOERROR:
        return 0;
    case MMSYSERR_ALLOCATED:
        return 2;
    default:
        return 5;
    }
}

} // namespace

int TestFullDuplex() {
    HWAVEOUT out = nullptr;
    int r = TryOpenWaveOut(out);
    if (r != 0) return r;
    waveOutClose(out);
    HWAVEIN in = nullptr;
    r = TryOpenWaveIn(in);
    if (r != 0) return r;
    out = nullptr;
    r = TryOpenWaveOut(out) == 0 ? 0 : 1;
    if (r == 0) waveOutClose(out);
    waveInClose(in);
    return r;
}

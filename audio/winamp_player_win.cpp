#include "audio/winamp_player_win.h"

#include <cstring>

#include "audio/foreign_guard_win.h"
#include "audio/player_text.h"
#include "audio/player_thread_win.h"
#include "audio/plugins_window_win.h"
#include "core/options.h"

using zul::audio::MillisecondsToHMS;
using zul::audio::PlayTime;
using zul::audio::UpperAscii;

TWinAmpPluginsManager* WinampPlayer = nullptr;

namespace {

constexpr char kFailed[] = "Winamp plugins failed while trying to play specified file.";
constexpr UINT_PTR kTimerId = 1;

void ZUL_PLUGIN_CALL Nothing0() {}
void ZUL_PLUGIN_CALL SaVsaInit(int, int) {}
void ZUL_PLUGIN_CALL VsaSetInfo(int, int) {}
int ZUL_PLUGIN_CALL ModeOne() {
    return 1;
}
int ZUL_PLUGIN_CALL VsaGetMode(int* s, int* w) {
    if (s) *s = 2;
    if (w) *w = 2;
    return 1;
}
void ZUL_PLUGIN_CALL VsaAdd(void*, int) {}
int ZUL_PLUGIN_CALL DspIsActive() {
    return 1;
}

} // namespace

// The position is the time stamp the module passes with its visualisation data.
namespace {
std::atomic<int>* g_position = nullptr;
void ZUL_PLUGIN_CALL PcmTimeStamp(void*, int, int, int timeStamp) {
    if (g_position) *g_position = timeStamp;
}
void ZUL_PLUGIN_CALL SaAddTimeStamp(void*, int timeStamp, int) {
    if (g_position) *g_position = timeStamp;
}
} // namespace

TWinAmpPluginsManager::TWinAmpPluginsManager(HWND front) : TAudioPlayer(front, true) {
    kind_ = kKindWinamp;
    WinampPlayer = this;
    g_position = &position_;
}

TWinAmpPluginsManager::~TWinAmpPluginsManager() {
    Stop();
    EnableTimer(false);
    entries_.clear();
    if (WinampPlayer == this) {
        WinampPlayer = nullptr;
        g_position = nullptr;
    }
}

template <class F> bool TWinAmpPluginsManager::Guard(const In_Module* m, F&& f) {
    const auto range = zul::audio::RangeOfModule(static_cast<HMODULE>(m ? m->hDllInstance : nullptr));
    try {
        return zul::audio::CallGuarded(range, f);
    } catch (...) {
        return false;
    }
}

bool TWinAmpPluginsManager::UsePlugins() const {
    TPluginsManagerWindow* w = PluginsManagerWindow;
    return w && w->UseWinamp();
}

In_Module* TWinAmpPluginsManager::Current() const {
    if (currentInput_ < 0 || currentInput_ >= static_cast<int>(entries_.size())) return nullptr;
    return entries_[static_cast<std::size_t>(currentInput_)].module;
}

LRESULT TWinAmpPluginsManager::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PLUGIN_INPUT_END:
        PlayOver();
        return 0;
    case WM_PLAYER_NOTIFY:
        NotifyHandler(wParam, lParam);
        return 0;
    case WM_TIMER:
        if (wParam == kTimerId) onTimer();
        return 0;
    case WM_PLAYER_TIMER_CONTROL:
        if (wParam && !timer_) timer_ = SetTimer(GetHandle(), kTimerId, 500, nullptr);
        if (!wParam && timer_) {
            KillTimer(GetHandle(), kTimerId);
            timer_ = 0;
        }
        return 0;
    default:
        return TAudioPlayer::Dispatch(msg, wParam, lParam);
    }
}

void TWinAmpPluginsManager::EnableTimer(bool on) {
    if (HandleAllocated()) PostMessageA(GetHandle(), WM_PLAYER_TIMER_CONTROL, on ? 1 : 0, 0);
}

void TWinAmpPluginsManager::Send(int code, LPARAM param) {
    if (notifyWindow_) SendMessageA(notifyWindow_, WM_PLAYER_NOTIFY, static_cast<WPARAM>(code), param);
}

void TWinAmpPluginsManager::NotifyHandler(WPARAM code, LPARAM) {
    TPluginsManagerWindow* w = PluginsManagerWindow;
    if (code < kLoadAll || code > kLoadOutput || !w || !w->UseWinamp()) return;
    if (w->OptionsChangedFlag()) Recreate();
    if (code == kLoadAll && !allLoaded_) LoadPlugins();
    if (code == kLoadInputs && !inputsLoaded_) LoadInPlugins();
    if (code == kLoadOutput && !outputLoaded_) LoadOutPlugins();
}

void TWinAmpPluginsManager::Ensure(bool all, bool inputs, bool output) {
    TPluginsManagerWindow* w = PluginsManagerWindow;
    if (!HandleAllocated()) return;
    if (all && w && w->OptionsChangedFlag()) SendMessageA(GetHandle(), WM_PLAYER_NOTIFY, kLoadAll, 0);
    if (inputs && !inputsLoaded_) SendMessageA(GetHandle(), WM_PLAYER_NOTIFY, kLoadInputs, 0);
    if (output && !outputLoaded_) SendMessageA(GetHandle(), WM_PLAYER_NOTIFY, kLoadOutput, 0);
}

// ------------------------------------------------------------------ loading

void TWinAmpPluginsManager::LoadInPlugins() {
    TPluginsManagerWindow* w = PluginsManagerWindow;
    if (!w || !w->UseWinamp() || !w->Manager()) return;
    w->Manager()->LoadInPlugins();
    const int n = w->GetPluginsCount("Input");
    if (n == 0) return;
    if (!output_) LoadOutPlugins();
    inputsLoaded_ = true;
    for (int i = static_cast<int>(entries_.size()); i < n; ++i) {
        auto* in = static_cast<TInPlugin*>(w->GetPlugin("Input", i));
        In_Module* m = in ? in->GetInStr() : nullptr;
        if (!m) continue;
        m->outMod = output_;
        m->hMainWindow = GetHandle();
        m->SetInfo = &Setinfo;
        m->SAVSAInit = &SaVsaInit;
        m->SAVSADeInit = &Nothing0;
        m->VSASetInfo = &VsaSetInfo;
        m->VSAAdd = &VsaAdd;
        m->SAAddPCMData = &PcmTimeStamp;
        m->VSAAddPCMData = &PcmTimeStamp;
        m->SAAdd = &SaAddTimeStamp;
        m->SAGetMode = &ModeOne;
        m->VSAGetMode = &VsaGetMode;
        m->dsp_isactive = &DspIsActive;
        m->dsp_dosamples = &DspDoSamples;
        entries_.push_back({m, {}});
    }
}

void TWinAmpPluginsManager::LoadOutPlugins() {
    TPluginsManagerWindow* w = PluginsManagerWindow;
    if (!w || !w->UseWinamp() || !w->Manager()) return;
    w->Manager()->LoadOutPlugins();
    TAbstractPlugin* p =
        w->FindPluginByDescriptionAndType("Output", TIOption("Winamp Plugins", "Output").GetText());
    const std::string out = "Output";
    if (!p) p = w->FindPlugin("out_wave.dll", &out);
    if (p) {
        if (Out_Module* o = static_cast<TOutPlugin*>(p)->GetInStr()) {
            output_ = o;
            o->hMainWindow = GetHandle();
        }
    }
    for (Entry& e : entries_)
        e.module->outMod = output_;
    outputLoaded_ = true;
}

void TWinAmpPluginsManager::LoadPlugins() {
    UnloadPlugins();
    LoadOutPlugins();
    LoadInPlugins();
    allLoaded_ = inputsLoaded_ = outputLoaded_ = true;
}

void TWinAmpPluginsManager::UnloadPlugins() {
    if (UsePlugins() && inputsLoaded_) {
        entries_.clear();
        currentInput_ = -1;
        inputsLoaded_ = false;
        allLoaded_ = false;
    }
}

void TWinAmpPluginsManager::Recreate() {
    if (playing_) {
        LoadInPlugins();
    } else {
        // The output may be gone with a faulted plug-in: it is looked up again.
        output_ = nullptr;
        outputLoaded_ = false;
        LoadPlugins();
    }
    extensionsCollected_ = false;
    if (TPluginsManagerWindow* w = PluginsManagerWindow) w->ClearOptionsChanged();
}

void TWinAmpPluginsManager::CnangeOut() {
    if (!playing_) LoadOutPlugins();
}

void TWinAmpPluginsManager::PlayOver() {
    if (playing_)
        if (TAudioPlayerThread* t = AudioPlayerThread) (void)t->PostTrackEnded();
}

void TWinAmpPluginsManager::onTimer() {
    if (!playing_) return;
    PlayTime pos = MillisecondsToHMS(static_cast<std::uint32_t>(position_.load()));
    Send(kNotifyPosition, reinterpret_cast<LPARAM>(pos.data()));
}

// ------------------------------------------------------------ extensions

std::vector<zul::plugins::ModuleExtensions> TWinAmpPluginsManager::ModuleTexts() const {
    std::vector<zul::plugins::ModuleExtensions> out;
    for (const Entry& e : entries_) {
        zul::plugins::ModuleExtensions m;
        const char* block = nullptr;
        if (Guard(e.module, [&] { block = e.module->FileExtensions; }))
            m.pairs = zul::plugins::ParseFileExtensions(block);
        out.push_back(std::move(m));
    }
    return out;
}

std::string TWinAmpPluginsManager::GetSupportedExtensions() {
    extensionsCollected_ = true;
    Ensure(true, true, false);
    const auto collected = zul::plugins::CollectExtensions(ModuleTexts());
    for (std::size_t i = 0; i < entries_.size() && i < collected.modules.size(); ++i)
        entries_[i].extensions = collected.modules[i];
    return collected.mask;
}

void TWinAmpPluginsManager::GetSupportedExtensions(std::vector<std::string>& list) {
    Ensure(true, true, false);
    zul::plugins::AddExtensions(ModuleTexts(), list);
}

std::string TWinAmpPluginsManager::GetSupportedFilesFilter() {
    Ensure(false, true, false);
    return zul::plugins::FilesFilter(ModuleTexts());
}

bool TWinAmpPluginsManager::CanPlay(const std::string& type, const std::string* location) {
    if ((!location || location->empty()) && type.empty()) return false;
    if (!UsePlugins()) return false;
    if (location && location->rfind(".\\Network\\", 0) == 0) return false; // another user's list
    const std::string ext = UpperAscii(type);
    if (ext == "CDA") return false;
    Ensure(true, true, true);
    CnangeOut();
    if (!extensionsCollected_) (void)GetSupportedExtensions();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        for (const std::string& e : entries_[i].extensions)
            if (e == ext) {
                currentInput_ = static_cast<int>(i);
                return true;
            }
    currentInput_ = -1;
    return false;
}

// --------------------------------------------------------------- playback

int TWinAmpPluginsManager::Open(const std::string& location) {
    location_ = location;
    playing_ = false;
    return 1;
}

int TWinAmpPluginsManager::Play() {
    if (!UsePlugins()) return -1;
    Ensure(false, true, true);
    In_Module* m = Current();
    if (playing_ || !m) {
        errorText_ = kFailed;
        return -1;
    }
    int r = -1;
    // The published entries take the file as a writable text: each call gets
    // a copy of its own.
    std::string file = location_;
    if (!Guard(m, [&] { r = m->Play(file.data()); }) || r != 0) {
        errorText_ = kFailed;
        return -1;
    }
    playing_ = true;
    paused_ = false;
    SetVolume(0, storedVolume_);
    position_ = 0;
    int len = 0;
    (void)Guard(m, [&] { len = m->GetLength(); });
    title_.clear();
    if (len <= 0) {
        char title[1000] = {};
        file = location_;
        (void)Guard(m, [&] {
            if (m->GetFileInfo) m->GetFileInfo(file.data(), title, &len);
        });
        title[sizeof title - 1] = '\0';
        title_ = title;
    }
    length_ = len;
    PlayTime l = MillisecondsToHMS(static_cast<std::uint32_t>(len < 0 ? 0 : len));
    Send(kNotifyStarted, reinterpret_cast<LPARAM>(l.data()));
    EnableTimer(true);
    return 0;
}

void TWinAmpPluginsManager::Pause() {
    In_Module* m = Current();
    if (!playing_ || !m) return;
    int paused = 0;
    (void)Guard(m, [&] { paused = m->IsPaused(); });
    if (paused) {
        (void)Guard(m, [&] { m->UnPause(); });
        paused_ = false;
        EnableTimer(true);
    } else {
        (void)Guard(m, [&] { m->Pause(); });
        paused_ = true;
        Send(kNotifyPaused, 0);
        EnableTimer(false);
    }
}

void TWinAmpPluginsManager::Stop() {
    In_Module* m = Current();
    if (!playing_ || !m) return;
    playing_ = false;
    (void)Guard(m, [&] {
        m->Stop();
        m->SetVolume(moduleVolume_);
        m->SetPan(modulePan_);
    });
    Send(kNotifyStopped, 0);
    EnableTimer(false);
}

void TWinAmpPluginsManager::Step(int amount) {
    In_Module* m = Current();
    if (!playing_ || !m) return;
    (void)Guard(m, [&] { m->SetOutputTime(m->GetOutputTime() + amount); });
}

void TWinAmpPluginsManager::SetCurPosition(int position) {
    In_Module* m = Current();
    if (!playing_ || !m) return;
    playing_ = false;
    (void)Guard(m, [&] { m->SetOutputTime(position); });
    playing_ = true;
}

PlayTime TWinAmpPluginsManager::GetPlayLength() {
    const int length = length_;
    return MillisecondsToHMS(static_cast<std::uint32_t>(length < 0 ? 0 : length));
}

PlayTime TWinAmpPluginsManager::GetCurPosition() {
    const int p = position_;
    return MillisecondsToHMS(static_cast<std::uint32_t>(p < 0 ? 0 : p));
}

void TWinAmpPluginsManager::GetVolume(std::uint16_t& mono, std::uint32_t& packed) {
    packed = storedVolume_;
    mono = static_cast<std::uint16_t>(storedVolume_ & 0xFFFF);
}

void TWinAmpPluginsManager::SetVolume(std::uint16_t mono, std::uint32_t packed) {
    const auto v = zul::plugins::VolumeForModule(mono, packed);
    moduleVolume_ = v.volume;
    modulePan_ = v.pan;
    storedVolume_ = v.stored;
    if (!PluginsManagerWindow) return;
    In_Module* m = Current();
    if (!m) return;
    if (playing_ && !muted_)
        (void)Guard(m, [&] {
            m->SetVolume(moduleVolume_);
            m->SetPan(modulePan_);
        });
    else if (muted_)
        (void)Guard(m, [&] {
            m->SetVolume(0);
            m->SetPan(modulePan_);
        });
}

void TWinAmpPluginsManager::SetMute() {
    muted_ = true;
    if (In_Module* m = Current()) (void)Guard(m, [&] { m->SetVolume(0); });
}

void TWinAmpPluginsManager::ResetMute() {
    muted_ = false;
    if (In_Module* m = Current()) (void)Guard(m, [&] { m->SetVolume(moduleVolume_); });
}

void TWinAmpPluginsManager::SetEqualizer(bool on, const std::uint8_t* bands, int count) {
    In_Module* m = Current();
    if (!playing_ || !m || muted_ || !bands) return;
    char values[10] = {};
    for (int i = 0; i < count && i < 10; ++i)
        values[i] = static_cast<char>(zul::plugins::EqualizerValue(bands[i]));
    (void)Guard(m, [&] {
        if (m->EQSet) m->EQSet(on ? 1 : 0, values, 0);
    });
}

std::string TWinAmpPluginsManager::GetDescriptionFromFile(const std::string& location) {
    Ensure(true, true, false);
    In_Module* m = Current();
    if (!m) return {};
    char title[1000] = {};
    int len = 0;
    std::string file = location;
    (void)Guard(m, [&] {
        if (m->GetFileInfo) m->GetFileInfo(file.data(), title, &len);
    });
    title[sizeof title - 1] = '\0';
    return title;
}

// ---------------------------------------------------------------- callbacks

void ZUL_PLUGIN_CALL TWinAmpPluginsManager::Setinfo(int bitRate, int sampleRate, int stereo, int) {
    if (TWinAmpPluginsManager* w = WinampPlayer)
        w->info_.With([&](zul::plugins::StreamInfo& info) {
            zul::plugins::ApplySetInfo(info, bitRate, sampleRate, stereo);
        });
}

int ZUL_PLUGIN_CALL TWinAmpPluginsManager::DspDoSamples(short* samples, int n, int bits, int channels,
                                                        int rate) {
    TWinAmpPluginsManager* w = WinampPlayer;
    TAudioPlayer* front = AudioPlayer;
    if (!w || !front || !samples || n <= 0 || channels <= 0 || bits <= 0) return n;
    const int bitRate = w->info_.With([&](zul::plugins::StreamInfo& info) {
        info.channels = channels;
        return info.bitRate;
    });
    const std::size_t bytes = static_cast<std::size_t>(n) * channels * (bits / 8);
    std::vector<char> work(reinterpret_cast<char*>(samples), reinterpret_cast<char*>(samples) + bytes);
    std::vector<char> restore = work;
    try {
        TSampleBlock block{
            reinterpret_cast<std::int16_t*>(work.data()), n * channels, bitRate, channels, rate, bits};
        front->ProcessSamples(block);
        // The module's buffer has room for twice the frames it gave.
        const int limit = 2 * n * channels;
        const int count = block.count < 0 ? 0 : block.count > limit ? limit : block.count;
        std::memcpy(samples, block.samples, static_cast<std::size_t>(count) * (bits / 8));
        return count / channels;
    } catch (...) {
        std::memcpy(samples, restore.data(), bytes);
        return n;
    }
}

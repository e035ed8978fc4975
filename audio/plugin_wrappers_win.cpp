#include "audio/plugin_wrappers_win.h"

#include <cstring>
#include <memory>

#include "audio/player_text.h"
#include "audio/plugin_rules.h"
#include "audio/plugins_window_win.h"
#include "audio/sfx_win.h"
#include "core/message_form_win.h"
#include "core/thread_registry_win.h"
#include "core/timer_manager_win.h"

using zul::audio::UpperAscii;

namespace {
TSharedHandles* g_shared = nullptr;

// Reads the effects engine's format; 0 when it cannot tell.
void EngineFormat(int& rate, int& channels) {
    std::int32_t r = 0, c = 0;
    if (TISFX* sfx = SFXEngine) {
        if (!sfx->GetSampleRate(r)) r = 0;
        if (!sfx->GetChannels(c)) c = 0;
    }
    rate = r;
    channels = c;
}
} // namespace

TSharedHandles* SharedHandleList() {
    return g_shared;
}
void SetSharedHandleList(TSharedHandles* list) {
    g_shared = list;
}

HINSTANCE FindSharedHandle(const std::string& path) {
    if (!g_shared) return nullptr;
    const std::string up = UpperAscii(path);
    for (TPluginsHinstList* e : *g_shared)
        if (e && e->path == up) return e->handle;
    return nullptr;
}

void AddSharedHandle(const std::string& path, HINSTANCE handle) {
    if (!g_shared || !handle || FindSharedHandle(path)) return;
    g_shared->Add(new TPluginsHinstList{UpperAscii(path), handle});
}

// ------------------------------------------------------------------ base

TAbstractPlugin::TAbstractPlugin(TPluginsManager* owner, std::string path, std::string name)
    : Owner_(owner), Path_(std::move(path)), Name_(std::move(name)) {}

TAbstractPlugin::~TAbstractPlugin() {
    Unload();
    if (!hInst) return;
    if (Owner_) {
        // A registered wrapper keeps its library loaded and hands it on.
        AddSharedHandle(Path_, hInst);
    } else if (!FindSharedHandle(Path_)) {
        FreeLibrary(hInst);
    }
}

void TAbstractPlugin::SetHandle(HINSTANCE h) {
    hInst = h;
    range_ = zul::audio::RangeOfModule(h);
}

bool TAbstractPlugin::FindHandle(bool* loaded) {
    if (loaded) *loaded = false;
    if (hInst) return true;
    HINSTANCE h = FindSharedHandle(Path_);
    if (!h) {
        h = LoadLibraryA(Path_.c_str());
        if (h && loaded) *loaded = true;
    }
    SetHandle(h);
    return hInst != nullptr;
}

FARPROC TAbstractPlugin::Export() const {
    return hInst ? GetProcAddress(hInst, ExportName.c_str()) : nullptr;
}

void TAbstractPlugin::MarkFaulted() {
    if (faulted_.exchange(true)) return;
    if (Owner_) Owner_->NoteFault(this);
}

bool TAbstractPlugin::CheckPlugin() {
    bool loaded = false;
    if (!FindHandle(&loaded)) return false;
    const bool ok = Export() != nullptr;
    if (!ok && loaded) {
        FreeLibrary(hInst);
        SetHandle(nullptr);
    }
    return ok;
}

bool TAbstractPlugin::CheckPluginEx(HINSTANCE handle, const std::string&, bool) {
    return handle && GetProcAddress(handle, ExportName.c_str()) != nullptr;
}

std::string TAbstractPlugin::GetDescription(int, HWND) {
    return {};
}
void TAbstractPlugin::About(const std::string&, HWND) {}
int TAbstractPlugin::Start(const std::string&, HWND) {
    return 0;
}
int TAbstractPlugin::Start(int, HWND) {
    return 0;
}
void TAbstractPlugin::Stop(const std::string&) {}
void TAbstractPlugin::Config(const std::string&, HWND) {}
int TAbstractPlugin::Init(HWND) {
    return 0;
}

bool TAbstractPlugin::RemoveFile() {
    if (hInst) {
        FreeLibrary(hInst);
        SetHandle(nullptr);
    }
    return DeleteFileA(Path_.c_str()) != 0;
}

namespace {
bool PrefixOk(const std::string& fileName, const char* prefix, bool prefixTest) {
    if (!prefixTest) return true;
    return UpperAscii(fileName).rfind(prefix, 0) == 0;
}
std::string Safe(const char* text) {
    return text ? std::string(text, strnlen(text, 1024)) : std::string();
}
} // namespace

// ------------------------------------------------------------------ input

TInPlugin::TInPlugin(TPluginsManager* owner, std::string path, std::string name)
    : TAbstractPlugin(owner, std::move(path), std::move(name)) {
    ExportName = "winampGetInModule2";
    Type_ = "Input";
}

TInPlugin::~TInPlugin() {
    if (In_Module* r = record_)
        (void)Call([r] {
            if (r->Quit) r->Quit();
        });
}

bool TInPlugin::CheckPluginEx(HINSTANCE handle, const std::string& fileName, bool prefixTest) {
    return PrefixOk(fileName, "IN_", prefixTest) &&
           TAbstractPlugin::CheckPluginEx(handle, fileName, prefixTest);
}

int TInPlugin::Init(HWND) {
    bool loaded = false;
    if (!FindHandle(&loaded)) return 0;
    if (loaded) AddSharedHandle(Path_, hInst);
    auto get = reinterpret_cast<WinampGetInModuleFn>(Export());
    if (!get) return 0;
    In_Module* r = nullptr;
    if (!Call([&] { r = get(); })) return 0;
    if (!r) return 0;
    // The module's Init answers nothing: a call that did not fault answers 0.
    if (!Call([&] {
            r->hDllInstance = hInst;
            if (r->Init) r->Init();
        }))
        return 0;
    record_ = r;
    return 0;
}

In_Module* TInPlugin::GetInStr() {
    if (!record_) (void)Init(nullptr);
    return record_;
}

std::string TInPlugin::GetDescription(int, HWND parent) {
    if (!hInst || !record_) (void)Init(parent);
    In_Module* r = record_;
    if (!r) return {};
    std::string text;
    if (!Call([&] { text = Safe(r->description) + "  " + Name_ + "  Ver: " + std::to_string(r->version); }))
        return {};
    return text;
}

void TInPlugin::About(const std::string&, HWND parent) {
    if (!hInst || !record_) (void)Init(parent);
    if (In_Module* r = record_)
        (void)Call([&] {
            if (r->About) r->About(parent);
        });
}

void TInPlugin::Config(const std::string&, HWND parent) {
    if (!hInst || !record_) (void)Init(parent);
    if (In_Module* r = record_)
        (void)Call([&] {
            if (r->Config) r->Config(parent);
        });
}

// ----------------------------------------------------------------- output

TOutPlugin::TOutPlugin(TPluginsManager* owner, std::string path, std::string name)
    : TAbstractPlugin(owner, std::move(path), std::move(name)) {
    ExportName = "winampGetOutModule";
    Type_ = "Output";
}

TOutPlugin::~TOutPlugin() {
    if (Out_Module* r = record_)
        (void)Call([r] {
            if (r->Quit) r->Quit();
        });
}

bool TOutPlugin::CheckPluginEx(HINSTANCE handle, const std::string& fileName, bool prefixTest) {
    return PrefixOk(fileName, "OUT_", prefixTest) &&
           TAbstractPlugin::CheckPluginEx(handle, fileName, prefixTest);
}

int TOutPlugin::Init(HWND) {
    bool loaded = false;
    if (!FindHandle(&loaded)) return 0;
    if (loaded) AddSharedHandle(Path_, hInst);
    auto get = reinterpret_cast<WinampGetOutModuleFn>(Export());
    if (!get) return 0;
    Out_Module* r = nullptr;
    if (!Call([&] { r = get(); }) || !r) return 0;
    if (!Call([&] {
            r->hDllInstance = hInst;
            if (r->Init) r->Init();
        }))
        return 0;
    record_ = r;
    return 0;
}

Out_Module* TOutPlugin::GetInStr() {
    if (!record_) (void)Init(nullptr);
    return record_;
}

std::string TOutPlugin::GetDescription(int, HWND parent) {
    if (!hInst || !record_) (void)Init(parent);
    Out_Module* r = record_;
    if (!r) return {};
    std::string text;
    if (!Call([&] { text = Safe(r->description) + "  " + Name_ + "  Ver: " + std::to_string(r->version); }))
        return {};
    return text;
}

void TOutPlugin::About(const std::string&, HWND parent) {
    if (!hInst || !record_) (void)Init(parent);
    if (Out_Module* r = record_)
        (void)Call([&] {
            if (r->About) r->About(parent);
        });
}

void TOutPlugin::Config(const std::string&, HWND parent) {
    if (!hInst || !record_) (void)Init(parent);
    if (Out_Module* r = record_)
        (void)Call([&] {
            if (r->Config) r->Config(parent);
        });
}

// ---------------------------------------------------------- visualisation

TVisPlugin::TVisPlugin(TPluginsManager* owner, std::string path, std::string name)
    : TAbstractPlugin(owner, std::move(path), std::move(name)) {
    ExportName = "winampVisGetHeader";
    Type_ = "Visualization";
}

bool TVisPlugin::CheckPluginEx(HINSTANCE handle, const std::string& fileName, bool prefixTest) {
    return TAbstractPlugin::CheckPluginEx(handle, fileName, prefixTest);
}

int TVisPlugin::Init(HWND) {
    if (!FindHandle()) return 0;
    auto get = reinterpret_cast<WinampVisGetHeaderFn>(Export());
    if (!get) return 0;
    winampVisHeader* h = nullptr;
    if (Call([&] { h = get(); })) Header = h;
    return 0;
}

std::string TVisPlugin::GetDescription(int index, HWND parent) {
    if (!hInst || !Header) (void)Init(parent);
    winampVisHeader* h = Header;
    if (!h) return {};
    std::string text;
    (void)Call([&] {
        if (index == -1) {
            text = Safe(h->description) + "  " + Name_;
        } else if (winampVisModule* m = h->getModule ? h->getModule(index) : nullptr) {
            text = Safe(m->description);
        }
    });
    return text;
}

winampVisModule* TVisPlugin::GetSubPluginByName(const std::string& module) {
    winampVisHeader* h = Header;
    if (!h || !h->getModule) return nullptr;
    winampVisModule* found = nullptr;
    const bool ran = Call([&] {
        for (int i = 0; i < 1000; ++i) {
            winampVisModule* m = h->getModule(i);
            if (!m) {
                found = h->getModule(0);
                return;
            }
            if (Safe(m->description) == module) {
                found = m;
                return;
            }
        }
    });
    return ran ? found : nullptr;
}

void TVisPlugin::Config(const std::string& module, HWND parent) {
    if (!hInst) (void)Init(parent);
    if (!Header) (void)Init(parent);
    winampVisModule* m = GetSubPluginByName(module);
    if (!m) return;
    (void)Call([&] {
        m->hwndParent = parent;
        m->hDllInstance = hInst;
        if (m->Config) m->Config(m);
    });
}

void TVisPlugin::ReloadLibrary() {
    // A fresh image per start: what the module kept from its last run goes.
    if (hInst && CanFree) {
        FreeLibrary(hInst);
        SetHandle(nullptr);
        Header = nullptr;
        SetHandle(LoadLibraryA(Path_.c_str()));
    }
}

int TVisPlugin::Start(const std::string& module, HWND parent) {
    int rate = 0, channels = 0;
    EngineFormat(rate, channels);
    if (Started_) return 0;
    ReloadLibrary();
    if (!hInst || !Header) (void)Init(parent);
    Started_ = true;
    Module = GetSubPluginByName(module);
    if (!Module) {
        Started_ = false;
        return 0;
    }
    winampVisModule* m = Module;
    if (!Call([&] {
            m->sRate = rate;
            m->nCh = channels;
            m->hwndParent = parent;
            m->hDllInstance = hInst;
        })) {
        Started_ = false;
        return 0;
    }
    return StartThread(m, parent);
}

int TVisPlugin::Start(int module, HWND parent) {
    int rate = 0, channels = 0;
    EngineFormat(rate, channels);
    if (Started_) return 0;
    ReloadLibrary();
    (void)Init(parent);
    winampVisHeader* h = Header;
    winampVisModule* m = nullptr;
    if (h && h->getModule && !Call([&] { m = h->getModule(module); })) return 0;
    if (!m) return -1;
    Started_ = true;
    Module = m;
    if (!Call([&] {
            m->sRate = rate;
            m->nCh = channels;
            m->hwndParent = parent;
            m->hDllInstance = hInst;
        })) {
        Started_ = false;
        return 0;
    }
    return StartThread(m, parent);
}

namespace {
// What a visualisation thread works with: the module, the wrapper that guards
// calls into it, its timer and the sample format its ticks hand the module.
// Each thread gets a record of its own and owns it: a start that follows a
// stop at once makes a second thread, and the first one, still quitting its
// module, must not find the second one's module.
struct VisThreadArgs {
    winampVisModule* module;
    TVisPlugin* plugin;
    int timerNumber = -1;
    int rate = 0, channels = 0;
};
// The record of the visualisation thread this is (its ticks run on it).
thread_local VisThreadArgs* t_vis = nullptr;
} // namespace

int TVisPlugin::StartThread(winampVisModule* module, HWND) {
    TPluginsManagerWindow* window = PluginsManagerWindow;
    if (window) {
        if (HANDLE e = window->VisStopEvent)
            ResetEvent(e);
        else
            window->VisStopEvent = CreateEventA(nullptr, FALSE, FALSE, "wasVisThreadEvent");
    }
    auto args = std::make_unique<VisThreadArgs>(VisThreadArgs{module, this});
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &WiampVisThreadFunc, args.get(), CREATE_SUSPENDED, &id);
    if (!thread) {
        Started_ = false;
        return 0;
    }
    (void)args.release(); // the thread's now
    ThreadId_ = id;
    if (window) window->VisThreadId = id;
    if (ThreadManager && ThreadManager->AddAPIThread(thread, id) != 0) {
        // Not registered (the program is stopping): the thread still runs
        // and quits the module when it is told to stop.
    }
    SetThreadPriority(thread, THREAD_PRIORITY_LOWEST);
    ResumeThread(thread);
    CloseHandle(thread);
    return 1;
}

void TVisPlugin::Stop(const std::string&) {
    if (!Started_) return;
    Started_ = false;
    TPluginsManagerWindow* window = PluginsManagerWindow;
    if (Module && window && window->VisInited)
        if (HANDLE e = window->VisStopEvent) SetEvent(e);
}

bool TVisPlugin::CallModule(int (*fn)(winampVisModule*), winampVisModule* m, int* result) {
    int r = 0;
    // The module runs on the visualisation thread: its requests to the window
    // come from this process.
    const TPluginCallOffWindowThread offThread;
    const bool ran = Call([&] { r = fn(m); });
    if (result) *result = r;
    return ran;
}

// -------------------------------------------------------------------- DSP

TDspPlugin::TDspPlugin(TPluginsManager* owner, std::string path, std::string name)
    : TAbstractPlugin(owner, std::move(path), std::move(name)) {
    ExportName = "winampDSPGetHeader2";
    Type_ = "DSP";
}

bool TDspPlugin::CheckPluginEx(HINSTANCE handle, const std::string& fileName, bool prefixTest) {
    if (Running_) return true;
    return PrefixOk(fileName, "DSP_", prefixTest) &&
           TAbstractPlugin::CheckPluginEx(handle, fileName, prefixTest);
}

int TDspPlugin::Init(HWND) {
    bool loaded = false;
    if (!FindHandle(&loaded)) return 0;
    if (loaded) AddSharedHandle(Path_, hInst);
    auto get = reinterpret_cast<WinampDSPGetHeaderFn>(Export());
    if (!get) return 0;
    winampDSPHeader* h = nullptr;
    if (Call([&] { h = get(); })) Header = h;
    return 0;
}

std::string TDspPlugin::GetDescription(int index, HWND parent) {
    if (!hInst || !Header) (void)Init(parent);
    winampDSPHeader* h = Header;
    if (!h) return {};
    std::string text;
    (void)Call([&] {
        if (index == -1) {
            text = Safe(h->description) + "  " + Name_;
        } else if (winampDSPModule* m = h->getModule ? h->getModule(index) : nullptr) {
            text = Safe(m->description);
        }
    });
    return text;
}

winampDSPModule* TDspPlugin::GetSubPluginByName(const std::string& module) {
    winampDSPHeader* h = Header;
    if (!h || !h->getModule) return nullptr;
    winampDSPModule* found = nullptr;
    const bool ran = Call([&] {
        for (int i = 0; i < 1000; ++i) {
            winampDSPModule* m = h->getModule(i);
            if (!m) {
                found = h->getModule(0);
                return;
            }
            if (Safe(m->description) == module) {
                found = m;
                return;
            }
        }
    });
    return ran ? found : nullptr;
}

void TDspPlugin::Config(const std::string& module, HWND parent) {
    if (!hInst || !Header) (void)Init(parent);
    winampDSPModule* m = GetSubPluginByName(module);
    if (!m) return;
    (void)Call([&] {
        m->hwndParent = parent;
        m->hDllInstance = hInst;
        if (m->Config) m->Config(m);
    });
}

bool TDspPlugin::ResetPlugin(const std::string&, HWND) {
    if (Running_ && Module) {
        winampDSPModule* m = Module;
        (void)Call([m] {
            if (m->Quit) m->Quit(m);
        });
    }
    Running_ = false;
    Module = nullptr;
    return true;
}

bool TDspPlugin::SetPlugin(const std::string& module, HWND parent) {
    if (!hInst || !Header) (void)Init(parent);
    (void)ResetPlugin(module, parent);
    winampDSPHeader* h = Header;
    if (!h || !h->getModule) return false;
    int index = 0;
    for (; index < 1000; ++index) {
        const std::string d = GetDescription(index, parent);
        if (d.empty() || d == module) break;
    }
    winampDSPModule* m = nullptr;
    if (!Call([&] { m = h->getModule(index); })) return false;
    Module = m;
    if (!m) return Running_;
    int init = -1;
    if (Call([&] {
            m->hwndParent = parent;
            m->hDllInstance = hInst;
            init = m->Init ? m->Init(m) : 0;
        }))
        Running_ = init == 0;
    return Running_;
}

int TDspPlugin::ModifySamples(short* samples, int frames, int bits, int channels, int rate) {
    winampDSPModule* m = Module;
    if (!m || !Running_ || !m->ModifySamples) return -1;
    int out = -1;
    if (!Call([&] { out = m->ModifySamples(m, samples, frames, bits, channels, rate); })) return -1;
    return out;
}

// -------------------------------------------------------- general purpose

TGenPlugin::TGenPlugin(TPluginsManager* owner, std::string path, std::string name)
    : TAbstractPlugin(owner, std::move(path), std::move(name)) {
    ExportName = "winampGetGeneralPurposePlugin";
    Type_ = "General";
}

TGenPlugin::~TGenPlugin() {
    if (winampGeneralPurposePlugin* r = record_)
        (void)Call([r] {
            if (r->quit) r->quit();
        });
}

bool TGenPlugin::CheckPluginEx(HINSTANCE handle, const std::string& fileName, bool prefixTest) {
    return PrefixOk(fileName, "GEN_", prefixTest) &&
           TAbstractPlugin::CheckPluginEx(handle, fileName, prefixTest);
}

int TGenPlugin::Init(HWND parent) {
    bool loaded = false;
    if (!FindHandle(&loaded)) return 0;
    if (loaded) AddSharedHandle(Path_, hInst);
    auto get = reinterpret_cast<WinampGetGeneralPurposePluginFn>(Export());
    if (!get) return 0;
    winampGeneralPurposePlugin* r = nullptr;
    if (!Call([&] { r = get(); }) || !r) return 0;
    int result = 0;
    if (!Call([&] {
            r->hDllInstance = hInst;
            r->hwndParent = parent;
            result = r->init ? r->init() : 0;
        }))
        return 0;
    record_ = r;
    return result;
}

std::string TGenPlugin::GetDescription(int index, HWND parent) {
    if (!hInst || !record_) (void)Init(parent);
    winampGeneralPurposePlugin* r = record_;
    if (index != -1 || !r) return {};
    std::string text;
    if (!Call([&] { text = Safe(r->description); })) return {};
    if (text.empty()) text += "  " + Name_;
    return text;
}

void TGenPlugin::Config(const std::string&, HWND parent) {
    if (!hInst) (void)Init(parent);
    if (winampGeneralPurposePlugin* r = record_)
        (void)Call([&] {
            r->hwndParent = parent;
            if (r->config) r->config();
        });
}

// ------------------------------------------------- the visualisation thread

namespace {

// The timer manager's callback timer for the visualisation thread: its id and
// its system id (on Windows 9x its ticks arrive as WM_ZUL_CALLBACK_TICK with
// the system id).
constexpr int kVisTimerId = 234;
constexpr int kVisTimer = 55;

void RemoveSelf() {
    if (ThreadManager) ThreadManager->RemoveAPIThread(::GetCurrentThreadId());
}
void KillVisTimer() {
    VisThreadArgs* vis = t_vis;
    if (!vis) return;
    if (TimerManager && vis->timerNumber != -1) TimerManager->KillCallbackTimer(vis->timerNumber);
    vis->timerNumber = -1;
}
// The thread ended its module on its own (a failed init, the program's stop):
// the window's thread, which owns the current plug-in, lets go of it.
void TellVisEnded(TPluginsManagerWindow* window) {
    if (window->HandleAllocated())
        ::PostMessageA(window->GetHandle(), WM_PLUGIN_VIS_ENDED, ::GetCurrentThreadId(), 0);
}
int CallQuit(winampVisModule* m) {
    if (m->Quit) m->Quit(m);
    return 0;
}
int CallInit(winampVisModule* m) {
    return m->Init ? m->Init(m) : 0;
}
int CallRender(winampVisModule* m) {
    return m->Render ? m->Render(m) : 0;
}

// A tick failed: the numbered message, and no further ticks. A fault inside
// the module is reported with the plug-in's removal instead.
void TickFailed(const TVisPlugin* plugin) {
    if (!plugin->Faulted()) (void)PostMainMessageBoxNum(0, 1001, 0, -1);
    KillVisTimer();
}

} // namespace

void CALLBACK WiampVisTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    TPluginsManagerWindow* window = PluginsManagerWindow;
    VisThreadArgs* vis = t_vis;
    if (!vis || !vis->module || !vis->plugin) return;
    winampVisModule* m = vis->module;
    TVisPlugin* plugin = vis->plugin;
    try {
        if (window && window->ForVis.exchange(false)) {
            EngineFormat(vis->rate, vis->channels);
            m->sRate = vis->rate;
            m->nCh = vis->channels;
        }
        const int offset = m->delayMs ? m->delayMs : 25;
        static std::int32_t specL[1024], specR[1024];
        static std::int16_t waveL[1024], waveR[1024];
        TISFX* sfx = SFXEngine;
        if (!sfx || !sfx->GetSpectrumData(specL, specR, waveL, waveR, true, offset)) return;
        const auto rows = zul::plugins::RowsToFill(m->spectrumNch, m->waveformNch, vis->channels);
        for (int i = 0; i < kVisRowLength; ++i) {
            if (rows.spectrumLeft) m->spectrumData[0][i] = zul::plugins::SpectrumByte(specL[i]);
            if (rows.spectrumRight) m->spectrumData[1][i] = zul::plugins::SpectrumByte(specR[i]);
            if (rows.waveLeft) m->waveformData[0][i] = zul::plugins::WaveformByte(waveL[i]);
            if (rows.waveRight) m->waveformData[1][i] = zul::plugins::WaveformByte(waveR[i]);
        }
        if (!plugin->CallModule(&CallRender, m, nullptr)) TickFailed(plugin);
    } catch (...) {
        TickFailed(plugin);
    }
}

DWORD WINAPI WiampVisThreadFunc(LPVOID arg) {
    const std::unique_ptr<VisThreadArgs> args(static_cast<VisThreadArgs*>(arg));
    t_vis = args.get();
    winampVisModule* m = args->module;
    TPluginsManagerWindow* window = PluginsManagerWindow;
    if (!m || !window || !args->plugin) return 0;
    TVisPlugin* plugin = args->plugin;
    try {
        int init = 0;
        if (!plugin->CallModule(&CallInit, m, &init) || init != 0) {
            window->VisInited = false;
            TellVisEnded(window);
            (void)plugin->CallModule(&CallQuit, m, nullptr);
            RemoveSelf();
            return 0;
        }
        window->VisInited = true;
        window->ForVis = true; // the first tick reads the sample format
        const int period = m->delayMs ? m->delayMs : 25;
        if (TimerManager)
            args->timerNumber =
                TimerManager->SetCallbackTimer(::GetCurrentThreadId(), kVisTimerId, kVisTimer,
                                               static_cast<unsigned>(period), &WiampVisTimerProc);
        MSG msg;
        for (;;) {
            const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got == 0 || got == -1) {
                KillVisTimer();
                window->VisInited = false;
                TellVisEnded(window);
                (void)plugin->CallModule(&CallQuit, m, nullptr);
                RemoveSelf();
                return 1;
            }
            if (msg.message == WM_ZUL_CALLBACK_TICK && msg.wParam == kVisTimer) {
                WiampVisTimerProc(nullptr, 0, kVisTimer, 0);
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            HANDLE stop = window->VisStopEvent;
            if (stop && WaitForSingleObject(stop, 1) == WAIT_OBJECT_0) {
                (void)plugin->CallModule(&CallQuit, m, nullptr);
                KillVisTimer();
                window->VisInited = false;
                RemoveSelf();
                return 1;
            }
        }
    } catch (...) {
        (void)PostMainMessageBoxNum(0, 1001, 0, -1);
        KillVisTimer();
        window->VisInited = false;
        RemoveSelf();
        return 1;
    }
}

#include "audio/plugins_window_win.h"

#include <cstring>

#include "audio/audio_player_win.h"
#include "audio/player_text.h"
#include "audio/player_thread_win.h"
#include "audio/plugin_rules.h"
#include "audio/sfx_win.h"
#include "core/ini_file.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "core/util/ipath.h"

using zul::audio::UpperAscii;
using zul::plugins::FixTrailingBackslash;

TPluginsManagerWindow* PluginsManagerWindow = nullptr;

namespace {

PluginHostServices g_services;
std::atomic<int> g_pluginCallsOffWindowThread{0};

// A text that another program hands over is taken up to this many bytes.
constexpr std::size_t kMaxRequestText = 32768;
// Request 202's address is read within the memory it points to, and no further.
constexpr std::size_t kMaxVisRequestText = 1024;

std::string OptionText(const char* key) {
    return TIOption("Winamp Plugins", key).GetText();
}

bool FileExists(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string RegistryText(const char* key, const char* value) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return {};
    char buf[1024] = {};
    DWORD size = sizeof buf - 1, type = 0;
    std::string out;
    if (RegQueryValueExA(k, value, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ))
        out.assign(buf, strnlen(buf, size));
    RegCloseKey(k);
    return out;
}

// The text at an address another program gave: read only within readable,
// committed memory, at most max bytes, up to its first zero.
std::string TextAtAddress(const void* address, std::size_t max) {
    if (!address) return {};
    MEMORY_BASIC_INFORMATION mbi{};
    if (VirtualQuery(address, &mbi, sizeof mbi) != sizeof mbi || mbi.State != MEM_COMMIT) return {};
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    if (!(mbi.Protect & readable) || (mbi.Protect & PAGE_GUARD)) return {};
    const auto begin = reinterpret_cast<std::uintptr_t>(address);
    const auto end = reinterpret_cast<std::uintptr_t>(mbi.BaseAddress) + mbi.RegionSize;
    return zul::plugins::TextOfBlock(address, static_cast<std::size_t>(end - begin), max);
}

void MoveFolderContent(const std::string& from, const std::string& to) {
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((from + "\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> files, folders;
    do {
        const std::string n = fd.cFileName;
        if (n == "." || n == "..") continue;
        (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? folders : files).push_back(n);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    for (const std::string& f : files)
        MoveFileA((from + "\\" + f).c_str(), (to + "\\" + f).c_str());
    for (const std::string& d : folders) {
        CreateDirectoryA((to + "\\" + d).c_str(), nullptr);
        MoveFolderContent(from + "\\" + d, to + "\\" + d);
        RemoveDirectoryA((from + "\\" + d).c_str());
    }
}

} // namespace

void SetPluginHostServices(PluginHostServices services) {
    g_services = std::move(services);
}
const PluginHostServices& GetPluginHostServices() {
    return g_services;
}

// ------------------------------------------------------------ construction

TPluginsManagerWindow::TPluginsManagerWindow(vcl::TWinControl* owner, const std::string&)
    : vcl::TWinControl(owner) {
    PluginsManagerWindow = this;
    FirstLoad = true;
    SetVisible(false);
    SetBounds(0, 20, 100, 100);
    SetSharedHandleList(&SharedHandles_);
    (void)GetWinampPath();
    OwnPluginDir_ = ipath("#\\Data\\WinAmp\\Plugins\\").str();
    PluginsToDelete = UpperAscii(OptionText("ListToDelete"));
    DspLoaded = false;
    UseWinamp_ = OptionText("Use Winamp Plugins") == "Yes";
    ForVis = false;
    if (!WinampPluginDir.empty() && !OwnPluginDir_.empty()) MovePlugins(WinampPluginDir, OwnPluginDir_);
}

TPluginsManagerWindow::~TPluginsManagerWindow() {
    {
        std::lock_guard lock(dspLock_);
        UnloadDSP();
    }
    if (listening_ && AudioPlayer && HandleAllocated()) AudioPlayer->RemoveListenerWindow(GetHandle());
    listening_ = false;
    PluginsManager.reset();
    DSPsamples.reset();
    DestroyHandle();
    if (PluginsManagerWindow == this) PluginsManagerWindow = nullptr;
    if (SharedHandleList() == &SharedHandles_) SetSharedHandleList(nullptr);
    SharedHandles_.Clear(true); // the records; the libraries stay loaded
    if (HANDLE e = VisStopEvent.exchange(nullptr)) CloseHandle(e);
}

void TPluginsManagerWindow::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "TPluginsManagerWindow";
    p.caption = "";
}

void TPluginsManagerWindow::CreateWnd() {
    PluginsManager = std::make_unique<TPluginsManager>(WinampPluginDir, WinampVisDir_, WinampDspDir,
                                                       OwnPluginDir_, GetHandle());
    InitGenPlugins();
    if (AudioPlayer && !listening_) {
        AudioPlayer->AddListenerWindow(GetHandle());
        listening_ = true;
    }
}

void TPluginsManagerWindow::InitGenPlugins() {
    if (!UseWinamp_ || !PluginsManager) return;
    const std::string& folder = PluginsManager->GetPluginPath().empty() ? PluginsManager->GetFallbackPath()
                                                                        : PluginsManager->GetPluginPath();
    PluginsManager->FindPlugins(folder, "gen_*.dll");
}

// -------------------------------------------------------- Winamp folders

bool TPluginsManagerWindow::CheckWinampPath(const std::string& folder) {
    const std::string f = FixTrailingBackslash(folder, true);
    if (f.empty() || !FileExists(f + "\\winamp.ini") || !FileExists(f + "\\winamp.exe")) return false;
    char keys[4096] = {};
    const DWORD n = GetPrivateProfileSectionA("Winamp", keys, sizeof keys, (f + "\\winamp.ini").c_str());
    return n > 0 && keys[0] != '\0';
}

std::string TPluginsManagerWindow::FindWinampPath() {
    const std::string chosen = OptionText("WinampLocation");
    if (!chosen.empty() && CheckWinampPath(chosen)) return chosen;
    const std::string a = zul::plugins::FolderOfCommand(
        RegistryText("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Winamp", "UninstallString"));
    if (!a.empty()) return a;
    const std::string b = zul::plugins::FolderOfCommand(
        RegistryText("SOFTWARE\\Classes\\Winamp.File\\shell\\Play\\command", nullptr));
    if (!b.empty()) return b;
    const std::string pf = RegistryText("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir");
    if (!pf.empty()) {
        const std::string c = UpperAscii(pf + "\\Winamp");
        if (FolderExists(c)) return c;
    }
    return {};
}

std::string TPluginsManagerWindow::GetWinampPath() {
    if (WinampPath.empty()) WinampPath = FindWinampPath();
    if (!WinampPath.empty() && CheckWinampPath(WinampPath)) {
        WinampPath = FixTrailingBackslash(WinampPath, true);
        TIniFile ini(WinampPath + "\\winamp.ini");
        WinampPluginDir = ini.ReadString("Winamp", "PluginDir", WinampPath + "\\Plugins");
        WinampVisDir_ = ini.ReadString("Winamp", "VISDir", WinampPluginDir);
        WinampDspDir = ini.ReadString("Winamp", "DSPDir", WinampPluginDir);
        WinampSkinDir = ini.ReadString("Winamp", "SkinDir", WinampPath + "\\Skins");
    } else {
        WinampPath.clear();
    }
    return WinampPath;
}

std::string TPluginsManagerWindow::GetWinampDir() {
    if (WinampPath.empty()) (void)GetWinampPath();
    return WinampPath;
}
std::string TPluginsManagerWindow::GetWinampPluginDir() {
    if (WinampPluginDir.empty()) (void)GetWinampPath();
    return WinampPluginDir;
}
std::string TPluginsManagerWindow::GetWinampSkinDir() {
    if (WinampSkinDir.empty()) (void)GetWinampPath();
    return WinampSkinDir;
}

void TPluginsManagerWindow::MovePlugins(const std::string& winampPluginDir, const std::string& ownPluginDir) {
    const std::string to = FixTrailingBackslash(winampPluginDir, true);
    const std::string from = FixTrailingBackslash(ownPluginDir, true);
    if (to.empty() || from.empty()) return;
    MoveFolderContent(from, to);
}

void TPluginsManagerWindow::DeletePlugin(const std::string& type, const std::string& description) {
    if (type.empty() || description.empty() || !PluginsManager) return;
    TAbstractPlugin* p = PluginsManager->FindPluginByDescriptionAndType(type, description);
    if (!p || p->Name().empty()) return;
    const std::string name = p->Name();
    if (MainMessageBox(0, "Are you sure you want to unregister " + name + " plugin?", "Question!", 36, -1) !=
        6)
        return;
    (void)MainMessageBoxNum(0, 1003, 80, -1);
    TIOption list("Winamp Plugins", "ListToDelete");
    std::string value = list.GetText();
    if (!value.empty()) value += ",";
    list.SetText(value + name);
}

// ---------------------------------------------------------------- forwards

void TPluginsManagerWindow::GetList(const std::string& type, std::vector<std::string>* names,
                                    std::vector<std::string>* descriptions) {
    HandleNeeded();
    if (PluginsManager) PluginsManager->GetList(type, names, descriptions);
}
void TPluginsManagerWindow::GetSubPluginList(const std::string& type, const std::string& description,
                                             std::vector<std::string>* names,
                                             std::vector<std::string>* modules) {
    if (PluginsManager) PluginsManager->GetSubPluginList(type, description, names, modules);
}
void TPluginsManagerWindow::About(const std::string& type, const std::string& name, const std::string& module,
                                  HWND parent) {
    if (PluginsManager) PluginsManager->About(type, name, module, parent);
}
void TPluginsManagerWindow::Config(const std::string& type, const std::string& description,
                                   const std::string& module, HWND parent) {
    if (PluginsManager) PluginsManager->Config(type, description, module, parent);
}
void TPluginsManagerWindow::GetPluginTypes(std::vector<std::string>& list) {
    TPluginsManager::GetPluginTypes(list);
}
std::string TPluginsManagerWindow::GetDescriptionByPath(const std::string& path) {
    return PluginsManager ? PluginsManager->GetDescriptionByPath(path) : std::string("0");
}
int TPluginsManagerWindow::GetPluginsCount(const std::string& type) {
    return PluginsManager ? PluginsManager->GetPluginsCount(type) : 0;
}
TAbstractPlugin* TPluginsManagerWindow::GetPlugin(const std::string& type, int n) {
    return PluginsManager ? PluginsManager->GetPlugin(type, n) : nullptr;
}
TAbstractPlugin* TPluginsManagerWindow::FindPlugin(const std::string& fileName, const std::string* type) {
    return PluginsManager ? PluginsManager->FindPlugin(fileName, type) : nullptr;
}
TAbstractPlugin* TPluginsManagerWindow::FindPluginByDescriptionAndType(const std::string& type,
                                                                       const std::string& description) {
    return PluginsManager ? PluginsManager->FindPluginByDescriptionAndType(type, description) : nullptr;
}

// ---------------------------------------------------------- visualisation

int TPluginsManagerWindow::Start(const std::string& description, const std::string& module) {
    if (VisInited) {
        Stop();
        Sleep(200); // the running module's thread quits it meanwhile
    }
    if (VisInited || !PluginsManager) return 0;
    return PluginsManager->Start(description, module);
}

int TPluginsManagerWindow::Start(const std::string& description, int module) {
    if (VisInited) Stop();
    return PluginsManager ? PluginsManager->Start(description, module) : 0;
}

void TPluginsManagerWindow::Stop() {
    if (PluginsManager) PluginsManager->Stop();
}

void TPluginsManagerWindow::StartVisByFile(const std::string& text) {
    const auto request = zul::plugins::ParseVisRequest(text);
    if (!request || !PluginsManager) return;
    const std::string path = zul::plugins::VisRequestPath(request->file, WinampVisDir_);
    const std::string name = zul::audio::FileNameOf(path);
    const std::string vis = "Visualization";
    if (PluginsManager->FindPluginByPath(path, &vis)) {
        (void)Start(PluginsManager->GetDescriptionByPath(path), request->module);
        return;
    }
    HINSTANCE handle = FindSharedHandle(path);
    if (!handle) handle = LoadLibraryA(path.c_str());
    if (!handle) return;
    TVisPlugin probe(nullptr, "", "");
    if (probe.CheckPluginEx(handle, name, false)) {
        auto* p = new TVisPlugin(PluginsManager.get(), UpperAscii(path), UpperAscii(name));
        PluginsManager->AddVisPlugin(p);
        p->SetHandle(handle);
        (void)Start(PluginsManager->GetDescriptionByPath(UpperAscii(path)), request->module);
    } else if (!FindSharedHandle(path)) {
        FreeLibrary(handle);
    }
}

// ------------------------------------------------------------------ the DSP

void TPluginsManagerWindow::InitDspPlugins() {
    if (UseWinamp_ && HandleAllocated()) SendMessageA(GetHandle(), WM_PLUGIN_INIT_DSP, 0, 0);
}

void TPluginsManagerWindow::initDspPlugins() {
    if (!PluginsManager) return;
    if (!PluginsManager->DspLoaded()) {
        const std::string dspPath = PluginsManager->GetDspPath(), plugins = PluginsManager->GetPluginPath();
        if (UpperAscii(dspPath) != UpperAscii(plugins)) PluginsManager->FindPlugins(dspPath, "dsp_*.dll");
        PluginsManager->FindPlugins(plugins, "dsp_*.dll");
        // Without a Winamp installation both are empty: the program's own
        // plug-in folder is scanned, as the other typed loads do.
        if (plugins.empty() && dspPath.empty())
            PluginsManager->FindPlugins(PluginsManager->GetFallbackPath(), "dsp_*.dll");
        PluginsManager->SetDspLoaded();
    }
    LoadDsp();
}

void TPluginsManagerWindow::LoadDsp() {
    const std::string dsp = OptionText("DSP"), sub = OptionText("SubDSP");
    std::lock_guard lock(dspLock_);
    if (dsp.empty() || sub.empty() || dsp == "None") {
        if (DspLoaded) UnloadDSP();
        return;
    }
    if (dsp == CurrentDSP && sub == CurrentSubDSP) return;
    if (DspLoaded) UnloadDSP();
    CurrentDSP = dsp;
    CurrentSubDSP = sub;
    if (!PluginsManager) return;
    TAbstractPlugin* p = PluginsManager->FindPluginByDescriptionAndType("DSP", dsp);
    if (!p) return;
    WorkingDSP = nullptr;
    DSPsamplesSize = 2000;
    if (p->Type() != "DSP") return;
    WorkingDSP = static_cast<TDspPlugin*>(p);
    DSPsamples.reset(new std::uint32_t[DSPsamplesSize]());
    (void)WorkingDSP->SetPlugin(CurrentSubDSP, GetHandle());
    DspLoaded = true;
}

void TPluginsManagerWindow::UnloadDSP() {
    if (WorkingDSP) (void)WorkingDSP->ResetPlugin(CurrentSubDSP, HandleAllocated() ? GetHandle() : nullptr);
    DspLoaded = false;
    DSPsamples.reset();
    DSPsamplesSize = 2000;
}

void TPluginsManagerWindow::OptionsChanged() {
    LoadDsp();
    optionsChanged_ = true;
}

int TPluginsManagerWindow::RunDSP(short** samples, int count, int bits, int channels, int rate) {
    if (channels <= 0 || !samples || !*samples) return count;
    int frames = count / channels;
    std::unique_lock lock(dspLock_);
    TDspPlugin* dsp = WorkingDSP;
    if (!dsp || !dsp->SelectedModule() || !dsp->Running()) return frames * channels;
    const std::size_t units =
        zul::plugins::DspBufferUnits(static_cast<std::size_t>(frames), DSPsamples ? DSPsamplesSize : 0);
    if (!DSPsamples || units != DSPsamplesSize) {
        DSPsamples.reset(new std::uint32_t[units]());
        DSPsamplesSize = units;
    }
    const std::size_t bytes = static_cast<std::size_t>(frames) * channels * (bits / 8);
    std::memcpy(DSPsamples.get(), *samples, bytes);
    auto* work = reinterpret_cast<short*>(DSPsamples.get());
    int out = 0;
    {
        const TPluginCallOffWindowThread offThread;
        out = dsp->ModifySamples(work, frames, bits, channels, rate);
    }
    // A module that did not run (or faulted) leaves the block as it came; a
    // module that claims more frames than the buffer holds is not believed.
    const std::size_t room = DSPsamplesSize * 4 / static_cast<std::size_t>(channels * (bits / 8));
    if (out < 0 || static_cast<std::size_t>(out) > room) return frames * channels;
    *samples = work;
    return out * channels;
}

// ------------------------------------------------------------------ messages

LRESULT TPluginsManagerWindow::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED && g_services.minimizeSiteApp) g_services.minimizeSiteApp();
        return 0;
    case WM_COPYDATA:
        try {
            GenCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        } catch (...) {
        }
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        VisKeyHandler(wParam);
        return 0;
    case WM_COMMAND:
        try {
            GenCommands(wParam);
        } catch (...) {
        }
        return 0;
    case WM_PLUGIN_REQUEST: {
        LRESULT r = 0;
        try {
            r = GenMsg(wParam, lParam);
        } catch (...) {
        }
        return r;
    }
    case WM_PLAYER_NOTIFY:
        OnPlayNotify(wParam);
        return 0;
    case WM_PLUGIN_INIT_DSP:
        initDspPlugins();
        return 0;
    case WM_PLUGIN_FAULT_REPORT:
        ReportFaults();
        return 0;
    case WM_PLUGIN_VIS_ENDED:
        if (VisThreadId == static_cast<DWORD>(wParam)) Stop();
        return 0;
    default:
        return vcl::TWinControl::Dispatch(msg, wParam, lParam);
    }
}

void TPluginsManagerWindow::ReportFaults() {
    if (!PluginsManager) return;
    {
        // A faulted DSP module is released before its wrapper leaves the list.
        std::lock_guard lock(dspLock_);
        if (WorkingDSP && WorkingDSP->Faulted()) {
            UnloadDSP();
            WorkingDSP = nullptr;
        }
    }
    const auto names = PluginsManager->TakeFaulted();
    if (names.empty()) return;
    // The Winamp kind takes its modules from the lists again.
    optionsChanged_ = true;
    for (std::size_t i = 0; i < names.size(); ++i)
        (void)PostMainMessageBoxNum(0, 1001, 0, -1);
}

LRESULT TPluginsManagerWindow::GenMsg(WPARAM wParam, LPARAM code) {
    using enum zul::plugins::RequestCode;
    TAudioPlayer* player = AudioPlayer;
    TAudioPlayerThread* thread = AudioPlayerThread;
    if (!player || !thread) return 0;
    switch (code) {
    case kRequestVersion:
        return 0x2006;
    case kRequestAddFileChar:
    case kRequestFolderChar: {
        std::string& collector = code == kRequestAddFileChar ? fileCollector_ : folderCollector_;
        const char c = static_cast<char>(wParam & 0xFF);
        if (c != '\0') {
            // A name longer than any path is dropped rather than grown without end.
            if (collector.size() < kMaxRequestText)
                collector += c;
            else
                collector.clear();
            return 0;
        }
        const std::string text = std::move(collector);
        collector.clear();
        if (code == kRequestAddFileChar) {
            if (g_services.addToLastOpened) g_services.addToLastOpened(text);
        } else if (!text.empty()) {
            SetCurrentDirectoryA(text.c_str());
        }
        return 0;
    }
    case kRequestClearLastOpened:
        if (g_services.clearLastOpened) g_services.clearLastOpened();
        return 0;
    case kRequestPlay:
        (void)thread->PostPlay();
        return 0;
    case kRequestPlayState: {
        const int state = player->GetPlayState();
        return state == kPlayStatePlaying || state == kPlayStatePaused ? state : kPlayStateStopped;
    }
    case kRequestTime: {
        if (wParam == 0)
            return static_cast<LRESULT>(zul::audio::HMSToSeconds(player->GetCurPosition())) * 1000;
        return static_cast<LRESULT>(zul::audio::HMSToSeconds(player->GetPlayLength()));
    }
    case kRequestSeek: {
        if (player->GetPlayState() != kPlayStatePlaying) return -1;
        const int position = static_cast<int>(wParam);
        if (position > player->GetPlayLengthUnits()) return 1;
        // Seeks run on the player thread, as every control of the kind does.
        (void)thread->PostSeek(position);
        return 0;
    }
    case kRequestWriteList:
        return 1;
    case kRequestPlayLastOpenedItem:
        if (g_services.playLastOpenedItem) (void)g_services.playLastOpenedItem(static_cast<int>(wParam));
        return 0;
    case kRequestSetVolume:
        player->SetMonoVolume(static_cast<std::uint16_t>((wParam & 0xFFFF) * 256));
        return 0;
    case kRequestSetPanning:
        player->SetBalance(static_cast<int>(wParam) - 128);
        return 0;
    case kRequestListLength:
        return g_services.lastOpenedCount ? g_services.lastOpenedCount() : -1;
    case kRequestListPosition:
        return g_services.lastOpenedPlayingIndex ? g_services.lastOpenedPlayingIndex() : -1;
    case kRequestStreamInfo: {
        std::int32_t v = 0;
        TISFX* sfx = SFXEngine;
        switch (wParam) {
        case 0:
            return (sfx && sfx->GetSampleRate(v) && v > 0 ? v : 44100) / 1000;
        case 1:
            return (sfx && sfx->GetBitRate(v) && v > 0 ? v : 128000) / 1000;
        case 2:
            return sfx && sfx->GetChannels(v) && v > 0 ? v : 2;
        default:
            return 0;
        }
    }
    case kRequestStartVis:
        // An address from another process means nothing here: nothing is read.
        if (!FromThisProcess()) return 0;
        StartVisByFile(TextAtAddress(reinterpret_cast<const void*>(wParam), kMaxVisRequestText));
        return 0;
    case kRequestCurrentFile:
    case kRequestCurrentFileToo:
        // The address of this process's text is handed to this process only.
        if (!FromThisProcess()) return 0;
        currentElem_ = player->GetCurrentElem();
        return reinterpret_cast<LRESULT>(currentElem_.c_str());
    default:
        return 0;
    }
}

bool TPluginsManagerWindow::FromThisProcess() {
    // Not sent from another thread: a call on the window's own thread (or a
    // posted request, whose answer goes nowhere).
    if (InSendMessageEx(nullptr) == ISMEX_NOSEND) return true;
    return TPluginCallOffWindowThread::Running() > 0;
}

TPluginCallOffWindowThread::TPluginCallOffWindowThread() noexcept {
    ++g_pluginCallsOffWindowThread;
}
TPluginCallOffWindowThread::~TPluginCallOffWindowThread() {
    --g_pluginCallsOffWindowThread;
}
int TPluginCallOffWindowThread::Running() noexcept {
    return g_pluginCallsOffWindowThread.load();
}

void TPluginsManagerWindow::GenCommands(WPARAM wParam) {
    using enum zul::plugins::Command;
    const int command = static_cast<int>(LOWORD(wParam));
    TAudioPlayer* player = AudioPlayer;
    TAudioPlayerThread* thread = AudioPlayerThread;
    auto run = [](const std::function<void()>& f) {
        if (f) f();
    };
    switch (command) {
    case kCommandPreferences:
        run(g_services.showPreferences);
        return;
    case kCommandPlayLastOpened:
        if (g_services.playLastOpened) (void)g_services.playLastOpened();
        return;
    case kCommandToggleSfxPage:
        run(g_services.openCloseSFXPage);
        return;
    case kCommandTogglePlayListPage:
        run(g_services.openClosePlayListPage);
        return;
    case kCommandAbout:
        run(g_services.showAboutDialog);
        return;
    default:
        break;
    }
    if (!player || !thread) return;
    switch (command) {
    case kCommandPrevious:
    case kCommandPrevious2:
    case kCommandPrevious3:
    case kCommandPrevious4:
        (void)thread->PostPrevious();
        return;
    case kCommandPlay:
    case kCommandPlay2:
    case kCommandPlay3:
        (void)thread->PostPlay();
        return;
    case kCommandPause:
    case kCommandPause2:
    case kCommandPause3:
        (void)thread->PostPause();
        return;
    case kCommandStop:
    case kCommandStop2:
    case kCommandStop3:
        (void)thread->PostStop();
        return;
    case kCommandNext:
    case kCommandNext2:
    case kCommandNext3:
        (void)thread->PostNext();
        return;
    case kCommandVolumeUp:
    case kCommandVolumeDown: {
        int v = player->GetMonoVolume() + (command == kCommandVolumeUp ? 10 : -10);
        v = v < 0 ? 0 : v > 65535 ? 65535 : v;
        player->SetMonoVolume(static_cast<std::uint16_t>(v));
        return;
    }
    case kCommandForward:
        player->Step(5000);
        return;
    case kCommandBack:
        player->Step(-5000);
        return;
    default:
        return;
    }
}

void TPluginsManagerWindow::GenCopyData(HWND, const COPYDATASTRUCT* data) {
    // The system copied cbData bytes into this process: the text is taken
    // from within them only, whatever the sender claims it holds.
    if (!data || !data->lpData) return;
    using enum zul::plugins::RequestCode;
    if (data->dwData != kRequestAddFileChar && data->dwData != kRequestFolderChar) return;
    const std::string text = zul::plugins::TextOfBlock(data->lpData, data->cbData, kMaxRequestText);
    if (text.empty()) return;
    if (data->dwData == kRequestAddFileChar) {
        if (g_services.addToLastOpened) g_services.addToLastOpened(text);
    } else {
        SetCurrentDirectoryA(text.c_str());
    }
}

void TPluginsManagerWindow::OnPlayNotify(WPARAM code) {
    switch (code) {
    case kNotifyStarted:
        ForVis = true;
        SetText(PlayCaption);
        return;
    case kNotifyItemEnded:
    case kNotifyStopped:
    case kNotifyPaused:
    case kNotifyCannotPlay:
        ForVis = false;
        return;
    default:
        return;
    }
}

void TPluginsManagerWindow::VisKeyHandler(WPARAM key) {
    if (key == VK_ESCAPE && VisInited) Stop();
}

void TPluginsManagerWindow::AlignWithFirstSitePage() {
    RECT r{};
    if (!g_services.firstSitePageRect || !g_services.firstSitePageRect(r)) return;
    if (r.left != Left() || r.top != Top() || r.right - r.left != Width() || r.bottom - r.top != Height())
        SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

#include "audio/plugins_manager_win.h"

#include <algorithm>

#include "audio/player_text.h"
#include "audio/plugin_rules.h"
#include "audio/plugins_window_win.h"
#include "audio/winamp_player_win.h"
#include "core/message_form_win.h"
#include "core/options.h"

using zul::audio::UpperAscii;
using zul::plugins::FixTrailingBackslash;

namespace {

bool SameText(const std::string& a, const std::string& b) {
    return UpperAscii(a) == UpperAscii(b);
}

// Options.ini [Winamp Plugins] key.
std::string WinampOption(const char* key) {
    return TIOption("Winamp Plugins", key).GetText();
}

// Wrappers that faulted are kept here until the process ends: a thread of
// theirs may still be on its way out of them, so they are never deleted.
TPluginList& Graveyard() {
    static auto* list = new TPluginList();
    return *list;
}

} // namespace

TPluginsManager::TPluginsManager(std::string pluginPath, std::string visPath, std::string dspPath,
                                 std::string fallbackPath, HWND hostWindow)
    : PluginPath(std::move(pluginPath)), DspPath(std::move(dspPath)), VisPath(std::move(visPath)),
      FallbackPath(std::move(fallbackPath)), InProbe(std::make_unique<TInPlugin>(nullptr, "", "")),
      OutProbe(std::make_unique<TOutPlugin>(nullptr, "", "")),
      VisProbe(std::make_unique<TVisPlugin>(nullptr, "", "")),
      DspProbe(std::make_unique<TDspPlugin>(nullptr, "", "")),
      GenProbe(std::make_unique<TGenPlugin>(nullptr, "", "")), HostWindow(hostWindow) {}

TPluginsManager::~TPluginsManager() {
    if (TWinAmpPluginsManager* player = WinampPlayer) player->Stop();
    InProbe.reset();
    OutProbe.reset();
    VisProbe.reset();
    DspProbe.reset();
    GenProbe.reset();
    InPlugins.Clear(true);
    OutPlugins.Clear(true);
    DspPlugins.Clear(true);
    GenPlugins.Clear(true);
    VisPlugins.Clear(true);
}

bool TPluginsManager::CarriesOutDeletions() const {
    // The deletion list names files of the window's own plug-in folders; a
    // manager over another folder (the install dialog's) leaves the list and
    // its files alone, so that a same-named file there is not deleted and the
    // window's own manager still finds the list at its first load.
    TPluginsManagerWindow* w = PluginsManagerWindow;
    return w && w->Manager() == this;
}

const std::string& TPluginsManager::ScanFolder() const {
    return PluginPath.empty() ? FallbackPath : PluginPath;
}

TPluginList* TPluginsManager::ListOf(int typeIndex) {
    switch (typeIndex) {
    case 0:
        return &InPlugins;
    case 1:
        return &OutPlugins;
    case 2:
        return &VisPlugins;
    case 3:
        return &DspPlugins;
    case 4:
        return &GenPlugins;
    default:
        return nullptr;
    }
}

// ------------------------------------------------------------------ loads

void TPluginsManager::DeletionCleanUp() {
    TPluginsManagerWindow* w = PluginsManagerWindow;
    if (!w || !CarriesOutDeletions()) return;
    if (w->FirstLoad && !w->PluginsToDelete.empty()) {
        w->PluginsToDelete.clear();
        try {
            TIOption("Winamp Plugins", "ListToDelete").SetText("");
        } catch (...) {
        }
    }
    w->FirstLoad = false;
}

void TPluginsManager::LoadPlugins() {
    if (AllPluginsLoaded) return;
    AllPluginsLoaded = true;
    LoadInPlugins();
    LoadOutPlugins();
    LoadDSPPlugins();
    LoadGenPlugins();
    LoadVisPlugins();
    DeletionCleanUp();
}

void TPluginsManager::LoadInPlugins() {
    if (InPluginsLoaded) return;
    InPluginsLoaded = true;
    FindPlugins(ScanFolder(), "in_*.dll");
    DeletionCleanUp();
}

void TPluginsManager::LoadOutPlugins() {
    if (OutPluginsLoaded) return;
    OutPluginsLoaded = true;
    FindPlugins(ScanFolder(), "out_*.dll");
    DeletionCleanUp();
}

void TPluginsManager::LoadDSPPlugins() {
    if (DspPluginsLoaded) return;
    DspPluginsLoaded = true;
    if (UpperAscii(DspPath) != UpperAscii(ScanFolder())) FindPlugins(DspPath, "dsp_*.dll");
    FindPlugins(ScanFolder(), "dsp_*.dll");
    DeletionCleanUp();
}

void TPluginsManager::LoadGenPlugins() {
    if (GenPluginsLoaded) return;
    GenPluginsLoaded = true;
    FindPlugins(ScanFolder(), "gen_*.dll");
    DeletionCleanUp();
}

void TPluginsManager::LoadVisPlugins() {
    if (VisPluginsLoaded) return;
    VisPluginsLoaded = true;
    FindPlugins(ScanFolder(), "*.dll");
    if (UpperAscii(VisPath) != UpperAscii(ScanFolder())) FindPlugins(VisPath, "*.dll");
    DeletionCleanUp();
}

void TPluginsManager::FindPlugins(const std::string& folder, const std::string& mask) {
    if (folder.empty()) return;
    const std::string base = FixTrailingBackslash(folder, true);
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((base + "\\" + mask).c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(fd.cFileName);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    for (const std::string& n : names)
        (void)AddPlugin(base, n, mask);
}

int TPluginsManager::AddPlugin(const std::string& folder, const std::string& fileName,
                               const std::string& mask) {
    const std::string name = UpperAscii(fileName);
    const std::string path = FixTrailingBackslash(folder, true) + "\\" + name;
    if (TPluginsManagerWindow* w = PluginsManagerWindow;
        w && CarriesOutDeletions() && w->FirstLoad &&
        zul::plugins::ListedForDeletion(w->PluginsToDelete, name)) {
        DeleteFileA(path.c_str());
        w->PluginsToDelete = zul::plugins::CutFromDeletionList(w->PluginsToDelete, name);
        return 0;
    }
    HINSTANCE handle = FindSharedHandle(path);
    bool shared = handle != nullptr;
    if (!handle) handle = LoadLibraryA(path.c_str());
    if (!handle) return 0;
    bool registered = false;

    struct Kind {
        const char* mask;
        const char* type;
        TAbstractPlugin* probe;
        TPluginList* list;
    } kinds[] = {{"in_*.dll", "Input", InProbe.get(), &InPlugins},
                 {"out_*.dll", "Output", OutProbe.get(), &OutPlugins},
                 {"gen_*.dll", "General", GenProbe.get(), &GenPlugins},
                 {"dsp_*.dll", "DSP", DspProbe.get(), &DspPlugins}};
    for (const Kind& k : kinds) {
        if (mask != k.mask) continue;
        const std::int32_t before = k.list->GetCount();
        try {
            const std::string type = k.type;
            if (!FindPlugin(name, &type) && k.probe->CheckPluginEx(handle, name, true)) {
                TAbstractPlugin* p = nullptr;
                if (type == "Input")
                    p = new TInPlugin(this, path, name);
                else if (type == "Output")
                    p = new TOutPlugin(this, path, name);
                else if (type == "General")
                    p = new TGenPlugin(this, path, name);
                else
                    p = new TDspPlugin(this, path, name);
                k.list->Add(p);
                p->SetHandle(handle);
                registered = true;
                if (type == "General") (void)p->Init(HostWindow);
                if (!shared) {
                    AddSharedHandle(path, handle);
                    shared = true;
                }
            }
        } catch (...) {
            while (k.list->GetCount() > before)
                k.list->DeleteAt(k.list->GetCount() - 1);
        }
    }
    {
        const std::int32_t before = VisPlugins.GetCount();
        try {
            const std::string vis = "Visualization";
            if (!FindPlugin(name, &vis) && VisProbe->CheckPluginEx(handle, name, false)) {
                const bool other = FindPluginByPath(path) != nullptr;
                auto* p = new TVisPlugin(this, path, name);
                VisPlugins.Add(p);
                p->SetHandle(handle);
                if (other) p->SetCanFree(false);
                registered = true;
            }
        } catch (...) {
            while (VisPlugins.GetCount() > before)
                VisPlugins.DeleteAt(VisPlugins.GetCount() - 1);
        }
    }
    if (!registered && !shared) FreeLibrary(handle);
    return 0;
}

// ---------------------------------------------------------------- lookups

TPluginList* TPluginsManager::GetPluginByType(const std::string& type) {
    switch (zul::plugins::TypeIndex(type)) {
    case 0:
        LoadInPlugins();
        return &InPlugins;
    case 1:
        LoadOutPlugins();
        return &OutPlugins;
    case 2:
        LoadVisPlugins();
        return &VisPlugins;
    case 3:
        LoadDSPPlugins();
        return &DspPlugins;
    case 4:
        return &GenPlugins;
    default:
        return nullptr;
    }
}

int TPluginsManager::GetPluginsCount(const std::string& type) {
    TPluginList* l = GetPluginByType(type);
    return l ? l->GetCount() : 0;
}

TAbstractPlugin* TPluginsManager::GetPlugin(const std::string& type, int n) {
    TPluginList* l = GetPluginByType(type);
    if (!l || n < 0 || n >= l->GetCount()) return nullptr;
    return (*l)[n];
}

TAbstractPlugin* TPluginsManager::FindPlugin(const std::string& fileName, const std::string* type) {
    for (int t = 0; t < 5; ++t) {
        if (type && *type != zul::plugins::kPluginTypes[t]) continue;
        for (TAbstractPlugin* p : *ListOf(t))
            if (p && SameText(p->Name(), fileName)) return p;
    }
    return nullptr;
}

TAbstractPlugin* TPluginsManager::FindPluginByPath(const std::string& path, const std::string* type) {
    for (int t = 0; t < 5; ++t) {
        if (type && *type != zul::plugins::kPluginTypes[t]) continue;
        for (TAbstractPlugin* p : *ListOf(t))
            if (p && SameText(p->Path(), path)) return p;
    }
    return nullptr;
}

TAbstractPlugin* TPluginsManager::FindPluginByDescriptionAndType(const std::string& type,
                                                                 const std::string& description) {
    TPluginList* l = GetPluginByType(type);
    if (!l) return nullptr;
    for (TAbstractPlugin* p : *l)
        if (p && SameText(p->GetDescription(-1, HostWindow), description)) return p;
    return nullptr;
}

std::string TPluginsManager::GetDescriptionByPath(const std::string& path) {
    LoadInPlugins();
    LoadOutPlugins();
    LoadDSPPlugins();
    LoadVisPlugins();
    for (int t : {0, 1, 3, 2, 4})
        for (TAbstractPlugin* p : *ListOf(t))
            if (p && p->Path() == path) return p->GetDescription(-1, HostWindow);
    return "0";
}

std::string TPluginsManager::GetPathByName(const std::string& fileName) {
    TAbstractPlugin* p = FindPlugin(fileName);
    return p ? p->Path() : std::string();
}

void TPluginsManager::GetList(const std::string& type, std::vector<std::string>* names,
                              std::vector<std::string>* descriptions) {
    LoadPlugins();
    TPluginList* l = GetPluginByType(type);
    if (!l) return;
    for (TAbstractPlugin* p : *l) {
        if (!p) continue;
        if (names) names->push_back(p->Name());
        if (descriptions) descriptions->push_back(p->GetDescription(-1, HostWindow));
    }
}

void TPluginsManager::GetSubPluginList(const std::string& type, const std::string& description,
                                       std::vector<std::string>* names, std::vector<std::string>* modules) {
    if (type != "Visualization" && type != "DSP") return;
    TPluginList* l = GetPluginByType(type);
    if (!l) return;
    for (TAbstractPlugin* p : *l) {
        if (!p || p->GetDescription(-1, HostWindow) != description) continue;
        for (int i = 0; i < 1000; ++i) {
            const std::string d = p->GetDescription(i, HostWindow);
            if (d.empty()) break;
            if (modules) modules->push_back(d);
            if (names) names->push_back(p->Name());
        }
    }
}

void TPluginsManager::GetPluginTypes(std::vector<std::string>& list) {
    for (const char* t : zul::plugins::kPluginTypes)
        list.emplace_back(t);
}

void TPluginsManager::About(const std::string& type, const std::string& name, const std::string& module,
                            HWND parent) {
    if (type.empty()) {
        if (TAbstractPlugin* p = FindPlugin(name)) {
            try {
                p->About(module, parent);
            } catch (...) {
                (void)MainMessageBoxNum(0, 1001, 0, -1);
            }
        }
        return;
    }
    TPluginList* l = GetPluginByType(type);
    if (!l) return;
    for (std::int32_t i = 0; i < l->GetCount(); ++i) {
        try {
            TAbstractPlugin* p = (*l)[i];
            if (p && p->GetDescription(-1, parent) == name) p->About(module, parent);
        } catch (...) {
            (void)MainMessageBoxNum(0, 1001, 0, -1);
        }
    }
}

void TPluginsManager::Config(const std::string& type, const std::string& description,
                             const std::string& module, HWND parent) {
    TPluginList* l = GetPluginByType(type);
    if (!l) return;
    for (std::int32_t i = 0; i < l->GetCount(); ++i) {
        try {
            TAbstractPlugin* p = (*l)[i];
            if (p && p->GetDescription(-1, parent) == description) p->Config(module, parent);
        } catch (...) {
            (void)MainMessageBoxNum(0, 1001, 0, -1);
        }
    }
}

int TPluginsManager::Start(const std::string& description, const std::string& module) {
    LoadVisPlugins();
    const std::string d = description == "def" ? WinampOption("Visualization") : description;
    const std::string m = module == "def" ? WinampOption("SubVisualization") : module;
    CurrentVis = static_cast<TVisPlugin*>(FindPluginByDescriptionAndType("Visualization", d));
    if (!CurrentVis) {
        (void)MainMessageBoxNum(0, 1002, 0, -1);
        return 1;
    }
    (void)CurrentVis->Start(m, HostWindow);
    return 1;
}

int TPluginsManager::Start(const std::string& description, int module) {
    if (module == -1) return Start(description, WinampOption("SubVisualization"));
    LoadVisPlugins();
    const std::string d = description == "def" ? WinampOption("Visualization") : description;
    CurrentVis = static_cast<TVisPlugin*>(FindPluginByDescriptionAndType("Visualization", d));
    if (!CurrentVis) {
        (void)MainMessageBoxNum(0, 1002, 0, -1);
        return 1;
    }
    (void)CurrentVis->Start(module, HostWindow);
    return 1;
}

void TPluginsManager::Stop() {
    if (CurrentVis) CurrentVis->Stop("");
    CurrentVis = nullptr;
}

// ------------------------------------------------------------------ faults

void TPluginsManager::NoteFault(TAbstractPlugin* plugin) {
    {
        std::lock_guard lock(faultedLock_);
        if (std::find(faulted_.begin(), faulted_.end(), plugin) != faulted_.end()) return;
        faulted_.push_back(plugin);
    }
    if (HostWindow) PostMessageA(HostWindow, WM_PLUGIN_FAULT_REPORT, 0, 0);
}

std::vector<std::string> TPluginsManager::TakeFaulted() {
    std::vector<TAbstractPlugin*> taken;
    {
        std::lock_guard lock(faultedLock_);
        taken.swap(faulted_);
    }
    std::vector<std::string> names;
    for (TAbstractPlugin* p : taken) {
        if (p == CurrentVis) {
            CurrentVis->Stop("");
            CurrentVis = nullptr;
        }
        for (int t = 0; t < 5; ++t) {
            TPluginList* l = ListOf(t);
            for (std::int32_t i = 0; i < l->GetCount(); ++i)
                if ((*l)[i] == p) {
                    l->RemoveAt(i);
                    Graveyard().Add(p);
                    names.push_back(p->Name());
                    break;
                }
        }
    }
    return names;
}

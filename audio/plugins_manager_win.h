// The registry of Winamp plug-in libraries: which folders are scanned for
// which file masks and in which order, how one file becomes wrappers in five
// typed lists, the deletion list carried out at the first load after a
// restart, and the lookups, About, Config and visualisation start and stop
// that the rest of the program calls. All of it runs on the main thread.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/plugin_wrappers_win.h"
#include "core/util/qarrays.h"

using TPluginList = QuorArrays::TIPArray<TAbstractPlugin>;

class TPluginsManager {
  public:
    TPluginsManager(std::string pluginPath, std::string visPath, std::string dspPath,
                    std::string fallbackPath, HWND hostWindow);
    ~TPluginsManager();
    TPluginsManager(const TPluginsManager&) = delete;
    TPluginsManager& operator=(const TPluginsManager&) = delete;

    void LoadPlugins();
    void LoadInPlugins();
    void LoadOutPlugins();
    void LoadDSPPlugins();
    void LoadGenPlugins();
    void LoadVisPlugins();
    void FindPlugins(const std::string& folder, const std::string& mask);
    int AddPlugin(const std::string& folder, const std::string& fileName, const std::string& mask);

    TPluginList* GetPluginByType(const std::string& type);
    [[nodiscard]] int GetPluginsCount(const std::string& type);
    TAbstractPlugin* GetPlugin(const std::string& type, int n);
    TAbstractPlugin* FindPlugin(const std::string& fileName, const std::string* type = nullptr);
    TAbstractPlugin* FindPluginByPath(const std::string& path, const std::string* type = nullptr);
    TAbstractPlugin* FindPluginByDescriptionAndType(const std::string& type, const std::string& description);
    std::string GetDescriptionByPath(const std::string& path);
    std::string GetPathByName(const std::string& fileName);
    void GetList(const std::string& type, std::vector<std::string>* names,
                 std::vector<std::string>* descriptions);
    void GetSubPluginList(const std::string& type, const std::string& description,
                          std::vector<std::string>* names, std::vector<std::string>* modules);
    static void GetPluginTypes(std::vector<std::string>& list);
    void About(const std::string& type, const std::string& name, const std::string& module, HWND parent);
    void Config(const std::string& type, const std::string& description, const std::string& module,
                HWND parent);
    int Start(const std::string& description, const std::string& module);
    int Start(const std::string& description, int module);
    void Stop();

    // A wrapper of this manager faulted (any thread): it is reported and
    // taken out of the lists on the main thread (TakeFaulted).
    void NoteFault(TAbstractPlugin* plugin);
    // Removes the faulted wrappers from the lists and deletes them; their
    // file names, for the report.
    std::vector<std::string> TakeFaulted();
    // Appends a registered wrapper to the visualisation list (request 202).
    void AddVisPlugin(TVisPlugin* plugin) { VisPlugins.Add(plugin); }

    [[nodiscard]] const std::string& GetPluginPath() const noexcept { return PluginPath; }
    [[nodiscard]] const std::string& GetFallbackPath() const noexcept { return FallbackPath; }
    [[nodiscard]] const std::string& GetDspPath() const noexcept { return DspPath; }
    [[nodiscard]] HWND GetHostWindow() const noexcept { return HostWindow; }
    [[nodiscard]] bool DspLoaded() const noexcept { return DspPluginsLoaded; }
    void SetDspLoaded() noexcept { DspPluginsLoaded = true; }
    [[nodiscard]] TVisPlugin* GetCurrentVis() const noexcept { return CurrentVis; }

  private:
    // The folder typed loads scan: PluginPath, or FallbackPath when that is empty.
    [[nodiscard]] const std::string& ScanFolder() const;
    // Only the imitation window's own manager carries out the deletion list.
    [[nodiscard]] bool CarriesOutDeletions() const;
    void DeletionCleanUp();
    TPluginList* ListOf(int typeIndex);

    TVisPlugin* CurrentVis = nullptr;
    TPluginList VisPlugins;
    bool AllPluginsLoaded = false;
    bool InPluginsLoaded = false;
    bool OutPluginsLoaded = false;
    bool VisPluginsLoaded = false;
    bool DspPluginsLoaded = false;
    bool GenPluginsLoaded = false;
    std::string PluginPath, DspPath, VisPath, FallbackPath;
    TPluginList InPlugins, OutPlugins, DspPlugins, GenPlugins;
    std::unique_ptr<TInPlugin> InProbe;
    std::unique_ptr<TOutPlugin> OutProbe;
    std::unique_ptr<TVisPlugin> VisProbe;
    std::unique_ptr<TDspPlugin> DspProbe;
    std::unique_ptr<TGenPlugin> GenProbe;
    HWND HostWindow;
    std::mutex faultedLock_;
    std::vector<TAbstractPlugin*> faulted_;
};

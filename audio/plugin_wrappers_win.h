// One wrapper object per Winamp plug-in library registered under one type.
// The wrappers hide the five module records behind one set of virtual
// operations, load their library lazily, and share its handle with the other
// wrappers through the imitation window's shared handle list.
//
// Every call into a plug-in runs under the foreign-call guard of its library's
// image: a hardware fault there ends the call as a failure, marks the wrapper
// faulted (it never calls the plug-in again) and tells its manager, which
// reports the plug-in and takes it out of its lists. A C++ exception that a
// call lets out is caught and the operation answers its neutral result.
//
// Who owns what: a wrapper is the main thread's, which loads and frees its
// library and sets its handle and image range; the sample path (under the
// plug-ins window's DSP lock) and a visualisation thread (between its start
// and its end, which the main thread waits for) call into a module only while
// those are fixed. The faulted flag is an atomic, as a fault may be seen on
// any of those threads; the manager's list of faulted plug-ins has its own lock.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "audio/foreign_guard_win.h"
#include "audio/plugin_abi.h"
#include "core/util/qarrays.h"

class TPluginsManager;

// One loaded library known by its full, upper-cased path.
struct TPluginsHinstList {
    std::string path;
    HINSTANCE handle = nullptr;
};
using TSharedHandles = QuorArrays::TIPArray<TPluginsHinstList>;

// The process's shared handle list (the imitation window's); null while the
// window does not exist.
TSharedHandles* SharedHandleList();
void SetSharedHandleList(TSharedHandles* list);
// The handle of a path in the shared list (upper-cased comparison); null when absent.
[[nodiscard]] HINSTANCE FindSharedHandle(const std::string& path);
// Appends {upper-cased path, handle} unless the path is listed.
void AddSharedHandle(const std::string& path, HINSTANCE handle);

class TAbstractPlugin {
  public:
    TAbstractPlugin(TPluginsManager* owner, std::string path, std::string name);
    virtual ~TAbstractPlugin();
    TAbstractPlugin(const TAbstractPlugin&) = delete;
    TAbstractPlugin& operator=(const TAbstractPlugin&) = delete;

    virtual bool CheckPlugin();
    virtual bool CheckPluginEx(HINSTANCE handle, const std::string& fileName, bool prefixTest);
    virtual std::string GetDescription(int index, HWND parent);
    virtual void About(const std::string& module, HWND parent);
    virtual int Start(const std::string& module, HWND parent);
    virtual int Start(int module, HWND parent);
    virtual void Stop(const std::string& module);
    virtual void Config(const std::string& module, HWND parent);
    virtual int Init(HWND parent);
    virtual void Unload() {}
    bool RemoveFile();

    [[nodiscard]] const std::string& Path() const noexcept { return Path_; }
    [[nodiscard]] const std::string& Name() const noexcept { return Name_; }
    [[nodiscard]] const std::string& Type() const noexcept { return Type_; }
    [[nodiscard]] HINSTANCE Handle() const noexcept { return hInst; }
    void SetHandle(HINSTANCE h);
    [[nodiscard]] bool GetCanFree() const noexcept { return CanFree; }
    void SetCanFree(bool v) noexcept { CanFree = v; }
    [[nodiscard]] TPluginsManager* Owner() const noexcept { return Owner_; }
    // A call into the plug-in faulted; the wrapper does not call it again.
    [[nodiscard]] bool Faulted() const noexcept { return faulted_; }

  protected:
    // Runs f (which calls into the plug-in) under the guard of the library's
    // image. False when the wrapper is faulted, the call faulted, or it let a
    // C++ exception out.
    template <class F> bool Call(F&& f) {
        if (faulted_) return false;
        zul::audio::ForeignFault fault;
        bool ran = false;
        try {
            ran = zul::audio::CallGuarded(range_, f, &fault);
        } catch (...) {
            return false;
        }
        if (!ran) MarkFaulted();
        return ran;
    }
    // The library handle: the shared list's, else loaded from Path. True when
    // there is one; loaded tells whether this call loaded it.
    bool FindHandle(bool* loaded = nullptr);
    FARPROC Export() const;
    void MarkFaulted();

    TPluginsManager* Owner_;
    std::string ExportName;
    std::string Path_;
    std::string Name_;
    HINSTANCE hInst = nullptr;
    std::string Type_;
    bool CanFree = true;

  private:
    zul::audio::ModuleRange range_;
    std::atomic<bool> faulted_{false};
};

class TInPlugin : public TAbstractPlugin {
  public:
    TInPlugin(TPluginsManager* owner, std::string path, std::string name);
    ~TInPlugin() override;
    bool CheckPluginEx(HINSTANCE handle, const std::string& fileName, bool prefixTest) override;
    std::string GetDescription(int index, HWND parent) override;
    void About(const std::string& module, HWND parent) override;
    void Config(const std::string& module, HWND parent) override;
    int Init(HWND parent) override;
    // The module record, initialised first when there is none.
    In_Module* GetInStr();

  private:
    In_Module* record_ = nullptr;
};

class TOutPlugin : public TAbstractPlugin {
  public:
    TOutPlugin(TPluginsManager* owner, std::string path, std::string name);
    ~TOutPlugin() override;
    bool CheckPluginEx(HINSTANCE handle, const std::string& fileName, bool prefixTest) override;
    std::string GetDescription(int index, HWND parent) override;
    void About(const std::string& module, HWND parent) override;
    void Config(const std::string& module, HWND parent) override;
    int Init(HWND parent) override;
    Out_Module* GetInStr();

  private:
    Out_Module* record_ = nullptr;
};

class TVisPlugin : public TAbstractPlugin {
  public:
    TVisPlugin(TPluginsManager* owner, std::string path, std::string name);
    ~TVisPlugin() override = default;
    bool CheckPluginEx(HINSTANCE handle, const std::string& fileName, bool prefixTest) override;
    std::string GetDescription(int index, HWND parent) override;
    int Start(const std::string& module, HWND parent) override;
    int Start(int module, HWND parent) override;
    void Stop(const std::string& module) override;
    void Config(const std::string& module, HWND parent) override;
    int Init(HWND parent) override;
    winampVisModule* GetSubPluginByName(const std::string& module);
    [[nodiscard]] bool Started() const noexcept { return Started_; }
    [[nodiscard]] DWORD ThreadId() const noexcept { return ThreadId_; }
    // Calls of the visualisation thread into the module, under this library's guard.
    bool CallModule(int (*fn)(winampVisModule*), winampVisModule* m, int* result);

  private:
    int StartThread(winampVisModule* module, HWND parent);
    void ReloadLibrary();
    DWORD ThreadId_ = 0;
    winampVisModule* Module = nullptr;
    bool Started_ = false;
    winampVisHeader* Header = nullptr;
};

class TDspPlugin : public TAbstractPlugin {
  public:
    TDspPlugin(TPluginsManager* owner, std::string path, std::string name);
    ~TDspPlugin() override = default;
    bool CheckPluginEx(HINSTANCE handle, const std::string& fileName, bool prefixTest) override;
    std::string GetDescription(int index, HWND parent) override;
    void Config(const std::string& module, HWND parent) override;
    int Init(HWND parent) override;
    winampDSPModule* GetSubPluginByName(const std::string& module);
    bool SetPlugin(const std::string& module, HWND parent);
    bool ResetPlugin(const std::string& module, HWND parent);
    [[nodiscard]] winampDSPModule* SelectedModule() const noexcept { return Module; }
    [[nodiscard]] bool Running() const noexcept { return Running_; }
    // The selected module's ModifySamples under the guard; -1 when it did not run.
    int ModifySamples(short* samples, int frames, int bits, int channels, int rate);

  private:
    bool Running_ = false;
    winampDSPHeader* Header = nullptr;
    winampDSPModule* Module = nullptr;
};

class TGenPlugin : public TAbstractPlugin {
  public:
    TGenPlugin(TPluginsManager* owner, std::string path, std::string name);
    ~TGenPlugin() override;
    bool CheckPluginEx(HINSTANCE handle, const std::string& fileName, bool prefixTest) override;
    std::string GetDescription(int index, HWND parent) override;
    void Config(const std::string& module, HWND parent) override;
    int Init(HWND parent) override;

  private:
    winampGeneralPurposePlugin* record_ = nullptr;
};

// The visualisation thread (its argument is a record it owns, made by
// TVisPlugin::StartThread) and its tick (on that thread).
DWORD WINAPI WiampVisThreadFunc(LPVOID module);
void CALLBACK WiampVisTimerProc(HWND window, UINT message, UINT_PTR timer, DWORD time);

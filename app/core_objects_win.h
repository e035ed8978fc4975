// The run-time objects of ZULPlayer, one each per process, owned by the back
// window through one TCoreObjects. They are made in the start-up's order (the
// applications registry, the listener, the status manager, the thread
// registry, the timer manager, the files buffer, the banner keeper, the
// download manager, the registrations, the session thread, the effects
// engine, the front player and its thread, the plug-ins window, the effect
// settings) and freed in the reverse order, each with what joins it to the
// rest of the program (the hooks that reach it) undone before it goes.
//
// The globals through which the rest of the program reads them are views: each
// is set once its object exists and cleared before the object is freed, so a
// start-up that throws half-way leaves no global pointing at a freed object.
// Two objects outlive their owner on purpose: the session thread (the thread
// registry's stop ends it; it goes with the process) and a download manager
// whose workers did not stop in time (they still use it).
//
// Who owns what: the main thread writes the globals, and only while no worker
// that reads one runs: each is set before the threads that read it start, and
// cleared after they were told to stop (the registry's stop comes with the
// close of the last application; the player thread is freed before the front
// player). Each object guards what its own threads share (see its header).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

class TZULManager;
class TIListener;
class TIStatusManager;
class TIThreadManager;
class TTimerManager;
class TMFilesBuffer;
class TiBannerManager;
class TDownloadManager;
class TRegIDs;
class TActiveThread;
class TISFX;
class TAudioPlayer;
class TAudioPlayerThread;
class TPluginsManagerWindow;
class ISFXParams;

// The core objects' globals that have no home in the subsystem of their type.
// (ZULManager, StatusManager, ThreadManager, TimerManager, DownloadManager,
// SFXEngine, AudioPlayer, AudioPlayerThread and SoundListener are declared
// with their types.)
extern TMFilesBuffer* FilesBuffer;
extern TiBannerManager* BannerManager;
extern TRegIDs* RegIDs;
extern TActiveThread* ActiveThread;
extern TPluginsManagerWindow* PluginsManagerWindow;
extern ISFXParams* SFXParams;

namespace zul {

// One run-time object and the global that other code reads it through.
template <class T> class TPublished {
  public:
    TPublished(T*& global, std::unique_ptr<T> object) : global_(global), object_(std::move(object)) {
        global_ = object_.get();
    }
    ~TPublished() { Reset(); }
    TPublished(const TPublished&) = delete;
    TPublished& operator=(const TPublished&) = delete;

    [[nodiscard]] T* get() const { return object_.get(); }
    // Clears the global (when it still shows this object), then frees the object.
    void Reset() {
        if (global_ == object_.get()) global_ = nullptr;
        object_.reset();
    }

  private:
    T*& global_;
    std::unique_ptr<T> object_;
};

// A step that joins an object to the rest of the program, undone in its
// destructor (a step without an undo is left in place at shut-down).
class TJoined {
  public:
    TJoined(const std::function<void()>& join, std::function<void()> leave) : leave_(std::move(leave)) {
        join();
    }
    ~TJoined() {
        if (leave_) leave_();
    }
    TJoined(const TJoined&) = delete;
    TJoined& operator=(const TJoined&) = delete;

  private:
    std::function<void()> leave_;
};

// The download manager and the downloader window's way into the applications
// registry. Freed only once its workers have stopped (bounded); otherwise the
// manager and the window stay for the process's end.
class TDownloadManagerOwner {
  public:
    TDownloadManagerOwner();
    ~TDownloadManagerOwner();
    TDownloadManagerOwner(const TDownloadManagerOwner&) = delete;
    TDownloadManagerOwner& operator=(const TDownloadManagerOwner&) = delete;

  private:
    std::unique_ptr<TDownloadManager> manager_;
};

// The central-server session thread: it ends when the thread registry stops
// every thread; its object is left to the process's end.
class TActiveThreadOwner {
  public:
    explicit TActiveThreadOwner(HWND owner);
    ~TActiveThreadOwner();
    TActiveThreadOwner(const TActiveThreadOwner&) = delete;
    TActiveThreadOwner& operator=(const TActiveThreadOwner&) = delete;

  private:
    std::unique_ptr<TActiveThread> thread_;
};

class TCoreObjects {
  public:
    // backWindow: the back window's handle (the owner of the front player,
    // the plug-ins window and the session thread's boxes).
    explicit TCoreObjects(HWND backWindow);
    ~TCoreObjects();
    TCoreObjects(const TCoreObjects&) = delete;
    TCoreObjects& operator=(const TCoreObjects&) = delete;

  private:
    // Other libraries' message boxes and services reach the program from here on.
    TJoined libraryHooks_;
    TPublished<TZULManager> zulManager_;
    TPublished<TIListener> soundListener_;
    TPublished<TIStatusManager> statusManager_;
    TPublished<TIThreadManager> threadManager_;
    TPublished<TTimerManager> timerManager_;
    TPublished<TMFilesBuffer> filesBuffer_;
    // Streams and players open every location through the files buffer.
    TJoined filesBufferOpener_;
    TPublished<TiBannerManager> bannerManager_;
    TDownloadManagerOwner downloadManager_;
    TPublished<TRegIDs> regIDs_;
    // Sharing a list places the server's Startup shortcut and starts the server.
    TJoined sharingHooks_;
    TActiveThreadOwner activeThread_;
    TPublished<TISFX> sfxEngine_;
    TPublished<TAudioPlayer> audioPlayer_;
    // Publishes itself in AudioPlayerThread once its queue exists.
    std::unique_ptr<TAudioPlayerThread> playerThread_;
    TJoined openerHooks_;
    TPublished<TPluginsManagerWindow> pluginsManagerWindow_;
    TPublished<ISFXParams> sfxParams_;
};

// Stops every registered thread (bounded; no thread is forced to end).
void StopRegisteredThreads();

} // namespace zul

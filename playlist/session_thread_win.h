// ZULPlayer's central-server session thread: a low-priority registered thread,
// one per run, that asks the central server for the session information and
// tells the user when a newer program version is out.
#pragma once

#include "core/thread_registry_win.h"
#include "playlist/central_server.h"

#include <functional>

class TActiveThread : public TIRegThread {
  public:
    // owner: the window the notification box belongs to (the back window);
    // ended: called on the thread as its last act.
    explicit TActiveThread(HWND owner = nullptr, std::function<void()> ended = nullptr);
    // Aborts a request in progress, stops the thread and waits for it.
    ~TActiveThread() override;

    // The answer to the new-version box without showing it (tests); null: the box.
    static void SetNotificationHook(std::function<int()> hook);
    // Called with the address the notification opens instead of opening it (tests).
    static void SetOpenHook(std::function<void(const std::string&)> hook);

    // The session last asked for: written by the thread, to be read once it
    // has ended (after the ended callback).
    [[nodiscard]] const IWS_SESSION& Session() const { return session_; }

  protected:
    void Execute() override;

  private:
    [[nodiscard]] bool Pause(int steps);
    [[nodiscard]] bool StopRequested();
    HWND owner_;
    std::function<void()> ended_;
    TInterfaceWithServer server_;
    IWS_SESSION session_;
};

// Calls that a worker thread runs on the thread that owns a window.
//
// The worker wraps its work in a call object and sends it to a window of the
// main thread with WM_ZUL_RUN_IN_MAIN_THREAD; the window's procedure runs it and the
// worker's SendMessage returns when it is done. The order of a worker:
// construct, BeforeRun, RunInMainThread, GetResult, delete.
//
// Callers must not hold a lock the main thread may need while they send.
//
// A worker that needs no answer posts instead (PostCall): the function goes
// to the window's thread as a record that thread owns, and the worker goes on.
//
// Who owns what: a sent call stays the worker's (the send has no bound, so the
// worker is still there when the call runs: the call object may live on its
// stack); a posted call is the target thread's, freed there after it ran or
// by DropPostedCalls.
#pragma once

#include "core/util/handle_win.h" // before windows.h: it brings winsock2.h

#include <windows.h>

#include <functional>

class TTreeNode;

class TRunVCLBase {
  public:
    // target: the window whose thread runs the call.
    explicit TRunVCLBase(HWND target) : target_(target) {}
    virtual ~TRunVCLBase() = default;
    TRunVCLBase(const TRunVCLBase&) = delete;
    TRunVCLBase& operator=(const TRunVCLBase&) = delete;

    void BeforeRun() {}
    // Sends the call; 1 once the send returned.
    int RunInMainThread();
    // Sends WM_ZUL_RUN_IN_MAIN_THREAD (lParam: this) to the target and blocks until the
    // target's thread has run the call.
    void Synchronize();
    // Runs on the target's thread.
    virtual void Run() {}

  protected:
    HWND target_;
};

class TRunVCL1 : public TRunVCLBase {
  public:
    using Callback = int (*)(void* data);

    TRunVCL1(Callback callback, void* data, HWND target)
        : TRunVCLBase(target), callback_(callback), data_(data) {}
    // result = callback(data); a callback that throws or faults leaves the
    // earlier result.
    void Run() override;
    [[nodiscard]] int GetResult() const { return result_; }

  private:
    Callback callback_;
    void* data_;
    int result_ = 0;
};

class TRunVCL2 : public TRunVCLBase {
  public:
    using Callback = int (*)(void* data, TTreeNode* node);

    TRunVCL2(Callback callback, void* data, HWND target)
        : TRunVCLBase(target), callback_(callback), data_(data) {}
    void SetNode(TTreeNode* node) { node_ = node; }
    void Run() override;
    [[nodiscard]] int GetResult() const { return result_; }

  private:
    Callback callback_;
    void* data_;
    TTreeNode* node_ = nullptr;
    int result_ = 0;
};

namespace zul {

// Runs f later on the thread of target, whose procedure passes its messages
// to HandleRunInMainThread; false when it could not be posted (f is dropped).
// An exception f throws ends f only.
bool PostCall(HWND target, std::function<void()> f);

// For a window procedure: runs the call of a WM_ZUL_RUN_IN_MAIN_THREAD message or a posted
// call. True when the message was one (the procedure then returns 0).
bool HandleRunInMainThread(UINT msg, LPARAM lParam);

// For a window that handles posted calls and goes away before its thread:
// frees the calls still queued for it.
void DropPostedCalls(HWND window);

// A message-only window of the thread that makes it: a target for
// TRunVCL calls until the playlist pane exists, and for threads that need one.
class MainThreadCallWindow {
  public:
    MainThreadCallWindow();
    ~MainThreadCallWindow();
    MainThreadCallWindow(const MainThreadCallWindow&) = delete;
    MainThreadCallWindow& operator=(const MainThreadCallWindow&) = delete;
    [[nodiscard]] HWND Handle() const { return window_.get(); }

  private:
    UniqueWindow window_;
};

} // namespace zul

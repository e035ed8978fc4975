// The one status-text service of ZULPlayer. Producers on any thread set named
// values and status codes; registered windows are told with a posted
// WM_ZUL_STATUS_CHANGED (wParam a StatusChange) and read the
// text on their own thread.
//
// Owner: the named event "StatusManager_CanChange" guards the values, the
// templates and the registered windows; the code mask is changed under it and
// read without it (an atomic).
#pragma once

#include "core/messages.h"
#include "core/numbered_event_win.h"
#include "core/param_exchange.h"
#include "core/util/istring.h"
#include "core/util/qarrays.h"

#include <windows.h>

#include <atomic>

struct StatusCodes {
    QuorString::istring text;
    int code = 0;
};

class TIStatusManager : public TParamExchange {
  public:
    TIStatusManager();
    ~TIStatusManager();

    void SetValue(const QuorString::istring& paramName, int value);
    void SetValue(const QuorString::istring& paramName, const QuorString::istring& value);
    [[nodiscard]] int GetValue(const QuorString::istring& paramName, QuorString::istring& value);
    void SetStatusCode(int code);
    void ResetStatusCode(int code);
    [[nodiscard]] int GetCurStatus() const { return statusMask_; }
    [[nodiscard]] QuorString::istring GetStatusText(int code);
    void AddHandle(HWND window);
    void RemoveHandle(HWND window);

    [[nodiscard]] const std::string& LockName() const { return lock_.name; }

  private:
    void NotifyLocked(WPARAM what);
    QuorArrays::TIPArray<StatusCodes> templates_;
    std::atomic<int> statusMask_{0};
    zul::NumberedEvent lock_;
    QuorArrays::TIArray<HWND__*> windows_;
};

extern TIStatusManager* StatusManager;

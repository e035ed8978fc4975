// How network code running on worker threads shows progress: the busy
// indicator of the view given as "status tree", and the status line's values,
// both through the status sink (status_sink.h).
#pragma once

#include <string>

#include "net/status_sink.h"

namespace zul::net {

// The busy indicator of a view, through the status sink; null for no view.
[[nodiscard]] TIUndefProgress* BusyIndicatorOf(TPListTree* tree);

// One text slot of a tree's busy indicator for the life of a transfer: started
// and taken on Open, emptied and ended on Close (and by the destructor).
class StatusSlot {
  public:
    StatusSlot() = default;
    ~StatusSlot() { Close(); }
    StatusSlot(const StatusSlot&) = delete;
    StatusSlot& operator=(const StatusSlot&) = delete;

    void Open(TPListTree* tree);
    void Show(const std::string& text);
    void Close();
    [[nodiscard]] bool IsOpen() const { return indicator_ != nullptr; }

  private:
    TIUndefProgress* indicator_ = nullptr;
    int slot_ = -1;
};

// The status line's values and codes, through the status sink.
void SetStatusValue(const char* name, const std::string& value);
void SetStatusCode(int code);
void ResetStatusCode(int code);

} // namespace zul::net

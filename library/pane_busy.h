// The playlist pane's busy indicator as the library's commands use it: a
// text shown while a long operation runs, taken back when it ends.
#pragma once

#include <string>

namespace zul::library {

class PaneBusy {
  public:
    virtual ~PaneBusy() = default;
    // Starts the indicator with the text; the text's slot.
    virtual int BeginBusy(const std::string& text) = 0;
    // Clears the slot's text and counts the indicator down.
    virtual void EndBusy(int slot) = 0;
};

// The indicator shown for a scope (nothing without an indicator).
class BusyScope {
  public:
    BusyScope(PaneBusy* busy, const std::string& text) : busy_(busy) {
        if (busy_) slot_ = busy_->BeginBusy(text);
    }
    ~BusyScope() {
        if (busy_) busy_->EndBusy(slot_);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    PaneBusy* busy_;
    int slot_ = -1;
};

} // namespace zul::library

// How network code running on worker threads shows progress: the busy
// indicator of the playlist pane given as "status tree", and the status
// manager's values. The library views install the resolver from a tree to its
// indicator; until they do, no indicator is shown.
#pragma once

#include <string>

class TPListTree;
class TIUndefProgress;

namespace zul::net {

using BusyIndicatorResolver = TIUndefProgress* (*)(TPListTree* tree);
void SetBusyIndicatorResolver(BusyIndicatorResolver resolver);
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

// The status manager's values and codes; nothing when there is no status manager.
void SetStatusValue(const char* name, const std::string& value);
void SetStatusCode(int code);
void ResetStatusCode(int code);

} // namespace zul::net

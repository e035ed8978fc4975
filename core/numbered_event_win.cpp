#include "core/numbered_event_win.h"

namespace zul {

NumberedEvent CreateNumberedEvent(const std::string& prefix, bool initialState, bool manualReset) {
    // The bound only guards against an endless loop when events cannot be made at all.
    for (int n = 0; n < 100000; ++n) {
        std::string name = prefix + std::to_string(n);
        HANDLE h =
            CreateEventA(nullptr, manualReset ? TRUE : FALSE, initialState ? TRUE : FALSE, name.c_str());
        if (!h) {
            // A name held by an object of another kind: try the next number.
            if (GetLastError() == ERROR_INVALID_HANDLE) continue;
            return {};
        }
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(h);
            continue;
        }
        return {UniqueKernelHandle(h), std::move(name)};
    }
    return {};
}

} // namespace zul

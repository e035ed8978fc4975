// How the network code tells the user what it does: the status line's codes
// and values, numbered messages, and the busy indicator of the view a transfer
// works for. net/ reports only through this interface; the program installs
// its implementation at start-up (ZULPlayer: app/library_hooks_win.cpp, to the
// status manager, the program's message boxes and the library views). Until
// one is installed, reports go nowhere, as in the tests of net/.
#pragma once

#include <optional>
#include <string>

class TPListTree;      // the library view a transfer works for: opaque here
class TIUndefProgress; // a busy indicator (core)

namespace zul::net {

class StatusSink {
  public:
    virtual ~StatusSink() = default;
    virtual void SetStatusCode(int code) {}
    virtual void ResetStatusCode(int code) {}
    virtual void SetStatusValue(const std::string& name, const std::string& value) {}
    // The status line's text for a code, its values filled in; nullopt when
    // there is no status line.
    [[nodiscard]] virtual std::optional<std::string> StatusText(int code) { return std::nullopt; }
    // A numbered message of ZulMessages.ini, with an OK button; any thread.
    virtual void NumberedMessage(int number) {}
    // The busy indicator of a view; null: the view shows none.
    [[nodiscard]] virtual TIUndefProgress* BusyIndicatorOf(TPListTree* view) { return nullptr; }
};

// Null puts back the silent default. The program sets it before its network
// code runs and clears it after that code has ended.
void SetStatusSink(StatusSink* sink);
[[nodiscard]] StatusSink& Status();

} // namespace zul::net

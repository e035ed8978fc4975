// A small program for the options tests: reads and writes Options.ini in its
// own program folder through the options store, as ZULPlayer and ZULServer do.
//
//   options_probe set <section> <key> <value>
//   options_probe hold <ready event> <go event> <section> <key> <value>
//       makes the option (so the image is read), signals <ready>, waits up to
//       60 s for <go>, then writes.
// Exit code: 0 when the option now holds the value, 3 when the write did
// nothing, 2 for bad arguments or a missed go signal.
#include "core/options.h"
#include "core/options_win.h"

#include <windows.h>

#include <string>

int main(int argc, char** argv) {
    zul::SetMissingOptionsReporter([] {}); // never a modal box in a test run
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "set" && argc == 5) {
        TIOption option(argv[2], argv[3]);
        option.SetText(argv[4]);
        return option.GetText() == argv[4] ? 0 : 3;
    }
    if (command == "hold" && argc == 7) {
        TIOption option(argv[4], argv[5]);
        HANDLE ready = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
        HANDLE go = ::OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
        if (!ready || !go) return 2;
        ::SetEvent(ready);
        if (::WaitForSingleObject(go, 60000) != WAIT_OBJECT_0) return 2;
        option.SetText(argv[6]);
        return option.GetText() == argv[6] ? 0 : 3;
    }
    return 2;
}

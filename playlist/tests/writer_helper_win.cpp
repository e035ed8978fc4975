// Child process of the playlist process tests.
//   writer_helper lists <program folder> <file> <event name>
//       rewrites the list file with two alternating name lists forever; sets
//       the event after the first complete write.
//   writer_helper links <program folder> <prefix> <count>
//       adds the links <prefix>0 .. <prefix><count-1> to Net.inf.
#include "playlist/library_env.h"
#include "playlist/plist.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TStringList Names(char tag) {
    TStringList v;
    for (int i = 0; i < 20000; ++i)
        v.push_back(std::string(1, tag) + " song title number " + std::to_string(i));
    return v;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    const std::string mode = argv[1];
    plist::SetProgramFolder(argv[2]);
    if (mode == "lists") {
        HANDLE ev = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[4]);
        if (!ev) return 3;
        const TStringList a = Names('a'), b = Names('b');
        for (unsigned n = 0;; ++n) {
            if (WriteListSection(argv[3], (n % 2) ? b : a, nullptr, nullptr) != 1) return 4;
            if (n == 0) ::SetEvent(ev);
        }
    }
    if (mode == "links") {
        const int count = std::atoi(argv[4]);
        for (int i = 0; i < count; ++i)
            if (!AddNetworkLink(std::string(argv[3]) + std::to_string(i), "host" + std::to_string(i)))
                return 5;
        return 0;
    }
    return 2;
}

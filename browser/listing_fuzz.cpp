// FTP listing lines as servers send them, through the list's entry rule and
// the address bar's folder requests built from the names it shows.
#include "browser/internet_rules.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    zul::net::IFILEDATA entry;
    for (const char* mask : {"", "*.mp3", "Music (*.mp3;*.m3u)|*.mp3;*.m3u"}) {
        if (!zul::browser::ListingEntry(line, mask, entry)) continue;
        // A shown name never holds a line end or leads to another folder.
        for (char c : entry.Name)
            if (static_cast<unsigned char>(c) < ' ') __builtin_trap();
        const std::string next = zul::browser::ChangeDirTarget(entry.Name, zul::browser::kBarFtp, "h/pub/");
        if (next.rfind("ftp://h/pub/", 0) != 0) __builtin_trap();
    }
    (void)zul::browser::FilterItems(line);
    return 0;
}

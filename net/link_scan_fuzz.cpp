// Page bytes from the network: the scanner must not fault on any of them, and
// a page that arrives in pieces must give the same links as the whole page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/link_scan.h"

using namespace zul::net;

namespace {

std::vector<std::string> Scan(const std::string& page, size_t piece) {
    TextPageSource src("");
    IHANDLE h;
    IFILEDATA e;
    bool first = true;
    std::vector<std::string> out;
    for (size_t at = 0; at < page.size(); at += piece) {
        src.Append(page.substr(at, piece));
        if (first) {
            if (!FindFirstPageLink(src, e, h, "x (*.mp3)", "")) continue;
            first = false;
            out.push_back(e.Name + "|" + e.Description + "|" + std::to_string(e.Kind));
        }
        while (FindNextPageLink(src, e, h))
            out.push_back(e.Name + "|" + e.Description + "|" + std::to_string(e.Kind));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 1 || size > 16384) return 0;
    const size_t piece = 1 + data[0] % 37;
    const std::string page(reinterpret_cast<const char*>(data + 1), size - 1);
    if (Scan(page, page.size() + 1) != Scan(page, piece)) std::abort();
    TextPageSource src(page);
    std::string title;
    (void)GetPageTitle(src, title);
    return 0;
}

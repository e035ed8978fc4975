// Any text read as a Caption record, and its region text, must stay inside
// the text (the sanitizers watch); a record whose texts are whole parameters
// reads back the same after it is written.
#include "core/util/combined_region.h"
#include "core/util/wnd_region.h"
#include "site/fuzz_records.h"
#include "site/site_records.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using zul::site::fuzz::Whole;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zul::site::CaptionRecord r;
    const int read = zul::site::ReadCaptionRecord(text, r);
    if (read < 0 || read > zul::site::kCaptionFields) std::abort();

    TIWndRegionBase<TICombinedRegionModel> region;
    region.ReadFromString(r.region);
    (void)region.WriteToString();
    (void)region.current.Contains(5, 5);

    const std::string written = zul::site::WriteCaptionRecord(r);
    zul::site::CaptionRecord back;
    const int again = zul::site::ReadCaptionRecord(written, back);
    if (!Whole(r.caption) || !Whole(r.backgroundFile) || !Whole(r.desktopPictureFile) || !Whole(r.region))
        return 0;
    // An empty last field cannot be told from none: such a record reads one field short.
    const int whole = r.region.empty() ? zul::site::kCaptionFields - 1 : zul::site::kCaptionFields;
    if (again != whole || !(back == r)) std::abort();
    return 0;
}

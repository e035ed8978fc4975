// Any text read as a Control record, with its client list, bounds and the
// message list and templates a Custom record may carry, must stay inside the
// text and end; a record whose texts are whole parameters reads back the same.
#include "core/util/bounds.h"
#include "core/util/string_params.h"
#include "site/fuzz_records.h"
#include "site/site_messages.h"
#include "site/site_records.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using zul::site::fuzz::Whole;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zul::site::ControlRecord r;
    const auto got = zul::site::ReadControlRecord(text, r);
    if (static_cast<int>(r.clients.size()) > zul::site::kMaxClientNumbers) std::abort();

    TIBounds bounds;
    bounds.SetNewBounds(r.bounds);
    (void)bounds.Belong({3, 3});
    (void)std::string(bounds);

    // A Custom record may hold a message list anywhere: read one at each place.
    TIStringParams custom(r.custom);
    for (int start = 0; start < 3 && custom.HasNextParam(); ++start) {
        TIStringParams at(custom);
        zul::site::TIArraySiteMsgs list;
        zul::site::ReadSiteMessages(at, list);
        std::string fieldText = "v";
        std::int32_t fieldNumber = 7;
        zul::site::TPublishedFields fields;
        fields.Publish("Text", 1, "", &fieldText);
        fields.Publish("Number", 0, "", &fieldNumber);
        for (const auto* m : list)
            (void)zul::site::FillSiteMessageTemplate(m->templ, fields, [](const std::string&) {});
        (void)custom.GetNextParam();
    }

    if (!got.hasKindName || !got.numbersComplete) return 0;
    const std::string written = zul::site::WriteControlRecord(r);
    zul::site::ControlRecord back;
    const auto again = zul::site::ReadControlRecord(written, back);
    if (!again.numbersComplete) std::abort();
    if (Whole(r.kindName) && Whole(r.custom) && Whole(r.link) && Whole(r.bounds) && !r.kindName.empty() &&
        !(back == r))
        std::abort();
    return 0;
}

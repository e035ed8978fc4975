// Status texts: templates whose fields are value names between two '#'.
//
// The status manager keeps named values ("host", "speed", ...) and a mask of
// status codes; a consumer asks for the text of a code and gets the matching
// template filled from the values. These functions hold that logic so it can be
// checked without windows; the manager adds the lock and the notifications.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zul::status {

struct StatusTemplate {
    const char* text;
    std::int32_t code;
};

// The program's templates in the order the manager adds them. The order matters:
// pieces of a combined code are appended in this order.
inline constexpr StatusTemplate kStatusTemplates[] = {
    {"Connecting to #host#", 1},
    {"Received #perc#% of #length# at #speed#", 2},
    {"Receiving from #host# at #speed# kBps", 4},
    {"[#PlayLength#] #song# (#host# connected at #speed# kBps) *** ", 10},
    {"#song# (#host# connected at #speed# kBps) *** ", 12},
    {"#song# *** [#PlayLength#]", 8},
    {"Buffering ( #perc#% completed ) - Host: #host#", 16},
    {"Disconnecting", 32},
};

// Looks a value up by its exact name; returns null when no value has that name.
using ValueLookup = std::function<const char*(const std::string& name)>;

// Replaces every #name# pair by the named value (nothing for an unknown name).
// Values go in as they are: a '#' inside a value is not a marker. A lone '#'
// without its partner is kept as text.
[[nodiscard]] std::string FillTemplate(std::string_view tmpl, const ValueLookup& lookup);

// The text for a code: the template of exactly that code when there is one, else
// every single-bit template sharing a bit with the code, each followed by ". ".
[[nodiscard]] std::string BuildStatusText(std::int32_t code, std::span<const StatusTemplate> templates,
                                          const ValueLookup& lookup);

} // namespace zul::status

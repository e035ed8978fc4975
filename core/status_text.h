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

// The status codes: bits of the status mask. Setting kStatusNone clears the
// mask and every value.
enum StatusCode : std::int32_t {
    kStatusNone = 0,
    kStatusConnecting = 1,
    kStatusReceived = 2,
    kStatusReceiving = 4,
    kStatusSong = 8,
    kStatusBuffering = 16,
    kStatusDisconnecting = 32,
};

struct StatusTemplate {
    const char* text;
    std::int32_t code;
};

// The program's templates in the order the manager adds them. The order matters:
// pieces of a combined code are appended in this order.
// The song while it is received has templates of its own.
inline constexpr StatusTemplate kStatusTemplates[] = {
    {"Connecting to #host#", kStatusConnecting},
    {"Received #perc#% of #length# at #speed#", kStatusReceived},
    {"Receiving from #host# at #speed# kBps", kStatusReceiving},
    {"[#PlayLength#] #song# (#host# connected at #speed# kBps) *** ", kStatusReceived | kStatusSong},
    {"#song# (#host# connected at #speed# kBps) *** ", kStatusReceiving | kStatusSong},
    {"#song# *** [#PlayLength#]", kStatusSong},
    {"Buffering ( #perc#% completed ) - Host: #host#", kStatusBuffering},
    {"Disconnecting", kStatusDisconnecting},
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

// The URL catcher's end of the link to the browser add-on, in the add-on's
// own terms: the listener record it registers (636 bytes, little-endian), the
// listeners the program registers for what the player handles, and what a
// catch the add-on reports leads to (an answer to a waiting web pane, or the
// launcher started with the preview command).
#pragma once

#include "browser/url_type.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zul::browser {

// The content types and extensions (upper case), in order, that the catcher
// registers with its fourth flag set, after the player's own ones.
[[nodiscard]] const std::vector<std::string>& ExtraMimeTypes();
[[nodiscard]] const std::vector<std::string>& ExtraExtensions();

// Listener kinds of the add-on.
enum : std::int32_t { kListenAll = 0, kListenContentType = 2, kListenExtension = 6 };

// The record passed by address to ICRegisterListener. Its window slot is 4
// bytes wide in the add-on's layout; a window handle fits in it on both
// architectures (handles are 32-bit values).
#pragma pack(push, 1)
struct ICListenerRecord {
    std::int32_t id = -1;
    std::uint32_t window = 0;
    std::int32_t kind = kListenAll;
    char name[100] = {};
    char target[260] = {};
    char program[260] = {};
    std::int32_t flag = 1;
};
#pragma pack(pop)
static_assert(sizeof(ICListenerRecord) == 636);
static_assert(offsetof(ICListenerRecord, window) == 4);
static_assert(offsetof(ICListenerRecord, kind) == 8);
static_assert(offsetof(ICListenerRecord, name) == 12);
static_assert(offsetof(ICListenerRecord, target) == 112);
static_assert(offsetof(ICListenerRecord, program) == 372);
static_assert(offsetof(ICListenerRecord, flag) == 632);

// Where the add-on's information block holds the caught URL and its type.
inline constexpr std::size_t kCaughtUrlOffset = 31804;
inline constexpr std::size_t kCaughtTypeOffset = 32604;

// One listener to register: kind, name, and whether the launcher is its
// target and this program its program.
struct ListenerPlan {
    std::int32_t kind = kListenAll;
    std::string name;
    bool withLauncher = false;
    bool withProgram = false;
};

// The listeners in registration order: the player's content types and stream
// extensions (those of the fixed lists left to the later steps), the fixed
// content types and extensions with the program, and last the catch-all.
[[nodiscard]] std::vector<ListenerPlan> PlanListeners(const std::vector<std::string>& contentTypes,
                                                      const std::vector<std::string>& streamExtensions);

// A record filled from a plan (texts cut to their fields, always terminated).
[[nodiscard]] ICListenerRecord MakeListenerRecord(const ListenerPlan& plan, std::uint32_t window,
                                                  const std::string& launcher, const std::string& program);

// A web pane waiting for the type of a URL.
struct UrlWaiter {
    std::string url;
    std::uintptr_t window = 0;
};

// What one catch leads to.
struct CatchOutcome {
    int result = 0; // the answer to the add-on: 1 when the program takes the content
    // A waiting pane's answer, and the waiter it goes to (its index).
    std::optional<TSFOURLType> answer;
    std::size_t waiter = 0;
    // The launcher's command line; empty: nothing is started.
    std::string launch;
};

// specific: the catch came from another listener than the catch-all.
[[nodiscard]] CatchOutcome DecideCatch(const std::vector<UrlWaiter>& waiting, const std::string& url,
                                       const std::string& contentType, bool specific,
                                       const std::string& launcher);

} // namespace zul::browser

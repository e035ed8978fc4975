// ZULPlayer's once-a-run session with the central server: after a start delay,
// one session at a time among the threads and processes that share the named
// mutex; command 0 retried every five minutes until it succeeds; a newer
// program version announced to the user once per version.
#pragma once

#include "playlist/central_server.h"

#include <functional>
#include <string>

namespace central {

inline constexpr int kStartDelaySteps = 140;  // of 50 ms: 7 s
inline constexpr int kRetryDelaySteps = 6000; // of 50 ms: 5 min
inline constexpr char kSessionMutexName[] = "Banner Thread Called InterfaceWithServer";
// Options.ini [Main Server] "Web Site" replaces it.
inline constexpr char kDefaultWebSite[] = "http://www.zulwave.example/";

// Answers of the notification box.
enum NotifyAnswer { kAnswerYes = 6, kAnswerNo = 7, kAnswerCancel = 2 };

struct SessionHooks {
    // Waits that many 50 ms steps; false when a stop was requested.
    std::function<bool(int steps)> pause;
    // Takes the session mutex, waiting in 50 ms steps; false when a stop was requested.
    std::function<bool()> acquire;
    std::function<void()> release;
    std::function<std::string(const std::string& section, const std::string& key)> option;
    std::function<void(const std::string& section, const std::string& key, double value)> setOption;
    // Command 0.
    std::function<bool(IWS_SESSION&)> ask;
    // Shows the new-version box; the button pressed.
    std::function<int()> notify;
    std::function<void()> openWebSite;
};

enum class SessionEnd { Stopped, Disabled, Done };

[[nodiscard]] SessionEnd RunPlayerSession(const SessionHooks& hooks);

// The web site the notification offers: Options.ini [Main Server] "Web Site"
// when it is an http(s) address, else the built-in one.
[[nodiscard]] std::string WebSiteAddress(const std::string& setting);

} // namespace central

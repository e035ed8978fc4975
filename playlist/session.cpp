#include "playlist/session.h"

#include "core/options.h"

namespace central {

SessionEnd RunPlayerSession(const SessionHooks& h) {
    if (!h.pause(kStartDelaySteps)) return SessionEnd::Stopped;
    for (;;) {
        if (!h.acquire()) return SessionEnd::Stopped;
        if (h.option("OptionsSheet", "CkeckForUpgrades") != "Yes") {
            h.release();
            return SessionEnd::Disabled;
        }
        IWS_SESSION session;
        if (!h.ask(session)) {
            const bool go = h.pause(kRetryDelaySteps);
            h.release();
            if (!go) return SessionEnd::Stopped;
            continue;
        }
        const double version = zul::ParseOptionNumber(h.option("Program", "Version"));
        const double asked = zul::ParseOptionNumber(h.option("Program", "AskedForVersion"));
        if (version < session.lastVersionOnServer && session.lastVersionOnServer > asked) {
            if (h.notify() == kAnswerYes) h.openWebSite();
            h.setOption("Program", "AskedForVersion", session.lastVersionOnServer);
        }
        h.release();
        return SessionEnd::Done;
    }
}

std::string WebSiteAddress(const std::string& setting) {
    // Only a web address is opened: the shell would run anything else.
    auto starts = [&](const char* p) {
        return setting.compare(0, std::char_traits<char>::length(p), p) == 0;
    };
    if ((starts("http://") || starts("https://")) && setting.find_first_of(" \"\t\r\n") == std::string::npos)
        return setting;
    return kDefaultWebSite;
}

} // namespace central

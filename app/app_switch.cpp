#include "app/app_switch.h"

#include "core/instance_names.h"

int ParseAppSwitch(std::string& text) {
    struct Switch {
        const char* name;
        int kind;
    };
    // The preview switch comes first: the preview's own parameters may quote
    // a command line that names another application.
    static constexpr Switch kSwitches[] = {
        {"/*PREVIEW", zul::kAppPreview},
        {"/BROWSER", zul::kAppBrowser},
        {"/DOWNLOADER", zul::kAppDownloader},
        {"/PLAYER", zul::kAppPlayer},
    };
    for (const Switch& s : kSwitches) {
        const std::string::size_type at = text.find(s.name);
        if (at != std::string::npos) {
            text.erase(0, at + std::char_traits<char>::length(s.name));
            return s.kind;
        }
    }
    return zul::kAppPlayer;
}

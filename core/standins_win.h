// The least of the core's own parts not built yet that the program makes,
// under the names they will have.
#pragma once

// The keeper of the HTML banners of the browser and downloader windows: made
// once at start-up; nothing of it is used yet.
class TiBannerManager {};

#include <string>

// The binding of the URL-catching browser add-on is not built: until it is,
// the players' requests that it leave a URL alone (or catch it again) reach
// no add-on.
inline void SetGleanerBlockURL(const std::string& /*url*/, int /*flag*/) {}
inline void ResetGleanerBlockURL(const std::string& /*url*/) {}

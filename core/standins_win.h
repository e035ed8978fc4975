// The least of the core's own parts not built yet that the program makes,
// under the names they will have.
#pragma once

// The keeper of the HTML banners of the browser and downloader windows: made
// once at start-up; nothing of it is used yet.
class TiBannerManager {};

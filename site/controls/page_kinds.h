// The records and the decisions of the kinds that act on their page rather
// than draw: the page control (a second page hosted inside a control), the
// page sizer (a corner picture that resizes its page), the move saver and the
// desktop picture. Portable; their windows (page_kinds_win.h) are layers over
// it.
#pragma once

#include "site/controls/simple_kinds.h"
#include "site/site_messages.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TIStringParams;

namespace zul::site::kinds {

// ---- page control

struct SitePageRecord {
    std::string pageName = "None";
    std::int32_t autoCreate = 0;
    std::int32_t rememberState = 0;
};
// The lists in record order: sent after a create, after a destroy, after a
// new page name.
inline constexpr int kSitePageLists = 3;
enum SitePageList { kSitePageCreated, kSitePageDestroyed, kSitePageRenamed };
// A record without a page name is Empty (the defaults stay); one that ends
// before its third message list is Damaged (what was read stays).
RecordRead ReadSitePage(TIStringParams& custom, SitePageRecord& r,
                        std::array<TIArraySiteMsgs*, kSitePageLists> lists);
// The record after a destroy with RememberState on: its first two fields are
// the page name and whether a page is hosted (so the next load creates it).
void WriteSitePageState(TIStringParams& custom, const std::string& pageName, bool hosted);
// The relay control of a hosted page: the first control whose Custom record's
// first field is exactly "Router" (letter case included); -1 when none. The
// records are the controls' Custom records in page order ("Custom{...}").
[[nodiscard]] int FindRouter(const std::vector<std::string>& customRecords);

// ---- page sizer

struct PageSizerRecord {
    std::string picture;          // as the record holds it ('#' and '$' short forms)
    std::int32_t sizingRect = -1; // the page region's sizing rectangle it drags
};
// Empty without a picture field; Damaged when the rectangle's number is missing.
RecordRead ReadPageSizer(TIStringParams& custom, PageSizerRecord& r);
// The record the sizer's editor writes: the picture's short form and the typed
// number (0 when it is no number).
[[nodiscard]] std::string PageSizerCustom(const std::string& shortPicture, const std::string& typedNumber);

struct Corner {
    std::int32_t left, top;
};
// Where the sizer stands: in the page's bottom-right corner.
[[nodiscard]] Corner SizerCorner(std::int32_t pageWidth, std::int32_t pageHeight, std::int32_t width,
                                 std::int32_t height);
// The sizer's place after its page was resized from the previous size (the
// site message's parameter: height in the high word, width in the low one):
// it moves by the page's growth, so it stays in the corner.
[[nodiscard]] Corner SizerAfterPageSized(Corner at, std::int32_t pageWidth, std::int32_t pageHeight,
                                         std::uint32_t previousSize);

// ---- desktop picture

inline constexpr const char* kDefaultDesktopPicture = "#\\TmpDefBackDsk.bmp";

// What SM_DSKPIC_SETPICTURE finds. Paths are as the page keeps them ('#' and
// '$' short forms allowed); exists answers for such a path.
struct DesktopPictureAsk {
    bool pageShowsDesktop = false;
    int openPages = 0;
    bool hasText = false;       // the message carried a path (else lParam 0)
    std::string text;           // the path it carried
    std::string current;        // the page's desktop picture now
    std::string defBackDesktop; // SiteApp.ini [SiteApp] DefBackDesktop
    std::uint8_t state = 0;     // the page's desktop state (0, 1, 2)
    std::function<bool(const std::string&)> exists;
};
// What the page does about it, in this order: store picture as its desktop
// picture with the new state; with takeSnapshotAfresh, free the shared
// snapshot and hide the page for a moment first (and show it again, state 0,
// at the end); with loadDefault, load the picture and stretch it to the page;
// with repaintBorders, hide and show the docking border windows; then rebuild
// the background.
struct DesktopPicturePlan {
    bool ignored = true;
    std::string picture = "None";
    std::uint8_t state = 0;
    bool takeSnapshotAfresh = false;
    bool loadDefault = false;
    bool repaintBorders = false;
};
[[nodiscard]] DesktopPicturePlan PlanDesktopPicture(const DesktopPictureAsk& ask);

} // namespace zul::site::kinds

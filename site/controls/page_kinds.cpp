#include "site/controls/page_kinds.h"

#include "core/util/string_params.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace zul::site::kinds {

namespace {

// The number a field holds: C conversion, as the records are read elsewhere;
// a typed text that is no whole number gives the fallback.
std::int32_t NumberOr(const std::string& text, std::int32_t fallback) {
    if (text.empty()) return fallback;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return fallback;
    return static_cast<std::int32_t>(v);
}

} // namespace

RecordRead ReadSitePage(TIStringParams& custom, SitePageRecord& r,
                        std::array<TIArraySiteMsgs*, kSitePageLists> lists) {
    custom.Reset();
    if (!custom.HasNextParam()) return RecordRead::Empty;
    const char* name = custom.GetNextParam();
    r.pageName = name ? name : "";
    for (std::int32_t* field : {&r.autoCreate, &r.rememberState}) {
        if (!custom.HasNextParam()) return RecordRead::Damaged;
        *field = custom.GetNextParamInt();
    }
    for (TIArraySiteMsgs* list : lists) {
        if (!custom.HasNextParam()) return RecordRead::Damaged;
        ReadSiteMessages(custom, *list);
    }
    return RecordRead::Whole;
}

void WriteSitePageState(TIStringParams& custom, const std::string& pageName, bool hosted) {
    custom.ReplaceParam(0, pageName, false);
    custom.ReplaceParam(1, hosted ? "1" : "0", false);
    custom.Reset();
}

int FindRouter(const std::vector<std::string>& customRecords) {
    for (std::size_t i = 0; i < customRecords.size(); ++i) {
        TIStringParams record(customRecords[i]);
        record.Reset();
        if (!record.HasNextParam()) continue;
        const char* first = record.GetNextParam();
        if (first && std::strcmp(first, "Router") == 0) return static_cast<int>(i);
    }
    return -1;
}

RecordRead ReadPageSizer(TIStringParams& custom, PageSizerRecord& r) {
    custom.Reset();
    if (!custom.HasNextParam()) return RecordRead::Empty;
    const char* picture = custom.GetNextParam();
    r.picture = picture ? picture : "";
    if (!custom.HasNextParam()) return RecordRead::Damaged;
    r.sizingRect = custom.GetNextParamInt();
    return RecordRead::Whole;
}

std::string PageSizerCustom(const std::string& shortPicture, const std::string& typedNumber) {
    TIStringParams p("Custom");
    p.SetNextParam(shortPicture);
    p.SetNextParam(static_cast<int>(NumberOr(typedNumber, 0)));
    p.End();
    return p;
}

Corner SizerCorner(std::int32_t pageWidth, std::int32_t pageHeight, std::int32_t width, std::int32_t height) {
    return {pageWidth - width, pageHeight - height};
}

Corner SizerAfterPageSized(Corner at, std::int32_t pageWidth, std::int32_t pageHeight,
                           std::uint32_t previousSize) {
    const auto previousWidth = static_cast<std::int32_t>(previousSize & 0xFFFFu);
    const auto previousHeight = static_cast<std::int32_t>(previousSize >> 16);
    return {at.left + pageWidth - previousWidth, at.top + pageHeight - previousHeight};
}

DesktopPicturePlan PlanDesktopPicture(const DesktopPictureAsk& ask) {
    DesktopPicturePlan plan;
    plan.state = ask.state;
    if (!ask.pageShowsDesktop || ask.openPages >= 2) return plan;
    plan.ignored = false;
    auto exists = [&](const std::string& p) { return p != "None" && ask.exists && ask.exists(p); };

    std::string picture = ask.hasText ? ask.text : "None";
    if (picture != "None" && !exists(picture)) picture = "None";
    if (picture == "None" && ask.defBackDesktop != "None" && exists(ask.defBackDesktop))
        picture = kDefaultDesktopPicture;

    const bool newExists = exists(picture);
    std::uint8_t state = ask.state;
    if (!exists(ask.current) && newExists && state != 2) state = 1;
    if (!newExists && state == 1) state = 0;

    plan.picture = picture;
    plan.takeSnapshotAfresh = state == 2 && picture == "None";
    plan.loadDefault = picture == kDefaultDesktopPicture;
    plan.repaintBorders = picture == "None";
    plan.state = plan.takeSnapshotAfresh ? 0 : state;
    return plan;
}

} // namespace zul::site::kinds

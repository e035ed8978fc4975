// The track bar and the slider.
#include "site/controls/simple_kinds_win.h"

#include "core/util/ipath.h"
#include "site/controls/control_module_win.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"

#include <commctrl.h>

#include <cstring>
#include <utility>

using zul::site::kinds::RecordRead;

namespace {

// The track bar and the slider take their pictures as they find them: a
// missing or unreadable file leaves that picture empty.
void LoadPicture(zul::pic::TPicture& picture, const std::string& recordPath) {
    picture.Clear();
    const std::string file = ipath(recordPath).str();
    if (!file.empty() && file != "None") (void)picture.LoadFromFile(FileSystemPath(file).string());
}

} // namespace

// ---------------------------------------------------------------- TSTrackBar

TSTrackBar::TSTrackBar(TISitePage* page, TIStringParams& params) : TIControl(page, params), bar_(this) {
    style_ &= ~WS_BORDER;
    bar_.onChange = [this](TITrackBar&) { OnChange(); };
    InitPublishedFields();
    ReadParamsFromString();
}

void TSTrackBar::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("SliderPos", 0, "Slider Position.", &fSliderPos);
    published.Publish("SliderPercentPos", 0, "Slider Percently Position.", &fSliderPercentPos);
    published.Publish("SliderMax", 0, "Slider Maximum Position.", &fSliderMax);
}

void TSTrackBar::ReadParamsFromString() {
    zul::site::kinds::TrackBarRecord r;
    zul::site::TIArraySiteMsgs incoming;
    const RecordRead read = zul::site::kinds::ReadTrackBar(custom, r, incoming);
    if (read == RecordRead::Empty) return;
    // The maximum is in place before the position, so a position above the
    // old maximum is kept. The change this makes is handled with the
    // messages the bar had before this record.
    autoSelect_ = r.autoSelect;
    fromEnd_ = r.fromEnd;
    bar_.SetRange(0, r.max);
    bar_.SetPosition(zul::site::kinds::TrackPositionOf(r.value, r.max, fromEnd_));
    bar_.SetOrientation(r.vertical ? TTrackBarOrientation::Vertical : TTrackBarOrientation::Horizontal);
    LoadPicture(face_, r.faceFile);
    LoadPicture(channel_, r.channelFile);
    LoadPicture(thumb_, r.thumbFile);
    zul::site::kinds::TrackBarRecord again;
    (void)zul::site::kinds::ReadTrackBar(custom, again, valueMessages_);
    RefreshPublished();
    bar_.SetBounds(0, 0, Width(), Height());
    bar_.Invalidate();
}

void TSTrackBar::EditCustomParams() {
    (void)RunParamsDialog(*this);
    ReadParamsFromString();
    ShowImage();
}

void TSTrackBar::RefreshPublished() {
    fSliderMax = bar_.Max();
    fSliderPos = zul::site::kinds::TrackValue(bar_.Position(), bar_.Max(), fromEnd_);
    fSliderPercentPos = zul::site::kinds::TrackPercent(fSliderPos, fSliderMax);
}

RECT TSTrackBar::ThumbRect() {
    RECT r{};
    if (bar_.HandleAllocated())
        SendMessageA(bar_.GetHandle(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
}

RECT TSTrackBar::ChannelRect() {
    RECT r{};
    if (!bar_.HandleAllocated()) return r;
    SendMessageA(bar_.GetHandle(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&r));
    // The channel of a vertical bar comes in horizontal form (x and y swapped)
    // from the system's control; an upright one is taken as it is.
    if (bar_.Orientation() == TTrackBarOrientation::Vertical && r.right - r.left > r.bottom - r.top) {
        std::swap(r.left, r.top);
        std::swap(r.right, r.bottom);
    }
    return r;
}

void TSTrackBar::ShowImage() {
    TISiteBackgroundImage& bg = page->Background();
    const RECT ch = ChannelRect(), th = ThumbRect();
    auto face = std::make_unique<zul::pic::TPicture>();
    auto channel = std::make_unique<zul::pic::TPicture>();
    auto thumb = std::make_unique<zul::pic::TPicture>();
    bg.MakeEffected(face_, Left(), Top(), *face);
    bg.MakeEffected(channel_, Left() + ch.left, Top() + ch.top, *channel);
    bg.MakeEffected(thumb_, Left() + th.left, Top() + th.top, *thumb);
    bar_.FreePictures();
    // Pictures the skin lacks leave the bar to the system's painting.
    if (face->HasGraphic()) bar_.background = std::move(face);
    if (channel->HasGraphic()) bar_.channel = std::move(channel);
    if (thumb->HasGraphic()) bar_.thumb = std::move(thumb);
    bar_.Invalidate();
}

void TSTrackBar::OnChange() {
    if (bar_.HandleAllocated() && thumb_.HasGraphic()) {
        const RECT th = ThumbRect();
        auto thumb = std::make_unique<zul::pic::TPicture>();
        page->Background().MakeEffected(thumb_, Left() + th.left - 1, Top() + th.top - 1, *thumb);
        bar_.thumb = std::move(thumb);
        bar_.Invalidate();
    }
    RefreshPublished();
    if (autoSelect_) {
        const auto [from, to] = zul::site::kinds::TrackSelection(bar_.Position(), bar_.Max(), fromEnd_);
        bar_.SetSelection(from, to);
    }
    SendSiteMessages(valueMessages_, false);
}

void TSTrackBar::ProcessSiteMessage() {
    switch (currentMessage) {
    case 37: // SM_TRACKBAR_SETSLIDERPOS
        bar_.SetPosition(
            zul::site::kinds::TrackPositionOf(static_cast<std::int32_t>(currentParam), bar_.Max(), fromEnd_));
        break;
    case 38: // SM_TRACKBAR_GETSLIDERPOS
        // Written only into memory the sender named, and only when it holds the number.
        if (CurrentBufferSize() >= sizeof(std::int32_t))
            std::memcpy(reinterpret_cast<void*>(currentParam), &fSliderPos, sizeof(std::int32_t));
        break;
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}

// ---------------------------------------------------------------- TSSlider

TSSlider::TSSlider(TISitePage* page, TIStringParams& params)
    : TIControl(page, params), faceImage_(this), blockImage_(this) {
    style_ &= ~WS_BORDER;
    InitPublishedFields();
    ReadParamsFromString();
}

void TSSlider::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("SliderFacePath", 1, "Slider Face Image File Path.", &fSliderFacePath);
    published.Publish("SliderFaceName", 1, "Slider Face Image File Name.", &fSliderFaceName);
    published.Publish("SliderFaceExtention", 1, "Slider Face Image File Extention.", &fSliderFaceExtention);
    published.Publish("SlideBlockPath", 1, "Slide Block Image File Path.", &fSlideBlockPath);
    published.Publish("SlideBlockName", 1, "Slide Block Image File Name.", &fSlideBlockName);
    published.Publish("SlideBlockExtention", 1, "Slide Block Image File Extention.", &fSlideBlockExtention);
    published.Publish("SlideBlockXPosPixel", 0, "Slide Block X Position In Pixels.", &fSlideBlockXPosPixel);
    published.Publish("SlideBlockYPosPixel", 0, "Slide Block Y Position In Pixels.", &fSlideBlockYPosPixel);
    published.Publish("SlideBlockXPosPercent", 0, "Slide Block X Position In Percents.",
                      &fSlideBlockXPosPercent);
    published.Publish("SlideBlockYPosPercent", 0, "Slide Block Y Position In Percents.",
                      &fSlideBlockYPosPercent);
}

void TSSlider::ReadParamsFromString() {
    zul::site::kinds::SliderRecord r;
    const RecordRead read = zul::site::kinds::ReadSlider(custom, r, {&lists_[0], &lists_[1], &lists_[2]});
    if (read == RecordRead::Empty) return;
    LoadPicture(face_, r.faceFile);
    LoadPicture(block_, r.blockFile);
    const auto face = zul::site::kinds::SplitFile(ipath(r.faceFile).str());
    const auto block = zul::site::kinds::SplitFile(ipath(r.blockFile).str());
    fSliderFacePath = face.path;
    fSliderFaceName = face.fullName;
    fSliderFaceExtention = face.extension;
    fSlideBlockPath = block.path;
    fSlideBlockName = block.fullName;
    fSlideBlockExtention = block.extension;
}

void TSSlider::EditCustomParams() {
    page->editing = true;
    page->editing = false;
    ReadParamsFromString();
    ShowImage();
}

void TSSlider::ProcessSiteMessage() {
    switch (currentMessage) {
    case zul::site::SM_MOUSE_MOVEDTOREGION:
    case zul::site::SM_MOUSE_MOVEDFROMREGION:
    case zul::site::SM_MOUSE_LBTN_CLICKEDONREGION:
    case zul::site::SM_MOUSEMOVEREGION:
    case 35: // SM_SLIDER_CHANGEBLOCKPOS
    case 36: // SM_SLIDER_CHANGEIMAGES
        // Taken and left alone: a click does not follow the link page.
        break;
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}

// ---------------------------------------------------------------- factories

extern "C" TIControl* _Create_Slider(TISitePage* page, TIStringParams& params) {
    return new TSSlider(page, params);
}

extern "C" TIControl* _Create_TrackBar(TISitePage* page, TIStringParams& params) {
    return new TSTrackBar(page, params);
}

// The images list and the animation.
#include "site/controls/simple_kinds_win.h"

#include "core/util/ipath.h"
#include "site/controls/control_module_win.h"
#include "site/site_page_win.h"

#include <mmsystem.h>

#include <filesystem>

using zul::site::kinds::RecordRead;

namespace {

bool FileThere(const std::string& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(FileSystemPath(file), ec);
}

} // namespace

// ---------------------------------------------------------------- TSImagesList

TSImagesList::TSImagesList(TISitePage* page, TIStringParams& params) : TIControl(page, params), face_(this) {
    style_ &= ~WS_BORDER;
    // Visible from the start; its window is made with the control's.
    face_.SetAutoSize(true);
    InitPublishedFields();
    ReadParamsFromString();
}

void TSImagesList::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("Path", 1, "Images` File Path.", &fPath);
    published.Publish("Extention", 1, "Images` File Extantion.", &fExtention);
    published.Publish("LName", 1, "Images` File Path Without Last Numbers.", &fLName);
    published.Publish("imageNum", 0, "Currently Showing Image Number.", &fimageNum);
}

void TSImagesList::ReadParamsFromString() {
    zul::site::kinds::ImagesListRecord r;
    const RecordRead read = zul::site::kinds::ReadImagesList(custom, r, changed_);
    if (read == RecordRead::Empty) return;
    if (read == RecordRead::Damaged) {
        ReportCorruptCustomRecord(*this);
        return;
    }
    const std::string file = ipath(r.file).str();
    face_.SetTransparent(r.transparent);
    if (r.showFirst == 1 && FileThere(file)) {
        zul::pic::TPicture picture;
        if (picture.LoadFromFile(FileSystemPath(file).string())) face_.SetPicture(picture);
        currentFile_ = file;
    }
    const auto s = zul::site::kinds::SplitSeries(file);
    fPath = s.path;
    fExtention = s.extension;
    fLName = s.lname;
    fimageNum = s.number;
}

void TSImagesList::EditCustomParams() {
    std::optional<std::string> file;
    {
        PageEditing editing(*this);
        file = AskOpenFile(*this, "List`s Images Filename", nullptr);
        if (!file) return; // the record stays as it was
        zul::site::kinds::ImagesListRecord r;
        r.file = ipath(*file).relative();
        r.showFirst = AskYesNo(*this, "Show First Image?", "Showing Of The First Image") ? 1 : 0;
        r.transparent = AskYesNo(*this, "Is Image Transparent?", "Transparenty Of List Images");
        face_.SetTransparent(r.transparent);
        (void)RunMessagesDialog(*this, "Send Message When Changed Image In Image List", changed_);
        custom = TIStringParams(zul::site::kinds::WriteImagesList(r, changed_));
    }
    ReadParamsFromString();
}

void TSImagesList::CreateWnd() {
    TIControl::CreateWnd();
    if (page->currentPage != "Interface3") return;
    POINT pts[6];
    const auto poly = zul::site::kinds::CutCornerPolygon(Width(), Height());
    for (std::size_t i = 0; i < poly.size(); ++i)
        pts[i] = POINT{poly[i].first, poly[i].second};
    // The window owns the region from here on.
    SetWindowRgn(GetHandle(), CreatePolygonRgn(pts, 6, WINDING), FALSE);
}

bool TSImagesList::ShowNumber(std::int32_t n) {
    const std::string file = zul::site::kinds::SeriesFile({fPath, fLName, fExtention, fimageNum}, n);
    if (!FileThere(file)) return false;
    zul::pic::TPicture picture;
    if (!picture.LoadFromFile(FileSystemPath(file).string())) return false;
    currentFile_ = file;
    face_.SetPicture(picture);
    fimageNum = n;
    SendSiteMessages(changed_, false);
    return true;
}

void TSImagesList::ProcessSiteMessage() {
    switch (currentMessage) {
    case zul::site::SM_IMGLIST_SHOWNEXTIMAGE:
        if (fimageNum < INT32_MAX) (void)ShowNumber(fimageNum + 1);
        break;
    case 19: // SM_IMGLIST_SHOWPREVIOUSIMAGE
        if (fimageNum > INT32_MIN) (void)ShowNumber(fimageNum - 1);
        break;
    case 20: // SM_IMGLIST_SHOWIMAGENUMBER
        face_.Show();
        (void)ShowNumber(static_cast<std::int32_t>(currentParam));
        break;
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}

// ---------------------------------------------------------------- TSAnimation

TSAnimation::TSAnimation(TISitePage* page, TIStringParams& params) : TIControl(page, params) {
    style_ &= ~WS_BORDER;
    player_.fileName = "None";
    player_.autoRewind = false;
    InitPublishedFields();
    ReadParamsFromString();
}

TSAnimation::~TSAnimation() {
    Finish();
}

void TSAnimation::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("Path", 1, "Animation File Path.", &fPath);
    published.Publish("Extention", 1, "Animation File Extention.", &fExtention);
    published.Publish("FileName", 1, "Animation File Name Without Path And Extention.", &fFileName);
}

void TSAnimation::ReadParamsFromString() {
    zul::site::kinds::AnimationRecord r;
    std::array<zul::site::TIArraySiteMsgs*, zul::site::kinds::kAnimationLists> lists;
    for (std::size_t i = 0; i < lists.size(); ++i)
        lists[i] = &lists_[i];
    const RecordRead read = zul::site::kinds::ReadAnimation(custom, r, lists);
    if (read == RecordRead::Empty) return;
    clipFile_ = r.file == "None" ? std::string("None") : ipath(r.file).str();
    player_.fileName = clipFile_;
    player_.autoRewind = r.autoRewind;
    autoOpenPlay_ = r.autoOpenPlay;
    if (read == RecordRead::Damaged) {
        ReportCorruptCustomRecord(*this);
        return;
    }
    RefreshPublished();
}

void TSAnimation::EditCustomParams() {
    static const char* const kCaptions[zul::site::kinds::kAnimationLists] = {
        "Animation Open Case Send Message Form",  "Animation Close Case Send Message Form",
        "Animation Play Case Send Message Form",  "Animation Stop Case Send Message Form",
        "Animation Pause Case Send Message Form", "Animation Rewind Case Send Message Form"};
    {
        PageEditing editing(*this);
        zul::site::kinds::AnimationRecord r;
        const std::optional<std::string> file = AskOpenFile(*this, "Animation Filename", nullptr);
        r.file = file ? ipath(*file).relative() : std::string("None");
        r.autoRewind = AskYesNo(*this, "Auto Rewind?", "Rewinding Animation");
        r.autoOpenPlay = AskYesNo(*this, "Auto Open and Play?", "Opening And Playing Animation");
        std::array<const zul::site::TIArraySiteMsgs*, zul::site::kinds::kAnimationLists> lists;
        for (std::size_t i = 0; i < lists_.size(); ++i) {
            (void)RunMessagesDialog(*this, kCaptions[i], lists_[i]);
            lists[i] = &lists_[i];
        }
        custom = TIStringParams(zul::site::kinds::WriteAnimation(r, lists));
    }
    ReadParamsFromString();
}

void TSAnimation::RefreshPublished() {
    const auto parts = zul::site::kinds::SplitFile(clipFile_);
    fPath = parts.path;
    fExtention = parts.extension;
    fFileName = parts.name;
}

void TSAnimation::Open() {
    player_.display = GetHandle();
    player_.notify = GetHandle();
    player_.displayRect = RECT{0, 0, Width(), Height()};
    // A film the system cannot open leaves the control empty; the media
    // player keeps the reason.
    (void)player_.Open();
}

void TSAnimation::CreateWnd() {
    TIControl::CreateWnd();
    if (!autoOpenPlay_) return;
    if (player_.fileName != "None") Open();
    playPending_ = true;
}

void TSAnimation::Finish() {
    if (player_.fileName == "None" || !player_.IsOpen()) return;
    (void)player_.Stop();
    player_.Close();
}

void TSAnimation::OnPlayerNotify(WPARAM flags) {
    if (playPending_ || flags != MCI_NOTIFY_SUCCESSFUL) return;
    if (!player_.autoRewind || player_.Mode() != MCI_MODE_STOP) return;
    // The film ended: it starts again, after the rewind messages.
    SendSiteMessages(lists_[zul::site::kinds::kAnimRewind], false);
    ++loops_;
    (void)player_.Stop();
    (void)player_.Play();
}

LRESULT TSAnimation::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        LRESULT r = TIControl::Dispatch(msg, wParam, lParam);
        if (playPending_ && autoOpenPlay_) {
            playPending_ = false;
            if (player_.fileName != "None") (void)player_.Play();
        }
        return r;
    }
    case MM_MCINOTIFY:
        OnPlayerNotify(wParam);
        return 0;
    case WM_DESTROY:
        Finish();
        break;
    default:
        break;
    }
    return TIControl::Dispatch(msg, wParam, lParam);
}

void TSAnimation::ProcessSiteMessage() {
    switch (currentMessage) {
    case 21: { // SM_SANIM_OPEN
        const char* text = CurrentTextParam();
        if (!text) break;
        player_.Close();
        const std::string name = text;
        clipFile_ = name == "None" ? name : ipath(name).str();
        // The player takes the text as it came; "#" and "$" stand for folders
        // only in the clip file and the published values.
        player_.fileName = name;
        Open();
        RefreshPublished();
        break;
    }
    case 22: // SM_SANIM_CLOSE
        player_.Close();
        break;
    case 23: // SM_SANIM_PLAY
        (void)player_.Play();
        break;
    case 24: // SM_SANIM_STOP
        (void)player_.Stop();
        break;
    case 25: // SM_SANIM_PAUSE
        (void)player_.Pause();
        break;
    case 26: // SM_SANIM_AUTOREWIND
        player_.autoRewind = currentParam == 1;
        break;
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}

// ---------------------------------------------------------------- factories

extern "C" TIControl* _Create_ImagesList(TISitePage* page, TIStringParams& params) {
    return new TSImagesList(page, params);
}

extern "C" TIControl* _Create_Animation(TISitePage* page, TIStringParams& params) {
    return new TSAnimation(page, params);
}

// The page sizer.
// The sizing capture brings winsock2.h, which must come before windows.h.
#include "core/util/page_sizing_win.h"

#include "site/controls/page_kinds_win.h"

#include "core/input_box_win.h"
#include "core/util/image_win.h"
#include "core/util/ipath.h"
#include "site/background_layout.h"
#include "site/controls/control_module_win.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"

#include <commdlg.h>

using zul::site::kinds::RecordRead;

std::function<std::optional<std::string>()>& TIPageSizer::FileAnswer() {
    static std::function<std::optional<std::string>()> answer;
    return answer;
}

TIPageSizer::TIPageSizer(TISitePage* page, TIStringParams& params) : TIControl(page, params), image_(this) {
    style_ &= ~WS_BORDER;
    image_.SetAutoSize(true);
    const auto corner = zul::site::kinds::SizerCorner(page->Width(), page->Height(), Width(), Height());
    SetBounds(corner.left, corner.top, Width(), Height());
    x = corner.left;
    y = corner.top;
    ReadParamsFromString();
}

LRESULT TIPageSizer::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT r = TIControl::Dispatch(msg, wParam, lParam);
    // The size arrow while the pointer is over the sizer: the window class's
    // arrow would otherwise come back on every move.
    if (msg == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursor(nullptr, IDC_SIZENWSE));
        return TRUE;
    }
    return r;
}

void TIPageSizer::ReadParamsFromString() {
    zul::site::kinds::PageSizerRecord r;
    const RecordRead read = zul::site::kinds::ReadPageSizer(custom, r);
    if (read == RecordRead::Empty) return;
    picture_ = r.picture;
    sizingRect_ = r.sizingRect;
    face_.Clear();
    const std::string file = ipath(r.picture).str();
    const DWORD a = GetFileAttributesA(file.c_str());
    // A missing picture leaves the sizer without one; it still sizes.
    if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY))
        (void)face_.LoadFromFile(FileSystemPath(file).string());
    ShowImage();
    if (read == RecordRead::Damaged) ReportCorruptCustomRecord(*this);
}

void TIPageSizer::ShowImage() {
    if (!face_.HasGraphic()) {
        image_.SetPicture(face_);
        return;
    }
    // White is the picture's see-through colour: the page's background shows
    // there, taken from where the sizer stands on it.
    zul::pic::Bitmap shown = face_.Pixels();
    shown.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    const TIImage* back = page->Background().Image();
    if (back && back->Shown().HasGraphic()) {
        const zul::pic::Bitmap& behind = back->Shown().Pixels();
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x) {
                const zul::pic::Rgb c = shown.Pixel(x, y);
                const int bx = Left() + x, by = Top() + y;
                if (c.r == 255 && c.g == 255 && c.b == 255 && bx >= 0 && by >= 0 && bx < behind.Width() &&
                    by < behind.Height())
                    shown.SetPixel(x, y, behind.Pixel(bx, by));
            }
    }
    zul::pic::TPicture out;
    out.SetBitmap(std::move(shown));
    image_.SetPicture(out);
}

void TIPageSizer::OnPageWndSized(std::uint32_t previousSize) {
    const auto at =
        zul::site::kinds::SizerAfterPageSized({Left(), Top()}, page->Width(), page->Height(), previousSize);
    SetBounds(at.left, at.top, Width(), Height());
    x = at.left;
    y = at.top;
    TISiteBackgroundImage& background = page->Background();
    if (!background.NeedDesktopSnapshot()) {
        if (zul::pic::TPicture* desktop = background.DesktopPicture()) {
            // The page's own desktop picture follows the page's size.
            desktop->SetBitmap(zul::site::StretchAveraged(desktop->Pixels(), page->Width(), page->Height()));
            background.RefreshImage(false);
        }
    }
    SaveControl();
    page->SavePageCaptionChanges();
}

void TIPageSizer::EditCustomParams() {
    page->editing = true;
    struct Lower {
        TISitePage* page;
        ~Lower() { page->editing = false; }
    } lower{page};
    std::optional<std::string> file;
    if (FileAnswer()) {
        file = FileAnswer()();
    } else {
        char buffer[MAX_PATH] = "";
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = page->GetHandle();
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = MAX_PATH;
        ofn.lpstrTitle = "Image Filename";
        ofn.Flags = OFN_HIDEREADONLY;
        if (GetOpenFileNameA(&ofn)) file = buffer;
    }
    if (!file) return;
    std::string number;
    if (!ZulInputQuery("Hi Baby.", "Sizer Rect Number:", number)) return;
    custom = TIStringParams(zul::site::kinds::PageSizerCustom(ipath(*file).relative(), number));
    ReadParamsFromString();
}

void TIPageSizer::ProcessSiteMessage() {
    switch (currentMessage) {
    case zul::site::SM_MOUSEMOVEREGION:
        SetCursor(LoadCursor(nullptr, IDC_SIZENWSE));
        break;
    case zul::site::SM_PAGE_SIZED:
        // Instead of the base's re-alignment: the sizer keeps to the corner.
        OnPageWndSized(static_cast<std::uint32_t>(currentParam));
        break;
    case zul::site::SM_MOUSE_LBTN_DOWNONREGION:
        // A number outside the region's sizing rectangles starts nothing.
        (void)StartPageSizing(&page->Region(), sizingRect_);
        break;
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}

extern "C" TIControl* _Create_PageSizer(TISitePage* page, TIStringParams& params) {
    return new TIPageSizer(page, params);
}

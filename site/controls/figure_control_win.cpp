#include "site/controls/figure_control_win.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "audio/audio_player_win.h"
#include "audio/sfx_win.h"
#include "core/options.h"
#include "core/random_index.h"
#include "core/util/ipath.h"
#include "platform/picture/bmp_codec.h"
#include "site/controls/control_module_win.h"
#include "site/controls/figure_thread_win.h"
#include "site/controls/help_form_win.h"
#include "site/controls/record_fields.h"
#include "site/figure/figure_files.h"
#include "site/figure/figure_state.h"
#include "site/figure/sound_listener.h"
#include "site/site_app_win.h"
#include "site/site_background_win.h"
#include "site/site_hooks.h"
#include "site/site_page_win.h"
#include "core/util/image_win.h"

namespace {

using zul::figure::Figure;
using zul::figure::Pose;

constexpr const char* kMainPage = "Interface4";
constexpr const char* kOptionsCategory = "Plugins\\ZUL Man";
enum : UINT_PTR { kMenuOptions = 1, kMenuShowTips, kMenuGoOut, kMenuGoIn };

// A Custom field read as a decimal text: anything but a whole number is 0.
std::int32_t DecimalOrZero(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return end && *end == 0 ? static_cast<std::int32_t>(v) : 0;
}

void WriteOption(const char* section, const char* key, const std::string& value) {
    try {
        TIOption(section, key).SetText(value);
    } catch (const zul::OptionsWriteError&) {
        // An options file that cannot be saved leaves the value unwritten.
    }
}

void SetExStyle(HWND w, LONG_PTR add, LONG_PTR remove) {
    SetWindowLongPtrA(w, GWL_EXSTYLE, (GetWindowLongPtrA(w, GWL_EXSTYLE) | add) & ~remove);
}

} // namespace

FigureWindowState& FigureWindow() {
    static FigureWindowState state;
    return state;
}

void FigureWindowState::SetPose(const Pose& pose) {
    std::lock_guard<std::mutex> hold(poseLock_);
    pose_ = pose;
}

Pose FigureWindowState::GetPose() {
    std::lock_guard<std::mutex> hold(poseLock_);
    return pose_;
}

void FigureWindowState::Place(int left, int top, bool goingOut) {
    std::lock_guard<std::mutex> hold(deskLock_);
    deskLeft = left;
    deskTop = top;
    goingOut_ = goingOut;
}

void FigureWindowState::FollowInPage(int left, int top) {
    std::lock_guard<std::mutex> hold(deskLock_);
    if (goingOut_ || !inPage.load() || dragging.load()) return;
    deskLeft = left;
    deskTop = top;
}

std::string FigureDataFolder() {
    std::string folder = ProgramFolder();
    if (folder.empty()) {
        char path[MAX_PATH] = {};
        const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
        folder.assign(path, n);
        const auto slash = folder.find_last_of("\\/");
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    }
    return folder + "\\Data\\";
}

zul::pic::Bitmap LoadFigurePicture(const std::string& name) {
    const auto bytes = zul::figure::ReadWholeFile(FigureDataFolder() + name, 16u << 20);
    if (!bytes) return {};
    zul::pic::BmpResult r = zul::pic::ReadBmp(*bytes);
    if (!r.bitmap) return {};
    r.bitmap->SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    return std::move(*r.bitmap);
}

HRGN MakeRgnFromPicture(const zul::pic::Bitmap& picture) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (picture.Empty()) return region;
    const zul::pic::Rgb key = picture.Pixel(0, picture.Height() - 1);
    std::vector<RECT> runs;
    for (int y = 0; y < picture.Height(); ++y) {
        int x = 0;
        while (x < picture.Width()) {
            while (x < picture.Width() && picture.Pixel(x, y) == key)
                ++x;
            const int start = x;
            while (x < picture.Width() && !(picture.Pixel(x, y) == key))
                ++x;
            if (x > start) runs.push_back({start, y, x, y + 1});
        }
    }
    if (runs.empty()) return region;
    std::vector<char> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    auto* rd = reinterpret_cast<RGNDATA*>(data.data());
    rd->rdh.dwSize = sizeof(RGNDATAHEADER);
    rd->rdh.iType = RDH_RECTANGLES;
    rd->rdh.nCount = static_cast<DWORD>(runs.size());
    rd->rdh.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
    rd->rdh.rcBound = {0, 0, picture.Width(), picture.Height()};
    std::copy(runs.begin(), runs.end(), reinterpret_cast<RECT*>(rd->Buffer));
    if (HRGN made = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), rd)) {
        DeleteObject(region);
        return made;
    }
    return region;
}

void DrawFigurePose(HDC dc, const Pose& pose, int ox, int oy, COLORREF color) {
    const auto& row = pose.row;
    const int L = row[zul::figure::kPoseBoxRow][0], T = row[zul::figure::kPoseBoxRow][1];
    auto at = [&](int r, int k) { return POINT{ox + row[r][k] - L, oy + T - row[r][k + 1]}; };
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    auto stroke = [&](std::initializer_list<POINT> pts) {
        auto it = pts.begin();
        MoveToEx(dc, it->x, it->y, nullptr);
        for (++it; it != pts.end(); ++it)
            LineTo(dc, it->x, it->y);
    };
    const POINT a0 = at(0, 0), b0 = at(0, 2);
    stroke({a0, b0, at(5, 2), at(6, 2)});
    stroke({b0, at(7, 2), at(8, 2)});
    stroke({a0, at(1, 2), at(2, 2)});
    stroke({a0, at(3, 2), at(4, 2)});
    const POINT h = at(zul::figure::kPoseHeadRow, 0);
    const int r = row[zul::figure::kPoseHeadRow][2];
    const int hx = h.x, hy = h.y;
    stroke({{hx - r + 1, hy - r}, {hx - r + 3, hy - r}});
    stroke({{hx - r, hy - r + 1}, {hx - r + 4, hy - r + 1}});
    stroke({{hx - r, hy - r + 2}, {hx - r + 4, hy - r + 2}});
    stroke({{hx - r + 1, hy - r + 3}, {hx - r + 3, hy - r + 3}});
    SelectObject(dc, old);
    DeleteObject(pen);
}

HRGN BuildControlsRegion(const std::string& pageName, const std::string& kindName, int index) {
    auto& pages = OpenSitePages();
    if (pages.empty()) return nullptr;
    TIPagesIniMemoInterface& storage = pages.front()->Storage();
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    const int count = storage.GetLinesCount(pageName);
    int matched = 0;
    for (int n = 0; n < count; ++n) {
        const std::optional<std::string> line = storage.GetObjectLine(pageName, n);
        if (!line) continue;
        zul::site::ControlRecord r;
        (void)zul::site::ReadControlRecord(*line, r);
        bool match = false;
        if (kindName.empty())
            match = index == -1 || n == index;
        else if (r.kindName == kindName)
            match = index == -1 || matched++ == index;
        if (!match) continue;
        TIBounds bounds;
        bounds.SetNewBounds(r.bounds);
        bool any = false;
        for (std::int32_t i = 0; i < bounds.GetCount(); ++i) {
            if (!bounds[i] || bounds[i]->GetCount() < 3) continue;
            std::vector<POINT> pts;
            for (std::int32_t k = 0; k < bounds[i]->GetCount(); ++k)
                pts.push_back({(*bounds[i])[k].x + r.x, (*bounds[i])[k].y + r.y});
            HRGN poly = CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), WINDING);
            CombineRgn(result, result, poly, RGN_OR);
            DeleteObject(poly);
            any = true;
        }
        if (!any) {
            HRGN rect = CreateRectRgn(r.x, r.y, r.x + r.width, r.y + r.height);
            CombineRgn(result, result, rect, RGN_OR);
            DeleteObject(rect);
        }
    }
    return result;
}

TSManCtrl::TSManCtrl(TISitePage* page, TIStringParams& params) : TIControl(page, params) {
    if (SoundListener) SoundListener->Reset();
    FigureWindowState& w = FigureWindow();
    w.deskLeft = 0;
    w.deskTop = 0;
    style_ &= ~static_cast<DWORD>(WS_BORDER);
    SetNoErase(true);
    ReadParamsFromString();
    ReadOptions();
    firstPaint_ = true;
    Figure().stopped = true;
    w.inPage = TIOption("ZulMan", "InPage").GetBool();
    w.mainPage = page->currentPage == kMainPage;
    if (!w.mainPage) w.inPage = true;
    w.Place(static_cast<int>(TIOption("ZulMan", "DPLeft").GetReal()),
            static_cast<int>(TIOption("ZulMan", "DPTop").GetReal()), !w.inPage.load());
    w.lastDeskLeft = w.deskLeft.load();
    w.lastDeskTop = w.deskTop.load();
}

TSManCtrl::~TSManCtrl() {
    DestroyHandle();
}

void TSManCtrl::ReadParamsFromString() {
    using namespace zul::site::kinds;
    if (!StartRecord(custom)) return;
    RecordFields f(custom);
    for (int i = 0; i < 4; ++i) {
        std::string text;
        if (!f.Text(text)) break;
        area_[i] = DecimalOrZero(text);
    }
    (void)f.Int(color_);
    if (f.Result() == RecordRead::Damaged) ReportCorruptCustomRecord(*this);
}

void TSManCtrl::WriteParamsToString() {
    TIStringParams p("Custom");
    for (std::int32_t v : area_)
        p.SetNextParam(std::to_string(v));
    p.SetNextParam(static_cast<int>(color_));
    p.End();
    custom = p;
    SaveControl();
}

void TSManCtrl::ReadOptions() {
    walking_ = TIOption("MiscellaneousSheet", "Walking").GetBool();
    enabled_ = TIOption("MiscellaneousSheet", "ZulManEnabled").GetBool();
}

bool TSManCtrl::Running() const {
    return zul::figure::FigureRunning();
}

void TSManCtrl::CreateParams(vcl::TCreateParams& p) {
    TIControl::CreateParams(p);
    p.exStyle |= WS_EX_TRANSPARENT | WS_EX_TOPMOST;
    p.className = "IZULMan";
}

void TSManCtrl::CreateWnd() {
    TIControl::CreateWnd();
    FigureWindowState& w = FigureWindow();
    HWND self = GetHandle();
    w.onDesktop = false;
    if (AudioPlayer) AudioPlayer->AddListenerWindow(self);
    w.windowId = GetWindowLongPtrA(self, GWLP_ID);
    w.window = self;
    w.pageWindow = page->GetHWnd();
    SetExStyle(self, WS_EX_TRANSPARENT, 0);
    // The window starts as a point; the figure thread places it. The
    // control keeps its record's place and size (WM_WINDOWPOSCHANGED below),
    // so saving the record never writes where the figure happened to be.
    SetWindowPos(self, nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!w.inPage && !cloudLoaded_) TakeCloudShape();
}

void TSManCtrl::TakeCloudShape() {
    if (!cloudLoaded_) {
        cloud_ = LoadFigurePicture("dcloud.bmp");
        cloudLoaded_ = true;
    }
    if (HWND w = GetHWnd()) SetWindowRgn(w, MakeRgnFromPicture(cloud_), TRUE);
}

void TSManCtrl::Start(const std::string& program) {
    FigureWindowState& w = FigureWindow();
    if (!enabled_) return;
    if (!Figure().stopped.load() && !Figure().slotFree.load()) return;
    if (thread_ && !thread_->ended.load() && !thread_->stop.load()) return;
    HWND self = GetHandle();
    auto flags = std::make_shared<FigureThreadFlags>();
    auto* t = new TIManThread(self, flags); // frees itself when its run loop ends
    RECT pr{};
    GetClientRect(w.pageWindow.load(), &pr);
    t->pageWidth = pr.right;
    t->pageHeight = pr.bottom;
    t->areaLeft = area_[0];
    t->areaTop = area_[1];
    t->areaRight = area_[2];
    t->areaBottom = area_[3];
    t->programName = program;
    t->walking = walking_;
    thread_ = std::move(flags);
    Figure().stopped = false;
    t->Start();
}

void TSManCtrl::End() {
    if (!thread_) return;
    Figure().stopped = true;
    thread_->stop = true;
    if (!thread_->hidden.load() && GetHWnd())
        SetWindowPos(GetHWnd(), nullptr, 0, 0, 2, 2, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    thread_->hidden = true;
    thread_.reset();
}

void TSManCtrl::EvPaint() {
    FigureWindowState& w = FigureWindow();
    PAINTSTRUCT ps;
    HWND self = GetHandle();
    HDC dc = BeginPaint(self, &ps);
    RECT wr{};
    GetWindowRect(self, &wr);
    MapWindowPoints(nullptr, w.pageWindow.load(), reinterpret_cast<POINT*>(&wr), 2);
    // What lies under the window on the page first: the window is never
    // erased, and the page does not paint under its child windows.
    if (const TIImage* image = page->Background().Image();
        image && image->Shown().HasGraphic() && w.inPage.load()) {
        zul::pic::Bitmap shown = image->Shown().Pixels();
        shown.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
        const int cw = wr.right - wr.left, ch = wr.bottom - wr.top;
        if (cw > 0 && ch > 0) {
            zul::pic::Bitmap under(cw, ch);
            zul::pic::CopyRect(shown, wr.left, wr.top, cw, ch, under, 0, 0);
            vcl::DrawPixels(dc, under, 0, 0, cw, ch);
        }
    }
    if (firstPaint_) {
        firstPaint_ = false;
        if (SFXEngine && SFXEngine->IsPlaying() && !SFXEngine->IsHookSoundActive()) Start(page->currentPage);
    } else if (Running() && w.inPage.load()) {
        const Pose pose = w.GetPose();
        if (w.directDraw.load())
            DrawFigurePose(dc, pose, 0, 0, Color());
        else
            DrawFigurePose(dc, pose, w.boxLeft.load() - wr.left, w.boxTop.load(), Color());
    }
    EndPaint(self, &ps);
}

void TSManCtrl::DrawCloud(const std::int32_t* box) {
    if (!enabled_ || !Running() || !box) return;
    if (!cloudLoaded_) {
        cloud_ = LoadFigurePicture("dcloud.bmp");
        cloudLoaded_ = true;
    }
    HWND self = GetHandle();
    HDC dc = GetWindowDC(self);
    RECT wr{};
    GetWindowRect(self, &wr);
    if (!cloud_.Empty()) vcl::DrawPixels(dc, cloud_, 0, 0, wr.right - wr.left, wr.bottom - wr.top);
    DrawFigurePose(dc, FigureWindow().GetPose(), box[0] - area_[0] + 26, box[1] - area_[1] + 45, Color());
    ReleaseDC(self, dc);
}

bool TSManCtrl::OnFigure(POINT p) const {
    FigureWindowState& w = FigureWindow();
    RECT wr{};
    GetWindowRect(const_cast<TSManCtrl*>(this)->GetHandle(), &wr);
    MapWindowPoints(nullptr, w.pageWindow.load(), reinterpret_cast<POINT*>(&wr), 2);
    return w.boxLeft.load() - wr.left < p.x && p.x < w.boxRight.load() - wr.left && w.boxTop.load() < p.y &&
           p.y < w.boxBottom.load();
}

bool TSManCtrl::MayDrag() const {
    const FigureWindowState& w = FigureWindow();
    return !w.inPage.load() || !w.mainPage.load();
}

void TSManCtrl::Forward(UINT msg, POINT p) {
    HWND self = GetHandle();
    HWND pageWnd = FigureWindow().pageWindow.load();
    if (!pageWnd) return;
    RECT wr{};
    GetWindowRect(self, &wr);
    POINT inPage = p;
    ClientToScreen(self, &inPage);
    ScreenToClient(pageWnd, &inPage);
    HWND under = ChildWindowFromPointEx(pageWnd, inPage, CWP_SKIPTRANSPARENT | CWP_SKIPINVISIBLE);
    if (!under || under == self) return;
    POINT q = p;
    ClientToScreen(self, &q);
    ScreenToClient(under, &q);
    PostMessageA(under, msg, 0, MAKELPARAM(q.x, q.y));
}

void TSManCtrl::EvLButtonDown(POINT p) {
    FigureWindowState& w = FigureWindow();
    if (bounds.Belong({p.x, p.y}) || MayDrag()) {
        SetCapture(GetHandle());
        w.dragging = true;
        w.dragStart = p;
    } else {
        Forward(WM_LBUTTONDOWN, p);
    }
}

void TSManCtrl::OpenOptions() {
    if (const auto& open = zul::site::OptionsDialog()) open(kOptionsCategory);
}

void TSManCtrl::EvLButtonUp(UINT msg, WPARAM wParam, LPARAM lParam, POINT p) {
    FigureWindowState& w = FigureWindow();
    if (Running() && doubleClick_) {
        if (!Figure().balloonClosed.load()) return;
        ReleaseCapture();
        w.dragging = false;
        doubleClick_ = false;
        OpenOptions();
        return;
    }
    ReleaseCapture();
    w.dragging = false;
    if (OnFigure(p) || MayDrag())
        (void)TIControl::Dispatch(msg, wParam, lParam);
    else
        Forward(WM_LBUTTONUP, p);
}

void TSManCtrl::EvMouseMove(POINT p) {
    FigureWindowState& w = FigureWindow();
    if (!w.dragging.load() || !w.mainPage.load()) {
        Forward(WM_MOUSEMOVE, p);
        return;
    }
    HWND self = GetHandle();
    HWND pageWnd = w.pageWindow.load();
    RECT wr{}, pr{};
    GetWindowRect(self, &wr);
    GetWindowRect(pageWnd, &pr);
    const int left = wr.left + p.x - w.dragStart.x, top = wr.top + p.y - w.dragStart.y;
    bool inside =
        left > pr.left && left < pr.right && top > pr.top && top < pr.bottom && IsWindowVisible(pageWnd);
    if (inside) {
        HDC dc = GetDC(pageWnd);
        RECT clip{};
        GetClipBox(dc, &clip);
        ReleaseDC(pageWnd, dc);
        const POINT q{left - pr.left, top - pr.top};
        inside = PtInRect(&clip, q) != 0;
    }
    if (inside) {
        if (!w.inPage.load()) GoIn();
        w.Place(pr.left + area_[0], pr.top + area_[1], false);
        return;
    }
    w.Place(left, top, true);
    if (w.inPage.load()) {
        UpdateWindow(pageWnd);
        TakeCloudShape();
        w.inPage = false;
        WriteOption("ZulMan", "InPage", "No");
    }
}

void TSManCtrl::EvRButtonUp() {
    if (!Figure().balloonClosed.load()) return;
    FigureWindowState& w = FigureWindow();
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kMenuOptions, "&Options");
    POINT at{};
    if (w.inPage.load()) {
        AppendMenuA(menu, MF_STRING, kMenuShowTips, "&Show Tips");
        if (w.mainPage.load()) AppendMenuA(menu, MF_STRING, kMenuGoOut, "&Go Out");
        ClientToScreen(GetHandle(), &at);
    } else {
        AppendMenuA(menu, MF_STRING, kMenuGoIn, "&Go In");
        const int left = w.deskLeft.load();
        at = {left + 170 >= GetSystemMetrics(SM_CXSCREEN) ? left - 80 : left + 72, w.deskTop.load()};
    }
    const UINT_PTR chosen =
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, GetHandle(), nullptr);
    DestroyMenu(menu);
    switch (chosen) {
    case kMenuOptions:
        OpenOptions();
        break;
    case kMenuShowTips:
        End();
        Start("Help");
        break;
    case kMenuGoOut:
        GoOut();
        break;
    case kMenuGoIn:
        GoIn();
        break;
    default:
        break;
    }
}

void TSManCtrl::GoOut() {
    FigureWindowState& w = FigureWindow();
    RECT pr{};
    GetWindowRect(w.pageWindow.load(), &pr);
    const int left = pr.left < 80 ? pr.right + 10 : pr.left - 80;
    w.Place(left, pr.top, true);
    w.lastDeskLeft = left;
    w.lastDeskTop = static_cast<int>(pr.top);
    if (w.inPage.load()) {
        UpdateWindow(w.pageWindow.load());
        TakeCloudShape();
    }
    w.inPage = false;
    WriteOption("ZulMan", "InPage", "No");
}

void TSManCtrl::GoIn() {
    FigureWindowState& w = FigureWindow();
    HWND self = GetHandle();
    HWND pageWnd = w.pageWindow.load();
    SetWindowRgn(self, nullptr, TRUE);
    RECT pr{};
    GetWindowRect(pageWnd, &pr);
    w.Place(pr.left + area_[0], pr.top + area_[1], false);
    w.inPage = true;
    WriteOption("ZulMan", "InPage", "Yes");
    SetExStyle(self, WS_EX_TRANSPARENT | WS_EX_TOPMOST, WS_EX_TOOLWINDOW);
    SetWindowLongPtrA(self, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    if (w.onDesktop.load()) {
        ::SetParent(self, pageWnd);
        w.onDesktop = false;
    }
    SetWindowLongPtrA(self, GWLP_ID, w.windowId.load());
}

void TSManCtrl::OnPlayNotify(WPARAM code) {
    switch (code) {
    case 0: {
        FigureWindowState& w = FigureWindow();
        if (!w.inPage.load() || !TIOption("MiscellaneousSheet", "Help").GetBool()) return;
        const auto days = std::chrono::duration_cast<std::chrono::hours>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count() /
                          24;
        const int today = static_cast<int>(days);
        if (today == static_cast<int>(TIOption("ZulMan", "LastDay").GetReal())) return;
        const int n = static_cast<int>(
            GetPrivateProfileIntA("0", "LOOPCOUNT", 0, (FigureDataFolder() + "messages.ini").c_str()));
        if (n > 5 || n < 0 || !IsSWindowVisible(w.pageWindow.load()) || GetRandomIndex(1 << n) != 0) return;
        End();
        WriteOption("ZulMan", "LastDay", std::to_string(today));
        Start("Help");
        return;
    }
    case 1:
        if (SoundListener) SoundListener->Reset();
        Start(page->currentPage);
        return;
    case 3:
    case 6:
        End();
        return;
    default:
        return;
    }
}

void TSManCtrl::ShowHelpWindow(int x, int y) {
    EnsureHelpForm().ShowTip(0, x, y);
}

void TSManCtrl::ProcessSiteMessage() {
    switch (currentMessage) {
    case zul::site::SM_PAGE_SIZED:
        End();
        Start(page->currentPage);
        break;
    case 17:
        if (THelpForm* f = HelpForm(); f && !Figure().balloonClosed.load()) {
            RECT pr{};
            GetWindowRect(FigureWindow().pageWindow.load(), &pr);
            const int prevLeft = static_cast<short>(LOWORD(currentParam));
            const int prevTop = static_cast<short>(HIWORD(currentParam));
            f->SetBounds(pr.left + f->Left() - prevLeft, pr.top + f->Top() - prevTop, f->Width(),
                         f->Height());
        }
        break;
    case 1025:
        if (THelpForm* f = HelpForm(); f && !Figure().balloonClosed.load()) f->CloseBalloon();
        break;
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}

void TSManCtrl::DestroyCtrl() {
    FigureWindowState& w = FigureWindow();
    firstPaint_ = true;
    w.onDesktop = false;
    if (THelpForm* f = HelpForm(); f && !Figure().balloonClosed.load()) f->CloseBalloon();
    if (thread_) {
        Figure().stopped = true;
        thread_->stop = true;
        thread_.reset();
    }
    w.window = nullptr;
    if (w.deskLeft.load() != w.lastDeskLeft.load())
        WriteOption("ZulMan", "DPLeft", std::to_string(w.deskLeft.load()));
    if (w.deskTop.load() != w.lastDeskTop.load())
        WriteOption("ZulMan", "DPTop", std::to_string(w.deskTop.load()));
    if (AudioPlayer) AudioPlayer->RemoveListenerWindow(GetHandle());
}

LRESULT TSManCtrl::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    FigureWindowState& w = FigureWindow();
    switch (msg) {
    case WM_DESTROY:
        DestroyCtrl();
        break;
    case WM_PAINT:
        EvPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_WINDOWPOSCHANGED:
        return DefaultHandler(msg, wParam, lParam);
    case WM_SYSKEYDOWN:
        if (!w.inPage.load()) return 0;
        break;
    case WM_MOUSEMOVE:
        EvMouseMove(p);
        return 0;
    case WM_LBUTTONDOWN:
        EvLButtonDown(p);
        return 0;
    case WM_LBUTTONUP:
        EvLButtonUp(msg, wParam, lParam, p);
        return 0;
    case WM_LBUTTONDBLCLK: {
        const LRESULT r = TIControl::Dispatch(msg, wParam, lParam);
        if (OnFigure(p) || MayDrag()) doubleClick_ = true;
        return r;
    }
    case WM_RBUTTONUP: {
        const LRESULT r = TIControl::Dispatch(msg, wParam, lParam);
        EvRButtonUp();
        return r;
    }
    case WM_PLAYER_NOTIFY:
        OnPlayNotify(wParam);
        return 0;
    case WM_FIGURE_GETRGN: {
        const auto* info = reinterpret_cast<const SFRgnInfo*>(wParam);
        return info ? reinterpret_cast<LRESULT>(BuildControlsRegion(info->page, info->kindName, info->index))
                    : 0;
    }
    case WM_FIGURE_OPTIONS_CHANGED:
        End();
        ReadOptions();
        Start(page->currentPage);
        return 0;
    case WM_FIGURE_SHOWHELP:
        ShowHelpWindow(LOWORD(wParam), LOWORD(lParam));
        return 0;
    case WM_FIGURE_AREAORIGIN: {
        auto* origin = new std::int32_t[2]{area_[0], area_[3]}; // the sender frees it
        return reinterpret_cast<LRESULT>(origin);
    }
    case WM_FIGURE_DRAWCLOUD:
        DrawCloud(reinterpret_cast<const std::int32_t*>(wParam));
        return 0;
    default:
        break;
    }
    return TIControl::Dispatch(msg, wParam, lParam);
}

void ReloadFigureOptions() {
    if (HWND w = FigureWindow().window.load()) SendMessageA(w, WM_FIGURE_OPTIONS_CHANGED, 0, 0);
}

extern "C" TIControl* _Create_SManCtrl(TISitePage* page, TIStringParams& params) {
    return new TSManCtrl(page, params);
}

#include "site/controls/oscillo_control_win.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include "audio/analyzer_win.h"
#include "core/util/ipath.h"
#include "site/controls/control_module_win.h"
#include "site/controls/oscillo_form_win.h"
#include "site/controls/sfx_control_win.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"

namespace {

// A path of the record as the analyzer opens it ("#" expanded); "<None>" stays.
std::string Expanded(const std::string& shortPath) {
    if (shortPath.empty() || shortPath == "<None>") return "<None>";
    return ipath(shortPath).str();
}

} // namespace

TSOscillo::TSOscillo(TISitePage* page, TIStringParams& params) : TIControl(page, params) {
    style_ &= ~static_cast<DWORD>(WS_BORDER);
    ReadCustomParams();
    snapshot_ = zul::pic::Bitmap(Width() + 2, Height() + 2);
}

TSOscillo::~TSOscillo() {
    beingDestroyed_ = true;
    analyzer_.reset();
    DestroyHandle();
}

void TSOscillo::ReadCustomParams() {
    if (!zul::oscillo::ReadRecord(custom.Text(), params_)) ReportCorruptCustomRecord(*this);
}

void TSOscillo::CreateWnd() {
    TIControl::CreateWnd();
    ApplyParams();
}

LRESULT TSOscillo::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (IsGraph()) {
        if (msg == WM_ERASEBKGND) return 1;
        if (msg == WM_PAINT) {
            PaintControlFace(GetHandle(), graph_);
            return 0;
        }
    }
    if (msg == WM_DESTROY) {
        // The analyzer lives with the window; a window made again makes a new one.
        beingDestroyed_ = true;
        analyzer_.reset();
        beingDestroyed_ = false;
    }
    return TIControl::Dispatch(msg, wParam, lParam);
}

void TSOscillo::ApplyParams() {
    if (!GetHWnd()) return;
    if (IsGraph()) {
        analyzer_.reset();
        LoadGraphPictures();
        DrawGraph();
        return;
    }
    if (!analyzer_) {
        analyzer_ = std::make_unique<TiAnalizer>(this);
        analyzer_->SetBounds(0, 0, Width(), Height());
        analyzer_->Show();
    }
    std::vector<zul::pic::Rgb> table;
    for (const zul::oscillo::Rgb& c : zul::oscillo::ColorTable(params_))
        table.push_back(zul::pic::Rgb{c.b, c.g, c.r});
    const bool oscilloscope = params_.visType == 1;
    const std::string colorsFile = Expanded(params_.colorsFile);
    const bool external = params_.useExternal && colorsFile != "<None>";
    analyzer_->Setup(params_.lines, params_.levels, oscilloscope,
                     oscilloscope ? (params_.useColors ? 1 : 0) : params_.spectrumType,
                     external ? &colorsFile : nullptr, table, std::atoi(params_.step.c_str()),
                     std::atoi(params_.refresh.c_str()), params_.selfRefresh, params_.lineWidth,
                     params_.distance, params_.peaks, params_.visOnDoubleClick, Expanded(params_.background));
}

void TSOscillo::LoadGraphPictures() {
    const auto load = [](const std::string& shortPath, zul::pic::Bitmap& out) {
        out = zul::pic::Bitmap();
        const std::string file = Expanded(shortPath);
        zul::pic::TPicture picture;
        if (file != "<None>" && picture.LoadFromFile(file)) {
            out = picture.Pixels();
            out.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
        }
    };
    load(params_.background, graphBack_);
    load(params_.colorsFile, graphColors_);
}

void TSOscillo::DrawGraph() {
    const int w = std::max(Width(), 1), h = std::max(Height(), 1);
    zul::pic::Bitmap g(w, h);
    if (!graphBack_.Empty())
        zul::pic::CopyRect(graphBack_, 0, 0, std::min(w, graphBack_.Width()),
                           std::min(h, graphBack_.Height()), g, 0, 0);
    // The bands stand evenly from the first column to the last; a band's value
    // (-8 to 8) lifts its point from the middle row by up to the half height.
    const double mid = (h - 1) / 2.0;
    const auto levelRow = [&](double v) {
        return std::clamp(static_cast<int>(std::lround(mid - v * mid / 8.0)), 0, h - 1);
    };
    if (graphBack_.Height() > h)
        zul::pic::CopyRect(graphBack_, 0, graphBack_.Height() - 1, std::min(w, graphBack_.Width()), 1, g, 0,
                           levelRow(preamp_));
    const int last = static_cast<int>(curve_.size()) - 1;
    const auto rowAt = [&](int x) {
        const double at = w > 1 ? double(x) * last / (w - 1) : 0.0;
        const int i = std::min(static_cast<int>(at), last - 1);
        const double v =
            curve_[static_cast<std::size_t>(i)] +
            (curve_[static_cast<std::size_t>(i) + 1] - curve_[static_cast<std::size_t>(i)]) * (at - i);
        return levelRow(v);
    };
    const auto colour = [&](int y) {
        return graphColors_.Contains(0, y) ? graphColors_.Pixel(0, y) : zul::pic::Rgb{255, 255, 255};
    };
    int previous = rowAt(0);
    for (int x = 0; x < w; ++x) {
        const int y = rowAt(x);
        // Each column joins the one before it, so that steep parts stay unbroken.
        for (int r = std::min(previous, y); r <= std::max(previous, y); ++r)
            if (x == 0 || r != previous) g.SetPixel(x, r, colour(r));
        g.SetPixel(x, y, colour(y));
        previous = y;
    }
    graph_.SetBitmap(std::move(g));
    if (HandleAllocated()) InvalidateRect(GetHandle(), nullptr, FALSE);
}

void TSOscillo::ShowImage() {
    if (IsGraph()) return;
    // The page has loaded its background before it asks its controls for
    // their pictures: what it shows now is what lies under the control.
    const TIImage* image = page->Background().Image();
    const bool hasPicture = image && image->Shown().HasGraphic();
    if (hasPicture) {
        snapshot_ = zul::pic::Bitmap(Width() + 2, Height() + 2);
        zul::pic::Bitmap shown = image->Shown().Pixels();
        shown.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
        zul::pic::CopyRect(shown, Left(), Top(), snapshot_.Width(), snapshot_.Height(), snapshot_, 0, 0);
    }
    if (!GetHWnd()) return;
    (void)GetHandle();
    if (!analyzer_) ApplyParams();
    if (analyzer_) analyzer_->SetBackground(hasPicture ? &snapshot_ : nullptr);
}

void TSOscillo::EditCustomParams() {
    TOsciloOptionsForm form(nullptr);
    form.SetControl(params_, openedFromOptions_);
    form.onRecord = [this](const std::string& record) { custom = TIStringParams(record); };
    (void)form.ShowModal();
    ShowImage();
}

void TSOscillo::EditCustomParamsFromOptions() {
    openedFromOptions_ = true;
    EditCustomParams();
    openedFromOptions_ = false;
    ReadCustomParams();
    ApplyParams();
}

void TSOscillo::ProcessSiteMessage() {
    if (currentMessage == zul::site::SM_OSCILO_REFRESH) {
        DrawPushed();
        return;
    }
    TIControl::ProcessSiteMessage();
}

void TSOscillo::DrawPushed() {
    // Only a parameter of this process is an address; another program's
    // number is ignored.
    const char* values = CurrentTextParam();
    if (!values) return;
    // The effects panel sends a whole frame; any other control a text, of
    // which the bytes before its end are bar values.
    const TIControl* sender =
        currentSender < page->ControlCount() ? page->Control(static_cast<int>(currentSender)) : nullptr;
    const bool wholeFrame = dynamic_cast<const TSSFXCtrl*>(sender) != nullptr;
    if (IsGraph()) {
        // The effects panel's curve: its ten band values lead its frame.
        if (!wholeFrame) return;
        std::memcpy(curve_.data(), values, curve_.size());
        preamp_ = static_cast<std::int8_t>(values[curve_.size()]);
        DrawGraph();
        return;
    }
    if (!analyzer_) return;
    TOscilloFrame frame{};
    const std::size_t n = wholeFrame ? frame.size() : strnlen(values, frame.size());
    std::memcpy(frame.data(), values, n);
    analyzer_->DrawExternal(frame.data());
}

extern "C" TIControl* _Create_SOscillo(TISitePage* page, TIStringParams& params) {
    return new TSOscillo(page, params);
}

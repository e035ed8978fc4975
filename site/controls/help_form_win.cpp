#include "site/controls/help_form_win.h"

#include <array>

#include "core/ini_file.h"
#include "core/options.h"
#include "site/controls/figure_control_win.h"
#include "site/figure/figure_state.h"
#include "site/figure/tip_balloon.h"

namespace {

using zul::figure::kBalloonHeight;
using zul::figure::kBalloonWidth;

THelpForm* theForm = nullptr;

// Places of Label1, ">>", "<<", "X", Label2, the check box and the hidden
// Esc button: with the balloon above its point, and below it.
constexpr std::array<POINT, 7> kAbove{
    {{12, 21}, {55, 97}, {35, 97}, {159, 6}, {92, 99}, {79, 99}, {72, 256}}};
constexpr std::array<POINT, 7> kBelow{
    {{12, 66}, {63, 140}, {43, 140}, {163, 53}, {98, 142}, {85, 142}, {72, 256}}};

const zul::pic::Rgb kKey{255, 255, 255}; // the pictures' transparent white

void Overlay(const zul::pic::Bitmap& from, zul::pic::Bitmap& to, int left, int top) {
    if (from.Empty()) return;
    const zul::pic::Rgb key = from.Pixel(0, from.Height() - 1);
    for (int y = 0; y < from.Height(); ++y)
        for (int x = 0; x < from.Width(); ++x) {
            const int tx = left + x, ty = top + y;
            if (tx < 0 || ty < 0 || tx >= to.Width() || ty >= to.Height()) continue;
            const zul::pic::Rgb c = from.Pixel(x, y);
            if (!(c == key)) to.SetPixel(tx, ty, c);
        }
}

zul::pic::Bitmap Mirrored(const zul::pic::Bitmap& b, bool leftRight, bool topBottom) {
    zul::pic::Bitmap m(b.Width(), b.Height());
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            m.SetPixel(leftRight ? b.Width() - 1 - x : x, topBottom ? b.Height() - 1 - y : y, b.Pixel(x, y));
    return m;
}

} // namespace

THelpForm* HelpForm() {
    return theForm;
}

THelpForm& EnsureHelpForm() {
    if (!theForm) {
        if (vcl::Application)
            (void)vcl::Application->CreateForm<THelpForm>();
        else
            theForm = new THelpForm(); // no application object (tests): lives to the end of the process
    }
    return *theForm;
}

THelpForm::THelpForm()
    : vcl::TForm(nullptr), messagesFile_(FigureDataFolder() + "messages.ini"), label1_(this), next_(this),
      previous_(this), close_(this), label2_(this), checkBox1_(this), button1_(this) {
    theForm = this;
    borderStyle = vcl::TBorderStyle::None;
    windowClassName = "THelpForm";
    SetCaption("HelpForm");
    SetBounds(0, 0, kBalloonWidth, kBalloonHeight);
    label1_.SetAutoSize(false);
    label1_.SetWordWrap(true);
    label1_.SetBounds(12, 21, 180, 72);
    label1_.Show();
    next_.SetText(">>");
    next_.onClick = [this] { Forward(); };
    previous_.SetText("<<");
    previous_.onClick = [this] { Back(); };
    close_.SetText("X");
    close_.onClick = [this] { CloseBalloon(); };
    for (vcl::TButton* b : {&next_, &previous_, &close_}) {
        b->SetBounds(0, 0, b == &close_ ? 18 : 20, 18);
        b->Show();
    }
    label2_.SetCaption("Show next time");
    label2_.Show();
    checkBox1_.SetBounds(0, 0, 13, 13);
    checkBox1_.Show();
    button1_.SetText("Button1");
    button1_.isCancel = true;
    button1_.onClick = [this] { CloseBalloon(); };
    button1_.SetBounds(72, 256, 20, 20);
    button1_.Show();
    PlaceComponents(false);
    checkBox1_.SetChecked(TIOption("MiscellaneousSheet", "Help").GetBool());
    cloud_ = LoadFigurePicture("cloud.bmp");
    pointer_ = LoadFigurePicture("klfq.bmp");
    balloon_ = zul::pic::Bitmap(kBalloonWidth, kBalloonHeight);
    labelBrush_ = CreateSolidBrush(RGB(198, 226, 255));
}

THelpForm::~THelpForm() {
    if (theForm == this) theForm = nullptr;
    DestroyHandle();
    if (labelBrush_) DeleteObject(labelBrush_);
}

void THelpForm::CreateParams(vcl::TCreateParams& p) {
    vcl::TForm::CreateParams(p);
    p.exStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
}

std::string THelpForm::Read(const std::string& key, const std::string& def) const {
    char text[4096] = {};
    GetPrivateProfileStringA(std::to_string(section_).c_str(), key.c_str(), def.c_str(), text, sizeof text,
                             messagesFile_.c_str());
    return text;
}

int THelpForm::ReadInt(const std::string& key) const {
    return static_cast<int>(
        GetPrivateProfileIntA(std::to_string(section_).c_str(), key.c_str(), 0, messagesFile_.c_str()));
}

void THelpForm::Write(const std::string& key, int value) const {
    (void)TIniFile(messagesFile_).WriteInteger(std::to_string(section_), key, value);
}

void THelpForm::PlaceComponents(bool below) {
    const auto& at = below ? kBelow : kAbove;
    vcl::TWinControl* parts[] = {&label1_, &next_, &previous_, &close_, &label2_, &checkBox1_, &button1_};
    for (std::size_t i = 0; i < at.size(); ++i)
        parts[i]->SetBounds(at[i].x, at[i].y, parts[i]->Width(), parts[i]->Height());
}

void THelpForm::ShowTip(int section, int x, int y) {
    section_ = section;
    if (Read("TYPE", "LOOP") != "LOOP") return;
    zul::figure::TipSection s{ReadInt("LOOPCOUNT"), ReadInt("MESSAGENUM"), ReadInt("MESSAGECOUNT")};
    const std::string text = Read("TEXT" + std::to_string(s.messageNum), "");
    const zul::figure::TipStep step = zul::figure::NextTip(s);
    shown_ = step.shown;
    if (step.loopCountWritten) Write("LOOPCOUNT", *step.loopCountWritten);
    Write("MessageNum", step.messageNumWritten);
    label1_.SetCaption(zul::figure::DecodeHexText(text));

    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const zul::figure::BalloonPlace place = zul::figure::PlaceBalloon(x, y, screenWidth);
    below_ = place.below;
    zul::pic::Bitmap b(kBalloonWidth, kBalloonHeight);
    for (int yy = 0; yy < b.Height(); ++yy)
        for (int xx = 0; xx < b.Width(); ++xx)
            b.SetPixel(xx, yy, kKey);
    Overlay(pointer_, b, 0, kBalloonHeight - pointer_.Height());
    b = Mirrored(b, place.toTheLeft, place.below);
    Overlay(cloud_, b, 0, place.below ? pointer_.Height() : 0);
    PlaceComponents(place.below);
    zul::figure::Figure().balloonClosed = false;
    balloon_ = std::move(b);
    SetBounds(place.left, place.top, kBalloonWidth, kBalloonHeight);
    HWND w = GetHandle();
    // The balloon's shape, and the tip and buttons wherever they stand, so
    // none is cut off by a cloud drawn smaller than the form.
    HRGN shape = MakeRgnFromPicture(balloon_);
    for (vcl::TWinControl* c :
         {static_cast<vcl::TWinControl*>(&label1_), static_cast<vcl::TWinControl*>(&next_),
          static_cast<vcl::TWinControl*>(&previous_), static_cast<vcl::TWinControl*>(&close_),
          static_cast<vcl::TWinControl*>(&label2_), static_cast<vcl::TWinControl*>(&checkBox1_)}) {
        HRGN part = CreateRectRgn(c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
        CombineRgn(shape, shape, part, RGN_OR);
        DeleteObject(part);
    }
    SetWindowRgn(w, shape, TRUE);
    DoShow();
    Show();
    SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateRect(w, nullptr, TRUE);
}

void THelpForm::Forward() {
    zul::figure::TipSection s{ReadInt("LOOPCOUNT"), ReadInt("MESSAGENUM"), ReadInt("MESSAGECOUNT")};
    const zul::figure::TipStep step = zul::figure::ForwardTip(s);
    label1_.SetCaption(zul::figure::DecodeHexText(Read("TEXT" + std::to_string(step.shown), "")));
    shown_ = step.shown;
    Write("MessageNum", step.messageNumWritten);
}

void THelpForm::Back() {
    zul::figure::TipSection s{ReadInt("LOOPCOUNT"), ReadInt("MESSAGENUM"), ReadInt("MESSAGECOUNT")};
    const zul::figure::TipStep step = zul::figure::BackTip(s, shown_);
    label1_.SetCaption(zul::figure::DecodeHexText(Read("TEXT" + std::to_string(step.shown), "")));
    shown_ = step.shown;
    Write("MessageNum", step.messageNumWritten);
}

void THelpForm::ToggleShowNextTime() {
    checkBox1_.SetChecked(!checkBox1_.Checked());
    TIOption("MiscellaneousSheet", "Help").SetBool(checkBox1_.Checked());
}

void THelpForm::CloseBalloon() {
    Hide();
    zul::figure::Figure().balloonClosed = true;
}

void THelpForm::DoShow() {
    checkBox1_.SetChecked(TIOption("MiscellaneousSheet", "Help").GetBool());
}

void THelpForm::Paint(HDC dc) {
    // The tip and the buttons stay on top of the picture.
    for (vcl::TWinControl* c : Controls()) {
        if (!c->HandleAllocated() || !IsWindowVisible(c->GetHandle())) continue;
        RECT r{};
        GetWindowRect(c->GetHandle(), &r);
        MapWindowPoints(nullptr, GetHandle(), reinterpret_cast<POINT*>(&r), 2);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    if (!balloon_.Empty()) vcl::DrawPixels(dc, balloon_, 0, 0, balloon_.Width(), balloon_.Height());
}

LRESULT THelpForm::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_CLOSE:
        CloseBalloon();
        return 0;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == label1_.GetHandle() ||
            reinterpret_cast<HWND>(lParam) == label2_.GetHandle()) {
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(labelBrush_);
        }
        break;
    case WM_COMMAND:
        // The check box is the option itself; the label beside it toggles it.
        if (HIWORD(wParam) == BN_CLICKED && reinterpret_cast<HWND>(lParam) == checkBox1_.GetHandle()) {
            const LRESULT r = vcl::TForm::Dispatch(msg, wParam, lParam);
            TIOption("MiscellaneousSheet", "Help").SetBool(checkBox1_.Checked());
            return r;
        }
        if (HIWORD(wParam) == STN_CLICKED && reinterpret_cast<HWND>(lParam) == label2_.GetHandle()) {
            ToggleShowNextTime();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        dragging_ = true;
        dragStart_ = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        SetCapture(GetHandle());
        SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
        return 0;
    case WM_MOUSEMOVE:
        if (dragging_) {
            const int dx = zul::figure::DragStep(static_cast<short>(LOWORD(lParam)) - dragStart_.x);
            const int dy = zul::figure::DragStep(static_cast<short>(HIWORD(lParam)) - dragStart_.y);
            if (dx || dy) SetBounds(Left() + dx, Top() + dy, Width(), Height());
        }
        return 0;
    case WM_LBUTTONUP:
        dragging_ = false;
        ReleaseCapture();
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return 0;
    default:
        break;
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

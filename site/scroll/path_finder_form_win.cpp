#include "site/scroll/path_finder_form_win.h"

#include <commdlg.h>

#include <algorithm>

#include "core/message_form_win.h"
#include "core/util/file_writer.h"
#include "platform/picture/picture.h"
#include "site/scroll/uni_scroll_win.h"

namespace sc = zul::scroll;
using zul::pic::Bitmap;

namespace {

std::function<std::optional<std::string>(bool)>& FileAnswer() {
    static std::function<std::optional<std::string>(bool)> answer;
    return answer;
}

constexpr int kPanelHeight = 107;

} // namespace

// ------------------------------------------------------------------ group box

void TPathGroupBox::CreateParams(vcl::TCreateParams& p) {
    vcl::TCustomControl::CreateParams(p);
    p.className = "TPathGroupBox";
    p.style |= WS_CLIPSIBLINGS;
    p.exStyle |= WS_EX_CONTROLPARENT;
}

void TPathGroupBox::Paint(HDC dc) {
    RECT r;
    GetClientRect(GetHandle(), &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, vcl::DefaultFont());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    RECT frame = r;
    frame.top += tm.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    char text[128] = "";
    GetWindowTextA(GetHandle(), text, sizeof text);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    TextOutA(dc, 8, 0, text, static_cast<int>(strnlen(text, sizeof text)));
    SelectObject(dc, old);
}

// ------------------------------------------------------------------ radio button

void TPathRadioButton::CreateParams(vcl::TCreateParams& p) {
    vcl::TCheckBox::CreateParams(p);
    p.style = WS_CHILD | WS_TABSTOP | BS_AUTORADIOBUTTON | (firstOfGroup ? WS_GROUP : 0);
}

void TPathRadioButton::Notify(WORD code) {
    vcl::TCheckBox::Notify(code);
    if (code == BN_CLICKED && onClick) onClick();
}

// ------------------------------------------------------------------ image

void TPathImage::CreateParams(vcl::TCreateParams& p) {
    vcl::TCustomControl::CreateParams(p);
    p.className = "TPathImage";
}

void TPathImage::SetView(const Bitmap* view) {
    view_ = view;
    if (view_) SetBounds(Left(), Top(), std::max(1, view_->Width()), std::max(1, view_->Height()));
    Invalidate();
}

void TPathImage::Paint(HDC dc) {
    RECT r;
    GetClientRect(GetHandle(), &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    if (view_ && !view_->Empty()) vcl::DrawPixels(dc, *view_, 0, 0, view_->Width(), view_->Height());
}

LRESULT TPathImage::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_LBUTTONDBLCLK) {
        if (onDblClick) onDblClick(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    }
    return vcl::TCustomControl::Dispatch(msg, wParam, lParam);
}

// ------------------------------------------------------------------ scroll box

void TPathScrollBox::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "TPathScrollBox";
    p.style |= WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN;
    p.exStyle |= WS_EX_CLIENTEDGE;
}

void TPathScrollBox::ResetBars(int increment, int width, int height) {
    increment_ = std::max(1, increment);
    contentW_ = std::max(0, width);
    contentH_ = std::max(0, height);
    x_ = y_ = 0;
    ApplyBars();
}

void TPathScrollBox::ApplyBars() {
    if (!HandleAllocated()) return;
    RECT r;
    GetClientRect(GetHandle(), &r);
    // Positions run up to content - view: a box larger than its content does not scroll.
    x_ = std::clamp(x_, 0, std::max(0, contentW_ - static_cast<int>(r.right)));
    y_ = std::clamp(y_, 0, std::max(0, contentH_ - static_cast<int>(r.bottom)));
    SCROLLINFO si{sizeof(si),
                  SIF_ALL | SIF_DISABLENOSCROLL,
                  0,
                  std::max(0, contentW_ - 1),
                  static_cast<UINT>(r.right),
                  x_,
                  0};
    SetScrollInfo(GetHandle(), SB_HORZ, &si, TRUE);
    si.nMax = std::max(0, contentH_ - 1);
    si.nPage = static_cast<UINT>(r.bottom);
    si.nPos = y_;
    SetScrollInfo(GetHandle(), SB_VERT, &si, TRUE);
    for (auto* c : Controls())
        c->SetBounds(-x_, -y_, c->Width(), c->Height());
}

void TPathScrollBox::Scroll(int bar, int position) {
    (bar == SB_HORZ ? x_ : y_) = position;
    ApplyBars();
}

void TPathScrollBox::Resize() {
    ApplyBars();
}

LRESULT TPathScrollBox::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_HSCROLL || msg == WM_VSCROLL) {
        const int bar = msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
        SCROLLINFO si{sizeof(si), SIF_ALL};
        GetScrollInfo(GetHandle(), bar, &si);
        int pos = bar == SB_HORZ ? x_ : y_;
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            pos -= increment_;
            break;
        case SB_LINEDOWN:
            pos += increment_;
            break;
        case SB_PAGEUP:
            pos -= static_cast<int>(si.nPage);
            break;
        case SB_PAGEDOWN:
            pos += static_cast<int>(si.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            pos = si.nTrackPos;
            break;
        case SB_TOP:
            pos = 0;
            break;
        case SB_BOTTOM:
            pos = si.nMax;
            break;
        default:
            return 0;
        }
        Scroll(bar, pos);
        return 0;
    }
    if (msg == WM_ERASEBKGND) {
        RECT r;
        GetClientRect(GetHandle(), &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}

// ------------------------------------------------------------------ the form

TPathFinderForm::TPathFinderForm(vcl::TForm* owner, sc::PathPoints* points)
    : vcl::TForm(owner), ScrollBox1(this), Image1(&ScrollBox1), Panel1(this), ZoomLevelRG(&Panel1),
      Zoom1(&ZoomLevelRG), Zoom2(&ZoomLevelRG), Zoom4(&ZoomLevelRG), Zoom8(&ZoomLevelRG),
      DirectionGB(&Panel1), RadioButton1(&DirectionGB), RadioButton2(&DirectionGB),
      RadioButton3(&DirectionGB), RadioButton4(&DirectionGB), RadioButton5(&DirectionGB),
      RadioButton6(&DirectionGB), RadioButton7(&DirectionGB), RadioButton8(&DirectionGB), SaveBtn(&Panel1),
      LoadBtn(&Panel1), OkBtn(&Panel1), ResetBtn(&Panel1), CancelBtn(&Panel1), NormalizeChB(&Panel1),
      own_(points ? nullptr : std::make_unique<sc::PathPoints>()), FPath(points ? points : own_.get()) {
    SetCaption("Path Finder");
    windowClassName = "TPathFinderForm";
    borderStyle = vcl::TBorderStyle::Sizeable;
    centerOnScreen = true;
    SetClientSize(440, 420);

    Panel1.bevelOuter = vcl::TBevelCut::None;
    ZoomLevelRG.SetText(" Zoom Level ");
    ZoomLevelRG.SetBounds(8, 4, 124, 64);
    TPathRadioButton* zooms[] = {&Zoom1, &Zoom2, &Zoom4, &Zoom8};
    const char* zoomTexts[] = {"&1x", "&2x", "&4x", "&8x"};
    for (int i = 0; i < 4; ++i) {
        TPathRadioButton& b = *zooms[i];
        b.tag = i;
        b.firstOfGroup = i == 0;
        b.SetText(zoomTexts[i]);
        // Two columns: items 0 and 1 in the first, 2 and 3 in the second.
        b.SetBounds(10 + (i / 2) * 56, 18 + (i % 2) * 20, 50, 18);
        b.onClick = [this] { ZoomLevelRGClick(); };
    }
    Zoom1.SetChecked(true);

    DirectionGB.SetText(" Direction ");
    DirectionGB.SetBounds(140, 4, 96, 96);
    // Clockwise from the top left; the grid has no centre.
    static constexpr int kCell[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    TPathRadioButton* dirs[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4,
                                &RadioButton5, &RadioButton6, &RadioButton7, &RadioButton8};
    for (int i = 0; i < 8; ++i) {
        dirs[i]->tag = i;
        dirs[i]->firstOfGroup = i == 0;
        dirs[i]->SetBounds(14 + kCell[i][0] * 26, 20 + kCell[i][1] * 24, 18, 18);
    }
    RadioButton1.SetChecked(true);

    struct Btn {
        vcl::TButton* b;
        const char* text;
        int x, y;
    };
    for (const Btn& b :
         {Btn{&SaveBtn, "Save Path", 248, 8}, Btn{&LoadBtn, "Load Bmp", 248, 40}, Btn{&OkBtn, "Ok", 344, 8},
          Btn{&ResetBtn, "Reset", 248, 72}, Btn{&CancelBtn, "Cancel", 344, 40}}) {
        b.b->SetText(b.text);
        b.b->SetBounds(b.x, b.y, 88, 25);
    }
    OkBtn.modalResult = IDOK;
    OkBtn.isDefault = true;
    CancelBtn.modalResult = IDCANCEL;
    CancelBtn.isCancel = true;
    SaveBtn.onClick = [this] { SaveBtnClick(); };
    LoadBtn.onClick = [this] { LoadBtnClick(); };
    ResetBtn.onClick = [this] { ResetBtnClick(); };
    NormalizeChB.SetText("Normalize Path");
    NormalizeChB.SetBounds(8, 78, 124, 20);
    NormalizeChB.SetChecked(true);

    Image1.onDblClick = [this](int x, int y) { Image1DblClick(x, y); };
    for (vcl::TWinControl* c : std::initializer_list<vcl::TWinControl*>{&Panel1, &SaveBtn, &LoadBtn, &OkBtn,
                                                                        &ResetBtn, &CancelBtn, &NormalizeChB})
        c->Show();
    Resize();
    InitPictures();
}

TPathFinderForm::~TPathFinderForm() {
    // A caller's list always comes back normalised.
    NormalizePath();
}

void TPathFinderForm::Resize() {
    const int w = std::max(0, Width() - 2 * GetSystemMetrics(SM_CXSIZEFRAME));
    RECT r{0, 0, w, 420};
    if (HandleAllocated()) GetClientRect(GetHandle(), &r);
    const int panelTop = std::max(0, static_cast<int>(r.bottom) - kPanelHeight);
    Panel1.SetBounds(0, panelTop, r.right, kPanelHeight);
    ScrollBox1.SetBounds(0, 0, r.right, panelTop);
}

int TPathFinderForm::DirectionChosen() {
    for (TPathRadioButton* b : {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5,
                                &RadioButton6, &RadioButton7, &RadioButton8})
        if (b->Checked()) return b->tag;
    return 0;
}

int TPathFinderForm::ZoomIndex() {
    for (TPathRadioButton* b : {&Zoom1, &Zoom2, &Zoom4, &Zoom8})
        if (b->Checked()) return b->tag;
    return 0;
}

void TPathFinderForm::InitPictures() {
    FMask = Bitmap();
    zul::pic::TPicture mask;
    if (GetFileAttributesA("path.bmp") != INVALID_FILE_ATTRIBUTES && mask.LoadFromFile("path.bmp"))
        FMask = mask.Pixels();
    if (!FMask.Empty()) sc::MakeTracerMask(FMask);
    FZoom = 1 << ZoomIndex();
    Redraw();
}

void TPathFinderForm::ShowZoomed(Bitmap& view, const Bitmap& mask, int zoom) {
    if (mask.Empty()) {
        view = Bitmap();
        return;
    }
    Bitmap out(mask.Width() * zoom, mask.Height() * zoom, zul::pic::PixelFormat::Indexed8);
    out.Palette() = mask.Palette();
    for (std::int32_t y = 0; y < out.Height(); ++y) {
        const std::uint8_t* from = mask.Row(y / zoom);
        std::uint8_t* to = out.Row(y);
        for (std::int32_t x = 0; x < out.Width(); ++x)
            to[x] = from[x / zoom];
    }
    view = std::move(out);
}

void TPathFinderForm::Redraw() {
    ShowZoomed(FView, FMask, FZoom);
    Image1.SetView(&FView);
    ScrollBox1.ResetBars(FZoom, FView.Width(), FView.Height());
}

void TPathFinderForm::TracePath(Bitmap& mask, std::int32_t x, std::int32_t y, sc::TFindDirection d) {
    sc::TracePath(mask, x, y, d, *FPath, FCurrent);
}

void TPathFinderForm::Image1DblClick(int x, int y) {
    if (FMask.Empty() || x < 0 || y < 0) return;
    TracePath(FMask, x / FZoom, y / FZoom, sc::TFindDirection(DirectionChosen()));
    ShowZoomed(FView, FMask, FZoom);
    Image1.SetView(&FView);
}

void TPathFinderForm::ZoomLevelRGClick() {
    const int zoom = 1 << ZoomIndex();
    if (zoom == FZoom && !FView.Empty()) return;
    FZoom = zoom;
    Redraw();
}

void TPathFinderForm::ResetBtnClick() {
    FPath->Clear();
    InitPictures();
}

void TPathFinderForm::LoadBtnClick() {
    const auto file = AskFile(false);
    if (!file) return;
    zul::pic::TPicture picture;
    if (!picture.LoadFromFile(*file) || picture.Pixels().Empty()) {
        ShowError("Cannot load path mask file!");
        return;
    }
    FMask = picture.Pixels();
    sc::MakeTracerMask(FMask);
    Redraw();
}

void TPathFinderForm::SaveBtnClick() {
    if (const auto file = AskFile(true)) {
        if (NormalizeChB.Checked()) NormalizePath();
        const auto bytes = sc::ThumbPathBytes(*FPath);
        if (!zul::WriteFileWhole(*file, bytes)) ShowError("Cannot save path file!");
    }
    Close();
}

void TPathFinderForm::ShowError(const std::string& text) {
    TMessageForm box(this);
    (void)box.ShowText("Error", text, MB_OKCANCEL | MB_ICONERROR);
}

void TPathFinderForm::SetFileDialogAnswer(std::function<std::optional<std::string>(bool)> answer) {
    FileAnswer() = std::move(answer);
}

std::optional<std::string> TPathFinderForm::AskFile(bool save) {
    if (FileAnswer()) return FileAnswer()(save);
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = GetHandle();
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    if (save) {
        ofn.lpstrTitle = "Save as Path";
        ofn.lpstrFilter = "Path files (*.pth)\0*.pth\0All files (*.*)\0*.*\0";
        ofn.lpstrDefExt = "pth";
        ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
        if (!GetSaveFileNameA(&ofn)) return std::nullopt;
    } else {
        ofn.lpstrTitle = "Open a path mask bitmap";
        ofn.lpstrFilter = "Bitmaps (*.bmp)\0*.bmp\0";
        ofn.lpstrDefExt = "bmp";
        ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
        if (!GetOpenFileNameA(&ofn)) return std::nullopt;
    }
    return std::string(file);
}

void OpenPathFinder(TUniScroll& owner, sc::PathPoints& points) {
    TPathFinderForm form(owner.GetParentForm(), &points);
    (void)form.ShowModal();
}

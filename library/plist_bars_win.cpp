#include "library/plist_bars_win.h"

#include "audio/audio_messages.h"
#include "audio/audio_player_win.h"
#include "audio/player_thread_win.h"
#include "core/message_form_win.h"
#include "core/util/handle_win.h"
#include "core/util/ipath.h"
#include "core/util/pic_collection.h"
#include "library/status_time.h"
#include "site/scroll/uni_scroll_win.h"
#include "site/scroll_messages.h"

#include <algorithm>
#include <filesystem>

namespace {

using Action = TPListToolBar::Action;
using zul::library::LibraryCommand;

struct ButtonSpec {
    Action action;
    const char* hint;
    const char* picture; // the toggles: the name's start, "On.bmp" or "Off.bmp" follows
    int images;
    int left, top;
};

// In the order they are made.
constexpr ButtonSpec kButtons[] = {
    {Action::Copy, "Copy", "Copy.bmp", 1, 225, 11},
    {Action::Cut, "Cut", "Cut.bmp", 1, 197, 13},
    {Action::Paste, "Paste", "Paste.bmp", 2, 258, 15},
    {Action::Add, "Add", "Add.bmp", 1, 88, 8},
    {Action::Delete, "Delete", "Delete.bmp", 1, 111, 18},
    {Action::NewFolder, "New Folder", "NewFolder.bmp", 1, 56, 2},
    {Action::Properties, "Properties", "Properties.bmp", 1, 316, 8},
    {Action::Preferences, "Preferences", "Preferences.bmp", 1, 255, 3},
    {Action::Network, "Network", "Network.bmp", 1, 187, 5},
    {Action::Play, "Play", "Play.bmp", 1, 159, 34},
    {Action::Pause, "Pause", "Pause.bmp", 1, 179, 34},
    {Action::Stop, "Stop", "Stop.bmp", 1, 199, 34},
    {Action::Previous, "Previous", "Previous.bmp", 1, 139, 34},
    {Action::Next, "Next", "Next.bmp", 1, 219, 34},
    {Action::Load, "Load", "Load.bmp", 1, 242, 35},
    {Action::Shuffle, "", "Shuffle", 1, 270, 33},
    {Action::Loop, "Continious play", "Loop", 1, 332, 33},
    {Action::Info, "", "Info.bmp", 3, 10, 33},
};

// The library command of a button; None for the player's buttons.
LibraryCommand CommandOf(Action a) {
    switch (a) {
    case Action::Copy:
        return LibraryCommand::Copy;
    case Action::Cut:
        return LibraryCommand::Cut;
    case Action::Paste:
        return LibraryCommand::Paste;
    case Action::Add:
        return LibraryCommand::Add;
    case Action::Delete:
        return LibraryCommand::Delete;
    case Action::NewFolder:
        return LibraryCommand::NewFolder;
    case Action::Properties:
        return LibraryCommand::Properties;
    case Action::Preferences:
        return LibraryCommand::Options;
    case Action::Network:
        return LibraryCommand::NetworkOperations;
    case Action::Play:
        return LibraryCommand::Play;
    case Action::Info:
        return LibraryCommand::ListInfo;
    default:
        return LibraryCommand::None;
    }
}

zul::pic::Bitmap ReadPicture(TPicCollection& collection, const std::string& name) {
    zul::pic::TPicture picture;
    if (collection.IndexOf(name.c_str()) != -1) collection.GetPicture(name.c_str(), &picture);
    zul::pic::Bitmap b = picture.GetBitmap();
    if (b.Width() > 0) b.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    return b;
}

// The block of source at (x, y), w x h; empty where it lies outside.
zul::pic::Bitmap CutOut(const zul::pic::Bitmap& source, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return {};
    zul::pic::Bitmap src = source;
    src.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    zul::pic::Bitmap out(w, h);
    for (int row = 0; row < h; ++row) {
        const int sy = y + row;
        if (sy < 0 || sy >= src.Height()) continue;
        for (int col = 0; col < w; ++col) {
            const int sx = x + col;
            if (sx < 0 || sx >= src.Width()) continue;
            std::copy_n(src.Row(sy) + sx * 3, 3, out.Row(row) + col * 3);
        }
    }
    return out;
}

// A 24-bit DIB section of the pixels (the busy indicator copies from it).
UniqueBitmap MakeDib(const zul::pic::Bitmap& pixels) {
    if (pixels.Width() <= 0 || pixels.Height() <= 0) return UniqueBitmap();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = pixels.Width();
    bi.bmiHeader.biHeight = -pixels.Height();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    UniqueBitmap dib(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || !bits) return UniqueBitmap();
    const std::size_t stride = (static_cast<std::size_t>(pixels.Width()) * 3 + 3) & ~std::size_t(3);
    for (int y = 0; y < pixels.Height(); ++y)
        std::copy_n(pixels.Row(y), std::min(stride, pixels.Stride()),
                    static_cast<std::uint8_t*>(bits) + y * stride);
    return dib;
}

} // namespace

// ---------------------------------------------------------------- tool bar buttons

// A flat button: the bar's background under its glyph, whose bottom-left
// pixel's colour is left out. A glyph of several images shows the first
// when enabled and the second when disabled. The hint is the window's text.
class TPListToolBar::Button : public vcl::TWinControl {
  public:
    Button(TPListToolBar& bar, const ButtonSpec& spec) : vcl::TWinControl(&bar), spec_(spec), bar_(bar) {}
    void SetGlyph(zul::pic::Bitmap glyph, int images) {
        glyph_ = std::move(glyph);
        images_ = std::max(1, images);
        if (HandleAllocated()) InvalidateRect(handle_, nullptr, FALSE);
    }
    void SetEnabled(bool on) {
        if (HandleAllocated() && (IsWindowEnabled(handle_) != FALSE) != on) {
            EnableWindow(handle_, on);
            InvalidateRect(handle_, nullptr, FALSE);
        }
    }
    [[nodiscard]] int ImageWidth() const { return glyph_.Width() / images_; }
    const ButtonSpec& spec_;

  protected:
    void CreateParams(vcl::TCreateParams& p) override {
        vcl::TWinControl::CreateParams(p);
        p.className = "TPListToolButton";
        p.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    }
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(handle_, &ps);
            Paint(dc);
            EndPaint(handle_, &ps);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (!hot_) {
                hot_ = true;
                TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, handle_, 0};
                TrackMouseEvent(&t);
                InvalidateRect(handle_, nullptr, FALSE);
            }
            // The Paste button shows the stored paste state again.
            if (spec_.action == Action::Paste) SetEnabled(bar_.CanRun(Action::Paste));
            break;
        case WM_MOUSELEAVE:
            hot_ = false;
            InvalidateRect(handle_, nullptr, FALSE);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: // the second of two quick clicks is a press too
            down_ = true;
            SetCapture(handle_);
            InvalidateRect(handle_, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            const bool wasDown = down_;
            down_ = false;
            ReleaseCapture();
            InvalidateRect(handle_, nullptr, FALSE);
            RECT r;
            GetClientRect(handle_, &r);
            const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (wasDown && PtInRect(&r, pt)) bar_.Run(spec_.action);
            return 0;
        }
        default:
            break;
        }
        return vcl::TWinControl::Dispatch(msg, wParam, lParam);
    }

  private:
    void Paint(HDC dc) {
        RECT r;
        GetClientRect(handle_, &r);
        const int w = r.right, h = r.bottom;
        ViewCanvasLike canvas(dc, w, h);
        bar_.DrawBackground(canvas.dc, Left(), Top(), w, h);
        const bool enabled = IsWindowEnabled(handle_) != FALSE;
        const int iw = ImageWidth();
        if (iw > 0 && glyph_.Height() > 0) {
            const int image = !enabled && images_ >= 2 ? 1 : 0;
            const zul::pic::Bitmap part = CutOut(glyph_, image * iw, 0, iw, glyph_.Height());
            UniqueBitmap dib = MakeDib(part);
            UniqueCreatedDc src(CreateCompatibleDC(dc));
            if (dib && src) {
                HGDIOBJ old = SelectObject(src.get(), dib.get());
                const std::uint8_t* corner = part.Row(part.Height() - 1);
                const UINT transparent = RGB(corner[2], corner[1], corner[0]);
                const int shift = down_ ? 2 : 1;
                GdiTransparentBlt(canvas.dc, shift, shift, iw, part.Height(), src.get(), 0, 0, iw,
                                  part.Height(), transparent);
                SelectObject(src.get(), old);
            }
        }
        if (enabled && (hot_ || down_)) {
            RECT edge{0, 0, w, h};
            DrawEdge(canvas.dc, &edge, down_ ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        }
        canvas.Flush();
    }

    // Draws off screen and puts the result on the window at once.
    struct ViewCanvasLike {
        ViewCanvasLike(HDC target, int width, int height)
            : target_(target), w_(width), h_(height), mem_(CreateCompatibleDC(target)),
              bmp_(CreateCompatibleBitmap(target, std::max(1, width), std::max(1, height))) {
            old_ = SelectObject(mem_.get(), bmp_.get());
            dc = mem_.get();
        }
        ~ViewCanvasLike() { SelectObject(mem_.get(), old_); }
        void Flush() { BitBlt(target_, 0, 0, w_, h_, dc, 0, 0, SRCCOPY); }
        HDC dc = nullptr;

      private:
        HDC target_;
        int w_, h_;
        UniqueCreatedDc mem_;
        UniqueBitmap bmp_;
        HGDIOBJ old_ = nullptr;
    };

    TPListToolBar& bar_;
    zul::pic::Bitmap glyph_;
    int images_ = 1;
    bool hot_ = false, down_ = false;
};

// ---------------------------------------------------------------- tool bar

TPListToolBar::TPListToolBar(vcl::TWinControl* host) : TIWindow(host, "ToolBar") {
    SetNoErase(true);
}

TPListToolBar::~TPListToolBar() = default;

void TPListToolBar::CreateParams(vcl::TCreateParams& p) {
    TIWindow::CreateParams(p);
    p.className = "TPListToolBar";
    p.style |= WS_CLIPCHILDREN;
}

LRESULT TPListToolBar::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(GetHandle(), &ps);
        DrawBackground(dc, 0, 0, Width(), Height());
        EndPaint(GetHandle(), &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    // A disabled button leaves the pointer to the bar: over the Paste button
    // the stored paste state is shown again.
    if (msg == WM_MOUSEMOVE && paste_ && paste_->HandleAllocated()) {
        const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const RECT r{paste_->Left(), paste_->Top(), paste_->Left() + paste_->Width(),
                     paste_->Top() + paste_->Height()};
        if (PtInRect(&r, pt)) paste_->SetEnabled(CanRun(Action::Paste));
    }
    return TIWindow::Dispatch(msg, wParam, lParam);
}

void TPListToolBar::DrawBackground(HDC dc, int left, int top, int width, int height) const {
    if (background_.Width() > 0) {
        vcl::DrawPixels(dc, CutOut(background_, left, top, width, height), 0, 0, width, height);
        return;
    }
    RECT r{0, 0, width, height};
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
}

void TPListToolBar::SetBackground(const zul::pic::Bitmap* source, int x, int y) {
    background_ = source ? CutOut(*source, x, y, Width(), Height()) : zul::pic::Bitmap();
    if (HandleAllocated()) RedrawWindow(GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

TAudioPlayer* TPListToolBar::Player() const {
    return player ? player : AudioPlayer;
}

TAudioPlayerThread* TPListToolBar::PlayerThread() const {
    return playerThread ? playerThread : AudioPlayerThread.load();
}

void TPListToolBar::UpdateLook(const TPTreeListViewProps& look) {
    if (look.ToolBarSize == 0) {
        Hide();
        return;
    }
    if (!built_)
        CreateButtons(look.ToolButtons.empty() ? std::string(kDefaultToolButtons) : look.ToolButtons);
    UpdateEnabled();
    Show();
}

void TPListToolBar::CreateButtons(const std::string& collection) {
    if (built_) return;
    built_ = true;
    const ipath file(collection);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file.str(), ec)) {
        (void)MainMessageBox(0, "Can not find file: " + file.str(), "Toolbar error", MB_OK, 0);
        return;
    }
    TPicCollection pictures(file.c_str(), false);
    HandleNeeded();
    for (const ButtonSpec& spec : kButtons) {
        auto button = std::make_unique<Button>(*this, spec);
        zul::pic::Bitmap glyph;
        if (spec.action == Action::Shuffle || spec.action == Action::Loop) {
            auto& on = spec.action == Action::Shuffle ? shuffleOn_ : loopOn_;
            auto& off = spec.action == Action::Shuffle ? shuffleOff_ : loopOff_;
            on = ReadPicture(pictures, std::string(spec.picture) + "On.bmp");
            off = ReadPicture(pictures, std::string(spec.picture) + "Off.bmp");
            glyph = off;
        } else {
            glyph = ReadPicture(pictures, spec.picture);
        }
        const int width = glyph.Width() / spec.images + 2;
        const int height = glyph.Height() + 2;
        button->SetText(spec.hint);
        button->SetBounds(spec.left, spec.top, width, height);
        button->SetGlyph(std::move(glyph), spec.images);
        button->HandleNeeded();
        if (*spec.hint) (void)vcl::AttachToolTip(GetHandle(), button->GetHandle(), spec.hint);
        if (spec.action == Action::Paste) paste_ = button.get();
        if (spec.action == Action::Shuffle) shuffle_ = button.get();
        if (spec.action == Action::Loop) loop_ = button.get();
        buttons_.push_back(std::move(button));
    }
    UpdateShuffleGlyph();
    UpdateLoopGlyph();
    UpdateEnabled();
}

bool TPListToolBar::CanRun(Action action) const {
    switch (action) {
    case Action::Paste:
        return pasteAvailable_ && commandAvailable && commandAvailable(LibraryCommand::Paste);
    case Action::Pause:
    case Action::Stop:
    case Action::Previous:
    case Action::Next:
        return PlayerThread() != nullptr;
    case Action::Shuffle:
    case Action::Loop:
        return Player() != nullptr;
    case Action::Load:
        return playLastOpened != nullptr;
    default: {
        const LibraryCommand c = CommandOf(action);
        return c != LibraryCommand::None && commandAvailable && commandAvailable(c);
    }
    }
}

void TPListToolBar::UpdateEnabled() {
    for (const auto& b : buttons_)
        b->SetEnabled(CanRun(b->spec_.action));
}

void TPListToolBar::Run(Action action) {
    if (!CanRun(action)) return;
    switch (action) {
    case Action::Pause:
        PlayerThread()->PostPause();
        break;
    case Action::Stop:
        PlayerThread()->PostStop();
        break;
    case Action::Previous:
        PlayerThread()->PostPrevious();
        break;
    case Action::Next:
        PlayerThread()->PostNext();
        break;
    case Action::Load:
        playLastOpened();
        if (refreshList) refreshList();
        break;
    case Action::Shuffle:
        Player()->SetShuffle(!Player()->Shuffle());
        UpdateShuffleGlyph();
        break;
    case Action::Loop:
        Player()->SetLoop(!Player()->Loop());
        UpdateLoopGlyph();
        break;
    default:
        if (runCommand) runCommand(CommandOf(action));
        break;
    }
    // A command may have changed what the others can do (a copy, a deletion).
    UpdateEnabled();
}

void TPListToolBar::SetPasteEnabled(bool on) {
    pasteAvailable_ = on;
    if (paste_) paste_->SetEnabled(CanRun(Action::Paste));
}

void TPListToolBar::UpdateShuffleGlyph() {
    if (!shuffle_ || shuffleOn_.Width() == 0 || shuffleOff_.Width() == 0 || !Player()) return;
    shuffle_->SetGlyph(Player()->Shuffle() ? shuffleOn_ : shuffleOff_, 1);
}

void TPListToolBar::UpdateLoopGlyph() {
    if (!loop_ || loopOn_.Width() == 0 || loopOff_.Width() == 0 || !Player()) return;
    loop_->SetGlyph(Player()->Loop() ? loopOn_ : loopOff_, 1);
}

HWND TPListToolBar::ButtonWindow(Action action) const {
    for (const auto& b : buttons_)
        if (b->spec_.action == action)
            return b->HandleAllocated() ? const_cast<Button&>(*b).GetHandle() : nullptr;
    return nullptr;
}

int TPListToolBar::ToggleShown(Action action) const {
    if (!Player()) return -1;
    if (action == Action::Shuffle && shuffle_) return Player()->Shuffle() ? 1 : 0;
    if (action == Action::Loop && loop_) return Player()->Loop() ? 1 : 0;
    return -1;
}

// ---------------------------------------------------------------- status bar

namespace {

constexpr int kSpacerWidth = 20;

} // namespace

TPListStatusBar::TPListStatusBar(vcl::TWinControl* host) : TIWindow(host, "StatusBar") {
    SetNoErase(true);
}

TPListStatusBar::~TPListStatusBar() {
    SetPlayer(nullptr, nullptr);
}

void TPListStatusBar::CreateParams(vcl::TCreateParams& p) {
    TIWindow::CreateParams(p);
    p.className = "TPListStatusBar";
    p.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}

void TPListStatusBar::StopListening() {
    // A player that went first (the process's front player clears its global
    // as it goes) has no list to leave.
    const bool gone = frontPlayer_ && AudioPlayer != player_;
    if (listening_ && player_ && !gone && HandleAllocated()) player_->RemoveListenerWindow(GetHandle());
    listening_ = false;
}

void TPListStatusBar::CreateWnd() {
    TIWindow::CreateWnd();
    if (!player_ && AudioPlayer) SetPlayer(AudioPlayer, AudioPlayerThread.load());
}

void TPListStatusBar::RenamePlayingElement(const std::string& oldPath, const std::string& newName) {
    if (!player_) return;
    const std::string first = player_->FirstQueuedPath();
    if (first.empty()) return;
    if (first + "\\" + player_->CurrentElement().Name == oldPath) player_->RenameCurrentElement(newName);
}

void TPListStatusBar::SetPlayer(TAudioPlayer* player, TAudioPlayerThread* thread) {
    if (player == player_ && thread == playerThread_ && (listening_ || !HandleAllocated())) return;
    StopListening();
    listening_ = false;
    player_ = player;
    frontPlayer_ = player && player == AudioPlayer;
    playerThread_ = thread;
    if (player_ && HandleAllocated()) {
        player_->AddListenerWindow(GetHandle());
        listening_ = true;
    }
}

LRESULT TPListStatusBar::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PLAYER_NOTIFY:
        PlayerNotify(wParam, lParam);
        return 0;
    case WM_UNISCROLL_HNOTIFY:
        TrackBarScroll();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(GetHandle(), &ps);
        if (background_.Width() > 0) {
            vcl::DrawPixels(dc, background_, 0, 0, background_.Width(), background_.Height());
        } else {
            RECT r{0, 0, Width(), Height()};
            FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        }
        EndPaint(GetHandle(), &ps);
        return 0;
    }
    case WM_DESTROY:
        StopListening();
        break;
    default:
        break;
    }
    return TIWindow::Dispatch(msg, wParam, lParam);
}

void TPListStatusBar::CreateContent(const TPTreeListViewProps& look) {
    if (progress_) {
        UpdateLook(look);
        return;
    }
    HandleNeeded();
    spacer_ = std::make_unique<TIWindow>(this, "");
    spacer_->SetNoErase(true);
    spacer_->SetBounds(0, 0, kSpacerWidth, Height());
    spacer_->HandleNeeded();
    const ipath collection(look.ToolButtons.empty() ? std::string(kDefaultToolButtons) : look.ToolButtons);
    const zul::pic::Rect bounds{kSpacerWidth + 2, 8, 80, 14};
    positionBar_ =
        std::make_unique<TUniScroll>(this, bounds, std::uint8_t(0), "pos", collection.str(), false);
    positionBar_->HandleNeeded();
    positionBar_->SetNotifyWindow(GetHandle());
    std::error_code ec;
    if (std::filesystem::is_regular_file(collection.str(), ec))
        positionBar_->SetPictureSource("pos", collection.str(), false);
    positionBar_->Hide();
    progress_ = std::make_unique<TIUndefProgress>(this);
    progress_->SetColors(COLORREF(look.UndefProgressColorLight), COLORREF(look.UndefProgressColorDark));
    progress_->SetFont(look.UndefProgressFontName, look.UndefProgressFontFile,
                       COLORREF(look.UndefProgressTextColor), look.PlayingItemTextColor,
                       look.UndefProgressFontSize);
    progress_->OnUndfClick = [this](int part, int) { ProgressClick(part); };
    progress_->HandleNeeded();
    PlaceContent();
    progress_->Show();
    UpdateLook(look);
}

void TPListStatusBar::PlaceContent() {
    if (!progress_) return;
    const int left = trackBar_ ? positionBar_->Left() + positionBar_->Width() : 0;
    progress_->SetBounds(left, 0, std::max(1, Width() - left), std::max(1, Height()));
    if (spacer_) spacer_->SetHeight(Height());
}

void TPListStatusBar::Resize() {
    PlaceContent();
}

void TPListStatusBar::UpdateLook(const TPTreeListViewProps& look) {
    if (!progress_) return;
    trackBar_ = look.HasTrackBar;
    spacer_->SetVisible(trackBar_);
    positionBar_->SetBounds(kSpacerWidth + 2, 8, 80 - (kSpacerWidth + 2), 6);
    positionBar_->SetVisible(trackBar_);
    PlaceContent();
    if (background_.Width() > 0) {
        UniqueBitmap dib = MakeDib(background_);
        progress_->SetNewBitmap(dib.get(), progress_->Left(), progress_->Top());
    }
}

int TPListStatusBar::SetBackground(const zul::pic::Bitmap* source, int x, int y) {
    background_ = source ? CutOut(*source, x, y, Width(), Height()) : zul::pic::Bitmap();
    if (progress_) {
        if (source) {
            zul::pic::Bitmap whole = *source;
            whole.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
            UniqueBitmap dib = MakeDib(whole);
            progress_->SetNewBitmap(dib.get(), x + progress_->Left() + 1, y + progress_->Top() + 1);
        } else {
            progress_->SetNewBitmap(nullptr, 0, 0);
        }
    }
    if (HandleAllocated()) InvalidateRect(GetHandle(), nullptr, FALSE);
    return 0;
}

int TPListStatusBar::SetStatusText(const std::string& text, int slot) {
    return progress_ ? progress_->SetText1(text, slot) : -1;
}

int TPListStatusBar::BeginBusy(const std::string& text) {
    if (!progress_) return -1;
    progress_->Start();
    return progress_->SetText1(text, -1);
}

void TPListStatusBar::EndBusy(int slot) {
    if (!progress_) return;
    if (slot >= 0) (void)progress_->SetText1("", slot);
    progress_->End(slot);
}

void TPListStatusBar::PlayerNotify(WPARAM code, LPARAM param) {
    switch (static_cast<int>(code)) {
    case kNotifyItemEnded:
    case kNotifyStarted:
        if (updatePlayingNode) updatePlayingNode();
        break;
    case kNotifyPosition: {
        if (!progress_ || !player_ || !param || !HandleAllocated() || !IsSWindowVisible(GetHandle())) break;
        if (positionBar_ && positionBar_->Visible()) {
            positionBar_->SetPageStep(0);
            positionBar_->SetRange(0, player_->GetPlayLengthUnits());
            positionBar_->SetPosition(player_->GetCurPositionUnits());
        }
        zul::library::StatusPlayTime position{};
        std::copy_n(reinterpret_cast<const std::uint8_t*>(param), 3, position.begin());
        const zul::audio::PlayTime length = player_->StoredPlayLength();
        const std::string text =
            remainingTime_ ? zul::library::RemainingTimeText({length[0], length[1], length[2]}, position)
                           : "   " + PlayLengthToText({position[0], position[1], position[2]});
        progress_->SetText20(text);
        progress_->SetText2(player_->GetCurrentElem());
        break;
    }
    case kNotifyStopped:
        if (positionBar_ && positionBar_->Visible()) positionBar_->SetPosition(0);
        if (progress_) {
            progress_->SetText2("");
            progress_->SetText20("");
        }
        break;
    case kNotifyShuffle:
    case kNotifyLoop:
        if (toggleChanged) toggleChanged(static_cast<int>(code));
        break;
    default:
        break;
    }
}

void TPListStatusBar::TrackBarScroll() {
    if (player_ && playerThread_ && positionBar_) playerThread_->PostSeek(positionBar_->GetPosition());
}

void TPListStatusBar::ProgressClick(int part) {
    if (part == 2) {
        remainingTime_ = !remainingTime_;
    } else if (part == 3) {
        if (showPlayingNode) showPlayingNode();
    }
}

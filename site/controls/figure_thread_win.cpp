#include "site/controls/figure_thread_win.h"

#include <algorithm>
#include <cstring>

#include "core/message_form_win.h"
#include "core/shared_windows_win.h"
#include "site/controls/figure_control_win.h"
#include "site/figure/figure_files.h"
#include "site/figure/figure_random.h"
#include "site/figure/figure_state.h"
#include "site/figure/sound_listener.h"

namespace {

using namespace zul::figure;

constexpr int kSlotWaitMs = 200;
constexpr int kBalloonPollMs = 200;
// Sleeps are cut into slices of this length so a stop is seen soon.
constexpr int kSleepSliceMs = 50;
// Nested programs (a goal's program run by the walk, which may walk again).
constexpr int kMaxProgramDepth = 4;
constexpr std::size_t kMaxProgramBytes = 101 + 20 * 32767 + 32767;

class SharedRandom final : public RandomSource {
  public:
    int Index(int n) override { return GetFigureRandomIndex(n); }
};

template <class Table>
std::unique_ptr<Table> ReadTable(const std::string& path,
                                 bool (*read)(std::span<const std::uint8_t>, Table&)) {
    auto table = std::make_unique<Table>();
    std::memset(static_cast<void*>(table.get()), 0, sizeof(Table));
    if (const auto bytes = ReadWholeFile(path, sizeof(Table) + 4096)) (void)read(*bytes, *table);
    return table;
}

bool ReadPoseTable(std::span<const std::uint8_t> b, PoseFile& p) {
    return ReadPoses(b, p) == FileError::None;
}
bool ReadMoveTable(std::span<const std::uint8_t> b, MoveFile& m) {
    return ReadMoves(b, m) == FileError::None;
}

void SetExStyle(HWND w, LONG_PTR add, LONG_PTR remove) {
    const LONG_PTR ex = GetWindowLongPtrA(w, GWL_EXSTYLE);
    const LONG_PTR now = (ex | add) & ~remove;
    if (now != ex) SetWindowLongPtrA(w, GWL_EXSTYLE, now);
}

void SetStyle(HWND w, LONG_PTR style) {
    if (GetWindowLongPtrA(w, GWL_STYLE) != style) SetWindowLongPtrA(w, GWL_STYLE, style);
}

} // namespace

TIManThread::TIManThread(HWND figureWindow, std::shared_ptr<FigureThreadFlags> flags)
    : TIRegThread("TIManThread"), window_(figureWindow), flags_(std::move(flags)),
      dataFolder_(FigureDataFolder()) {
    poses_ = ReadTable<PoseFile>(dataFolder_ + "mancoords.crd", &ReadPoseTable);
    moves_ = ReadTable<MoveFile>(dataFolder_ + "manmoves.mvs", &ReadMoveTable);
}

TIManThread::~TIManThread() = default;

void TIManThread::Execute() {
    FigureState& figure = Figure();
    state_.areaLeft = areaLeft;
    state_.areaTop = areaTop;
    state_.areaRight = areaRight;
    state_.areaBottom = areaBottom;
    state_.x = areaLeft;
    state_.y = pageHeight - areaBottom;
    state_.cellX = state_.x / 9;
    state_.cellY = state_.y / 9;
    planner_ = std::make_unique<Planner>(pageWidth, pageHeight, state_);
    // A new figure waits until the previous thread has left its run loop; a
    // figure stopped meanwhile never takes the slot.
    bool took = false;
    while (!Stopping()) {
        bool expected = true;
        if (figure.slotFree.compare_exchange_strong(expected, false)) {
            took = true;
            break;
        }
        ::Sleep(kSlotWaitMs);
    }
    if (took) {
        try {
            while (!Stopping()) {
                Interpretator(programName);
                Sleep(200);
            }
        } catch (...) {
            // The loop ends as when stopped; nothing is reported.
        }
        // A step drawn while the control hid the window may have shown it
        // again: a figure its control stopped leaves it hidden.
        if (flags_->hidden.load())
            SetWindowPos(window_, nullptr, 0, 0, 2, 2, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        figure.slotFree = true;
    }
    flags_->ended = true;
    delete this; // the thread frees itself: nothing of it is used after this
}

bool TIManThread::Stopping() const {
    return flags_->stop.load() || Terminated();
}

void TIManThread::Interpretator(const std::string& name) {
    const std::optional<std::string> file = ProgramFileName(name);
    const std::string path = dataFolder_ + (file ? *file : name);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (file) bytes = ReadWholeFile(path, kMaxProgramBytes);
    Program program;
    if (!bytes || ReadProgram(*bytes, program) != FileError::None) {
        (void)MainMessageBox(0, path, "ZUL Player", 0, 0);
        return;
    }
    FigureState& figure = Figure();
    const bool wasDancing = figure.dancing.load();
    figure.dancing = IsDanceProgram(*file);
    ++depth_;
    SharedRandom random;
    const RunResult result = zul::figure::RunProgram(program, state_, *this, random);
    --depth_;
    // A program run from the walk hands the dance flag back to the walk.
    if (depth_ > 0) figure.dancing = wasDancing;
    if (result.end == RunEnd::ExitThread) StopThread();
}

Displacement TIManThread::PlayMove(int move, std::int32_t x, std::int32_t y, bool& waited) {
    waited = move >= 0 && move < kMoveCount && MoveHasFrames(moves_->moves[move]);
    return PlayMove(move, x, y);
}

Displacement TIManThread::PlayMove(int move, std::int32_t x, std::int32_t y) {
    const float tempo = SoundListener ? SoundListener->TempoFactor() : 1.0f;
    return PlayMoveFrames(*moves_, *poses_, move, x, y, pageHeight, tempo, *this);
}

void TIManThread::ShowTipAndWait(std::int32_t pageX, std::int32_t pageY) {
    FigureState& figure = Figure();
    figure.balloonClosed = false;
    POINT p{pageX, pageY};
    ClientToScreen(FigureWindow().pageWindow.load(), &p);
    PostMessageA(window_, WM_FIGURE_SHOWHELP, WPARAM(LOWORD(p.x)), LPARAM(LOWORD(p.y)));
    while (!figure.balloonClosed.load() && !Stopping()) {
        Sleep(kBalloonPollMs);
        SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        InvalidateRect(window_, nullptr, TRUE);
    }
}

int TIManThread::Ask(int messageNumber) {
    char text[1024] = {};
    const std::string key = "MESSAGE" + std::to_string(messageNumber);
    GetPrivateProfileStringA("MESSAGES", key.c_str(), "No Message in Message File ", text, sizeof text,
                             (dataFolder_ + "messages.ini").c_str());
    return MainMessageBox(0, text, "Question", 84, 0);
}

void TIManThread::Sleep(int ms) {
    for (int left = std::max(ms, 0); left > 0 && !Stopping(); left -= kSleepSliceMs)
        ::Sleep(DWORD(std::min(left, kSleepSliceMs)));
}

void TIManThread::CreateField(const std::string& pageName) {
    planner_->CreateField(pageName);
}

void TIManThread::CreateSubfield(int weight, const std::string& className, int id, const std::string& type,
                                 const std::string& program) {
    planner_->CreateSubfield(weight, className, id, type, program, *this);
}

void TIManThread::RandomMove() {
    SharedRandom random;
    planner_->RandomMove(*moves_, state_, *this, random);
}

bool TIManThread::NoMusic() {
    if (!SoundListener) return true;
    TIListener::Result r;
    SoundListener->Listen(r);
    return r.noMusic;
}

int TIManThread::ListenStyle() {
    return SoundListener ? SoundListener->ListenStyle() : 1;
}

void TIManThread::ResetTempo() {
    if (SoundListener) SoundListener->SetTempoFactor(1.0f);
}

void TIManThread::ShrinkWindow() {
    SetWindowPos(window_, nullptr, 0, 0, 2, 2, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TIManThread::StopThread() {
    flags_->stop = true;
    Terminate();
    ShrinkWindow();
}

bool TIManThread::InPage() const {
    return FigureWindow().inPage.load();
}

std::optional<ControlRegion> TIManThread::Region(const std::string& page, const std::string& className,
                                                 int index) {
    SFRgnInfo info{page, className, index};
    HRGN r =
        reinterpret_cast<HRGN>(SendMessageA(window_, WM_FIGURE_GETRGN, reinterpret_cast<WPARAM>(&info), 0));
    if (!r) return std::nullopt;
    std::shared_ptr<void> owned(r, [](void* h) { DeleteObject(static_cast<HRGN>(h)); });
    RECT box{};
    ControlRegion region;
    if (GetRgnBox(r, &box) != NULLREGION) {
        region.left = box.left;
        region.top = box.top;
        region.right = box.right;
        region.bottom = box.bottom;
    }
    region.contains = [owned](int x, int y) { return PtInRegion(static_cast<HRGN>(owned.get()), x, y) != 0; };
    return region;
}

void TIManThread::RunProgram(const std::string& name) {
    if (depth_ >= kMaxProgramDepth || name.empty()) return;
    Interpretator(name);
}

void TIManThread::HideWindow() {
    SetWindowPos(window_, nullptr, 0, 0, 2, 2, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    flags_->hidden = true;
}

bool TIManThread::PageHidden() const {
    return FigureWindow().inPage.load() && !IsSWindowVisible(FigureWindow().pageWindow.load());
}

void TIManThread::Show(const PageBox& box) {
    FigureWindowState& w = FigureWindow();
    w.SetPose(poses_->poses[0]);
    const HWND pageWnd = w.pageWindow.load();
    const bool dancing = Figure().dancing.load();
    const bool inPage = w.inPage.load();
    const PageBox previous{state_.r[10], state_.r[11], state_.r[12], state_.r[13]};
    auto record = [&] {
        w.boxLeft = box.left;
        w.boxTop = box.top;
        w.boxRight = box.right;
        w.boxBottom = box.bottom;
        state_.r[10] = box.left;
        state_.r[11] = box.top;
        state_.r[12] = box.right;
        state_.r[13] = box.bottom;
        // A drag that has just taken the figure out of its page owns the
        // desktop position.
        w.FollowInPage(box.left, box.top);
    };
    if (inPage && dancing && w.mainPage.load()) {
        // The main page's fixed dance window: the figure dances in a strip at
        // the page's top, drawn through the window at (200, 0).
        w.directDraw = false;
        SetWindowPos(window_, nullptr, 200, 0, 56, 56, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        const RECT strip{std::min(previous.left, box.left), 0, std::max(previous.right, box.right), 60};
        RedrawWindow(pageWnd, &strip, nullptr,
                     RDW_INVALIDATE | RDW_VALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        record();
        InvalidateRect(window_, nullptr, FALSE);
        return;
    }
    if (!inPage && dancing) {
        SetExStyle(window_, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WS_EX_TRANSPARENT);
        if (!w.onDesktop.load()) {
            SetParent(window_, nullptr);
            SetStyle(window_, WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
            w.onDesktop = true;
        }
        SetWindowPos(window_, HWND_TOPMOST, w.deskLeft.load(), w.deskTop.load(), 70, 70,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        std::int32_t b[4] = {box.left, box.top, box.right, box.bottom};
        SendMessageA(window_, WM_FIGURE_DRAWCLOUD, reinterpret_cast<WPARAM>(b), 0);
        return;
    }
    w.directDraw = true;
    SetExStyle(window_, WS_EX_TRANSPARENT | WS_EX_TOPMOST, WS_EX_TOOLWINDOW);
    if (w.onDesktop.load()) {
        SetStyle(window_, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
        SetParent(window_, pageWnd);
        w.onDesktop = false;
    }
    SetStyle(window_, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
    const int width = std::max(box.right - box.left, 1), height = std::max(box.bottom - box.top, 1);
    if (box == previous)
        SetWindowPos(window_, HWND_TOP, box.left, box.top, width + 1, height,
                     SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetWindowPos(window_, HWND_TOP, box.left, box.top, width, height,
                 SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(window_, nullptr, FALSE);
    record();
}

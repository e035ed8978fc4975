#include "audio/analyzer_win.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "audio/audio_messages.h"
#include "audio/audio_player_win.h"
#include "audio/plugins_window_win.h"
#include "audio/sfx_win.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "core/shared_windows_win.h"
#include "core/timer_manager_win.h"
#include "platform/picture/picture.h"

namespace {

std::function<void(const std::string&)>& OptionsOpener() {
    static std::function<void(const std::string&)> opener;
    return opener;
}

// The address SendValues hands over while its send is under way, else null.
const std::int8_t* const* sendingValues = nullptr;

std::function<int(const std::vector<std::string>&)>& MenuAnswer() {
    static std::function<int(const std::vector<std::string>&)> answer;
    return answer;
}

constexpr const char* kSection = "Oscillo";
constexpr const char* kCategory = "Miscellaneous\\Spectrum analyzer";

std::uint32_t ToRgb(zul::pic::Rgb c) {
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

zul::audio::AnalyzerPicture ToPicture(const zul::pic::Bitmap& bmp) {
    zul::audio::AnalyzerPicture p;
    p.width = bmp.Width();
    p.height = bmp.Height();
    p.pixels.reserve(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(ToRgb(bmp.Pixel(x, y)));
    return p;
}

// Copies 0xRRGGBB pixels to the window at its top-left corner in one transfer.
void Blit(HDC dc, const zul::audio::AnalyzerPicture& p) {
    if (p.width <= 0 || p.height <= 0) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = p.width;
    bi.bmiHeader.biHeight = -p.height; // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(p.width), static_cast<DWORD>(p.height), 0, 0, 0,
                      static_cast<UINT>(p.height), p.pixels.data(), &bi, DIB_RGB_COLORS);
}

// A key of [Oscillo]: none when its value is empty.
std::optional<bool> OptionYes(const char* key) {
    const TIOption opt(kSection, key);
    if (opt.GetText().empty()) return std::nullopt;
    return opt.GetBool();
}

} // namespace

void TiAnalizer::SetOptionsOpener(std::function<void(const std::string&)> opener) {
    OptionsOpener() = std::move(opener);
}

void TiAnalizer::SetMenuAnswer(std::function<int(const std::vector<std::string>&)> answer) {
    MenuAnswer() = std::move(answer);
}

TiAnalizer::TiAnalizer(vcl::TWinControl* owner) : vcl::TCustomControl(owner) {}

TiAnalizer::~TiAnalizer() {
    Leave();
    DestroyHandle();
}

void TiAnalizer::CreateParams(vcl::TCreateParams& p) {
    vcl::TCustomControl::CreateParams(p);
    p.className = "TiAnalizer";
}

void TiAnalizer::CreateWnd() {
    SetClassLongPtrA(handle_, GCL_STYLE, GetClassLongPtrA(handle_, GCL_STYLE) | CS_DBLCLKS);
    if (AudioPlayer && !listening_) {
        AudioPlayer->AddListenerWindow(handle_);
        listening_ = true;
    }
}

// The window goes: its timer and its place among the player's listeners go too.
void TiAnalizer::Leave() {
    StopTimer();
    if (listening_ && AudioPlayer && handle_) AudioPlayer->RemoveListenerWindow(handle_);
    listening_ = false;
}

void TiAnalizer::StartTimer(unsigned period) {
    StopTimer();
    HWND wnd = GetHandle();
    if (TimerManager) {
        timerNumber_ = TimerManager->SetTimer(wnd, kTimerId, period);
    } else if (::SetTimer(wnd, kTimerId, period, nullptr)) {
        timerNumber_ = kTimerId;
    }
}

void TiAnalizer::StopTimer() {
    if (timerNumber_ < 0) return;
    if (TimerManager)
        TimerManager->KillTimer(timerNumber_);
    else if (handle_)
        ::KillTimer(handle_, kTimerId);
    timerNumber_ = -1;
}

bool TiAnalizer::VisRunning() const {
    return PluginsManagerWindow && PluginsManagerWindow->VisInited.load();
}

void TiAnalizer::ReadFormat() {
    std::int32_t rate = 0, channels = 0;
    if (!SFXEngine || !SFXEngine->GetSampleRate(rate)) rate = 0;
    if (!SFXEngine || !SFXEngine->GetChannels(channels)) channels = 0;
    sampleRate_ = rate;
    channels_ = channels;
}

void TiAnalizer::Setup(int lines, int levels, bool oscilloscope, int style, const std::string* colorsFile,
                       const std::vector<zul::pic::Rgb>& colorTable, int step, int refreshPeriod,
                       bool selfRefresh, int barWidth, int gap, bool peaks, bool visOnDoubleClick,
                       const std::string& backgroundFile) {
    configuring_ = true;
    StopTimer();
    selfRefresh_ = selfRefresh;
    oscilloscope_ = oscilloscope;
    refreshPeriod_ = static_cast<unsigned>(std::max(refreshPeriod, 1));
    peaks_ = peaks;
    visOnDoubleClick_ = visOnDoubleClick;
    sluggishness_ = true;
    upsideDown_ = false;
    ReadOptions();

    zul::audio::AnalyzerSetup s;
    s.lines = std::clamp(lines, 10, kMaxBars);
    s.levels = std::clamp(levels, 5, 30);
    s.oscilloscope = oscilloscope;
    s.style = style;
    s.step = step;
    s.barWidth = barWidth;
    s.gap = gap;
    s.peaks = peaks_;
    s.sluggishness = sluggishness_;
    s.upsideDown = upsideDown_;
    s.maxOfChannels = maxOfChannels_;
    s.linesOn = linesOn_;
    bars_.Setup(s);
    ReadFormat();

    zul::pic::TPicture picture;
    if (!backgroundFile.empty() && backgroundFile != "<None>" &&
        GetFileAttributesA(backgroundFile.c_str()) != INVALID_FILE_ATTRIBUTES &&
        picture.LoadFromFile(backgroundFile)) {
        background_ = picture.Pixels();
        background_.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    } else {
        background_ = zul::pic::Bitmap(std::max(Width(), 1), std::max(Height(), 1));
    }
    bars_.SetBackground(ToPicture(background_));

    if (colorsFile && !colorsFile->empty()) {
        LoadColors(*colorsFile);
    } else {
        std::vector<std::uint32_t> levelColors;
        for (std::size_t k = 1; k < colorTable.size() && static_cast<int>(k) <= s.levels; ++k)
            levelColors.push_back(ToRgb(colorTable[k]));
        bars_.SetColors(colorTable.empty() ? 0 : ToRgb(colorTable[0]), levelColors);
    }
    configuring_ = false;
    StartTimer(refreshPeriod_);
    frames_ = 0;
    Invalidate();
}

void TiAnalizer::ReadOptions() {
    if (auto v = OptionYes("Peaks")) peaks_ = *v;
    if (auto v = OptionYes("Lines")) linesOn_ = *v;
    if (auto v = OptionYes("Enabled")) enabled_ = *v;
    if (auto v = OptionYes("VisEnabled")) visOnDoubleClick_ = *v;
    if (auto v = OptionYes("Sluggishness")) sluggishness_ = *v;
    if (auto v = OptionYes("upside-down")) upsideDown_ = *v;
    if (auto v = OptionYes("Superposition")) maxOfChannels_ = !*v;
    if (!configuring_) {
        // Options changed after the set-up: the drawing takes them at once.
        zul::audio::AnalyzerSetup s = bars_.Params();
        s.peaks = peaks_;
        s.linesOn = linesOn_;
        s.sluggishness = sluggishness_;
        s.upsideDown = upsideDown_;
        s.maxOfChannels = maxOfChannels_;
        const zul::audio::AnalyzerPicture bg = bars_.Background();
        bars_.Setup(s);
        bars_.SetBackground(bg);
        Invalidate();
    }
}

void TiAnalizer::LoadColors(const std::string& file) {
    if (oscilloscope_) {
        zul::pic::TPicture picture;
        if (!picture.LoadFromFile(file)) {
            (void)MainMessageBoxNum(0, 1006, 0, -1);
            return;
        }
        const zul::pic::Bitmap& bmp = picture.Pixels();
        std::vector<std::uint32_t> rows;
        for (int y = 0; y < bmp.Height(); ++y)
            rows.push_back(ToRgb(bmp.Pixel(0, y)));
        bars_.SetRowColors(std::move(rows));
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto colors =
        in ? zul::audio::ParseAnalyzerColors(text.str(), bars_.Params().levels) : std::nullopt;
    if (!colors) {
        (void)MainMessageBoxNum(0, 1006, 0, -1);
        return;
    }
    bars_.SetColors(colors->peak, colors->levels);
}

void TiAnalizer::SetBackground(const zul::pic::Bitmap* bitmap) {
    if (bitmap && !bitmap->Empty()) {
        background_ = *bitmap;
        background_.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    } else {
        background_ = zul::pic::Bitmap(std::max(Width(), 1), std::max(Height(), 1));
    }
    bars_.SetBackground(ToPicture(background_));
    Invalidate();
}

void TiAnalizer::SendValues(HWND analyzer, const std::vector<std::int8_t>& values) {
    std::vector<std::int8_t> frame(values);
    frame.resize(std::max<std::size_t>(frame.size(), kMaxBars), 0);
    const std::int8_t* data = frame.data();
    const std::int8_t* const* outer = sendingValues;
    sendingValues = &data;
    (void)SendMessageA(analyzer, WM_ANALYZER_VALUES, 0, reinterpret_cast<LPARAM>(&data));
    sendingValues = outer;
}

void TiAnalizer::DrawExternal(const std::int8_t* values) {
    if (configuring_ || selfRefresh_ || !values) return;
    // The sender's frame holds one value per bar.
    Draw(std::vector<std::int8_t>(values, values + bars_.BarCount()));
}

void TiAnalizer::Draw(std::vector<std::int8_t> values) {
    if (oscilloscope_)
        bars_.DrawLines(values);
    else
        (void)bars_.Draw(std::move(values), playing_);
    ++frames_;
    if (!handle_) return;
    HDC dc = GetDC(handle_);
    ShowPicture(dc);
    ReleaseDC(handle_, dc);
}

void TiAnalizer::ShowPicture(HDC dc) {
    Blit(dc, bars_.Picture());
}

void TiAnalizer::Paint(HDC dc) {
    if (configuring_) return;
    Blit(dc, ToPicture(background_));
    if (oscilloscope_ || (!stopped_ && enabled_ && !VisRunning())) ShowPicture(dc);
}

void TiAnalizer::IdleStep() {
    if (peaks_ && bars_.RedrawState() == 1) {
        const auto& prev = bars_.Previous();
        Draw(std::vector<std::int8_t>(prev.begin(), prev.begin() + bars_.Params().lines));
    } else if (bars_.RedrawState() == 0) {
        Invalidate();
        bars_.MarkIdle();
    }
}

void TiAnalizer::OnTimer() {
    if (configuring_ || !selfRefresh_) return;
    if (!IsSWindowVisible(handle_)) {
        if (!slowMode_) {
            slowMode_ = true;
            StartTimer(kSlowPeriodMs);
        }
        return;
    }
    const bool vis = VisRunning();
    if (slowMode_ && enabled_ && !vis) {
        slowMode_ = false;
        StartTimer(refreshPeriod_);
    }
    if (!enabled_ || vis) {
        if (!slowMode_) {
            slowMode_ = true;
            StartTimer(kSlowPeriodMs);
        }
        if (vis) Invalidate();
        return;
    }
    if (!playing_) {
        IdleStep();
        return;
    }
    static std::array<std::int32_t, 1024> left, right;
    static std::array<std::int16_t, 1024> waveLeft, waveRight;
    if (!SFXEngine || !SFXEngine->GetSpectrumData(left.data(), right.data(), waveLeft.data(),
                                                  waveRight.data(), true, static_cast<int>(refreshPeriod_)))
        return;
    Draw(bars_.FromSpectrum(left.data(), right.data(), channels_));
}

void TiAnalizer::OnPlayerNotify(WPARAM code) {
    if (oscilloscope_) return;
    switch (static_cast<int>(code)) {
    case kNotifyItemEnded:
    case kNotifyStopped:
    case kNotifyCannotPlay:
        bars_.Clear();
        stopped_ = true;
        playing_ = false;
        Invalidate();
        break;
    case kNotifyStarted:
        playing_ = true;
        stopped_ = false;
        ReadFormat();
        break;
    case kNotifyPosition:
        playing_ = true;
        break;
    case kNotifyPaused:
        playing_ = false;
        break;
    default:
        break;
    }
}

void TiAnalizer::OnClick() {
    enabled_ = !enabled_;
    try {
        TIOption(kSection, "Enabled").SetBool(enabled_);
    } catch (const zul::OptionsWriteError&) {
        // The choice holds for this run; Options.ini keeps the old one.
    }
    Invalidate();
}

void TiAnalizer::OnDoubleClickUp() {
    doubleClickPending_ = false;
    if (visOnDoubleClick_ && PluginsManagerWindow) {
        if (VisRunning())
            PluginsManagerWindow->Stop();
        else
            (void)PluginsManagerWindow->Start("def", "def");
    }
    enabled_ = true;
}

void TiAnalizer::ShowMenu(int x, int y) {
    struct Module {
        std::string plugin, module;
    };
    std::vector<Module> modules;
    std::vector<std::string> texts{"Options"};
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kMenuOptions, "Options");
    if (visOnDoubleClick_ && PluginsManagerWindow) {
        std::vector<std::string> plugins;
        PluginsManagerWindow->GetList("Visualization", nullptr, &plugins);
        std::sort(plugins.begin(), plugins.end());
        const std::string chosen = TIOption("Winamp Plugins", "Visualization").GetText();
        const std::string chosenModule = TIOption("Winamp Plugins", "SubVisualization").GetText();
        if (!plugins.empty()) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        for (const std::string& plugin : plugins) {
            std::vector<std::string> names;
            PluginsManagerWindow->GetSubPluginList("Visualization", plugin, nullptr, &names);
            std::sort(names.begin(), names.end());
            HMENU sub = CreatePopupMenu();
            for (const std::string& name : names) {
                const UINT flags = MF_STRING | (plugin == chosen && name == chosenModule ? MF_CHECKED : 0);
                AppendMenuA(sub, flags, static_cast<UINT_PTR>(kMenuFirstModule) + modules.size(),
                            name.c_str());
                modules.push_back({plugin, name});
                texts.push_back(plugin + "\\" + name);
            }
            AppendMenuA(menu, MF_POPUP | (plugin == chosen ? MF_CHECKED : 0), reinterpret_cast<UINT_PTR>(sub),
                        plugin.c_str());
        }
    }
    int command = 0;
    if (MenuAnswer()) {
        command = MenuAnswer()(texts);
    } else {
        command = static_cast<int>(
            TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, x, y, 0, handle_, nullptr));
    }
    DestroyMenu(menu); // and its submenus
    if (command == kMenuOptions) {
        if (OptionsOpener()) OptionsOpener()(kCategory);
        ReadOptions();
        Invalidate();
    } else if (command >= kMenuFirstModule &&
               static_cast<std::size_t>(command - kMenuFirstModule) < modules.size()) {
        const Module& m = modules[static_cast<std::size_t>(command - kMenuFirstModule)];
        try {
            TIOption("Winamp Plugins", "Visualization").SetText(m.plugin);
            TIOption("Winamp Plugins", "SubVisualization").SetText(m.module);
        } catch (const zul::OptionsWriteError&) {
            // The choice is not kept; the plug-in still starts below.
        }
        if (visOnDoubleClick_ && PluginsManagerWindow) {
            if (VisRunning())
                PluginsManagerWindow->Stop();
            else
                (void)PluginsManagerWindow->Start(m.plugin, m.module);
        }
    }
}

LRESULT TiAnalizer::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_TIMER:
        if (wParam == static_cast<WPARAM>(kTimerId)) OnTimer();
        return 0;
    case WM_PLAYER_NOTIFY:
        if (!configuring_) OnPlayerNotify(wParam);
        return 0;
    case WM_ANALYZER_VALUES:
        if (lParam && reinterpret_cast<const std::int8_t* const*>(lParam) == sendingValues)
            DrawExternal(*sendingValues);
        return 0;
    case WM_LBUTTONDOWN:
        if (!oscilloscope_ && !configuring_) {
            SetCapture(handle_);
            clicked_ = true;
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if (!oscilloscope_ && !configuring_) {
            SetCapture(handle_);
            doubleClickPending_ = true;
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == handle_) ReleaseCapture();
        if (oscilloscope_ || configuring_) return 0;
        if (doubleClickPending_) {
            OnDoubleClickUp();
        } else if (clicked_) {
            clicked_ = false;
            OnClick();
        }
        return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (!oscilloscope_ && !configuring_) {
            POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ClientToScreen(handle_, &pt);
            ShowMenu(pt.x, pt.y);
        }
        return 0;
    case WM_DESTROY:
        Leave();
        break;
    default:
        break;
    }
    return vcl::TCustomControl::Dispatch(msg, wParam, lParam);
}

// wallhook.dll: ZULPlayer installs its three hook procedures system-wide, so
// Windows maps it into every process whose threads get their calls. In each
// such process it draws the player's buttons on the captions of top-level
// windows and adds the player's submenu to their system menus; a click posts
// a command to one of ZULPlayer's windows.
//
// The code runs inside other programs' threads: it never waits on anything a
// slow or absent ZULPlayer could hold. Commands are posted, never sent, and a
// target window that does not exist (ZULPlayer not running) gets nothing. The
// one lock, the block's mutex, guards a few list operations of microseconds.
#include "core/machine_names.h"
#include "hook/shared_block.h"

#include <windows.h>

#include <commctrl.h>
#include <shlwapi.h>

#include <cstring>
#include <string>

namespace {

constexpr char kMappingName[] = "fmZULRemote";
constexpr char kMutexName[] = "mxZULRemote";
constexpr char kPlayerWindowClass[] = "ZUL Player Window Class";
constexpr char kMenuText[] = "&ZUL Player";
constexpr UINT_PTR kMinimiseTimer = 5478;
constexpr UINT kTopmostCommand = 0xF310;
const char* const kSlotTexts[6] = {"P&revious", "P&lay", "&Pause", "&Stop", "&Next", "&Activate"};

HANDLE g_mapping = nullptr;
HANDLE g_mutex = nullptr;
hook::SharedBlock* B = nullptr;
std::string g_playerClass; // the Activate slot's target: the player's back window
std::string g_excludedClass;

// Per process: the pressed slot and its look, and the faces.
int g_pressed = -1;
bool g_pressedLook = false;
struct Face {
    HDC dc = nullptr;
    HBITMAP original = nullptr;
};
Face g_faces[hook::kSlotCount];
Face g_faces2[hook::kSlotCount];

HWND Wnd(std::uint32_t h) {
    return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(h));
}
std::uint32_t Handle32(const void* h) {
    return static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(h));
}

HHOOK HookOf(int kind) {
    return B ? reinterpret_cast<HHOOK>(static_cast<ULONG_PTR>(hook::GetHook(*B, kind))) : nullptr;
}

// The list changes it guards take microseconds; the bound only keeps a
// foreign program's thread from hanging on an instance that stopped while it
// held the mutex. Without the lock the change is skipped.
constexpr DWORD kLockBound = 2000;

class BlockLock {
  public:
    BlockLock() {
        if (!g_mutex) return;
        const DWORD r = WaitForSingleObject(g_mutex, kLockBound);
        held_ = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    }
    ~BlockLock() {
        if (held_) ReleaseMutex(g_mutex);
    }
    [[nodiscard]] bool Held() const { return held_; }
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;

  private:
    bool held_ = false;
};

bool IsWindowsNT() {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    return GetVersionExA(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool Shell471() {
    HMODULE shell = LoadLibraryA("shell32.dll");
    if (!shell) return false;
    DWORD version = 0;
    using GetVersionFn = HRESULT(CALLBACK*)(DLLVERSIONINFO*);
    if (auto fn =
            reinterpret_cast<GetVersionFn>(reinterpret_cast<void*>(GetProcAddress(shell, "DllGetVersion")))) {
        DLLVERSIONINFO info{};
        info.cbSize = 20;
        if (fn(&info) >= 0) version = info.dwMajorVersion * 65536 + (info.dwMinorVersion & 0xFFFF);
    }
    FreeLibrary(shell);
    return version > 0x40046;
}

std::string ClassOf(HWND w, int size) {
    char name[301] = "";
    GetClassNameA(w, name, size);
    return name;
}

bool IsTopmost(HWND w) {
    return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// ---- faces ----------------------------------------------------------------

void PlainFace(HDC screen, Face& face, int w, int h) {
    if (!face.dc) {
        face.dc = CreateCompatibleDC(screen);
        if (!face.dc) return;
        face.original = static_cast<HBITMAP>(GetCurrentObject(face.dc, OBJ_BITMAP));
    }
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(face.dc, bitmap);
    if (old && old != face.original) DeleteObject(old);
    SelectObject(face.dc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE)));
    SelectObject(face.dc, CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
    Rectangle(face.dc, 0, 0, w, h);
    // The figures are drawn in black; the face's own pen and brush go.
    DeleteObject(SelectObject(face.dc, GetStockObject(BLACK_PEN)));
    DeleteObject(SelectObject(face.dc, GetStockObject(BLACK_BRUSH)));
}

void Triangle(HDC dc, POINT a, POINT b, POINT c) {
    POINT p[3] = {a, b, c};
    Polygon(dc, p, 3);
}

void DrawFigures(int w, int h) {
    HDC f[6];
    for (int i = 0; i < 6; ++i) {
        f[i] = g_faces[i].dc;
        if (!f[i]) return;
    }
    Rectangle(f[0], w / 4, h / 4 - 1, w / 3 + 1, h - h / 4 + 1);
    Triangle(f[0], {w / 3, h / 2}, {w - w / 4, h / 4}, {w - w / 4, h - h / 4});
    Triangle(f[1], {w / 4, h / 4}, {w / 4, h - h / 4}, {w - w / 4, h / 2});
    Rectangle(f[2], 7 * w / 24, h / 4, 11 * w / 24, h - h / 4);
    Rectangle(f[2], w - 11 * w / 24, h / 4, w - 7 * w / 24, h - h / 4);
    Rectangle(f[3], 7 * w / 24, h / 4, w - 7 * w / 24, h - h / 4);
    Triangle(f[4], {w / 4, h / 4}, {w / 4, h - h / 4}, {w - w / 4, h / 2});
    Rectangle(f[4], w - w / 3, h / 4 - 1, w - w / 4 + 1, h - h / 4 + 1);
    Ellipse(f[5], 7 * w / 20, 7 * h / 20, w - 7 * w / 20, h - 7 * h / 20);
    Ellipse(f[5], w / 3, 0, w - w / 3, h - h / 3 - h / 3);
    const int d = 87 * w / 300;
    Ellipse(f[5], w / 3 - d, h / 3 + h / 4, w - w / 3 - d, h - h / 3 + h / 4);
    Ellipse(f[5], w / 3 + d, h / 3 + h / 4, w - w / 3 + d, h - h / 3 + h / 4);
}

void DrawButtonFaces() {
    if (!B) return;
    const int w = B->cxSize - 5, h = B->cySize - 7;
    if (w <= 0 || h <= 0) return;
    HDC screen = GetDC(nullptr);
    for (std::size_t n = 0; n < hook::kSlotCount; ++n) {
        PlainFace(screen, g_faces[n], w, h);
        if (B->buttons[n].twoFaces) PlainFace(screen, g_faces2[n], w, h);
    }
    ReleaseDC(nullptr, screen);
    DrawFigures(w, h);
}

void FreeFace(Face& face) {
    if (!face.dc) return;
    HGDIOBJ selected = SelectObject(face.dc, face.original);
    if (selected && selected != face.original) DeleteObject(selected);
    DeleteDC(face.dc);
    face = {};
}

void FreeButtonFaces() {
    for (std::size_t n = 0; n < hook::kSlotCount; ++n) {
        FreeFace(g_faces[n]);
        FreeFace(g_faces2[n]);
    }
}

void ReadCaptionMetrics() {
    if (!B) return;
    hook::WriteMetrics(*B, {GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CYSIZE),
                            GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME),
                            GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)});
}

void InitButtons() {
    if (!B) return;
    g_pressed = -1;
    g_pressedLook = false;
    // The faces are drawn again below; a context of this process stays in use.
    hook::WriteDefaultButtons(*B, g_playerClass);
    ReadCaptionMetrics();
    DrawButtonFaces();
}

// ---- strip and buttons ------------------------------------------------------

bool GetButtonsRect(HWND w, RECT& window, hook::Strip& strip) {
    if (!B || !GetWindowRect(w, &window)) return false;
    hook::WindowFacts facts;
    facts.style = static_cast<std::uint32_t>(GetWindowLongA(w, GWL_STYLE));
    facts.exStyle = static_cast<std::uint32_t>(GetWindowLongA(w, GWL_EXSTYLE));
    facts.hasParent = GetParent(w) != nullptr;
    facts.excludedClass = !facts.hasParent && ClassOf(w, 99) == g_excludedClass;
    facts.width = window.right - window.left;
    auto s = hook::ButtonStrip(*B, facts);
    if (!s) return false;
    strip = *s;
    return true;
}

void DrawCaptionButton(HWND w, const hook::Strip& strip, int slot) {
    if (!B || !B->buttons[slot].visible) return;
    const bool pressed = slot == g_pressed && g_pressedLook;
    const hook::Strip r = hook::ButtonRect(*B, strip, slot);
    HDC dc = GetWindowDC(w);
    if (!dc) return;
    RECT edge{r.left, r.top, r.right, r.bottom};
    DrawEdge(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
    const Face& face = B->buttons[slot].twoFaces && IsTopmost(w) ? g_faces2[slot] : g_faces[slot];
    const int s = pressed ? 1 : 0;
    if (face.dc)
        BitBlt(dc, r.left + 1 + s, r.top + 1 + s, r.right - r.left - 3, r.bottom - r.top - 3, face.dc, 0, 0,
               SRCCOPY);
    ReleaseDC(w, dc);
}

void DrawWindowButtons(HWND w, bool inactivating) {
    RECT window;
    hook::Strip strip;
    if (!GetButtonsRect(w, window, strip)) return;
    const bool lastActive = B->lastActive == Handle32(w);
    for (int slot = 0; slot < int(hook::kSlotCount); ++slot) {
        if (B->buttons[slot].activeWindowOnly && (inactivating || !lastActive)) continue;
        DrawCaptionButton(w, strip, slot);
    }
}

void ReleaseCaptionButton(HWND w) {
    ReleaseCapture();
    RECT window;
    hook::Strip strip;
    const bool has = GetButtonsRect(w, window, strip);
    g_pressedLook = false;
    if (has && g_pressed >= 0) DrawCaptionButton(w, strip, g_pressed);
}

struct ClassSearch {
    const char* name;
    HWND found;
};

BOOL CALLBACK SearchChildren(HWND w, LPARAM lp);

BOOL CALLBACK SearchWindow(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<ClassSearch*>(lp);
    if (ClassOf(w, 300) == s->name) {
        s->found = w;
        return FALSE;
    }
    EnumChildWindows(w, &SearchChildren, lp);
    return s->found ? FALSE : TRUE;
}

BOOL CALLBACK SearchChildren(HWND w, LPARAM lp) {
    // EnumChildWindows already walks every descendant.
    auto* s = reinterpret_cast<ClassSearch*>(lp);
    if (ClassOf(w, 300) == s->name) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND FindWindowByClass(const char* name) {
    ClassSearch s{name, nullptr};
    EnumWindows(&SearchWindow, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

enum class Route { SystemCommand, Direct };

void DoButtonAction(int slot, HWND w, Route route) {
    if (!B || slot < 0 || slot >= int(hook::kSlotCount)) return;
    const hook::CaptionButton b = B->buttons[slot];
    if (route == Route::SystemCommand && b.command) {
        // Carried out in the window's own thread (the get-message hook).
        PostMessageA(w, WM_SYSCOMMAND, b.command, 0);
        return;
    }
    HWND target = nullptr;
    if (b.targetKind == 0) {
        target = b.targetWindow ? Wnd(b.targetWindow) : w;
    } else if (b.targetKind == 1) {
        char name[sizeof b.targetClass + 1] = "";
        std::memcpy(name, b.targetClass, sizeof b.targetClass);
        target = FindWindowByClass(name);
    }
    if (target) PostMessageA(target, b.message, b.wParam, b.lParam);
}

// ---- system menu -------------------------------------------------------------

// The text of a string item (up to 100 characters) and its submenu; false for
// separators, bitmaps and positions without an item.
bool MenuText(HMENU menu, int position, char (&text)[101], HMENU* submenu = nullptr) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_TYPE | MIIM_SUBMENU;
    info.dwTypeData = text;
    info.cch = 100;
    text[0] = 0;
    if (!GetMenuItemInfoA(menu, UINT(position), TRUE, &info) || (info.fType & (MFT_SEPARATOR | MFT_BITMAP)))
        return false;
    if (submenu) *submenu = info.hSubMenu;
    return true;
}

void AddSystemMenuItems(HWND w) {
    if (!B || !w || GetParent(w)) return;
    if (B->menuWindowCount >= hook::kMenuWindowMax) return;
    HMENU menu = GetSystemMenu(w, FALSE);
    if (!menu) return;
    const int count = GetMenuItemCount(menu);
    char text[101];
    for (int i = 0; i < count; ++i)
        if (MenuText(menu, i, text) && std::strcmp(text, kMenuText) == 0) return;
    HMENU sub = CreatePopupMenu();
    for (int n = 0; n < 6; ++n)
        AppendMenuA(sub, MF_STRING, hook::kFirstSlotCommand + 0x10 * n, kSlotTexts[n]);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), kMenuText);
    BlockLock lock;
    if (lock.Held()) (void)hook::AddMenuWindow(*B, Handle32(w), GetCurrentProcessId());
}

void RemoveSystemMenuItems(HWND w) {
    HMENU menu = GetSystemMenu(w, FALSE);
    if (!menu) return;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[101];
        HMENU submenu = nullptr;
        if (!MenuText(menu, i, text, &submenu) || std::strcmp(text, kMenuText) != 0) continue;
        // RemoveMenu keeps the submenu, which is destroyed here.
        RemoveMenu(menu, UINT(i), MF_BYPOSITION);
        if (submenu) DestroyMenu(submenu);
        if (i > 0) DeleteMenu(menu, UINT(i - 1), MF_BYPOSITION);
        return;
    }
}

// menus: false while the process ends, when its windows go with it and no
// window call belongs in the loader's lock.
void ForgetWindows(HWND w, bool menus = true) {
    if (!B) return;
    std::vector<std::uint32_t> taken;
    {
        BlockLock lock;
        if (!lock.Held()) return;
        taken = hook::TakeMenuWindows(*B, w ? std::optional<std::uint32_t>(Handle32(w)) : std::nullopt,
                                      GetCurrentProcessId());
    }
    if (!menus) return;
    for (std::uint32_t t : taken)
        if (IsWindow(Wnd(t))) RemoveSystemMenuItems(Wnd(t));
}

bool IsConsoleWindow(HWND w) {
    const std::string c = ClassOf(w, 300);
    return c == "tty" || c == "ConsoleWindowClass";
}

// The taskbar of shells before 4.71: a tab control whose tabs stand for windows.
void TaskbarClick(HWND tabs, UINT message, POINT screen) {
    TCHITTESTINFO hit{};
    hit.pt = screen;
    ScreenToClient(tabs, &hit.pt);
    const int tab = int(SendMessageA(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (tab < 0) return;
    TCITEMA item{};
    item.mask = TCIF_PARAM;
    if (!SendMessageA(tabs, TCM_GETITEMA, WPARAM(tab), reinterpret_cast<LPARAM>(&item))) return;
    HWND w = reinterpret_cast<HWND>(item.lParam);
    if (!B->shell471 && B->options[2] != 0 && message == WM_LBUTTONUP) {
        WINDOWPLACEMENT place{};
        place.length = sizeof place;
        GetWindowPlacement(w, &place);
        if (int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) == tab && place.showCmd != SW_SHOWMINIMIZED) {
            B->windowToMinimise = Handle32(w);
            SetTimer(tabs, kMinimiseTimer, 40, nullptr);
        }
        return;
    }
    AddSystemMenuItems(w);
}

void OpenBlock() {
    const std::string mappingName = zul::MachineName(kMappingName);
    g_mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                   sizeof(hook::SharedBlock), mappingName.c_str());
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    if (g_mapping)
        B = static_cast<hook::SharedBlock*>(
            MapViewOfFile(g_mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(hook::SharedBlock)));
    if (B && !existed)
        hook::InitNewBlock(*B, IsWindowsNT(), Shell471(), RegisterWindowMessageA("ZR_WM_RESTOREFROMTRAY"),
                           RegisterWindowMessageA("ZR_WM_MULTIPLEX"));
    g_mutex = CreateMutexA(nullptr, FALSE, zul::MachineName(kMutexName).c_str());
}

void CloseBlock() {
    if (g_mutex) CloseHandle(g_mutex);
    if (B) UnmapViewOfFile(B);
    if (g_mapping) CloseHandle(g_mapping);
    g_mutex = g_mapping = nullptr;
    B = nullptr;
}

} // namespace

extern "C" {

LRESULT CALLBACK CallRetHookProc(int code, WPARAM wParam, LPARAM lParam) {
    HHOOK next = HookOf(1);
    if (code != HC_ACTION || !B || !lParam) return CallNextHookEx(next, code, wParam, lParam);
    const CWPRETSTRUCT& m = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    const UINT multiplex = B->multiplexMessage;
    switch (m.message) {
    case WM_GETTEXT:
        PostMessageA(m.hwnd, multiplex, hook::kDrawWindowButtons, 0);
        break;
    case WM_SETTINGCHANGE:
        if (m.wParam == SPI_SETNONCLIENTMETRICS && !GetParent(m.hwnd))
            PostMessageA(m.hwnd, multiplex, hook::kReadMetricsAndFaces, 0);
        break;
    case WM_SYSCOLORCHANGE:
        PostMessageA(m.hwnd, multiplex, hook::kDrawFaces, 0);
        break;
    case WM_INITMENUPOPUP:
        if (HIWORD(m.lParam)) {
            if (HMENU menu = GetSystemMenu(m.hwnd, FALSE))
                CheckMenuItem(menu, kTopmostCommand,
                              MF_BYCOMMAND | (IsTopmost(m.hwnd) ? MF_CHECKED : MF_UNCHECKED));
        }
        break;
    case WM_ACTIVATEAPP:
        if (!m.wParam && g_pressed >= 0) {
            ReleaseCaptionButton(m.hwnd);
            g_pressed = -1;
        }
        break;
    case WM_NCDESTROY:
        ForgetWindows(m.hwnd);
        break;
    default:
        if (m.message == WM_NCACTIVATE && m.wParam) B->lastActive = Handle32(m.hwnd);
        switch (m.message) {
        case WM_NCPAINT:
        case WM_ACTIVATE:
        case WM_NCACTIVATE:
        case WM_SETTEXT:
        case WM_WINDOWPOSCHANGED:
        case WM_CAPTURECHANGED:
            if (m.message == WM_NCACTIVATE && !m.wParam) break;
            DrawWindowButtons(m.hwnd, m.message == WM_ACTIVATE && LOWORD(m.wParam) == WA_INACTIVE);
            break;
        default:
            break;
        }
        break;
    }
    return CallNextHookEx(next, code, wParam, lParam);
}

HHOOK WINAPI GetHHook(int kind) {
    return HookOf(kind);
}

LRESULT CALLBACK GetMsgHookProc(int code, WPARAM wParam, LPARAM lParam) {
    HHOOK next = HookOf(3);
    if (code != HC_ACTION || !B || !lParam) return CallNextHookEx(next, code, wParam, lParam);
    const MSG& m = *reinterpret_cast<const MSG*>(lParam);
    if (m.message == WM_SYSKEYDOWN) {
        AddSystemMenuItems(m.hwnd);
    } else if (m.message == WM_TIMER && LOWORD(m.wParam) == kMinimiseTimer) {
        if (B->windowToMinimise) {
            PostMessageA(Wnd(B->windowToMinimise), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            B->windowToMinimise = 0;
        }
        KillTimer(m.hwnd, kMinimiseTimer);
    } else if (m.message == WM_SYSCOMMAND) {
        for (int slot = 0; slot < int(hook::kSlotCount); ++slot)
            if (B->buttons[slot].command && B->buttons[slot].command == LOWORD(m.wParam))
                DoButtonAction(slot, m.hwnd, Route::Direct);
    } else if (B->multiplexMessage && m.message == B->multiplexMessage) {
        switch (LOWORD(m.wParam)) {
        case hook::kReadMetricsAndFaces:
            ReadCaptionMetrics();
            DrawButtonFaces();
            break;
        case hook::kDrawFaces:
            DrawButtonFaces();
            break;
        case hook::kDrawWindowButtons:
            DrawWindowButtons(m.hwnd, false);
            break;
        default:
            break;
        }
    }
    return CallNextHookEx(next, code, wParam, lParam);
}

LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
    HHOOK next = HookOf(2);
    if (code != HC_ACTION || !B || !lParam) return CallNextHookEx(next, code, wParam, lParam);
    const MOUSEHOOKSTRUCT& m = *reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    const UINT msg = UINT(wParam);
    if (B->windowsNT && IsConsoleWindow(m.hwnd)) return CallNextHookEx(next, code, wParam, lParam);
    const bool down = msg == WM_LBUTTONDOWN || msg == WM_NCLBUTTONDOWN;
    const bool up = msg == WM_LBUTTONUP || msg == WM_NCLBUTTONUP;
    const bool rightDown = msg == WM_RBUTTONDOWN || msg == WM_NCRBUTTONDOWN;
    bool consumed = false;
    if (down || rightDown) AddSystemMenuItems(m.hwnd);
    if ((msg == WM_LBUTTONUP || rightDown) && ClassOf(m.hwnd, 300) == "SysTabControl32" &&
        GetParent(m.hwnd) && ClassOf(GetParent(m.hwnd), 300) == "MSTaskSwWClass") {
        TaskbarClick(m.hwnd, msg, m.pt);
    } else if (up && g_pressed >= 0) {
        const int pressed = g_pressed;
        ReleaseCaptionButton(m.hwnd);
        RECT window;
        hook::Strip strip;
        if (GetButtonsRect(m.hwnd, window, strip) &&
            hook::HitTest(*B, strip, window.left, window.top, m.pt.x, m.pt.y) == pressed)
            DoButtonAction(pressed, m.hwnd, Route::SystemCommand);
        g_pressed = -1;
        consumed = true;
    } else {
        const std::uint32_t hit = static_cast<std::uint32_t>(m.wHitTestCode);
        const bool pressing = (down || msg == WM_NCLBUTTONDBLCLK) && (hit == HTCAPTION || hit > 25);
        const bool tracking = g_pressed >= 0 && (msg == WM_NCMOUSEMOVE || msg == WM_MOUSEMOVE);
        RECT window;
        hook::Strip strip;
        if ((pressing || tracking) && GetButtonsRect(m.hwnd, window, strip)) {
            const int slot = hook::HitTest(*B, strip, window.left, window.top, m.pt.x, m.pt.y);
            if (tracking) {
                const bool over = slot == g_pressed;
                if (over != g_pressedLook) {
                    g_pressedLook = over;
                    DrawCaptionButton(m.hwnd, strip, g_pressed);
                }
            } else if (hook::PressCounts(*B, slot, GetForegroundWindow() == m.hwnd)) {
                SetForegroundWindow(m.hwnd);
                SetCapture(m.hwnd);
                g_pressed = slot;
                g_pressedLook = true;
                DrawCaptionButton(m.hwnd, strip, slot);
                consumed = true;
            }
        }
    }
    const LRESULT result = CallNextHookEx(next, code, wParam, lParam);
    return consumed ? 1 : result;
}

void WINAPI SetHHook(int kind, HHOOK handle) {
    if (B) hook::SetHook(*B, kind, Handle32(handle));
}

void WINAPI SetOptions(const std::int32_t* options) {
    if (!B || !options) return;
    for (int i = 0; i < 4; ++i)
        B->options[i] = options[i];
    if (hook::GetHook(*B, 1)) InitButtons();
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_playerClass = zul::MachineName(kPlayerWindowClass);
        // The player's own back window: its buttons would only drive itself.
        g_excludedClass = g_playerClass;
        OpenBlock();
        InitButtons();
    } else if (reason == DLL_PROCESS_DETACH) {
        FreeButtonFaces();
        ForgetWindows(nullptr, reserved == nullptr);
        CloseBlock();
    }
    return TRUE;
}

} // extern "C"

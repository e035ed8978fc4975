// The one owner of Win32 handles: a move-only wrapper over a traits struct
// that names the handle type, its invalid value(s) and how to close it.
// Copying a wrapper does not compile; moving hands the handle over and leaves
// the source empty.
#pragma once

#include <windows.h>

#include <utility>

// Sockets are closed through ws2_32 without pulling winsock2.h in here, so
// this header may come before or after windows.h. The declaration matches the
// one winsock2.h makes (SOCKET is UINT_PTR).
extern "C" __declspec(dllimport) int __stdcall closesocket(UINT_PTR s);

template <class Traits> class UniqueHandle {
  public:
    using Type = typename Traits::Type;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Type h) noexcept : h_(h) {}
    UniqueHandle(UniqueHandle&& other) noexcept : h_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    [[nodiscard]] Type get() const noexcept { return h_; }
    [[nodiscard]] bool valid() const noexcept { return Traits::Valid(h_); }
    explicit operator bool() const noexcept { return valid(); }

    // Gives the handle up without closing it.
    [[nodiscard]] Type release() noexcept { return std::exchange(h_, Traits::Invalid()); }

    // Closes the current handle (when valid) and keeps h.
    void reset(Type h = Traits::Invalid()) noexcept {
        Type old = std::exchange(h_, h);
        if (Traits::Valid(old) && old != h) Traits::Close(old);
    }

    // For out-parameters of API calls: closes what we hold and hands out the slot.
    [[nodiscard]] Type* put() noexcept {
        reset();
        return &h_;
    }

  private:
    Type h_ = Traits::Invalid();
};

// Kernel objects: files, events, mutexes, threads, processes, mappings. Both
// null and INVALID_HANDLE_VALUE mean "none", since the API uses both.
struct KernelHandleTraits {
    using Type = HANDLE;
    static Type Invalid() noexcept { return nullptr; }
    static bool Valid(Type h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Type h) noexcept { ::CloseHandle(h); }
};
using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;

struct WindowHandleTraits {
    using Type = HWND;
    static Type Invalid() noexcept { return nullptr; }
    static bool Valid(Type h) noexcept { return h != nullptr; }
    static void Close(Type h) noexcept { ::DestroyWindow(h); }
};
using UniqueWindow = UniqueHandle<WindowHandleTraits>;

// Device contexts made with CreateDC / CreateCompatibleDC.
struct CreatedDcHandleTraits {
    using Type = HDC;
    static Type Invalid() noexcept { return nullptr; }
    static bool Valid(Type h) noexcept { return h != nullptr; }
    static void Close(Type h) noexcept { ::DeleteDC(h); }
};
using UniqueCreatedDc = UniqueHandle<CreatedDcHandleTraits>;

// GDI objects: bitmaps, brushes, pens, fonts, regions.
template <class H> struct GdiObjectHandleTraits {
    using Type = H;
    static Type Invalid() noexcept { return nullptr; }
    static bool Valid(Type h) noexcept { return h != nullptr; }
    static void Close(Type h) noexcept { ::DeleteObject(h); }
};
using UniqueGdiObject = UniqueHandle<GdiObjectHandleTraits<HGDIOBJ>>;
using UniqueBitmap = UniqueHandle<GdiObjectHandleTraits<HBITMAP>>;
using UniqueRegion = UniqueHandle<GdiObjectHandleTraits<HRGN>>;
using UniqueBrush = UniqueHandle<GdiObjectHandleTraits<HBRUSH>>;
using UniqueFont = UniqueHandle<GdiObjectHandleTraits<HFONT>>;
using UniquePen = UniqueHandle<GdiObjectHandleTraits<HPEN>>;

// Link ws2_32 to use it.
struct SocketHandleTraits {
    using Type = UINT_PTR;                              // SOCKET
    static Type Invalid() noexcept { return ~Type(0); } // INVALID_SOCKET
    static bool Valid(Type h) noexcept { return h != Invalid(); }
    static void Close(Type h) noexcept { ::closesocket(h); }
};
using UniqueSocket = UniqueHandle<SocketHandleTraits>;

struct ModuleHandleTraits {
    using Type = HMODULE;
    static Type Invalid() noexcept { return nullptr; }
    static bool Valid(Type h) noexcept { return h != nullptr; }
    static void Close(Type h) noexcept { ::FreeLibrary(h); }
};
using UniqueModule = UniqueHandle<ModuleHandleTraits>;

struct RegKeyHandleTraits {
    using Type = HKEY;
    static Type Invalid() noexcept { return nullptr; }
    static bool Valid(Type h) noexcept { return h != nullptr; }
    static void Close(Type h) noexcept { ::RegCloseKey(h); }
};
using UniqueRegKey = UniqueHandle<RegKeyHandleTraits>;

struct HookHandleTraits {
    using Type = HHOOK;
    static Type Invalid() noexcept { return nullptr; }
    static bool Valid(Type h) noexcept { return h != nullptr; }
    static void Close(Type h) noexcept { ::UnhookWindowsHookEx(h); }
};
using UniqueHook = UniqueHandle<HookHandleTraits>;

struct FindHandleTraits {
    using Type = HANDLE;
    static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool Valid(Type h) noexcept { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Type h) noexcept { ::FindClose(h); }
};
using UniqueFind = UniqueHandle<FindHandleTraits>;

// A window's DC from GetDC/GetWindowDC: ReleaseDC needs the window too.
class WindowDc {
  public:
    WindowDc() noexcept = default;
    // GetDC(window); window may be null for the screen.
    explicit WindowDc(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
    WindowDc(HWND window, HDC dc) noexcept : window_(window), dc_(dc) {}
    WindowDc(WindowDc&& other) noexcept
        : window_(std::exchange(other.window_, nullptr)), dc_(std::exchange(other.dc_, nullptr)) {}
    WindowDc& operator=(WindowDc&& other) noexcept {
        if (this != &other) {
            reset();
            window_ = std::exchange(other.window_, nullptr);
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    ~WindowDc() { reset(); }

    [[nodiscard]] HDC get() const noexcept { return dc_; }
    [[nodiscard]] HWND window() const noexcept { return window_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

    void reset() noexcept {
        if (dc_) ::ReleaseDC(window_, dc_);
        dc_ = nullptr;
        window_ = nullptr;
    }

  private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

// An object selected into a DC for a scope; the previous object goes back in
// when the scope ends, so the caller's object can be deleted afterwards.
class DcSelection {
  public:
    DcSelection(HDC dc, HGDIOBJ object) noexcept
        : dc_(dc), old_(dc && object ? ::SelectObject(dc, object) : nullptr) {}
    DcSelection(const DcSelection&) = delete;
    DcSelection& operator=(const DcSelection&) = delete;
    ~DcSelection() {
        if (dc_ && old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, old_);
    }

    // False when the selection failed (the DC is unchanged then).
    [[nodiscard]] bool ok() const noexcept { return old_ != nullptr && old_ != HGDI_ERROR; }

  private:
    HDC dc_;
    HGDIOBJ old_;
};

// COM interface pointers: Release gives the reference back.
template <class I> struct ComHandleTraits {
    using Type = I*;
    static Type Invalid() noexcept { return nullptr; }
    static bool Valid(Type h) noexcept { return h != nullptr; }
    static void Close(Type h) noexcept { h->Release(); }
};
template <class I> using UniqueCom = UniqueHandle<ComHandleTraits<I>>;

// Names and message numbers that tie ZULPlayer instances (and the programs
// around them) together. Peers rely on the exact texts and numbers.
#pragma once

#include <cstdint>

namespace zul {

// WM_USER is 0x0400 on every Windows version; spelled out so this header
// stays free of windows.h.
inline constexpr std::uint32_t kWmUser = 0x0400;

// Second instance -> first instance: a command line waits on the clipboard
// under kHandOverClipboardFormat; wParam is the application kind.
inline constexpr std::uint32_t kWmHandOverCommandLine = kWmUser + 1352;
// Second instance -> first instance: started without a command line.
inline constexpr std::uint32_t kWmActivateInstance = kWmUser + 555;
// Worker -> main thread: lParam is a TRunVCLBase* to run.
inline constexpr std::uint32_t kWmRunInMainThread = kWmUser + 1302;

inline constexpr char kMutexGoesToClose[] = "ZUL Player Goes to Close!!!";
inline constexpr char kMutexGoingUp[] = "ZUL Player Going Up!!!";
inline constexpr char kMutexSongsGoingUp[] = "ZUL Songs Going Up!!!";
inline constexpr char kMutexReady[] = "ZUL Player Ready!!!";

inline constexpr char kBackWindowClass[] = "ZUL Player Window Class";
inline constexpr char kHandOverClipboardFormat[] = "Clipboard ZUL Applications Format";

// Application kinds: the result of ParseAppSwitch and the kinds the
// applications registry keeps.
enum AppKind : int {
    kAppPlayer = 0,
    kAppDownloader = 1,
    kAppBrowser = 2,
    kAppPreview = 3,
};

} // namespace zul

// Names that tie ZULPlayer instances (and the programs around them) together;
// the messages between them are in core/messages.h. Peers rely on the exact
// texts.
#pragma once

#include <cstdint>

namespace zul {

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

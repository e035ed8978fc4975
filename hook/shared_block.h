// The block every instance of wallhook shares through the file mapping
// "fmZULRemote": the hook handles, the caption metrics, the eight caption
// button records and the list of windows whose system menus carry the
// player's submenu. Its layout is fixed byte by byte. Window handles, hook
// handles and process ids are kept as 32-bit values in both builds: Windows
// hands out handles whose significant bits fit in 32, so a 32-bit and a
// 64-bit instance read one block alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hook {

inline constexpr std::size_t kSlotCount = 8;
inline constexpr std::size_t kMenuWindowMax = 200;
inline constexpr std::uint32_t kFirstSlotCommand = 0xF320;

struct CaptionButton {
    std::uint8_t visible;
    std::uint8_t collapse;         // an invisible slot takes no room
    std::uint8_t activeWindowOnly; // drawn only on the last-activated window
    std::uint8_t foregroundOnly;   // with the byte above: pressed only on the foreground window
    std::uint8_t twoFaces;         // a second face for top-most windows
    std::uint8_t pad0[3];
    std::uint32_t targetKind; // 0: targetWindow (0 = the clicked window); 1: first window of targetClass
    std::uint32_t targetWindow;
    char targetClass[100];
    std::uint32_t message;
    std::uint32_t wParam;
    std::uint32_t lParam;
    std::uint32_t command; // system command id; 0 = none
};

struct MenuWindow {
    std::uint32_t window;
    std::uint32_t process;
};

struct SharedBlock {
    std::uint8_t windowsNT;
    std::uint8_t shell471;
    std::uint8_t pad0[2];
    std::uint32_t hooks[4]; // kinds 1 to 4
    std::int32_t cxSize, cySize, cxFrame, cyFrame, cxDlgFrame, cyDlgFrame;
    CaptionButton buttons[kSlotCount];
    std::uint8_t reservedList[1600];
    std::uint32_t reservedCount;
    MenuWindow menuWindows[kMenuWindowMax];
    std::uint32_t menuWindowCount;
    std::int32_t options[4];
    std::uint8_t reserved4324[2];
    std::uint8_t pad1[2];
    std::uint32_t windowToMinimise;
    std::uint32_t reserved4332[2];
    std::uint8_t reserved4340;
    std::uint8_t pad2[3];
    std::uint32_t lastActive;
    std::uint32_t restoreFromTrayMessage;
    std::uint32_t multiplexMessage;
};

static_assert(sizeof(CaptionButton) == 132);
static_assert(offsetof(CaptionButton, targetKind) == 8);
static_assert(offsetof(CaptionButton, targetClass) == 16);
static_assert(offsetof(CaptionButton, message) == 116);
static_assert(offsetof(CaptionButton, command) == 128);
static_assert(offsetof(SharedBlock, hooks) == 4);
static_assert(offsetof(SharedBlock, cxSize) == 20);
static_assert(offsetof(SharedBlock, cyDlgFrame) == 40);
static_assert(offsetof(SharedBlock, buttons) == 44);
static_assert(offsetof(SharedBlock, reservedList) == 1100);
static_assert(offsetof(SharedBlock, reservedCount) == 2700);
static_assert(offsetof(SharedBlock, menuWindows) == 2704);
static_assert(offsetof(SharedBlock, menuWindowCount) == 4304);
static_assert(offsetof(SharedBlock, options) == 4308);
static_assert(offsetof(SharedBlock, reserved4324) == 4324);
static_assert(offsetof(SharedBlock, windowToMinimise) == 4328);
static_assert(offsetof(SharedBlock, reserved4340) == 4340);
static_assert(offsetof(SharedBlock, lastActive) == 4344);
static_assert(offsetof(SharedBlock, restoreFromTrayMessage) == 4348);
static_assert(offsetof(SharedBlock, multiplexMessage) == 4352);
static_assert(sizeof(SharedBlock) == 4356);

// Codes of the multiplex message, by which one instance asks the instance in
// a window's own thread to act on that window.
enum MultiplexCode : std::uint32_t {
    kReadMetricsAndFaces = 2,
    kDrawFaces = 3,
    kDrawWindowButtons = 4,
};

struct Metrics {
    std::int32_t cxSize, cySize, cxFrame, cyFrame, cxDlgFrame, cyDlgFrame;
};

// What the creator of the block writes (the platform flags and the message
// ids come from the caller): no hooks, empty lists, options 1, 1, 0, 0.
void InitNewBlock(SharedBlock& block, bool windowsNT, bool shell471, std::uint32_t restoreFromTrayMessage,
                  std::uint32_t multiplexMessage);

// The default button table: the six player commands in slots 0 to 5 (the
// first five to the plug-in host's window class, Activate to
// `playerWindowClass`) and two empty gaps in slots 6 and 7.
void WriteDefaultButtons(SharedBlock& block, std::string_view playerWindowClass);
void WriteMetrics(SharedBlock& block, const Metrics& metrics);

// Hook handles by kind 1 to 4; other kinds read 0 and are not written.
[[nodiscard]] std::uint32_t GetHook(const SharedBlock& block, int kind);
void SetHook(SharedBlock& block, int kind, std::uint32_t handle);

// The menu-window list (the caller holds the block's mutex). Adding a window
// already listed changes nothing; a full list takes no more (false).
bool AddMenuWindow(SharedBlock& block, std::uint32_t window, std::uint32_t process);
// Takes out the entries of `window` or, when it is nullopt, every entry of
// `process`, each by moving the last entry into its place; the windows taken out.
[[nodiscard]] std::vector<std::uint32_t>
TakeMenuWindows(SharedBlock& block, std::optional<std::uint32_t> window, std::uint32_t process);

// The caption strip of a top-level window, relative to its top-left corner.
struct Strip {
    std::int32_t left, top, right, bottom;
};

struct WindowFacts {
    std::uint32_t style;
    std::uint32_t exStyle;
    bool hasParent;
    bool excludedClass; // of the one class that gets no buttons
    std::int32_t width; // of the window rectangle
};

[[nodiscard]] std::optional<Strip> ButtonStrip(const SharedBlock& block, const WindowFacts& window);
// The place of a visible slot in the strip: its number less the collapsed
// slots below it.
[[nodiscard]] int PlaceOf(const SharedBlock& block, int slot);
// The slot under the screen point (x, y) of a window whose top-left corner is
// (left, top); -1 outside the strip. It may name an invisible slot (a gap).
[[nodiscard]] int HitTest(const SharedBlock& block, const Strip& strip, std::int32_t left, std::int32_t top,
                          std::int32_t x, std::int32_t y);
// The rectangle a slot's button is drawn in, relative to the window.
[[nodiscard]] Strip ButtonRect(const SharedBlock& block, const Strip& strip, int slot);

// Whether a press on the slot counts on a window (foreground: the window is the foreground one).
[[nodiscard]] bool PressCounts(const SharedBlock& block, int slot, bool foreground);

} // namespace hook

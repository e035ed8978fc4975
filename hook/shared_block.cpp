#include "hook/shared_block.h"

#include "core/messages.h"

#include <algorithm>
#include <cstring>

namespace hook {

namespace {

constexpr std::uint32_t kWmCommand = 0x0111;
constexpr char kPluginHostClass[] = "TPluginsManagerWindow";

void SetClass(CaptionButton& b, std::string_view name) {
    std::memset(b.targetClass, 0, sizeof b.targetClass);
    std::memcpy(b.targetClass, name.data(), std::min(name.size(), sizeof b.targetClass - 1));
}

bool Collapsed(const CaptionButton& b) {
    return !b.visible && b.collapse;
}

} // namespace

void InitNewBlock(SharedBlock& block, bool windowsNT, bool shell471, std::uint32_t restoreFromTrayMessage,
                  std::uint32_t multiplexMessage) {
    block.windowsNT = windowsNT ? 1 : 0;
    block.shell471 = shell471 ? 1 : 0;
    std::fill(std::begin(block.hooks), std::end(block.hooks), 0u);
    block.reservedCount = 0;
    block.menuWindowCount = 0;
    block.reserved4324[0] = block.reserved4324[1] = 0;
    block.windowToMinimise = 0;
    block.reserved4332[0] = block.reserved4332[1] = 0;
    block.reserved4340 = 0;
    block.lastActive = 0;
    block.options[0] = 1;
    block.options[1] = 1;
    block.options[2] = 0;
    block.options[3] = 0;
    block.restoreFromTrayMessage = restoreFromTrayMessage;
    block.multiplexMessage = multiplexMessage;
}

void WriteDefaultButtons(SharedBlock& block, std::string_view playerWindowClass) {
    for (std::size_t n = 0; n < kSlotCount; ++n) {
        CaptionButton& b = block.buttons[n];
        b.visible = 1;
        b.twoFaces = 0;
        if (n < 6) {
            // The collapse flag stays as the block holds it.
            b.activeWindowOnly = 1;
            b.foregroundOnly = 1;
            b.targetKind = 1;
            b.targetWindow = 0;
            SetClass(b, n < 5 ? std::string_view(kPluginHostClass) : playerWindowClass);
            b.message = n < 5 ? kWmCommand : WM_ZUL_ACTIVATE; // the player's site to the front
            b.wParam = n < 5 ? 40044 + std::uint32_t(n) : 0;
            b.lParam = 0;
            b.command = kFirstSlotCommand + 0x10 * std::uint32_t(n);
        } else {
            b.visible = 0;
            b.collapse = 0;
            b.command = 0;
        }
    }
}

void WriteMetrics(SharedBlock& block, const Metrics& m) {
    block.cxSize = m.cxSize;
    block.cySize = m.cySize;
    block.cxFrame = m.cxFrame;
    block.cyFrame = m.cyFrame;
    block.cxDlgFrame = m.cxDlgFrame;
    block.cyDlgFrame = m.cyDlgFrame;
}

std::uint32_t GetHook(const SharedBlock& block, int kind) {
    return kind >= 1 && kind <= 4 ? block.hooks[kind - 1] : 0;
}

void SetHook(SharedBlock& block, int kind, std::uint32_t handle) {
    if (kind >= 1 && kind <= 4) block.hooks[kind - 1] = handle;
}

bool AddMenuWindow(SharedBlock& block, std::uint32_t window, std::uint32_t process) {
    const std::uint32_t count = std::min<std::uint32_t>(block.menuWindowCount, kMenuWindowMax);
    for (std::uint32_t i = 0; i < count; ++i)
        if (block.menuWindows[i].window == window) return true;
    if (count >= kMenuWindowMax) return false;
    block.menuWindows[count] = {window, process};
    block.menuWindowCount = count + 1;
    return true;
}

std::vector<std::uint32_t> TakeMenuWindows(SharedBlock& block, std::optional<std::uint32_t> window,
                                           std::uint32_t process) {
    std::vector<std::uint32_t> taken;
    std::uint32_t count = std::min<std::uint32_t>(block.menuWindowCount, kMenuWindowMax);
    for (std::uint32_t i = 0; i < count;) {
        const MenuWindow& e = block.menuWindows[i];
        if (window ? e.window == *window : e.process == process) {
            taken.push_back(e.window);
            block.menuWindows[i] = block.menuWindows[--count];
            continue; // the moved entry is examined in its new place
        }
        ++i;
    }
    block.menuWindowCount = count;
    return taken;
}

std::optional<Strip> ButtonStrip(const SharedBlock& block, const WindowFacts& w) {
    if (w.hasParent) return std::nullopt;
    const bool sizable = (w.style & 0x00C60000u) == 0x00C60000u;
    if (!sizable && !((w.style & 0x00C20000u) == 0x00C20000u && (w.exStyle & 0x180u) == 0x100u))
        return std::nullopt;
    if (w.excludedClass) return std::nullopt;
    const std::int32_t frameX = sizable ? block.cxFrame : block.cxDlgFrame;
    const std::int32_t frameY = sizable ? block.cyFrame : block.cyDlgFrame;
    std::int32_t n = std::int32_t(kSlotCount);
    for (const CaptionButton& b : block.buttons)
        if (Collapsed(b)) --n;
    const std::int32_t icon = (w.style & 0x00080000u) ? 1 : 0;
    if (std::int64_t(icon + 3 + n) * block.cxSize >= w.width) return std::nullopt;
    Strip s;
    s.left = w.width - (3 + n) * block.cxSize - frameX;
    s.top = frameY;
    s.right = w.width - 3 * block.cxSize - frameX;
    s.bottom = frameY + block.cySize;
    return s;
}

int PlaceOf(const SharedBlock& block, int slot) {
    int p = slot;
    for (int i = 0; i < slot && i < int(kSlotCount); ++i)
        if (Collapsed(block.buttons[i])) --p;
    return p;
}

int HitTest(const SharedBlock& block, const Strip& strip, std::int32_t left, std::int32_t top, std::int32_t x,
            std::int32_t y) {
    if (x < left + strip.left || x >= left + strip.right || y < top + strip.top || y >= top + strip.bottom)
        return -1;
    if (block.cxSize <= 0) return -1;
    int k = (x - left - strip.left) / block.cxSize;
    for (int i = 0; i <= k && i < int(kSlotCount); ++i)
        if (Collapsed(block.buttons[i])) ++k;
    return k;
}

Strip ButtonRect(const SharedBlock& block, const Strip& strip, int slot) {
    const int p = PlaceOf(block, slot);
    return {strip.left + p * block.cxSize + 2, strip.top + 2, strip.left + (p + 1) * block.cxSize,
            strip.bottom - 2};
}

bool PressCounts(const SharedBlock& block, int slot, bool foreground) {
    if (slot < 0 || slot >= int(kSlotCount)) return false;
    const CaptionButton& b = block.buttons[slot];
    if (!b.visible) return false;
    return foreground || !(b.activeWindowOnly && b.foregroundOnly);
}

} // namespace hook

#include "browser/browser_clipboard_win.h"

#include <cstring>

namespace {

HGLOBAL TextBlock(const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    if (!block) return nullptr;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    return block;
}

} // namespace

UINT BrowserClipboardFormat() {
    static const UINT format = RegisterClipboardFormatA(zul::browser::kBrowserClipboardFormat);
    return format;
}

bool WriteBrowserClipboard(const zul::browser::BrowserClipboardTexts& texts) {
    const UINT format = BrowserClipboardFormat();
    HGLOBAL list = TextBlock(texts.list);
    HGLOBAL plain = TextBlock(texts.plain);
    if (!format || !list || !plain || !OpenClipboard(nullptr)) {
        if (list) GlobalFree(list);
        if (plain) GlobalFree(plain);
        return false;
    }
    // A block the clipboard took belongs to the system; one it refused is ours.
    const bool listSet = SetClipboardData(format, list) != nullptr;
    if (!listSet) GlobalFree(list);
    const bool plainSet = SetClipboardData(CF_TEXT, plain) != nullptr;
    if (!plainSet) GlobalFree(plain);
    CloseClipboard();
    return listSet && plainSet;
}

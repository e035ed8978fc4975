#include "testkit/input_win.h"

#include "testkit/process_win.h"

#include <shlobj.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace zul::testkit {

::testing::AssertionResult Xdotool(const std::string& arguments, Bound bound) {
    // Wine starts a program of the host when given its path on the Z: drive,
    // but hands back no handle to wait on: xdotool says it is done by making
    // a marker file once its input has gone to the X server, and ends by itself.
    // Process ids repeat across wineservers (several test screens, several
    // checkouts), so the marker also carries the test's name and the time.
    static std::atomic<int> serial{0};
    std::string test;
    if (const char* prefix = std::getenv("ZUL_TEST_NAME_PREFIX"))
        for (const char c : std::string_view(prefix))
            test += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    const std::string marker = "/tmp/zul-xdotool-" + test + "-" + std::to_string(GetCurrentProcessId()) +
                               "-" + std::to_string(GetTickCount64()) + "-" + std::to_string(serial++);
    const std::filesystem::path seen = "Z:" + marker;
    std::error_code ec;
    std::filesystem::remove(seen, ec);
    Process xdo;
    if (!xdo.Start("Z:\\usr\\bin\\xdotool", arguments + " exec --sync touch " + marker,
                   std::filesystem::current_path()))
        return ::testing::AssertionFailure() << "xdotool " << arguments << ": could not start";
    auto done =
        WaitUntil([&] { return std::filesystem::exists(seen, ec); }, bound, "xdotool " + arguments + " done");
    std::filesystem::remove(seen, ec);
    return done;
}

ClipboardOwner::ClipboardOwner()
    : window_(
          CreateWindowA("STATIC", "clipboard owner", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)) {}
ClipboardOwner::~ClipboardOwner() {
    if (window_) DestroyWindow(window_);
}

// The clipboard is open to one window at a time, and the program under test
// opens it too (to see what it could paste): it is asked again until it opens.
::testing::AssertionResult ClipboardOwner::Open() {
    return WaitUntil([&] { return OpenClipboard(window_) != FALSE; }, kStepBound, "the clipboard open");
}

::testing::AssertionResult ClipboardOwner::Empty() {
    if (auto open = Open(); !open) return open;
    EmptyClipboard();
    CloseClipboard();
    return ::testing::AssertionSuccess();
}
::testing::AssertionResult ClipboardOwner::PutFiles(const std::vector<std::string>& files) {
    std::wstring names;
    for (const std::string& f : files)
        names += std::wstring(f.begin(), f.end()) + L'\0';
    names += L'\0';
    const SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!data) return ::testing::AssertionFailure() << "GlobalAlloc";
    auto* drop = static_cast<DROPFILES*>(GlobalLock(data));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::wmemcpy(reinterpret_cast<wchar_t*>(drop + 1), names.data(), names.size());
    GlobalUnlock(data);
    if (auto open = Open(); !open) {
        GlobalFree(data);
        return open;
    }
    EmptyClipboard();
    const bool set = SetClipboardData(CF_HDROP, data) != nullptr;
    CloseClipboard();
    if (!set) {
        GlobalFree(data);
        return ::testing::AssertionFailure() << "SetClipboardData";
    }
    return ::testing::AssertionSuccess();
}

std::string KeysFor(const std::string& text) {
    std::string keys = "key";
    for (char c : text) {
        const char* name = c == ':'    ? "colon"
                           : c == '/'  ? "slash"
                           : c == '.'  ? "period"
                           : c == '-'  ? "minus"
                           : c == '_'  ? "underscore"
                           : c == '?'  ? "question"
                           : c == '='  ? "equal"
                           : c == '\\' ? "backslash"
                           : c == ' '  ? "space"
                                       : nullptr;
        keys += " ";
        keys += name ? std::string(name) : std::string(1, c);
    }
    return keys;
}

} // namespace zul::testkit

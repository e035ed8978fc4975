#include "audio/playback_testkit_win.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace zul::audio::testkit {

bool PumpUntil(const std::function<bool()>& cond, DWORD boundMs, DWORD sliceMs) {
    const DWORD start = GetTickCount();
    while (!cond()) {
        if (GetTickCount() - start > boundMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, sliceMs, QS_ALLINPUT);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    return true;
}

void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

std::string WinePath(const std::string& unixPath) {
    std::string win = "Z:" + unixPath;
    for (char& c : win)
        if (c == '/') c = '\\';
    return win;
}

std::vector<std::int16_t> ReadPcm(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

PlaybackChain& PlaybackChain::Get() {
    // Never destroyed: the player thread and the decoder outlive every test.
    static PlaybackChain* chain = new PlaybackChain;
    return *chain;
}

PlaybackChain::PlaybackChain() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &PlaybackChain::ListenerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PlaybackChainListener";
    RegisterClassA(&wc);
    listener_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrA(listener_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    sfx_ = std::make_unique<TISFX>().release();
    front_ = std::make_unique<TAudioPlayer>(nullptr, false).release();
    thread_ = std::make_unique<TAudioPlayerThread>(front_).release();
    front_->AddListenerWindow(listener_);
}

LRESULT CALLBACK PlaybackChain::ListenerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<PlaybackChain*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (msg == WM_PLAYER_NOTIFY && self) {
        Note n{static_cast<int>(wp), {0, 0, 0}, GetTickCount()};
        if ((wp == kNotifyStarted || wp == kNotifyPosition) && lp)
            std::memcpy(n.time.data(), reinterpret_cast<const void*>(lp), 3);
        self->notes_.push_back(n);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

int PlaybackChain::Count(int code) const {
    int n = 0;
    for (const auto& x : notes_) n += x.code == code;
    return n;
}

Note PlaybackChain::First(int code) const {
    for (const auto& x : notes_)
        if (x.code == code) return x;
    return Note{-1, {0, 0, 0}, 0};
}

bool PlaybackChain::WaitCode(int code, DWORD boundMs) {
    return PumpUntil([&] { return Count(code) > 0; }, boundMs);
}

}  // namespace zul::audio::testkit

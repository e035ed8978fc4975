// What the playback tests and the playback benchmark share: the program's
// playback chain built once per process, a listener window that records the
// chain's notifications, a bounded message pump, and the paths and raw PCM of
// the media that audio/testdata/make_media.sh makes with sox and lame.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio_player_win.h"
#include "audio/mpeg_player_win.h"
#include "audio/player_text.h"
#include "audio/player_thread_win.h"
#include "audio/sfx_win.h"

namespace zul::audio::testkit {

// Pumps the calling thread's messages until cond holds (true) or the bound
// passes (false); looks again at least every sliceMs.
bool PumpUntil(const std::function<bool()>& cond, DWORD boundMs, DWORD sliceMs = 10);
void PumpFor(DWORD ms);

// A Unix path as a program under Wine reaches it: through drive Z:.
[[nodiscard]] std::string WinePath(const std::string& unixPath);

// A raw file of 16-bit little-endian samples.
[[nodiscard]] std::vector<std::int16_t> ReadPcm(const std::string& path);

// One notification the chain sent to its listener.
struct Note {
    int code;
    PlayTime time;  // for started and position ticks
    DWORD tick;
};

// The effects engine, the front player and its player thread, once per process
// as in the program, with a listener window registered on the front player.
// Built on first use on the calling thread, whose messages must be pumped;
// lives until the process ends (the decoder library's threads may reach it).
class PlaybackChain {
public:
    static PlaybackChain& Get();

    TISFX& Sfx() { return *sfx_; }
    TAudioPlayer& Front() { return *front_; }
    TAudioPlayerThread& Thread() { return *thread_; }
    TMPEGPlayer* Mpeg() { return static_cast<TMPEGPlayer*>(front_->PlayerOfKind(kKindMpeg)); }
    [[nodiscard]] HWND Listener() const { return listener_; }

    // Plays one location through the player thread, as the library views do.
    void Play(const std::string& location) { thread_->PostOpenList(location, true, nullptr); }

    std::vector<Note>& Notes() { return notes_; }
    [[nodiscard]] int Count(int code) const;
    // The first notification of a code; code -1 when there is none.
    [[nodiscard]] Note First(int code) const;
    // Pumps until a notification of the code has come; bounded.
    bool WaitCode(int code, DWORD boundMs = 15000);

private:
    PlaybackChain();
    static LRESULT CALLBACK ListenerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

    HWND listener_ = nullptr;
    TISFX* sfx_ = nullptr;
    TAudioPlayer* front_ = nullptr;
    TAudioPlayerThread* thread_ = nullptr;
    std::vector<Note> notes_;
};

}  // namespace zul::audio::testkit

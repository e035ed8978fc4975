// What the playback tests and the playback benchmark share: the program's
// playback chain built once per process, a listener window that records the
// chain's notifications, and a second user whose real ZULServer.exe shares
// songs. The media are made by audio/testdata/make_media.sh with sox and lame.
#pragma once

#include "testkit/zulserver_win.h" // before windows.h: it brings winsock2.h
#include "testkit/sound.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_player_win.h"
#include "audio/mpeg_player_win.h"
#include "audio/player_text.h"
#include "audio/player_thread_win.h"
#include "audio/sfx_win.h"
#include "testkit/process_win.h"
#include "testkit/windows_win.h"

class TMFilesBuffer;

namespace zul::audio::testkit {

using zul::testkit::Bound;
using zul::testkit::PumpUntil;

// A Unix path as a program under Wine reaches it: through drive Z:.
[[nodiscard]] std::string WinePath(const std::string& unixPath);

// A file that audio/testdata/make_media.sh made (in <build>/audio-testdata),
// as the test reaches it and as the program under Wine reaches it.
[[nodiscard]] std::string TestData(const char* name);
[[nodiscard]] std::string Media(const char* name);

using zul::testkit::DropSilentFrames;
using zul::testkit::ReadPcm;

// One notification the chain sent to its listener.
struct Note {
    int code;
    PlayTime time; // for started and position ticks
    DWORD tick;
};

// The effects engine, the front player and its player thread, once per process
// as in the program, with a listener window registered on the front player.
// Built on first use on the calling thread, whose messages must be pumped;
// lives until the process ends (the decoder library's threads may reach it).
// The chain's opener is installed for the players as the program does it.
class PlaybackChain {
  public:
    static PlaybackChain& Get();

    TISFX& Sfx() { return *sfx_; }
    TAudioPlayer& Front() { return *front_; }
    TAudioPlayerThread& Thread() { return *thread_; }
    TMPEGPlayer* Mpeg() { return static_cast<TMPEGPlayer*>(front_->PlayerOfKind(kKindMpeg)); }
    [[nodiscard]] HWND Listener() const { return listener_; }
    // The media-location opener the chain's players read through, as the
    // program installs it; its program folder is a folder of the process's own.
    TMFilesBuffer& Buffer() { return *buffer_; }

    // Plays one location through the player thread, as the downloader and the preview do.
    void Play(const std::string& location) { (void)thread_->PostPlayLocations({location}, true); }

    std::vector<Note>& Notes() { return notes_; }
    [[nodiscard]] int Count(int code) const;
    // The first notification of a code; code -1 when there is none.
    [[nodiscard]] Note First(int code) const;
    // Pumps until a notification of the code has come; bounded.
    [[nodiscard]] ::testing::AssertionResult WaitCode(int code, Bound bound = Bound{15000});
    // Plays one location to its end and gives what the capture device got
    // (the test's capture file, emptied first): the whole song, as long as its
    // start notification said. The list step past the song is awaited too, so
    // nothing of this play is still to come.
    [[nodiscard]] std::vector<std::int16_t> PlayAndCapture(const std::string& location);
    // Pumps until every notification posted to the listener so far has been
    // recorded.
    [[nodiscard]] ::testing::AssertionResult Drain() { return zul::testkit::DrainMessages(); }

  private:
    PlaybackChain();
    static LRESULT CALLBACK ListenerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

    HWND listener_ = nullptr;
    TISFX* sfx_ = nullptr;
    TAudioPlayer* front_ = nullptr;
    TAudioPlayerThread* thread_ = nullptr;
    TMFilesBuffer* buffer_ = nullptr;
    std::vector<Note> notes_;
};

using zul::testkit::ToneLevel;

// A second user on loopback: a real ZULServer.exe in a program folder of its
// own, listening on address:port and sharing the list "Music"; this process
// is set up as the user who knows it as the network link "Srv" (program
// folder with Net.inf, peer port, no proxy). Everything is undone when it goes.
class SharingServer {
  public:
    SharingServer(std::string address, int port);
    ~SharingServer();
    SharingServer(const SharingServer&) = delete;
    SharingServer& operator=(const SharingServer&) = delete;

    // Copies a file into the shared list; its network path.
    std::string Share(const std::string& file, const std::string& name);
    // The network path of a file below the server's Lists folder, shared or not.
    [[nodiscard]] std::string NetworkPath(const std::string& belowLists) const;
    [[nodiscard]] std::string ListsFolder() const;
    // Starts the server from its folder; true once it listens.
    [[nodiscard]] ::testing::AssertionResult Start();

  private:
    zul::testkit::ProgramFolder server_{"share"};
    zul::testkit::ScratchDir client_{"user"};
    zul::testkit::ServerProgram program_;
};

} // namespace zul::audio::testkit

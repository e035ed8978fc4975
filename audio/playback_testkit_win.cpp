#include "audio/playback_testkit_win.h"

#include "audio/files_opener_win.h"
#include "net/files_buffer_win.h"
#include "net/peer_fetch_win.h"
#include "net/peer_socket_win.h"
#include "playlist/library_env.h"
#include "playlist/plist.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/threads_win.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace zul::audio::testkit {

std::string TestData(const char* name) {
    const char* bin = std::getenv("ZUL_BINARY_DIR");
    return std::string(bin ? bin : ".") + "/audio-testdata/" + name;
}

std::string Media(const char* name) {
    return WinePath(TestData(name));
}

std::string WinePath(const std::string& unixPath) {
    std::string win = "Z:" + unixPath;
    for (char& c : win)
        if (c == '/') c = '\\';
    return win;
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
    listener_ =
        CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrA(listener_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The opener's cache lives in a program folder of this process's own.
    const auto folder =
        std::filesystem::temp_directory_path() / ("zul-audio-chain-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    buffer_ = std::make_unique<TMFilesBuffer>(folder.string(), zul::net::CacheSettings{}).release();
    zul::audio::InstallFilesBufferOpener(buffer_);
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
    for (const auto& x : notes_)
        n += x.code == code;
    return n;
}

Note PlaybackChain::First(int code) const {
    for (const auto& x : notes_)
        if (x.code == code) return x;
    return Note{-1, {0, 0, 0}, 0};
}

::testing::AssertionResult PlaybackChain::WaitCode(int code, Bound bound) {
    return PumpUntil([&] { return Count(code) > 0; }, bound, "notification " + std::to_string(code));
}

std::vector<std::int16_t> PlaybackChain::PlayAndCapture(const std::string& location) {
    std::error_code ec;
    std::filesystem::remove(zul::testkit::CaptureFile(), ec);
    notes_.clear();
    Play(location);
    EXPECT_TRUE(WaitCode(kNotifyStarted));
    EXPECT_TRUE(WaitCode(kNotifyItemEnded, Bound{30000}));
    // The step past the last item reports the list's end (cannot play, then
    // the end once more): nothing of this play is left to come.
    EXPECT_TRUE(PumpUntil([&] { return Count(kNotifyItemEnded) >= 2; }, Bound{15000}, "the list's end"));
    // The end is announced once the device took the last buffer; the capture
    // has it once the song's whole length (stereo, 16 bits) is in.
    const std::uintmax_t bytes = zul::audio::HMSToSeconds(First(kNotifyStarted).time) * 44100u * 4u;
    EXPECT_TRUE(PumpUntil(
        [&] {
            std::error_code e;
            const auto size = std::filesystem::file_size(zul::testkit::CaptureFile(), e);
            return !e && size >= bytes;
        },
        Bound{15000}, "the whole song in the capture file"))
        << std::filesystem::file_size(zul::testkit::CaptureFile(), ec) << " of " << bytes;
    return ReadPcm(zul::testkit::CaptureFile());
}

// ------------------------------------------------------------ sharing server

SharingServer::SharingServer(std::string address, int port) : program_(server_.Path(), address, port) {
    zul::testkit::EnsureThreadRegistry();
    zul::testkit::StartWinsock();
    zul::testkit::WriteFile(client_ / "Lists" / "Net.inf", "[Network Links]\r\nSrv=" + address + "\r\n");
    plist::SetProgramFolder(client_.str());
    // The link table's lookup, as the program installs it at start-up.
    zul::net::SetLinkAddressSource(&GetNetworkLinkAddress);
    zul::net::SetPeerPort(port);
    zul::net::SetSocksSettingsSource([] { return zul::net::SocksSettings{}; });
    zul::testkit::WriteSharingServer(server_.Path(), address, port);
}

SharingServer::~SharingServer() {
    (void)program_.Quit();
    zul::net::SetSocksSettingsSource(nullptr);
    zul::net::SetPeerPort(2332);
    zul::net::SetLinkAddressSource(nullptr);
    plist::SetProgramFolder("");
}

std::string SharingServer::ListsFolder() const {
    return (server_ / "Lists").string();
}

std::string SharingServer::NetworkPath(const std::string& belowLists) const {
    return ".\\Network\\Srv\\" + zul::testkit::ServerSpelling(server_ / "Lists") + "\\" + belowLists;
}

std::string SharingServer::Share(const std::string& file, const std::string& name) {
    std::filesystem::copy_file(file, server_ / "Lists" / "Music" / name,
                               std::filesystem::copy_options::overwrite_existing);
    return NetworkPath("Music\\" + name);
}

::testing::AssertionResult SharingServer::Start() {
    return program_.StartAndWait();
}

} // namespace zul::audio::testkit

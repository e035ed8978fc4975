#include "audio/playback_testkit_win.h"

#include "audio/files_opener_win.h"
#include "net/files_buffer_win.h"
#include "net/peer_fetch_win.h"
#include "net/peer_socket_win.h"
#include "net/peer_test_util_win.h"
#include "playlist/library_env.h"
#include "playlist/plist.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

namespace zul::audio::testkit {

void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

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

std::vector<std::int16_t> ReadPcm(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

std::vector<std::int16_t> DropSilentFrames(const std::vector<std::int16_t>& pcm) {
    std::vector<std::int16_t> out;
    out.reserve(pcm.size());
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
        if (pcm[i] == 0 && pcm[i + 1] == 0) continue;
        out.push_back(pcm[i]);
        out.push_back(pcm[i + 1]);
    }
    return out;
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

bool PlaybackChain::WaitCode(int code, DWORD boundMs) {
    return PumpUntil([&] { return Count(code) > 0; }, boundMs);
}

// ------------------------------------------------------------ sharing server

namespace {
namespace fs = std::filesystem;

void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string ScratchFolder(const char* tag) {
    std::random_device rd;
    const fs::path p = fs::temp_directory_path() / (std::string("zul-") + tag + "-" + std::to_string(rd()));
    fs::create_directories(p);
    return p.string();
}
} // namespace

SharingServer::SharingServer(std::string address, int port)
    : address_(std::move(address)), port_(port), server_(ScratchFolder("share")),
      client_(ScratchFolder("user")) {
    zul::net::testing::EnsureThreadManager();
    zul::testing::StartWinsock();
    WriteText(fs::path(client_) / "Lists" / "Net.inf", "[Network Links]\r\nSrv=" + address_ + "\r\n");
    plist::SetProgramFolder(client_);
    // The link table's lookup, as the program installs it at start-up.
    zul::net::SetLinkAddressSource(&GetNetworkLinkAddress);
    zul::net::SetPeerPort(port_);
    zul::net::SetSocksSettingsSource([] { return zul::net::SocksSettings{}; });
    const fs::path dir = server_;
    WriteText(dir / "Options.ini", "[Personal]\r\nNick=Peer\r\n[Program]\r\nVersion=1.8\r\n[Directories]\r\n"
                                   "Data Files Directory=" +
                                       server_ + "\\Data\r\n[Server]\r\nListen Address=" + address_ +
                                       "\r\nListen Port=" + std::to_string(port_) + "\r\n");
    WriteText(dir / "Lists" / "Net.inf", "[Shared Lists]\r\n1=Music\r\n");
    WriteText(dir / "Lists" / "Music" / "dirinfo.di", "[List]\r\n");
    WriteText(dir / "Lists" / "Music" / "_Music", "[List]\r\n");
}

SharingServer::~SharingServer() {
    if (process_) {
        if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
            TerminateProcess(process_, 9);
            WaitForSingleObject(process_, 15000);
        }
        CloseHandle(process_);
    }
    zul::net::SetSocksSettingsSource(nullptr);
    zul::net::SetPeerPort(2332);
    zul::net::SetLinkAddressSource(nullptr);
    plist::SetProgramFolder("");
    std::error_code ec;
    fs::remove_all(server_, ec);
    fs::remove_all(client_, ec);
}

std::string SharingServer::ListsFolder() const {
    return (fs::path(server_) / "Lists").string();
}

std::string SharingServer::NetworkPath(const std::string& belowLists) const {
    // The server names its folders in their long form, in capitals.
    char longPath[MAX_PATH] = {};
    GetLongPathNameA(ListsFolder().c_str(), longPath, MAX_PATH);
    std::string lists = longPath;
    for (auto& c : lists)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return ".\\Network\\Srv\\" + lists + "\\" + belowLists;
}

std::string SharingServer::Share(const std::string& file, const std::string& name) {
    fs::copy_file(file, fs::path(ListsFolder()) / "Music" / name, fs::copy_options::overwrite_existing);
    return NetworkPath("Music\\" + name);
}

bool SharingServer::Start() {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    const fs::path own = fs::path(server_) / "ZULServer.exe";
    std::error_code ec;
    fs::copy_file(fs::path(exe).parent_path() / "ZULServer.exe", own, fs::copy_options::skip_existing, ec);
    if (ec) return false;
    SetEnvironmentVariableA("ZUL_SERVER_MSGBOX_LOG", (fs::path(server_) / "boxes.txt").string().c_str());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = "\"" + own.string() + "\"";
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, server_.c_str(), &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    // Listening within 30 s (a busy prefix starts slowly), unless it ended.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 30000) {
        if (WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) return false;
        zul::net::TIUniSocket probe(nullptr);
        if (probe.Connect(address_.c_str(), nullptr, port_)) {
            const std::uint8_t end[4] = {12, 0, 0, 0};
            (void)probe.SendBuffer(end, 4);
            return true;
        }
        Sleep(100);
    }
    return false;
}

} // namespace zul::audio::testkit

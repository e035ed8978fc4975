#include "testkit/zulserver_win.h"

#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/windows_win.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <climits>

namespace zul::testkit {

namespace {
std::vector<std::uint8_t> Int32Bytes(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

std::vector<std::uint8_t> Int32List(std::initializer_list<std::int32_t> values) {
    std::vector<std::uint8_t> out;
    for (std::int32_t v : values) {
        const auto b = Int32Bytes(v);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}
} // namespace

RawPeer::RawPeer(const std::string& server, int port, const std::string& self) {
    StartWinsock();
    s_.reset(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in me{};
    me.sin_family = AF_INET;
    ::inet_pton(AF_INET, self.c_str(), &me.sin_addr);
    ::bind(s_.get(), reinterpret_cast<sockaddr*>(&me), sizeof me);
    DWORD timeout = 10000;
    ::setsockopt(s_.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<u_short>(port));
    ::inet_pton(AF_INET, server.c_str(), &to.sin_addr);
    connected_ = ::connect(s_.get(), reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
}

void RawPeer::Send(const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(TrySend(bytes)) << "the server closed";
}

void RawPeer::Send(std::initializer_list<std::int32_t> values) {
    Send(Int32List(values));
}

bool RawPeer::TrySend(const std::vector<std::uint8_t>& bytes) {
    return SendAll(s_.get(), bytes.data(), static_cast<int>(bytes.size()));
}

bool RawPeer::TrySend(std::initializer_list<std::int32_t> values) {
    return TrySend(Int32List(values));
}

void RawPeer::SendText(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::uint8_t> out = Int32Bytes(static_cast<std::int32_t>(text.size() + 1));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    Send(out);
}

std::string RawPeer::Recv(std::size_t n) {
    std::string out;
    while (out.size() < n) {
        char buf[65536];
        const int r =
            ::recv(s_.get(), buf, static_cast<int>(std::min<std::size_t>(sizeof buf, n - out.size())), 0);
        if (r <= 0) break;
        out.append(buf, static_cast<std::size_t>(r));
    }
    return out;
}

std::int32_t RawPeer::I32() {
    const std::string b = Recv(4);
    if (b.size() != 4) return INT32_MIN;
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

std::string RawPeer::Text() {
    const std::int32_t n = I32();
    if (n < 1 || n > 100000) return "<bad length>";
    const std::string b = Recv(static_cast<std::size_t>(n));
    return b.substr(0, b.find('\0'));
}

bool RawPeer::Closed() {
    char c;
    return ::recv(s_.get(), &c, 1, 0) == 0;
}

bool Listening(const std::string& address, int port) {
    RawPeer probe(address, port, "127.0.0.9");
    if (!probe.Connected() || !probe.TrySend({kPeerVersionCommand})) return false;
    const std::int32_t length = probe.I32(); // the version text's length, at least its zero
    if (length < 1) return false;
    (void)probe.Recv(static_cast<std::size_t>(length));
    (void)probe.TrySend({kPeerEndCommand});
    return true;
}

void WriteSharingServer(const std::filesystem::path& dir, const std::string& address, int port,
                        const std::string& nick) {
    WriteFile(dir / "Options.ini",
              "[Personal]\r\nNick=" + nick +
                  "\r\n[Program]\r\nVersion=1.8\r\n[Directories]\r\nData Files Directory=" +
                  (dir / "Data").string() + "\r\n[Server]\r\nListen Address=" + address +
                  "\r\nListen Port=" + std::to_string(port) + "\r\n");
    WriteFile(dir / "Lists" / "Net.inf", "[Shared Lists]\r\n1=Music\r\n");
    WriteFile(dir / "Lists" / "Music" / "dirinfo.di", "[List]\r\n");
    WriteFile(dir / "Lists" / "Music" / "_Music", "[List]\r\n");
}

void WriteMusicUser(const std::filesystem::path& dir, const std::string& address, int port,
                    const std::string& personal, std::initializer_list<const char*> media) {
    const std::filesystem::path from = BinaryDir() / "peerclient-media";
    std::filesystem::create_directories(dir / "Media");
    for (const char* f : media)
        std::filesystem::copy_file(from / f, dir / "Media" / f,
                                   std::filesystem::copy_options::overwrite_existing);
    WriteFile(dir / "Options.ini", "[Personal]\r\nNick=Alice\r\n" + personal +
                                       "[Directories]\r\nData Files Directory=" + (dir / "Data").string() +
                                       "\r\n[Server]\r\nListen Address=" + address +
                                       "\r\nListen Port=" + std::to_string(port) + "\r\n");
    const std::filesystem::path music = dir / "Lists" / "Music";
    WriteFile(music / "dirinfo.di", "[List]\r\n1=Best\r\n");
    WriteFile(music / "_Music", "[List]\r\n");
    WriteFile(music / "Best", "[List]\r\n1=Intro\r\n2=Long\r\n\r\n[Intro]\r\nPath=#\\Media\\a.mp3\r\n"
                              "Icon=#\\Media\\a.mp3\r\n\r\n[Long]\r\nPath=#\\Media\\b.mp3\r\n");
}

std::string ServerSpelling(const std::filesystem::path& folder) {
    char longPath[MAX_PATH] = {};
    ::GetLongPathNameA(folder.string().c_str(), longPath, MAX_PATH);
    std::string s = longPath;
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

ServerProgram::ServerProgram(std::filesystem::path dir, std::string address, int port)
    : dir_(std::move(dir)), address_(std::move(address)), port_(port) {}

ServerProgram::~ServerProgram() {
    if (process_.Started() && process_.Running()) (void)Quit();
}

std::optional<DWORD> ServerProgram::Quit(Bound bound) {
    // The tray window comes a moment after the port opens.
    HWND tray = nullptr;
    (void)WaitUntil([&] { return Exited() || (tray = TopWindowOf(Pid(), kServerWindowClass)) != nullptr; },
                    bound, "the server's tray window");
    if (tray) ::PostMessageA(tray, WM_QUIT, 0, 0);
    if (const auto code = process_.WaitExit(bound)) return code;
    process_.Kill();
    return std::nullopt;
}

bool ServerProgram::Start(const EnvChanges& env) {
    std::error_code ec;
    std::filesystem::copy_file(BinDir() / "ZULServer.exe", dir_ / "ZULServer.exe",
                               std::filesystem::copy_options::skip_existing, ec);
    if (ec) return false;
    EnvChanges all{{"ZUL_SERVER_MSGBOX_LOG", (dir_ / "boxes.txt").string()}};
    all.insert(all.end(), env.begin(), env.end());
    return process_.Start(dir_ / "ZULServer.exe", "", dir_, all);
}

::testing::AssertionResult ServerProgram::WaitListening(Bound bound) {
    const std::string what = "ZULServer.exe listening on " + address_ + ":" + std::to_string(port_);
    auto result = WaitUntil([&] { return Exited() || Listening(address_, port_); }, bound, what);
    if (result && Exited())
        return ::testing::AssertionFailure() << "ZULServer.exe ended; its boxes: " << Boxes();
    if (!result) result << "; its boxes: " << Boxes();
    return result;
}

::testing::AssertionResult ServerProgram::StartAndWait() {
    if (!Start()) return ::testing::AssertionFailure() << "ZULServer.exe did not start in " << dir_.string();
    return WaitListening();
}

std::string ServerProgram::Boxes() const {
    return ReadAll(dir_ / "boxes.txt");
}

} // namespace zul::testkit

#include "server/server_program_win.h"

#include "core/random_index.h"
#include "core/util/ini_image.h"
#include "playlist/library_env.h"
#include "net/netclient_options.h"
#include "playlist/reg_ids.h"
#include "server/active_thread_win.h"
#include "server/library_browse.h"
#include "server/server_messages.h"
#include "server/share_paths.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace zulserver {

namespace {

std::uint64_t WriteStamp(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a{};
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return 0;
    return (static_cast<std::uint64_t>(a.ftLastWriteTime.dwHighDateTime) << 32 |
            a.ftLastWriteTime.dwLowDateTime) ^
           a.nFileSizeLow;
}

bool FileExists(const std::string& path) {
    const DWORD a = ::GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Upper(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

int IntOr(const std::string& text, int def) {
    if (text.empty()) return def;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return (end && *end == 0 && v > 0 && v < 0x7FFFFFFF) ? static_cast<int>(v) : def;
}

// The tests that must see a song arrive while it plays stretch the file
// command's blocks apart with ZUL_SERVER_BLOCK_PAUSE (milliseconds, at most
// 2000); without it the sessions keep their own pause.
peer::SessionConfig Sessions() {
    peer::SessionConfig cfg;
    char text[16] = {};
    const DWORD n = ::GetEnvironmentVariableA("ZUL_SERVER_BLOCK_PAUSE", text, sizeof text);
    if (n > 0 && n < sizeof text) {
        const int ms = IntOr(text, 0);
        if (ms > 0 && ms <= 2000) cfg.block_pause = peer::Millis{ms};
    }
    return cfg;
}

} // namespace

int ServerMessageBox(void* owner, const std::string& text, const std::string& caption, unsigned flags) {
    char log[MAX_PATH] = {};
    if (::GetEnvironmentVariableA("ZUL_SERVER_MSGBOX_LOG", log, sizeof log) > 0) {
        if (std::FILE* f = std::fopen(log, "ab")) {
            std::fprintf(f, "%s|%s\n", caption.c_str(), text.c_str());
            std::fclose(f);
        }
        return IDOK;
    }
    return ::MessageBoxA(static_cast<HWND>(owner), text.c_str(), caption.c_str(), flags);
}

std::string ProgramFolderOfModule() {
    char path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    char longPath[MAX_PATH] = {};
    const DWORD m = ::GetLongPathNameA(path, longPath, MAX_PATH);
    std::string full = (m > 0 && m < MAX_PATH) ? longPath : path;
    const auto slash = full.find_last_of('\\');
    if (slash != std::string::npos) full.resize(slash);
    return Upper(full);
}

// The server only reads Options.ini: one image, read again when the file
// changes. It does not take the options store's shared event: an event left
// taken by a killed process would stall every request for 15 s.
struct ServerProgram::OptionsCache {
    std::string path;
    std::mutex mu;
    std::unique_ptr<TMemIniFile> image;
    std::uint64_t stamp = 0;

    std::string Read(const std::string& section, const std::string& key) {
        std::lock_guard<std::mutex> lock(mu);
        const std::uint64_t now = WriteStamp(path);
        if (!image || now != stamp) {
            image = std::make_unique<TMemIniFile>(path);
            stamp = now;
        }
        return image->ReadString(section, key, "");
    }
};

ServerProgram::ServerProgram(std::string program_folder)
    : program_folder_(std::move(program_folder)), options_(std::make_shared<OptionsCache>()) {
    options_->path = program_folder_ + "\\Options.ini";
    data_folder_ = Option("Directories", "Data Files Directory");
    // The library model reads the same Lists folder as ZULPlayer, with the same folders for "#" and "$".
    plist::SetProgramFolder(program_folder_);
    auto& hooks = plist::Hooks();
    hooks.dataFilesSetting = [folder = data_folder_] { return folder; };
    hooks.randomIndex = [](int n) { return GetRandomIndex(n); };
    LibraryBrowse::Env env;
    env.lists_dir = ListsDir();
    env.option = [this](const std::string& s, const std::string& k) { return Option(s, k); };
    env.is_name_server = [this] { return registry_ != nullptr; };
    env.random_index = [](int n) { return GetRandomIndex(n); };
    library_ = std::make_unique<LibraryBrowse>(std::move(env), access_);
    // Proxy settings, the central server's host and the user record come from
    // this program's own reading of Options.ini.
    netopt::SetReader(
        [cache = options_](const std::string& s, const std::string& k) { return cache->Read(s, k); });
}

ServerProgram::~ServerProgram() {
    active_thread_.reset();
    server_.reset(); // connections end before the database and the handlers they use
    netopt::SetReader(nullptr);
}

void ServerProgram::StartActiveThread() {
    if (active_thread_) return;
    reg_ids_ = std::make_shared<TRegIDs>();
    active_thread_ = std::make_unique<TActiveThread>(reg_ids_);
}

std::string ServerProgram::Option(const std::string& section, const std::string& key) {
    return options_->Read(section, key);
}

ListenConfig ServerProgram::Listen() {
    ListenConfig c;
    const std::string address = Option("Server", "Listen Address");
    if (!address.empty()) c.address = address;
    c.port = static_cast<std::uint16_t>(IntOr(Option("Server", "Listen Port"), peer::kDefaultPort) & 0xFFFF);
    c.max_connections = IntOr(Option("Server", "Max Connections"), c.max_connections);
    c.max_per_address = IntOr(Option("Server", "Max Connections Per Address"), c.max_per_address);
    return c;
}

bool ServerProgram::Start() {
    ::CreateDirectoryA(ListsDir().c_str(), nullptr);
    if (!FileExists(NetInfPath())) {
        const HANDLE h = ::CreateFileA(NetInfPath().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
    if (Upper(Option("Server", "Address Server")) == "YES")
        registry_ = std::make_unique<regdb::TIRegistrationBuffer>(program_folder_ + "\\Registrants");
    server_ = std::make_unique<NetShareMan>(Listen(), *this, Sessions());
    if (!server_->Open()) {
        server_.reset();
        return false;
    }
    return true;
}

peer::BrowseHandler* ServerProgram::Browse() {
    return library_.get();
}

void ServerProgram::StopProcessors() {
    stopping_ = true;
    if (server_) server_->StopProcessors();
}

void ServerProgram::ControlNumberAlarm(std::int32_t count, const std::string& address) {
    // Shown by the tray window's thread: a connection never waits on a box,
    // and nothing is locked while it is open.
    const std::string text = "Somebody tryes to breake the security of your registration database!!!\r\n"
                             "This criminal uses IP address:" +
                             address;
    (void)count;
    HWND w = static_cast<HWND>(alarm_window_.load());
    if (w) {
        auto heap = std::make_unique<std::string>(text);
        if (::PostMessageA(w, WM_ZUL_SERVER_ALARM, 0, reinterpret_cast<LPARAM>(heap.get())))
            (void)heap.release();
    } else {
        ServerMessageBox(nullptr, text, "Attansion!!!", MB_OK);
    }
}

std::optional<std::string> ServerProgram::ServedFile(const std::string& requested, const std::string& peer) {
    return library_->ServedFile(requested, peer);
}

} // namespace zulserver

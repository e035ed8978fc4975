// Test streaming player plug-in, built twice: as RAPLUG.DLL (kind "RA") and
// as NSPLUG.DLL (kind "NS"), ZUL_STREAM_KIND telling which. It plays WAV
// clips: local files, and http:// locations, which it fetches whole into a
// file of its own in the temporary folder when they are opened (a stream of
// the test servers is short). A thread of its own tells the player that it contacts the
// source, opened it and buffers (0, 50, 100 percent), then writes the PCM to
// the file ZUL_STREAM_OUT names (appended, as a sound card would take it),
// reporting the position and the clip's length after each tenth of a second,
// and the end of the clip. With ZUL_STREAM_PACED=1 it plays at the pace of
// the sound. Every call is logged to ZUL_PLUGIN_LOG as "<kind> <what>".
//
// ZUL_STREAM_FAULT names one operation ("open", "play", "title", "position",
// "volume") that writes through a null pointer when called.
//
// PluginInstall logs the folder it is given and the files in it, and answers
// -1 when the folder holds a file named "refuse-install".
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "audio/plugin_abi.h"
#include "audio/testplugins/plugin_log_win.h"
#include "audio/testplugins/wave_file.h"

#ifndef ZUL_STREAM_KIND
#error ZUL_STREAM_KIND names the kind
#endif

namespace {

const std::string kKind = ZUL_STREAM_KIND;

void Log(const std::string& what) {
    testplugin::Log("ZUL_PLUGIN_LOG", kKind + " " + what);
}

void FaultIf(const char* operation) {
    if (testplugin::Env("ZUL_STREAM_FAULT") != operation) return;
    Log(std::string("fault ") + operation);
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

struct Plugin : StreamPlugin {
    StreamStatusCallback status = nullptr;
    void* user = nullptr;
    std::string file;     // what plays: the local file, or the fetched copy
    std::string location; // what was opened
    testplugin::Wave wave;
    int lengthMs = 0;
    HANDLE thread = nullptr;
    std::atomic<bool> stop{false}, paused{false};
    std::atomic<int> positionMs{0}, seekMs{-1};
    std::uint16_t volumeWord = 0;
    std::uint32_t volumePacked = 0;
    std::uint8_t muted = 0;
    std::mutex titleLock;
    std::string title;

    void Tell(int event, StreamStatusRecord r = {}) {
        if (status) status(user, event, &r);
    }
};

Plugin* g_plugin = nullptr;

// Fetches an http:// location whole into the file; false when it cannot be had.
bool Fetch(const std::string& url, const std::string& file) {
    if (url.rfind("http://", 0) != 0) return false;
    HINTERNET net = InternetOpenA("ZUL test stream", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!net) return false;
    bool ok = false;
    if (HINTERNET in = InternetOpenUrlA(net, url.c_str(), nullptr, 0,
                                        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0)) {
        DWORD code = 0, size = sizeof code;
        if (HttpQueryInfoA(in, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr) &&
            code == 200) {
            if (FILE* out = std::fopen(file.c_str(), "wb")) {
                char buffer[65536];
                DWORD got = 0;
                ok = true;
                while (InternetReadFile(in, buffer, sizeof buffer, &got) && got > 0)
                    ok = ok && std::fwrite(buffer, 1, got, out) == got;
                ok = std::fclose(out) == 0 && ok;
            }
        }
        InternetCloseHandle(in);
    }
    InternetCloseHandle(net);
    return ok;
}

Plugin* Self(StreamPlugin* p) {
    return static_cast<Plugin*>(p);
}

// Waits for the thread while answering messages sent to this thread: the
// thread may be inside the player's status callback, which sends to the
// window of the thread that called stop.
void Join(Plugin* p) {
    if (!p->thread) return;
    for (;;) {
        const DWORD r = MsgWaitForMultipleObjects(1, &p->thread, FALSE, 10000, QS_SENDMESSAGE);
        if (r != WAIT_OBJECT_0 + 1) break;
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(p->thread);
    p->thread = nullptr;
}

DWORD WINAPI Run(LPVOID arg) {
    auto* p = static_cast<Plugin*>(arg);
    FILE* in = std::fopen(p->file.c_str(), "rb");
    testplugin::Wave w;
    if (!in || !testplugin::ReadHeader(in, w)) {
        if (in) std::fclose(in);
        p->Tell(kStreamStopped);
        return 1;
    }
    StreamStatusRecord r{};
    const std::string contacting = "Contacting local file";
    r.statusText = contacting.c_str();
    p->Tell(kStreamContacting, r);
    r = {};
    r.text = p->location.c_str();
    p->Tell(kStreamLocationOpened, r);
    for (int percent : {0, 50, 100}) {
        r = {};
        r.percent = percent;
        p->Tell(kStreamBuffering, r);
    }
    FILE* out = nullptr;
    const std::string outPath = testplugin::Env("ZUL_STREAM_OUT");
    if (!outPath.empty()) out = std::fopen(outPath.c_str(), "ab");
    const bool paced = testplugin::Env("ZUL_STREAM_PACED") == "1";
    const int frameBytes = w.channels * 2;
    const long chunk = w.rate / 10 * frameBytes; // a tenth of a second
    std::vector<char> buffer(static_cast<std::size_t>(chunk));
    long done = static_cast<long>(static_cast<long long>(p->positionMs) * w.rate / 1000) * frameBytes;
    bool ended = false;
    while (!p->stop) {
        if (const int seek = p->seekMs.exchange(-1); seek >= 0)
            done = static_cast<long>(static_cast<long long>(seek) * w.rate / 1000) * frameBytes;
        if (p->paused) {
            Sleep(10);
            continue;
        }
        if (done >= w.dataBytes) {
            ended = true;
            break;
        }
        const long want = std::min(chunk, w.dataBytes - done);
        std::fseek(in, w.dataAt + done, SEEK_SET);
        const long got = static_cast<long>(std::fread(buffer.data(), 1, static_cast<std::size_t>(want), in));
        if (got <= 0) {
            ended = true;
            break;
        }
        if (out) {
            std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), out);
            std::fflush(out);
        }
        done += got;
        p->positionMs = static_cast<int>(static_cast<long long>(done / frameBytes) * 1000 / w.rate);
        r = {};
        r.position = p->positionMs;
        r.clipLength = p->lengthMs;
        p->Tell(kStreamPosition, r);
        if (paced) Sleep(static_cast<DWORD>(static_cast<long long>(got / frameBytes) * 1000 / w.rate));
    }
    if (out) std::fclose(out);
    std::fclose(in);
    if (ended) {
        Log("end of clip");
        p->Tell(kStreamEndOfClip);
    }
    return 0;
}

int ZUL_PLUGIN_CALL Open(StreamPlugin* self, const char* location, std::uint8_t localFile) {
    FaultIf("open");
    Plugin* p = Self(self);
    Log(std::string("open ") + location + " " + std::to_string(localFile));
    p->stop = true;
    Join(p);
    std::string path = location;
    if (!localFile) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        path = std::string(temp) + kKind + "stream.wav";
        if (!Fetch(location, path)) return -1;
        Log(std::string("fetched ") + location);
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    testplugin::Wave w;
    const bool ok = f && testplugin::ReadHeader(f, w);
    if (f) std::fclose(f);
    if (!ok) return -1;
    p->file = path;
    p->location = location;
    p->wave = w;
    p->lengthMs = static_cast<int>(static_cast<long long>(w.dataBytes) * 1000 / (w.rate * w.channels * 2));
    p->positionMs = 0;
    p->seekMs = -1;
    std::lock_guard lock(p->titleLock);
    const auto cut = p->location.find_last_of("\\/");
    p->title = "ZUL stream " + (cut == std::string::npos ? p->location : p->location.substr(cut + 1));
    return 0;
}

int ZUL_PLUGIN_CALL GetTitle(StreamPlugin* self, char* buffer, int size) {
    FaultIf("title");
    Plugin* p = Self(self);
    std::lock_guard lock(p->titleLock);
    if (p->title.empty() || !buffer || size <= 0) return -1;
    lstrcpynA(buffer, p->title.c_str(), size);
    return 0;
}

int ZUL_PLUGIN_CALL SetProxy(StreamPlugin*, std::uint8_t use, const char* host, int port) {
    Log("proxy " + std::to_string(use) + " " + (host ? host : "") + " " + std::to_string(port));
    return 0;
}

int ZUL_PLUGIN_CALL Play(StreamPlugin* self) {
    FaultIf("play");
    Plugin* p = Self(self);
    if (p->file.empty()) return -1;
    if (p->thread && p->paused) {
        Log("resume");
        p->paused = false;
        return 0;
    }
    Log("play " + p->location);
    p->stop = true;
    Join(p);
    p->stop = false;
    p->paused = false;
    p->thread = CreateThread(nullptr, 0, &Run, p, 0, nullptr);
    return p->thread ? 0 : -1;
}

void ZUL_PLUGIN_CALL Pause(StreamPlugin* self) {
    Plugin* p = Self(self);
    Log("pause");
    p->paused = true;
    p->Tell(kStreamPaused);
}

void ZUL_PLUGIN_CALL Stop(StreamPlugin* self) {
    Plugin* p = Self(self);
    Log("stop");
    p->stop = true;
    Join(p);
    p->positionMs = 0;
}

void ZUL_PLUGIN_CALL Seek(StreamPlugin* self, int ms) {
    Log("seek " + std::to_string(ms));
    Self(self)->seekMs = ms;
}

int ZUL_PLUGIN_CALL Position(StreamPlugin* self) {
    FaultIf("position");
    return Self(self)->positionMs;
}

void ZUL_PLUGIN_CALL Unused(StreamPlugin*) {
    Log("unused operation called");
}

void ZUL_PLUGIN_CALL ProgramEnds(StreamPlugin*) {
    Log("program ends");
}

void ZUL_PLUGIN_CALL SetDefaultVolume(StreamPlugin* self, std::uint32_t packed) {
    Log("default volume " + std::to_string(packed));
    Self(self)->volumePacked = packed;
}

void ZUL_PLUGIN_CALL GetVolume(StreamPlugin* self, std::uint16_t* word, std::uint32_t* packed) {
    FaultIf("volume");
    if (word) *word = Self(self)->volumeWord;
    if (packed) *packed = Self(self)->volumePacked;
}

void ZUL_PLUGIN_CALL SetVolume(StreamPlugin* self, std::uint16_t word, std::uint32_t packed) {
    FaultIf("volume");
    Log("volume " + std::to_string(word) + " " + std::to_string(packed));
    Self(self)->volumeWord = word;
    Self(self)->volumePacked = packed;
}

void ZUL_PLUGIN_CALL Mute(StreamPlugin* self) {
    Log("mute");
    Self(self)->muted = 1;
}

void ZUL_PLUGIN_CALL Unmute(StreamPlugin* self) {
    Log("unmute");
    Self(self)->muted = 0;
}

std::uint8_t ZUL_PLUGIN_CALL IsMuted(StreamPlugin* self) {
    return Self(self)->muted;
}

const StreamPluginTable kTable = {&Open,      &GetTitle,  &SetProxy, &Play,   &Pause,       &Stop,
                                  &Seek,      &Position,  &Unused,   &Unused, &ProgramEnds, &SetDefaultVolume,
                                  &GetVolume, &SetVolume, &Mute,     &Unmute, &IsMuted};

} // namespace

extern "C" int ZUL_PLUGIN_CALL PluginInterface(StreamStatusCallback status, void* user,
                                               StreamPlugin** object) {
    Log("interface");
    if (!object) return -1;
    if (!g_plugin) g_plugin = new Plugin();
    g_plugin->table = &kTable;
    g_plugin->status = status;
    g_plugin->user = user;
    *object = g_plugin;
    return 0;
}

extern "C" std::int32_t ZUL_PLUGIN_API PluginInstall(const char* folder) {
    std::string line = std::string("install ") + (folder ? folder : "");
    bool refuse = false;
    WIN32_FIND_DATAA fd;
    HANDLE find = folder ? FindFirstFileA((std::string(folder) + "\\*").c_str(), &fd) : INVALID_HANDLE_VALUE;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            line += " " + name;
            refuse = refuse || name == "refuse-install";
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    Log(line);
    return refuse ? -1 : 0;
}

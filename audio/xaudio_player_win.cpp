#include "audio/xaudio_player_win.h"

#include <cstring>
#include <string>

TIxaudioPlayer* XaudioPlayerInstance = nullptr;

namespace {

std::atomic<bool> g_appTerminating{false};

void DefaultVersionBox(const char* text, const char* caption) {
    MessageBoxA(nullptr, text, caption, MB_TOPMOST | MB_SETFOREGROUND | MB_ICONERROR);
}
std::atomic<XaudioVersionBox> g_versionBox{&DefaultVersionBox};

template <class Fn> bool Bind(HMODULE lib, int ordinal, Fn& out) {
    out = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, MAKEINTRESOURCEA(ordinal))));
    return out != nullptr;
}

constexpr char kWindowClass[] = "Xaudio Hidden Window Class";

std::uint32_t ReadU32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
std::int16_t ReadS16(const std::uint8_t* p) {
    std::int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

void SetXaudioVersionBox(XaudioVersionBox box) noexcept {
    g_versionBox = box ? box : &DefaultVersionBox;
}
void SetDecoderAppTerminating(bool terminating) noexcept {
    g_appTerminating = terminating;
}
bool IsDecoderAppTerminating() noexcept {
    return g_appTerminating;
}

bool IsSupportedXaudioVersion(std::uint32_t version) noexcept {
    return ((version >> 16) & 0xFF) == 3 && ((version >> 8) & 0xFF) == 2;
}

bool XaudioApi::Complete() const noexcept {
    return getApiVersion && newPlayer && deletePlayer && translateMessage && getMessage && control &&
           controlInt && controlInt2 && controlText && controlTextInt && controlTable && setOutputBuffers &&
           errorString;
}

const XaudioApi* XaudioApi::Get() {
    static const XaudioApi* api = []() -> const XaudioApi* {
        // The library lies beside the program.
        char path[MAX_PATH] = {};
        const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string dir(path, n);
        const auto slash = dir.find_last_of("\\/");
        dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
        HMODULE lib = LoadLibraryA((dir + "xaudio.dll").c_str());
        if (!lib) return nullptr;
        static XaudioApi a;
        Bind(lib, xa::kOrdGetApiVersion, a.getApiVersion);
        Bind(lib, xa::kOrdNewPlayer, a.newPlayer);
        Bind(lib, xa::kOrdDeletePlayer, a.deletePlayer);
        Bind(lib, xa::kOrdTranslateMessage, a.translateMessage);
        Bind(lib, xa::kOrdGetMessage, a.getMessage);
        Bind(lib, xa::kOrdControl, a.control);
        Bind(lib, xa::kOrdControlInt, a.controlInt);
        Bind(lib, xa::kOrdControlInt2, a.controlInt2);
        Bind(lib, xa::kOrdControlText, a.controlText);
        Bind(lib, xa::kOrdControlTextInt, a.controlTextInt);
        Bind(lib, xa::kOrdControlTable, a.controlTable);
        Bind(lib, xa::kOrdSetOutputBuffers, a.setOutputBuffers);
        Bind(lib, xa::kOrdErrorString, a.errorString);
        a.range = zul::audio::RangeOfModule(lib);
        return a.Complete() ? &a : nullptr;
    }();
    return api;
}

// ------------------------------------------------------------ XaudioPlayer

XaudioPlayer::XaudioPlayer(HINSTANCE instance) {
    const XaudioApi* api = XaudioApi::Get();
    if (!api || !IsSupportedXaudioVersion(zul::audio::CallForeign(api->range, api->getApiVersion, 0u, 2))) {
        if (api) g_versionBox.load()("Xaudio DLL API version mismatch", "Xaudio Error");
        return;
    }
    api_ = api;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &XaudioPlayer::WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc); // fails harmlessly when a second wrapper registers again
    // A message-only window: it is never shown and needs no desktop.
    window_ = CreateWindowExA(0, kWindowClass, "Xaudio Hidden Window", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              instance, nullptr);
    if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (Lib(api_->newPlayer, kLibFault, &player_, &window_) != 0) player_ = nullptr;
}

XaudioPlayer::~XaudioPlayer() {
    if (window_) {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (player_ && api_) Lib(api_->deletePlayer, kLibFault, player_);
}

LRESULT CALLBACK XaudioPlayer::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<XaudioPlayer*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg < kLibraryMessageFirst || msg > kLibraryMessageLast || !self || !self->player_)
        return DefWindowProcA(hwnd, msg, wp, lp);
    xa::Message rec;
    if (self->Lib(self->api_->translateMessage, kLibFault, self->player_, &rec, msg, wp, lp) != 0)
        return DefWindowProcA(hwnd, msg, wp, lp);
    try {
        self->HandleMessage(rec);
    } catch (...) {
        // A notification handler must not unwind through the window procedure.
    }
    return 0;
}

void XaudioPlayer::HandleMessage(const xa::Message& m) {
    const auto* rec = reinterpret_cast<const std::uint8_t*>(&m);
    const std::uint8_t* block = rec + 4;
    const std::uint8_t b4 = rec[4];
    const std::uint32_t u4 = ReadU32(rec + 4);
    const std::uint32_t u8 = ReadU32(rec + 8);
    switch (m.code) {
    case 0x40:
        return OnReady();
    case 0x41:
        return OnAck(b4);
    case 0x42:
        return OnNack(block);
    case 0x43:
        return OnPong(u4);
    case 0x44:
        return OnExited();
    case 0x45:
        return OnPlayerState(b4);
    case 0x46:
        return OnPlayerMode(u4);
    case 0x47:
        return OnPlayerEnvironmentU32(u4, u8);
    case 0x48:
        return OnPlayerEnvironmentStr(u4, u8);
    case 0x49:
        return OnInputState(b4);
    case 0x4A:
        return OnInputName(u4);
    case 0x4B:
        return OnInputCaps(u4);
    case 0x4C:
        return OnInputPosition(u4, u8);
    case 0x4D:
        return OnInputPositionRange(u4);
    case 0x4E:
        return OnInputTimecode(block);
    case 0x4F:
        return OnInputTimecodeGranularity(u4);
    case 0x50:
        return OnInputDuration(u4);
    case 0x51:
        return OnInputStreamInfo(block);
    case 0x52:
        return OnInputModuleProbe(ReadS16(rec + 4));
    case 0x53:
        return OnInputModuleInfo(block);
    case 0x54:
        return OnInputDeviceInfo(block);
    case 0x55:
        return OnInputFilterInfo(block);
    case 0x56:
        return OnOutputState(b4);
    case 0x57:
        return OnOutputName(u4);
    case 0x58:
        return OnOutputCaps(u4);
    case 0x59:
        return OnOutputVolume(block);
    case 0x5A:
        return OnOutputBalance(rec[6]);
    case 0x5B:
        return OnOutputPcmLevel(rec[5]);
    case 0x5C:
        return OnOutputMasterLevel(b4);
    case 0x5D:
        return OnOutputChannels(b4);
    case 0x5E:
        return OnOutputPorts(b4);
    case 0x60:
        return OnOutputFeedback(ReadS16(rec + 4));
    case 0x61:
        return OnOutputModuleInfo(block);
    case 0x62:
        return OnOutputDeviceInfo(block);
    case 0x63:
        return OnOutputFilterInfo(block);
    case 0x64:
        return OnCodecQuality(b4);
    case 0x65:
        return OnCodecEqualizerMode(u4);
    case 0x66:
        return OnCodecEqualizerGain(u4);
    case 0x67:
        return OnCodecChannels(b4);
    case 0x68:
        return OnCodecModuleInfo(block);
    case 0x69:
        return OnCodecDeviceInfo(block);
    case 0x6A:
        return OnDebugTrace(block);
    default:
        return; // 0x5F and codes outside 0x40..0x6A
    }
}

// ---------------------------------------------------------- TIxaudioPlayer

void ReferenceDecoderExports(); // decoder_io_win.cpp: keeps the exports linked

TIxaudioPlayer::TIxaudioPlayer(HINSTANCE instance) : XaudioPlayer(instance) {
    ReferenceDecoderExports();
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (player_) {
        Lib(api_->controlText, kLibFault, player_, xa::kCtlInputModuleRegister, path);
        Lib(api_->control, kLibFault, player_, xa::kCtlInputModulesList);
        Lib(api_->controlTextInt, kLibFault, player_, xa::kCtlOutputFilterAdd, path, 0);
    }
    playerState_ = xa::kPlayerStopped;
    inputState_ = 1;
    XaudioPlayerInstance = this;
    Sync();
}

bool TIxaudioPlayer::Sync() {
    if (!player_) return true;
    // A tag of this wait's own: the answer to an earlier ping that gave up
    // arrives late and must not end this wait with the state from before
    // what this wait follows.
    const std::uint32_t tag = ++syncTag_;
    // Tags grow by one per ping, so "answered" is the latest answer's tag
    // reaching this one (in serial-number order, as the tag wraps).
    auto answeredNow = [&] { return static_cast<std::int32_t>(lastPong_ - tag) >= 0; };
    Lib(api_->controlInt, kLibFault, player_, xa::kCtlPing, static_cast<int>(tag));
    if (!window_) return false; // the library has nowhere to answer
    // Only the library's own messages are taken off the queue here. Player
    // commands stay where they are, in the order they came: taking them off
    // and posting them again would put them behind commands that came later
    // (a stop posted before a play would then stop the new song).
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        if (PeekMessageA(&msg, window_, kLibraryMessageFirst, kLibraryMessageLast, PM_REMOVE)) {
            xa::Message rec;
            if (Lib(api_->translateMessage, kLibFault, player_, &rec, msg.message, msg.wParam, msg.lParam) ==
                0)
                HandleMessage(rec);
            if (answeredNow()) return true;
        } else {
            if (IsDecoderAppTerminating()) return false;
            // A quit for the thread ends the wait; it stays for the thread's loop.
            if (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return false;
            // Up to 10 ms, cut short by the library's next post.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_POSTMESSAGE | QS_SENDMESSAGE);
        }
        if (GetTickCount() - start > kSyncBoundMs) return false;
    }
}

bool TIxaudioPlayer::OpenInput(const char* location, bool useProgramModule, const MpegCallbacks& callbacks,
                               void* user) {
    if (!player_) return false;
    if (inputState_ == 0) {
        CloseInput();
        Sync();
    }
    if (useProgramModule) user_.Set(DecoderUser{callbacks, user});
    Lib(api_->controlInt, kLibFault, player_, xa::kCtlInputModuleSelect, programModuleId_);
    Lib(api_->controlText, kLibFault, player_, xa::kCtlInputOpen, location ? location : "");
    openTimedOut_ = !Sync();
    return !openTimedOut_ && inputState_ == 0;
}

int TIxaudioPlayer::CloseInput() {
    if (!player_) return -1;
    if (playerState_ == xa::kPlayerPlaying) Lib(api_->control, kLibFault, player_, xa::kCtlStop);
    const int r = Lib(api_->control, kLibFault, player_, xa::kCtlInputClose);
    Sync();
    return r;
}

bool TIxaudioPlayer::Play() {
    if (!player_ || inputState_ == 1) return false;
    Lib(api_->control, kLibFault, player_, xa::kCtlPlay);
    Sync();
    return playerState_ == xa::kPlayerPlaying;
}

void TIxaudioPlayer::Pause() {
    if (!player_) return;
    if (playerState_ == xa::kPlayerPaused)
        Lib(api_->control, kLibFault, player_, xa::kCtlPlay);
    else if (playerState_ == xa::kPlayerPlaying)
        Lib(api_->control, kLibFault, player_, xa::kCtlPause);
}

void TIxaudioPlayer::Stop() {
    if (player_) Lib(api_->control, kLibFault, player_, xa::kCtlStop);
}

void TIxaudioPlayer::Seek(int offset, int range) {
    if (player_) Lib(api_->controlInt2, kLibFault, player_, xa::kCtlSeek, offset, range);
}

void TIxaudioPlayer::SetOutputBuffers(int count) {
    if (player_) Lib(api_->setOutputBuffers, kLibFault, player_, count);
}

void TIxaudioPlayer::SelectOutput(const char* name) {
    if (player_ && name) Lib(api_->controlText, kLibFault, player_, xa::kCtlOutputSelect, name);
}

void TIxaudioPlayer::ExpandEqualizer(const std::uint8_t bands[10], std::uint8_t table[64]) noexcept {
    static constexpr int kRepeat[10] = {1, 1, 1, 1, 1, 1, 2, 4, 8, 12};
    int k = 0;
    for (int b = 0; b < 10; ++b)
        for (int r = 0; r < kRepeat[b]; ++r)
            table[k++] = bands[b];
    std::memcpy(table + 32, table, 32);
}

void TIxaudioPlayer::SetEqualizer(const std::uint8_t bands[10]) {
    if (!player_) return;
    std::uint8_t table[64];
    ExpandEqualizer(bands, table);
    Lib(api_->controlTable, kLibFault, player_, xa::kCtlEqualizer, table);
}

void TIxaudioPlayer::TimeCode(std::uint8_t out[4]) const noexcept {
    const std::uint32_t v = timeCode_;
    std::memcpy(out, &v, 4);
}

void TIxaudioPlayer::OnReady() {
    Lib(api_->controlInt, kLibFault, player_, xa::kCtlPositionRate, 10);
    Lib(api_->controlInt, kLibFault, player_, xa::kCtlPositionNotify, 1);
}

void TIxaudioPlayer::OnAck(std::uint8_t) {
    lastError_.Lock()->clear();
}

void TIxaudioPlayer::OnNack(const std::uint8_t* block) {
    const char* text = Lib(api_->errorString, static_cast<const char*>(nullptr), ReadS16(block + 2));
    // Kept to 399 characters, as the 400-byte field it always had.
    std::string copy(text ? text : "");
    if (copy.size() > 399) copy.resize(399);
    lastError_.Set(std::move(copy));
}

void TIxaudioPlayer::OnInputTimecode(const std::uint8_t* block) {
    std::uint32_t v;
    std::memcpy(&v, block, 4);
    timeCode_ = v;
}

void TIxaudioPlayer::OnInputStreamInfo(const std::uint8_t* block) {
    streamUnread_[0] = block[0];
    streamUnread_[1] = block[1];
    std::uint16_t br, sr;
    std::memcpy(&br, block + 2, 2);
    std::memcpy(&sr, block + 4, 2);
    bitRate_ = br;
    sampleRate_ = sr;
    streamMode_ = block[6];
}

void TIxaudioPlayer::OnInputModuleInfo(const std::uint8_t* block) {
    const char* name = nullptr;
    std::memcpy(&name, block + 4, sizeof name);
    if (name && std::strcmp(name, "ZUL Input") == 0) programModuleId_ = block[0];
}

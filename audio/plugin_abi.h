// The binary interface between the player and the plug-in libraries it loads:
// the five Winamp 2 plug-in kinds (input, output, visualisation, DSP and
// general purpose) and the streaming player plug-ins ("RA" and "NS").
//
// These records cross a DLL boundary, so their layout is the contract: every
// field has a fixed place, checked below for both builds. On i686 each field
// is one 4-byte slot; on x86_64 a pointer takes an 8-byte slot and an int
// keeps 4 bytes with the padding the compiler gives it, also checked. A
// 32-bit plug-in library loads only into the 32-bit program, and a 64-bit one
// only into the 64-bit program.
//
// The plug-in modules' functions use the C calling convention; the streaming
// plug-ins' install entry uses the one of the Win32 API (ZUL_PLUGIN_API).
// Handles (windows, module instances) are carried as void*: this header is
// shared by the portable rules, the host and our own plug-ins.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && defined(__i386__)
#define ZUL_PLUGIN_CALL __cdecl
#define ZUL_PLUGIN_API __stdcall
#else
#define ZUL_PLUGIN_CALL
#define ZUL_PLUGIN_API
#endif

struct Out_Module;

// ------------------------------------------------------------------ input
// Returned by the export "winampGetInModule2". The host fills hMainWindow,
// hDllInstance, outMod and the callbacks from SAVSAInit on before it plays.
struct In_Module {
    int version;
    const char* description;
    void* hMainWindow;  // the window the module posts its end of file to (WM_PLUGIN_INPUT_END)
    void* hDllInstance; // filled by the host
    // Pairs of zero-terminated texts, ended by an empty one: an extension
    // (or several joined by ";") and its description.
    const char* FileExtensions;

    void(ZUL_PLUGIN_CALL* Config)(void* parent);
    void(ZUL_PLUGIN_CALL* About)(void* parent);
    int(ZUL_PLUGIN_CALL* Init)();
    void(ZUL_PLUGIN_CALL* Quit)();
    // Title (a buffer the caller gives) and length in ms of a file.
    void(ZUL_PLUGIN_CALL* GetFileInfo)(const char* file, char* title, int* lengthMs);
    int(ZUL_PLUGIN_CALL* Play)(const char* file); // 0 when playing
    void(ZUL_PLUGIN_CALL* Pause)();
    void(ZUL_PLUGIN_CALL* UnPause)();
    int(ZUL_PLUGIN_CALL* IsPaused)();
    void(ZUL_PLUGIN_CALL* Stop)();
    int(ZUL_PLUGIN_CALL* GetLength)();     // ms
    int(ZUL_PLUGIN_CALL* GetOutputTime)(); // ms
    void(ZUL_PLUGIN_CALL* SetOutputTime)(int ms);
    void(ZUL_PLUGIN_CALL* SetVolume)(int volume); // 0 to 255
    void(ZUL_PLUGIN_CALL* SetPan)(int pan);       // -128 to 128
    void(ZUL_PLUGIN_CALL* EQSet)(int on, char data[10], int preamp);

    // Filled by the host.
    void(ZUL_PLUGIN_CALL* SAVSAInit)(int maxLatencyMs, int sampleRate);
    void(ZUL_PLUGIN_CALL* SAVSADeInit)();
    void(ZUL_PLUGIN_CALL* SAAddPCMData)(void* data, int channels, int bits, int timeStamp);
    int(ZUL_PLUGIN_CALL* SAGetMode)();
    int(ZUL_PLUGIN_CALL* SAAdd)(void* data, int timeStamp, int type);
    void(ZUL_PLUGIN_CALL* VSAAddPCMData)(void* data, int channels, int bits, int timeStamp);
    int(ZUL_PLUGIN_CALL* VSAGetMode)(int* spectrumChannels, int* waveformChannels);
    int(ZUL_PLUGIN_CALL* VSAAdd)(void* data, int timeStamp);
    void(ZUL_PLUGIN_CALL* VSASetInfo)(int sampleRate, int channels);
    int(ZUL_PLUGIN_CALL* dsp_isactive)();
    // Processes n frames in place; answers the frames now in the buffer, which
    // has room for twice n.
    int(ZUL_PLUGIN_CALL* dsp_dosamples)(short* samples, int n, int bits, int channels, int sampleRate);
    void(ZUL_PLUGIN_CALL* SetInfo)(int bitRate, int sampleRate, int stereo, int synched);
    Out_Module* outMod;
};

// ----------------------------------------------------------------- output
// Returned by the export "winampGetOutModule". The input module plays
// through it; the host fills hMainWindow and hDllInstance.
struct Out_Module {
    int version;
    const char* description;
    void* hMainWindow;
    void* hDllInstance;

    void(ZUL_PLUGIN_CALL* Config)(void* parent);
    void(ZUL_PLUGIN_CALL* About)(void* parent);
    void(ZUL_PLUGIN_CALL* Init)();
    void(ZUL_PLUGIN_CALL* Quit)();
    // Latency in ms, or -1 when the device cannot be opened.
    int(ZUL_PLUGIN_CALL* Open)(int sampleRate, int channels, int bits, int bufferMs, int prebufferMs);
    void(ZUL_PLUGIN_CALL* Close)();
    int(ZUL_PLUGIN_CALL* Write)(char* buffer, int bytes); // 0 when taken
    int(ZUL_PLUGIN_CALL* CanWrite)();                     // bytes that Write takes now
    int(ZUL_PLUGIN_CALL* IsPlaying)();
    int(ZUL_PLUGIN_CALL* Pause)(int pause); // the previous state
    void(ZUL_PLUGIN_CALL* SetVolume)(int volume);
    void(ZUL_PLUGIN_CALL* SetPan)(int pan);
    void(ZUL_PLUGIN_CALL* Flush)(int ms);
    int(ZUL_PLUGIN_CALL* GetOutputTime)();
    int(ZUL_PLUGIN_CALL* GetWrittenTime)();
};

// ---------------------------------------------------------- visualisation
constexpr int kVisRowLength = 576;

struct winampVisModule {
    const char* description;
    void* hwndParent;
    void* hDllInstance;
    int sRate;
    int nCh;
    int delayMs;     // period between Render calls; 0 means 25
    int spectrumNch; // 0, 1 or 2 rows of spectrum wanted
    int waveformNch; // 0, 1 or 2 rows of waveform wanted
    unsigned char spectrumData[2][kVisRowLength];
    unsigned char waveformData[2][kVisRowLength];
    void(ZUL_PLUGIN_CALL* Config)(winampVisModule* self);
    int(ZUL_PLUGIN_CALL* Init)(winampVisModule* self); // 0 on success
    int(ZUL_PLUGIN_CALL* Render)(winampVisModule* self);
    void(ZUL_PLUGIN_CALL* Quit)(winampVisModule* self);
    void* userData;
};

// Returned by the export "winampVisGetHeader".
struct winampVisHeader {
    int version;
    const char* description;
    winampVisModule*(ZUL_PLUGIN_CALL* getModule)(int index); // null beyond the last
};

// -------------------------------------------------------------------- DSP
struct winampDSPModule {
    const char* description;
    void* hwndParent;
    void* hDllInstance;
    void(ZUL_PLUGIN_CALL* Config)(winampDSPModule* self);
    int(ZUL_PLUGIN_CALL* Init)(winampDSPModule* self); // 0 on success
    // Processes frames in place (the buffer holds room for more); answers the
    // frames now in the buffer.
    int(ZUL_PLUGIN_CALL* ModifySamples)(winampDSPModule* self, short* samples, int frames, int bits,
                                        int channels, int sampleRate);
    void(ZUL_PLUGIN_CALL* Quit)(winampDSPModule* self);
    void* userData;
};

// Returned by the export "winampDSPGetHeader2".
struct winampDSPHeader {
    int version;
    const char* description;
    winampDSPModule*(ZUL_PLUGIN_CALL* getModule)(int index);
};

// -------------------------------------------------------- general purpose
// Returned by the export "winampGetGeneralPurposePlugin".
struct winampGeneralPurposePlugin {
    int version;
    const char* description;
    int(ZUL_PLUGIN_CALL* init)(); // 0 on success
    void(ZUL_PLUGIN_CALL* config)();
    void(ZUL_PLUGIN_CALL* quit)();
    void* hwndParent;
    void* hDllInstance;
};

using WinampGetInModuleFn = In_Module*(ZUL_PLUGIN_CALL*)();
using WinampGetOutModuleFn = Out_Module*(ZUL_PLUGIN_CALL*)();
using WinampVisGetHeaderFn = winampVisHeader*(ZUL_PLUGIN_CALL*)();
using WinampDSPGetHeaderFn = winampDSPHeader*(ZUL_PLUGIN_CALL*)();
using WinampGetGeneralPurposePluginFn = winampGeneralPurposePlugin*(ZUL_PLUGIN_CALL*)();

// The input module's end-of-file message to hMainWindow: WM_PLUGIN_INPUT_END
// of audio/audio_messages.h.

// ------------------------------------------------- streaming player plug-ins
// What a streaming plug-in tells through its status callback. Each event
// reads its own places of the record.
struct StreamStatusRecord {
    std::int32_t position;   // ms (event 0)
    std::int32_t clipLength; // ms (event 0)
    std::int32_t reserved;
    std::int32_t percent;   // event 5
    const char* statusText; // event 6
    const char* text;       // event 7: the address the plug-in opens
};

enum StreamStatusEvent : int {
    kStreamPosition = 0,
    kStreamEndOfClip = 1,
    kStreamStopped = 2,
    kStreamPaused = 3,
    kStreamIgnored = 4,
    kStreamBuffering = 5,
    kStreamContacting = 6,
    kStreamLocationOpened = 7,
};

using StreamStatusCallback = void(ZUL_PLUGIN_CALL*)(void* user, int event, const StreamStatusRecord* record);

struct StreamPlugin;

// The plug-in object's table of 17 operations; each takes the object first.
struct StreamPluginTable {
    int(ZUL_PLUGIN_CALL* open)(StreamPlugin* self, const char* location, std::uint8_t localFile); // 0 ok
    int(ZUL_PLUGIN_CALL* getTitle)(StreamPlugin* self, char* buffer, int size);                   // -1 fails
    int(ZUL_PLUGIN_CALL* setProxy)(StreamPlugin* self, std::uint8_t useProxy, const char* host, int port);
    int(ZUL_PLUGIN_CALL* play)(StreamPlugin* self); // 0 ok
    void(ZUL_PLUGIN_CALL* pause)(StreamPlugin* self);
    void(ZUL_PLUGIN_CALL* stop)(StreamPlugin* self);
    void(ZUL_PLUGIN_CALL* seek)(StreamPlugin* self, int positionMs);
    int(ZUL_PLUGIN_CALL* getPosition)(StreamPlugin* self);
    void(ZUL_PLUGIN_CALL* unused8)(StreamPlugin* self);
    void(ZUL_PLUGIN_CALL* unused9)(StreamPlugin* self);
    void(ZUL_PLUGIN_CALL* programEnds)(StreamPlugin* self);
    void(ZUL_PLUGIN_CALL* setDefaultVolume)(StreamPlugin* self, std::uint32_t packed);
    void(ZUL_PLUGIN_CALL* getVolume)(StreamPlugin* self, std::uint16_t* word, std::uint32_t* packed);
    void(ZUL_PLUGIN_CALL* setVolume)(StreamPlugin* self, std::uint16_t word, std::uint32_t packed);
    void(ZUL_PLUGIN_CALL* mute)(StreamPlugin* self);
    void(ZUL_PLUGIN_CALL* unmute)(StreamPlugin* self);
    std::uint8_t(ZUL_PLUGIN_CALL* isMuted)(StreamPlugin* self);
};

struct StreamPlugin {
    const StreamPluginTable* table; // the object's first word
};

// Export "PluginInterface": writes the plug-in object to *object; -1 fails.
using StreamPluginInterfaceFn = int(ZUL_PLUGIN_CALL*)(StreamStatusCallback status, void* user,
                                                      StreamPlugin** object);
// Export "PluginInstall": the download folder; -1 fails.
using StreamPluginInstallFn = std::int32_t(ZUL_PLUGIN_API*)(const char* downloadFolder);

// ------------------------------------------------------------- the layout
#define ZUL_ABI_AT(type, field, i686, x64)                                                                   \
    static_assert(offsetof(type, field) == (sizeof(void*) == 4 ? (i686) : (x64)), #type "." #field)

static_assert(sizeof(void*) == 4 || sizeof(void*) == 8);
ZUL_ABI_AT(In_Module, description, 4, 8);
ZUL_ABI_AT(In_Module, hMainWindow, 8, 16);
ZUL_ABI_AT(In_Module, hDllInstance, 12, 24);
ZUL_ABI_AT(In_Module, FileExtensions, 16, 32);
ZUL_ABI_AT(In_Module, Config, 20, 40);
ZUL_ABI_AT(In_Module, Play, 40, 80);
ZUL_ABI_AT(In_Module, EQSet, 80, 160);
ZUL_ABI_AT(In_Module, SAVSAInit, 84, 168);
ZUL_ABI_AT(In_Module, dsp_isactive, 120, 240);
ZUL_ABI_AT(In_Module, dsp_dosamples, 124, 248);
ZUL_ABI_AT(In_Module, SetInfo, 128, 256);
ZUL_ABI_AT(In_Module, outMod, 132, 264);
static_assert(sizeof(In_Module) == (sizeof(void*) == 4 ? 136 : 272));

ZUL_ABI_AT(Out_Module, hDllInstance, 12, 24);
ZUL_ABI_AT(Out_Module, Config, 16, 32);
ZUL_ABI_AT(Out_Module, Open, 32, 64);
ZUL_ABI_AT(Out_Module, Write, 40, 80);
ZUL_ABI_AT(Out_Module, GetWrittenTime, 72, 144);
static_assert(sizeof(Out_Module) == (sizeof(void*) == 4 ? 76 : 152));

ZUL_ABI_AT(winampVisModule, hwndParent, 4, 8);
ZUL_ABI_AT(winampVisModule, sRate, 12, 24);
ZUL_ABI_AT(winampVisModule, nCh, 16, 28);
ZUL_ABI_AT(winampVisModule, delayMs, 20, 32);
ZUL_ABI_AT(winampVisModule, spectrumNch, 24, 36);
ZUL_ABI_AT(winampVisModule, waveformNch, 28, 40);
ZUL_ABI_AT(winampVisModule, spectrumData, 32, 44);
ZUL_ABI_AT(winampVisModule, waveformData, 32 + 1152, 44 + 1152);
ZUL_ABI_AT(winampVisModule, Config, 32 + 2304, 48 + 2304);
ZUL_ABI_AT(winampVisModule, Quit, 44 + 2304, 72 + 2304);
ZUL_ABI_AT(winampVisModule, userData, 48 + 2304, 80 + 2304);
ZUL_ABI_AT(winampVisHeader, description, 4, 8);
ZUL_ABI_AT(winampVisHeader, getModule, 8, 16);

ZUL_ABI_AT(winampDSPModule, Config, 12, 24);
ZUL_ABI_AT(winampDSPModule, ModifySamples, 20, 40);
ZUL_ABI_AT(winampDSPModule, Quit, 24, 48);
ZUL_ABI_AT(winampDSPHeader, getModule, 8, 16);

ZUL_ABI_AT(winampGeneralPurposePlugin, init, 8, 16);
ZUL_ABI_AT(winampGeneralPurposePlugin, quit, 16, 32);
ZUL_ABI_AT(winampGeneralPurposePlugin, hwndParent, 20, 40);
ZUL_ABI_AT(winampGeneralPurposePlugin, hDllInstance, 24, 48);

// The streaming status record: the places the player reads.
ZUL_ABI_AT(StreamStatusRecord, position, 0, 0);
ZUL_ABI_AT(StreamStatusRecord, clipLength, 4, 4);
ZUL_ABI_AT(StreamStatusRecord, percent, 12, 12);
ZUL_ABI_AT(StreamStatusRecord, statusText, 16, 16);
ZUL_ABI_AT(StreamStatusRecord, text, 20, 24);
ZUL_ABI_AT(StreamPluginTable, programEnds, 40, 80);
ZUL_ABI_AT(StreamPluginTable, isMuted, 64, 128);
static_assert(sizeof(StreamPluginTable) == 17 * sizeof(void*));

#undef ZUL_ABI_AT

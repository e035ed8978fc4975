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
// Handles (windows, module instances) are carried as void*, texts as the
// char* they are published as. Our own Winamp test plug-ins are built from a
// declaration of their own (audio/testplugins/winamp_plugin.h), so that a
// place wrong on either side shows in the plug-in tests.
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
// hDllInstance, outMod and the callbacks from SAVSAInit on before it plays;
// is_seekable and UsesOutputPlug are the module's and never written here.
struct In_Module {
    int version;
    char* description;
    void* hMainWindow;  // the window the module posts its end of file to (WM_PLUGIN_INPUT_END)
    void* hDllInstance; // filled by the host
    // Pairs of zero-terminated texts, ended by an empty one: an extension
    // (or several joined by ";") and its description.
    char* FileExtensions;
    int is_seekable;
    int UsesOutputPlug;

    void(ZUL_PLUGIN_CALL* Config)(void* parent);
    void(ZUL_PLUGIN_CALL* About)(void* parent);
    void(ZUL_PLUGIN_CALL* Init)();
    void(ZUL_PLUGIN_CALL* Quit)();
    // Title (a buffer the caller gives) and length in ms of a file.
    void(ZUL_PLUGIN_CALL* GetFileInfo)(char* file, char* title, int* lengthMs);
    int(ZUL_PLUGIN_CALL* InfoBox)(char* file, void* parent);
    int(ZUL_PLUGIN_CALL* IsOurFile)(char* file);
    int(ZUL_PLUGIN_CALL* Play)(char* file); // 0 when playing
    void(ZUL_PLUGIN_CALL* Pause)();
    void(ZUL_PLUGIN_CALL* UnPause)();
    int(ZUL_PLUGIN_CALL* IsPaused)();
    void(ZUL_PLUGIN_CALL* Stop)();
    int(ZUL_PLUGIN_CALL* GetLength)();     // ms
    int(ZUL_PLUGIN_CALL* GetOutputTime)(); // ms
    void(ZUL_PLUGIN_CALL* SetOutputTime)(int ms);
    void(ZUL_PLUGIN_CALL* SetVolume)(int volume); // 0 to 255
    void(ZUL_PLUGIN_CALL* SetPan)(int pan);       // -128 to 128

    // Filled by the host.
    void(ZUL_PLUGIN_CALL* SAVSAInit)(int maxLatencyMs, int sampleRate);
    void(ZUL_PLUGIN_CALL* SAVSADeInit)();
    void(ZUL_PLUGIN_CALL* SAAddPCMData)(void* data, int channels, int bits, int timeStamp);
    int(ZUL_PLUGIN_CALL* SAGetMode)();
    void(ZUL_PLUGIN_CALL* SAAdd)(void* data, int timeStamp, int type);
    void(ZUL_PLUGIN_CALL* VSAAddPCMData)(void* data, int channels, int bits, int timeStamp);
    int(ZUL_PLUGIN_CALL* VSAGetMode)(int* spectrumChannels, int* waveformChannels);
    void(ZUL_PLUGIN_CALL* VSAAdd)(void* data, int timeStamp);
    void(ZUL_PLUGIN_CALL* VSASetInfo)(int a, int b);
    int(ZUL_PLUGIN_CALL* dsp_isactive)();
    // Processes n frames in place; answers the frames now in the buffer, which
    // has room for twice n.
    int(ZUL_PLUGIN_CALL* dsp_dosamples)(short* samples, int n, int bits, int channels, int sampleRate);

    // The module's own.
    void(ZUL_PLUGIN_CALL* EQSet)(int on, char data[10], int preamp);

    // Filled by the host.
    void(ZUL_PLUGIN_CALL* SetInfo)(int bitRate, int sampleRate, int stereo, int synched);
    Out_Module* outMod;
};

// ----------------------------------------------------------------- output
// Returned by the export "winampGetOutModule". The input module plays
// through it; the host fills hMainWindow and hDllInstance (id is the module's).
struct Out_Module {
    int version;
    char* description;
    int id;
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
    char* description;
    void* hwndParent;
    void* hDllInstance;
    int sRate;
    int nCh;
    int latencyMs;   // the module's; not read here
    int delayMs;     // period between Render calls, and how far behind the newest sound; 0 means 25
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
    char* description;
    winampVisModule*(ZUL_PLUGIN_CALL* getModule)(int index); // null beyond the last
};

// -------------------------------------------------------------------- DSP
struct winampDSPModule {
    char* description;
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
    char* description;
    winampDSPModule*(ZUL_PLUGIN_CALL* getModule)(int index);
};

// -------------------------------------------------------- general purpose
// Returned by the export "winampGetGeneralPurposePlugin".
struct winampGeneralPurposePlugin {
    int version;
    char* description;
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

#define ZUL_ABI_SIZE(type, i686, x64)                                                                        \
    static_assert(sizeof(type) == (sizeof(void*) == 4 ? (i686) : (x64)), #type)

static_assert(sizeof(void*) == 4 || sizeof(void*) == 8);
static_assert(sizeof(int) == 4);
// Every place of the Winamp records, as the published interface lays them out.
ZUL_ABI_AT(In_Module, version, 0, 0);
ZUL_ABI_AT(In_Module, description, 4, 8);
ZUL_ABI_AT(In_Module, hMainWindow, 8, 16);
ZUL_ABI_AT(In_Module, hDllInstance, 12, 24);
ZUL_ABI_AT(In_Module, FileExtensions, 16, 32);
ZUL_ABI_AT(In_Module, is_seekable, 20, 40);
ZUL_ABI_AT(In_Module, UsesOutputPlug, 24, 44);
ZUL_ABI_AT(In_Module, Config, 28, 48);
ZUL_ABI_AT(In_Module, About, 32, 56);
ZUL_ABI_AT(In_Module, Init, 36, 64);
ZUL_ABI_AT(In_Module, Quit, 40, 72);
ZUL_ABI_AT(In_Module, GetFileInfo, 44, 80);
ZUL_ABI_AT(In_Module, InfoBox, 48, 88);
ZUL_ABI_AT(In_Module, IsOurFile, 52, 96);
ZUL_ABI_AT(In_Module, Play, 56, 104);
ZUL_ABI_AT(In_Module, Pause, 60, 112);
ZUL_ABI_AT(In_Module, UnPause, 64, 120);
ZUL_ABI_AT(In_Module, IsPaused, 68, 128);
ZUL_ABI_AT(In_Module, Stop, 72, 136);
ZUL_ABI_AT(In_Module, GetLength, 76, 144);
ZUL_ABI_AT(In_Module, GetOutputTime, 80, 152);
ZUL_ABI_AT(In_Module, SetOutputTime, 84, 160);
ZUL_ABI_AT(In_Module, SetVolume, 88, 168);
ZUL_ABI_AT(In_Module, SetPan, 92, 176);
ZUL_ABI_AT(In_Module, SAVSAInit, 96, 184);
ZUL_ABI_AT(In_Module, SAVSADeInit, 100, 192);
ZUL_ABI_AT(In_Module, SAAddPCMData, 104, 200);
ZUL_ABI_AT(In_Module, SAGetMode, 108, 208);
ZUL_ABI_AT(In_Module, SAAdd, 112, 216);
ZUL_ABI_AT(In_Module, VSAAddPCMData, 116, 224);
ZUL_ABI_AT(In_Module, VSAGetMode, 120, 232);
ZUL_ABI_AT(In_Module, VSAAdd, 124, 240);
ZUL_ABI_AT(In_Module, VSASetInfo, 128, 248);
ZUL_ABI_AT(In_Module, dsp_isactive, 132, 256);
ZUL_ABI_AT(In_Module, dsp_dosamples, 136, 264);
ZUL_ABI_AT(In_Module, EQSet, 140, 272);
ZUL_ABI_AT(In_Module, SetInfo, 144, 280);
ZUL_ABI_AT(In_Module, outMod, 148, 288);
ZUL_ABI_SIZE(In_Module, 152, 296);

ZUL_ABI_AT(Out_Module, version, 0, 0);
ZUL_ABI_AT(Out_Module, description, 4, 8);
ZUL_ABI_AT(Out_Module, id, 8, 16);
ZUL_ABI_AT(Out_Module, hMainWindow, 12, 24);
ZUL_ABI_AT(Out_Module, hDllInstance, 16, 32);
ZUL_ABI_AT(Out_Module, Config, 20, 40);
ZUL_ABI_AT(Out_Module, About, 24, 48);
ZUL_ABI_AT(Out_Module, Init, 28, 56);
ZUL_ABI_AT(Out_Module, Quit, 32, 64);
ZUL_ABI_AT(Out_Module, Open, 36, 72);
ZUL_ABI_AT(Out_Module, Close, 40, 80);
ZUL_ABI_AT(Out_Module, Write, 44, 88);
ZUL_ABI_AT(Out_Module, CanWrite, 48, 96);
ZUL_ABI_AT(Out_Module, IsPlaying, 52, 104);
ZUL_ABI_AT(Out_Module, Pause, 56, 112);
ZUL_ABI_AT(Out_Module, SetVolume, 60, 120);
ZUL_ABI_AT(Out_Module, SetPan, 64, 128);
ZUL_ABI_AT(Out_Module, Flush, 68, 136);
ZUL_ABI_AT(Out_Module, GetOutputTime, 72, 144);
ZUL_ABI_AT(Out_Module, GetWrittenTime, 76, 152);
ZUL_ABI_SIZE(Out_Module, 80, 160);

ZUL_ABI_AT(winampVisModule, description, 0, 0);
ZUL_ABI_AT(winampVisModule, hwndParent, 4, 8);
ZUL_ABI_AT(winampVisModule, hDllInstance, 8, 16);
ZUL_ABI_AT(winampVisModule, sRate, 12, 24);
ZUL_ABI_AT(winampVisModule, nCh, 16, 28);
ZUL_ABI_AT(winampVisModule, latencyMs, 20, 32);
ZUL_ABI_AT(winampVisModule, delayMs, 24, 36);
ZUL_ABI_AT(winampVisModule, spectrumNch, 28, 40);
ZUL_ABI_AT(winampVisModule, waveformNch, 32, 44);
ZUL_ABI_AT(winampVisModule, spectrumData, 36, 48);
ZUL_ABI_AT(winampVisModule, waveformData, 1188, 1200);
ZUL_ABI_AT(winampVisModule, Config, 2340, 2352);
ZUL_ABI_AT(winampVisModule, Init, 2344, 2360);
ZUL_ABI_AT(winampVisModule, Render, 2348, 2368);
ZUL_ABI_AT(winampVisModule, Quit, 2352, 2376);
ZUL_ABI_AT(winampVisModule, userData, 2356, 2384);
ZUL_ABI_SIZE(winampVisModule, 2360, 2392);

ZUL_ABI_AT(winampVisHeader, version, 0, 0);
ZUL_ABI_AT(winampVisHeader, description, 4, 8);
ZUL_ABI_AT(winampVisHeader, getModule, 8, 16);
ZUL_ABI_SIZE(winampVisHeader, 12, 24);

ZUL_ABI_AT(winampDSPModule, description, 0, 0);
ZUL_ABI_AT(winampDSPModule, hwndParent, 4, 8);
ZUL_ABI_AT(winampDSPModule, hDllInstance, 8, 16);
ZUL_ABI_AT(winampDSPModule, Config, 12, 24);
ZUL_ABI_AT(winampDSPModule, Init, 16, 32);
ZUL_ABI_AT(winampDSPModule, ModifySamples, 20, 40);
ZUL_ABI_AT(winampDSPModule, Quit, 24, 48);
ZUL_ABI_AT(winampDSPModule, userData, 28, 56);
ZUL_ABI_SIZE(winampDSPModule, 32, 64);

ZUL_ABI_AT(winampDSPHeader, version, 0, 0);
ZUL_ABI_AT(winampDSPHeader, description, 4, 8);
ZUL_ABI_AT(winampDSPHeader, getModule, 8, 16);
ZUL_ABI_SIZE(winampDSPHeader, 12, 24);

ZUL_ABI_AT(winampGeneralPurposePlugin, version, 0, 0);
ZUL_ABI_AT(winampGeneralPurposePlugin, description, 4, 8);
ZUL_ABI_AT(winampGeneralPurposePlugin, init, 8, 16);
ZUL_ABI_AT(winampGeneralPurposePlugin, config, 12, 24);
ZUL_ABI_AT(winampGeneralPurposePlugin, quit, 16, 32);
ZUL_ABI_AT(winampGeneralPurposePlugin, hwndParent, 20, 40);
ZUL_ABI_AT(winampGeneralPurposePlugin, hDllInstance, 24, 48);
ZUL_ABI_SIZE(winampGeneralPurposePlugin, 28, 56);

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
#undef ZUL_ABI_SIZE

// The Winamp 2 plug-in records as a plug-in author declares them: the
// published interface, field by field, with nothing of the host's. Our test
// plug-ins are built from this and the host from its own declaration, so a
// place that differs on either side shows in the plug-in tests. Each record's
// places are checked below for the 32-bit build (4-byte slots) and the 64-bit
// one (8-byte pointers, ints with natural alignment).
#pragma once

#include <windows.h>

#include <cstddef>

// The messages a plug-in sends or posts to the main window it was given.
#define WM_WA_IPC WM_USER            // a request; its code in lParam
#define WM_WA_MPEG_EOF (WM_USER + 2) // an input module's end of file

struct Out_Module;

struct In_Module {
    int version;
    char* description;
    HWND hMainWindow;
    HINSTANCE hDllInstance;
    char* FileExtensions;
    int is_seekable;
    int UsesOutputPlug;
    void(__cdecl* Config)(HWND hwndParent);
    void(__cdecl* About)(HWND hwndParent);
    void(__cdecl* Init)();
    void(__cdecl* Quit)();
    void(__cdecl* GetFileInfo)(char* file, char* title, int* length_in_ms);
    int(__cdecl* InfoBox)(char* file, HWND hwndParent);
    int(__cdecl* IsOurFile)(char* fn);
    int(__cdecl* Play)(char* fn);
    void(__cdecl* Pause)();
    void(__cdecl* UnPause)();
    int(__cdecl* IsPaused)();
    void(__cdecl* Stop)();
    int(__cdecl* GetLength)();
    int(__cdecl* GetOutputTime)();
    void(__cdecl* SetOutputTime)(int time_in_ms);
    void(__cdecl* SetVolume)(int volume);
    void(__cdecl* SetPan)(int pan);
    void(__cdecl* SAVSAInit)(int maxlatency_in_ms, int srate);
    void(__cdecl* SAVSADeInit)();
    void(__cdecl* SAAddPCMData)(void* PCMData, int nch, int bps, int timestamp);
    int(__cdecl* SAGetMode)();
    void(__cdecl* SAAdd)(void* data, int timestamp, int csa);
    void(__cdecl* VSAAddPCMData)(void* PCMData, int nch, int bps, int timestamp);
    int(__cdecl* VSAGetMode)(int* specNch, int* waveNch);
    void(__cdecl* VSAAdd)(void* data, int timestamp);
    void(__cdecl* VSASetInfo)(int a, int b);
    int(__cdecl* dsp_isactive)();
    int(__cdecl* dsp_dosamples)(short* samples, int numsamples, int bps, int nch, int srate);
    void(__cdecl* EQSet)(int on, char data[10], int preamp);
    void(__cdecl* SetInfo)(int bitrate, int srate, int stereo, int synched);
    Out_Module* outMod;
};

struct Out_Module {
    int version;
    char* description;
    int id;
    HWND hMainWindow;
    HINSTANCE hDllInstance;
    void(__cdecl* Config)(HWND hwndParent);
    void(__cdecl* About)(HWND hwndParent);
    void(__cdecl* Init)();
    void(__cdecl* Quit)();
    int(__cdecl* Open)(int samplerate, int numchannels, int bitspersamp, int bufferlenms, int prebufferms);
    void(__cdecl* Close)();
    int(__cdecl* Write)(char* buf, int len);
    int(__cdecl* CanWrite)();
    int(__cdecl* IsPlaying)();
    int(__cdecl* Pause)(int pause);
    void(__cdecl* SetVolume)(int volume);
    void(__cdecl* SetPan)(int pan);
    void(__cdecl* Flush)(int t);
    int(__cdecl* GetOutputTime)();
    int(__cdecl* GetWrittenTime)();
};

struct winampVisModule {
    char* description;
    HWND hwndParent;
    HINSTANCE hDllInstance;
    int sRate;
    int nCh;
    int latencyMs;
    int delayMs;
    int spectrumNch;
    int waveformNch;
    unsigned char spectrumData[2][576];
    unsigned char waveformData[2][576];
    void(__cdecl* Config)(winampVisModule* this_mod);
    int(__cdecl* Init)(winampVisModule* this_mod);
    int(__cdecl* Render)(winampVisModule* this_mod);
    void(__cdecl* Quit)(winampVisModule* this_mod);
    void* userData;
};

struct winampVisHeader {
    int version;
    char* description;
    winampVisModule*(__cdecl* getModule)(int);
};

struct winampDSPModule {
    char* description;
    HWND hwndParent;
    HINSTANCE hDllInstance;
    void(__cdecl* Config)(winampDSPModule* this_mod);
    int(__cdecl* Init)(winampDSPModule* this_mod);
    int(__cdecl* ModifySamples)(winampDSPModule* this_mod, short* samples, int numsamples, int bps, int nch,
                                int srate);
    void(__cdecl* Quit)(winampDSPModule* this_mod);
    void* userData;
};

struct winampDSPHeader {
    int version;
    char* description;
    winampDSPModule*(__cdecl* getModule)(int);
};

struct winampGeneralPurposePlugin {
    int version;
    char* description;
    int(__cdecl* init)();
    void(__cdecl* config)();
    void(__cdecl* quit)();
    HWND hwndParent;
    HINSTANCE hDllInstance;
};

// ------------------------------------------------------------- the places
#define WA_AT(type, field, at32, at64)                                                                       \
    static_assert(offsetof(type, field) == (sizeof(void*) == 4 ? (at32) : (at64)), #type "." #field)
#define WA_SIZE(type, size32, size64)                                                                        \
    static_assert(sizeof(type) == (sizeof(void*) == 4 ? (size32) : (size64)), #type)

static_assert(sizeof(HWND) == sizeof(void*) && sizeof(HINSTANCE) == sizeof(void*) && sizeof(int) == 4);

WA_AT(In_Module, version, 0, 0);
WA_AT(In_Module, description, 4, 8);
WA_AT(In_Module, hMainWindow, 8, 16);
WA_AT(In_Module, hDllInstance, 12, 24);
WA_AT(In_Module, FileExtensions, 16, 32);
WA_AT(In_Module, is_seekable, 20, 40);
WA_AT(In_Module, UsesOutputPlug, 24, 44);
WA_AT(In_Module, Config, 28, 48);
WA_AT(In_Module, About, 32, 56);
WA_AT(In_Module, Init, 36, 64);
WA_AT(In_Module, Quit, 40, 72);
WA_AT(In_Module, GetFileInfo, 44, 80);
WA_AT(In_Module, InfoBox, 48, 88);
WA_AT(In_Module, IsOurFile, 52, 96);
WA_AT(In_Module, Play, 56, 104);
WA_AT(In_Module, Pause, 60, 112);
WA_AT(In_Module, UnPause, 64, 120);
WA_AT(In_Module, IsPaused, 68, 128);
WA_AT(In_Module, Stop, 72, 136);
WA_AT(In_Module, GetLength, 76, 144);
WA_AT(In_Module, GetOutputTime, 80, 152);
WA_AT(In_Module, SetOutputTime, 84, 160);
WA_AT(In_Module, SetVolume, 88, 168);
WA_AT(In_Module, SetPan, 92, 176);
WA_AT(In_Module, SAVSAInit, 96, 184);
WA_AT(In_Module, SAVSADeInit, 100, 192);
WA_AT(In_Module, SAAddPCMData, 104, 200);
WA_AT(In_Module, SAGetMode, 108, 208);
WA_AT(In_Module, SAAdd, 112, 216);
WA_AT(In_Module, VSAAddPCMData, 116, 224);
WA_AT(In_Module, VSAGetMode, 120, 232);
WA_AT(In_Module, VSAAdd, 124, 240);
WA_AT(In_Module, VSASetInfo, 128, 248);
WA_AT(In_Module, dsp_isactive, 132, 256);
WA_AT(In_Module, dsp_dosamples, 136, 264);
WA_AT(In_Module, EQSet, 140, 272);
WA_AT(In_Module, SetInfo, 144, 280);
WA_AT(In_Module, outMod, 148, 288);
WA_SIZE(In_Module, 152, 296);

WA_AT(Out_Module, version, 0, 0);
WA_AT(Out_Module, description, 4, 8);
WA_AT(Out_Module, id, 8, 16);
WA_AT(Out_Module, hMainWindow, 12, 24);
WA_AT(Out_Module, hDllInstance, 16, 32);
WA_AT(Out_Module, Config, 20, 40);
WA_AT(Out_Module, About, 24, 48);
WA_AT(Out_Module, Init, 28, 56);
WA_AT(Out_Module, Quit, 32, 64);
WA_AT(Out_Module, Open, 36, 72);
WA_AT(Out_Module, Close, 40, 80);
WA_AT(Out_Module, Write, 44, 88);
WA_AT(Out_Module, CanWrite, 48, 96);
WA_AT(Out_Module, IsPlaying, 52, 104);
WA_AT(Out_Module, Pause, 56, 112);
WA_AT(Out_Module, SetVolume, 60, 120);
WA_AT(Out_Module, SetPan, 64, 128);
WA_AT(Out_Module, Flush, 68, 136);
WA_AT(Out_Module, GetOutputTime, 72, 144);
WA_AT(Out_Module, GetWrittenTime, 76, 152);
WA_SIZE(Out_Module, 80, 160);

WA_AT(winampVisModule, description, 0, 0);
WA_AT(winampVisModule, hwndParent, 4, 8);
WA_AT(winampVisModule, hDllInstance, 8, 16);
WA_AT(winampVisModule, sRate, 12, 24);
WA_AT(winampVisModule, nCh, 16, 28);
WA_AT(winampVisModule, latencyMs, 20, 32);
WA_AT(winampVisModule, delayMs, 24, 36);
WA_AT(winampVisModule, spectrumNch, 28, 40);
WA_AT(winampVisModule, waveformNch, 32, 44);
WA_AT(winampVisModule, spectrumData, 36, 48);
WA_AT(winampVisModule, waveformData, 1188, 1200);
WA_AT(winampVisModule, Config, 2340, 2352);
WA_AT(winampVisModule, Init, 2344, 2360);
WA_AT(winampVisModule, Render, 2348, 2368);
WA_AT(winampVisModule, Quit, 2352, 2376);
WA_AT(winampVisModule, userData, 2356, 2384);
WA_SIZE(winampVisModule, 2360, 2392);

WA_AT(winampVisHeader, version, 0, 0);
WA_AT(winampVisHeader, description, 4, 8);
WA_AT(winampVisHeader, getModule, 8, 16);
WA_SIZE(winampVisHeader, 12, 24);

WA_AT(winampDSPModule, description, 0, 0);
WA_AT(winampDSPModule, hwndParent, 4, 8);
WA_AT(winampDSPModule, hDllInstance, 8, 16);
WA_AT(winampDSPModule, Config, 12, 24);
WA_AT(winampDSPModule, Init, 16, 32);
WA_AT(winampDSPModule, ModifySamples, 20, 40);
WA_AT(winampDSPModule, Quit, 24, 48);
WA_AT(winampDSPModule, userData, 28, 56);
WA_SIZE(winampDSPModule, 32, 64);

WA_AT(winampDSPHeader, version, 0, 0);
WA_AT(winampDSPHeader, description, 4, 8);
WA_AT(winampDSPHeader, getModule, 8, 16);
WA_SIZE(winampDSPHeader, 12, 24);

WA_AT(winampGeneralPurposePlugin, version, 0, 0);
WA_AT(winampGeneralPurposePlugin, description, 4, 8);
WA_AT(winampGeneralPurposePlugin, init, 8, 16);
WA_AT(winampGeneralPurposePlugin, config, 12, 24);
WA_AT(winampGeneralPurposePlugin, quit, 16, 32);
WA_AT(winampGeneralPurposePlugin, hwndParent, 20, 40);
WA_AT(winampGeneralPurposePlugin, hDllInstance, 24, 48);
WA_SIZE(winampGeneralPurposePlugin, 28, 56);

#undef WA_AT
#undef WA_SIZE

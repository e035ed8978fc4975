// Our MP3 decoder library xaudio.dll: its ordinals, control codes, notification
// codes and the records it exchanges with the program that loads it. The
// library is bound by ordinal only (no names are exported).
//
// Layout: every record keeps the 32-bit offsets of the published interface on
// i686 (checked below); on x86_64 each pointer or function entry takes a
// pointer-sized slot, so offsets past a pointer grow there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xa {

// API version 3.2: bits 16-23 major, bits 8-15 minor.
constexpr std::uint32_t kApiVersion = (3u << 16) | (2u << 8);

// Ordinals of the exported operations.
enum Ordinal : int {
    kOrdGetMessage = 3,        // (player, message record): next library message of the calling thread
    kOrdControlInt = 5,        // (player, code, int)
    kOrdControlInt2 = 6,       // (player, code, int, int)
    kOrdControl = 10,          // (player, code)
    kOrdControlTable = 11,     // (player, code, 64-byte table)
    kOrdControlText = 12,      // (player, code, text)
    kOrdControlTextInt = 13,   // (player, code, text, int)
    kOrdTranslateMessage = 21, // (player, record, msg, wParam, lParam): 0 when the message was ours
    kOrdDeletePlayer = 67,     // (player)
    kOrdNewPlayer = 69,        // (&player, &window): 0 on success
    kOrdSetOutputBuffers = 70, // (player, count): output buffers used by the next play, 2..32
    kOrdErrorString = 72,      // (int16 error code): static text
    kOrdGetApiVersion = 73,    // (which): kApiVersion
};

// Control codes (commands to the player).
enum Control : int {
    kCtlPing = 2, // int tag: answered by kNotifyPong with the tag
    kCtlPlay = 3, // also resumes from pause
    kCtlPause = 4,
    kCtlStop = 5,      // stops output and rewinds to the start
    kCtlSeek = 6,      // offset, range: seek to offset/range of the input
    kCtlInputOpen = 7, // location text, opened by the selected input module
    kCtlInputClose = 8,
    kCtlInputModuleRegister = 13, // file path: load input_module_register from it
    kCtlInputModulesList = 15,    // answered by one kNotifyInputModuleInfo per module
    kCtlOutputFilterAdd = 23,     // file path, where (0 = first): load output_filter_register
    kCtlOutputSelect = 24,        // text: "wave" the sound card (default), "null" discard at decoding speed
    kCtlPositionNotify = 29,      // 1: send position notifications while playing, 0: not
    kCtlPositionRate = 42,        // position notifications per second (1..50)
    kCtlInputModuleSelect = 38,   // module id used by the next open
    kCtlEqualizer = 58,           // 64-byte table: 32 bands left, 32 bands right, signed
};

// Notification codes (byte 0 of a message record).
enum Notify : std::uint8_t {
    kNotifyReady = 0x40,
    kNotifyAck = 0x41,  // u8 at 4: the command that succeeded
    kNotifyNack = 0x42, // u8 at 4: the command, int16 at 6: error code
    kNotifyPong = 0x43, // u32 at 4: the ping's tag
    kNotifyExited = 0x44,
    kNotifyPlayerState = 0x45,     // u8 at 4: a PlayerState
    kNotifyInputState = 0x49,      // u8 at 4: 0 open, 1 closed
    kNotifyInputPosition = 0x4C,   // u32 at 4: offset, u32 at 8: range
    kNotifyInputTimecode = 0x4E,   // u8 at 4..7: hours, minutes, seconds, hundredths
    kNotifyInputDuration = 0x50,   // u32 at 4: seconds
    kNotifyInputStreamInfo = 0x51, // level, layer, u16 bitrate (kbit/s), u16 rate (Hz), u8 mode
    kNotifyInputModuleInfo = 0x53, // u8 id at 4, name pointer at 8
};

// The player states kNotifyPlayerState reports.
enum PlayerState : std::uint8_t {
    kPlayerStopped = 0,
    kPlayerPlaying = 1,
    kPlayerPaused = 2,
    kPlayerEndOfInput = 3,
};

// Stream modes of kNotifyInputStreamInfo; 3 is one channel.
enum StreamMode : std::uint8_t { kModeStereo = 0, kModeJoint = 1, kModeDual = 2, kModeMono = 3 };

// Error codes of kNotifyNack (texts through ordinal 72).
enum Error : std::int16_t {
    kErrNone = 0,
    kErrFailure = -1,
    kErrNoInput = -2,
    kErrNoModule = -3,
    kErrOpenFailed = -4,
    kErrBadStream = -5,
    kErrDeviceBusy = -6,
    kErrDevice = -7,
    kErrDecode = -8,
    kErrLoad = -9,
    kErrArgument = -10,
};

#pragma pack(push, 4)
struct Message {
    std::uint8_t code;
    std::uint8_t reserved[3];
    union {
        std::uint32_t u32[4];
        std::uint8_t u8[16];
        std::int16_t s16;
        struct {
            std::uint8_t command;
            std::uint8_t unused;
            std::int16_t error;
        } nack;
        struct {
            std::uint8_t h, m, s, f;
        } timecode;
        struct {
            std::uint8_t level, layer;
            std::uint16_t bitrate;
            std::uint16_t frequency;
            std::uint8_t mode;
        } stream;
        struct {
            std::uint8_t id;
            std::uint8_t unused[3];
            const char* name;
        } module;
    } data;
};
#pragma pack(pop)
static_assert(sizeof(Message) == 20);
static_assert(offsetof(Message, data) == 4);
static_assert(offsetof(Message, data.nack.error) == 6);
static_assert(offsetof(Message, data.stream.bitrate) == 6);
static_assert(offsetof(Message, data.stream.frequency) == 8);
static_assert(offsetof(Message, data.stream.mode) == 10);
static_assert(offsetof(Message, data.module.name) == 8);

// Query record of an input module (no pointers: same on both architectures).
struct InputModuleQuery {
    std::int32_t index;  // device index asked for, or device count answered
    std::uint32_t flags; // device flags answered
    char name[255];
    char description[255];
};
static_assert(offsetof(InputModuleQuery, name) == 8);
static_assert(offsetof(InputModuleQuery, description) == 263);

enum QueryFlags : std::uint32_t { kQueryModuleInfo = 1, kQueryDeviceCount = 2, kQueryDeviceInfo = 4 };

// One open input of a module (owned by the module between new and delete).
struct InputInstance {
    char* name;
    void* reader; // 1: no reader (open failed)
    std::int32_t oneByteReads;
};

struct InputModule {
    int (*initialize)();
    int (*query)(InputModuleQuery* query, std::uint32_t flags);
    int (*create)(InputInstance** instance, const char* name);
    int (*destroy)(InputInstance* instance);
    int (*open)(InputInstance* instance);
    int (*close)(InputInstance* instance);
    int (*read)(InputInstance* instance, void* buffer, std::uint32_t size);
    int (*seek)(InputInstance* instance, std::uint32_t offset);
    int (*caps)();
    int (*size)(InputInstance* instance);
    void* reserved;
};

// Input chain stage as the library keeps it: entries at 20, 24 and 28.
struct InputStage {
    void* slots[5];
    int (*open)(InputStage* self);
    int (*close)(InputStage* self);
    int (*read)(InputStage* self, void* buffer, std::uint32_t size);
};
// Library object of an input filter: its next stage at byte 48.
struct InputFilterObject {
    void* slots[12];
    InputStage* next;
};

struct InputFilter {
    const char* (*name)();
    int (*create)(void** instance);
    int (*destroy)();
    int (*open)(InputFilterObject* filter);
    int (*close)(InputFilterObject* filter);
    int (*read)(InputFilterObject* filter, void* buffer, std::uint32_t size);
    void* reserved[4];
};

// Output chain stage as the library keeps it: its write entry at byte 28.
struct OutputStage;
using OutputWrite = int (*)(OutputStage* self, void* samples, std::uint32_t bytes, int bytesPerSample,
                            int stereo, int reserved);
struct OutputStage {
    void* slots[7];
    OutputWrite write;
    void* context; // the library's own state behind this stage
};
// Library object of an output filter: its next stage at byte 56.
struct OutputFilterObject;
struct OutputFilter {
    const char* (*name)();
    int (*create)();
    int (*destroy)();
    void* reserved1[2];
    int (*write)(OutputFilterObject* filter, void* samples, std::uint32_t bytes, int bytesPerSample,
                 int stereo, int reserved);
    void* reserved2[6];
};
struct OutputFilterObject {
    void* slots[14];
    OutputStage* next;
};

using InputModuleRegister = int (*)(InputModule* module);
using InputFilterRegister = int (*)(InputFilter* filter);
using OutputFilterRegister = int (*)(OutputFilter* filter);

#if defined(__i386__)
static_assert(sizeof(InputInstance) == 12);
static_assert(sizeof(InputModule) == 44);
static_assert(offsetof(InputModule, query) == 4);
static_assert(offsetof(InputModule, create) == 8);
static_assert(offsetof(InputModule, destroy) == 12);
static_assert(offsetof(InputModule, open) == 16);
static_assert(offsetof(InputModule, close) == 20);
static_assert(offsetof(InputModule, read) == 24);
static_assert(offsetof(InputModule, seek) == 28);
static_assert(offsetof(InputModule, caps) == 32);
static_assert(offsetof(InputModule, size) == 36);
static_assert(sizeof(InputFilter) == 40);
static_assert(offsetof(InputFilter, open) == 12);
static_assert(offsetof(InputFilter, read) == 20);
static_assert(offsetof(InputStage, open) == 20);
static_assert(offsetof(InputStage, read) == 28);
static_assert(offsetof(InputFilterObject, next) == 48);
static_assert(sizeof(OutputFilter) == 48);
static_assert(offsetof(OutputFilter, write) == 20);
static_assert(offsetof(OutputStage, write) == 28);
static_assert(offsetof(OutputFilterObject, next) == 56);
#else
static_assert(sizeof(InputModule) == 11 * sizeof(void*));
static_assert(offsetof(InputModule, size) == 9 * sizeof(void*));
static_assert(offsetof(OutputFilter, write) == 5 * sizeof(void*));
static_assert(offsetof(OutputStage, write) == 7 * sizeof(void*));
static_assert(offsetof(OutputFilterObject, next) == 14 * sizeof(void*));
static_assert(offsetof(InputFilterObject, next) == 12 * sizeof(void*));
#endif

// The window message the library posts to the player's window for each record;
// ordinal 21 turns it into the record.
constexpr unsigned kWindowMessage = 0x9001;

} // namespace xa

// The decoder wrapper's rules and the program's input module and filters,
// driven directly (the library is loaded, nothing plays).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_messages.h"
#include "audio/mpeg_player_win.h"
#include "audio/xaudio_player_win.h"

extern "C" int input_module_register(xa::InputModule*);
extern "C" int input_filter_register(xa::InputFilter*);
extern "C" int output_filter_register(xa::OutputFilter*);

namespace {

TEST(DecoderWrapper, AcceptsApiVersion32Only) {
    struct Case {
        std::uint32_t version;
        bool ok;
    } cases[] = {{0x030200, true},  {0x030201, true},  {0x030100, false},
                 {0x040200, false}, {0x020300, false}, {0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsSupportedXaudioVersion(c.version), c.ok) << std::hex << c.version;
    const XaudioApi* api = XaudioApi::Get();
    ASSERT_NE(api, nullptr) << "xaudio.dll beside the test";
    EXPECT_TRUE(IsSupportedXaudioVersion(api->getApiVersion(2)));
    EXPECT_STREQ(api->errorString(xa::kErrDeviceBusy), "device busy");
}

TEST(DecoderWrapper, EqualizerSpreadsTenBandsOver32PerChannel) {
    const std::uint8_t bands[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::uint8_t table[64];
    TIxaudioPlayer::ExpandEqualizer(bands, table);
    const std::uint8_t expected[32] = {0, 1, 2, 3, 4, 5, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8,
                                       8, 8, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(std::memcmp(table, expected, 32), 0);
    EXPECT_EQ(std::memcmp(table + 32, expected, 32), 0);
}

TEST(InputModule, QueryAnswersModuleOrDevice) {
    xa::InputModule m;
    ASSERT_EQ(input_module_register(&m), 0);
    EXPECT_EQ(m.caps(), 1);
    EXPECT_EQ(m.initialize(), 0);
    xa::InputModuleQuery q = {};
    EXPECT_EQ(m.query(&q, xa::kQueryModuleInfo | xa::kQueryDeviceInfo), 0);
    EXPECT_STREQ(q.name, "ZUL Input");
    EXPECT_STREQ(q.description, "Version 1.0");
    q = {};
    q.index = 1;
    EXPECT_EQ(m.query(&q, xa::kQueryDeviceInfo), -101);
    q = {};
    EXPECT_EQ(m.query(&q, xa::kQueryDeviceInfo), 0);
    EXPECT_STREQ(q.name, "*");
    EXPECT_STREQ(q.description, "**");
    q = {};
    EXPECT_EQ(m.query(&q, xa::kQueryDeviceCount), 0);
    EXPECT_EQ(q.index, 1);
}

// A wrapper whose callbacks are fakes that count reads.
int g_reads = 0;
void FakeOpen(void*, std::uint8_t* result, void** handle) {
    *result = 0;
    *handle = kNoReader;
}
void FakeRead(void*, void*, void*, std::uint32_t size, std::int32_t* count, std::uint8_t* complete) {
    ++g_reads;
    *count = static_cast<std::int32_t>(size);
    *complete = 1;
}

TIxaudioPlayer* Wrapper() {
    static TIxaudioPlayer* wrapper = new TIxaudioPlayer(GetModuleHandleA(nullptr)); // one per process
    return wrapper;
}

TEST(InputModule, EndlessOneByteReadsEndTheInput) {
    TIxaudioPlayer* wrapper = Wrapper();
    ASSERT_NE(wrapper->Handle(), nullptr);
    EXPECT_GT(wrapper->ProgramModuleId(), 0);
    MpegCallbacks cb;
    cb.open = &FakeOpen;
    cb.read = &FakeRead;
    EXPECT_FALSE(wrapper->OpenInput("nothing", true, cb, nullptr)); // the fake open fails
    EXPECT_EQ(wrapper->InputState(), 1);

    xa::InputModule m;
    ASSERT_EQ(input_module_register(&m), 0);
    xa::InputInstance* inst = nullptr;
    ASSERT_EQ(m.create(&inst, "x"), 0);
    std::uint8_t buf[8];
    for (int i = 0; i < 499999; ++i)
        ASSERT_EQ(m.read(inst, buf, 1), 1);
    EXPECT_EQ(m.read(inst, buf, 8), 8); // a longer read resets the count
    for (int i = 0; i < 500000; ++i)
        ASSERT_EQ(m.read(inst, buf, 1), 1);
    g_reads = 0;
    EXPECT_EQ(m.read(inst, buf, 1), 0);
    EXPECT_EQ(m.read(inst, buf, 8), 0); // and stays ended
    EXPECT_EQ(g_reads, 0);
    EXPECT_EQ(m.destroy(inst), 0);
    wrapper->DetachUser();
}

TEST(InputModule, LastShortReadDeliversItsBytes) {
    char path[MAX_PATH], dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "zul", 0, path);
    {
        std::ofstream f(path, std::ios::binary);
        f << "0123456789";
    }
    TMFileStream reader(nullptr);
    reader.AttachFile(std::make_unique<zul::net::TIBufferedFileStream>(path));
    char buf[8] = {};
    std::int32_t count = -1;
    std::uint8_t complete = 9;
    TMPEGPlayer::MpegInputRead(nullptr, &reader, buf, 8, &count, &complete);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(complete, 1);
    TMPEGPlayer::MpegInputRead(nullptr, &reader, buf, 8, &count, &complete);
    EXPECT_EQ(count, 2); // the tail is not lost
    EXPECT_EQ(complete, 0);
    EXPECT_EQ(std::string(buf, 2), "89");
    TMPEGPlayer::MpegInputRead(nullptr, &reader, buf, 8, &count, &complete);
    EXPECT_EQ(count, 0);
    std::int32_t size = 0;
    TMPEGPlayer::MpegInputSize(nullptr, &reader, &size);
    EXPECT_EQ(size, 10);
    std::int32_t pos = 0;
    TMPEGPlayer::MpegInputSeek(nullptr, kNoReader, 0, 0, &pos);
    EXPECT_EQ(pos, -1);
    TMPEGPlayer::MpegInputRead(nullptr, kNoReader, buf, 8, &count, &complete);
    EXPECT_EQ(count, 0);
    DeleteFileA(path);
}

// A file past 4 GiB (sparse: ten bytes, then a hole): the module's 32-bit
// entries report its size as unknown and refuse a seek they could not answer,
// instead of cutting either to its low bits; seeks below 2 GiB still work.
TEST(InputModule, SizesAndSeeksPastThe32BitRangeFailInsteadOfWrapping) {
    char path[MAX_PATH], dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "zul", 0, path);
    {
        HANDLE f =
            CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(f, "0123456789", 10, &written, nullptr);
        LARGE_INTEGER end;
        end.QuadPart = (std::int64_t{1} << 32) + 10; // 4 GiB + 10: its low 32 bits say 10
        const bool sized = SetFilePointerEx(f, end, nullptr, FILE_BEGIN) && SetEndOfFile(f);
        CloseHandle(f);
        ASSERT_TRUE(sized);
    }
    TMFileStream reader(nullptr);
    reader.AttachFile(std::make_unique<zul::net::TIBufferedFileStream>(path));
    ASSERT_EQ(reader.GetSize(), (std::int64_t{1} << 32) + 10);

    std::int32_t size = 0;
    TMPEGPlayer::MpegInputSize(nullptr, &reader, &size);
    EXPECT_EQ(size, -1);

    TIxaudioPlayer* wrapper = Wrapper();
    MpegCallbacks cb;
    cb.open = &FakeOpen;
    cb.read = &TMPEGPlayer::MpegInputRead;
    cb.seek = &TMPEGPlayer::MpegInputSeek;
    cb.size = &TMPEGPlayer::MpegInputSize;
    EXPECT_FALSE(wrapper->OpenInput("nothing", true, cb, nullptr)); // keeps the callbacks
    xa::InputModule m;
    ASSERT_EQ(input_module_register(&m), 0);
    xa::InputInstance inst{nullptr, &reader, 0};
    EXPECT_EQ(m.size(&inst), -1);
    EXPECT_EQ(m.seek(&inst, 4), 4);
    for (std::uint32_t offset : {0x80000000u, 0xFFFFFFF0u})
        EXPECT_EQ(m.seek(&inst, offset), -1) << offset;
    char buf[4] = {};
    ASSERT_EQ(m.read(&inst, buf, 4), 4); // a refused seek left the position alone
    EXPECT_EQ(std::string(buf, 4), "4567");
    wrapper->DetachUser();
    DeleteFileA(path);
}

xa::OutputStage g_stage;
std::vector<std::int16_t> g_written;
int StageWrite(xa::OutputStage*, void* samples, std::uint32_t bytes, int, int, int) {
    const auto* s = static_cast<const std::int16_t*>(samples);
    g_written.assign(s, s + bytes / 2);
    return static_cast<int>(bytes);
}

TEST(OutputFilter, PassesBlocksToTheNextStageUnchangedWithoutAFrontPlayer) {
    xa::OutputFilter f;
    ASSERT_EQ(output_filter_register(&f), 0);
    EXPECT_STREQ(f.name(), "ZUL-output-filter");
    g_stage.write = &StageWrite;
    xa::OutputFilterObject obj = {};
    obj.next = &g_stage;
    std::vector<std::int16_t> block = {1, -2, 30000, -32767};
    EXPECT_EQ(f.write(&obj, block.data(), 8, 2, 1, 0), 8);
    EXPECT_EQ(g_written, block);

    xa::InputFilter in;
    ASSERT_EQ(input_filter_register(&in), 0);
    EXPECT_STREQ(in.name(), "ZUL-input-filter");
    void* inst = reinterpret_cast<void*>(1);
    EXPECT_EQ(in.create(&inst), 0);
    EXPECT_EQ(inst, nullptr);
}

// Player commands wait on the player thread's queue while the wrapper waits
// for the library's answer. They must come out in the order they were posted,
// also when one is posted after the answer came but before the wait ended.
TEST(DecoderWrapper, AWaitForTheLibraryKeepsTheOrderOfPlayerCommands) {
    struct PostsOnAnswer : TIxaudioPlayer {
        using TIxaudioPlayer::TIxaudioPlayer;
        bool armed = false;
        void OnPong(std::uint32_t tag) override {
            TIxaudioPlayer::OnPong(tag);
            if (!armed) return;
            armed = false;
            PostThreadMessageA(GetCurrentThreadId(), WM_PLAYER_COMMAND, 2, 0);
        }
    };
    // The wrapper lives as long as the process, as the program's does; it
    // is not left as the process's decoder for the tests after this one.
    auto* player = new PostsOnAnswer(GetModuleHandleA(nullptr));
    struct Forget {
        ~Forget() { XaudioPlayerInstance = nullptr; }
    } forget;
    ASSERT_TRUE(player->Sync()) << "xaudio.dll beside the test";
    PostThreadMessageA(GetCurrentThreadId(), WM_PLAYER_COMMAND, 1, 0);
    player->armed = true;
    ASSERT_TRUE(player->Sync());
    EXPECT_FALSE(player->armed);
    std::vector<WPARAM> order;
    MSG msg;
    while (PeekMessageA(&msg, reinterpret_cast<HWND>(-1), WM_PLAYER_COMMAND, WM_PLAYER_COMMAND, PM_REMOVE))
        order.push_back(msg.wParam);
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 2}));
}

} // namespace

// The wave-mapper hook driver link and installer under Wine. The driver is a
// stand-in of the test's own: it opens the engine's header block, offers a
// data block, hands blocks over with "TitanboxClient" and waits for
// "TitanboxServer", as the real driver does. The installer runs against the
// test prefix's registry and system folder with driver files of our own, and
// its registry work is read back with Wine's reg.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "audio/audio_player_win.h"
#include "audio/hook_header.h"
#include "audio/hook_setup_win.h"
#include "audio/sfx_win.h"
#include "core/machine_names.h"
#include "testkit/wait.h"

using zul::audio::TapLineHeader;

namespace {

// The front player as the link sees it: only its format flags matter.
class FakeFront : public TAudioPlayer {
  public:
    FakeFront() : TAudioPlayer(nullptr, true) { AudioPlayer = this; }
    ~FakeFront() override {
        if (AudioPlayer == this) AudioPlayer = nullptr;
    }
    std::uint32_t GetFormatFlags() override { return flags; }
    std::uint32_t flags = 0;
};

using zul::testkit::WaitUntil;

// The driver's side of the exchange.
struct FakeDriver {
    FakeDriver() {
        headerMap = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, zul::MachineName("TAPLINE").c_str());
        if (headerMap)
            header = static_cast<TapLineHeader*>(MapViewOfFile(headerMap, FILE_MAP_ALL_ACCESS, 0, 0, 39));
        dataMap = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kDataBytes,
                                     zul::MachineName("TAPLINEDATA").c_str());
        if (dataMap)
            data = static_cast<std::int16_t*>(MapViewOfFile(dataMap, FILE_MAP_ALL_ACCESS, 0, 0, kDataBytes));
        client = OpenEventA(EVENT_ALL_ACCESS, FALSE, zul::MachineName("TitanboxClient").c_str());
        server = OpenEventA(EVENT_ALL_ACCESS, FALSE, zul::MachineName("TitanboxServer").c_str());
    }
    ~FakeDriver() {
        if (header) UnmapViewOfFile(header);
        if (data) UnmapViewOfFile(data);
        for (HANDLE h : {headerMap, dataMap, client, server})
            if (h) CloseHandle(h);
    }
    // Offers one block and waits until the engine has done it.
    bool Exchange(std::uint32_t number, std::uint32_t bytes) {
        header->blockBytes = bytes;
        header->blockNumber = number;
        ResetEvent(server);
        SetEvent(client);
        return WaitForSingleObject(server, 5000) == WAIT_OBJECT_0;
    }
    static constexpr DWORD kDataBytes = 8000;
    HANDLE headerMap = nullptr, dataMap = nullptr, client = nullptr, server = nullptr;
    TapLineHeader* header = nullptr;
    std::int16_t* data = nullptr;
};

// Wine's reg with its output; the exit code in code.
std::string Reg(const std::string& args, DWORD& code) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &sa, 0);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = writeEnd;
    PROCESS_INFORMATION pi{};
    std::string cmd = "reg.exe " + args;
    code = 999;
    std::string out;
    if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                       &pi)) {
        CloseHandle(writeEnd);
        writeEnd = nullptr;
        char buf[512];
        DWORD n = 0;
        while (ReadFile(readEnd, buf, sizeof buf, &n, nullptr) && n > 0)
            out.append(buf, n);
        WaitForSingleObject(pi.hProcess, 15000);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    if (writeEnd) CloseHandle(writeEnd);
    CloseHandle(readEnd);
    return out;
}

const char* kDrivers32 = "\"HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Drivers32\"";

std::string WaveMapper() {
    DWORD code = 0;
    return Reg(std::string("query ") + kDrivers32 + " /v wavemapper", code);
}

} // namespace

TEST(HookLink, DriverBlocksAreProcessedInPlaceAndAcknowledged) {
    FakeFront front;
    {
        TISFX sfx;
        ASSERT_TRUE(sfx.HasHookLink());
        FakeDriver driver;
        ASSERT_NE(driver.header, nullptr);
        ASSERT_NE(driver.data, nullptr);
        ASSERT_NE(driver.client, nullptr);
        ASSERT_NE(driver.server, nullptr);
        EXPECT_EQ(driver.header->headerSize, 39u);
        EXPECT_FALSE(sfx.IsHookSoundActive());

        // The driver offers its data block: the engine attaches at its next poll.
        driver.header->dataSize = FakeDriver::kDataBytes;
        driver.header->sampleRate = 44100;
        driver.header->channels = 2;
        driver.header->bytesPerSecond = 176400;
        driver.header->soundActive = 1;
        driver.header->dataOffered = 1;
        ASSERT_TRUE(WaitUntil([&] { return driver.header->engineAttached == 1; }, zul::testkit::Bound{5000},
                              "the engine attached"));
        EXPECT_TRUE(sfx.IsHookDataAttached());
        EXPECT_TRUE(sfx.IsHookSoundActive());
        std::int32_t rate = 0, bitRate = 0, channels = 0;
        EXPECT_TRUE(sfx.GetSampleRate(rate));
        EXPECT_EQ(rate, 44100);
        EXPECT_TRUE(sfx.GetBitRate(bitRate));
        EXPECT_EQ(bitRate, 128);
        EXPECT_TRUE(sfx.GetChannels(channels));
        EXPECT_EQ(channels, 2);

        // Echo with delay 0 and volume 0.5: every sample of the block x 1.5.
        sfx.SetOnOff(true);
        sfx.SetEchoEnable(true);
        sfx.SetEchoDelay(0);
        sfx.SetEchoVolume(100);
        for (int i = 0; i < 200; ++i)
            driver.data[i] = 1000;
        ASSERT_TRUE(driver.Exchange(5, 201)); // odd: 100 samples, the last byte untouched
        EXPECT_EQ(driver.header->lastDone, 5u);
        EXPECT_EQ(WaitForSingleObject(driver.client, 0), static_cast<DWORD>(WAIT_TIMEOUT));
        EXPECT_EQ(driver.data[0], 1500);
        EXPECT_EQ(driver.data[99], 1500);
        EXPECT_EQ(driver.data[100], 1000);

        // A byte count beyond the data block is held to the block.
        for (int i = 0; i < 4000; ++i)
            driver.data[i] = 1000;
        ASSERT_TRUE(driver.Exchange(6, 1u << 30));
        EXPECT_EQ(driver.header->lastDone, 6u);
        EXPECT_EQ(driver.data[3999], 1500);

        // Withdrawn: the engine detaches and the header's format no longer counts.
        driver.header->dataOffered = 0;
        ASSERT_TRUE(WaitUntil([&] { return driver.header->engineAttached == 0; }, zul::testkit::Bound{5000},
                              "the engine detached"));
        EXPECT_FALSE(sfx.GetSampleRate(rate));

        // A front player that feeds the effects itself: offered data is not
        // attached, and blocks are still acknowledged unchanged.
        front.flags = 1;
        driver.header->dataOffered = 1;
        for (int i = 0; i < 4000; ++i)
            driver.data[i] = 700;
        for (std::uint32_t n = 7; n < 10; ++n)
            ASSERT_TRUE(driver.Exchange(n, 8000));
        EXPECT_EQ(driver.header->lastDone, 9u);
        EXPECT_EQ(driver.header->engineAttached, 0);
        EXPECT_EQ(driver.data[0], 700);
    }
    // The engine went: its thread ended and its handles are closed.
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, zul::MachineName("TAPLINE").c_str()), nullptr);
}

TEST(HookSetup, InstallsIntoThePrefixAndRemovesAgainCheckedWithReg) {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const std::string source = std::string(tmp) + "zul-hook-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(source.c_str(), nullptr);
    for (const char* f : {"tapline16.dll", "tapline32.dll", "engine.dll"})
        std::ofstream(source + "\\" + f) << "ZUL test driver " << f << "\n";

    // Wine keeps no wave-mapper entry; an NT system's own one is put in place
    // for the test and taken away again afterwards.
    const bool hadEntry = WaveMapper().find("msacm32.drv") != std::string::npos;
    DWORD code = 0;
    (void)Reg(std::string("add ") + kDrivers32 + " /v wavemapper /t REG_SZ /d msacm32.drv /f", code);
    ASSERT_NE(WaveMapper().find("msacm32.drv"), std::string::npos);
    HSetup setup(source);
    struct Restore {
        HSetup& s;
        bool hadEntry;
        ~Restore() {
            if (s.GetInstalledVersion() != 0) (void)s.Remove();
            for (const char* f : {"wtap17d1.drv", "wtap17d2.drv", "wtap17e.dll"})
                DeleteFileA((s.SystemFolder() + "\\" + f).c_str());
            DWORD c = 0;
            if (!hadEntry) (void)Reg(std::string("delete ") + kDrivers32 + " /v wavemapper /f", c);
        }
    } restore{setup, hadEntry};
    EXPECT_EQ(setup.GetInstalledVersion(), 0u);
    EXPECT_FALSE(setup.Remove());

    ASSERT_EQ(setup.Install(), 0);
    EXPECT_NE(WaveMapper().find("wtap17d2.drv"), std::string::npos) << WaveMapper();
    const std::string record = Reg("query HKLM\\Software\\Wavetap", code);
    EXPECT_EQ(code, 0u);
    EXPECT_NE(record.find("0x11"), std::string::npos) << record;
    EXPECT_NE(record.find("Tomas Wrenfield: dsp software"), std::string::npos) << record;
    std::ifstream copied(setup.SystemFolder() + "\\wtap17d2.drv");
    std::string line;
    std::getline(copied, line);
    EXPECT_EQ(line, "ZUL test driver tapline32.dll");
    EXPECT_EQ(setup.Install(), 2);
    EXPECT_TRUE(TISFX().IsHookInstalled());

    EXPECT_TRUE(setup.Remove());
    EXPECT_NE(WaveMapper().find("msacm32.drv"), std::string::npos);
    (void)Reg("query HKLM\\Software\\Wavetap", code);
    EXPECT_NE(code, 0u);
    EXPECT_EQ(setup.GetInstalledVersion(), 0u);
    for (const char* f : {"tapline16.dll", "tapline32.dll", "engine.dll"})
        DeleteFileA((source + "\\" + f).c_str());
    RemoveDirectoryA(source.c_str());
}

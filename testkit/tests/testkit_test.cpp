// The portable parts of the test harness.
#include "testkit/files.h"
#include "testkit/ports.h"
#include "testkit/sound.h"
#include "testkit/wait.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace zul::testkit;
namespace fs = std::filesystem;

TEST(ScratchDir, IsEmptyOfItsOwnAndGoesWithWhatItHolds) {
    fs::path kept;
    {
        ScratchDir a("kit"), b("kit");
        EXPECT_NE(a.Path(), b.Path());
        EXPECT_TRUE(fs::is_empty(a.Path()));
        WriteFile(a / "deep" / "er" / "file.bin", std::string("x\0y", 3));
        EXPECT_EQ(ReadAll(a / "deep" / "er" / "file.bin"), std::string("x\0y", 3));
        kept = a.Path();
    }
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_EQ(ReadAll(kept / "missing"), "");
}

TEST(LogChecks, OrderAndCount) {
    const std::string log = "start\nplay a\nadd b\nplay a\nend\n";
    EXPECT_TRUE(InOrder(log, {"start", "add b", "end"}));
    EXPECT_TRUE(InOrder(log, {"play a", "play a"}));
    EXPECT_FALSE(InOrder(log, {"add b", "start"}));
    EXPECT_FALSE(InOrder(log, {"play a", "play a", "play a"}));
    EXPECT_EQ(CountOf(log, "play a"), 2);
    EXPECT_EQ(CountOf("aaa", "aa"), 2);
    EXPECT_EQ(CountOf(log, ""), 0);
}

TEST(Ports, ScriptsPortsFileOrTheBaseOffset) {
    ScratchDir d("ports");
    WriteFile(d / "ports", "base=100\nnginx=23101\nnginxx=1\nftp=23103\n");
    EXPECT_EQ(ScriptPort(d / "ports", "nginx", 1), 23101);
    EXPECT_EQ(ScriptPort(d / "ports", "ftp", 3), 23103);
    EXPECT_EQ(ScriptPort(d / "ports", "proxy", 4), PortBase() + 4);
    EXPECT_EQ(ScriptPort(d / "missing", "nginx", 1), TestPort(1));
}

TEST(Wait, SaysWhatDidNotHappenWithinItsBound) {
    int calls = 0;
    EXPECT_TRUE(WaitUntil([&] { return ++calls >= 3; }, Bound{60000}, "three calls"));
    EXPECT_EQ(calls, 3);
    const auto late = WaitUntil([] { return false; }, Bound{0}, "the impossible");
    EXPECT_FALSE(late);
    EXPECT_NE(std::string(late.message()).find("the impossible did not happen within 0 ms"),
              std::string::npos)
        << late.message();
}

TEST(Sound, SilentFramesDropAndSoundIsFound) {
    ScratchDir d("pcm");
    const std::int16_t samples[] = {0, 0, 5, 0, 0, 0, 0, -7, 0, 0};
    WriteFile(d / "a.raw", std::string(reinterpret_cast<const char*>(samples), sizeof samples));
    EXPECT_EQ(ReadPcm(d / "a.raw").size(), 10u);
    EXPECT_EQ(DropSilentFrames(ReadPcm(d / "a.raw")), (std::vector<std::int16_t>{5, 0, 0, -7}));
    EXPECT_TRUE(SoundIn(d / "a.raw"));
    WriteFile(d / "quiet.raw", std::string(8, '\0'));
    EXPECT_FALSE(SoundIn(d / "quiet.raw"));
    EXPECT_FALSE(SoundIn(d / "missing.raw"));
}

} // namespace

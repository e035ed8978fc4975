#include "audio/plugin_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zul::plugins;

namespace {

ModuleExtensions Module(std::initializer_list<ExtensionPair> pairs) {
    ModuleExtensions m;
    m.pairs = pairs;
    return m;
}

TEST(PluginRules, FolderOfRegistryCommand) {
    struct {
        const char* command;
        const char* folder;
    } cases[] = {
        {"C:\\Program Files\\Winamp\\UninstWA.exe", "C:\\PROGRAM FILES\\WINAMP"},
        {"\"C:\\Program Files\\Winamp\\winamp.exe\" \"%1\"", "C:\\PROGRAM FILES\\WINAMP"},
        {"\"D:\\Apps\\Player\\player.exe\" /uninstall /quiet", "D:\\APPS\\PLAYER"},
        {"C:\\Tools\\run.bat", ""}, // no ".EXE"
        {"winamp.exe", ""},         // no folder
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderOfCommand(c.command), c.folder) << c.command;
}

TEST(PluginRules, TrailingBackslash) {
    EXPECT_EQ(FixTrailingBackslash("", true), "");
    EXPECT_EQ(FixTrailingBackslash("", false), "");
    EXPECT_EQ(FixTrailingBackslash("C:\\A\\", true), "C:\\A");
    EXPECT_EQ(FixTrailingBackslash("C:\\A", true), "C:\\A");
    EXPECT_EQ(FixTrailingBackslash("C:\\A", false), "C:\\A\\");
    EXPECT_EQ(FixTrailingBackslash("C:\\A\\", false), "C:\\A\\");
}

TEST(PluginRules, DeletionListMatchesAndCutsEntries) {
    const std::string list = "IN_A.DLL,DSP_B.DLL,GEN_C.DLL";
    EXPECT_TRUE(ListedForDeletion(list, "IN_A.DLL"));
    EXPECT_TRUE(ListedForDeletion(list, "DSP_B.DLL"));
    EXPECT_TRUE(ListedForDeletion(list, "GEN_C.DLL"));
    EXPECT_FALSE(ListedForDeletion(list, "B.DLL")); // inside an entry, not after ","
    EXPECT_FALSE(ListedForDeletion("", "IN_A.DLL"));
    EXPECT_EQ(CutFromDeletionList(list, "IN_A.DLL"), "DSP_B.DLL,GEN_C.DLL");
    EXPECT_EQ(CutFromDeletionList(list, "DSP_B.DLL"), "IN_A.DLL,GEN_C.DLL");
    EXPECT_EQ(CutFromDeletionList(list, "GEN_C.DLL"), "IN_A.DLL,DSP_B.DLL");
    EXPECT_EQ(CutFromDeletionList("IN_A.DLL", "IN_A.DLL"), "");
}

TEST(PluginRules, ExtensionPairsAreReadWithinTheBound) {
    const char block[] = "wav\0Wave Files\0voc;au\0Other\0\0garbage";
    const auto pairs = ParseFileExtensions(block, sizeof block);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].extensions, "wav");
    EXPECT_EQ(pairs[1].description, "Other");
    // A block without its closing empty text stops at the bound.
    const char open[4] = {'m', 'p', '3', 'x'};
    const auto cut = ParseFileExtensions(open, sizeof open);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].extensions, "mp3x");
    EXPECT_TRUE(ParseFileExtensions(nullptr).empty());
}

TEST(PluginRules, FirstModuleInOrderTakesAnExtensionAndTheMaskIsWrittenOnce) {
    const std::vector<ModuleExtensions> mods = {
        Module({{"mp3", "MP3 files"}, {"wav", "Wave"}}),
        Module({{"mp3", "Other MP3"}, {"ogg", "Ogg"}}),
        Module({{"mp3;mp2;mpg", "MPEG"}}),
    };
    const CollectedExtensions c = CollectExtensions(mods);
    EXPECT_EQ(c.mask, "*.mp3;*.wav;*.ogg;*.mp2;*.mpg");
    EXPECT_EQ(c.modules[0], (std::vector<std::string>{"MP3", "WAV"}));
    EXPECT_EQ(c.modules[1], (std::vector<std::string>{"OGG"}));
    // Several joined: every one into the module's list, new masks only into the text.
    EXPECT_EQ(c.modules[2], (std::vector<std::string>{"MP3", "MP2", "MPG"}));

    std::vector<std::string> list;
    AddExtensions(mods, list);
    EXPECT_EQ(list, (std::vector<std::string>{"MP3", "WAV", "OGG", "MP2", "MPG"}));

    EXPECT_EQ(FilesFilter(mods), "MP3 files|*.mp3|Wave|*.wav|Ogg|*.ogg|MPEG|*.mp2;*.mpg|");
}

TEST(PluginRules, AnAckModuleIsMpegAudio) {
    const std::vector<ModuleExtensions> mods = {Module({{"ack", "x"}}), Module({{"wav", "Wave"}})};
    const CollectedExtensions c = CollectExtensions(mods);
    EXPECT_EQ(c.mask, "*.MPG;*.mp2;*.mp3;*.wav");
    EXPECT_EQ(c.modules[0], (std::vector<std::string>{"MPG", "MP2", "MP3"}));
    EXPECT_EQ(FilesFilter(mods), "MPEG Audio Files(*.MPG;*.mp2;*.mp3)|*.MPG;*.mp2;*.mp3|Wave|*.wav|");
}

TEST(PluginRules, SetInfoVolumeAndEqualizerArithmetic) {
    StreamInfo info;
    ApplySetInfo(info, 128, 44, 1);
    EXPECT_EQ(info.sampleRate, 44000);
    EXPECT_EQ(info.bitRate, 128);
    EXPECT_EQ(info.channels, 2);
    ApplySetInfo(info, -1, 44100, -1);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.bitRate, 128);
    EXPECT_EQ(info.channels, 2);
    ApplySetInfo(info, -1, -1, 0);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channels, 1);

    const ModuleVolume packed = VolumeForModule(0, 0xC0004000u); // low 0x4000, high 0xC000
    EXPECT_EQ(packed.volume, 192);
    EXPECT_EQ(packed.pan, -64);
    EXPECT_EQ(packed.stored, 0xC0004000u);
    const ModuleVolume mono = VolumeForModule(32768, 0);
    EXPECT_EQ(mono.volume, 128);
    EXPECT_EQ(mono.pan, 0);
    EXPECT_EQ(mono.stored, 32768u * 65537u);

    EXPECT_EQ(EqualizerValue(0x80), 0);  // -128
    EXPECT_EQ(EqualizerValue(0x00), 32); // 0
    EXPECT_EQ(EqualizerValue(0x7F), 63); // 127
}

TEST(PluginRules, VisualisationBytesAndRows) {
    EXPECT_EQ(SpectrumByte(1152 * 300), 44); // 300 - 256, no clamping
    EXPECT_EQ(SpectrumByte(1151), 0);
    EXPECT_EQ(SpectrumByte(-1152), 255);
    EXPECT_EQ(WaveformByte(32767), 128);
    EXPECT_EQ(WaveformByte(-255), 255);
    const VisRows mono = RowsToFill(2, 2, 1);
    EXPECT_TRUE(mono.spectrumLeft && mono.waveLeft);
    EXPECT_FALSE(mono.spectrumRight || mono.waveRight);
    const VisRows stereo = RowsToFill(2, 1, 2);
    EXPECT_TRUE(stereo.spectrumLeft && stereo.spectrumRight && stereo.waveLeft);
    EXPECT_FALSE(stereo.waveRight);
    const VisRows none = RowsToFill(0, 0, 2);
    EXPECT_FALSE(none.spectrumLeft || none.spectrumRight || none.waveLeft || none.waveRight);
}

TEST(PluginRules, DspBufferGrowsToThreeTimesTheFramesPlusOne) {
    EXPECT_EQ(DspBufferUnits(1000, 0), 3001u);
    EXPECT_EQ(DspBufferUnits(1000, 2000), 3001u);
    EXPECT_EQ(DspBufferUnits(500, 3001), 3001u); // kept
    EXPECT_EQ(DspBufferUnits(1000, 3000), 3000u);
}

TEST(PluginRules, VisRequestText) {
    const auto r = ParseVisRequest("vis_a.dll,1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->file, "vis_a.dll");
    EXPECT_EQ(r->module, 1);
    EXPECT_EQ(ParseVisRequest("C:\\V\\vis.dll,")->module, 0);
    EXPECT_EQ(ParseVisRequest("x.dll,12abc")->module, 12);
    EXPECT_EQ(ParseVisRequest("x.dll,99999999999")->module, 0x7FFFFFFF);
    EXPECT_FALSE(ParseVisRequest("x.dll"));
    EXPECT_FALSE(ParseVisRequest(""));
    EXPECT_EQ(VisRequestPath("vis_a.dll", "C:\\WA\\Plugins\\"), "C:\\WA\\Plugins\\vis_a.dll");
    EXPECT_EQ(VisRequestPath("D:\\x\\vis.dll", "C:\\WA"), "D:\\x\\vis.dll");
    EXPECT_EQ(VisRequestPath("sub\\vis.dll", "C:\\WA"), "sub\\vis.dll");
}

TEST(PluginRules, TextOfABlockNeverReadsPastIt) {
    const char noZero[3] = {'a', 'b', 'c'};
    EXPECT_EQ(TextOfBlock(noZero, sizeof noZero, 1000), "abc");
    EXPECT_EQ(TextOfBlock("abc\0def", 8, 1000), "abc");
    EXPECT_EQ(TextOfBlock("abcdef", 7, 2), "ab");
    EXPECT_EQ(TextOfBlock(nullptr, 10, 10), "");
}

TEST(PluginRules, StreamingKindsAndTexts) {
    struct {
        const char* type;
        const char* kind;
    } cases[] = {{"RM", "RA"},  {"SMIL", "RA"}, {"audio/X-PN-RealAudio", "RA"},
                 {"ASF", "NS"}, {"1MV", "NS"},  {"video/x-ms-asf", "NS"},
                 {"MP3", ""},   {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(StreamKindOf(c.type), c.kind) << c.type;
    EXPECT_EQ(StreamLibraryName("RA"), "RAPLUG.DLL");
    EXPECT_EQ(BufferingText(42), "Buffering  ( 42% completed )");
    EXPECT_EQ(HostOfStatus("Connecting media.example"), "media.example");
    EXPECT_EQ(HostOfStatus("Contacting 127.0.0.1..."), "127.0.0.1...");
    EXPECT_EQ(HostOfStatus("Opening"), "Opening");
}

} // namespace

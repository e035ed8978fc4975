#include <gtest/gtest.h>

#include "options/hotkeys.h"

#include <map>

using namespace zul::options;

TEST(Hotkeys, NodeTexts) {
    EXPECT_EQ(HotkeyNodeText("Play        ", "X"), "Play         [X]");
    EXPECT_EQ(HotkeyNodeText("Play        ", ""), "Play         [None]");
    EXPECT_EQ(HotkeyNodeLabel("Play         [Ctrl+Up]"), "Play        ");
    EXPECT_EQ(HotkeyNodeLabel("Hotkeys"), "Hotkeys");
    EXPECT_EQ(HotkeyNodeShortcut("Play         [Ctrl+Up]"), "Ctrl+Up");
    EXPECT_EQ(HotkeyNodeShortcut("Play         [None]"), "None");
    EXPECT_EQ(HotkeyNodeShortcut("Navigators"), "");
}

TEST(Hotkeys, DefaultKeepsMinimizeAndTheGlobalSetResetClearsAll) {
    HotkeySets sets;
    sets.local.fill("F5");
    sets.global.fill("F6");
    SetHotkeyDefaults(sets);
    EXPECT_EQ(sets.local[0], "Z");
    EXPECT_EQ(sets.local[6], "F5") << "Minimize";
    EXPECT_EQ(sets.local[12], "Ctrl+Left");
    EXPECT_EQ(sets.global[3], "F6");
    EXPECT_EQ(sets.navigators[2], "Ctrl+3");
    EXPECT_TRUE(sets.globalEnabled);
    ResetHotkeys(sets);
    for (const std::string& t : sets.local)
        EXPECT_EQ(t, "None");
    EXPECT_EQ(sets.navigators[0], "None");
    EXPECT_FALSE(sets.globalEnabled);
}

TEST(Hotkeys, FileEntriesReadBackAndMissingOnes) {
    HotkeySets sets;
    for (int i = 0; i < kHotkeyCommandCount; ++i) {
        sets.local[static_cast<std::size_t>(i)] = "Ctrl+" + std::to_string(i);
        sets.global[static_cast<std::size_t>(i)] = "Alt+" + std::to_string(i);
    }
    sets.navigators = {"Ctrl+1", "", "Shift+F2"};
    sets.globalEnabled = true;
    const std::vector<HotkeyFileEntry> entries = HotkeyFileEntries(sets);
    ASSERT_EQ(entries.size(), 30u);
    EXPECT_EQ(entries[0].key, "Prev");
    EXPECT_EQ(std::string(entries[13].section) + "/" + entries[13].key, "Global/GlobalEnabled");
    EXPECT_EQ(entries[29].key, "ExecDownloader") << "the Exec keys end the Local section's writes";
    std::map<std::string, std::string> file;
    for (const HotkeyFileEntry& e : entries)
        file[std::string(e.section) + "/" + e.key] = e.value;
    auto reader = [&](const char* section, const std::string& key, std::string& value) {
        auto it = file.find(std::string(section) + "/" + key);
        if (it == file.end()) return false;
        value = it->second;
        return true;
    };
    const HotkeySets back = ReadHotkeyFile(reader);
    EXPECT_EQ(back.local, sets.local);
    EXPECT_EQ(back.global, sets.global);
    EXPECT_EQ(back.navigators, sets.navigators);
    EXPECT_TRUE(back.globalEnabled);

    file.erase("Local/Play");
    file["Global/GlobalEnabled"] = "yes";
    const HotkeySets partial = ReadHotkeyFile(reader);
    EXPECT_EQ(partial.local[1], "None");
    EXPECT_FALSE(partial.globalEnabled) << "only \"1\" enables";
}

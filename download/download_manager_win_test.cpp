#include "download/download_manager_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

namespace {

std::string MakeTempFolder() {
    char base[MAX_PATH];
    ::GetTempPathA(MAX_PATH, base);
    std::string folder = std::string(base) + "zul-dl-" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

TEST(DownloadManager, HasSessionsReadsTheListSection) {
    const std::string folder = MakeTempFolder();
    const std::string file = folder + "\\download.inf";
    struct Case {
        const char* name;
        const char* content; // null: no file
        bool sessions;
    };
    const Case cases[] = {
        {"no file", nullptr, false},
        {"one session", "[List]\r\n1=example.test,http://example.test/\r\n[1]\r\n", true},
        {"empty list", "[List]\r\n\r\n[1]\r\nC:\\a$http://x/a$$$=0\r\n", false},
        {"sessions only elsewhere", "[Session State]\r\n1=Paused\r\n", false},
        {"session after other sections", "[Session State]\r\n2=Paused\r\n[list]\r\n2=peer,127.0.0.1\r\n", true},
    };
    for (const Case& c : cases) {
        ::DeleteFileA(file.c_str());
        if (c.content) std::ofstream(file, std::ios::binary) << c.content;
        TDownloadManager manager;
        manager.SetListsFolder(folder);
        EXPECT_EQ(manager.HasSessions(), c.sessions) << c.name;
        EXPECT_EQ(manager.ListFilePath(), file);
    }
    ::DeleteFileA(file.c_str());
    ::RemoveDirectoryA(folder.c_str());
}

} // namespace

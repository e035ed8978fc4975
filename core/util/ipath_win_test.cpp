#include "core/util/ipath.h"
#include "core/util/ipath_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

std::string TempFolder() {
    char buf[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, buf);
    std::string t(buf, n);
    if (!t.empty() && t.back() == '\\') t.pop_back();
    return t;
}

bool IsFolder(const std::string& p) {
    DWORD a = GetFileAttributesA(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(ProgramFolder, IsTheExecutablesFolderUpperCased) {
    char exe[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    ASSERT_GT(n, 0u);
    std::string folder(exe, n);
    folder.resize(folder.rfind('\\'));
    std::string got = GetProgramFolder();
    EXPECT_EQ(got, AnsiUpperCase(got)) << "upper-cased";
    EXPECT_EQ(got.find('~'), std::string::npos);
    EXPECT_EQ(lstrcmpiA(got.c_str(), ExpandShortComponents(folder).c_str()), 0) << got;
    EXPECT_NE(got.back(), '\\');

    InitPathFolders();
    EXPECT_EQ(ProgramFolder(), got);
    std::string mine = std::string(exe, n);
    EXPECT_EQ(ipath(mine).relative(), "#" + mine.substr(got.size())) << "whatever the letter case";
}

TEST(ProgramFolder, ShortComponentsBecomeLong) {
    std::string base = TempFolder() + "\\zul ipath test folder with a long name";
    std::string inner = base + "\\another long inner folder";
    ipath(inner + "\\file.txt").MakePathFolders();
    ASSERT_TRUE(IsFolder(inner)) << "MakePathFolders made both levels";

    char shortBuf[MAX_PATH];
    DWORD n = GetShortPathNameA(inner.c_str(), shortBuf, MAX_PATH);
    ASSERT_GT(n, 0u);
    std::string shortPath(shortBuf, n);
    if (shortPath.find('~') == std::string::npos) GTEST_SKIP() << "this file system made no short names";
    EXPECT_EQ(lstrcmpiA(ExpandShortComponents(shortPath).c_str(), inner.c_str()), 0) << shortPath;
    // A name that does not exist keeps the whole path as it was given.
    std::string missing = shortPath + "\\NOSUCH~1\\x";
    EXPECT_EQ(ExpandShortComponents(missing), missing);

    RemoveDirectoryA(inner.c_str());
    RemoveDirectoryA(base.c_str());
}

} // namespace

// The browser add-on binding: the library named in options.ini is loaded
// from the program folder and gets the URLs to leave alone and to catch again;
// a name that would lead out of the program folder is not loaded.
#include "core/gleaner_win.h"
#include "core/util/ipath.h"
#include "testkit/files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path BinDir() {
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Gleaner, OnlyAPlainNameInTheProgramFolderIsLoaded) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"WGlean.dll", "C:\\P\\WGlean.dll"},
        {"other.dll", "C:\\P\\other.dll"},
        {"..\\evil.dll", ""},
        {"sub/evil.dll", ""},
        {"C:evil.dll", ""},
        {"\\\\host\\share\\evil.dll", ""},
        {"..", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zul::GleanerLibraryPath("C:\\P", c.name), c.path) << c.name;
}

TEST(Gleaner, TheConfiguredLibraryGetsTheURLs) {
    zul::testkit::ScratchDir dir("gleaner");
    const std::string before = ProgramFolder();
    SetProgramFolder(dir.str());
    zul::testkit::WriteFile(dir / "options.ini", "[Web Gleaner]\r\nDLLName=Catcher.dll\r\n");
    std::filesystem::copy_file(BinDir() / "wglean_fake.dll", dir / "Catcher.dll");

    EXPECT_EQ(SetGleanerBlockURL("", 1), 1) << "an empty URL asks nothing";
    EXPECT_EQ(SetGleanerBlockURL("http://h/page.html", 1), 1);
    EXPECT_EQ(ResetGleanerBlockURL("http://h/a.mp3"), 1);
    EXPECT_EQ(SetGleanerBlockURL("http://h/b.mp3", 0), 1);
    EXPECT_EQ(ReadAll(dir / "gleaner.log"),
              "set http://h/page.html 1\nreset http://h/a.mp3\nset http://h/b.mp3 0\n");
    SetProgramFolder(before);
}

} // namespace

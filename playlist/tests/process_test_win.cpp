// Real processes writing the library's files: a writer killed in mid-write
// leaves the old or the new list file, two writers of Net.inf at once lose
// no entry, and a list file that another program is reading is replaced once
// it lets go.
#include "playlist/library_fs.h"
#include "playlist/profile_file.h"
#include "playlist/tests/test_library.h"
#include "testkit/env_win.h"
#include "testkit/process_win.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <thread>

namespace {

using zul::testkit::Process;

// The writer helper, started in this process's folder.
struct Child : Process {
    bool Start(const std::string& args) {
        return Process::Start(zul::testkit::BinDir() / "playlist_writer_helper.exe", args,
                              zul::testkit::BinDir());
    }
};

std::vector<std::string> Values(char tag) {
    std::vector<std::string> v;
    for (int i = 0; i < 20000; ++i)
        v.push_back(std::string(1, tag) + " song title number " + std::to_string(i));
    return v;
}

class Processes : public LibraryTest {};

TEST_F(Processes, KilledWriterLeavesTheOldOrTheNewListFile) {
    const auto a = Values('a'), b = Values('b');
    const std::string file = L("Big");
    for (int round = 0; round < 6; ++round) {
        const std::string evName =
            "zul-pl-writer-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(round);
        HANDLE ev = ::CreateEventA(nullptr, TRUE, FALSE, evName.c_str());
        ASSERT_NE(ev, nullptr);
        {
            Child c;
            ASSERT_TRUE(c.Start("lists \"" + prog + "\" \"" + file + "\" " + evName));
            HANDLE both[2] = {ev, c.Handle()};
            ASSERT_EQ(::WaitForMultipleObjects(2, both, FALSE, 60000), WAIT_OBJECT_0) << "writer never wrote";
            // Let the writer run through a varying number of rewrites before the kill.
            for (int spin = 0; spin < round; ++spin)
                (void)::WaitForSingleObject(c.Handle(), 40);
            ASSERT_TRUE(::TerminateProcess(c.Handle(), 9));
            ASSERT_EQ(::WaitForSingleObject(c.Handle(), 10000), WAIT_OBJECT_0);
        }
        ::CloseHandle(ev);
        std::vector<std::string> got;
        for (const auto& [k, v] : plist::ProfileFile::Parse(Read(file)).SectionPairs("List"))
            got.push_back(v);
        EXPECT_TRUE(got == a || got == b) << "round " << round << ": " << got.size() << " names";
    }
}

TEST_F(Processes, TwoWritersOfNetInfLoseNoLink) {
    {
        Child one, two;
        ASSERT_TRUE(one.Start("links \"" + prog + "\" one 150"));
        ASSERT_TRUE(two.Start("links \"" + prog + "\" two 150"));
        HANDLE both[2] = {one.Handle(), two.Handle()};
        ASSERT_EQ(::WaitForMultipleObjects(2, both, TRUE, 120000), WAIT_OBJECT_0);
        DWORD rc1 = 1, rc2 = 1;
        ::GetExitCodeProcess(one.Handle(), &rc1);
        ::GetExitCodeProcess(two.Handle(), &rc2);
        EXPECT_EQ(rc1, 0u);
        EXPECT_EQ(rc2, 0u);
    }
    const auto f = plist::ProfileFile::Parse(Read(L("Net.inf")));
    EXPECT_EQ(f.SectionKeys("Network Links").size(), 300u);
    for (int i = 0; i < 150; ++i) {
        EXPECT_EQ(f.ReadString("Network Links", "one" + std::to_string(i)), "host" + std::to_string(i));
        EXPECT_EQ(f.ReadString("Network Links", "two" + std::to_string(i)), "host" + std::to_string(i));
    }
}

// A reader that opened the file the usual way (sharing reads and writes, not
// its deletion) keeps it from being replaced while it has it open: the
// writer waits for it a bounded time, and past that bound fails with the old
// file whole and no scrap of its own left.
TEST_F(Processes, AListFileAnotherProgramReadsIsReplacedOnceItLetsGo) {
    const std::string file = L("Held");
    Write(file, "[List]\r\n1=Old\r\n");
    auto hold = [&] {
        return ::CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    };
    HANDLE reader = hold();
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread letGo([reader] {
        ::Sleep(400);
        ::CloseHandle(reader);
    });
    const bool written = plist::fs::WriteFileAtomic(file, "[List]\r\n1=New\r\n");
    letGo.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(Read(file), "[List]\r\n1=New\r\n");

    reader = hold();
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(plist::fs::WriteFileAtomic(file, "[List]\r\n1=Never\r\n"));
    ::CloseHandle(reader);
    EXPECT_EQ(Read(file), "[List]\r\n1=New\r\n");
    for (const auto& entry : std::filesystem::directory_iterator(lists))
        EXPECT_EQ(entry.path().filename().string().find(".~zt"), std::string::npos) << entry.path();
}

} // namespace

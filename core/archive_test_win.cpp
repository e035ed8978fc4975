// UnzipArchive with the program's archive library (UNZIP32.DLL beside this
// test program, as it lies beside ZULPlayer.exe).
#include "testkit/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/archive_win.h"
#include "platform/unzip32/zip_writer_test_util.h"

namespace {

namespace fs = std::filesystem;
using zul::testkit::ReadAll;
using zul::testkit::WriteFile;
using zul::zip::testing::ZipWriter;

class Unzip : public ::testing::Test {
  protected:
    zul::testkit::ScratchDir root_{"unzip"};
};

TEST_F(Unzip, UnpacksEveryEntryAndReplacesExistingFiles) {
    const std::string payload(100000, 'p');
    WriteFile(root_ / "a.zip", ZipWriter()
                                   .Add("RAPLUG.DLL", payload)
                                   .Add("docs/", "", false)
                                   .Add("docs/deep/readme.txt", "read me", false)
                                   .Bytes());
    WriteFile(root_ / "out" / "RAPLUG.DLL", "an older copy");
    EXPECT_EQ(UnzipArchive((root_ / "a.zip").string(), (root_ / "out").string()), 1);
    EXPECT_EQ(ReadAll(root_ / "out" / "RAPLUG.DLL"), payload);
    EXPECT_EQ(ReadAll(root_ / "out" / "docs" / "deep" / "readme.txt"), "read me");
}

TEST_F(Unzip, EntriesThatLeadOutOfTheFolderAreLeftOut) {
    WriteFile(root_ / "evil.zip", ZipWriter()
                                      .Add("../escaped.txt", "out")
                                      .Add("..\\escaped2.txt", "out")
                                      .Add("sub/../../escaped3.txt", "out")
                                      .Add("kept.txt", "in")
                                      .Bytes());
    EXPECT_EQ(UnzipArchive((root_ / "evil.zip").string(), (root_ / "out").string()), 1);
    EXPECT_EQ(ReadAll(root_ / "out" / "kept.txt"), "in");
    for (const char* name : {"escaped.txt", "escaped2.txt", "escaped3.txt"})
        EXPECT_FALSE(fs::exists(root_ / name)) << name;
}

TEST_F(Unzip, AMissingOrDamagedArchiveStillCountsAsCalledAndWritesNothing) {
    EXPECT_EQ(UnzipArchive((root_ / "none.zip").string(), (root_ / "out1").string()), 1);
    EXPECT_FALSE(fs::exists(root_ / "out1"));
    WriteFile(root_ / "bad.zip", "PK\x03\x04 not really");
    EXPECT_EQ(UnzipArchive((root_ / "bad.zip").string(), (root_ / "out2").string()), 1);
    EXPECT_TRUE(!fs::exists(root_ / "out2") || fs::is_empty(root_ / "out2"));
}

} // namespace

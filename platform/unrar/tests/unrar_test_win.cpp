// unrar.dll loaded by name as the program loads it, over RAR 4 and RAR 5
// archives made by others (libarchive's own test archives, and stored ones of
// the test kit's own writer): the headers in order, every file unpacked with
// its bytes, folders made, links not made, header checksums checked;
// a cut archive fails its entry and leaves no partial file; an archive that
// is missing or not a RAR archive gives no handle and says why.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/rar_writer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/unrar/unrar_api.h"

namespace {

namespace fs = std::filesystem;
using namespace zul::unrar;
using zul::testkit::BinaryDir;
using zul::testkit::ReadAll;

fs::path Rars() {
    return BinaryDir() / "test-rars";
}

class Unrar : public ::testing::Test {
  protected:
    void SetUp() override {
        module_ = LoadLibraryW((BinaryDir() / "bin" / "unrar.dll").wstring().c_str());
        ASSERT_NE(module_, nullptr) << "unrar.dll beside the tests";
        open_ = reinterpret_cast<OpenArchiveFn>(
            reinterpret_cast<void*>(GetProcAddress(module_, "RAROpenArchive")));
        header_ =
            reinterpret_cast<ReadHeaderFn>(reinterpret_cast<void*>(GetProcAddress(module_, "RARReadHeader")));
        process_ = reinterpret_cast<ProcessFileFn>(
            reinterpret_cast<void*>(GetProcAddress(module_, "RARProcessFile")));
        close_ = reinterpret_cast<CloseArchiveFn>(
            reinterpret_cast<void*>(GetProcAddress(module_, "RARCloseArchive")));
        ASSERT_TRUE(open_ && header_ && process_ && close_) << "the four calls exported by their plain names";
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }

    void* Open(const fs::path& archive, std::uint32_t* result = nullptr) {
        name_ = archive.string();
        OpenArchiveData data{};
        data.arcName = name_.data();
        data.openMode = kOpenExtract;
        void* h = open_(&data);
        if (result) *result = data.openResult;
        return h;
    }

    // Unpacks as the interface installer does: five calls, then until one
    // fails; the last result.
    int ExtractAll(const fs::path& archive, const fs::path& folder) {
        void* h = Open(archive);
        if (!h) return -1;
        std::string dest = folder.string() + "\\";
        int r = 0;
        for (int i = 0; i < 5; ++i)
            r = process_(h, kExtract, dest.data(), nullptr);
        for (int i = 0; i < 1000 && r == 0; ++i)
            r = process_(h, kExtract, dest.data(), nullptr);
        EXPECT_EQ(close_(h), kSuccess);
        return r;
    }

    HMODULE module_ = nullptr;
    OpenArchiveFn open_ = nullptr;
    ReadHeaderFn header_ = nullptr;
    ProcessFileFn process_ = nullptr;
    CloseArchiveFn close_ = nullptr;
    std::string name_;
};

TEST_F(Unrar, HeadersComeInArchiveOrderWithTheirSizesAndKinds) {
    void* h = Open(Rars() / "test_read_format_rar.rar");
    ASSERT_NE(h, nullptr);
    struct Want {
        const char* name;
        std::uint32_t size;
        bool folder;
    };
    const Want want[] = {{"test.txt", 20, false},
                         {"testlink", 0, false},
                         {"testdir\\test.txt", 20, false},
                         {"testdir", 0, true},
                         {"testemptydir", 0, true}};
    for (const Want& w : want) {
        HeaderData header{};
        ASSERT_EQ(header_(h, &header), kSuccess) << w.name;
        EXPECT_STREQ(header.fileName, w.name);
        EXPECT_EQ(header.unpSize, w.size) << w.name;
        EXPECT_EQ((header.fileAttr & FILE_ATTRIBUTE_DIRECTORY) != 0, w.folder) << w.name;
        ASSERT_EQ(process_(h, kSkip, nullptr, nullptr), kSuccess) << w.name;
    }
    HeaderData end{};
    EXPECT_EQ(header_(h, &end), kEndArchive);
    EXPECT_EQ(process_(h, kExtract, nullptr, nullptr), kEndArchive);
    EXPECT_EQ(close_(h), kSuccess);
}

TEST_F(Unrar, ArchivesUnpackIntoTheFolderWithoutTheirLinks) {
    struct Case {
        const char* archive;
        std::vector<std::pair<const char*, std::string>> files; // name, bytes ("" : size only)
        std::size_t bigSize;                                    // the size of a file named "test.bin"
        std::vector<const char*> folders, absent;
    };
    const Case cases[] = {
        {"test_read_format_rar.rar",
         {{"test.txt", "test text document\r\n"}, {"testdir\\test.txt", "test text document\r\n"}},
         0,
         {"testdir", "testemptydir"},
         {"testlink"}},
        {"test_read_format_rar5_stored.rar",
         {{"helloworld.txt", "hello libarchive test suite!\n"}},
         0,
         {},
         {}},
        {"test_read_format_rar5_compressed.rar", {}, 1200, {}, {}},
        {"test_read_format_rar5_symlink.rar", {}, 0, {"dir"}, {"symlink.txt", "dirlink"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        zul::testkit::ScratchDir dir("unrar");
        EXPECT_EQ(ExtractAll(Rars() / c.archive, dir.Path()), kEndArchive) << "read to its end";
        for (const auto& [name, bytes] : c.files)
            EXPECT_EQ(ReadAll(dir.Path() / name), bytes) << name;
        if (c.bigSize) {
            EXPECT_EQ(fs::file_size(dir.Path() / "test.bin"), c.bigSize);
        }
        for (const char* folder : c.folders)
            EXPECT_TRUE(fs::is_directory(dir.Path() / folder)) << folder;
        for (const char* name : c.absent)
            EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path() / name))) << name << ": a link is not made";
    }
}

TEST_F(Unrar, StoredEntriesOfAnotherWriterUnpackAndADamagedHeaderEndsTheArchive) {
    const auto big = zul::testkit::Pattern(70000, 7);
    const std::vector<zul::testkit::RarEntry> entries = {
        {"Neon", "", true},
        {"Neon\\face.bmp", std::string(big.begin(), big.end())},
        {"dsgninfo.ini", "[Neon]\r\nClassName=Interface\r\n"},
        {"empty.txt", ""}};
    zul::testkit::ScratchDir dir("unrar-stored");
    zul::testkit::WriteStoredRar(dir / "good.rar", entries);
    void* h = Open(dir / "good.rar");
    ASSERT_NE(h, nullptr);
    for (const auto& e : entries) {
        HeaderData header{};
        ASSERT_EQ(header_(h, &header), kSuccess) << e.name;
        EXPECT_STREQ(header.fileName, e.name.c_str());
        EXPECT_EQ(header.unpSize, e.bytes.size()) << e.name;
        EXPECT_EQ((header.fileAttr & FILE_ATTRIBUTE_DIRECTORY) != 0, e.folder) << e.name;
        ASSERT_EQ(process_(h, kSkip, nullptr, nullptr), kSuccess) << e.name;
    }
    EXPECT_EQ(close_(h), kSuccess);

    fs::create_directory(dir / "out");
    EXPECT_EQ(ExtractAll(dir / "good.rar", dir / "out"), kEndArchive);
    EXPECT_TRUE(fs::is_directory(dir / "out" / "Neon"));
    for (const auto& e : entries)
        if (!e.folder) EXPECT_EQ(ReadAll(dir / "out" / e.name), e.bytes) << e.name;

    // A header whose checksum no longer holds (one letter of a name changed)
    // ends the archive there: the entries before it came, it does not.
    std::string bad = zul::testkit::StoredRar(entries);
    const std::size_t at = bad.find("dsgninfo.ini");
    ASSERT_NE(at, std::string::npos);
    bad[at] = 'D';
    zul::testkit::WriteFile(dir / "bad.rar", bad);
    fs::create_directory(dir / "badout");
    h = Open(dir / "bad.rar");
    ASSERT_NE(h, nullptr);
    std::string dest = (dir / "badout").string() + "\\";
    std::vector<int> results;
    for (std::size_t i = 0; i < entries.size(); ++i)
        results.push_back(process_(h, kExtract, dest.data(), nullptr));
    EXPECT_EQ(close_(h), kSuccess);
    EXPECT_EQ(results[0], kSuccess);
    EXPECT_EQ(results[1], kSuccess);
    EXPECT_NE(results[2], kSuccess) << "the damage is told";
    EXPECT_NE(results[2], kEndArchive) << "the damage is told";
    EXPECT_EQ(ReadAll(dir / "badout" / "Neon" / "face.bmp"), entries[1].bytes);
    EXPECT_FALSE(fs::exists(dir / "badout" / "Dsgninfo.ini"));
}

TEST_F(Unrar, DamageAndStrangersAreRefused) {
    zul::testkit::ScratchDir dir("unrar-damage");
    // The compressed archive cut inside its data: the entry fails, nothing half written stays.
    const std::string whole = ReadAll(Rars() / "test_read_format_rar5_compressed.rar");
    ASSERT_GT(whole.size(), 200u);
    zul::testkit::WriteFile(dir.Path() / "cut.rar", whole.substr(0, whole.size() / 2));
    fs::create_directory(dir.Path() / "out");
    const int r = ExtractAll(dir.Path() / "cut.rar", dir.Path() / "out");
    EXPECT_NE(r, kSuccess);
    EXPECT_NE(r, kEndArchive) << "the damage is told";
    EXPECT_FALSE(fs::exists(dir.Path() / "out" / "test.bin"));

    std::uint32_t result = 0;
    EXPECT_EQ(Open(dir.Path() / "missing.rar", &result), nullptr);
    EXPECT_EQ(result, static_cast<std::uint32_t>(kOpenError));
    zul::testkit::WriteFile(dir.Path() / "text.rar", std::string(300, 'x'));
    EXPECT_EQ(Open(dir.Path() / "text.rar", &result), nullptr);
    EXPECT_EQ(result, static_cast<std::uint32_t>(kBadArchive));
}

} // namespace

// The packed file store on real files in a scratch program folder.
#include "core/util/files_marge.h"

#include "core/util/file_writer.h"
#include "core/util/ini_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Identity(std::string_view s) {
    return std::string(s);
}

std::string Read(const std::string& p) {
    std::ifstream in(FileSystemPath(p), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const std::string& p, const std::string& bytes) {
    fs::create_directories(FileSystemPath(p).parent_path());
    std::ofstream(FileSystemPath(p), std::ios::binary) << bytes;
}

class FilesMarge : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("zul-marge-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        saved_ = ProgramFolder();
        folder_ = root_.string();
        SetPathUpperCase(&Identity);
        SetProgramFolder(folder_);
        store_.SetNewMarged(ipath("#\\Store\\marged.mrg"));
    }
    void TearDown() override {
        SetProgramFolder(saved_);
        SetPathUpperCase(nullptr);
        fs::remove_all(root_);
    }
    std::string P(const std::string& rel) { return ipath("#\\" + rel).str(); }
    void Add(const std::string& rel, const std::string& bytes) {
        Write(P(rel), bytes);
        ASSERT_TRUE(store_.AddToMarge(ipath(P(rel)))) << rel;
    }
    IniImage Index() {
        IniImage ini;
        EXPECT_TRUE(ini.LoadFromFile(FileSystemPath(store_.IndexFile()).string()));
        return ini;
    }
    std::string Data() { return Read(store_.Marged().str()); }
    bool NoTempFiles() {
        for (auto& e : fs::recursive_directory_iterator(root_))
            if (e.path().string().find(zul::kTempMark) != std::string::npos ||
                e.path().string().find(".~pending") != std::string::npos)
                return false;
        return true;
    }

    fs::path root_;
    std::string folder_, saved_;
    TIFilesMargeSplit store_;
};

TEST_F(FilesMarge, IndexLiesBesideTheDataFile) {
    EXPECT_EQ(store_.IndexFile(), P("Store\\marged.ini"));
    TIFilesMargeSplit fresh;
    EXPECT_EQ(fresh.Marged().str(), "None");
    EXPECT_EQ(fresh.IndexFile(), "None");
}

TEST_F(FilesMarge, AddingCreatesTheStoreAndRecordsOffsetsInOrder) {
    Add("Pictures\\A\\one.bmp", "11111");
    Add("Pictures\\A\\two.gif", "222");
    Add("Pictures\\B\\three.jpg", "3333333");
    EXPECT_EQ(Data(), "111112223333333");
    IniImage ini = Index();
    EXPECT_EQ(ini.ReadSection("FilesPos"),
              (std::vector<std::string>{"#\\Pictures\\A\\one.bmp", "#\\Pictures\\A\\two.gif",
                                        "#\\Pictures\\B\\three.jpg"}));
    EXPECT_EQ(ini.ReadString("FilesPos", "#\\Pictures\\A\\one.bmp", ""), "0");
    EXPECT_EQ(ini.ReadString("FilesPos", "#\\Pictures\\A\\two.gif", ""), "5");
    EXPECT_EQ(ini.ReadString("FilesDl", "#\\Pictures\\B\\three.jpg", ""), "7");
    EXPECT_FALSE(store_.AddToMarge(ipath(P("Pictures\\missing.bmp")))) << "an unreadable file is not added";
    EXPECT_TRUE(NoTempFiles());
}

TEST_F(FilesMarge, ExtractingWritesOneFileWithItsFolders) {
    Add("Pictures\\A\\one.bmp", "11111");
    Add("Pictures\\A\\two.gif", "222");
    ASSERT_EQ(store_.ReadFromMarge(ipath(P("Pictures\\A\\two.gif")), ipath(P("Out\\deep\\er\\x.gif"))), 1);
    EXPECT_EQ(Read(P("Out\\deep\\er\\x.gif")), "222");

    EXPECT_EQ(store_.ReadFromMarge(ipath(P("Pictures\\A\\none.gif")), ipath(P("Out\\none.gif"))), 0);
    EXPECT_FALSE(fs::exists(FileSystemPath(P("Out\\none.gif")))) << "a file not stored writes nothing";
    EXPECT_TRUE(NoTempFiles());
}

TEST_F(FilesMarge, ExtractingAFolderWritesEachFileToItsOwnPathIgnoringCase) {
    Add("Pictures\\A\\one.bmp", "11111");
    Add("Pictures\\AB\\two.gif", "222");
    Add("Pictures\\B\\three.jpg", "333");
    fs::remove_all(root_ / "Pictures");
    EXPECT_EQ(store_.ReadDirFromMarge(ipath(P("pictures\\a"))), 1);
    EXPECT_EQ(Read(P("Pictures\\A\\one.bmp")), "11111");
    EXPECT_EQ(Read(P("Pictures\\AB\\two.gif")), "222") << "a plain prefix test on the # forms";
    EXPECT_FALSE(fs::exists(FileSystemPath(P("Pictures\\B\\three.jpg"))));
}

TEST_F(FilesMarge, RemovingAFolderCompactsAndLowersLaterOffsets) {
    Add("Keep\\first.bmp", "AAAA");
    Add("Gone\\x.bmp", "xx");
    Add("Gone\\y.bmp", "yyy"); // next to x: both go in one move
    Add("Keep\\second.bmp", "BBBBBB");
    Add("gone\\z.bmp", "z");
    Add("Keep\\third.bmp", "CC");
    ASSERT_TRUE(store_.DeleteDirFromMarge(ipath(P("GONE\\"))));
    EXPECT_EQ(Data(), "AAAABBBBBBCC");
    IniImage ini = Index();
    EXPECT_EQ(ini.ReadSection("FilesPos"),
              (std::vector<std::string>{"#\\Keep\\first.bmp", "#\\Keep\\second.bmp", "#\\Keep\\third.bmp"}));
    EXPECT_EQ(ini.ReadSection("FilesDl").size(), 3u);
    EXPECT_EQ(ini.ReadString("FilesPos", "#\\Keep\\second.bmp", ""), "4");
    EXPECT_EQ(ini.ReadString("FilesPos", "#\\Keep\\third.bmp", ""), "10");
    ASSERT_EQ(store_.ReadFromMarge(ipath(P("Keep\\third.bmp")), ipath(P("t.bmp"))), 1);
    EXPECT_EQ(Read(P("t.bmp")), "CC");
    EXPECT_TRUE(NoTempFiles());
}

// The real system, whose n-th replace fails: a compaction stopped there, as
// a crash stops it.
class ReplaceFails final : public zul::FileWriterSystem {
  public:
    explicit ReplaceFails(int n) : n_(n) {}
    std::intptr_t Create(const std::string& p) override { return real_.Create(p); }
    bool Write(std::intptr_t f, std::string_view b) override { return real_.Write(f, b); }
    bool Flush(std::intptr_t f) override { return real_.Flush(f); }
    bool Close(std::intptr_t f) override { return real_.Close(f); }
    bool Replace(const std::string& from, const std::string& to) override {
        return ++calls_ != n_ && real_.Replace(from, to);
    }
    void Remove(const std::string& p) override { real_.Remove(p); }
    void RemoveLeftovers(const std::string& t, std::string_view m) override { real_.RemoveLeftovers(t, m); }
    std::string ProcessTag() override { return real_.ProcessTag(); }
    [[noreturn]] void EndProcessHard() override { real_.EndProcessHard(); }

  private:
    zul::FileWriterSystem& real_ = zul::RealFileWriterSystem();
    int n_, calls_ = 0;
};

// A compaction writes the new data file and the new index whole under
// names of their own (replaces 1 and 2), then puts the data file (3) and the
// index (4) in place. Stopped before the data file moved, the old store
// stays; stopped between the two, the next use of the store puts the index in
// place. Either way every kept file extracts as it was.
TEST_F(FilesMarge, ACompactionCutShortIsDroppedOrFinishedByTheNextUse) {
    for (int stop = 1; stop <= 4; ++stop) {
        SCOPED_TRACE(stop);
        fs::remove_all(root_ / "Store");
        Add("Keep\\first.bmp", "AAAA");
        Add("Gone\\x.bmp", "xx");
        Add("Keep\\second.bmp", "BBBBBB");
        const std::string data = Data();
        ReplaceFails failing(stop);
        zul::SetFileWriterSystem(&failing);
        const bool done = store_.DeleteDirFromMarge(ipath(P("Gone")));
        zul::SetFileWriterSystem(nullptr);
        EXPECT_FALSE(done);
        EXPECT_EQ(Data(), stop < 4 ? data : "AAAABBBBBB");
        ASSERT_EQ(store_.ReadFromMarge(ipath(P("Keep\\second.bmp")), ipath(P("s.bmp"))), 1);
        EXPECT_EQ(Read(P("s.bmp")), "BBBBBB");
        EXPECT_EQ(store_.ReadFromMarge(ipath(P("Gone\\x.bmp")), ipath(P("x.bmp"))), stop < 4 ? 1 : 0);
        EXPECT_TRUE(NoTempFiles());
    }
}

TEST_F(FilesMarge, RemovingAFolderThatHoldsNothingChangesNothing) {
    Add("Keep\\a.bmp", "AAAA");
    const std::string data = Data(), index = Read(store_.IndexFile());
    EXPECT_TRUE(store_.DeleteDirFromMarge(ipath(P("Other\\"))));
    EXPECT_EQ(Data(), data);
    EXPECT_EQ(Read(store_.IndexFile()), index);
}

TEST_F(FilesMarge, AFileAddedAgainPointsAtItsNewCopy) {
    Add("Keep\\a.bmp", "old");
    Add("Gone\\g.bmp", "g");
    Add("Keep\\a.bmp", "newer");
    EXPECT_EQ(Data(), "oldgnewer");
    ASSERT_EQ(store_.ReadFromMarge(ipath(P("Keep\\a.bmp")), ipath(P("a.out"))), 1);
    EXPECT_EQ(Read(P("a.out")), "newer");
    // Compaction keeps only what a key points at.
    ASSERT_TRUE(store_.DeleteDirFromMarge(ipath(P("Gone"))));
    EXPECT_EQ(Data(), "newer");
    ASSERT_EQ(store_.ReadFromMarge(ipath(P("Keep\\a.bmp")), ipath(P("a.out"))), 1);
    EXPECT_EQ(Read(P("a.out")), "newer");
}

TEST_F(FilesMarge, DamagedIndexOrRecordChangesNothing) {
    Add("Keep\\a.bmp", "AAAA");
    Add("Gone\\b.bmp", "BB");
    struct Case {
        const char* name;
        const char* key;
        const char* section;
        const char* value;
    } cases[] = {
        {"length missing", "#\\Keep\\a.bmp", "FilesDl", nullptr},
        {"offset not a number", "#\\Keep\\a.bmp", "FilesPos", "4x"},
        {"record past the data file", "#\\Keep\\a.bmp", "FilesDl", "400"},
    };
    const std::string data = Data();
    for (const auto& c : cases) {
        IniImage ini = Index();
        const std::string good = ini.GetText();
        if (c.value)
            ini.WriteString(c.section, c.key, c.value);
        else
            ini.DeleteKey(c.section, c.key);
        ASSERT_TRUE(ini.SaveToFile(FileSystemPath(store_.IndexFile()).string()));
        const std::string damaged = Read(store_.IndexFile());

        Write(P("target.bmp"), "before");
        EXPECT_EQ(store_.ReadFromMarge(ipath(P("Keep\\a.bmp")), ipath(P("target.bmp"))), 0) << c.name;
        EXPECT_EQ(Read(P("target.bmp")), "before") << c.name;
        EXPECT_FALSE(store_.DeleteDirFromMarge(ipath(P("Gone")))) << c.name;
        EXPECT_EQ(Data(), data) << c.name;
        EXPECT_EQ(Read(store_.IndexFile()), damaged) << c.name;
        EXPECT_TRUE(NoTempFiles()) << c.name;

        IniImage restore;
        restore.SetText(good);
        ASSERT_TRUE(restore.SaveToFile(FileSystemPath(store_.IndexFile()).string()));
    }
}

TEST_F(FilesMarge, EntryNamesThatLeaveTheProgramFolderAreRefused) {
    struct Case {
        const char* key;
        bool safe;
    } cases[] = {
        {"#\\Pictures\\a.bmp", true},
        {"#\\Pictures\\Sub Folder\\b c.jpg", true},
        {"#\\x.tar.gz", true},
        {"#\\..\\evil.dll", false},
        {"#\\Pictures\\..\\..\\evil.dll", false},
        {"#\\Pictures/../../evil.dll", false},
        {"#\\.\\a.bmp", false},
        {"C:\\Windows\\evil.dll", false},
        {"\\\\server\\share\\x", false},
        {"#\\a:stream", false},
        {"#\\C:\\x", false},
        {"#\\CON", false},
        {"#\\Pictures\\nul.bmp", false},
        {"#\\com1.txt", false},
        {"#\\LPT9", false},
        {"#\\aux .bmp", false},
        {"#\\CONSOLE.bmp", true},
        {"#\\a?b", false},
        {"#\\", false},
        {"#", false},
        {"", false},
        {"#\\dir\\", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TIFilesMargeSplit::IsSafeEntryName(c.key), c.safe) << c.key;

    // A file outside the program folder is not stored.
    fs::path outside = root_.parent_path() / (root_.filename().string() + "-outside.bmp");
    std::ofstream(outside, std::ios::binary) << "zz";
    EXPECT_FALSE(store_.AddToMarge(ipath(outside.string())));
    fs::remove(outside);

    // An index that names places outside writes nothing there.
    Add("Pictures\\ok.bmp", "ok");
    IniImage ini = Index();
    for (const char* key : {"#\\Pictures\\..\\..\\escaped.bmp", "#\\Pictures\\CON"}) {
        ini.WriteString("FilesPos", key, "0");
        ini.WriteString("FilesDl", key, "2");
    }
    ASSERT_TRUE(ini.SaveToFile(FileSystemPath(store_.IndexFile()).string()));
    fs::remove_all(root_ / "Pictures");
    EXPECT_EQ(store_.ReadDirFromMarge(ipath(P("Pictures"))), 1);
    EXPECT_EQ(Read(P("Pictures\\ok.bmp")), "ok");
    EXPECT_FALSE(fs::exists(root_.parent_path() / "escaped.bmp"));
}

TEST_F(FilesMarge, DerivedStoreSeesEveryExtractedFile) {
    struct Watching : TIFilesMargeSplit {
        std::vector<std::string> seen;
        void OnFileExtracted(ipath& written) override { seen.push_back(written.relative()); }
    } watching;
    watching.SetNewMarged(store_.Marged());
    Add("Pictures\\A\\one.bmp", "1");
    Add("Pictures\\A\\two.bmp", "2");
    EXPECT_EQ(watching.ReadDirFromMarge(ipath(P("Pictures\\A"))), 1);
    EXPECT_EQ(watching.seen,
              (std::vector<std::string>{"#\\Pictures\\A\\one.bmp", "#\\Pictures\\A\\two.bmp"}));
}

} // namespace

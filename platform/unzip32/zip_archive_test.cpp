#include "platform/unzip32/zip_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/unzip32/zip_writer_test_util.h"

namespace {

using zul::zip::EntryError;
using zul::zip::testing::ZipWriter;

std::span<const std::uint8_t> Span(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string Text(const std::vector<std::uint8_t>& v) {
    return {v.begin(), v.end()};
}

std::string Noise(std::size_t n) {
    std::string s(n, '\0');
    std::uint32_t x = 7;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return s;
}

TEST(ZipArchive, ReadsStoredAndDeflatedEntriesInDirectoryOrder) {
    const std::string big = Noise(70000) + std::string(50000, 'a');
    const std::string zip = ZipWriter()
                                .Add("RAPLUG.DLL", big)
                                .Add("docs/", "", false)
                                .Add("docs/readme.txt", "hello", false)
                                .Add("empty.txt", "")
                                .Bytes();
    const auto entries = zul::zip::ReadDirectory(Span(zip));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 4u);
    EXPECT_EQ((*entries)[0].name, "RAPLUG.DLL");
    EXPECT_EQ((*entries)[0].method, 8);
    EXPECT_TRUE((*entries)[1].IsFolder());
    EXPECT_FALSE((*entries)[2].IsFolder());

    const auto dll = zul::zip::ReadEntry(Span(zip), (*entries)[0], 1 << 20);
    EXPECT_EQ(dll.error, EntryError::None);
    EXPECT_EQ(Text(dll.bytes), big);
    EXPECT_EQ(Text(zul::zip::ReadEntry(Span(zip), (*entries)[2], 100).bytes), "hello");
    const auto empty = zul::zip::ReadEntry(Span(zip), (*entries)[3], 100);
    EXPECT_EQ(empty.error, EntryError::None);
    EXPECT_TRUE(empty.bytes.empty());
    // The caller's bound comes before any inflating.
    EXPECT_EQ(zul::zip::ReadEntry(Span(zip), (*entries)[0], 1000).error, EntryError::TooLarge);
}

TEST(ZipArchive, BytesAfterTheEndRecordDoNotHideTheDirectory) {
    std::string zip = ZipWriter().Add("a.txt", "abc").Bytes();
    // A comment after the end record whose length field was left 0, as some
    // writers leave it.
    zip += "trailing comment";
    const auto entries = zul::zip::ReadDirectory(Span(zip));
    ASSERT_TRUE(entries);
    EXPECT_EQ(Text(zul::zip::ReadEntry(Span(zip), entries->at(0), 10).bytes), "abc");
}

TEST(ZipArchive, DamagedArchivesAndEntriesAreRefusedWithTheirReason) {
    const std::string content = Noise(5000);
    const std::string zip = ZipWriter().Add("x.bin", content).Bytes();
    const auto entries = zul::zip::ReadDirectory(Span(zip));
    ASSERT_TRUE(entries);
    const zul::zip::Entry e = entries->at(0);

    std::string why;
    EXPECT_FALSE(zul::zip::ReadDirectory(Span(std::string("PK not a zip")), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(zul::zip::ReadDirectory(Span(zip.substr(0, zip.size() - 1))));

    struct Case {
        const char* what;
        zul::zip::Entry entry;
        std::string archive;
        EntryError error;
    };
    std::string flipped = zip;
    flipped[30 + 5 + 100] ^= 0x55; // a byte inside the deflated data
    std::vector<Case> cases;
    cases.push_back({"header offset past the end", e, zip, EntryError::BadHeader});
    cases.back().entry.headerOffset = static_cast<std::uint32_t>(zip.size());
    cases.push_back({"packed size past the end", e, zip, EntryError::Truncated});
    cases.back().entry.packedSize = static_cast<std::uint32_t>(zip.size());
    cases.push_back({"declared size smaller than the stream", e, zip, EntryError::Corrupt});
    cases.back().entry.size = 100;
    cases.push_back({"declared size larger than the stream", e, zip, EntryError::Corrupt});
    cases.back().entry.size = 6000;
    cases.push_back({"wrong checksum", e, zip, EntryError::Checksum});
    cases.back().entry.crc32 ^= 1;
    cases.push_back({"encrypted", e, zip, EntryError::Encrypted});
    cases.back().entry.flags = 1;
    cases.push_back({"unknown method", e, zip, EntryError::Method});
    cases.back().entry.method = 12;
    cases.push_back({"damaged data", e, flipped, EntryError::Corrupt});
    for (const Case& c : cases) {
        const auto r = zul::zip::ReadEntry(Span(c.archive), c.entry, 1 << 20);
        EXPECT_NE(r.error, EntryError::None) << c.what;
        if (c.error != EntryError::Corrupt) {
            EXPECT_EQ(r.error, c.error) << c.what;
        }
        EXPECT_TRUE(r.bytes.empty()) << c.what;
    }
}

TEST(ZipArchive, OnlyPlainRelativeNamesAreUnpacked) {
    for (const char* ok : {"RAPLUG.DLL", "sub/readme.txt", "a\\b\\c.dat", "folder/", "console.txt", "com10"})
        EXPECT_TRUE(zul::zip::IsPlainEntryName(ok)) << ok;
    for (const char* bad : {"",          "../RAPLUG.DLL",
                            "a/../../x", "/etc/x",
                            "\\x",       "C:\\x.dll",
                            "c:x",       "a//b",
                            "a/./b",     "name.",
                            "a:b",       "x\x01y",
                            "dir /x",    "..\\..\\evil.dll",
                            "sub/..",    "NUL",
                            "con.txt",   "sub/COM1.dll",
                            "lpt9",      "file.txt:stream"})
        EXPECT_FALSE(zul::zip::IsPlainEntryName(bad)) << bad;
}

} // namespace

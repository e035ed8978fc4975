// The password list: protected values written, former values still read,
// places that cannot be keys refused, the whole list cleared.

#include "library/password_list.h"

#include "net/protected_text.h"
#include "playlist/profile_file.h"
#include "playlist/tests/test_library.h"

#include <gtest/gtest.h>

namespace zul::library {
namespace {

class PasswordListTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A stand-in for the per-user protection: reversible, and visibly not the clear text.
        auto& p = zul::net::Protection();
        p.protect = [](const std::string& plain, std::string& blob) {
            blob = "sealed:";
            for (const char c : plain)
                blob += static_cast<char>(c ^ 0x5A);
            return true;
        };
        p.unprotect = [](const std::string& blob, std::string& plain) {
            if (blob.rfind("sealed:", 0) != 0) return false;
            plain.clear();
            for (const char c : blob.substr(7))
                plain += static_cast<char>(c ^ 0x5A);
            return true;
        };
    }
    std::string Stored(const std::string& key) {
        plist::ProfileFile ini;
        EXPECT_TRUE(ini.Load(PasswordListPath()));
        return ini.ReadString("List", key);
    }
};

TEST_F(PasswordListTest, CredentialsAreStoredProtectedAndReadBack) {
    ASSERT_TRUE(WriteListPassword("ftp://files.example", "anna", "s3cret pass"));
    ASSERT_TRUE(WriteListPassword(".\\Network\\Bob\\Shared", "", "listpw"));
    const std::string stored = Stored("ftp://files.example");
    EXPECT_EQ(stored.rfind("dpapi:", 0), 0u) << stored;
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_EQ(Read(PasswordListPath()).find("s3cret"), std::string::npos) << "no clear password in the file";

    EXPECT_EQ(LookupListPassword("ftp://files.example"), (Credentials{"anna", "s3cret pass"}));
    EXPECT_EQ(LookupListPassword("FTP://FILES.EXAMPLE"), (Credentials{"anna", "s3cret pass"}))
        << "keys match without letter case, as the profile functions match them";
    std::string password;
    EXPECT_EQ(FindListPassword(".\\Network\\Bob\\Shared", password), 1);
    EXPECT_EQ(password, "listpw");
    EXPECT_EQ(FindListPassword("ftp://other", password), 0);

    ASSERT_TRUE(WriteListPassword("ftp://files.example", "anna", "new"));
    EXPECT_EQ(LookupListPassword("ftp://files.example")->password, "new") << "a new save replaces the old";
    ASSERT_TRUE(ClearPasswordList());
    EXPECT_EQ(FindListPassword("ftp://files.example", password), 0);
    EXPECT_EQ(FindListPassword(".\\Network\\Bob\\Shared", password), 0);
}

TEST_F(PasswordListTest, FormerValuesAreReadAndDamagedOnesCountAsNone) {
    const std::string longUser(120, 'u');
    struct Case {
        std::string value;
        std::optional<Credentials> expected;
    } cases[] = {
        {LegacyCredentials({"old", "pw"}), Credentials{"old", "pw"}},
        {LegacyCredentials({"solo", ""}).substr(0, 4), Credentials{"solo", ""}},        // no separator
        {LegacyCredentials({longUser, "pw"}), Credentials{longUser.substr(0, 99), ""}}, // 99 bytes count
        {"", std::nullopt},
        {"dpapi:!!not base64", std::nullopt},
        {"dpapi:" + zul::net::Base64Encode("other user's blob"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RevealCredentials(c.value), c.expected) << c.value;

    Write(PasswordListPath(), "[List]\r\nftp://old.example=" + LegacyCredentials({"old", "pw"}) + "\r\n");
    EXPECT_EQ(LookupListPassword("ftp://old.example"), (Credentials{"old", "pw"}));
}

TEST_F(PasswordListTest, PlacesThatCannotBeKeysAndMissingProtectionStoreNothing) {
    for (const std::string key : {"", "http://h/x?a=b", "ftp://h\r\n[List]", " ftp://h", "[List]", ";c"}) {
        EXPECT_FALSE(WriteListPassword(key, "u", "p")) << key;
        EXPECT_FALSE(LookupListPassword(key)) << key;
    }
    EXPECT_FALSE(Exists(PasswordListPath())) << "nothing was written";
    ASSERT_TRUE(WriteListPassword("http://h/x?a", "u", "p"));
    EXPECT_FALSE(LookupListPassword("http://h/x?a=b"));

    zul::net::Protection().protect = nullptr;
    EXPECT_FALSE(WriteListPassword("ftp://h", "u", "p")) << "never written in the clear";
    EXPECT_TRUE(Stored("ftp://h").empty());
}

} // namespace
} // namespace zul::library

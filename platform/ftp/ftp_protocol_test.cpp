#include "platform/ftp/ftp_protocol.h"

#include <gtest/gtest.h>

using namespace zul::ftp;

TEST(FtpProtocol, RepliesSingleAndMultiLineAcrossPieces) {
    const std::string in = "220 hi\r\n230-Welcome\r\n230-more\r\n 230 not the end\r\n230 done\r\n350 x";
    for (size_t cut = 0; cut <= in.size(); ++cut) {
        ReplyReader r;
        std::vector<FtpReply> out;
        ASSERT_TRUE(r.Feed(in.data(), cut, out));
        ASSERT_TRUE(r.Feed(in.data() + cut, in.size() - cut, out));
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].code, 220);
        EXPECT_EQ(out[1].code, 230);
        EXPECT_EQ(out[1].text, "230-Welcome\n230-more\n 230 not the end\n230 done");
    }
    ReplyReader bad;
    std::vector<FtpReply> out;
    EXPECT_FALSE(bad.Feed("hello\r\n", 7, out));
}

TEST(FtpProtocol, PassiveAndActiveAddresses) {
    auto hp = ParsePasv("227 Entering Passive Mode (127,0,0,1,71,6).");
    ASSERT_TRUE(hp);
    EXPECT_EQ(hp->host, "127.0.0.1");
    EXPECT_EQ(hp->port, 71 * 256 + 6);
    EXPECT_TRUE(ParsePasv("227 =127,0,0,1,1,2"));
    EXPECT_FALSE(ParsePasv("227 (127,0,0,1,300,2)"));
    EXPECT_FALSE(ParsePasv("227 (127,0,0)"));
    EXPECT_EQ(ParseEpsv("229 Entering Extended Passive Mode (|||18155|)"), 18155);
    EXPECT_FALSE(ParseEpsv("229 (|||x|)"));
    EXPECT_EQ(PortArgument("127.0.0.1", 18155), "127,0,0,1,70,235");
    EXPECT_FALSE(Command("RETR", "a\r\nDELE b"));
    EXPECT_EQ(*Command("RETR", "/a b.mp3"), "RETR /a b.mp3\r\n");
}

TEST(FtpProtocol, ListingLinesToRecords) {
    struct Case {
        const char* line;
        const char* record; // nullptr: skipped
    } cases[] = {
        {"-rw-r--r--   1 root     root      1500000 Dec 14 14:32 music.bin",
         "*music.bin*1500000*Dec 14 14:32**-rw-r--r--*root*root"},
        {"drwxr-xr-x   2 ftp ftp 4096 Jan  1  2024 my folder",
         "d*my folder*4096*Jan 1 2024**drwxr-xr-x*ftp*ftp"},
        {"lrwxrwxrwx 1 u g 7 Mar 3 10:00 latest -> v2/a.mp3",
         "*latest*7*Mar 3 10:00*v2/a.mp3*lrwxrwxrwx*u*g"},
        {"-rw-r--r-- 1 owner 120 Feb 2 2020 nogroup.txt", "*nogroup.txt*120*Feb 2 2020**-rw-r--r--*owner*"},
        {"01-02-24  10:00AM       <DIR>          Music", "d*Music*0*01-02-24 10:00AM****"},
        {"01-02-24  10:00AM              12345 a.mp3", "*a.mp3*12345*01-02-24 10:00AM****"},
        {"total 12", nullptr},
        {"drwxr-xr-x 2 u g 4096 Jan 1 10:00 .", nullptr},
        {"drwxr-xr-x 2 u g 4096 Jan 1 10:00 ..", nullptr},
        {"-rw-r--r-- 1 u g 10 Jan 1 10:00 bad|name", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        auto e = ParseListLine(c.line);
        if (!c.record) {
            EXPECT_FALSE(e) << c.line;
            continue;
        }
        ASSERT_TRUE(e) << c.line;
        EXPECT_EQ(MakeListRecord(*e), c.record) << c.line;
    }
}

#include "net/url_texts.h"

#include "platform/http/tls_reason.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace zul::net;

TEST(UrlTexts, SchemesHostsAndPaths) {
    EXPECT_EQ(GetURLProtocol("HTTP://Host/a"), "http://");
    EXPECT_EQ(GetURLProtocol("c:\\music\\a.mp3"), "");
    EXPECT_EQ(GetURLProtocolType("c:\\music\\a.mp3"), -1);
    EXPECT_EQ(GetURLProtocolType("Rdo://x"), 2);
    EXPECT_EQ(GetURLProtocolType("zul://x"), 3);
    EXPECT_EQ(ProtocolToPrefix(4), "mms://");
    EXPECT_EQ(ProtocolToPrefix(9), "");
    EXPECT_EQ(GetURLHost("ftp://u:p@host:2121/pub/x"), "u:p@host:2121");
    EXPECT_EQ(GetURLHost("http://host"), "host");
    EXPECT_EQ(GetURLDirPath("http://host"), "/");
    EXPECT_EQ(GetURLDirPath("http://host/a/b/c.mp3"), "/a/b/");
    EXPECT_EQ(GetURLDirPath("local"), "local");
    EXPECT_EQ(GetURLFileName("http://host/a/b?.mp3"), "b%63.mp3");
    EXPECT_EQ(GetURLFileExt("http://host/a/song.MP3 "), "MP3");
    EXPECT_EQ(GetURLFileExt("http://host/a/noext"), "");
    EXPECT_EQ(GetURLLastFolder("http://host/a/b/c.mp3"), "b");
    EXPECT_EQ(GetURLLastFolder("http://host"), "host");
}

TEST(UrlTexts, SecureHttpIsAUrlOfHttpsNumber) {
    EXPECT_EQ(GetURLProtocol("HTTPS://Host/a"), "https://");
    EXPECT_TRUE(IsURL("https://h"));
    EXPECT_EQ(GetURLProtocolType("https://h/x.mp3"), kProtoHttp);
    EXPECT_EQ(GetURLProtocol("httpsx://h"), "");
    EXPECT_EQ(GetURLHost("https://u:p@host:8443/a/b.mp3"), "u:p@host:8443");
    EXPECT_EQ(GetURLDirPath("https://host/a/b.mp3"), "/a/");
    EXPECT_EQ(GetURLFileName("https://host/a/b.mp3"), "b.mp3");
    EXPECT_EQ(GetURLLastFolder("https://host"), "host");
    EXPECT_EQ(MakeAbsoluteURL("https://h/dir/page.html", "song.mp3"), "https://h/dir/song.mp3");
    EXPECT_EQ(MakeAbsoluteURL("https://h/dir/page.html", "/top.mp3"), "https://h/top.mp3");
    EXPECT_EQ(StripURLCredentials("https://user:secret@h:8443/a"), "https://h:8443/a");
}

TEST(UrlTexts, SecureConnectionFailuresHaveTheirTextsInTheShippedFile) {
    // The transfer engine shows an error by its number's text from
    // data\errors.ini; the web view shows the client's own text.
    std::ifstream f(std::string(std::getenv("ZUL_SOURCE_DIR")) + "/net/data/errors.ini", std::ios::binary);
    ASSERT_TRUE(f.good());
    const std::string ini((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    for (auto failure : {zul::http::TlsFailure::Handshake, zul::http::TlsFailure::UntrustedIssuer,
                         zul::http::TlsFailure::NameMismatch, zul::http::TlsFailure::Expired,
                         zul::http::TlsFailure::InvalidCertificate})
        EXPECT_EQ(LookupErrorText(ini, zul::http::TlsErrorNumber(failure)),
                  zul::http::TlsReasonText(failure));
}

TEST(UrlTexts, AbsoluteLinksAndEscapes) {
    EXPECT_EQ(MakeAbsoluteURL("http://h/dir/page.html", "song.mp3"), "http://h/dir/song.mp3");
    EXPECT_EQ(MakeAbsoluteURL("http://h/dir/page.html", "/top.mp3"), "http://h/top.mp3");
    EXPECT_EQ(MakeAbsoluteURL("http://h/dir/page.html", "ftp://o/x"), "ftp://o/x");
    EXPECT_EQ(EscapeFileNameChars("a?b<c"), "a%63b%60c");
    EXPECT_EQ(UnescapeSpaces("a%20b%20"), "a b ");
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
}

TEST(UrlTexts, CredentialsStripped) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"ftp://user:secret@host:21/pub/a.mp3", "ftp://host:21/pub/a.mp3"},
        {"http://u:p@h/x@y", "http://h/x@y"}, // an at sign in the path stays
        {"http://h/x", "http://h/x"},
        {"c:\\a@b", "c:\\a@b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripURLCredentials(c.in), c.out) << c.in;
}

TEST(UrlTexts, DialogFilters) {
    const std::string streaming = "Music for Streaming (*.mp3;*.ra;*.rm) |*.mp?;*.ra;*.rm|";
    EXPECT_TRUE(MatchesFileFilter("http://h/Song.MP3", streaming));
    EXPECT_TRUE(MatchesFileFilter("x.rm", streaming));
    EXPECT_FALSE(MatchesFileFilter("README", streaming));
    EXPECT_FALSE(MatchesFileFilter("x.wav", "Sounds (*.mp3)"));
    EXPECT_TRUE(MatchesFileFilter("anything", ""));
    EXPECT_TRUE(MatchesFileFilter("b.ra", "*.mp3; *.ra"));
}

TEST(UrlTexts, ByteSizes) {
    struct {
        std::int64_t n;
        const char* text;
    } cases[] = {{0, "0 b."},       {1023, "1023 b."},        {1024, "1 Kb."},
                 {1536, "1.5 Kb."}, {1048575, "1023.99 Kb."}, {1048576, "1 Mb."},
                 {-5, "-5"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatByteSize(c.n), c.text) << c.n;
    EXPECT_EQ(FloatToStrDecimals(2.0, 2), "2");
    EXPECT_EQ(FloatToStrDecimals(3.14159, 3), "3.141");
}

TEST(UrlTexts, ErrorTextsAndListingRecords) {
    const std::string ini = "[Other]\n404=no\n[Errors]\r\n404=HTTP 404: File not found.\r\n";
    EXPECT_EQ(LookupErrorText(ini, 404), "HTTP 404: File not found.");
    EXPECT_EQ(LookupErrorText(ini, 405), "kuKu");

    IFILEDATA e;
    ASSERT_TRUE(ParseListingRecord("d*pub*0*Jan 01 10:00**drwxr-xr-x*root*wheel*x", e));
    EXPECT_EQ(e.Kind, 1);
    EXPECT_EQ(e.Name, "pub");
    EXPECT_EQ(e.Texts[0], "Jan 01 10:00");
    EXPECT_EQ(e.Texts[4], "wheel*x");
    EXPECT_EQ(e.Description, "pub");
    ASSERT_TRUE(ParseListingRecord("*a.mp3*12345*d***", e));
    EXPECT_EQ(e.Kind, 0);
    EXPECT_EQ(e.Size, 12345);
    EXPECT_FALSE(ParseListingRecord("*a.mp3*12x*d***", e));
}

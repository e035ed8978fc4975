#include "download/download_targets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zul::download;

TEST(DownloadTargets, AUrlsFileGoesIntoTheFolderUnderItsSession) {
    struct Case {
        const char *url, *folder, *name, *base, *target, *fetched;
    };
    const Case cases[] = {
        {"http://example.org/music/song.mp3", "C:\\Down", "example.org", "http://example.org/",
         "C:\\Down\\song.mp3", "http://example.org/music/song.mp3"},
        // A trailing "\" of the folder is not doubled; "%20" is a blank.
        {"ftp://files.example.org:2121/pub/My%20Song.mp3", "C:\\Down\\", "files.example.org:2121",
         "ftp://files.example.org:2121/", "C:\\Down\\My Song.mp3",
         "ftp://files.example.org:2121/pub/My Song.mp3"},
        // The user name and password stay in the fetched location only.
        {"http://user:secret@example.org/a/b.bin", "D:\\x", "example.org", "http://example.org/",
         "D:\\x\\b.bin", "http://user:secret@example.org/a/b.bin"},
        // A query becomes part of the name in its escaped form.
        {"http://h/get.mp3?7", "C:\\d", "h", "http://h/", "C:\\d\\get.mp3%637", "http://h/get.mp3?7"},
    };
    for (const Case& c : cases) {
        const std::optional<UrlDownload> d = PlanUrlDownload(c.url, c.folder);
        ASSERT_TRUE(d.has_value()) << c.url;
        EXPECT_EQ(d->sessionName, c.name) << c.url;
        EXPECT_EQ(d->base, c.base) << c.url;
        EXPECT_EQ(d->target, c.target) << c.url;
        EXPECT_EQ(d->url, c.fetched) << c.url;
    }
}

TEST(DownloadTargets, NamesThatWouldLeaveTheFolderOrCannotBeStoredAreRefused) {
    const char* refused[] = {
        "http://h/",                    // no file name
        "http://h",                     // no path at all
        "http://h/..",                  // the folder above
        "http://h/.",                   //
        "http://h/a/..%5C..%5Cwin.ini", // an escaped "\" that another program would decode
        "http://h/..%2F..%2Fx.bin",     // an escaped "/"
        "http://h/a%0Ab.mp3",           // a control character
        "http://h/a%7fb.mp3",           //
        "http://h/CON",                 // a device name
        "http://h/name.",               // a trailing dot Windows drops
        "http://h/a$b.mp3",             // "$" separates the item line's fields
        "http://h/get?a=1",             // "=" would end the profile key
        "notaurl/file.mp3",             // no scheme
        "http:///file.mp3",             // no host
        "http://user:pw@/file.mp3",     // a host of credentials only
    };
    for (const char* url : refused)
        EXPECT_FALSE(PlanUrlDownload(url, "C:\\Down").has_value()) << url;
    EXPECT_FALSE(PlanUrlDownload("http://h/f.mp3", "").has_value()) << "no folder";
    EXPECT_FALSE(PlanUrlDownload("http://h/f.mp3", "\\").has_value()) << "a folder of separators only";
}

TEST(DownloadTargets, SafeNames) {
    for (const char* ok : {"song.mp3", "My Song.mp3", "a%41b.mp3", "100%.mp3", "x%2"})
        EXPECT_TRUE(IsSafeDownloadName(ok)) << ok;
    for (const char* bad : {"", "..", "a\\b", "a/b", "a%5cb", "a%09b", "a:b", " lead", "nul.txt", "a=b"})
        EXPECT_FALSE(IsSafeDownloadName(bad)) << bad;
}

} // namespace

#include "library/list_commands.h"

#include <gtest/gtest.h>

namespace {

using zul::library::LinkDownload;
using zul::library::NameServerHost;
using zul::library::OpensAsDocument;
using zul::library::PlanLinkDownload;

TEST(ListCommands, InfoDocumentsOpenButProgramsNever) {
    struct Case {
        const char* path;
        bool opens;
    };
    for (const Case& c : {Case{"C:\\Lists\\Data\\about.htm", true},
                          {"C:\\Lists\\Data\\About.HTML", true},
                          {"d:\\notes\\liner notes.txt", true},
                          {"http://example.invalid/band/info.php?x=1", true},
                          {"HTTPS://example.invalid/", true},
                          {"ftp://example.invalid/readme.txt", true},
                          {"C:\\evil\\setup.exe", false},
                          {"C:\\evil\\SETUP.EXE", false},
                          {"C:\\evil\\run.bat", false},
                          {"C:\\evil\\run.cmd", false},
                          {"C:\\evil\\x.vbs", false},
                          {"C:\\evil\\x.js", false},
                          {"C:\\evil\\shortcut.lnk", false},
                          {"C:\\evil\\pack.msi", false},
                          {"C:\\evil\\page.hta", false},
                          {"C:\\evil\\setup.exe.", false},
                          {"C:\\evil\\setup.exe . ", false},
                          {"C:\\evil\\program", false},
                          {"C:\\folder.htm\\program", false},
                          {"file://C:/evil/setup.exe", false},
                          {"ms-settings://x", false},
                          {"", false},
                          {"   ", false}})
        EXPECT_EQ(OpensAsDocument(c.path), c.opens) << c.path;
}

TEST(ListCommands, TheNameServerIsTheHostOfTheFirstEntry) {
    struct Case {
        const char* address;
        const char* host;
    };
    for (const Case& c : {Case{"127.0.0.5", "127.0.0.5"},
                          {"ns.example.invalid:17", "ns.example.invalid"},
                          {" 10.1.2.3:17 ;127.0.0.9:4", "10.1.2.3"},
                          {"host:", "host"},
                          {";127.0.0.9:4", ""},
                          {"", ""},
                          {"http://example.invalid/music/", ""},
                          {"FTP://example.invalid/", ""}})
        EXPECT_EQ(NameServerHost(c.address), c.host) << c.address;
}

TEST(ListCommands, DownloadLinkFetchesUrlsAndOtherUsersFilesUnderPlainNames) {
    const auto address = [](const std::string& link) {
        return link == "Alice" ? std::string("127.0.0.21") : std::string();
    };
    struct Case {
        const char* path;
        std::optional<LinkDownload> plan;
    };
    const Case cases[] = {
        {"http://example.invalid/music/song.mp3",
         LinkDownload{"http://example.invalid/music/song.mp3", "song.mp3", "example.invalid",
                      "http://example.invalid/"}},
        // The content type the browser noted is no part of the address.
        {"ftp://example.invalid/pub/a.mp3 Content Type: audio/mpeg",
         LinkDownload{"ftp://example.invalid/pub/a.mp3", "a.mp3", "example.invalid",
                      "ftp://example.invalid/"}},
        {".\\Network\\Alice\\C:\\MUSIC\\b.mp3",
         LinkDownload{".\\Network\\Alice\\C:\\MUSIC\\b.mp3", "b.mp3", "Alice", "127.0.0.21"}},
        // A link Net.inf does not know: the caller reports it.
        {".\\Network\\Bob\\C:\\MUSIC\\c.mp3",
         LinkDownload{".\\Network\\Bob\\C:\\MUSIC\\c.mp3", "c.mp3", "Bob", ""}},
        // Local files stay where they are.
        {"c:\\music\\local.mp3", std::nullopt},
        {"", std::nullopt},
        // Nothing a folder could hold under that name.
        {"http://example.invalid/music/", std::nullopt},
        {".\\Network\\Alice\\..", std::nullopt},
        {".\\Network\\Alice\\C:\\con.mp3", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<LinkDownload> got = PlanLinkDownload(c.path, address);
        ASSERT_EQ(got.has_value(), c.plan.has_value()) << c.path;
        if (!got) continue;
        EXPECT_EQ(got->source, c.plan->source) << c.path;
        EXPECT_EQ(got->fileName, c.plan->fileName) << c.path;
        EXPECT_EQ(got->sourceName, c.plan->sourceName) << c.path;
        EXPECT_EQ(got->base, c.plan->base) << c.path;
    }
}

} // namespace

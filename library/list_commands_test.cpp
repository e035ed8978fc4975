#include "library/list_commands.h"

#include <gtest/gtest.h>

namespace {

using zul::library::NameServerHost;
using zul::library::OpensAsDocument;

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

} // namespace

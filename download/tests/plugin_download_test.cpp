#include "download/plugin_download.h"

#include <gtest/gtest.h>

namespace {

using namespace zul::download;

zul::zip::Entry Named(const std::string& name) {
    zul::zip::Entry e;
    e.name = name;
    return e;
}

TEST(PluginDownload, TheRedirectFileLeadsToTheArchive) {
    EXPECT_EQ(RedirectUrl("http://plugins.example/get/", "RA"), "http://plugins.example/get/RAredirect.txt");
    EXPECT_EQ(ArchiveUrlOf("http://plugins.example/ra.zip\r\n"), "http://plugins.example/ra.zip");
    EXPECT_EQ(ArchiveUrlOf(std::string(" \thttp://x/a.zip\0garbage", 24)), "http://x/a.zip");
    EXPECT_EQ(ArchiveUrlOf("\r\n"), "");
    EXPECT_EQ(ArchiveFileName("http://plugins.example/files/raplug.zip"), "raplug.zip");
    // Names that would put the archive elsewhere, or nowhere, are refused.
    for (const char* url : {"http://x/..", "http://x/files/", "http://x/.", "http://x/nul", "not a url"})
        EXPECT_EQ(ArchiveFileName(url), "") << url;
    // Separators in the name come out escaped, inside the one folder.
    EXPECT_EQ(ArchiveFileName("http://x/a%5C..%5Cb.zip").find('\\'), std::string::npos);
}

TEST(PluginDownload, OnlyAnArchiveOfTheKindAskedForWithPlainNamesIsInstalled) {
    EXPECT_EQ(RefusalOf({Named("RAPLUG.DLL"), Named("docs/"), Named("docs/readme.txt")}, "RA"), "");
    EXPECT_EQ(RefusalOf({Named("raplug.dll")}, "RA"), "");
    EXPECT_NE(RefusalOf({Named("NSPLUG.DLL")}, "RA"), "");     // the other kind
    EXPECT_NE(RefusalOf({Named("sub/RAPLUG.DLL")}, "RA"), ""); // not at the top
    EXPECT_NE(RefusalOf({Named("RAPLUG.DLL"), Named("../x.dll")}, "RA"), "");
    EXPECT_NE(RefusalOf({Named("RAPLUG.DLL"), Named("C:\\Windows\\x.dll")}, "RA"), "");
    EXPECT_NE(RefusalOf({Named("XXPLUG.DLL")}, "XX"), ""); // no such kind
    EXPECT_NE(RefusalOf({}, "NS"), "");
}

TEST(PluginDownload, NamesGrowByEachDownloadAndTheFolderIsRemovedOnlyInsideTemp) {
    EXPECT_EQ(NamesWith("", "RA"), "RA");
    EXPECT_EQ(NamesWith("RA", "RA"), "RA,RA");
    EXPECT_EQ(NamesWith("\"Real Media\",NS", "RA"), "\"Real Media\",NS,RA");
    EXPECT_TRUE(LiesInside("C:\\Temp\\RAPlugin", "C:\\TEMP\\"));
    EXPECT_FALSE(LiesInside("D:\\Data\\C:\\Temp\\RAPlugin", "C:\\Temp\\"));
    EXPECT_FALSE(LiesInside("C:\\Temp\\", "C:\\Temp\\"));
    EXPECT_FALSE(LiesInside("C:\\Temp\\RAPlugin", ""));
}

} // namespace

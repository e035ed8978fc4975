// The player plug-in download against the plug-in server on loopback
// (plugin_server.sh): the form fetched the redirect file and the archive of
// our own streaming plug-in, unpacked it, installed the library into the
// Plugins folder of a scratch program folder and let it install itself; and
// the archives that must not be installed (entries leading out of the folder,
// the other kind, a library that is no streaming plug-in) are refused.
#include "testkit/process_win.h" // before windows.h: it brings winsock2.h

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/options.h"
#include "download/plugin_download_win.h"
#include "playlist/library_env.h"
#include "testkit/back_window_win.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/ports.h"
#include "testkit/threads_win.h"

namespace {

namespace fs = std::filesystem;
using zul::testkit::ReadAll;
using zul::testkit::WriteFile;

// The server's state folder as the test sees it.
fs::path ServerFolder() {
    return zul::testkit::BinaryDir() / "testservers-plugins";
}

int ServerPort() {
    return zul::testkit::ScriptPort(ServerFolder() / "ports", "plugins", 120);
}

class PluginDownload : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        tmp_ = zul::testkit::Env("TMP");
        temp_ = zul::testkit::Env("TEMP");
        zul::testkit::EnsureThreadRegistry();
        static zul::testkit::RecordingBackWindow back;
    }

    void SetUp() override {
        ASSERT_FALSE(ReadAll(ServerFolder() / "ports").empty()) << "the plug-in server is not running";
        g_numbers.clear();
        scratch_ = std::make_unique<zul::testkit::ScratchDir>("plugin-download");
        program_ = scratch_->Path();
        fs::create_directories(program_ / "tmp");
        plist::SetProgramFolder(program_.string());
        // The download folder lies in the temporary folder: this test's own.
        const std::string temp = (program_ / "tmp").string() + "\\";
        SetEnvironmentVariableA("TMP", temp.c_str());
        SetEnvironmentVariableA("TEMP", temp.c_str());
        SetEnvironmentVariableA("ZUL_PLUGIN_LOG", (program_ / "plugins.log").string().c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableA("TMP", tmp_.empty() ? nullptr : tmp_.c_str());
        SetEnvironmentVariableA("TEMP", temp_.empty() ? nullptr : temp_.c_str());
        vcl::SetModalHook(nullptr);
        zul::SetOptionsPlatform(nullptr);
        plist::SetProgramFolder("");
    }

    void UseCase(const std::string& folder) {
        WriteFile(program_ / "Options.ini", "[PlayerSettings]\r\nPluginRedirectUrl=http://127.0.0.1:" +
                                                std::to_string(ServerPort()) + "/" + folder + "/\r\n");
        options_ = std::make_unique<zul::FolderOptionsPlatform>(program_.string());
        zul::SetOptionsPlatform(options_.get());
    }

    // Runs the form for the kind as the player does, pressing Download (twice:
    // the second press must start nothing) once it is up.
    void Download(const std::string& kind) {
        TDownloadPlugin form;
        form.SetPluginName(kind);
        vcl::SetModalHook([](vcl::TForm& f) {
            auto& d = static_cast<TDownloadPlugin&>(f);
            d.Button1Click();
            d.Button1Click();
        });
        (void)form.ShowModal();
        folder_ = form.DownloadFolder();
    }

    std::string Names() const { return TIOption("PlayerDownloadablePlugins", "Names").GetText(); }
    std::string Log() const { return ReadAll(program_ / "plugins.log"); }
    // Requests of a path the server logged (any status: a transfer may ask
    // for a range).
    static int Requests(const std::string& path) {
        std::istringstream log(ReadAll(ServerFolder() / "logs" / "access.log"));
        int n = 0;
        for (std::string l; std::getline(log, l);)
            n += l.rfind("GET " + path + " ", 0) == 0;
        return n;
    }

    static inline std::string tmp_, temp_;
    static inline std::vector<int>& g_numbers = zul::testkit::RecordingBackWindow::Numbers();
    std::unique_ptr<zul::testkit::ScratchDir> scratch_;
    fs::path program_;
    std::string folder_;
    std::unique_ptr<zul::FolderOptionsPlatform> options_;
};

TEST_F(PluginDownload, ThePluginIsFetchedUnpackedInstalledAndListed) {
    UseCase("ok");
    const int before = Requests("/ok/RAredirect.txt");
    Download("RA");
    EXPECT_TRUE(g_numbers.empty()) << g_numbers.front();
    // One transfer for the two presses, at the option's prefix + RA + "redirect.txt".
    EXPECT_EQ(Requests("/ok/RAredirect.txt"), before + 1);
    const fs::path installed = program_ / "Plugins" / "RAPLUG.DLL";
    ASSERT_TRUE(fs::exists(installed));
    EXPECT_TRUE(ReadAll(installed) == ReadAll(zul::testkit::BinDir() / "RAPLUG.DLL"));
    // The plug-in installed itself from the download folder, which held the
    // whole archive; the folder is gone afterwards.
    EXPECT_EQ(folder_, (program_ / "tmp").string() + "\\RAPlugin");
    EXPECT_NE(Log().find("RA install " + folder_ + " "), std::string::npos) << Log();
    for (const char* file : {"RAPLUG.DLL", "readme.txt", "docs"})
        EXPECT_NE(Log().find(file), std::string::npos) << file << "\n" << Log();
    EXPECT_FALSE(fs::exists(folder_));
    EXPECT_EQ(Names(), "RA");

    // A second download of the same plug-in lists it twice.
    Download("RA");
    EXPECT_EQ(Names(), "RA,RA");
}

TEST_F(PluginDownload, AnArchiveWhoseEntriesLeadOutOfTheFolderIsNotUnpacked) {
    UseCase("escape");
    Download("RA");
    EXPECT_EQ(g_numbers, (std::vector<int>{32}));
    EXPECT_FALSE(fs::exists(program_ / "Plugins" / "RAPLUG.DLL"));
    EXPECT_FALSE(fs::exists(program_ / "tmp" / "escaped.txt"));
    EXPECT_FALSE(fs::exists(program_ / "tmp" / "escaped2.txt"));
    EXPECT_FALSE(fs::exists(folder_));
    EXPECT_EQ(Log().find("install"), std::string::npos);
    EXPECT_EQ(Names(), "");
}

TEST_F(PluginDownload, AnArchiveOfAnotherKindOrWithoutAStreamingPluginIsNotInstalled) {
    UseCase("wrongkind");
    Download("RA");
    EXPECT_EQ(g_numbers, (std::vector<int>{32}));
    EXPECT_FALSE(fs::exists(program_ / "Plugins" / "RAPLUG.DLL"));
    EXPECT_FALSE(fs::exists(program_ / "Plugins" / "NSPLUG.DLL"));

    g_numbers.clear();
    UseCase("notplugin");
    Download("RA");
    EXPECT_EQ(g_numbers, (std::vector<int>{32}));
    EXPECT_FALSE(fs::exists(program_ / "Plugins" / "RAPLUG.DLL"));
    EXPECT_EQ(Names(), "");
}

TEST_F(PluginDownload, EachFailureIsToldByItsNumberedMessage) {
    UseCase("refuse");
    Download("RA");
    EXPECT_EQ(g_numbers, (std::vector<int>{33}));
    EXPECT_NE(Log().find("RA install"), std::string::npos);

    g_numbers.clear();
    UseCase("missing");
    Download("NS");
    EXPECT_EQ(g_numbers, (std::vector<int>{27}));

    g_numbers.clear();
    WriteFile(program_ / "Options.ini", "[PlayerSettings]\r\n");
    options_ = std::make_unique<zul::FolderOptionsPlatform>(program_.string());
    zul::SetOptionsPlatform(options_.get());
    Download("NS");
    EXPECT_EQ(g_numbers, (std::vector<int>{31}));
}

TEST_F(PluginDownload, CancelEndsTheDownloadAndClosesTheForm) {
    UseCase("ok");
    TDownloadPlugin form;
    form.SetPluginName("NS");
    vcl::SetModalHook([](vcl::TForm& f) {
        auto& d = static_cast<TDownloadPlugin&>(f);
        d.Button1Click();
        d.Button2.Click();
    });
    EXPECT_EQ(form.ShowModal(), 2);
    EXPECT_FALSE(form.Busy());
    // The transfer was freed with the press: nothing was installed or listed.
    EXPECT_FALSE(fs::exists(program_ / "Plugins" / "NSPLUG.DLL"));
    EXPECT_EQ(Names(), "");
    EXPECT_TRUE(g_numbers.empty());
}

} // namespace

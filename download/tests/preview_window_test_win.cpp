// The preview window opened for a caught media link, against the transfer
// tests' web server: it plays the link through the front player (the sound
// captured), keeps a whole buffered stream as the file, and queues a download
// when the stream is not whole yet or nothing was played; an existing target
// is renamed through the overwrite question, answered through the modal seam.
#include "audio/playback_testkit_win.h" // before windows.h: it brings winsock2.h
#include "net/test_servers_win.h"

#include "download/tests/download_test_util_win.h"

#include "audio/audio_messages.h"
#include "download/preview_form_win.h"
#include "download/questions_win.h"
#include "net/files_buffer_win.h"
#include "testkit/sha256_win.h"
#include "testkit/sound.h"

#include <gtest/gtest.h>

#include "testkit/files.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace zul::download::testing;
using zul::audio::testkit::Media;
using zul::audio::testkit::PlaybackChain;
using zul::audio::testkit::ToneLevel;

std::string WindowClass(HWND window) {
    char b[64] = "";
    ::GetClassNameA(window, b, sizeof b);
    return b;
}

class Preview : public ManagerFixture {
  protected:
    void SetUp() override {
        ManagerFixture::SetUp();
        PlaybackChain::Get(); // the front player the window listens to
        data_ = program_ / "Data";
        std::filesystem::create_directories(data_);
        TIOption("Directories", "Data Files Directory").SetText(data_.string());
        // Ten copies of a 3 s tone, about half a megabyte.
        const std::string tone = zul::testkit::ReadAll(Media("tone440.mp3"));
        ASSERT_GT(tone.size(), 10000u);
        for (int i = 0; i < 10; ++i)
            song_ += tone;
    }
    void TearDown() override {
        vcl::SetModalHook(nullptr);
        if (PrevDownloadForm) PrevDownloadForm->CancelBtnClick();
        (void)PumpUntil([] { return PrevDownloadForm == nullptr; }, 5000ms, "the window gone");
        PlaybackChain& chain = PlaybackChain::Get();
        chain.Notes().clear();
        if (AudioPlayer && AudioPlayer->GetPlayState() == kPlayStatePlaying) {
            (void)chain.Thread().PostStop();
            (void)chain.WaitCode(kNotifyStopped);
        }
        ManagerFixture::TearDown();
        std::error_code ec;
        for (const std::string& f : served_)
            std::filesystem::remove(f, ec);
    }
    // Serves the song under a name; its URL on the server's path.
    std::string Serve(const std::string& name, const std::string& path = "files/") {
        served_.push_back(zul::net::testing::ServerFile("www/files/" + name));
        WriteFile(served_.back(), song_);
        return zul::net::testing::ServerUrl("http", "nginx") + "/" + path + name;
    }
    TPrevDownloadForm& Open(const std::string& url) {
        // The catcher names the extension the player registered for.
        OpenPreviewWindow("/*CONTENTTYPE:audio/mpeg/*EXTENSION:MP3/*URL:" + url);
        EXPECT_NE(PrevDownloadForm, nullptr);
        return *PrevDownloadForm;
    }
    // The item lines of download.inf's sessions.
    std::vector<std::string> QueuedLines() {
        std::vector<std::string> lines;
        for (const std::string& entry : IniSection(listFile_, "List"))
            for (const std::string& line : IniSection(listFile_, entry.substr(0, entry.find('='))))
                lines.push_back(line);
        return lines;
    }
    void PlayUntilSound(TPrevDownloadForm& form) {
        PlaybackChain& chain = PlaybackChain::Get();
        std::error_code ec;
        std::filesystem::remove(zul::testkit::CaptureFile(), ec);
        chain.Notes().clear();
        form.PlayPauseBtnClick();
        ASSERT_TRUE(chain.WaitCode(kNotifyStarted));
        ASSERT_TRUE(PumpUntil([&] { return form.Playing(); }, 10000ms, "the window playing its link"));
        EXPECT_FALSE(form.FileInfo().streamFile.empty());
        const std::uintmax_t wanted = 44100u * 4u;
        ASSERT_TRUE(PumpUntil(
            [&] {
                std::error_code e;
                const auto size = std::filesystem::file_size(zul::testkit::CaptureFile(), e);
                return !e && size >= wanted;
            },
            20000ms, "sound in the capture file"));
        const auto pcm = zul::testkit::DropSilentFrames(zul::testkit::ReadPcm(zul::testkit::CaptureFile()));
        ASSERT_GT(pcm.size(), 2u * 22050u);
        EXPECT_GT(ToneLevel(pcm, 440, 0, 22050), 10 * ToneLevel(pcm, 1000, 0, 22050)) << "the tone";
    }

    // The queued download ends with the server's bytes and leaves the list.
    void ExpectDownloaded(const std::string& target) {
        ASSERT_TRUE(PumpUntil([&] { return QueuedLines().empty() && manager_->RunningWorkers() == 0; },
                              60000ms, "the download's end"))
            << ::testing::PrintToString(QueuedLines()) << " workers " << manager_->RunningWorkers()
            << " boxes " << ::testing::PrintToString(boxes_) << " numbered "
            << ::testing::PrintToString(numbered_) << " sessions " << Nodes().size() << " on disk "
            << zul::testkit::ReadAll(target).size();
        EXPECT_EQ(zul::testkit::Sha256Hex(zul::testkit::ReadAll(target)), zul::testkit::Sha256Hex(song_));
    }

    std::filesystem::path data_;
    std::string song_;
    std::vector<std::string> served_;
};

TEST_F(Preview, PlaysTheLinkAndKeepsTheWholeBufferAsTheFile) {
    const std::string url = Serve("preview-keep.mp3");
    TPrevDownloadForm& form = Open(url);
    EXPECT_EQ(WindowClass(form.GetHandle()), "IBrowserPreviewDialog");
    EXPECT_EQ(form.GetText(), "ZUL Preview - preview-keep.mp3");
    EXPECT_EQ(form.URLEdt.GetText(), url);
    const std::string target = (data_ / "preview-keep.mp3").string();
    EXPECT_EQ(form.DownloadEdt.GetText(), target);
    EXPECT_EQ(form.TimeText(), "00 :00");

    PlayUntilSound(form);
    const std::string buffer = form.FileInfo().streamFile;
    // The web server sends the whole file at once: the buffer becomes whole.
    ASSERT_TRUE(PumpUntil(
        [] {
            bool gaps = true, complete = false;
            AudioPlayer->GetStreamState(gaps, complete);
            return !gaps && complete;
        },
        20000ms, "the whole stream buffered"));

    PlaybackChain::Get().Notes().clear();
    form.DownloadSaveBtnClick();
    ASSERT_TRUE(PumpUntil([] { return PrevDownloadForm == nullptr; }, 5000ms, "the window closed"));
    EXPECT_EQ(zul::testkit::Sha256Hex(zul::testkit::ReadAll(target)), zul::testkit::Sha256Hex(song_));
    EXPECT_TRUE(QueuedLines().empty()) << "a whole buffer needs no download";
    // Keeping the file ended the preview; its buffer goes with the stream.
    ASSERT_TRUE(PlaybackChain::Get().WaitCode(kNotifyStopped));
    EXPECT_FALSE(std::filesystem::exists(buffer) && buffer != target);
}

TEST_F(Preview, QueuesADownloadUnderTheNewNameOfAnExistingTarget) {
    // The paced path: the download is still running when the list is read.
    const std::string url = Serve("preview-queue.mp3", "slow/");
    WriteFile(data_ / "preview-queue.mp3", "older file");
    const std::string renamed = (data_ / "renamed.mp3").string();
    std::vector<std::string> shown;
    vcl::SetModalHook([&](vcl::TForm& f) {
        shown.push_back(f.GetText());
        auto* overwrite = dynamic_cast<TDownOverwrite*>(&f);
        if (!overwrite) {
            f.SetModalResult(2);
            return;
        }
        overwrite->pickName = [&](const std::string&) { return std::optional<std::string>(renamed); };
        overwrite->Button4.Click(); // Rename
    });
    TPrevDownloadForm& form = Open(url);
    form.DownloadSaveBtnClick();
    ASSERT_EQ(shown.size(), 1u) << "the overwrite question";
    ASSERT_TRUE(PumpUntil([] { return PrevDownloadForm == nullptr; }, 5000ms, "the window closed"));
    EXPECT_EQ(zul::testkit::ReadAll(data_ / "preview-queue.mp3"), "older file");
    // Nothing was played: the link is queued as a download of its own session.
    const auto lines = QueuedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(renamed + "$" + url), std::string::npos) << lines[0];
    ExpectDownloaded(renamed);
}

TEST_F(Preview, ABufferNotWholeYetIsKeptAndTheRestDownloaded) {
    // The paced path: the preview is kept while the stream still arrives.
    const std::string url = Serve("preview-slow.mp3", "slow/");
    TPrevDownloadForm& form = Open(url);
    PlayUntilSound(form);
    bool gaps = true, complete = true;
    AudioPlayer->GetStreamState(gaps, complete);
    ASSERT_FALSE(complete) << "the stream is still arriving";
    const std::string target = form.DownloadEdt.GetText();
    form.DownloadSaveBtnClick();
    ASSERT_TRUE(PumpUntil([] { return PrevDownloadForm == nullptr; }, 5000ms, "the window closed"));
    const auto lines = QueuedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(target + "$" + url), std::string::npos) << lines[0];
    ExpectDownloaded(target);
}

TEST_F(Preview, ACommandLineWithoutAURLOpensNothing) {
    for (const std::string text : {"", "/*CONTENTTYPE:audio/mpeg", "/*URL:   /*CONTENTTYPE:audio/mpeg"}) {
        OpenPreviewWindow(text);
        EXPECT_EQ(PrevDownloadForm, nullptr) << text;
    }
}

} // namespace

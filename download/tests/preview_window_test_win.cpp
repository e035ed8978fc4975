// The preview window opened for a caught media link, against the transfer
// tests' web server: it plays the link through the front player (the sound
// captured), keeps a whole buffered stream as the file, and queues a download
// when the stream is not whole yet or nothing was played; an existing target
// is renamed through the overwrite question, answered through the modal seam.
// The window wears the build's own picture collection: its buttons stand
// where their pictures are drawn and answer real clicks (xdotool).
#include "audio/playback_testkit_win.h" // before windows.h: it brings winsock2.h
#include "net/test_servers_win.h"

#include "download/tests/download_test_util_win.h"

#include "audio/audio_messages.h"
#include "core/app_frame_win.h"
#include "core/util/ipath.h"
#include "core/util/ipath_win.h"
#include "core/util/pic_collection.h"
#include "core/util/screen_test_win.h"
#include "download/preview_form_win.h"
#include "download/questions_win.h"
#include "net/files_buffer_win.h"
#include "testkit/sha256_win.h"
#include "testkit/sound.h"

#include <gtest/gtest.h>

#include "testkit/files.h"
#include "testkit/input_win.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>

namespace {

using namespace zul::download::testing;
using zul::audio::testkit::Media;
using zul::audio::testkit::PlaybackChain;
using zul::audio::testkit::ToneLevel;

using zul::pic::Bitmap;
using zul::pic::Rgb;
using zul::testing::WaitForeground;
using zul::testkit::Xdotool;

constexpr const char* kButtons[] = {"Play",   "Download", "to",       "Open", "Cancel",
                                    "Browse", "Close",    "Minimize", "Help"};

POINT OnScreen(HWND w, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(w, &p);
    return p;
}

std::string At(HWND w, int x, int y) {
    const POINT p = OnScreen(w, x, y);
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

Rgb ScreenAt(HWND w, int x, int y) {
    const POINT p = OnScreen(w, x, y);
    return zul::testing::Screen(p.x, p.y, 1, 1).Pixel(0, 0);
}

int Distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// A picture of the collection as 24-bit pixels (empty when it has none).
Bitmap Picture(const std::filesystem::path& collection, const std::string& name) {
    TPicCollection c(collection.string().c_str(), false);
    zul::pic::TPicture p;
    if (c.IndexOf(name.c_str()) >= 0) c.GetPicture(name.c_str(), &p);
    if (p.Pixels().Empty()) return {};
    p.GetBitmap().SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    return p.Pixels();
}

// A point of a button's picture that shows the button and not the window
// behind it: inside its shape (not white) and far from the background's
// colour there, looked for from the middle row outwards.
std::optional<POINT> ProbePoint(const Bitmap& button, const Bitmap& background, POINT at) {
    const Rgb white{255, 255, 255};
    for (int d = 0; d < button.Height(); ++d)
        for (const int y : {button.Height() / 2 - d, button.Height() / 2 + d}) {
            if (y < 0 || y >= button.Height()) continue;
            for (int x = 0; x < button.Width(); ++x) {
                const Rgb c = button.Pixel(x, y);
                if (c == white || at.x + x >= background.Width() || at.y + y >= background.Height()) continue;
                if (Distance(c, background.Pixel(at.x + x, at.y + y)) > 90) return POINT{x, y};
            }
        }
    return std::nullopt;
}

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
        // The pictures the build drew for the window, in the scratch program folder.
        std::filesystem::copy_file(std::filesystem::path(ExecutableFolder()) / "Data" / "prdfpc.pcl",
                                   data_ / "prdfpc.pcl");
        programBefore_ = ProgramFolder();
        SetProgramFolder(program_.string());
        zul::pic::SetPictureMessageHandler([this](const std::string& text, const std::string& caption) {
            pictureMessages_.push_back(caption + ": " + text);
        });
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
        zul::pic::SetPictureMessageHandler(nullptr);
        SetProgramFolder(programBefore_);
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

    // Until the screen shows the picture's probe point on the button.
    ::testing::AssertionResult Shows(TIButton& button, const std::string& picture) {
        const Bitmap face = Picture(data_ / "prdfpc.pcl", picture);
        if (face.Empty()) return ::testing::AssertionFailure() << "no picture " << picture;
        const Bitmap back = Picture(data_ / "prdfpc.pcl", "BackReg.bmp");
        const auto probe = ProbePoint(face, back, POINT{button.Left(), button.Top()});
        if (!probe) return ::testing::AssertionFailure() << picture << " looks like the background";
        const Rgb want = face.Pixel(probe->x, probe->y);
        return PumpUntil([&] { return ScreenAt(button.GetHandle(), probe->x, probe->y) == want; }, 5000ms,
                         picture.c_str());
    }
    // Clicks the middle of the named button as a user does, a double-click
    // time after the click before it (the button takes the second press of
    // a double click for no press).
    ::testing::AssertionResult Click(TPrevDownloadForm& form, const std::string& name) {
        TIButton* b = form.Button(name);
        if (!b) return ::testing::AssertionFailure() << "no button " << name;
        const DWORD apart = ::GetDoubleClickTime() + 100;
        while (::GetTickCount() - lastClick_ < apart)
            (void)PumpUntil([] { return false; }, 50ms, "a double-click time");
        // The pointer comes onto the button from the window's corner, as a
        // user's does, so that the button and its tip see it enter before the
        // click, also when it still stands there from the last click.
        const auto done = Xdotool("mousemove " + At(form.GetHandle(), 2, 2) + " sleep 0.1 mousemove " +
                                  At(b->GetHandle(), b->Width() / 2, b->Height() / 2) + " sleep 0.1 click 1");
        lastClick_ = ::GetTickCount();
        return done;
    }
    std::uintmax_t Captured() {
        std::error_code e;
        const auto size = std::filesystem::file_size(zul::testkit::CaptureFile(), e);
        return e ? 0 : size;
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
    std::string programBefore_;
    std::vector<std::string> pictureMessages_;
    DWORD lastClick_ = ::GetTickCount() - 10000;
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

TEST_F(Preview, ShowsTheBuildsPicturesWhereItsButtonsAndBarsStand) {
    TPrevDownloadForm& form = Open(Serve("preview-look.mp3"));
    ASSERT_TRUE(WaitForeground(form.GetHandle()));
    const std::filesystem::path collection = data_ / "prdfpc.pcl";
    const Bitmap back = Picture(collection, "BackReg.bmp");
    ASSERT_FALSE(back.Empty());
    // The background gives the window its size.
    RECT client{};
    ::GetClientRect(form.GetHandle(), &client);
    EXPECT_EQ(client.right, back.Width());
    EXPECT_EQ(client.bottom, back.Height());
    // The background shows where no control stands (the caption strip, the
    // body) and through the labels: the status line (empty) and the time
    // label's right part.
    for (const POINT p : {POINT{150, 7}, POINT{150, 20}, POINT{60, 166}, POINT{200, 155}, POINT{274, 102}})
        EXPECT_TRUE(PumpUntil([&] { return ScreenAt(form.GetHandle(), p.x, p.y) == back.Pixel(p.x, p.y); },
                              5000ms, "the background"))
            << p.x << "," << p.y;
    for (const char* name : kButtons) {
        SCOPED_TRACE(name);
        TIButton* button = form.Button(name);
        ASSERT_NE(button, nullptr);
        const Bitmap up = Picture(collection, std::string(name) + "Up.bmp");
        ASSERT_FALSE(up.Empty());
        EXPECT_EQ(button->Width(), up.Width());
        EXPECT_EQ(button->Height(), up.Height());
        ASSERT_FALSE(Picture(collection, std::string(name) + "Down.bmp").Empty());
        EXPECT_TRUE(Shows(*button, std::string(name) + "Up.bmp"));
    }
    // The buttons stay inside the window's shape, clear of each other.
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(form.GetHandle(), shape), ERROR);
    for (const char* name : kButtons) {
        const TIButton& b = *form.Button(name);
        for (const POINT corner : {POINT{b.Left(), b.Top()}, POINT{b.Left() + b.Width() - 1, b.Top()},
                                   POINT{b.Left(), b.Top() + b.Height() - 1},
                                   POINT{b.Left() + b.Width() - 1, b.Top() + b.Height() - 1}})
            EXPECT_TRUE(::PtInRegion(shape, corner.x, corner.y)) << name;
        for (const char* other : kButtons) {
            const TIButton& o = *form.Button(other);
            const bool apart = b.Left() + b.Width() <= o.Left() || o.Left() + o.Width() <= b.Left() ||
                               b.Top() + b.Height() <= o.Top() || o.Top() + o.Height() <= b.Top();
            EXPECT_TRUE(&b == &o || apart) << name << " over " << other;
        }
    }
    ::DeleteObject(shape);
    // The bars draw their grooves from the collection: a point along each
    // bar, away from its thumb, shows one of its two tracks, not the window.
    for (const auto& [letter, x, y, w, h] :
         {std::tuple{'H', 94, 92, 130, 11}, std::tuple{'V', 286, 89, 11, 40}}) {
        SCOPED_TRACE(letter);
        const Bitmap first = Picture(collection, std::string("trk~") + letter + "TT0.bmp");
        const Bitmap last = Picture(collection, std::string("trk~") + letter + "BT0.bmp");
        ASSERT_FALSE(first.Empty());
        ASSERT_FALSE(last.Empty());
        ASSERT_FALSE(Picture(collection, std::string("trk~") + letter + "TH0.bmp").Empty());
        const POINT in = letter == 'H' ? POINT{w * 3 / 4, h / 2} : POINT{w / 2, h * 3 / 4};
        const Rgb a = first.Pixel(in.x, in.y), b = last.Pixel(in.x, in.y);
        EXPECT_NE(a, back.Pixel(x + in.x, y + in.y)) << "a groove of its own";
        EXPECT_NE(b, back.Pixel(x + in.x, y + in.y)) << "a groove of its own";
        EXPECT_TRUE(PumpUntil(
            [&] {
                const Rgb shown = ScreenAt(form.GetHandle(), x + in.x, y + in.y);
                return shown == a || shown == b;
            },
            5000ms, "the bar's groove"));
    }
    zul::testing::SaveShot(zul::testing::Screen(OnScreen(form.GetHandle(), 0, 0).x,
                                                OnScreen(form.GetHandle(), 0, 0).y, back.Width(),
                                                back.Height()),
                           "preview_window.bmp");
    EXPECT_TRUE(pictureMessages_.empty()) << ::testing::PrintToString(pictureMessages_);
}

TEST_F(Preview, PlayPauseAndDownloadAnswerRealClicks) {
    const std::string url = Serve("preview-click.mp3");
    TPrevDownloadForm& form = Open(url);
    ASSERT_TRUE(WaitForeground(form.GetHandle()));
    TIButton& play = *form.Button("Play");
    ASSERT_TRUE(Shows(play, "PlayUp.bmp"));
    PlaybackChain& chain = PlaybackChain::Get();
    std::error_code ec;
    std::filesystem::remove(zul::testkit::CaptureFile(), ec);
    chain.Notes().clear();

    // Play: the sound starts and the button turns into Pause, its pictures
    // read again from the collection without a word from it.
    ASSERT_TRUE(Click(form, "Play"));
    ASSERT_TRUE(chain.WaitCode(kNotifyStarted));
    ASSERT_TRUE(PumpUntil([&] { return form.Playing() && Captured() >= 44100u * 4u; }, 20000ms, "sound"));
    EXPECT_TRUE(Shows(play, "PauseUp.bmp"));
    EXPECT_EQ(play.hint, "Pause");
    EXPECT_EQ(play.ShownHint(), "Pause") << "the tip under the pointer says it too";

    // Pause: the player holds and nothing more reaches the sound device.
    ASSERT_TRUE(Click(form, "Play"));
    ASSERT_TRUE(PumpUntil([&] { return AudioPlayer->IsPaused() && form.Paused(); }, 10000ms, "paused"));
    EXPECT_TRUE(Shows(play, "PlayUp.bmp"));
    EXPECT_EQ(play.ShownHint(), "Preview selected URL");
    (void)PumpUntil([] { return false; }, 300ms, "the device's last block");
    const std::uintmax_t held = Captured();
    (void)PumpUntil([] { return false; }, 1000ms, "a second of pause");
    EXPECT_EQ(Captured(), held) << "sound while paused";

    // Play again resumes it.
    ASSERT_TRUE(Click(form, "Play"));
    ASSERT_TRUE(PumpUntil([&] { return Captured() > held + 44100u; }, 10000ms, "sound again"));
    EXPECT_TRUE(PumpUntil([&] { return !AudioPlayer->IsPaused() && !form.Paused(); }, 5000ms, "resumed"));
    EXPECT_TRUE(Shows(play, "PauseUp.bmp"));

    // Download keeps the whole buffer as the file and the window goes.
    ASSERT_TRUE(PumpUntil(
        [] {
            bool gaps = true, complete = false;
            AudioPlayer->GetStreamState(gaps, complete);
            return !gaps && complete;
        },
        20000ms, "the whole stream buffered"));
    const std::string target = form.DownloadEdt.GetText();
    const HWND window = form.GetHandle();
    ASSERT_TRUE(Click(form, "Download"));
    ASSERT_TRUE(PumpUntil([] { return PrevDownloadForm == nullptr; }, 5000ms, "the window closed"));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(window); }, 5000ms, "the window destroyed"));
    EXPECT_EQ(zul::testkit::Sha256Hex(zul::testkit::ReadAll(target)), zul::testkit::Sha256Hex(song_));
    EXPECT_TRUE(QueuedLines().empty()) << "a whole buffer needs no download";
    EXPECT_TRUE(pictureMessages_.empty()) << ::testing::PrintToString(pictureMessages_);
}

TEST_F(Preview, CancelCloseAndMinimizeAnswerRealClicks) {
    // Cancel while the link plays: the sound stops and the window goes.
    {
        TPrevDownloadForm& form = Open(Serve("preview-cancel.mp3", "slow/"));
        ASSERT_TRUE(WaitForeground(form.GetHandle()));
        PlayUntilSound(form);
        const std::string buffer = form.FileInfo().streamFile;
        PlaybackChain::Get().Notes().clear();
        ASSERT_TRUE(Click(form, "Cancel"));
        ASSERT_TRUE(PumpUntil([] { return PrevDownloadForm == nullptr; }, 5000ms, "the window closed"));
        ASSERT_TRUE(PlaybackChain::Get().WaitCode(kNotifyStopped));
        EXPECT_NE(AudioPlayer->GetPlayState(), kPlayStatePlaying);
        EXPECT_TRUE(QueuedLines().empty()) << "nothing kept";
        EXPECT_TRUE(
            PumpUntil([&] { return !std::filesystem::exists(buffer); }, 10000ms, "the buffer deleted"));
    }
    // The caption's buttons: Close ends the window, Minimize shrinks it.
    for (const char* name : {"Minimize", "Close"}) {
        SCOPED_TRACE(name);
        TPrevDownloadForm& form = Open(Serve(std::string("preview-") + name + ".mp3"));
        const HWND window = form.GetHandle();
        ASSERT_TRUE(WaitForeground(window));
        ASSERT_TRUE(Shows(*form.Button(name), std::string(name) + "Up.bmp"));
        ASSERT_TRUE(Click(form, name));
        if (std::string(name) == "Minimize") {
            EXPECT_TRUE(PumpUntil([&] { return ::IsIconic(window) != FALSE; }, 5000ms, "minimised"));
            EXPECT_EQ(PrevDownloadForm, &form);
            form.CancelBtnClick();
        }
        ASSERT_TRUE(PumpUntil([] { return PrevDownloadForm == nullptr; }, 5000ms, "the window closed"));
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(window); }, 5000ms, "the window destroyed"));
    }
}

TEST_F(Preview, BrowseAndToTakeWhatTheirPickersChoose) {
    // Two megabytes on the paced path: the download is still running when
    // the list is read.
    song_ = song_ + song_ + song_ + song_;
    const std::string url = Serve("preview-pick.mp3", "slow/");
    TPrevDownloadForm& form = Open(url);
    ASSERT_TRUE(WaitForeground(form.GetHandle()));
    const std::string shown = form.DownloadEdt.GetText();
    const std::filesystem::path picked = data_ / "picked";
    std::filesystem::create_directories(picked);

    // Browse starts at the folder shown; a cancelled pick changes nothing,
    // a chosen folder takes the file name along and becomes the option.
    std::vector<std::string> starts;
    std::optional<std::string> folderAnswer;
    form.pickFolder = [&](const std::string& start) {
        starts.push_back(start);
        return folderAnswer;
    };
    ASSERT_TRUE(Click(form, "Browse"));
    ASSERT_TRUE(PumpUntil([&] { return starts.size() == 1; }, 5000ms, "the folder picker"));
    EXPECT_EQ(starts[0], data_.string());
    EXPECT_EQ(form.DownloadEdt.GetText(), shown);
    folderAnswer = picked.string();
    ASSERT_TRUE(Click(form, "Browse"));
    ASSERT_TRUE(PumpUntil([&] { return starts.size() == 2; }, 5000ms, "the folder picker again"));
    EXPECT_EQ(form.DownloadEdt.GetText(), (picked / "preview-pick.mp3").string());
    EXPECT_EQ(TIOption("Directories", "Data Files Directory").GetText(), picked.string());

    // "to" opens the save dialog on the folder and name shown, with the
    // player's filter, while the dialog mark is set; a name without an
    // extension takes the URL's. Cancelled, the window stays.
    struct Asked {
        std::string folder, name, filter;
        bool dialogActive;
    };
    std::vector<Asked> asked;
    std::optional<std::string> nameAnswer;
    form.pickSaveName = [&](const std::string& folder, const std::string& name, const std::string& filter) {
        asked.push_back({folder, name, filter, DialogActive});
        return nameAnswer;
    };
    ASSERT_TRUE(Click(form, "to"));
    ASSERT_TRUE(PumpUntil([&] { return asked.size() == 1; }, 5000ms, "the save dialog"));
    EXPECT_EQ(asked[0].folder, picked.string());
    EXPECT_EQ(asked[0].name, "preview-pick.mp3");
    EXPECT_EQ(asked[0].filter, AudioPlayer->GetSupportedFilesFilter());
    EXPECT_TRUE(asked[0].dialogActive);
    EXPECT_FALSE(DialogActive);
    EXPECT_EQ(PrevDownloadForm, &form) << "a cancelled save keeps the window";
    nameAnswer = (data_ / "chosen").string();
    ASSERT_TRUE(Click(form, "to"));
    ASSERT_TRUE(PumpUntil([] { return PrevDownloadForm == nullptr; }, 5000ms, "the window closed"));
    EXPECT_FALSE(DialogActive);
    // Nothing was played: the chosen file is fetched by a download.
    const std::string target = (data_ / "chosen.mp3").string();
    const auto lines = QueuedLines();
    ASSERT_EQ(lines.size(), 1u) << asked.size() << " " << ::testing::PrintToString(boxes_)
                                << zul::testkit::ReadAll(listFile_) << " exists "
                                << std::filesystem::exists(target);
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

// The playback chain end to end under Wine: front player, player thread, MPEG
// player, decoder wrapper, our xaudio.dll, waveOut. Wine's ALSA output goes to
// a file (the test's HOME holds an .asoundrc), so what the program plays can
// be measured.
#include <gtest/gtest.h>

#include "audio/playback_testkit_win.h" // before windows.h: it brings winsock2.h

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/files_buffer_win.h"
#include "playlist/library_env.h"
#include "playlist/plist.h"
#include "net/sparse_stream.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/sound.h"

namespace {

using namespace std::chrono_literals;
using zul::audio::testkit::Bound;
using zul::audio::testkit::Media;
using zul::audio::testkit::Note;
using zul::audio::testkit::PlaybackChain;
using zul::audio::testkit::PumpUntil;
using zul::audio::testkit::TestData;
using zul::audio::testkit::ToneLevel;
using zul::testkit::DropSilentFrames;
using zul::testkit::ReadPcm;

double Rms(const std::vector<std::int16_t>& pcm) {
    double sum = 0;
    for (auto v : pcm)
        sum += static_cast<double>(v) * v;
    return pcm.empty() ? 0 : std::sqrt(sum / static_cast<double>(pcm.size()));
}

class PlayerChain : public ::testing::Test {
  protected:
    void SetUp() override {
        chain_ = &PlaybackChain::Get();
        front_ = &chain_->Front();
        thread_ = &chain_->Thread();
        ASSERT_NE(chain_->Listener(), nullptr);
        ASSERT_TRUE(thread_->Running());
        Notes().clear();
    }

    void TearDown() override {
        thread_->PostStop();
        EXPECT_TRUE(PumpUntil(
            [&] {
                return front_->IsStopped() && (!Mpeg()->Decoder() || Mpeg()->Decoder()->InputState() == 1);
            },
            15000ms, "the chain stopped"));
        // Notifications already on their way belong to this test, not the next.
        EXPECT_TRUE(chain_->Drain());
        Notes().clear();
    }

    void Start(const char* name) { chain_->Play(Media(name)); }
    // Started, and the step that started it over: a pause posted while the
    // player takes no commands does nothing.
    ::testing::AssertionResult StartedAndTakingCommands() {
        if (auto started = WaitCode(kNotifyStarted); !started) return started;
        return PumpUntil([&] { return !front_->CommandsBlocked(); }, 15000ms, "the player taking commands");
    }
    ::testing::AssertionResult WaitCode(int code, Bound bound = 15000ms) {
        return chain_->WaitCode(code, bound);
    }
    // What the player went through and where it stands, for a failed wait.
    std::string Trace() {
        std::string s = "notes:";
        for (const auto& n : Notes())
            s += " " + std::to_string(n.code);
        s += front_->IsStopped() ? "; stopped" : "; not stopped";
        s += front_->CommandsBlocked() ? ", blocked" : "";
        if (const auto* d = Mpeg()->Decoder())
            s += ", decoder state " + std::to_string(int(d->PlayerState())) + ", input " +
                 std::to_string(int(d->InputState())) + ", error '" + d->LastError() + "'";
        return s;
    }
    TMPEGPlayer* Mpeg() { return chain_->Mpeg(); }
    std::vector<Note>& Notes() { return chain_->Notes(); }
    Note FirstOf(int code) { return chain_->First(code); }
    int CountCode(int code) { return chain_->Count(code); }

    PlaybackChain* chain_ = nullptr;
    TAudioPlayer* front_ = nullptr;
    TAudioPlayerThread* thread_ = nullptr;
};

TEST_F(PlayerChain, PlaysToEndWithLengthTicksAndTrackEnded) {
    Start("vbr10.mp3");
    ASSERT_TRUE(WaitCode(kNotifyStarted));
    const Note started = FirstOf(kNotifyStarted);
    EXPECT_EQ(started.time, (zul::audio::PlayTime{0, 0, 10})); // VBR length from its header
    EXPECT_EQ(front_->GetCurrentPlayerKind(), kKindMpeg);
    EXPECT_TRUE(PumpUntil([&] { return front_->GetPlayState() == kPlayStatePlaying; }, 5000ms));

    ASSERT_TRUE(WaitCode(kNotifyItemEnded, 30000ms)) <<
        [&] {
            std::string s;
            for (const auto& n : Notes())
                s += std::to_string(n.code) + " ";
            return s;
        }() << " decoder state " << int(Mpeg()->Decoder()->PlayerState())
                                                     << " timer " << Mpeg()->TimerEnabled();
    // Position ticks come between the start and the end, not closer than 500 ms,
    // and never go backward.
    std::vector<Note> ticks;
    for (const auto& n : Notes())
        if (n.code == kNotifyPosition) ticks.push_back(n);
    ASSERT_GE(ticks.size(), 1u);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i].tick - ticks[i - 1].tick, 500u);
        EXPECT_GE(zul::audio::HMSToSeconds(ticks[i].time), zul::audio::HMSToSeconds(ticks[i - 1].time));
    }
    EXPECT_FALSE(front_->IsPlaying());
    EXPECT_EQ(front_->GetCurrentPlayerKind(), -1); // the ended item was closed
}

TEST_F(PlayerChain, LengthsOfCbrSilenceAndTaggedFiles) {
    struct Case {
        const char* file;
        zul::audio::PlayTime length;
    } cases[] = {
        {"tone440.mp3", {0, 0, 3}},
        {"silence.mp3", {0, 0, 2}},
        {"id3v1.mp3", {0, 0, 2}},
    };
    for (const auto& c : cases) {
        Notes().clear();
        Start(c.file);
        ASSERT_TRUE(WaitCode(kNotifyStarted))
            << c.file << " front error " << front_->ErrorText() << " kind error " << Mpeg()->ErrorText()
            << " decoder " << (Mpeg()->Decoder() ? 1 : 0) << " notes " << Notes().size() << " last "
            << (Notes().empty() ? -1 : Notes().back().code) << " lasterr "
            << (Mpeg()->Decoder() ? Mpeg()->Decoder()->LastError() : std::string());
        EXPECT_EQ(FirstOf(kNotifyStarted).time, c.length) << c.file;
        thread_->PostStop();
        ASSERT_TRUE(WaitCode(kNotifyStopped)) << c.file;
    }
    EXPECT_EQ(front_->GetDescriptionFromFile(Media("id3v1.mp3")), "Left|Right");
    EXPECT_EQ(front_->GetDescriptionFromFile(Media("tone440.mp3")), "tone440.mp3");
}

TEST_F(PlayerChain, PauseFreezesAndResumeReportsResumed) {
    // A 20 s song: the file device plays faster than real time, and a loaded
    // machine must not see the song end before the pause gets to it.
    Start("peer.mp3");
    ASSERT_TRUE(StartedAndTakingCommands());
    thread_->PostPause();
    ASSERT_TRUE(WaitCode(kNotifyPaused)) << Trace();
    ASSERT_TRUE(PumpUntil([&] { return Mpeg()->Decoder()->PlayerState() == xa::kPlayerPaused; }, 5000ms));
    const int frozen = front_->GetCurPositionUnits();
    // Paused, the position must not move: a wait for it to move times out.
    EXPECT_FALSE(PumpUntil([&] { return front_->GetCurPositionUnits() != frozen; }, 600ms, "a move"));
    EXPECT_EQ(front_->GetCurPositionUnits(), frozen);
    EXPECT_TRUE(front_->IsPaused());

    Notes().clear();
    thread_->PostPause(); // toggles back
    ASSERT_TRUE(WaitCode(kNotifyPosition));
    // The first tick after the pause is announced as a resume first.
    ASSERT_GE(Notes().size(), 2u);
    int resumedAt = -1, positionAt = -1;
    for (int i = 0; i < static_cast<int>(Notes().size()); ++i) {
        if (Notes()[static_cast<std::size_t>(i)].code == kNotifyResumed && resumedAt < 0) resumedAt = i;
        if (Notes()[static_cast<std::size_t>(i)].code == kNotifyPosition && positionAt < 0) positionAt = i;
    }
    EXPECT_GE(resumedAt, 0);
    EXPECT_LT(resumedAt, positionAt);
}

// The window's timer may give a tick after the pause was reported and before
// the player thread's word to stop the timer came, while the decoder still
// reads "playing". Here that tick runs at the worst moment, inside the pause's
// report: the player thread is held in it, so the decoder's new state cannot
// have reached the wrapper. The pause must stand, with no resume reported.
TEST_F(PlayerChain, ATickLeftFromBeforeAPauseDoesNotUndoIt) {
    struct LateTick {
        TMPEGPlayer* mpeg = nullptr;
        int ticks = 0;
        bool decoderPlaying = false;
        static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
            auto* self = reinterpret_cast<LateTick*>(GetWindowLongPtrA(h, GWLP_USERDATA));
            if (msg == WM_PLAYER_NOTIFY && wp == kNotifyPaused && self && self->ticks == 0) {
                ++self->ticks;
                self->decoderPlaying = self->mpeg->Decoder()->PlayerState() == xa::kPlayerPlaying;
                self->mpeg->TimerTick();
                return 0;
            }
            return DefWindowProcA(h, msg, wp, lp);
        }
    } late;
    struct Listener {
        HWND window = nullptr;
        TAudioPlayer* front = nullptr;
        ~Listener() {
            if (!window) return;
            front->RemoveListenerWindow(window);
            DestroyWindow(window);
        }
    } listener;

    Start("peer.mp3");
    ASSERT_TRUE(StartedAndTakingCommands());
    late.mpeg = Mpeg();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &LateTick::Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "LateTickListener";
    RegisterClassA(&wc);
    listener.window =
        CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(listener.window, nullptr);
    SetWindowLongPtrA(listener.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&late));
    listener.front = front_;
    front_->AddListenerWindow(listener.window);

    thread_->PostPause();
    ASSERT_TRUE(WaitCode(kNotifyPaused)) << Trace();
    ASSERT_EQ(late.ticks, 1);
    ASSERT_TRUE(late.decoderPlaying) << "the tick came after the decoder had paused";
    ASSERT_TRUE(PumpUntil([&] { return Mpeg()->Decoder()->PlayerState() == xa::kPlayerPaused; }, 5000ms));
    (void)PumpUntil([] { return false; }, 500ms, "ticks to come");
    EXPECT_TRUE(front_->IsPaused()) << Trace();
    bool paused = false;
    for (const Note& n : Notes()) {
        paused = paused || n.code == kNotifyPaused;
        EXPECT_FALSE(paused && (n.code == kNotifyResumed || n.code == kNotifyPosition)) << Trace();
    }
}

TEST_F(PlayerChain, SeeksOnThe500StepScale) {
    Start("vbr10.mp3");
    ASSERT_TRUE(StartedAndTakingCommands());
    thread_->PostPause();
    ASSERT_TRUE(PumpUntil([&] { return Mpeg()->Decoder()->PlayerState() == xa::kPlayerPaused; }, 5000ms));
    struct Case {
        int units;
        int seconds;
    } cases[] = {{250, 5}, {400, 8}, {50, 1}, {0, 0}};
    for (const auto& c : cases) {
        thread_->PostSeek(c.units);
        ASSERT_TRUE(PumpUntil([&] { return front_->GetCurPositionUnits() == c.units; }, 5000ms)) << c.units;
        ASSERT_TRUE(PumpUntil(
            [&] {
                return zul::audio::HMSToSeconds(front_->GetCurPosition()) ==
                       static_cast<std::uint32_t>(c.seconds);
            },
            5000ms))
            << c.units;
    }
}

TEST_F(PlayerChain, UnreadableFilesReportCannotPlay) {
    for (const char* name : {"garbage.mp3", "no-such-file.mp3"}) {
        Notes().clear();
        Start(name);
        ASSERT_TRUE(WaitCode(kNotifyCannotPlay)) << name;
        EXPECT_EQ(CountCode(kNotifyStarted), 0) << name;
        EXPECT_EQ(Mpeg()->ErrorText(), "Can not open specified file.") << name;
        EXPECT_FALSE(front_->CommandsBlocked()) << name;
    }
    // A file cut short plays what it has and ends.
    Notes().clear();
    Start("truncated.mp3");
    ASSERT_TRUE(WaitCode(kNotifyStarted));
    ASSERT_TRUE(WaitCode(kNotifyItemEnded, 15000ms));
}

TEST_F(PlayerChain, PauseBeforeANextPostedWhileBusyDoesNothing) {
    front_->SetPlayList({Media("silence.mp3"), Media("tone440.mp3")}, 0);
    thread_->PostNext();
    ASSERT_TRUE(WaitCode(kNotifyStarted));
    // The step that started it is over once commands are taken again.
    ASSERT_TRUE(PumpUntil([&] { return !front_->CommandsBlocked(); }, 15000ms, "the player taking commands"));
    ASSERT_TRUE(chain_->Drain());
    Notes().clear();
    // Hold the (idle) player thread so both commands queue behind "busy".
    HANDLE t = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, thread_->ThreadId());
    ASSERT_NE(t, nullptr);
    ASSERT_NE(SuspendThread(t), static_cast<DWORD>(-1));
    // A suspension takes effect a moment after SuspendThread returns; reading
    // the thread's context waits until it has, so the Pause below cannot run first.
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    ASSERT_TRUE(GetThreadContext(t, &context));
    thread_->PostPause();
    thread_->PostNext(); // blocks the player before the queued Pause runs
    EXPECT_TRUE(front_->CommandsBlocked());
    ResumeThread(t);
    CloseHandle(t);
    ASSERT_TRUE(WaitCode(kNotifyStarted));
    EXPECT_EQ(CountCode(kNotifyPaused), 0);
    EXPECT_EQ(front_->GetCurrentElem(), Media("tone440.mp3"));
    EXPECT_FALSE(front_->CommandsBlocked());
}

// The decoder's timer reports an item's end a moment after it saw it; the
// user may have gone on to the next item meanwhile. That end belongs to the
// item left behind: it must not end the one now playing.
TEST_F(PlayerChain, AnEndReportedForAnItemAlreadyLeftIsDropped) {
    const std::string first = Media("vbr10.mp3"), second = Media("tone440.mp3"), third = Media("silence.mp3");
    front_->SetPlayList({first, second, third}, 0);
    thread_->PostNext();
    ASSERT_TRUE(WaitCode(kNotifyStarted));
    const std::uint64_t ended = front_->PlayList().CurrentId();
    ASSERT_NE(ended, 0u);
    Notes().clear();
    // Hold the player thread so the user's next and the late end queue
    // behind each other; a pause behind them shows when both have run.
    HANDLE t = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, thread_->ThreadId());
    ASSERT_NE(t, nullptr);
    ASSERT_NE(SuspendThread(t), static_cast<DWORD>(-1));
    // A suspension takes effect a moment after SuspendThread returns; reading
    // the thread's context waits until it has, so the Pause below cannot run first.
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    ASSERT_TRUE(GetThreadContext(t, &context));
    thread_->PostNext();
    thread_->PostTrackEnded(ended);
    thread_->PostPause();
    ResumeThread(t);
    CloseHandle(t);
    ASSERT_TRUE(WaitCode(kNotifyPaused)) << Trace();
    EXPECT_EQ(front_->GetCurrentElem(), second) << "the late end skipped the item after it; " << Trace();
    EXPECT_EQ(CountCode(kNotifyStarted), 1);
    EXPECT_EQ(CountCode(kNotifyItemEnded), 0);
}

// A file a running download is writing: the reader waits at the part that
// has not come yet, a stop ends the wait but leaves the download's stream
// running, and once the download has the whole file the song plays to its end.
TEST_F(PlayerChain, FileOfARunningDownloadWaitsAtItsGapAndPlaysOnceItCame) {
    std::ifstream in(Media("vbr10.mp3"), std::ios::binary);
    const std::vector<char> song((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(song.size(), 100000u);
    const int size = static_cast<int>(song.size());
    const int gapFrom = size * 3 / 10, gapTo = size * 7 / 10;
    TMFilesBuffer& buffer = chain_->Buffer();
    auto download = std::make_shared<zul::net::TIMapedMemStream>(buffer.Cache().TempFolder(), "", true);
    download->SetFullSize(size);
    download->SetFileSize(size);
    ASSERT_EQ(download->SeekAndWrite(0, zul::net::soFromBeginning, song.data(), gapFrom), gapFrom);
    ASSERT_EQ(download->SeekAndWrite(gapTo, zul::net::soFromBeginning, song.data() + gapTo, size - gapTo),
              size - gapTo);
    const std::string location = "http://download.invalid/vbr10.mp3";
    buffer.SetRunningDownloadFinder(
        [&](const std::string& loc, std::shared_ptr<zul::net::TIMapedMemStream>& out) {
            if (loc != location) return false;
            out = download;
            return true;
        });
    struct Restore {
        TMFilesBuffer& b;
        ~Restore() { b.SetRunningDownloadFinder(nullptr); }
    } restore{buffer};

    chain_->Play(location);
    ASSERT_TRUE(WaitCode(kNotifyStarted));
    EXPECT_EQ(FirstOf(kNotifyStarted).time, (zul::audio::PlayTime{0, 0, 10}));
    // The first 30 % is about three seconds: the reader reads up to the gap
    // (its last read ends within a read's length of it) and waits there.
    ASSERT_TRUE(PumpUntil([&] { return download->GetReadPosition() > gapFrom - 65536; }, 30000ms,
                          "the reader reaching the gap"));
    EXPECT_LE(download->GetReadPosition(), gapFrom);
    EXPECT_LT(zul::audio::HMSToSeconds(front_->GetCurPosition()), 5u);
    bool gaps = false, complete = true;
    Mpeg()->GetStreamState(gaps, complete);
    EXPECT_TRUE(gaps);
    EXPECT_FALSE(complete);

    Notes().clear();
    thread_->PostStop();
    ASSERT_TRUE(WaitCode(kNotifyStopped, 5000ms));
    ASSERT_TRUE(PumpUntil([&] { return Mpeg()->Decoder()->InputState() == 1; }, 5000ms));
    EXPECT_FALSE(download->IsStopped()); // the download goes on

    ASSERT_EQ(
        download->SeekAndWrite(gapFrom, zul::net::soFromBeginning, song.data() + gapFrom, gapTo - gapFrom),
        gapTo - gapFrom);
    Notes().clear();
    chain_->Play(location);
    ASSERT_TRUE(WaitCode(kNotifyStarted));
    ASSERT_TRUE(WaitCode(kNotifyItemEnded, 30000ms));
    Mpeg()->GetStreamState(gaps, complete);
    EXPECT_FALSE(gaps);
    EXPECT_TRUE(complete);
    EXPECT_FALSE(download->IsStopped());
}

// The player error dialog as the program's host shows it: scripted answers,
// and the questions it was asked (on the player thread).
class ScriptedErrorHost final : public AudioPlayerHost {
  public:
    struct Asked {
        std::string location, error, second;
        bool operator==(const Asked& o) const {
            return location == o.location && error == o.error && second == o.second;
        }
    };
    explicit ScriptedErrorHost(std::vector<int> answers) : answers_(std::move(answers)) {}
    void SetStatusCode(int) override {}
    void SetStatusValue(const std::string&, const std::string&) override {}
    bool HasShell() const override { return false; }
    void SetRunningCaption(const std::string&) override {}
    void SetCaptionFixedSection(const std::string&) override {}
    void SetTrayToolTip(const std::string&) override {}
    int ShowPlayerError(const std::string& location, const std::string& error,
                        const std::string& second) override {
        std::lock_guard<std::mutex> g(m_);
        asked_.push_back({location, error, second});
        const int a = next_ < answers_.size() ? answers_[next_] : 3;
        ++next_;
        return a;
    }
    std::vector<Asked> Questions() {
        std::lock_guard<std::mutex> g(m_);
        return asked_;
    }

  private:
    std::mutex m_;
    std::vector<int> answers_;
    std::size_t next_ = 0;
    std::vector<Asked> asked_;
};

TEST_F(PlayerChain, AnItemThatCannotPlayAsksTheErrorDialogAndFollowsItsAnswer) {
    const std::string bad = Media("garbage.mp3"), good = Media("tone440.mp3");
    const ScriptedErrorHost::Asked next{bad, "Can not open specified file.", "&Next"};
    {
        // Retry, then go on: the bad item is tried twice, the next one plays.
        ScriptedErrorHost host({1, 2});
        SetAudioPlayerHost(&host);
        front_->SetPlayList({bad, good}, 0);
        thread_->PostNext();
        const bool started = WaitCode(kNotifyStarted);
        SetAudioPlayerHost(nullptr);
        ASSERT_TRUE(started);
        EXPECT_EQ(host.Questions(), (std::vector<ScriptedErrorHost::Asked>{next, next}));
        EXPECT_EQ(front_->GetCurrentElem(), good);
    }
    {
        // Stepping back onto it asks with "&Previous"; stop ends the step.
        ScriptedErrorHost host({3});
        SetAudioPlayerHost(&host);
        Notes().clear();
        thread_->PostPrevious();
        const bool asked = PumpUntil([&] { return !host.Questions().empty(); }, 15000ms);
        // The answer (stop) ends the step: the item is reported and commands are taken again.
        EXPECT_TRUE(PumpUntil([&] { return CountCode(kNotifyCannotPlay) >= 1 && !front_->CommandsBlocked(); },
                              15000ms, "the step's end"));
        SetAudioPlayerHost(nullptr);
        ASSERT_TRUE(asked);
        EXPECT_EQ(host.Questions(), (std::vector<ScriptedErrorHost::Asked>{
                                        {bad, "Can not open specified file.", "&Previous"}}));
        EXPECT_GE(CountCode(kNotifyCannotPlay), 1);
        EXPECT_EQ(CountCode(kNotifyStarted), 0);
        EXPECT_FALSE(front_->CommandsBlocked());
    }
}

// What the front player tells and keeps through the program's host: the
// settings it stores, the pictures it asks for, the songs it names; the
// options it reads are this host's.
class LibraryHost final : public AudioPlayerHost {
  public:
    void SetStatusCode(int) override {}
    void SetStatusValue(const std::string& name, const std::string& value) override {
        std::lock_guard<std::mutex> g(m_);
        if (name == "song") songs_.push_back(value);
    }
    bool HasShell() const override { return false; }
    void SetRunningCaption(const std::string&) override {}
    void SetCaptionFixedSection(const std::string&) override {}
    void SetTrayToolTip(const std::string&) override {}
    void DownloadBackground(const std::string& picture) override {
        std::lock_guard<std::mutex> g(m_);
        pictures_.push_back(picture);
    }
    void StorePlayerSetting(const std::string& key, const std::string& value) override {
        std::lock_guard<std::mutex> g(m_);
        settings_[key] = value;
    }
    std::string ReadSetting(const std::string& section, const std::string& key) override {
        if (section == "OptionsSheet" && key == "ReadFileTitles") return "1";
        std::lock_guard<std::mutex> g(m_);
        return section == "PlayerSettings" ? settings_[key] : std::string();
    }
    std::vector<std::string> Songs() {
        std::lock_guard<std::mutex> g(m_);
        return songs_;
    }
    std::vector<std::string> Pictures() {
        std::lock_guard<std::mutex> g(m_);
        return pictures_;
    }
    std::string Setting(const std::string& key) {
        std::lock_guard<std::mutex> g(m_);
        return settings_[key];
    }

  private:
    std::mutex m_;
    std::vector<std::string> songs_, pictures_;
    std::map<std::string, std::string> settings_;
};

// A list of the library opened as the play list (a list short cut does so):
// its element's record is read before it plays and written back with the
// length and the file's title, the list's name is part of the song's name,
// the element's picture is asked for as the player's background, the last
// played element is kept with no position, and back on the first element
// plays it again. Rewound, the list plays its current element again.
TEST_F(PlayerChain, AListOfTheLibraryKeepsWhatItsElementsPlayedAndStepsBackAsAList) {
    zul::testkit::ScratchDir program("chainlist");
    plist::SetProgramFolder(program.str());
    // A long song named by its file, whose tag has a title, with a picture
    // and advanced properties of its own; a short one without either.
    const std::filesystem::path tagged = program / "Music" / "tagged.mp3";
    std::filesystem::create_directories(tagged.parent_path());
    std::string bytes = zul::testkit::ReadAll(Media("sweep60.mp3"));
    std::string tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, 12, "Tagged Title");
    tag[127] = static_cast<char>(255);
    zul::testkit::WriteFile(tagged, bytes + tag);
    const std::filesystem::path lists = program / "Lists";
    zul::testkit::WriteFile(lists / "dirinfo.di", "[List]\r\n1=Songs\r\n");
    zul::testkit::WriteFile(
        lists / "Songs", "[List]\r\n1=01tagged.mp3\r\n2=Plain\r\n[01tagged.mp3]\r\nPath=" + tagged.string() +
                             "\r\nImage=C:\\covers\\tagged.bmp\r\nAdvProp=2;255;7;0\r\n"
                             "[Plain]\r\nPath=" +
                             Media("peer.mp3") + "\r\n");
    const std::string list = TPList::GetListsDir() + "\\Songs";
    LibraryHost host;
    SetAudioPlayerHost(&host);
    front_->SetShowListInSongTitle(true);
    struct Restore {
        TAudioPlayer* front;
        ~Restore() {
            front->SetShowListInSongTitle(false);
            SetAudioPlayerHost(nullptr);
            plist::SetProgramFolder("");
        }
    } restore{front_};

    thread_->PostOpenList(list, true, nullptr);
    ASSERT_TRUE(StartedAndTakingCommands()) << Trace();
    EXPECT_EQ(host.Songs(), std::vector<std::string>{"Songs\\01tagged.mp3"}) << "named as the list has it";
    EXPECT_EQ(host.Pictures(), std::vector<std::string>{"C:\\covers\\tagged.bmp"});
    // The element's record takes its title and length; what else it held stays.
    ASSERT_TRUE(PumpUntil([&] { return host.Setting("LastPlayedElem") == list + "\\Tagged Title"; }, 15000ms,
                          "the last played element under its title"))
        << host.Setting("LastPlayedElem");
    EXPECT_EQ(host.Setting("LastPlayedPos"), "-1") << "no node stands for it";
    const std::string listFile = (lists / "Songs").string();
    auto value = [&](const char* section, const char* key) {
        char text[256] = "";
        GetPrivateProfileStringA(section, key, "", text, sizeof text, listFile.c_str());
        return std::string(text);
    };
    EXPECT_EQ(value("List", "1"), "Tagged Title");
    EXPECT_EQ(value("Tagged Title", "AdvProp"), "2;255;7;60000");
    EXPECT_EQ(value("Tagged Title", "Image"), "C:\\covers\\tagged.bmp");
    EXPECT_EQ(value("Tagged Title", "Path"), "#\\Music\\tagged.mp3") << "in the library's short form";
    EXPECT_GE(CountCode(kNotifyItemChanged), 1) << "the new name told";

    // Back on the first element of a list that does not loop: it again.
    Notes().clear();
    thread_->PostPrevious();
    ASSERT_TRUE(StartedAndTakingCommands()) << Trace();
    EXPECT_EQ(front_->GetCurrentElem(), tagged.string());
    EXPECT_EQ(host.Songs().back(), "Songs\\Tagged Title");

    // The next one has no picture: none is asked for and none is kept.
    Notes().clear();
    thread_->PostNext();
    ASSERT_TRUE(StartedAndTakingCommands()) << Trace();
    EXPECT_EQ(front_->GetCurrentElem(), Media("peer.mp3"));
    EXPECT_EQ(host.Pictures().size(), 2u) << "the tagged song's twice, the plain one's never";
    EXPECT_EQ(front_->BackgroundPicture(), "");
    EXPECT_TRUE(PumpUntil([&] { return host.Setting("LastPlayedElem") == list + "\\Plain"; }, 15000ms,
                          "the plain song kept as the last played"));

    // Rewound (the player menu's Play), Next plays the same element again,
    // where a plain Next would find the list's end.
    Notes().clear();
    thread_->PostPause();
    ASSERT_TRUE(WaitCode(kNotifyPaused)) << Trace();
    ASSERT_TRUE(front_->RewindList());
    thread_->PostNext();
    ASSERT_TRUE(StartedAndTakingCommands()) << Trace();
    EXPECT_EQ(front_->GetCurrentElem(), Media("peer.mp3"));
}

TEST_F(PlayerChain, TwoQuickSeeksKeepTheirOwnArguments) {
    Start("vbr10.mp3");
    ASSERT_TRUE(StartedAndTakingCommands());
    thread_->PostPause();
    ASSERT_TRUE(PumpUntil([&] { return Mpeg()->Decoder()->PlayerState() == xa::kPlayerPaused; }, 5000ms));
    HANDLE t = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, thread_->ThreadId());
    ASSERT_NE(t, nullptr);
    ASSERT_NE(SuspendThread(t), static_cast<DWORD>(-1));
    // A suspension takes effect a moment after SuspendThread returns; reading
    // the thread's context waits until it has, so the Pause below cannot run first.
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    ASSERT_TRUE(GetThreadContext(t, &context));
    thread_->PostSeek(100);
    thread_->PostSeek(300);
    ResumeThread(t);
    CloseHandle(t);
    // Both seeks ran, in order, each with its own position: the first one is
    // seen (position 100 at 2 s) before the second lands at 300.
    // Position and time code arrive as two notifications: wait for both.
    EXPECT_TRUE(PumpUntil(
        [&] {
            return front_->GetCurPositionUnits() == 300 &&
                   zul::audio::HMSToSeconds(front_->GetCurPosition()) == 6u;
        },
        5000ms))
        << front_->GetCurPositionUnits() << " " << zul::audio::HMSToSeconds(front_->GetCurPosition());
}

// The sound that reaches the device: Wine's ALSA output lands in the test's
// capture file.
class PlayerCapture : public PlayerChain {
  protected:
    std::vector<std::int16_t> PlayAndCapture(const char* name) { return chain_->PlayAndCapture(Media(name)); }
};

TEST_F(PlayerCapture, ToneComesOutAt440HzAtTheReferenceLevel) {
    const auto pcm = DropSilentFrames(PlayAndCapture("tone440.mp3"));
    ASSERT_GT(pcm.size(), 2u * 44100u);
    // The strongest of 400..480 Hz in 1 Hz steps, over one second in the middle.
    double best = 0;
    int bestHz = 0;
    for (int hz = 400; hz <= 480; ++hz) {
        const double l = ToneLevel(pcm, hz, 44100, 44100);
        if (l > best) best = l, bestHz = hz;
    }
    EXPECT_EQ(bestHz, 440);
    const auto ref = DropSilentFrames(ReadPcm(Media("tone440.ref.raw")));
    ASSERT_GT(ref.size(), 2u * 44100u);
    // The steady second of both (the device may pad the start and the end).
    const std::vector<std::int16_t> mid(pcm.begin() + 2 * 22050, pcm.begin() + 2 * 66150);
    const std::vector<std::int16_t> refMid(ref.begin() + 2 * 22050, ref.begin() + 2 * 66150);
    const double db = 20 * std::log10(Rms(mid) / Rms(refMid));
    EXPECT_LT(std::fabs(db), 1.0) << db << " dB against the native decode";
}

TEST_F(PlayerCapture, EqualizerBandGainShowsInTheSpectrum) {
    const auto flat = PlayAndCapture("twotone.mp3");
    ASSERT_GT(flat.size(), 2u * 44100u);
    // Band 0 at full level doubles the low end (+6 dB at 100 Hz) and leaves 8 kHz.
    SFXEngine->SetOnOff(true);
    SFXEngine->SetEqualizeBand(0, 100);
    const auto shaped = PlayAndCapture("twotone.mp3");
    SFXEngine->SetOnOff(false);
    ASSERT_GT(shaped.size(), 2u * 44100u);
    const double lowGain =
        20 * std::log10(ToneLevel(shaped, 100, 44100, 44100) / ToneLevel(flat, 100, 44100, 44100));
    const double highGain =
        20 * std::log10(ToneLevel(shaped, 8000, 44100, 44100) / ToneLevel(flat, 8000, 44100, 44100));
    EXPECT_NEAR(lowGain, 6.0, 1.0);
    EXPECT_NEAR(highGain, -0.3, 1.0);
}

} // namespace

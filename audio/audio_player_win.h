// The front player and the base of the player kinds.
//
// One TAudioPlayer per process is the front player (global AudioPlayer): it
// owns the kinds, opens the kind that claims a location, forwards every
// control call to it, and turns the kinds' WM_PLAYER_NOTIFY notifications into
// status texts, captions and messages to the listening windows. The same
// class is the base of the kinds, which override its virtual operations.
//
// Threads: Open, Play, Pause, Stop, Close, seeks and the list steps run on the
// player thread (TAudioPlayerThread). Notifications are sent to the player's
// window and so handled on the main thread, which owns the window.
//
// Who owns what the threads share:
// - the play list, its order, shuffle, loop and the current element: the
//   cursor (PlayListCursor), behind its own lock;
// - the listener windows and the stored play length: their mutexes below;
// - the state flags, the current kind and the blocked flag (written by
//   posting threads, read by the player thread): atomics;
// - the error text and the kinds' own state: the player thread only;
// - the last position tick: the main thread only (the notification handler);
// - the kinds and the options: fixed once the constructor has run.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/audio_messages.h"
#include "audio/play_cursor.h"
#include "audio/play_tree_host.h"
#include "playlist/list_format.h"
#include "audio/player_text.h"
#include "platform/vcl/vcl_win.h"

// What TAudioPlayer::GetPlayState answers.
enum PlayState : int {
    kPlayStateNone = -1, // neither playing, paused nor stopped (opening)
    kPlayStateStopped = 0,
    kPlayStatePlaying = 1,
    kPlayStatePaused = 3,
};

enum PlayerKind : int {
    kKindFront = -1,
    kKindMediaControl = 0,
    kKindStreaming = 1,
    kKindMpeg = 2,
    kKindWinamp = 3
};

// Format flags of a kind: 1 feeds the effects itself, 4 sample rate, 8 bit
// rate and 16 channels known, 32 own sample path.
enum FormatFlags : std::uint32_t {
    kFmtOwnEffects = 1,
    kFmtSampleRate = 4,
    kFmtBitRate = 8,
    kFmtChannels = 16,
    kFmtSamplePath = 32
};

// The options the front player reads at creation ([PlayerSettings],
// [Winamp Plugins], [OptionsSheet], [MiscellaneousSheet]).
struct AudioPlayerOptions {
    bool shuffle = false;
    bool loop = false;
    bool useWinampPlugins = false;
    bool showPlayTimeAtTaskbar = false;
    bool showListInSongTitle = false;
    int inputPluginsAfter = 0;
    bool spaceFrom20 = false;
    bool underscoreToSpace = false;
    std::string advExts; // comma text of further MPEG extensions
};

class TIUndefProgress;

// Where the front player's texts go: the status manager and the application
// shell's captions. Installed by the application core; absent in tests that
// do not need it. Called on the main thread.
class AudioPlayerHost {
  public:
    virtual ~AudioPlayerHost() = default;
    virtual void SetStatusCode(int code) = 0; // 0 clears all codes and values
    virtual void SetStatusValue(const std::string& name, const std::string& value) = 0;
    // Removes code bits from the status codes.
    virtual void ResetStatusCode(int /*code*/) {}
    // The busy indicator of the playlist pane, where a player shows what it
    // waits for; null while the program has none.
    virtual TIUndefProgress* PaneProgress() { return nullptr; }
    // False while the player application's shell does not exist.
    [[nodiscard]] virtual bool HasShell() const = 0;
    virtual void SetRunningCaption(const std::string& text) = 0;
    virtual void SetCaptionFixedSection(const std::string& text) = 0;
    virtual void SetTrayToolTip(const std::string& text) = 0;
    // An item of the play list could not be played: the player error dialog
    // with the location, the error text and the second button's caption
    // ("&Next" or "&Previous"). 1 retry, 2 go on in the same direction,
    // 3 stop; any other answer leaves the item. Called on the player thread.
    // Without a dialog: 3.
    virtual int ShowPlayerError(const std::string& location, const std::string& error,
                                const std::string& secondCaption) {
        (void)location, (void)error, (void)secondCaption;
        return 3;
    }
    // Starts the download of the picture (a file or URL) that becomes the
    // player's background once it arrives; a host without a downloader
    // fetches nothing.
    virtual void DownloadBackground(const std::string& /*picture*/) {}
    // Stores a setting of Options.ini [PlayerSettings] (PlayOrder, Loop); a
    // host without the options store keeps nothing.
    virtual void StorePlayerSetting(const std::string& /*key*/, const std::string& /*value*/) {}
    // Reads an Options.ini value when it is used ([OptionsSheet]
    // ReadFileTitles, [PlayerSettings] LastPlayed...); empty without a store.
    [[nodiscard]] virtual std::string ReadSetting(const std::string& /*section*/,
                                                  const std::string& /*key*/) {
        return {};
    }
};
void SetAudioPlayerHost(AudioPlayerHost* host) noexcept;
AudioPlayerHost* GetAudioPlayerHost() noexcept;

// One block of decoded PCM on its way to the sound card.
struct TSampleBlock {
    std::int16_t* samples;
    std::int32_t count;   // all channels together
    std::int32_t bitRate; // kbit/s
    std::int32_t channels;
    std::int32_t sampleRate; // Hz
    std::int32_t bitsPerSample;
};

// "mm:ss", or "h:mm:ss" from one hour on; empty for 0:00:00.
[[nodiscard]] std::string PlayLengthToText(const zul::audio::PlayTime& t);

class TAudioPlayer : public vcl::TWinControl {
  public:
    TAudioPlayer(HWND owner, bool isKind, const AudioPlayerOptions& options = {});
    ~TAudioPlayer() override;

    // ---- virtual operations, overridden by the kinds
    virtual zul::audio::PlayTime GetPlayLength();
    virtual int GetPlayLengthUnits();
    virtual int Open(const std::string& location);
    virtual int Play();
    virtual void Pause();
    virtual void Stop();
    virtual void Close();
    virtual void AppTerminated();
    virtual void Step(int amount);
    virtual zul::audio::PlayTime GetCurPosition();
    virtual int GetCurPositionUnits();
    virtual void SetCurPosition(int position);
    virtual void SetDefaultVolume(std::uint32_t packed);
    virtual void GetVolume(std::uint16_t& mono, std::uint32_t& packed);
    virtual void SetVolume(std::uint16_t mono, std::uint32_t packed);
    virtual void SetMute();
    virtual void ResetMute();
    virtual bool IsMuted();
    virtual bool CanPlay(const std::string& type, const std::string* location);
    virtual void GetSupportedExtensions(std::vector<std::string>& list);
    virtual std::string GetSupportedExtensions();
    virtual std::string GetSupportedFilesFilter();
    virtual void GetSupportedStreamExtensions(std::vector<std::string>& list);
    virtual std::string GetSupportedStreamExtensions();
    virtual std::string GetSupportedStreamsFilter();
    virtual void GetSupportedContentTypes(std::vector<std::string>& list);
    virtual std::string GetFormatTag();
    virtual std::string GetDescriptionFromFile(const std::string& path);
    virtual std::uint32_t GetFormatFlags();
    virtual int GetSampleRate();
    virtual int GetBitRate();
    virtual int GetChannels();
    virtual void SetEqualizer(bool on, const std::uint8_t* bands, int count);
    virtual void NotifyHandler(WPARAM code, LPARAM param);
    virtual void BlockCommands();
    virtual void UnblockCommands();
    virtual int BreakStreamRead();
    // The local file that buffers the network stream of what plays (empty
    // when the current player reads no such file), whether that file stays on
    // disk when its stream goes, and its state: has gaps, complete.
    virtual std::string GetStreamFileName();
    virtual void SetKeepStreamFile(bool keep);
    virtual void GetStreamState(bool& hasGaps, bool& complete);

    // ---- front player operations
    [[nodiscard]] int GetCurrentPlayerKind() const;
    [[nodiscard]] int GetPlayState() const;
    [[nodiscard]] std::string GetCurrentElem() const;
    // The element that plays as the library names it: its name and the
    // library path of its list (a location played outside the library is
    // named by its file name and has no list). Any thread.
    [[nodiscard]] TPListElem CurrentElement() const;
    // The caption of what plays: its name, with its list's name and "\" in
    // front when the list is to be shown in the title.
    [[nodiscard]] std::string CurrentCaption() const;
    // The options' switches, also changed while the program runs (main
    // thread). Play time off empties the taskbar caption's fixed part at once.
    void SetShowPlayTimeAtTaskbar(bool on);
    void SetShowListInSongTitle(bool on) { options_.showListInSongTitle = on; }
    [[nodiscard]] std::uint16_t GetMonoVolume();
    void SetMonoVolume(std::uint16_t mono);
    // Moves the Winamp kind behind (last) or in front of the built-in kinds;
    // a changed place stops what plays.
    void SetPluginsAfter(bool last);
    void SetUseWinampPlugins(bool on);
    [[nodiscard]] int GetBalance();
    void SetBalance(int n);
    void ProcessSamples(TSampleBlock& block);
    [[nodiscard]] const std::string& ErrorText() const noexcept { return errorText_; }
    [[nodiscard]] int Kind() const noexcept { return kind_; }
    [[nodiscard]] bool IsPaused() const noexcept { return paused_; }
    [[nodiscard]] bool IsStopped() const noexcept { return stopped_; }
    [[nodiscard]] bool IsClosed() const noexcept { return closed_; }
    [[nodiscard]] bool IsPlaying() const noexcept { return playing_; }
    [[nodiscard]] bool CommandsBlocked() const noexcept { return commandsBlocked_; }
    [[nodiscard]] zul::audio::PlayTime StoredPlayLength() const;
    TAudioPlayer* CurrentPlayer() const noexcept { return currentPlayer_; }
    TAudioPlayer* PlayerOfKind(int kind) const;
    const AudioPlayerOptions& Options() const noexcept { return options_; }

    // Listener windows: every forwarded notification, in registration order.
    void AddListenerWindow(HWND window);
    void RemoveListenerWindow(HWND window);
    int SendToListeners(UINT msg, WPARAM wParam, LPARAM lParam);

    // ---- play list (list mode): the locations played in order
    void SetPlayList(std::vector<std::string> locations, int start);
    void AppendToPlayList(const std::vector<std::string>& locations);
    int PlayNext();
    int PlayPrevious();
    int OnTrackEnded();
    // Plays element `index` of the play list (-1: from the start), or only
    // selects it when play is false.
    int PlaySelection(bool play, int index);
    // With a tree: the queued selection (EnqueueFile) is copied into the
    // library folder "PlayTemp", emptied first, which then opens as the play
    // list (OpenList); with a start index the element at that index of the
    // first entry that opened is where it starts (-1: from the start). -1
    // for an empty selection or an index on a sub-folder or past the end.
    int PlaySelection(bool play, int index, void* tree);
    // A library list (a folder, a list file or one element) becomes the play
    // list, its elements in list order (folders depth first); with a start
    // name, play starts at the first element of that name (past the end
    // when none has it). With play set the first plays.
    int OpenList(const std::string& path, bool play, const std::string* startName);
    // Appends a library path and its network address (empty: none) to the
    // selection; the views empty it first (ClearSelection).
    void EnqueueFile(const std::string& path, const std::string& address);
    void ClearSelection();
    // The library path of the selection's first entry; empty without one.
    [[nodiscard]] std::string FirstQueuedPath();
    // List mode: the play list steps one element back without playing, so
    // that the next step plays the element at its cursor again from its
    // start (the player menu's Play). False in tree mode or without a list.
    bool RewindList();
    // The element that plays takes a new name (a row renamed in the views).
    void RenameCurrentElement(const std::string& name);
    // Play order and looping (any thread; the player thread takes a new order
    // at its next list step). Shuffled, the list plays in a random order that
    // starts after the element playing when it was switched on; switched off,
    // it goes on in list order after that element. Each change is stored
    // through the host (PlayOrder "Yes"/"No", Loop "Yes"/"No") and sent as
    // code 7 or 8 to the listeners.
    void SetShuffle(bool on);
    void SetLoop(bool on);
    [[nodiscard]] bool Shuffle() const { return cursor_.Shuffle(); }
    [[nodiscard]] bool Loop() const { return cursor_.Loop(); }

    // ---- tree mode: the play list is a node of the library tree
    // The tree to play through (null: none). The host must stay until the
    // player thread has ended or the host was taken back here; set and
    // cleared on the tree's thread.
    void SetPlayTreeHost(zul::audio::PlayTreeHost* host);
    // Makes the node the play list (on the tree's thread): its elements play
    // in tree order (shuffled when shuffle is on), a single element goes on
    // to the end of its list. Stores LastPlayedList and LastPlayedPos. -1 for
    // the network root, or a shuffled node with nothing to play; with post
    // set, the next command is posted. index is not used.
    int PlayTreeNode(zul::audio::PlayNode node, int index, bool post);
    // The node that plays (on the tree's thread); 0 in list mode.
    [[nodiscard]] zul::audio::PlayNode CurrentNode() const;
    [[nodiscard]] bool TreeMode() const noexcept { return treeMode_; }

    // The background picture of what plays (a local file, "" for none), as
    // its download delivered it (any thread).
    void SetBackgroundPicture(const std::string& path);
    [[nodiscard]] std::string BackgroundPicture() const;
    // The play list and where it stands (any thread).
    [[nodiscard]] const zul::audio::PlayListCursor& PlayList() const noexcept { return cursor_; }
    // The millisecond clock that spaces the forwarded position ticks (at
    // least 500 ms apart): the system's tick count; a test puts in its own.
    // Set before notifications flow.
    void SetClock(std::function<std::uint32_t()> clock) { clock_ = std::move(clock); }

  protected:
    void CreateParams(vcl::TCreateParams& params) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Forwarding: to the notify window (none for the front), then the listeners.
    void Forward(WPARAM code, LPARAM param);
    int PlayStep(int direction);
    // The next (+1) or previous (-1) node of the play list in tree mode.
    int TreeStep(int direction);
    // PlayTreeNode with the shuffle setting given.
    int StartTreeNode(zul::audio::PlayNode node, bool post, bool shuffle);
    // Play with nothing open: the last played list becomes the play list and
    // its last played element plays again. -1 when there is none to play.
    int RestoreLastPlayed();
    // Opens and plays a location, asking the user through the player error
    // dialog when it fails: 1 retry, 2 go on (answered as kGoOn), 3 stop.
    static constexpr int kGoOn = -2;
    // played: set when the item opened and plays.
    int OpenAndPlay(const std::string& location, int direction, bool* played = nullptr);
    // After an element of the tree started playing: a length it lacked and the
    // title its file gives when it still bears the file's name go into its
    // record, its node and the shown row. False when its node went meanwhile.
    [[nodiscard]] bool ReadBackTitleAndLength(zul::audio::PlayNode node, TPListElem& element, bool network);

    HWND notifyWindow_ = nullptr;
    std::string errorText_;
    std::atomic<bool> readBroken_{false};
    int kind_ = kKindFront;
    std::uint32_t storedVolume_ = 0;

  private:
    std::vector<std::unique_ptr<TAudioPlayer>> players_;
    mutable std::mutex listenersMutex_;
    std::vector<HWND> listeners_;
    std::uint32_t lastPositionTick_ = 0;
    std::function<std::uint32_t()> clock_ = [] { return static_cast<std::uint32_t>(::GetTickCount()); };
    AudioPlayerOptions options_;
    mutable std::mutex backgroundMutex_;
    std::string backgroundPicture_;
    mutable std::mutex lengthMutex_;
    zul::audio::PlayTime playLength_ = {0, 0, 0};
    std::atomic<bool> paused_{false};
    std::atomic<bool> stopped_{true};
    std::atomic<bool> closed_{true};
    std::atomic<bool> muted_{false};
    std::atomic<bool> commandsBlocked_{false};
    std::atomic<bool> playing_{false};
    std::atomic<TAudioPlayer*> currentPlayer_{nullptr};
    bool tornDown_ = false;
    zul::audio::PlayListCursor cursor_;
    // Tree mode. The order and the tree it walks are used on the tree's
    // thread only (the player thread reaches them through the host).
    std::atomic<zul::audio::PlayTreeHost*> treeHost_{nullptr};
    std::unique_ptr<zul::audio::TreePlayOrder> treeOrder_;
    zul::audio::PlayTree* orderTree_ = nullptr;
    std::atomic<bool> treeMode_{false};
    // LastPlayedPos as last stored: where play goes on when the playing
    // element was removed from its list.
    std::atomic<int> lastPlayedPos_{-1};
    // The library's names of the elements of the play list (list mode, by
    // location) and of the element that plays.
    mutable std::mutex elementMutex_;
    std::vector<TPListElem> listElements_;
    TPListElem currentElement_;
    void SetCurrentElement(const std::string& location);
    // The current element's record from its list (its length, picture,
    // HTML and icon as they are now), when it is an element of the library.
    void LoadCurrentRecord();
    // The selection queued for PlaySelection: library path, network address.
    std::mutex selectionMutex_;
    std::vector<std::pair<std::string, std::string>> selection_;
};

// The front player of the process; null before it is made and after it goes.
extern TAudioPlayer* AudioPlayer;

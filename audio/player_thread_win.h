// The player thread: every command that changes what plays runs here, in the
// order posted, so that opening a file (which may wait for a network stream or
// the decoder) never blocks the user interface.
//
// Commands are thread messages WM_PLAYER_COMMAND with the code in wParam. Their
// arguments travel in a heap record in lParam that the command owns: the
// thread frees it after the command ran (or when the thread ends with it still
// queued); a post that fails frees it at once. So two quick posts of one
// command each keep their own arguments.
//
// Next, previous, play selection and open list first block the front player
// and then break a waiting stream read (in that order: once the read is
// broken the thread may return to its queue at once, and what is queued
// behind must already find the player blocked). Stop only breaks the read.
//
// Who owns what: a command's record is the thread's once posted; the running
// and terminated flags are atomics that any thread reads or sets; the thread's
// handle and identifier are fixed before anyone posts (the constructor waits
// until the queue exists); the global AudioPlayerThread is an atomic, set once
// the queue exists and cleared before the object goes.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum PlayerCommandCode : int {
    kCmdCloseEnd = 0,
    kCmdNext = 1,
    kCmdPrevious = 2,
    kCmdPlaySelection = 3,
    kCmdOpenList = 4,
    kCmdPlay = 5,
    kCmdPause = 6,
    kCmdStop = 7,
    kCmdCloseEnd2 = 8,
    kCmdSeek = 9,
    kCmdItemEnded = 10,
};

struct PlayerCommandArgs {
    bool selectionPlay = false;
    int selectionIndex = -1;
    void* selectionTree = nullptr;
    std::string listPath;
    bool listPlay = false;
    std::string listStartElement;
    int seekPosition = 0;
    // Open list given by its locations (the application's "Last Opened" list):
    // they become the play list, or with append they join its end.
    std::vector<std::string> locations;
    bool append = false;
    // Item ended: the play-list element that ended (0: whatever plays). An
    // end that arrives after the player has left that element is dropped.
    std::uint64_t element = 0;
};

class TAudioPlayer;

class TAudioPlayerThread {
  public:
    explicit TAudioPlayerThread(TAudioPlayer* front);
    ~TAudioPlayerThread();
    TAudioPlayerThread(const TAudioPlayerThread&) = delete;
    TAudioPlayerThread& operator=(const TAudioPlayerThread&) = delete;

    BOOL PostNext();
    BOOL PostPrevious();
    BOOL PostPlaySelection(bool play, int index, void* tree);
    BOOL PostOpenList(const std::string& listPath, bool play, const std::string* startElement);
    // The locations become the play list (played from the first when play is
    // set), as an opened list does.
    BOOL PostPlayLocations(std::vector<std::string> locations, bool play);
    // Appends locations to the play list without touching what plays.
    BOOL PostAppendLocations(std::vector<std::string> locations);
    BOOL PostPlay();
    BOOL PostPause();
    BOOL PostStop();
    BOOL PostSeek(int position);
    // The current item ended; element is the play-list element it was (the
    // cursor's id when the end was seen; 0: whatever plays when it is run).
    BOOL PostTrackEnded(std::uint64_t element = 0);

    // Asks the thread to end (WM_QUIT) and waits up to 15000 ms.
    bool Terminate();
    [[nodiscard]] DWORD ThreadId() const noexcept { return threadId_; }
    [[nodiscard]] bool Running() const noexcept { return running_; }

    static constexpr DWORD kWaitBoundMs = 15000;

  private:
    BOOL Post(int code, std::unique_ptr<PlayerCommandArgs> args);
    static DWORD WINAPI Main(LPVOID self);
    void Run();
    void RunCommand(int code, const PlayerCommandArgs& args);

    TAudioPlayer* front_;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HANDLE ready_ = nullptr;
    std::atomic<bool> running_{false};
    std::atomic<bool> terminated_{false};
};

extern std::atomic<TAudioPlayerThread*> AudioPlayerThread;

#include "audio/player_thread_win.h"

#include <memory>

#include "audio/audio_player_win.h"

std::atomic<TAudioPlayerThread*> AudioPlayerThread{nullptr};

TAudioPlayerThread::TAudioPlayerThread(TAudioPlayer* front) : front_(front) {
    AudioPlayer = front;
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &TAudioPlayerThread::Main, this, 0, &threadId_);
    if (thread_) {
        // The queue must exist before the first post; bounded.
        WaitForSingleObject(ready_, kWaitBoundMs);
        AudioPlayerThread = this;
    }
}

TAudioPlayerThread::~TAudioPlayerThread() {
    Terminate();
    TAudioPlayerThread* self = this;
    AudioPlayerThread.compare_exchange_strong(self, nullptr);
    if (thread_) CloseHandle(thread_);
    if (ready_) CloseHandle(ready_);
}

bool TAudioPlayerThread::Terminate() {
    terminated_ = true;
    if (!thread_) return true;
    if (running_) PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    return WaitForSingleObject(thread_, kWaitBoundMs) == WAIT_OBJECT_0;
}

BOOL TAudioPlayerThread::Post(int code, std::unique_ptr<PlayerCommandArgs> args) {
    if (!args) args = std::make_unique<PlayerCommandArgs>();
    if (!running_) return FALSE;
    if (!PostThreadMessageA(threadId_, WM_PLAYER_COMMAND, static_cast<WPARAM>(code),
                            reinterpret_cast<LPARAM>(args.get())))
        return FALSE;
    (void)args.release(); // the queued command owns it now
    return TRUE;
}

BOOL TAudioPlayerThread::PostNext() {
    front_->BlockCommands();
    front_->BreakStreamRead();
    return Post(kCmdNext, nullptr);
}

BOOL TAudioPlayerThread::PostPrevious() {
    front_->BlockCommands();
    front_->BreakStreamRead();
    return Post(kCmdPrevious, nullptr);
}

BOOL TAudioPlayerThread::PostPlaySelection(bool play, int index, void* tree) {
    auto args = std::make_unique<PlayerCommandArgs>();
    args->selectionPlay = play;
    args->selectionIndex = index;
    args->selectionTree = tree;
    front_->BlockCommands();
    front_->BreakStreamRead();
    return Post(kCmdPlaySelection, std::move(args));
}

BOOL TAudioPlayerThread::PostOpenList(const std::string& listPath, bool play,
                                      const std::string* startElement) {
    auto args = std::make_unique<PlayerCommandArgs>();
    args->listPath = listPath;
    args->listPlay = play;
    if (startElement) args->listStartElement = *startElement;
    front_->BlockCommands();
    front_->BreakStreamRead();
    return Post(kCmdOpenList, std::move(args));
}

BOOL TAudioPlayerThread::PostPlayLocations(std::vector<std::string> locations, bool play) {
    auto args = std::make_unique<PlayerCommandArgs>();
    args->locations = std::move(locations);
    args->listPlay = play;
    front_->BlockCommands();
    front_->BreakStreamRead();
    return Post(kCmdOpenList, std::move(args));
}

BOOL TAudioPlayerThread::PostAppendLocations(std::vector<std::string> locations) {
    auto args = std::make_unique<PlayerCommandArgs>();
    args->locations = std::move(locations);
    args->append = true;
    return Post(kCmdOpenList, std::move(args));
}

BOOL TAudioPlayerThread::PostPlay() {
    return Post(kCmdPlay, nullptr);
}
BOOL TAudioPlayerThread::PostPause() {
    return Post(kCmdPause, nullptr);
}

BOOL TAudioPlayerThread::PostStop() {
    front_->BreakStreamRead();
    return Post(kCmdStop, nullptr);
}

BOOL TAudioPlayerThread::PostSeek(int position) {
    auto args = std::make_unique<PlayerCommandArgs>();
    args->seekPosition = position;
    return Post(kCmdSeek, std::move(args));
}

BOOL TAudioPlayerThread::PostTrackEnded(std::uint64_t element) {
    auto args = std::make_unique<PlayerCommandArgs>();
    args->element = element;
    return Post(kCmdItemEnded, std::move(args));
}

DWORD WINAPI TAudioPlayerThread::Main(LPVOID p) {
    auto* self = static_cast<TAudioPlayerThread*>(p);
    MSG msg;
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE); // makes the queue
    self->running_ = true;
    SetEvent(self->ready_);
    try {
        self->Run();
    } catch (...) {
    }
    self->running_ = false;
    // Commands still queued are not run; their argument records are freed.
    while (PeekMessageA(&msg, nullptr, WM_PLAYER_COMMAND, WM_PLAYER_COMMAND, PM_REMOVE))
        std::unique_ptr<PlayerCommandArgs>(reinterpret_cast<PlayerCommandArgs*>(msg.lParam)).reset();
    return 0;
}

void TAudioPlayerThread::Run() {
    MSG msg;
    while (!terminated_) {
        if (GetMessageA(&msg, nullptr, 0, 0) < 1) return;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (msg.message != WM_PLAYER_COMMAND || msg.hwnd) continue;
        std::unique_ptr<PlayerCommandArgs> args(reinterpret_cast<PlayerCommandArgs*>(msg.lParam));
        const int code = static_cast<int>(msg.wParam);
        try {
            RunCommand(code, args ? *args : PlayerCommandArgs{});
        } catch (...) {
            // One failing command must not end the thread: report it and go on.
            if (TAudioPlayer* p = AudioPlayer) p->SendToListeners(WM_PLAYER_NOTIFY, kNotifyCannotPlay, 0);
        }
        if (code == kCmdCloseEnd || code == kCmdCloseEnd2) return;
    }
}

void TAudioPlayerThread::RunCommand(int code, const PlayerCommandArgs& args) {
    TAudioPlayer* p = AudioPlayer;
    if (!p) return;
    switch (code) {
    case kCmdCloseEnd:
    case kCmdCloseEnd2:
        p->Close();
        break;
    case kCmdNext:
        p->PlayNext();
        break;
    case kCmdPrevious:
        p->PlayPrevious();
        break;
    case kCmdPlaySelection:
        p->PlaySelection(args.selectionPlay, args.selectionIndex, args.selectionTree);
        break;
    case kCmdOpenList:
        if (args.append) {
            p->AppendToPlayList(args.locations);
            break;
        }
        if (!args.locations.empty()) {
            p->SetPlayList(args.locations, 0);
            if (args.listPlay)
                p->PlayNext();
            else
                p->UnblockCommands();
            break;
        }
        // A list of the library, through the playlist model.
        p->OpenList(args.listPath, args.listPlay, &args.listStartElement);
        break;
    case kCmdPlay:
        p->Play();
        break;
    case kCmdPause:
        p->Pause();
        break;
    case kCmdStop:
        p->Stop();
        break;
    case kCmdSeek:
        p->SetCurPosition(args.seekPosition);
        break;
    case kCmdItemEnded:
        // A stale end (the user went on while it was on its way): the item
        // playing now has not ended.
        if (args.element != 0 && !p->PlayList().IsCurrent(args.element)) break;
        p->OnTrackEnded();
        break;
    default:
        break; // codes above 10 are ignored
    }
}

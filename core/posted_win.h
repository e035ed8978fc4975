// Records that a worker hands a window's thread by posting them.
//
// The sender never passes a pointer into its own stack: it makes a heap record
// and releases it into PostMessage (PostOwned); the receiver takes it back
// (TakePosted) and frees it when done. A post that fails frees the record at
// once, and a window that goes away frees the records still queued for it
// (DropPosted, on its own thread, before it is destroyed).
//
// A worker that needs an answer posts a question whose reply is shared
// (AskWindow): it waits for the reply with a bound, and when it gives up, the
// window's thread still answers into its own share, never into a dead frame.
#pragma once

#include "core/util/handle_win.h" // before windows.h: it brings winsock2.h

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace zul {

// Posts msg with the record in lParam; false (the record freed) when the
// window is gone or its queue refused the post.
template <class T>
[[nodiscard]] bool PostOwned(HWND window, UINT msg, WPARAM wParam, std::unique_ptr<T> record) {
    if (!window || !::PostMessageA(window, msg, wParam, reinterpret_cast<LPARAM>(record.get()))) return false;
    (void)record.release(); // the queued message owns it now
    return true;
}

// The receiver's side: the record a PostOwned message carries.
template <class T> [[nodiscard]] std::unique_ptr<T> TakePosted(LPARAM lParam) {
    return std::unique_ptr<T>(reinterpret_cast<T*>(lParam));
}

// Takes back the records of msg still queued for window and hands each to
// take (call on the window's thread while the window exists; the system drops
// a dead window's messages unread). A WM_QUIT met on the way, which the
// system hands out whatever the filter, is put back for the loop that owns it.
template <class T, class F> void DrainPosted(HWND window, UINT msg, F&& take) {
    MSG m;
    while (::PeekMessageA(&m, window, msg, msg, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        if (m.message == msg) take(TakePosted<T>(m.lParam));
    }
}

// Frees the records of msg still queued for window (see DrainPosted).
template <class T> void DropPosted(HWND window, UINT msg) {
    DrainPosted<T>(window, msg, [](std::unique_ptr<T>) {});
}

// The answer to a posted question, shared by the asker and the record.
template <class Answer> class PostedReply {
  public:
    void Give(Answer answer) {
        {
            std::lock_guard<std::mutex> g(mutex_);
            answer_ = std::move(answer);
        }
        given_.notify_all();
    }
    [[nodiscard]] std::optional<Answer> WaitFor(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> g(mutex_);
        given_.wait_for(g, limit, [this] { return answer_.has_value(); });
        return answer_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable given_;
    std::optional<Answer> answer_;
};

// The posted record of a question: what is asked and where the answer goes.
template <class Question, class Answer> struct PostedQuestion {
    Question question;
    std::shared_ptr<PostedReply<Answer>> reply = std::make_shared<PostedReply<Answer>>();
};

// Posts the question to window and waits at most limit for its answer; none
// when the post failed or the time ran out. Never call it on the window's own
// thread (it would wait for itself): answer directly there.
template <class Answer, class Question>
[[nodiscard]] std::optional<Answer> AskWindow(HWND window, UINT msg, Question question,
                                              std::chrono::milliseconds limit) {
    auto record = std::make_unique<PostedQuestion<Question, Answer>>();
    record->question = std::move(question);
    const std::shared_ptr<PostedReply<Answer>> reply = record->reply;
    if (!PostOwned(window, msg, 0, std::move(record))) return std::nullopt;
    return reply->WaitFor(limit);
}

} // namespace zul

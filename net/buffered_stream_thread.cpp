// The read-ahead thread of TIBufferedFileStream in the portable build: a plain
// thread (the program's registered thread is in buffered_stream_thread_win.cpp).
#include <memory>
#include <thread>

#include "net/buffered_stream.h"

namespace zul::net {

class TIBufferedStreamThread {
  public:
    explicit TIBufferedStreamThread(TIBufferedFileStream& owner)
        : thread_([this, &owner] { owner.RunReadAhead([this] { return stop_.load(); }); }) {}
    ~TIBufferedStreamThread() {
        stop_ = true;
        thread_.join();
    }
    TIBufferedStreamThread(const TIBufferedStreamThread&) = delete;
    TIBufferedStreamThread& operator=(const TIBufferedStreamThread&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TIBufferedStreamThreadPtr StartReadAheadThread(TIBufferedFileStream& owner) {
    auto t = std::make_unique<TIBufferedStreamThread>(owner);
    return TIBufferedStreamThreadPtr(t.release());
}

void TIBufferedStreamThreadDeleter::operator()(TIBufferedStreamThread* thread) const {
    std::default_delete<TIBufferedStreamThread>()(thread);
}

} // namespace zul::net

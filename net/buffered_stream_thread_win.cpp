// The read-ahead thread of TIBufferedFileStream: a registered thread named
// "TIBufferedStreamThread" at time-critical priority. A thread the registry
// refused, or stops at shut-down, ends its loop; the stream's readers then
// fill the window themselves.
#include "core/thread_registry_win.h"
#include <memory>

#include "net/buffered_stream.h"

namespace zul::net {

class TIBufferedStreamThread : public TIRegThread {
  public:
    explicit TIBufferedStreamThread(TIBufferedFileStream& owner)
        : TIRegThread("TIBufferedStreamThread"), owner_(owner) {}
    ~TIBufferedStreamThread() override {
        Terminate();
        // The loop looks at Terminated at least every 100 ms; the base
        // destructor's wait is the last guard.
        (void)WaitFor(15000);
    }

  protected:
    void Execute() override {
        ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
        owner_.RunReadAhead([this] { return Terminated(); });
    }

  private:
    TIBufferedFileStream& owner_;
};

TIBufferedStreamThreadPtr StartReadAheadThread(TIBufferedFileStream& owner) {
    auto t = std::make_unique<TIBufferedStreamThread>(owner);
    t->Start();
    return TIBufferedStreamThreadPtr(t.release());
}

void TIBufferedStreamThreadDeleter::operator()(TIBufferedStreamThread* thread) const {
    std::default_delete<TIBufferedStreamThread>()(thread);
}

} // namespace zul::net

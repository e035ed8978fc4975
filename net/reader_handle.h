// TMFileStream: what a player reads a media file through. Behind it is either
// a read-ahead file stream (local and cached files) or a network stream that
// is still being filled; for the latter the handle keeps its own position,
// announces the range it is about to read after a seek, and waits (bounded
// polls) until the range has arrived, the player stops it, or the transfer
// fails or ends.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "net/buffered_stream.h"
#include "net/sparse_stream.h"
#include "core/util/timed_mutex.h"

namespace zul::net {

// What the handle needs of the file buffer that attached it.
class TMFileStreamOwner {
  public:
    virtual ~TMFileStreamOwner() = default;
    [[nodiscard]] virtual bool IsCurrentStream(const TIMapedMemStream* s) = 0;
    virtual void ClearCurrentStream() = 0;
    // Runs the stream's StopStream on the main thread; its answer.
    virtual int StopOnMainThread(TIMapedMemStream* s) = 0;
};

class TMFileStream {
  public:
    enum Kind : int { kNothing = 0, kNetwork = 1, kFile = 2 };

    explicit TMFileStream(TMFileStreamOwner* owner) : owner_(owner) {}
    ~TMFileStream();
    TMFileStream(const TMFileStream&) = delete;
    TMFileStream& operator=(const TMFileStream&) = delete;

    void AttachFile(std::unique_ptr<TIBufferedFileStream> f);
    void AttachNetwork(std::shared_ptr<TIMapedMemStream> s, std::int64_t knownSize);
    // The file buffer detaches the handle: reads fail from then on.
    void Detach();

    [[nodiscard]] int Read(int count, void* buffer);
    [[nodiscard]] std::int64_t GetSize();
    std::int64_t Seek(std::int64_t offset, int origin);
    void Stop();
    // The stop flag alone: a waiting read returns 0, the stream goes on.
    void SetStopFlag() { stopped_ = true; }
    // The network stream read, none for a file or after a detach.
    [[nodiscard]] std::shared_ptr<TIMapedMemStream> NetworkStream();
    void SetAborted() { aborted_ = true; }
    [[nodiscard]] int GetKind() const { return kind_; }

  private:
    int kind_ = kNothing;
    std::atomic<std::int64_t> size_{0};
    std::unique_ptr<TIBufferedFileStream> file_;
    std::shared_ptr<TIMapedMemStream> net_;
    std::int64_t position_ = 0;
    bool newPosition_ = false;
    zul::TimedMutex lock_;
    std::atomic<bool> stopped_{false};
    std::atomic<bool> aborted_{false};
    TMFileStreamOwner* owner_;
};

} // namespace zul::net

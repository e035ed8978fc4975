#include "net/reader_handle.h"

#include <chrono>

namespace zul::net {

TMFileStream::~TMFileStream() {
    file_.reset();
    if (!net_) return;
    const bool current = owner_ && owner_->IsCurrentStream(net_.get());
    // A stream that already holds the whole file is not stopped: a player that
    // read to the end closes its handle as soon as the last bytes came, while
    // the transfer may still be ending its connection; stopped then, it would
    // count as broken off and the complete file would not be kept.
    const std::int64_t full = net_->GetFullSize();
    const bool complete = full > 0 && !net_->IsSizeProvisional() && net_->IsRangeLoaded(0, full);
    if (current && !aborted_ && !complete) {
        // The stream of the player is stopped on the main thread; a stream whose
        // stop answers 0 stays alive with whoever fills it.
        owner_->StopOnMainThread(net_.get());
    }
    if (current) owner_->ClearCurrentStream();
    net_.reset();
}

void TMFileStream::AttachFile(std::unique_ptr<TIBufferedFileStream> f) {
    file_ = std::move(f);
    kind_ = kFile;
    size_ = file_ ? file_->GetSize() : 0;
}

void TMFileStream::AttachNetwork(std::shared_ptr<TIMapedMemStream> s, std::int64_t knownSize) {
    net_ = std::move(s);
    kind_ = kNetwork;
    size_ = knownSize;
}

void TMFileStream::Detach() {
    std::lock_guard<zul::TimedMutex> g(lock_);
    file_.reset();
    net_.reset();
}

int TMFileStream::Read(int count, void* buffer) {
    if (kind_ == kFile) return file_ ? file_->Read(buffer, count) : -1;
    if (!net_) return -1;
    if (count <= 0) return 0;
    // A read that reaches the end returns the bytes that remain. A size that
    // only counts what has come so far is no end while the transfer runs.
    std::int64_t size = 0;
    if (net_->IsSizeProvisional()) {
        size = net_->EndOfData();
    } else {
        size = size_;
        if (size <= 0) size = net_->GetFullSize();
    }
    if (size > 0) {
        if (position_ >= size) return 0;
        if (position_ + count > size) count = static_cast<int>(size - position_);
    }
    if (newPosition_) {
        newPosition_ = false;
        net_->AddReadRequest(position_, count);
    }
    // Woken by the stream's next change (a write, a stop, the end of the
    // transfer), so the range is read as soon as it has come; the flags of
    // this handle are looked at every 50 ms at least (well inside the
    // 3000 ms the players expect). The change count is taken before the look,
    // so a write between the look and the wait is not missed.
    for (;;) {
        const std::uint64_t seen = net_->ChangeCount();
        if (net_->IsRangeLoaded(position_, count)) break;
        if (aborted_) return -1;
        if (stopped_) return 0;
        if (net_->IsStopped() || net_->TransferEnded()) break; // the stream's Read gives what is there
        net_->LetGoBefore(position_);                          // a ring ahead of its writer makes room
        net_->WaitForChange(seen, std::chrono::milliseconds(50));
    }
    if (!lock_.try_lock_for(std::chrono::milliseconds(15000))) return -1;
    std::lock_guard<zul::TimedMutex> g(lock_, std::adopt_lock);
    if (!net_) return -1;
    const std::int64_t saved = net_->Seek(0, soFromCurrent);
    net_->SetReadPosition(position_);
    int got = net_->Read(buffer, count);
    if (got > 0) position_ += got;
    if (saved >= 0) net_->Seek(saved, soFromBeginning);
    return got;
}

std::int64_t TMFileStream::GetSize() {
    if (kind_ == kFile) {
        size_ = file_ ? file_->GetSize() : -1;
        return size_;
    }
    if (!net_) return -1;
    for (;;) {
        const std::uint64_t seen = net_->ChangeCount(); // setting the size wakes the wait
        std::int64_t s = net_->GetFullSize();
        if (s != 0) {
            size_ = s;
            return s;
        }
        if (stopped_ || aborted_ || net_->IsStopped() || net_->TransferEnded()) {
            size_ = -1;
            return -1;
        }
        net_->WaitForChange(seen, std::chrono::milliseconds(50));
    }
}

std::int64_t TMFileStream::Seek(std::int64_t offset, int origin) {
    if (kind_ == kFile) return file_ ? file_->Seek(offset, origin) : -1;
    std::int64_t np = origin == soFromBeginning ? offset
                      : origin == soFromCurrent ? position_ + offset
                                                : size_ - offset;
    position_ = np < 0 ? 0 : np;
    newPosition_ = true;
    return position_;
}

std::shared_ptr<TIMapedMemStream> TMFileStream::NetworkStream() {
    std::lock_guard<zul::TimedMutex> g(lock_);
    return net_;
}

void TMFileStream::Stop() {
    stopped_ = true;
    if (net_) net_->StopStream();
}

} // namespace zul::net

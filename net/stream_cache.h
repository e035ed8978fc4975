// TIPCache: a bounded history of owned objects with a current position, newest
// first (index 0). Adding while the current entry is an older one moves the
// newer entries to a flush buffer (as a browser forgets its forward history,
// but keeps the objects alive for whoever still reads them); a full history
// pushes its oldest entry out. The cache owns everything in the history and
// in the flush buffer.
#pragma once

#include <cstdint>

#include "core/util/qarrays.h"

template <class T> class TIPCache : public QuorArrays::TIPArray<T> {
    using Base = QuorArrays::TIPArray<T>;

  public:
    explicit TIPCache(std::int32_t capacity) : Capacity(capacity) {}
    // The flush buffer's objects go first (a member), then the history's (the base).
    ~TIPCache() override = default;

    // Puts object at the front and makes it current. With returnPushedOut the
    // oldest entry that a full history pushes out is handed back instead of
    // freed (else null).
    T* Add(T* object, bool returnPushedOut) {
        // The entries newer than the current one leave, newest first.
        for (std::int32_t k = 0; k < CurrentIndex; ++k) {
            T* newer = (*this)[0];
            Base::RemoveAt(0);
            FlushBuffer.Add(newer);
        }
        T* pushed = nullptr;
        if (Capacity > 0 && this->GetCount() >= Capacity) {
            T* oldest = (*this)[Capacity - 1];
            Base::RemoveAt(Capacity - 1);
            if (returnPushedOut) {
                pushed = oldest;
            } else {
                delete oldest;
            }
        }
        Base::Insert(object, 0);
        CurrentIndex = 0;
        return pushed;
    }

    void Clear(bool deleteItems) {
        CurrentIndex = -1;
        FlushBuffer.Clear(true);
        Base::Clear(deleteItems);
    }

    [[nodiscard]] T* GetCurrent() { return CurrentIndex < 0 ? nullptr : (*this)[CurrentIndex]; }

    void DeleteAt(std::int32_t index) override { Base::DeleteAt(index); } // reaches RemoveAt below

    // Takes the entry out without freeing it; the current entry stays current
    // where it can (a removed current entry hands over to its neighbour).
    void RemoveAt(std::int32_t index) override {
        Base::RemoveAt(index);
        if (this->GetCount() == 0) {
            CurrentIndex = -1;
        } else if (index == CurrentIndex) {
            if (index > 0) --CurrentIndex;
        } else if (index < CurrentIndex) {
            --CurrentIndex;
        }
    }

    std::int32_t Capacity;
    std::int32_t CurrentIndex = -1;
    QuorArrays::TIPArray<T> FlushBuffer;
};

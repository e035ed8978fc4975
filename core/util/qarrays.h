// Growable arrays used for every list in the program.
//
// TIArray<T> keeps plain values, TIPArray<T> keeps pointers to objects it owns.
// Both start with room for 10 items and grow by a fixed step of 5 (never by
// doubling: lists here are small and many, so the slack matters more than the
// copies). An index or range outside the array throws the int 0 and leaves the
// array as it was; callers that loop up to GetCount() never see it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace QuorArrays {

namespace detail {
// The growth step every array starts with.
inline constexpr std::int32_t kInitialCapacity = 10;
inline constexpr std::int32_t kDelta = 5;

[[noreturn]] inline void BadIndex() {
    throw 0;
}
} // namespace detail

template <class T> class TIArray {
  public:
    TIArray() : items_(new T[detail::kInitialCapacity]()), capacity_(detail::kInitialCapacity) {}

    TIArray(const TIArray& other) : TIArray() { *this = other; }

    virtual ~TIArray() = default;

    // Takes the other array's count and capacity; the growth step stays ours.
    TIArray& operator=(const TIArray& other) {
        if (this == &other) return *this;
        std::unique_ptr<T[]> fresh(new T[other.capacity_ ? other.capacity_ : 1]());
        std::copy(other.items_.get(), other.items_.get() + other.count_, fresh.get());
        items_ = std::move(fresh);
        count_ = other.count_;
        capacity_ = other.capacity_;
        return *this;
    }

    void Add(const T& value) {
        T copy = value; // the value may live in our own buffer, which Grow frees
        GrowIfFull();
        items_[count_++] = std::move(copy);
    }

    // i may be count: that appends.
    bool Insert(const T& value, std::int32_t i) {
        if (i < 0 || i > count_) detail::BadIndex();
        T copy = value;
        GrowIfFull();
        std::move_backward(items_.get() + i, items_.get() + count_, items_.get() + count_ + 1);
        items_[i] = std::move(copy);
        ++count_;
        return true;
    }

    void DeleteAt(std::int32_t i) {
        CheckIndex(i);
        std::move(items_.get() + i + 1, items_.get() + count_, items_.get() + i);
        --count_;
    }

    void DeleteRange(std::int32_t start, std::int32_t n) {
        CheckRange(start, n);
        std::move(items_.get() + start + n, items_.get() + count_, items_.get() + start);
        count_ -= n;
    }

    void Clear() { count_ = 0; }

    [[nodiscard]] std::int32_t GetCount() const { return count_; }
    [[nodiscard]] std::uint32_t GetCapacity() const { return capacity_; }
    [[nodiscard]] std::int32_t GetDelta() const { return delta_; }
    // The usual container names, for generic code and range checks.
    [[nodiscard]] std::size_t size() const { return static_cast<std::size_t>(count_); }
    [[nodiscard]] bool empty() const { return count_ == 0; }

    T& operator[](std::int32_t i) {
        CheckIndex(i);
        return items_[i];
    }
    const T& operator[](std::int32_t i) const {
        CheckIndex(i);
        return items_[i];
    }

    // Grows the buffer to n items when n exceeds the capacity; never shrinks.
    bool SetCapacity(std::uint32_t n) {
        if (n <= capacity_) return false;
        std::unique_ptr<T[]> fresh(new T[n]());
        std::move(items_.get(), items_.get() + count_, fresh.get());
        items_ = std::move(fresh);
        capacity_ = n;
        return true;
    }

    // The items' bytes, count times the item size, at the stream's position.
    // Stream is any type with Write(const void*, int).
    template <class Stream> void WriteToStream(Stream& stream) const {
        static_assert(std::is_trivially_copyable_v<T>, "only plain records go to a stream as bytes");
        if (count_ > 0) stream.Write(items_.get(), static_cast<int>(count_ * sizeof(T)));
    }

    // Replaces the contents with the whole items left in the stream, from its
    // position to its end. Stream is any type with GetSize(), GetPosition() and
    // Read(void*, int).
    template <class Stream> void ReadFromStream(Stream& stream) {
        static_assert(std::is_trivially_copyable_v<T>, "only plain records come from a stream as bytes");
        auto size = static_cast<long long>(stream.GetSize());
        auto pos = static_cast<long long>(stream.GetPosition());
        long long avail = size > pos ? size - pos : 0;
        long long n = avail / static_cast<long long>(sizeof(T));
        if (n > INT32_MAX - detail::kDelta) n = INT32_MAX - detail::kDelta;
        auto count = static_cast<std::int32_t>(n);
        std::unique_ptr<T[]> fresh(new T[count + detail::kDelta]());
        if (count > 0) stream.Read(fresh.get(), static_cast<int>(count * sizeof(T)));
        items_ = std::move(fresh);
        count_ = count;
        capacity_ = static_cast<std::uint32_t>(count + detail::kDelta);
    }

    T* begin() { return items_.get(); }
    T* end() { return items_.get() + count_; }
    const T* begin() const { return items_.get(); }
    const T* end() const { return items_.get() + count_; }

  private:
    void CheckIndex(std::int32_t i) const {
        if (i < 0 || i >= count_) detail::BadIndex();
    }
    void CheckRange(std::int32_t start, std::int32_t n) const {
        CheckIndex(start);
        if (n < 0 || n > count_ - start) detail::BadIndex();
    }
    void GrowIfFull() {
        if (static_cast<std::uint32_t>(count_) >= capacity_) SetCapacity(capacity_ + delta_);
    }

    std::unique_ptr<T[]> items_;
    std::int32_t count_ = 0;
    std::uint32_t capacity_ = 0;
    std::int32_t delta_ = detail::kDelta;
};

// Array of owned pointers. A slot may hold null. Deleting an item runs its own
// destructor; removing only takes the pointer out (ownership passes to the
// caller). The two delete operations reach the two remove operations through
// the virtual table, so a derived list that overrides RemoveAt/RemoveRange sees
// every removal.
template <class T> class TIPArray {
  public:
    TIPArray() : items_(new T*[detail::kInitialCapacity]()), capacity_(detail::kInitialCapacity) {}

    // An owner that copies a list clears its own and adds copies of the items.
    TIPArray(const TIPArray&) = delete;
    TIPArray& operator=(const TIPArray&) = delete;

    virtual ~TIPArray() { Clear(true); }

    virtual void DeleteAt(std::int32_t i) {
        CheckIndex(i);
        delete items_[i];
        items_[i] = nullptr;
        RemoveAt(i);
    }

    // The range is checked before anything is deleted.
    virtual void DeleteRange(std::int32_t start, std::int32_t n) {
        CheckRange(start, n);
        for (std::int32_t k = start; k < start + n; ++k) {
            delete items_[k];
            items_[k] = nullptr;
        }
        RemoveRange(start, n);
    }

    virtual void RemoveAt(std::int32_t i) {
        CheckIndex(i);
        std::move(items_.get() + i + 1, items_.get() + count_, items_.get() + i);
        --count_;
    }

    virtual void RemoveRange(std::int32_t start, std::int32_t n) {
        CheckRange(start, n);
        std::move(items_.get() + start + n, items_.get() + count_, items_.get() + start);
        count_ -= n;
    }

    // Returns the new item's index. The array owns the item from here on.
    std::int32_t Add(T* item) {
        GrowIfFull();
        items_[count_] = item;
        return count_++;
    }

    // i may be count: that appends.
    bool Insert(T* item, std::int32_t i) {
        if (i < 0 || i > count_) detail::BadIndex();
        GrowIfFull();
        std::move_backward(items_.get() + i, items_.get() + count_, items_.get() + count_ + 1);
        items_[i] = item;
        ++count_;
        return true;
    }

    // Without deleteItems the items stay alive and belong to the caller.
    void Clear(bool deleteItems) {
        if (deleteItems) {
            for (std::int32_t k = 0; k < count_; ++k) {
                delete items_[k];
                items_[k] = nullptr;
            }
        }
        count_ = 0;
    }

    [[nodiscard]] std::int32_t GetCount() const { return count_; }
    [[nodiscard]] std::uint32_t GetCapacity() const { return capacity_; }

    T*& operator[](std::int32_t i) {
        CheckIndex(i);
        return items_[i];
    }
    T* const& operator[](std::int32_t i) const {
        CheckIndex(i);
        return items_[i];
    }

    bool SetCapacity(std::uint32_t n) {
        if (n <= capacity_) return false;
        std::unique_ptr<T*[]> fresh(new T*[n]());
        std::copy(items_.get(), items_.get() + count_, fresh.get());
        items_ = std::move(fresh);
        capacity_ = n;
        return true;
    }

    T** begin() { return items_.get(); }
    T** end() { return items_.get() + count_; }
    T* const* begin() const { return items_.get(); }
    T* const* end() const { return items_.get() + count_; }

  private:
    void CheckIndex(std::int32_t i) const {
        if (i < 0 || i >= count_) detail::BadIndex();
    }
    void CheckRange(std::int32_t start, std::int32_t n) const {
        CheckIndex(start);
        if (n < 0 || n > count_ - start) detail::BadIndex();
    }
    void GrowIfFull() {
        if (static_cast<std::uint32_t>(count_) >= capacity_) SetCapacity(capacity_ + delta_);
    }

    std::unique_ptr<T*[]> items_;
    std::int32_t count_ = 0;
    std::uint32_t capacity_ = 0;
    std::int32_t delta_ = detail::kDelta;
};

} // namespace QuorArrays

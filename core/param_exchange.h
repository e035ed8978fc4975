// A bag of named byte values. Every value the program stores is a text with its
// terminating zero; getters hand out heap copies (strdup) that the caller frees
// with free(), so nobody ever holds a pointer into the bag.
#pragma once

#include "core/util/qarrays.h"

#include <cstdint>

class TIByteArray {
  public:
    TIByteArray() = default;
    explicit TIByteArray(const char* text);
    TIByteArray(const TIByteArray& other);
    TIByteArray& operator=(const TIByteArray& other);
    ~TIByteArray();

    // Replaces the contents with a copy of n bytes.
    void Assign(const char* bytes, std::int32_t n);
    [[nodiscard]] char* GetData() const { return data_; }
    [[nodiscard]] std::int32_t GetSize() const { return size_; }

  private:
    void Free();
    char* data_ = nullptr;
    std::int32_t size_ = 0;
    bool owned_ = false;
};

class TNamedValue {
  public:
    TNamedValue(const char* name, const TIByteArray& value);
    ~TNamedValue();
    TNamedValue(const TNamedValue&) = delete;
    TNamedValue& operator=(const TNamedValue&) = delete;

    char* name;
    TIByteArray value;
};

class TParamExchange : public QuorArrays::TIPArray<TNamedValue> {
  public:
    TParamExchange() = default;

    void Clear() { QuorArrays::TIPArray<TNamedValue>::Clear(true); }
    [[nodiscard]] std::int32_t Find(const char* name) const;

    [[nodiscard]] bool GetValue(const char* name, TIByteArray& out) const;
    [[nodiscard]] bool GetValueAt(std::int32_t index, TIByteArray& out) const;
    void SetValue(const char* name, const TIByteArray& value);

    void SetString(const char* name, const char* text);
    // Heap copies (free them with free()); null when absent.
    [[nodiscard]] char* GetString(const char* name) const;
    [[nodiscard]] char* GetStringAt(std::int32_t index) const;
    // Heap copy of a name; an index out of range throws the int 0.
    [[nodiscard]] char* GetNameAt(std::int32_t index) const;
};

// Owned texts.
//
// QuorString::istring is a zero-terminated text that is never a null pointer:
// the empty text is a one-byte buffer holding the terminator, and a null C text
// handed to it becomes the empty text. Lengths and positions given as int are
// taken as unsigned, so -1 means "to the end".
//
// QuorStrings::istrings is an owning list of istring with one extra integer.
// TIString is a text split into fields by a separator character.
#pragma once

#include "core/util/qarrays.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace QuorString {

class istring {
  public:
    istring() : text_(EmptyBuffer()) {}
    istring(const char* s) : text_(CopyOf(s)) {}
    istring(const istring& other) : text_(CopyOf(other.text_)) {}
    istring(istring&& other) noexcept : text_(other.text_) { other.text_ = EmptyBuffer(); }
    ~istring() { delete[] text_; }

    // copy true: stores a copy of s. copy false: takes over s itself, which the
    // caller allocated with new char[]. A null s gives the empty text.
    void Assign(char* s, bool copy) {
        if (s == text_) return; // taking over or copying our own buffer changes nothing
        char* fresh = copy || s == nullptr ? CopyOf(s) : s;
        delete[] text_;
        text_ = fresh;
    }
    void Assign(const char* s) {
        if (s == text_) return;
        char* fresh = CopyOf(s);
        delete[] text_;
        text_ = fresh;
    }

    istring& operator=(const istring& other) {
        Assign(other.text_);
        return *this;
    }
    istring& operator=(istring&& other) noexcept {
        if (this != &other) std::swap(text_, other.text_);
        return *this;
    }
    istring& operator=(const char* s) {
        Assign(s);
        return *this;
    }

    // Appends at most len characters of s starting at pos. When the joined
    // buffer cannot be had the text stays as it was.
    void Append(const char* s, int pos, int len) {
        if (s == nullptr) return;
        std::size_t srcLen = std::strlen(s);
        auto from = static_cast<std::size_t>(static_cast<unsigned>(pos));
        if (from >= srcLen) return; // nothing of s lies at or after pos
        std::size_t take = std::min<std::size_t>(static_cast<unsigned>(len), srcLen - from);
        std::size_t own = std::strlen(text_);
        char* fresh = new (std::nothrow) char[own + take + 1];
        if (fresh == nullptr) return;
        std::memcpy(fresh, text_, own);
        std::memcpy(fresh + own, s + from, take);
        fresh[own + take] = '\0';
        delete[] text_;
        text_ = fresh;
    }

    istring& operator+=(const char* s) {
        Append(s, 0, -1);
        return *this;
    }
    istring& operator+=(const istring& s) {
        if (&s == this) {
            istring copy(s);
            Append(copy.text_, 0, -1);
        } else {
            Append(s.text_, 0, -1);
        }
        return *this;
    }
    [[nodiscard]] istring operator+(const char* s) const {
        istring r(*this);
        r += s;
        return r;
    }
    [[nodiscard]] istring operator+(const istring& s) const {
        istring r(*this);
        r += s;
        return r;
    }

    // Case-sensitive; a null C text is never equal.
    bool operator==(const char* s) const { return s != nullptr && std::strcmp(text_, s) == 0; }
    bool operator==(const istring& s) const { return std::strcmp(text_, s.text_) == 0; }
    bool operator!=(const char* s) const { return !(*this == s); }
    bool operator!=(const istring& s) const { return !(*this == s); }

    [[nodiscard]] const char* c_str() const { return text_; }
    [[nodiscard]] int Length() const { return static_cast<int>(std::strlen(text_)); }
    [[nodiscard]] bool IsEmpty() const { return text_[0] == '\0'; }

    // Offset of the first s starting at or after from; -1 when s is null, from
    // is not below the length (unsigned) or s does not occur.
    [[nodiscard]] int Find(const char* s, int from) const {
        if (s == nullptr) return -1;
        std::size_t len = std::strlen(text_);
        auto start = static_cast<std::size_t>(static_cast<unsigned>(from));
        if (start >= len) return -1;
        const char* hit = std::strstr(text_ + start, s);
        return hit ? static_cast<int>(hit - text_) : -1;
    }
    [[nodiscard]] int Find(const char* s) const { return Find(s, 0); }

    // At most len characters from pos; a copy of fallback when pos does not lie
    // inside the text.
    [[nodiscard]] istring Mid(int pos, int len, const istring& fallback) const {
        std::size_t own = std::strlen(text_);
        auto start = static_cast<std::size_t>(static_cast<unsigned>(pos));
        if (start >= own) return fallback;
        istring r;
        r.Append(text_, pos, len);
        return r;
    }

  private:
    static char* EmptyBuffer() {
        char* b = new char[1];
        b[0] = '\0';
        return b;
    }
    static char* CopyOf(const char* s) {
        if (s == nullptr) return EmptyBuffer();
        std::size_t n = std::strlen(s);
        char* b = new char[n + 1];
        std::memcpy(b, s, n + 1);
        return b;
    }

    char* text_;
};

} // namespace QuorString

namespace QuorStrings {

// An owning list of texts with one integer, Tag, that travels with the list
// when it is copied; the list gives Tag no meaning of its own. A new or
// cleared list has Tag -1.
//
// Element access checks its index like the base array but throws the int 1
// (the base throws 0); DeleteAt and DeleteRange keep the base's checks.
class istrings : public QuorArrays::TIPArray<QuorString::istring> {
  public:
    using Base = QuorArrays::TIPArray<QuorString::istring>;

    istrings() = default;
    istrings(const istrings& other) : tag_(other.tag_) { CopyItems(other); }
    istrings& operator=(const istrings& other) {
        if (this == &other) return *this; // freeing our texts first would lose them
        tag_ = other.tag_;
        Base::Clear(true);
        CopyItems(other);
        return *this;
    }
    ~istrings() override { Clear(); }

    // Frees every text; Tag becomes -1.
    void Clear() {
        tag_ = -1;
        Base::Clear(true);
    }

    // Stores a new copy of the text; returns its index.
    std::int32_t Add(const QuorString::istring& s) { return AddOwned(s); }
    // A null text adds the empty text.
    std::int32_t AddText(const char* s) { return AddOwned(QuorString::istring(s)); }

    void DeleteAt(std::int32_t i) override { Base::DeleteAt(i); }
    void DeleteRange(std::int32_t start, std::int32_t n) override { Base::DeleteRange(start, n); }

    [[nodiscard]] QuorString::istring& operator[](std::int32_t i) {
        CheckText(i);
        return *Base::operator[](i);
    }
    [[nodiscard]] const QuorString::istring& operator[](std::int32_t i) const {
        CheckText(i);
        return *Base::operator[](i);
    }

    [[nodiscard]] std::int32_t GetTag() const { return tag_; }
    void SetTag(std::int32_t tag) { tag_ = tag; }

  private:
    void CheckText(std::int32_t i) const {
        if (i < 0 || i >= GetCount()) throw 1;
    }
    std::int32_t AddOwned(const QuorString::istring& s) {
        auto item = std::make_unique<QuorString::istring>(s);
        std::int32_t i = Base::Add(item.get());
        item.release();
        return i;
    }
    // Every slot the list fills holds a text, so each item is copied as one.
    void CopyItems(const istrings& other) {
        for (const QuorString::istring* s : other)
            AddOwned(s ? *s : QuorString::istring());
    }

    std::int32_t tag_ = -1;
};

} // namespace QuorStrings

// A text split into fields by a separator given to each call. Only the
// characters before the first NUL count.
class TIString {
  public:
    TIString() = default;
    TIString(const char* text) : text_(text ? text : "") {}
    TIString(std::string text) : text_(std::move(text)) { TrimAtNul(); }

    // The number of separators plus one: the empty text has one field.
    [[nodiscard]] int GetFieldCount(char separator) const;
    // Field n counted from 1; the empty text for n below 1 or past the last.
    [[nodiscard]] TIString GetField(char separator, int n) const;
    [[nodiscard]] const std::string& GetText() const { return text_; }

  private:
    void TrimAtNul() {
        auto nul = text_.find('\0');
        if (nul != std::string::npos) text_.resize(nul);
    }

    std::string text_;
};

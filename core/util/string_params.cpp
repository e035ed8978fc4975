#include "core/util/string_params.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

TIStringParams::TIStringParams() = default;

TIStringParams::TIStringParams(const char* name) : text_(name ? name : "") {
    text_ += '{';
    cursor_ = static_cast<std::int32_t>(text_.size());
}

TIStringParams::TIStringParams(char* name) : TIStringParams(static_cast<const char*>(name)) {}

TIStringParams::operator std::string() const {
    return text_;
}

TIStringParams::TIStringParams(const std::string& str) {
    auto open = str.find('{');
    if (open == std::string::npos) return;
    text_ = str;
    cursor_ = static_cast<std::int32_t>(open + 1);
}

TIStringParams::TIStringParams(const TIStringParams& other) {
    *this = other;
}

TIStringParams::~TIStringParams() = default;

TIStringParams& TIStringParams::operator=(const TIStringParams& other) {
    if (this == &other) return *this;
    text_ = other.text_;
    cursor_ = other.cursor_;
    appended_ = other.appended_;
    buffer_.reset();
    bufferSize_ = 0;
    return *this;
}

void TIStringParams::SetNextParam(const std::string& value) {
    text_ += value;
    text_ += ',';
    appended_ = true;
}

void TIStringParams::SetNextParam(int value) {
    SetNextParam(std::to_string(value));
}

void TIStringParams::SetNextParam(double value) {
    // The written form must not depend on the user's locale: records are read
    // back on other machines.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    SetNextParam(std::string(buf, r.ec == std::errc() ? r.ptr : buf));
}

void TIStringParams::End() {
    if (appended_ && !text_.empty()) text_.pop_back();
    text_ += '}';
}

void TIStringParams::SetParamAtLast(const std::string& value) {
    if (!text_.empty() && text_.back() == '}') text_.pop_back();
    if (text_.empty() || text_.back() != '{') text_ += ',';
    text_ += value;
    text_ += '}';
    appended_ = false;
}

void TIStringParams::Reset() {
    appended_ = false;
    auto open = text_.find('{');
    if (open != std::string::npos) cursor_ = static_cast<std::int32_t>(open + 1);
}

bool TIStringParams::IsEmpty() {
    Reset();
    return At(cursor_) == '}';
}

// The text ends at its size or at a NUL, whichever comes first.
char TIStringParams::At(std::int64_t i) const {
    if (i < 0 || static_cast<std::uint64_t>(i) >= text_.size()) return '\0';
    return text_[static_cast<std::size_t>(i)];
}

int TIStringParams::FindEndSeparator(const std::string& text, int pos) {
    if (pos < 0 || static_cast<std::size_t>(pos) >= text.size() || text[pos] != '{') return -1;
    int depth = 0;
    for (std::size_t i = static_cast<std::size_t>(pos); i < text.size() && text[i] != '\0'; ++i) {
        if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}') {
            if (--depth == 0) return static_cast<int>(i);
        }
    }
    return -1;
}

// The index of the "," or "}" that ends the parameter starting at start, or
// the end of the text; braced groups are jumped over whole.
std::int32_t TIStringParams::Scan(std::int32_t start) const {
    std::int32_t i = std::max<std::int32_t>(start, 0);
    for (;;) {
        char c = At(i);
        if (c == '\0' || c == ',' || c == '}') return i;
        if (c == '{') {
            int close = FindEndSeparator(text_, i);
            if (close < 0) {
                // An unclosed group runs to the end of the text.
                while (At(i) != '\0')
                    ++i;
                return i;
            }
            i = close + 1;
            continue;
        }
        ++i;
    }
}

// Where reading goes on after a parameter that stopped at stop: past the
// separator, but never past the end of the text.
std::int32_t TIStringParams::After(std::int32_t stop) const {
    return At(stop) == '\0' ? stop : stop + 1;
}

bool TIStringParams::AtRecordEnd() const {
    char c = At(cursor_);
    return c == '\0' || c == '}';
}

char* TIStringParams::CopyOut(std::int32_t start, std::int32_t stop) {
    std::int32_t n = stop - start;
    if (bufferSize_ < n + 1) {
        buffer_.reset(); // the old contents need not survive
        buffer_.reset(new char[static_cast<std::size_t>(n) + 1]);
        bufferSize_ = n + 1;
    }
    std::memcpy(buffer_.get(), text_.data() + start, static_cast<std::size_t>(n));
    buffer_[n] = '\0';
    return buffer_.get();
}

char* TIStringParams::GetNextParam() {
    if (AtRecordEnd()) return nullptr;
    std::int32_t start = cursor_;
    std::int32_t stop = Scan(start);
    char* r = CopyOut(start, stop);
    cursor_ = After(stop);
    return r;
}

std::int32_t TIStringParams::GetNextParamInt() {
    const char* p = GetNextParam();
    if (!p) return 0;
    long long v = std::strtoll(p, nullptr, 10);
    // A number beyond 32 bits saturates, as the 32-bit conversion does.
    v = std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(v);
}

double TIStringParams::GetNextParamDouble() {
    const char* p = GetNextParam();
    return p ? std::strtod(p, nullptr) : 0.0;
}

int TIStringParams::GetParamsCount() {
    if (IsEmpty() || AtRecordEnd()) return 0;
    int count = 1;
    std::int32_t pos = cursor_;
    for (;;) {
        std::int32_t stop = Scan(pos);
        if (At(stop) != ',') return count;
        ++count;
        pos = stop + 1;
    }
}

bool TIStringParams::Locate(int i, std::int32_t& start, std::int32_t& stop) {
    if (IsEmpty() || AtRecordEnd()) return false;
    start = cursor_;
    for (int k = 0;; ++k) {
        stop = Scan(start);
        if (k == i || At(stop) != ',') return true;
        start = stop + 1;
    }
}

char* TIStringParams::GetParam(int i) {
    std::int32_t start, stop;
    if (!Locate(i, start, stop)) return nullptr;
    char* r = CopyOut(start, stop);
    cursor_ = After(stop);
    return r;
}

void TIStringParams::ReplaceParam(int i, const std::string& value, bool remove) {
    std::int32_t start, stop;
    if (!Locate(i, start, stop)) return;
    std::int32_t next = After(stop);
    text_.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(stop - start));
    if (!remove) {
        text_.insert(static_cast<std::size_t>(start), value);
    } else if (At(start - 1) == ',') {
        text_.erase(static_cast<std::size_t>(start - 1), 1);
    } else if (At(start) == ',') {
        text_.erase(static_cast<std::size_t>(start), 1);
    }
    cursor_ = next;
}

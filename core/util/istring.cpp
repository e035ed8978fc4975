#include "core/util/istring.h"

int TIString::GetFieldCount(char separator) const {
    // The terminator closes the last field, so n separators give n + 1 fields.
    int count = 1;
    for (char c : text_)
        if (c == separator) ++count;
    return count;
}

TIString TIString::GetField(char separator, int n) const {
    if (n < 1) return TIString();
    int field = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text_.size(); ++i) {
        if (i == text_.size() || text_[i] == separator) {
            if (field == n) return TIString(text_.substr(start, i - start));
            ++field;
            start = i + 1;
        }
    }
    return TIString();
}

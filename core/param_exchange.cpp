#include "core/param_exchange.h"

#include <cstdlib>
#include <cstring>

namespace {
char* DupText(const char* s) {
    char* d = strdup(s ? s : "");
    if (!d) throw std::bad_alloc();
    return d;
}

// A value read as text stops at its zero; one without a zero (never stored by
// the program) still reads only its own bytes.
char* DupValue(const TIByteArray& v) {
    std::int32_t n = 0;
    const char* data = v.GetData();
    while (n < v.GetSize() && data[n] != '\0')
        ++n;
    auto* out = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
    if (!out) throw std::bad_alloc();
    if (n) std::memcpy(out, data, static_cast<size_t>(n));
    out[n] = '\0';
    return out;
}
} // namespace

TIByteArray::TIByteArray(const char* text) {
    if (text) Assign(text, static_cast<std::int32_t>(std::strlen(text) + 1));
}

TIByteArray::TIByteArray(const TIByteArray& other) {
    Assign(other.data_, other.size_);
}

TIByteArray& TIByteArray::operator=(const TIByteArray& other) {
    if (this != &other) Assign(other.data_, other.size_);
    return *this;
}

TIByteArray::~TIByteArray() {
    Free();
}

void TIByteArray::Free() {
    if (owned_) std::free(data_);
    data_ = nullptr;
    size_ = 0;
    owned_ = false;
}

void TIByteArray::Assign(const char* bytes, std::int32_t n) {
    char* fresh = nullptr;
    if (n > 0) {
        fresh = static_cast<char*>(std::malloc(static_cast<size_t>(n)));
        if (!fresh) throw std::bad_alloc();
        if (bytes)
            std::memcpy(fresh, bytes, static_cast<size_t>(n));
        else
            std::memset(fresh, 0, static_cast<size_t>(n));
    }
    Free();
    data_ = fresh;
    size_ = n > 0 ? n : 0;
    owned_ = fresh != nullptr;
}

TNamedValue::TNamedValue(const char* n, const TIByteArray& v) : name(DupText(n)), value(v) {}

TNamedValue::~TNamedValue() {
    std::free(name);
}

std::int32_t TParamExchange::Find(const char* name) const {
    if (!name) return -1;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        const TNamedValue* e = (*this)[i];
        if (e && std::strcmp(e->name, name) == 0) return i;
    }
    return -1;
}

bool TParamExchange::GetValue(const char* name, TIByteArray& out) const {
    std::int32_t i = Find(name);
    if (i < 0) return false;
    out = (*this)[i]->value;
    return true;
}

bool TParamExchange::GetValueAt(std::int32_t index, TIByteArray& out) const {
    if (index < 0 || index >= GetCount()) return false;
    out = (*this)[index]->value;
    return true;
}

void TParamExchange::SetValue(const char* name, const TIByteArray& value) {
    std::int32_t i = Find(name);
    if (i >= 0) {
        (*this)[i]->value = value;
        return;
    }
    auto* e = new TNamedValue(name, value);
    Add(e);
}

void TParamExchange::SetString(const char* name, const char* text) {
    SetValue(name, TIByteArray(text ? text : ""));
}

char* TParamExchange::GetString(const char* name) const {
    std::int32_t i = Find(name);
    return i < 0 ? nullptr : DupValue((*this)[i]->value);
}

char* TParamExchange::GetStringAt(std::int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return DupValue((*this)[index]->value);
}

char* TParamExchange::GetNameAt(std::int32_t index) const {
    return DupText((*this)[index]->name); // throws the int 0 out of range
}

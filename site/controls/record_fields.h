// Reading a kind's Custom record field by field, in its fixed order: the
// first field the record lacks is noted, and nothing after it is read.
#pragma once

#include "core/util/string_params.h"
#include "site/site_messages.h"

#include <cstdint>
#include <string>

namespace zul::site::kinds {

enum class RecordRead { Empty, Whole, Damaged };

class RecordFields {
  public:
    explicit RecordFields(TIStringParams& p) : p_(p) {}
    bool Text(std::string& out) {
        if (!Next()) return false;
        const char* t = p_.GetNextParam();
        out = t ? t : "";
        return true;
    }
    bool Int(std::int32_t& out) {
        if (!Next()) return false;
        out = p_.GetNextParamInt();
        return true;
    }
    bool Flag(bool& out) {
        std::int32_t v = 0;
        if (!Int(v)) return false;
        out = v != 0;
        return true;
    }
    bool Messages(TIArraySiteMsgs& list) {
        if (!Next()) return false;
        ReadSiteMessages(p_, list);
        return true;
    }
    [[nodiscard]] RecordRead Result() const { return missing_ ? RecordRead::Damaged : RecordRead::Whole; }

  private:
    bool Next() {
        if (missing_) return false;
        if (!p_.HasNextParam()) missing_ = true;
        return !missing_;
    }
    TIStringParams& p_;
    bool missing_ = false;
};

// Rewinds the record; false for a record without fields.
inline bool StartRecord(TIStringParams& p) {
    p.Reset();
    return p.HasNextParam();
}

} // namespace zul::site::kinds

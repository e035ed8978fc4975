#include "protocol/user_record.h"

#include <algorithm>
#include <cstring>

namespace peer {

UserRecord UserRecord::FromBytes(std::span<const std::uint8_t, kUserRecordSize> b) {
    UserRecord r;
    std::copy(b.begin(), b.end(), r.raw_.begin());
    return r;
}

std::string UserRecord::Text(Field f) const {
    return TextFromPayload(std::span<const std::uint8_t>(raw_.data() + f.offset, f.width));
}

void UserRecord::SetText(Field f, std::string_view s) {
    s = s.substr(0, std::min(s.size(), s.find('\0')));
    const std::size_t n = std::min(s.size(), f.width - 1);
    std::fill(raw_.begin() + static_cast<std::ptrdiff_t>(f.offset),
              raw_.begin() + static_cast<std::ptrdiff_t>(f.offset + f.width), std::uint8_t{0});
    std::memcpy(raw_.data() + f.offset, s.data(), n);
}

} // namespace peer

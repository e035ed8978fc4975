// The 176-byte user record of the name-server commands (15, 17, 18) and of a
// name server's registrant store. Held as its raw bytes, so a record is stored
// and sent on exactly as it was received; the accessors read and write the
// fields at their fixed offsets.
#pragma once

#include "protocol/wire.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace peer {

inline constexpr std::int32_t kUserRecordSize = 176;

class UserRecord {
  public:
    // One field: where it starts and how many bytes it takes. Numbers are
    // int32; a text field keeps its NUL inside the field.
    struct Field {
        std::size_t offset, width;
    };
    static constexpr Field kId{0, 4};
    static constexpr Field kControl{4, 4};
    static constexpr Field kServerControl{8, 4};
    static constexpr Field kReserved{12, 1};
    static constexpr Field kHost{13, 31};
    static constexpr Field kPort{44, 4};
    static constexpr Field kNick{48, 15};
    static constexpr Field kName{63, 30};
    static constexpr Field kEMail{93, 30};
    static constexpr Field kComment{123, 53};

    UserRecord() { raw_.fill(0); }
    [[nodiscard]] static UserRecord FromBytes(std::span<const std::uint8_t, kUserRecordSize> b);

    [[nodiscard]] std::int32_t Id() const { return Number(kId); }
    [[nodiscard]] std::int32_t Control() const { return Number(kControl); }
    [[nodiscard]] std::int32_t ServerControl() const { return Number(kServerControl); }
    [[nodiscard]] std::int32_t Port() const { return Number(kPort); }
    void SetId(std::int32_t v) { SetNumber(kId, v); }
    void SetControl(std::int32_t v) { SetNumber(kControl, v); }
    void SetServerControl(std::int32_t v) { SetNumber(kServerControl, v); }
    void SetPort(std::int32_t v) { SetNumber(kPort, v); }

    [[nodiscard]] std::string Host() const { return Text(kHost); }
    [[nodiscard]] std::string Nick() const { return Text(kNick); }
    [[nodiscard]] std::string Name() const { return Text(kName); }
    [[nodiscard]] std::string EMail() const { return Text(kEMail); }
    [[nodiscard]] std::string Comment() const { return Text(kComment); }
    // Texts are cut so the NUL fits inside the field; the rest of the field is zeroed.
    void SetHost(std::string_view s) { SetText(kHost, s); }
    void SetNick(std::string_view s) { SetText(kNick, s); }
    void SetName(std::string_view s) { SetText(kName, s); }
    void SetEMail(std::string_view s) { SetText(kEMail, s); }
    void SetComment(std::string_view s) { SetText(kComment, s); }

    [[nodiscard]] const std::array<std::uint8_t, kUserRecordSize>& Bytes() const { return raw_; }
    [[nodiscard]] std::array<std::uint8_t, kUserRecordSize>& Bytes() { return raw_; }

  private:
    [[nodiscard]] std::int32_t Number(Field f) const { return LoadInt32(&raw_[f.offset]); }
    void SetNumber(Field f, std::int32_t v) { StoreInt32(&raw_[f.offset], v); }
    [[nodiscard]] std::string Text(Field f) const;
    void SetText(Field f, std::string_view s);
    std::array<std::uint8_t, kUserRecordSize> raw_{};
};

// The fields follow one another without a gap and fill the record exactly:
// name servers and registrants of any build read the same bytes at the same
// places.
static_assert(UserRecord::kId.offset == 0);
static_assert(UserRecord::kControl.offset == UserRecord::kId.offset + UserRecord::kId.width);
static_assert(UserRecord::kServerControl.offset == UserRecord::kControl.offset + UserRecord::kControl.width);
static_assert(UserRecord::kReserved.offset ==
              UserRecord::kServerControl.offset + UserRecord::kServerControl.width);
static_assert(UserRecord::kHost.offset == UserRecord::kReserved.offset + UserRecord::kReserved.width);
static_assert(UserRecord::kPort.offset == UserRecord::kHost.offset + UserRecord::kHost.width);
static_assert(UserRecord::kNick.offset == UserRecord::kPort.offset + UserRecord::kPort.width);
static_assert(UserRecord::kName.offset == UserRecord::kNick.offset + UserRecord::kNick.width);
static_assert(UserRecord::kEMail.offset == UserRecord::kName.offset + UserRecord::kName.width);
static_assert(UserRecord::kComment.offset == UserRecord::kEMail.offset + UserRecord::kEMail.width);
static_assert(UserRecord::kComment.offset + UserRecord::kComment.width == kUserRecordSize);
static_assert(UserRecord::kHost.offset == 13 && UserRecord::kPort.offset == 44 &&
              UserRecord::kNick.offset == 48 && UserRecord::kName.offset == 63 &&
              UserRecord::kEMail.offset == 93 && UserRecord::kComment.offset == 123);

} // namespace peer

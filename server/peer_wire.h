// Peer protocol on TCP 2332: the byte layout shared by ZULServer and the client
// side in ZULPlayer. Everything here is plain data and byte arithmetic; sockets
// live in the *_win files.
//
// Wire rules:
//  * every number is an int32, little-endian, two's complement;
//  * a text is int32 L (bytes that follow, counting one terminating NUL) and L
//    bytes; a receiver stops at the first NUL or after L bytes;
//  * an 8-byte abort marker may interrupt any request; the server echoes it;
//  * the user record is exactly 176 bytes at fixed offsets;
//  * element blocks and the structure stream carry their own sizes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace peer {

inline constexpr std::uint16_t kDefaultPort = 2332;

inline constexpr std::array<std::uint8_t, 8> kAbortMarker{0x19, 0x08, 0x50, 0xCC, 0xFD, 0x09, 0x13, 0x32};

// Command numbers of the request table.
enum Command : std::int32_t {
    kCmdOwnerNick = 0,
    kCmdSharedLists = 1,
    kCmdNodeKind = 2,
    kCmdNodeProps = 3,
    kCmdListing = 4,
    kCmdContents = 5,
    kCmdStructure = 6,
    kCmdFile = 7,
    kCmdAuthKind = 8,
    kCmdServersLinks = 9,
    kCmdOfferLink = 10,
    kCmdQuery = 11,
    kCmdEnd = 12,
    kCmdRegister = 15,
    kCmdUnregister = 16,
    kCmdNewControl = 17,
    kCmdUpdateRecord = 18,
    kCmdResolve = 19,
    kCmdListHosts = 20,
    kCmdIdentity = 21,
    kCmdVersion = 22,
    kCmdCallerNick = 23,
    kCmdFolders = 24,
    kCmdAbort = 25,
};

// Node kinds carried by commands 2, 8 and the structure stream.
enum NodeKind : std::int32_t {
    kKindNone = -1,
    kKindFolder = 0,
    kKindListFile = 1,
    kKindListSection = 2,
    kKindSharings = 3,
};

// Bounds the server puts on lengths read from the network. A length outside
// them ends the connection before anything is allocated.
inline constexpr std::int32_t kMaxTextLength = 4096; // bytes, NUL included
inline constexpr std::int32_t kUserRecordSize = 176;
inline constexpr std::int32_t kMinBlockSize = 1;
inline constexpr std::int32_t kMaxBlockSize = 1 << 20;
inline constexpr std::int32_t kMaxListCount = 100000; // counts in replies a client parses

// A command number whose lowest byte is 0x19 is the first half of the abort marker.
[[nodiscard]] constexpr std::int32_t NormalizeCommand(std::int32_t raw) {
    return (static_cast<std::uint32_t>(raw) & 0xFFu) == 0x19u ? kCmdAbort : raw;
}

[[nodiscard]] constexpr bool IsNameServerCommand(std::int32_t cmd) {
    return cmd >= 15 && cmd <= 20;
}

[[nodiscard]] inline std::int32_t LoadInt32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
inline void StoreInt32(std::uint8_t* p, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
    p[2] = static_cast<std::uint8_t>(u >> 16);
    p[3] = static_cast<std::uint8_t>(u >> 24);
}

// The text a receiver takes from L payload bytes: up to the first NUL.
[[nodiscard]] std::string TextFromPayload(std::span<const std::uint8_t> payload);

// Appends wire fields to a byte buffer (replies built in memory, requests of clients).
class WireWriter {
  public:
    void Int32(std::int32_t v);
    // Text: L = length + 1, the bytes, one NUL. A text with an embedded NUL is
    // cut there, so L always matches what a receiver reads.
    void Text(std::string_view s);
    void Bytes(std::span<const std::uint8_t> b);
    void Bytes(std::string_view b);
    [[nodiscard]] const std::vector<std::uint8_t>& Data() const { return buf_; }
    [[nodiscard]] std::vector<std::uint8_t>& Data() { return buf_; }
    [[nodiscard]] std::size_t Size() const { return buf_.size(); }

  private:
    std::vector<std::uint8_t> buf_;
};

// Reads wire fields from a byte buffer; every read is bounds-checked and a
// failed read leaves the reader failed (later reads fail too).
class WireReader {
  public:
    explicit WireReader(std::span<const std::uint8_t> data) : data_(data) {}
    [[nodiscard]] std::optional<std::int32_t> Int32();
    [[nodiscard]] std::optional<std::string> Text(std::int32_t max_length = kMaxTextLength);
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> Bytes(std::size_t n);
    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] std::size_t Remaining() const { return data_.size() - pos_; }
    [[nodiscard]] std::size_t Position() const { return pos_; }

  private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Finds the abort marker in the byte stream of one connection. The counter
// survives between reads, so a marker split over several reads is found; a byte
// that breaks a partial match resets the counter and is not retried as a first
// marker byte (so 19 19 08 50 ... is not a marker).
class AbortMatcher {
  public:
    // Feeds bytes; answers the number of bytes examined up to and including the
    // marker's last byte when the marker completed, or nullopt. The counter is 0
    // again after a match and the rest of the input is not examined.
    [[nodiscard]] std::optional<std::size_t> Feed(std::span<const std::uint8_t> bytes);
    void Reset() { counter_ = 0; }
    [[nodiscard]] int Counter() const { return counter_; }

  private:
    int counter_ = 0;
};

// The 176-byte user record kept by name servers, held as its raw bytes so a
// record is stored exactly as received.
class UserRecord {
  public:
    static constexpr std::size_t kIdOffset = 0;
    static constexpr std::size_t kControlOffset = 4;
    static constexpr std::size_t kServerControlOffset = 8;
    static constexpr std::size_t kReservedOffset = 12;
    static constexpr std::size_t kHostOffset = 13, kHostWidth = 31;
    static constexpr std::size_t kPortOffset = 44;
    static constexpr std::size_t kNickOffset = 48, kNickWidth = 15;
    static constexpr std::size_t kNameOffset = 63, kNameWidth = 30;
    static constexpr std::size_t kEMailOffset = 93, kEMailWidth = 30;
    static constexpr std::size_t kCommentOffset = 123, kCommentWidth = 53;
    static_assert(kCommentOffset + kCommentWidth == kUserRecordSize);

    UserRecord() { raw_.fill(0); }
    [[nodiscard]] static UserRecord FromBytes(std::span<const std::uint8_t, kUserRecordSize> b);

    [[nodiscard]] std::int32_t Id() const { return LoadInt32(&raw_[kIdOffset]); }
    [[nodiscard]] std::int32_t Control() const { return LoadInt32(&raw_[kControlOffset]); }
    [[nodiscard]] std::int32_t ServerControl() const { return LoadInt32(&raw_[kServerControlOffset]); }
    [[nodiscard]] std::int32_t Port() const { return LoadInt32(&raw_[kPortOffset]); }
    void SetId(std::int32_t v) { StoreInt32(&raw_[kIdOffset], v); }
    void SetControl(std::int32_t v) { StoreInt32(&raw_[kControlOffset], v); }
    void SetServerControl(std::int32_t v) { StoreInt32(&raw_[kServerControlOffset], v); }
    void SetPort(std::int32_t v) { StoreInt32(&raw_[kPortOffset], v); }

    [[nodiscard]] std::string Host() const { return Field(kHostOffset, kHostWidth); }
    [[nodiscard]] std::string Nick() const { return Field(kNickOffset, kNickWidth); }
    [[nodiscard]] std::string Name() const { return Field(kNameOffset, kNameWidth); }
    [[nodiscard]] std::string EMail() const { return Field(kEMailOffset, kEMailWidth); }
    [[nodiscard]] std::string Comment() const { return Field(kCommentOffset, kCommentWidth); }
    // Texts are cut so the NUL fits inside the field; the rest of the field is zeroed.
    void SetHost(std::string_view s) { SetField(kHostOffset, kHostWidth, s); }
    void SetNick(std::string_view s) { SetField(kNickOffset, kNickWidth, s); }
    void SetName(std::string_view s) { SetField(kNameOffset, kNameWidth, s); }
    void SetEMail(std::string_view s) { SetField(kEMailOffset, kEMailWidth, s); }
    void SetComment(std::string_view s) { SetField(kCommentOffset, kCommentWidth, s); }

    [[nodiscard]] const std::array<std::uint8_t, kUserRecordSize>& Bytes() const { return raw_; }
    [[nodiscard]] std::array<std::uint8_t, kUserRecordSize>& Bytes() { return raw_; }

  private:
    [[nodiscard]] std::string Field(std::size_t off, std::size_t width) const;
    void SetField(std::size_t off, std::size_t width, std::string_view s);
    std::array<std::uint8_t, kUserRecordSize> raw_{};
};

// One element of command 5's reply: int32 S, then five NUL-terminated texts.
struct ElementBlock {
    std::string path, image, html, icon, adv_prop;
    bool operator==(const ElementBlock&) const = default;
};
void WriteElementBlock(WireWriter& w, const ElementBlock& e);
[[nodiscard]] std::optional<ElementBlock> ReadElementBlock(WireReader& r);

// One node record of the structure stream (command 6).
struct StructureNode {
    std::string name;
    std::int32_t kind = kKindNone;
    std::string image, html, icon, adv_prop;
    std::string folder_description;      // kind 0: the folder's dirinfo.di, whole
    std::string folder_list;             // kind 0: the folder's own list file, whole
    std::vector<StructureNode> children; // kind 0
    std::string list_file;               // kind 1: the list file, whole
    bool operator==(const StructureNode&) const = default;
};
void WriteStructureNode(WireWriter& w, const StructureNode& n);
// Parses one node record; nesting deeper than max_depth or sizes beyond the
// buffer fail. Counts and file sizes are taken only as far as the bytes go.
[[nodiscard]] std::optional<StructureNode> ReadStructureNode(WireReader& r, int max_depth = 64);

// The send-buffer size the server sets before one send of a reply built in
// memory; nullopt below 5000 bytes (the buffer is left alone).
[[nodiscard]] constexpr std::optional<int> SendBufferForReply(std::size_t size) {
    if (size < 5000) return std::nullopt;
    if (size < 25000) return static_cast<int>(size + size / 2);
    return 30000;
}

} // namespace peer

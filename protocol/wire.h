// Peer protocol on TCP 2332: the framing every command shares, used by
// ZULServer and by every client of it in ZULPlayer. Plain data and byte
// arithmetic only; sockets stay with the callers, behind Source and Sink.
//
// Wire rules:
//  * every number is an int32, little-endian, two's complement;
//  * a text is int32 L (bytes that follow, counting one terminating NUL) and L
//    bytes; a receiver stops at the first NUL or after L bytes;
//  * a request is its command number followed by its fields; a reply carries
//    no command number;
//  * an 8-byte abort marker may interrupt any request; the server echoes it.
//
// The records built on this framing have headers of their own: the user record
// (user_record.h), the element block (element_block.h), the structure stream
// (structure.h) and the file-transfer blocks (file_transfer.h); the commands
// themselves are in commands.h.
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

// Bounds a receiver puts on lengths read from the network. A length outside
// them fails the read before anything is allocated.
inline constexpr std::int32_t kMaxRequestText = 4096;  // a text the server reads, NUL included
inline constexpr std::int32_t kMaxReplyText = 65536;   // a text a client reads, NUL included
inline constexpr std::int32_t kMaxReplyCount = 100000; // entries in one reply a client reads
// What one list reply a client reads may hold (commands 1, 4, 5, 9 and 20):
// a peer that answers with huge counts or long entries is refused once the
// reply passes these, before it is held. Names, library paths and icon paths
// are Windows paths (MAX_PATH, NUL included); a location (an element's Path,
// Image, HTML or Icon, a link) may also be a URL as long as the system's
// browser takes (2083 characters); an AdvProp text is four decimal int32s.
// A whole reply is charged its wire bytes and, for each text, the room its
// string takes in memory: 8 MiB is about 40000 elements of a real library.
inline constexpr std::int32_t kMaxPathText = 260;
inline constexpr std::int32_t kMaxLocationText = 2084;
inline constexpr std::int32_t kMaxAdvPropText = 48;
inline constexpr std::size_t kMaxListReplyBytes = 8u << 20;
inline constexpr std::int32_t kMinBlockSize = 1;
inline constexpr std::int32_t kMaxBlockSize = 1 << 20;

// A command number whose lowest byte is 0x19 is the first half of the abort marker.
[[nodiscard]] constexpr std::int32_t NormalizeCommand(std::int32_t raw) {
    return (static_cast<std::uint32_t>(raw) & 0xFFu) == 0x19u ? kCmdAbort : raw;
}

[[nodiscard]] constexpr bool IsNameServerCommand(std::int32_t cmd) {
    return cmd >= kCmdRegister && cmd <= kCmdListHosts;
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

// How a receiver takes a text: the bounds of L, and whether the last of the L
// bytes must be the NUL. The server has always taken a request's text up to its
// first NUL whatever follows; clients refuse a reply text that does not end in
// its NUL.
struct TextRule {
    std::int32_t min_length;
    std::int32_t max_length;
    bool nul_at_end;
};
inline constexpr TextRule kRequestText{1, kMaxRequestText, false};
inline constexpr TextRule kReplyText{1, kMaxReplyText, true};
// Texts inside a record that carries its own size (the structure stream).
inline constexpr TextRule kRecordText{0, kMaxRequestText, false};
// Texts of the list replies.
inline constexpr TextRule kPathText{1, kMaxPathText, true};
inline constexpr TextRule kLocationText{1, kMaxLocationText, true};

// Where a reader takes bytes from: a socket, a scripted peer, a buffer.
class Source {
  public:
    virtual ~Source() = default;
    // Exactly n bytes, or false. A socket layer may throw instead (a stop, an
    // abort marker); the readers here hold nothing that such a throw would leak.
    [[nodiscard]] virtual bool ReadBytes(std::uint8_t* buf, std::size_t n) = 0;
};

// Where a writer's bytes go.
class Sink {
  public:
    virtual ~Sink() = default;
    // All the bytes, or false.
    [[nodiscard]] virtual bool WriteBytes(std::span<const std::uint8_t> bytes) = 0;
};

[[nodiscard]] std::optional<std::int32_t> ReadInt32(Source& in);
[[nodiscard]] std::optional<std::string> ReadText(Source& in, const TextRule& rule);
// An int32 count in 0..max.
[[nodiscard]] std::optional<std::int32_t> ReadCount(Source& in, std::int32_t max = kMaxReplyCount);
// int32 n and n bytes, n in 0..max.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadSized(Source& in, std::int32_t max);

// What is left of one list reply's allowance (kMaxListReplyBytes). Each read
// charges the field before its bytes are taken; a field past what is left
// fails the read (and so refuses the reply), leaving nothing allocated for it.
class ReplyBudget {
  public:
    explicit ReplyBudget(std::size_t total = kMaxListReplyBytes) : left_(total) {}
    // False, and nothing left from then on, when bytes do not fit.
    [[nodiscard]] bool Charge(std::size_t bytes);
    [[nodiscard]] std::optional<std::int32_t> Int32(Source& in);
    [[nodiscard]] std::optional<std::int32_t> Count(Source& in, std::int32_t max = kMaxReplyCount);
    // A text by the rule, charged 4 + L and the string's own room.
    [[nodiscard]] std::optional<std::string> Text(Source& in, const TextRule& rule);
    [[nodiscard]] std::size_t Left() const { return left_; }

  private:
    std::size_t left_;
};

// Appends wire fields to a byte buffer: a request or reply is built whole,
// then sent with one write.
class WireWriter {
  public:
    void Int32(std::int32_t v);
    // Text: L = length + 1, the bytes, one NUL. A text with an embedded NUL is
    // cut there, so L always matches what a receiver reads.
    void Text(std::string_view s);
    // int32 n and the n bytes as they are (files, records of their own size).
    void Sized(std::string_view bytes);
    void Bytes(std::span<const std::uint8_t> b);
    void Bytes(std::string_view b);
    [[nodiscard]] bool SendTo(Sink& out) const { return out.WriteBytes(buf_); }
    [[nodiscard]] const std::vector<std::uint8_t>& Data() const { return buf_; }
    [[nodiscard]] std::vector<std::uint8_t>& Data() { return buf_; }
    [[nodiscard]] std::size_t Size() const { return buf_.size(); }

  private:
    std::vector<std::uint8_t> buf_;
};

// Reads wire fields from a byte buffer; every read is bounds-checked and a
// failed read leaves the reader failed (later reads fail too).
class WireReader final : public Source {
  public:
    explicit WireReader(std::span<const std::uint8_t> data) : data_(data) {}
    [[nodiscard]] bool ReadBytes(std::uint8_t* buf, std::size_t n) override;
    [[nodiscard]] std::optional<std::int32_t> Int32();
    [[nodiscard]] std::optional<std::string> Text(const TextRule& rule = kRecordText);
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> Bytes(std::size_t n);
    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] std::size_t Remaining() const { return data_.size() - pos_; }
    [[nodiscard]] std::size_t Position() const { return pos_; }

  private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// The send-buffer size the server sets before one send of a reply built in
// memory (commands 1, 4, 5, 6); nullopt below 5000 bytes (the buffer is left alone).
[[nodiscard]] constexpr std::optional<int> SendBufferForReply(std::size_t size) {
    if (size < 5000) return std::nullopt;
    if (size < 25000) return static_cast<int>(size + size / 2);
    return 30000;
}

// ---------------------------------------------------------------- abort marker

inline constexpr std::array<std::uint8_t, 8> kAbortMarker{0x19, 0x08, 0x50, 0xCC, 0xFD, 0x09, 0x13, 0x32};

// Finds the abort marker in the byte stream of one connection. The counter
// survives between reads, so a marker split over several reads is found; a byte
// that breaks a partial match resets the counter and is not retried as a first
// marker byte (so 19 19 08 50 ... is not a marker).
class AbortMatcher {
  public:
    AbortMatcher() = default;
    // Goes on from a count of matched bytes kept elsewhere (out of range: 0).
    explicit AbortMatcher(int counter) : counter_(counter >= 0 && counter < 8 ? counter : 0) {}
    // Feeds bytes; answers the number of bytes examined up to and including the
    // marker's last byte when the marker completed, or nullopt. The counter is 0
    // again after a match and the rest of the input is not examined.
    [[nodiscard]] std::optional<std::size_t> Feed(std::span<const std::uint8_t> bytes);
    void Reset() { counter_ = 0; }
    [[nodiscard]] int Counter() const { return counter_; }

  private:
    int counter_ = 0;
};

// The matcher for a caller that keeps the count itself (the number of marker
// bytes matched so far, 0 to 8): true when the marker completed in these bytes.
[[nodiscard]] bool MatchAbortMarker(int& count, const std::uint8_t* bytes, std::size_t n);

} // namespace peer

// The messages between the web view control and its renderer process, and
// their framing on the pipe that joins them. Portable and fuzzed: the control
// reads what a renderer wrote, and a renderer is a process that has read
// hostile pages, so every frame and every field is bounded and a malformed
// one ends the connection rather than being guessed at.
//
// A frame is a 4-byte little-endian payload length, then the payload: a
// 2-byte message kind and the message's fields, each a little-endian integer
// or a length-prefixed string. Pictures never cross the pipe: the renderer
// paints into a section of shared memory that the control shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zul::web::wire {

// The largest payload a frame may carry; fetched data travels in pieces.
inline constexpr std::uint32_t kMaxPayload = 256 * 1024;
inline constexpr std::uint32_t kDataPiece = 64 * 1024;
// The longest address or text field; longer ones are refused.
inline constexpr std::uint32_t kMaxText = 64 * 1024;

enum class Kind : std::uint16_t {
    // control -> renderer
    Surface = 1,    // u64 section handle (the renderer's), i32 width, i32 height
    Load = 2,       // u32 navigation, str url, u8 reload
    NavigateAnswer, // u32 request, u32 navigation (0: refused)
    Stop,           //
    FetchHead,      // u32 fetch, i32 status, str content type, str location
    FetchData,      // u32 fetch, bytes
    FetchEnd,       // u32 fetch
    FetchFail,      // u32 fetch, str reason
    Mouse,          // u8 action (MouseAction), u8 button, i32 x, i32 y, u32 modifiers
    Wheel,          // i32 delta (positive: away from the user), i32 x, i32 y
    Key,            // u32 code (KeyCode or a character), u32 modifiers
    ScrollTo,       // i32 x, i32 y
    Query,          // u32 query, u8 what (QueryWhat), str argument
    Ping,           // u32 count: the renderer answers Pong, so the control knows it runs
    Quit,           //
    // renderer -> control
    Ready = 100,     // u32 process id
    FetchStart,      // u32 fetch, str url, str post body, str post type
    FetchAbort,      // u32 fetch
    NavigateRequest, // u32 request, str url, u8 new window
    Committed,       // u32 navigation, str url
    Title,           // str text
    Status,          // str text
    Complete,        // u32 navigation, str url
    Extent,          // i32 content width, i32 content height, i32 scroll x, i32 scroll y
    Painted,         // i32 x, i32 y, i32 width, i32 height
    Pointer,         // u8 shape (PointerShape)
    QueryAnswer,     // u32 query, u8 found, i32 x, i32 y, i32 width, i32 height
    Pong,            // u32 count
    Caret,           // u8 shown: a field of the page takes the keys
};

enum class MouseAction : std::uint8_t { Move = 0, Press = 1, Release = 2, DoubleClick = 3, Leave = 4 };
enum class QueryWhat : std::uint8_t { Link = 0, Text = 1 };
enum class PointerShape : std::uint8_t { Arrow = 0, Hand = 1, Text = 2, Wait = 3 };
// Key codes for keys that are not characters; characters are sent as their
// Unicode value (below 0x110000).
enum KeyCode : std::uint32_t {
    kKeyLeft = 0x200000,
    kKeyRight,
    kKeyUp,
    kKeyDown,
    kKeyPageUp,
    kKeyPageDown,
    kKeyHome,
    kKeyEnd,
    kKeyDelete,
    kKeyTab,
    kKeyEscape,
    kKeyEnter,
    kKeyBackspace,
};
enum Modifiers : std::uint32_t { kShift = 1, kCtrl = 2, kAlt = 4 };

// Builds one message; Frame() gives it with its length in front.
class Writer {
  public:
    explicit Writer(Kind kind);
    Writer& U8(std::uint8_t v);
    Writer& U32(std::uint32_t v);
    Writer& I32(std::int32_t v);
    Writer& U64(std::uint64_t v);
    // Strings and bytes longer than the bound are cut to it (a writer's own
    // texts never are; addresses are checked before they are sent).
    Writer& Str(std::string_view s);
    [[nodiscard]] std::string Frame() const;

  private:
    std::string payload_;
};

// Reads the fields of one message in order; every read fails (and so does
// every read after it) when the payload is too short or a string too long.
class Reader {
  public:
    // Reads a view of the payload, which must live as long as the reader.
    explicit Reader(std::string_view payload);
    explicit Reader(std::string&&) = delete;
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] bool ok() const { return ok_; }
    // True when every field was read and nothing is left over.
    [[nodiscard]] bool done() const { return ok_ && pos_ == data_.size(); }
    std::uint8_t U8();
    std::uint32_t U32();
    std::int32_t I32();
    std::uint64_t U64();
    std::string Str();

  private:
    bool Take(std::size_t n);
    std::string_view data_;
    std::size_t pos_ = 0;
    Kind kind_{};
    bool ok_ = true;
};

// Cuts a byte stream into payloads. Feed may be given any slice of the
// stream; a length above kMaxPayload, or below the two bytes of a kind,
// makes the stream broken for good.
class FrameSplitter {
  public:
    void Feed(std::string_view bytes);
    // The next whole payload, when one has arrived.
    [[nodiscard]] std::optional<std::string> Next();
    [[nodiscard]] bool Broken() const { return broken_; }

  private:
    std::string buf_;
    std::size_t pos_ = 0;
    bool broken_ = false;
};

} // namespace zul::web::wire

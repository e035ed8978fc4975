#include "platform/unzip32/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace zul::zip {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
// The end record is followed by a comment of at most this many bytes.
constexpr std::size_t kMaxComment = 0xFFFF;

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

// The last end record whose directory lies inside the buffer before it.
std::optional<std::size_t> FindEnd(std::span<const std::uint8_t> a) {
    if (a.size() < kEndSize) return std::nullopt;
    const std::size_t last = a.size() - kEndSize;
    const std::size_t first = last > kMaxComment ? last - kMaxComment : 0;
    for (std::size_t at = last + 1; at-- > first;) {
        if (U32(a, at) != kEndSignature) continue;
        const std::uint32_t size = U32(a, at + 12), offset = U32(a, at + 16);
        if (static_cast<std::uint64_t>(offset) + size <= at) return at;
    }
    return std::nullopt;
}

bool IsDeviceName(std::string_view part) {
    const std::string_view base = part.substr(0, part.find('.'));
    std::string up(base);
    for (char& c : up)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    while (!up.empty() && up.back() == ' ')
        up.pop_back();
    for (const char* d : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (up == d) return true;
    return up.size() == 4 && (up.compare(0, 3, "COM") == 0 || up.compare(0, 3, "LPT") == 0) && up[3] >= '0' &&
           up[3] <= '9';
}

} // namespace

std::optional<std::vector<Entry>> ReadDirectory(std::span<const std::uint8_t> a, std::string* why) {
    const auto end = FindEnd(a);
    if (!end) {
        (void)Fail(why, "no end of central directory");
        return std::nullopt;
    }
    const std::uint16_t count = U16(a, *end + 10);
    const std::uint32_t size = U32(a, *end + 12);
    std::size_t at = U32(a, *end + 16);
    const std::size_t stop = at + size;
    std::vector<Entry> entries;
    entries.reserve(std::min<std::size_t>(count, size / kCentralSize));
    for (std::uint32_t n = 0; n < count; ++n) {
        if (at + kCentralSize > stop || U32(a, at) != kCentralSignature) {
            (void)Fail(why, "central directory record out of place");
            return std::nullopt;
        }
        Entry e;
        e.flags = U16(a, at + 8);
        e.method = U16(a, at + 10);
        e.crc32 = U32(a, at + 16);
        e.packedSize = U32(a, at + 20);
        e.size = U32(a, at + 24);
        const std::size_t nameLength = U16(a, at + 28), extra = U16(a, at + 30), comment = U16(a, at + 32);
        e.headerOffset = U32(a, at + 42);
        const std::size_t next = at + kCentralSize + nameLength + extra + comment;
        if (next > stop) {
            (void)Fail(why, "central directory record runs past the directory");
            return std::nullopt;
        }
        // Sizes of 0xFFFFFFFF stand for 64-bit ones this reader does not take.
        if (e.packedSize == 0xFFFFFFFF || e.size == 0xFFFFFFFF || e.headerOffset == 0xFFFFFFFF) {
            (void)Fail(why, "64-bit archive");
            return std::nullopt;
        }
        e.name.assign(reinterpret_cast<const char*>(a.data() + at + kCentralSize), nameLength);
        entries.push_back(std::move(e));
        at = next;
    }
    return entries;
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto piece = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        crc = crc32(crc, bytes.data() + done, piece);
        done += piece;
    }
    return static_cast<std::uint32_t>(crc);
}

EntryBytes ReadEntry(std::span<const std::uint8_t> a, const Entry& e, std::uint32_t maxSize) {
    EntryBytes out;
    auto fail = [&](EntryError error) {
        out.bytes.clear();
        out.error = error;
        return std::move(out);
    };
    if (e.IsEncrypted()) return fail(EntryError::Encrypted);
    if (e.method != 0 && e.method != 8) return fail(EntryError::Method);
    if (e.size > maxSize) return fail(EntryError::TooLarge);
    const std::size_t at = e.headerOffset;
    if (at > a.size() || a.size() - at < kLocalSize || U32(a, at) != kLocalSignature)
        return fail(EntryError::BadHeader);
    const std::size_t data = at + kLocalSize + U16(a, at + 26) + U16(a, at + 28);
    if (data > a.size() || a.size() - data < e.packedSize) return fail(EntryError::Truncated);
    const std::span<const std::uint8_t> packed = a.subspan(data, e.packedSize);

    if (e.method == 0) {
        if (e.packedSize != e.size) return fail(EntryError::Corrupt);
        out.bytes.assign(packed.begin(), packed.end());
    } else {
        out.bytes.resize(e.size);
        Bytef none = 0; // zlib takes no null output, even for an empty entry
        z_stream s{};
        if (inflateInit2(&s, -MAX_WBITS) != Z_OK) return fail(EntryError::Corrupt);
        s.next_in = const_cast<Bytef*>(packed.data());
        s.avail_in = static_cast<uInt>(packed.size());
        s.next_out = out.bytes.empty() ? &none : out.bytes.data();
        s.avail_out = static_cast<uInt>(out.bytes.size());
        // The output never grows past the declared size: a stream with more
        // in it stops with a full buffer and is refused.
        const int r = inflate(&s, Z_FINISH);
        const bool whole = r == Z_STREAM_END && s.total_out == e.size;
        const bool full = s.avail_out == 0;
        inflateEnd(&s);
        if (!whole)
            return fail(r == Z_DATA_ERROR || (full && r != Z_STREAM_END) || r == Z_STREAM_END
                            ? EntryError::Corrupt
                            : EntryError::Truncated);
    }
    if (Crc32(out.bytes) != e.crc32) return fail(EntryError::Checksum);
    return out;
}

bool IsPlainEntryName(std::string_view name) {
    if (name.empty() || name.size() > 240) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        auto end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        // A trailing separator names a folder entry: its last part is empty.
        if (part.empty()) return end == name.size() && start == name.size() && start > 0;
        if (part == "." || part == "..") return false;
        for (char c : part) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 32 || std::strchr(":*?\"<>|", c)) return false;
        }
        // A part ending in a dot or blank is another name once Windows trims it.
        if (part.back() == '.' || part.back() == ' ') return false;
        if (IsDeviceName(part)) return false;
        start = end + 1;
    }
    return true;
}

} // namespace zul::zip

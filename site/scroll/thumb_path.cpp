#include "site/scroll/thumb_path.h"

#include <algorithm>
#include <climits>

#include "platform/picture/picture.h"

namespace zul::scroll {

namespace {

// A stream over bytes for the arrays' stream reading and writing.
struct ByteStream {
    std::span<const std::uint8_t> in;
    std::vector<std::uint8_t>* out = nullptr;
    std::size_t pos = 0;
    [[nodiscard]] long long GetSize() const { return static_cast<long long>(in.size()); }
    [[nodiscard]] long long GetPosition() const { return static_cast<long long>(pos); }
    void Read(void* to, int n) {
        auto count = std::min(static_cast<std::size_t>(n), in.size() - pos);
        std::copy_n(in.data() + pos, count, static_cast<std::uint8_t*>(to));
        pos += count;
    }
    void Write(const void* from, int n) {
        const auto* b = static_cast<const std::uint8_t*>(from);
        out->insert(out->end(), b, b + n);
    }
};

std::int32_t LittleEndian32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

bool IsFullPath(const std::string& p) {
    if (p.empty()) return false;
    if (p[0] == '\\' || p[0] == '/') return true;
    return p.size() >= 2 && p[1] == ':';
}

} // namespace

PathReadError ReadThumbPath(std::span<const std::uint8_t> bytes, PathPoints& points) {
    if (bytes.size() > kMaxThumbPathBytes) return PathReadError::TooLarge;
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 4) {
        std::int32_t v = LittleEndian32(bytes.data() + i);
        if (v < -kMaxPathCoordinate || v > kMaxPathCoordinate) return PathReadError::BadCoordinate;
    }
    // The file's byte order is that of the machines the program runs on.
    static_assert(sizeof(zul::pic::Point) == 8);
    ByteStream s{bytes};
    points.ReadFromStream(s);
    return PathReadError::None;
}

PathReadError ReadThumbPathFile(const std::string& file, PathPoints& points) {
    // One byte over the bound tells a file that is too large from one that fits.
    auto bytes = zul::pic::ReadWholeFile(file, kMaxThumbPathBytes + 1);
    if (!bytes) return PathReadError::Unreadable;
    return ReadThumbPath(*bytes, points);
}

std::vector<std::uint8_t> ThumbPathBytes(const PathPoints& points) {
    std::vector<std::uint8_t> out;
    ByteStream s{{}, &out};
    points.WriteToStream(s);
    return out;
}

std::string FromProgramFolder(const std::string& path, const std::string& programFolder) {
    if (IsFullPath(path) || programFolder.empty()) return path;
    std::string folder = programFolder;
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    return folder + path;
}

std::string ThumbPathFileName(const std::string& base, const std::string& programFolder) {
    return FromProgramFolder(base + ".pth", programFolder);
}

void NormalizePath(PathPoints& points) {
    if (points.GetCount() == 0) return;
    std::int32_t minX = INT_MAX, minY = INT_MAX;
    for (const auto& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
    }
    for (auto& p : points) {
        p.x -= minX;
        p.y -= minY;
    }
}

} // namespace zul::scroll

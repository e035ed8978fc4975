#include "testkit/rar_writer.h"

#include "testkit/files.h"

namespace zul::testkit {

namespace {

// CRC-32 (polynomial 0xEDB88320, reflected), bit by bit.
std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A block: its header's CRC (the low half of the CRC-32 of everything from
// the type byte on), then the header itself.
std::string Block(const std::string& fromType) {
    std::string out;
    Put16(out, Crc32(fromType) & 0xFFFF);
    return out + fromType;
}

constexpr std::uint32_t kLongBlock = 0x8000;   // data follows the header
constexpr std::uint32_t kFolderFlags = 0x00E0; // dictionary bits all set: a folder
constexpr std::uint32_t kHostWin32 = 2;
constexpr std::uint32_t kVersion20 = 20;
constexpr std::uint32_t kMethodStore = 0x30;
constexpr std::uint32_t kAttrFolder = 0x10, kAttrArchive = 0x20;
// 2026-12-16 12:00:00 in MS-DOS form.
constexpr std::uint32_t kDosTime = ((2026u - 1980u) << 25) | (12u << 21) | (16u << 16) | (12u << 11);

} // namespace

std::string StoredRar(const std::vector<RarEntry>& entries) {
    std::string rar = std::string("Rar!\x1A\x07\x00", 7);
    std::string main;
    main += '\x73';
    Put16(main, 0);  // flags
    Put16(main, 13); // header size
    Put16(main, 0);  // reserved
    Put32(main, 0);
    rar += Block(main);
    for (const RarEntry& e : entries) {
        const std::string data = e.folder ? std::string() : e.bytes;
        std::string h;
        h += '\x74';
        Put16(h, kLongBlock | (e.folder ? kFolderFlags : 0));
        Put16(h, static_cast<std::uint32_t>(32 + e.name.size()));
        Put32(h, static_cast<std::uint32_t>(data.size())); // packed
        Put32(h, static_cast<std::uint32_t>(data.size())); // unpacked
        h += static_cast<char>(kHostWin32);
        Put32(h, Crc32(data));
        Put32(h, kDosTime);
        h += static_cast<char>(kVersion20);
        h += static_cast<char>(kMethodStore);
        Put16(h, static_cast<std::uint32_t>(e.name.size()));
        Put32(h, e.folder ? kAttrFolder : kAttrArchive);
        h += e.name;
        rar += Block(h) + data;
    }
    std::string end;
    end += '\x7B';
    Put16(end, 0x4000);
    Put16(end, 7);
    return rar + Block(end);
}

void WriteStoredRar(const std::filesystem::path& file, const std::vector<RarEntry>& entries) {
    WriteFile(file, StoredRar(entries));
}

} // namespace zul::testkit

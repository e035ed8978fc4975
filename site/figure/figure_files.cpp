#include "site/figure/figure_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>

namespace zul::figure {

namespace {

template <typename T> T Clamp(T v, T lo, T hi) {
    return std::min(std::max(v, lo), hi);
}

void Repair(MoveRecord& m) {
    m.duration = Clamp(m.duration, 0, kMaxMoveDuration);
    m.stepX = Clamp(m.stepX, -1, 1);
    m.stepY = Clamp(m.stepY, -1, 1);
    m.dx = Clamp(m.dx, -kMaxMoveDisplacement, kMaxMoveDisplacement);
    m.dy = Clamp(m.dy, -kMaxMoveDisplacement, kMaxMoveDisplacement);
    m.scoreRows = Clamp(m.scoreRows, 0, kMaskSide);
    m.scoreColumns = Clamp(m.scoreColumns, 0, kMaskSide);
    m.trackRows = Clamp(m.trackRows, 0, kMaskSide);
    m.trackColumns = Clamp(m.trackColumns, 0, kMaskSide);
    for (float& w : m.successorWeight) {
        if (!std::isfinite(w) || w < 0) w = 0;
        w = std::min(w, kMaxSuccessorWeight);
    }
    if (!MoveHasFrames(m)) m.frameCount = 0;
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

FileError ReadPoses(std::span<const std::uint8_t> bytes, PoseFile& poses) {
    if (bytes.size() < sizeof(PoseFile)) return FileError::TooShort;
    std::memcpy(&poses, bytes.data(), sizeof(PoseFile));
    return FileError::None;
}

FileError ReadMoves(std::span<const std::uint8_t> bytes, MoveFile& moves) {
    if (bytes.size() < sizeof(MoveFile)) return FileError::TooShort;
    std::memcpy(&moves, bytes.data(), sizeof(MoveFile));
    for (MoveRecord& m : moves.moves)
        Repair(m);
    return FileError::None;
}

bool MoveHasFrames(const MoveRecord& move) {
    const std::int64_t first = move.firstFrame;
    const std::int64_t last = first + std::int64_t(move.frameCount) - 1;
    return move.frameCount >= 2 && first >= kFirstKeyPose && last <= kLastKeyPose;
}

FileError ReadProgram(std::span<const std::uint8_t> bytes, Program& program) {
    ProgramHeader header;
    if (bytes.size() < sizeof header) return FileError::TooShort;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.instructionCount < 0 || header.stringsLength < 0) return FileError::BadHeader;
    const std::size_t codeBytes = std::size_t(header.instructionCount) * sizeof(Instruction);
    const std::size_t need = sizeof header + codeBytes + std::size_t(header.stringsLength);
    if (bytes.size() < need) return FileError::TooShort;
    Program read;
    read.code.resize(std::size_t(header.instructionCount));
    if (codeBytes) std::memcpy(read.code.data(), bytes.data() + sizeof header, codeBytes);
    read.strings.assign(reinterpret_cast<const char*>(bytes.data()) + sizeof header + codeBytes,
                        std::size_t(header.stringsLength));
    program = std::move(read);
    return FileError::None;
}

std::optional<std::string> ProgramString(const Program& program, int offset) {
    if (offset < 0 || std::size_t(offset) >= program.strings.size()) return std::nullopt;
    const std::size_t end = program.strings.find('@', std::size_t(offset));
    return program.strings.substr(std::size_t(offset),
                                  end == std::string::npos ? std::string::npos : end - std::size_t(offset));
}

std::optional<std::string> ProgramFileName(const std::string& name) {
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos ||
        name.find("..") != std::string::npos)
        return std::nullopt;
    if (name.size() >= 3 && Upper(name.substr(name.size() - 3)) == "MCD") return name;
    return name + ".mcd";
}

bool IsDanceProgram(const std::string& fileName) {
    return Upper(fileName) == "DANCEPROG.MCD";
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char buf[8192];
    while (in && bytes.size() < limit) {
        in.read(buf, std::streamsize(std::min(sizeof buf, limit - bytes.size())));
        bytes.insert(bytes.end(), buf, buf + in.gcount());
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

} // namespace zul::figure

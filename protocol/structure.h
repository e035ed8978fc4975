// The structure stream of command 6: one node record, whole, with everything
// below it. A record is the name text, int32 kind, the texts Image, HTML, Icon
// and AdvProp; a folder (kind 0) then carries its dirinfo.di and its own list
// file (each int32 count and the bytes), int32 child count and the child
// records; a list file (kind 1) carries the file (int32 count and the bytes).
// Other kinds end after the four texts.
#pragma once

#include "protocol/wire.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace peer {

// A stream is built and read whole in memory: bound it, and its nesting.
inline constexpr std::int32_t kMaxStructureBytes = 64 << 20;
inline constexpr int kMaxStructureDepth = 64;
// Records in one stream: each parsed record takes far more room than its
// smallest form on the wire (24 bytes), so their number is bounded too; a
// real library's subtree has hundreds of folders and lists, not tens of thousands.
inline constexpr std::size_t kMaxStructureNodes = 65536;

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

// The parts of one record, for a writer that streams a tree from disk without
// holding it: the head, then for a folder its two files and the child count
// (the child records follow), for a list file the file.
struct StructureHead {
    std::string_view name;
    std::int32_t kind = kKindNone;
    std::string_view image, html, icon, adv_prop;
};
void WriteStructureHead(WireWriter& w, const StructureHead& h);
void WriteStructureFolder(WireWriter& w, std::string_view description, std::string_view list,
                          std::size_t child_count);
void WriteStructureListFile(WireWriter& w, std::string_view file);
// Parses one node record; nesting deeper than max_depth, more than
// kMaxStructureNodes records or sizes beyond the buffer fail. Counts and file
// sizes are taken only as far as the bytes go.
[[nodiscard]] std::optional<StructureNode> ReadStructureNode(WireReader& r,
                                                             int max_depth = kMaxStructureDepth);
// A whole stream: one record and nothing after it.
[[nodiscard]] std::optional<StructureNode> ParseStructureStream(std::span<const std::uint8_t> stream,
                                                                int max_depth = kMaxStructureDepth);

} // namespace peer

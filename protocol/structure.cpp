#include "protocol/structure.h"

namespace peer {

namespace {

// The least a child record takes: six fields of four bytes (five empty-bodied
// texts and the kind).
constexpr std::size_t kMinRecordBytes = 24;

bool ReadSizedText(WireReader& r, std::string& out) {
    const auto n = r.Int32();
    if (!n || *n < 0) return false;
    const auto b = r.Bytes(static_cast<std::size_t>(*n));
    if (!b) return false;
    out.assign(b->begin(), b->end());
    return true;
}

} // namespace

void WriteStructureHead(WireWriter& w, const StructureHead& h) {
    w.Text(h.name);
    w.Int32(h.kind);
    w.Text(h.image);
    w.Text(h.html);
    w.Text(h.icon);
    w.Text(h.adv_prop);
}

void WriteStructureFolder(WireWriter& w, std::string_view description, std::string_view list,
                          std::size_t child_count) {
    w.Sized(description);
    w.Sized(list);
    w.Int32(static_cast<std::int32_t>(child_count));
}

void WriteStructureListFile(WireWriter& w, std::string_view file) {
    w.Sized(file);
}

void WriteStructureNode(WireWriter& w, const StructureNode& n) {
    WriteStructureHead(w, {n.name, n.kind, n.image, n.html, n.icon, n.adv_prop});
    if (n.kind == kKindFolder) {
        WriteStructureFolder(w, n.folder_description, n.folder_list, n.children.size());
        for (const auto& c : n.children)
            WriteStructureNode(w, c);
    } else if (n.kind == kKindListFile) {
        WriteStructureListFile(w, n.list_file);
    }
}

namespace {

std::optional<StructureNode> ReadNode(WireReader& r, int max_depth, std::size_t& nodes_left) {
    if (max_depth < 0 || nodes_left == 0) return std::nullopt;
    --nodes_left;
    StructureNode n;
    auto name = r.Text();
    auto kind = r.Int32();
    auto image = r.Text();
    auto html = r.Text();
    auto icon = r.Text();
    auto adv = r.Text();
    if (!r.Ok()) return std::nullopt;
    n.name = std::move(*name);
    n.kind = *kind;
    n.image = std::move(*image);
    n.html = std::move(*html);
    n.icon = std::move(*icon);
    n.adv_prop = std::move(*adv);
    if (n.kind == kKindFolder) {
        if (!ReadSizedText(r, n.folder_description) || !ReadSizedText(r, n.folder_list)) return std::nullopt;
        const auto count = r.Int32();
        // A count beyond what the remaining bytes can hold is a lie; refuse it
        // before reserving anything.
        if (!count || *count < 0 || static_cast<std::size_t>(*count) > r.Remaining() / kMinRecordBytes)
            return std::nullopt;
        if (static_cast<std::size_t>(*count) > nodes_left) return std::nullopt;
        n.children.reserve(static_cast<std::size_t>(*count));
        for (std::int32_t i = 0; i < *count; ++i) {
            auto c = ReadNode(r, max_depth - 1, nodes_left);
            if (!c) return std::nullopt;
            n.children.push_back(std::move(*c));
        }
    } else if (n.kind == kKindListFile) {
        if (!ReadSizedText(r, n.list_file)) return std::nullopt;
    }
    return n;
}

} // namespace

std::optional<StructureNode> ReadStructureNode(WireReader& r, int max_depth) {
    std::size_t nodes_left = kMaxStructureNodes;
    return ReadNode(r, max_depth, nodes_left);
}

std::optional<StructureNode> ParseStructureStream(std::span<const std::uint8_t> stream, int max_depth) {
    WireReader r(stream);
    auto root = ReadStructureNode(r, max_depth);
    if (!root || r.Remaining() != 0) return std::nullopt;
    return root;
}

} // namespace peer

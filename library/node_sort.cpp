#include "library/node_sort.h"

#include "playlist/plist.h"

namespace zul::library {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int NaturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    for (;;) {
        if (i < a.size() && j < b.size() && IsDigit(a[i]) && IsDigit(b[j])) {
            // Values of any length: without leading zeros, the longer run is
            // larger, and runs of one length compare digit by digit.
            std::size_t ei = i, ej = j;
            while (ei < a.size() && IsDigit(a[ei]))
                ++ei;
            while (ej < b.size() && IsDigit(b[ej]))
                ++ej;
            std::string_view da = a.substr(i, ei - i), db = b.substr(j, ej - j);
            da.remove_prefix(std::min(da.find_first_not_of('0'), da.size()));
            db.remove_prefix(std::min(db.find_first_not_of('0'), db.size()));
            if (da.size() != db.size()) return da.size() > db.size() ? 1 : -1;
            if (const int c = da.compare(db); c != 0) return c > 0 ? 1 : -1;
            i = ei;
            j = ej;
            continue;
        }
        if (i >= a.size() || j >= b.size()) return i >= a.size() ? (j >= b.size() ? 0 : -1) : 1;
        const auto ca = static_cast<signed char>(a[i]), cb = static_cast<signed char>(b[j]);
        if (ca != cb) return ca > cb ? 1 : -1;
        ++i;
        ++j;
    }
}

std::vector<int> SortOrder(const std::vector<SortChild>& children, int kind, const CoinSource& coin) {
    const auto compare = [&](int x, int y) {
        const SortChild& a = children[x];
        const SortChild& b = children[y];
        if (a.container != b.container) return a.container ? -1 : 1;
        switch (kind) {
        case kSortByName:
            return NaturalCompare(a.text, b.text);
        case kSortByFileName:
            return NaturalCompare(FileNameOf(a.path), FileNameOf(b.path));
        case kSortByPath:
            return NaturalCompare(a.path, b.path);
        case kSortReverse:
            return -NaturalCompare(a.text, b.text);
        case kSortRandom:
            return coin && coin() != 0 ? -1 : 1;
        default:
            return 0;
        }
    };
    // Bottom-up merge: each step takes one index from one of two runs, so it
    // ends with every index once whatever the comparison answers.
    std::vector<int> order(children.size()), other(children.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<int>(k);
    for (std::size_t width = 1; width < order.size(); width *= 2) {
        for (std::size_t lo = 0; lo < order.size(); lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, order.size()),
                              hi = std::min(lo + 2 * width, order.size());
            std::size_t l = lo, r = mid, out = lo;
            while (l < mid && r < hi)
                other[out++] = compare(order[r], order[l]) < 0 ? order[r++] : order[l++];
            while (l < mid)
                other[out++] = order[l++];
            while (r < hi)
                other[out++] = order[r++];
        }
        order.swap(other);
    }
    return order;
}

std::optional<std::vector<std::string>> SortLibraryNode(const std::string& libraryPath, int kind,
                                                        const CoinSource& coin) {
    const bool byPath = kind == kSortByFileName || kind == kSortByPath;
    TPList node(libraryPath, 0, kKindUnclassified, byPath ? 8 : 3);
    if (node.GetKind() != kKindFolder && node.GetKind() != kKindList) return std::nullopt;
    std::vector<SortChild> children;
    for (const std::string& name : node.GetFolderNames())
        children.push_back({name, true, {}});
    const std::size_t containers = children.size();
    for (std::size_t k = 0; k < node.GetListNames().size(); ++k) {
        const std::size_t at = containers + k;
        children.push_back({node.GetListNames()[k], false,
                            byPath && at < node.elements.size() ? node.elements[at].Path : std::string()});
    }
    if (children.empty()) return std::nullopt;
    std::vector<std::string> names;
    for (const int k : SortOrder(children, kind, coin))
        names.push_back(children[k].text);
    if (!node.ReorderEntries(names)) return std::nullopt;
    return names;
}

} // namespace zul::library

// The sort commands of a list node: containers (folders and list files) stay
// ahead of elements; within each, the order is by name, by the file name or
// the whole path of the elements' locations, by name descending, or random.
// The new order is written into the library.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zul::library {

enum SortKind : int {
    kSortByName = 0,
    kSortByFileName = 1,
    kSortByPath = 2,
    kSortReverse = 3,
    kSortRandom = 4
};

// -1, 0 or 1. Runs of decimal digits compare by their value (any length,
// leading zeros not counted) and the walk goes on after them; other
// characters compare as signed bytes, so letter case matters and bytes
// 128 to 255 come before 0 to 127; a text that ends first is the smaller.
[[nodiscard]] int NaturalCompare(std::string_view a, std::string_view b);

struct SortChild {
    std::string text; // the node's text (its name)
    bool container = false;
    std::string path; // an element's location (kinds 1 and 2)
};

// Answers 0 or 1 for each comparison of the random kind.
using CoinSource = std::function<int()>;

// The children's indexes in their sorted order. Any answers of the coin give
// an order of all children (a merge that needs no consistent comparison).
[[nodiscard]] std::vector<int> SortOrder(const std::vector<SortChild>& children, int kind,
                                         const CoinSource& coin);

// Sorts the children of the library node at the path and writes the order.
// The names in their new order; nothing when the node has no entries to sort
// or the order could not be written.
[[nodiscard]] std::optional<std::vector<std::string>> SortLibraryNode(const std::string& libraryPath,
                                                                      int kind, const CoinSource& coin);

} // namespace zul::library

// The Options dialog's categories: the table of every category (path, page
// kind, panel, picture, help topic, whether its page loads once or on every
// showing, whether its kind runs an applier), the tree the dialog builds from
// the paths, and the small rules around them (which category a path selects,
// the header's text, the restart question, the values the Download page shows).
//
// Portable: the dialog (preferences_win.*) is a view of this.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zul::options {

enum class PageLoad { None, Once, EachTime };

struct CategoryInfo {
    const char* path; // backslash-separated, as the openers name it
    int kind;         // page kind: 0..26
    int panel;        // 1..20 (P01..P20)
    int image;        // picture index of the category's header bitmap
    int bitmapOwner;  // index of the category whose bitmap this one shows (itself when it has its own)
    const char* help; // topic inside the help file
    PageLoad load;
    bool apply; // the kind's apply step runs an applier
};

inline constexpr int kCategoryCount = 27;
[[nodiscard]] const std::array<CategoryInfo, kCategoryCount>& Categories();

// One node of the category tree: its text, its parent (-1 for a root) and
// its Data, the id the records keep.
struct CategoryNode {
    std::string text;
    int parent = -1;
    int data = 0;
};

// The tree made from paths in order: each path's components are looked up
// from the root level down (at the root level among every node, below it
// among the current node's children; the last equal node wins) and added
// where missing, each new node taking the next id.
class CategoryTree {
  public:
    // Adds the path and returns the index of its last node.
    int Add(std::string_view path);
    [[nodiscard]] const std::vector<CategoryNode>& Nodes() const { return nodes_; }
    // The node's path as the header shows it: at most three levels,
    // "grandparent\parent\node".
    [[nodiscard]] std::string HeaderPath(int node) const;
    [[nodiscard]] int NodeOfData(int data) const;

  private:
    std::vector<CategoryNode> nodes_;
    int nextId_ = 0;
};

// The index of the last path equal (case-sensitive, whole) to the wanted
// one, or -1.
[[nodiscard]] int FindCategory(const std::vector<std::string>& paths, std::string_view wanted);

// The numbered message the restart level asks (0 for level 0: no question).
[[nodiscard]] int RestartMessage(int level);

// The Download page's shown values from the stored texts: the connection
// timeout ("300" unless the text reads as a non-zero whole number), the
// download limit (the number, 3 when it reads as none) and the retry count
// (the number, 10 when it reads as none).
[[nodiscard]] std::string ShownDownloadTimeout(const std::string& stored);
[[nodiscard]] int ShownDownloadLimit(const std::string& stored);
[[nodiscard]] int ShownRetryCount(const std::string& stored);

} // namespace zul::options

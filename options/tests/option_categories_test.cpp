// The Options dialog's category tree, its selection and header rules, the
// restart questions and the Download page's shown values.
#include "options/option_categories.h"

#include <gtest/gtest.h>

#include <set>

using namespace zul::options;

namespace {

struct Built {
    CategoryTree tree;
    std::vector<int> nodeOf; // per category
};

Built BuildAll() {
    Built b;
    for (const CategoryInfo& c : Categories())
        b.nodeOf.push_back(b.tree.Add(c.path));
    return b;
}

std::string Children(const CategoryTree& t, int parent) {
    std::string s;
    for (const CategoryNode& n : t.Nodes())
        if (n.parent == parent) s += (s.empty() ? "" : ",") + n.text;
    return s;
}

int NodeNamed(const CategoryTree& t, const std::string& text) {
    for (int i = 0; i < static_cast<int>(t.Nodes().size()); ++i)
        if (t.Nodes()[static_cast<std::size_t>(i)].text == text) return i;
    return -1;
}

} // namespace

TEST(OptionCategories, TreeOfAllCategoriesKeepsTheTableOrderUnderEachParent) {
    const Built b = BuildAll();
    EXPECT_EQ(Children(b.tree, -1), "Interface,Network,Hotkeys,Plugins,Miscellaneous,About ZUL Player");
    EXPECT_EQ(Children(b.tree, NodeNamed(b.tree, "Network")), "Personal,Proxies,ZUL Server,Download");
    EXPECT_EQ(Children(b.tree, NodeNamed(b.tree, "Plugins")), "Downloadable Plugins,ZUL Man,Winamp");
    EXPECT_EQ(Children(b.tree, NodeNamed(b.tree, "Winamp")), "Input,Output,Visualization,DSP/Effect,GEN");
    EXPECT_EQ(Children(b.tree, NodeNamed(b.tree, "About ZUL Player")), "License agreement,Whats New?");
    // One node per category, ids in the order the nodes were made, each
    // category on a node of its own.
    ASSERT_EQ(b.tree.Nodes().size(), static_cast<std::size_t>(kCategoryCount));
    for (int i = 0; i < kCategoryCount; ++i)
        EXPECT_EQ(b.tree.Nodes()[static_cast<std::size_t>(i)].data, i);
    EXPECT_EQ(std::set<int>(b.nodeOf.begin(), b.nodeOf.end()).size(),
              static_cast<std::size_t>(kCategoryCount));
    // Kinds 0..26 each once; the shared panels and bitmaps as laid out.
    std::set<int> kinds;
    for (const CategoryInfo& c : Categories())
        kinds.insert(c.kind);
    EXPECT_EQ(kinds.size(), 27u);
    EXPECT_EQ(*kinds.rbegin(), 26);
    const auto& c = Categories();
    EXPECT_EQ(c[2].panel, c[1].panel);
    EXPECT_NE(c[5].panel, c[19].panel);
    EXPECT_EQ(c[17].bitmapOwner, 13);
    EXPECT_EQ(c[26].bitmapOwner, 26);
    EXPECT_EQ(c[26].image, c[25].image);
}

TEST(OptionCategories, HeaderShowsUpToThreeLevels) {
    const Built b = BuildAll();
    const struct {
        int category;
        const char* header;
    } cases[] = {{14, "Plugins\\Winamp\\Input"},
                 {7, "Network\\Proxies"},
                 {9, "Hotkeys"},
                 {19, "Network\\Download"},
                 {17, "Plugins\\Winamp\\DSP/Effect"}};
    for (const auto& k : cases) {
        EXPECT_EQ(b.tree.HeaderPath(b.nodeOf[static_cast<std::size_t>(k.category)]), k.header);
        // The header's text is the category's path again.
        EXPECT_EQ(b.tree.HeaderPath(b.nodeOf[static_cast<std::size_t>(k.category)]),
                  Categories()[static_cast<std::size_t>(k.category)].path);
    }
    EXPECT_EQ(b.tree.HeaderPath(-1), "");
}

TEST(OptionCategories, TreeLookupQuirks) {
    // At the root level every node is searched: a root path equal to a child's
    // text lands on that child; an existing path adds nothing.
    CategoryTree t;
    const int a = t.Add("A\\B");
    EXPECT_EQ(t.Add("B"), a);
    EXPECT_EQ(t.Add("A\\B"), a);
    EXPECT_EQ(t.Nodes().size(), 2u);
    const int c = t.Add("A\\C\\D");
    EXPECT_EQ(t.HeaderPath(c), "A\\C\\D");
    EXPECT_EQ(t.NodeOfData(t.Nodes()[static_cast<std::size_t>(c)].data), c);
    EXPECT_EQ(t.NodeOfData(99), -1);
}

TEST(OptionCategories, SelectionIsWholeCaseSensitiveAndTheLastEqualWins) {
    std::vector<std::string> paths;
    for (const CategoryInfo& c : Categories())
        paths.emplace_back(c.path);
    EXPECT_EQ(FindCategory(paths, "Network\\Download"), 19);
    EXPECT_EQ(FindCategory(paths, "Plugins\\ZUL Man"), 12);
    EXPECT_EQ(FindCategory(paths, "network\\download"), -1);
    EXPECT_EQ(FindCategory(paths, "Network\\"), -1);
    EXPECT_EQ(FindCategory(paths, ""), -1);
    paths.emplace_back("Hotkeys");
    EXPECT_EQ(FindCategory(paths, "Hotkeys"), kCategoryCount);
}

TEST(OptionCategories, RestartQuestionsAndDownloadPageValues) {
    EXPECT_EQ(RestartMessage(0), 0);
    EXPECT_EQ(RestartMessage(1), 1007);
    EXPECT_EQ(RestartMessage(2), 1008);
    EXPECT_EQ(RestartMessage(3), 1009);
    const struct {
        const char* stored;
        const char* timeout;
        int limit, retries;
    } cases[] = {{"45", "45", 45, 45},  {"0", "300", 3, 10},   {"", "300", 3, 10},
                 {"abc", "300", 3, 10}, {"2.5", "300", 3, 10}, {"-4", "-4", -4, -4}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        EXPECT_EQ(ShownDownloadTimeout(k.stored), k.timeout);
        EXPECT_EQ(ShownDownloadLimit(k.stored), k.limit);
        EXPECT_EQ(ShownRetryCount(k.stored), k.retries);
    }
}

// A library tree of the views' tests: nodes in memory, each with the path of
// its entry in a test library on disk, answering what the views ask.
#pragma once

#include "library/element_tree_win.h"
#include "playlist/library_fs.h"
#include "playlist/profile_file.h"

#include <memory>
#include <string>
#include <vector>

namespace zul::library::testing {

struct FakeNode {
    std::string text;
    FakeNode* parent = nullptr;
    std::vector<std::unique_ptr<FakeNode>> owned;
    std::vector<FakeNode*> children;
    bool element = false;
    std::int64_t length = 0;
    std::string path;
    FakeNode* Add(std::string name, bool isElement, std::int64_t ms, std::string p) {
        owned.push_back(std::make_unique<FakeNode>());
        FakeNode* n = owned.back().get();
        n->text = std::move(name);
        n->parent = this;
        n->element = isElement;
        n->length = ms;
        n->path = std::move(p);
        children.push_back(n);
        return n;
    }
};

class FakeTree : public ElementTree {
  public:
    static FakeNode* F(Node n) { return reinterpret_cast<FakeNode*>(n); }
    static Node N(FakeNode* n) { return reinterpret_cast<Node>(n); }
    FakeNode root;
    FakeNode* playing = nullptr;
    int fillsAsked = 0;
    std::vector<FakeNode*> played;
    bool stop = false;
    int refills = 0;

    std::vector<Node> Children(Node node) override {
        std::vector<Node> out;
        for (FakeNode* c : F(node)->children)
            out.push_back(N(c));
        return out;
    }
    std::string Text(Node node) override { return F(node)->text; }
    void SetText(Node node, const std::string& text) override { F(node)->text = text; }
    int Image(Node) override { return -1; }
    HIMAGELIST Images() override { return nullptr; }
    int Level(Node node) override {
        int level = 0;
        for (FakeNode* p = F(node)->parent; p && p != &root; p = p->parent)
            ++level;
        return level;
    }
    Node Parent(Node node) override { return F(node)->parent == &root ? nullptr : N(F(node)->parent); }
    bool IsNetwork(Node) override { return false; }
    bool IsElement(Node node) override { return F(node)->element; }
    std::int64_t PlayLength(Node node) override { return F(node)->length; }
    Node PlayingNode() override { return N(playing); }
    bool IsDeleted(Node) override { return false; }
    std::string LibraryPath(Node node) override { return F(node)->path; }
    void FillChildren(Node) override { ++fillsAsked; }
    // Children made anew from the library: a list's entries are elements; a
    // folder's sub-folders and lists come first (dirinfo.di), then the
    // elements of its own list file.
    void ChildrenChanged(Node node) override {
        FakeNode* n = F(node);
        auto names = [](const std::string& file) {
            std::string bytes;
            bool missing = false;
            std::vector<std::string> out;
            if (plist::fs::ReadFile(file, bytes, missing))
                for (const auto& [key, name] : plist::ProfileFile::Parse(bytes).SectionPairs("List"))
                    out.push_back(name);
            return out;
        };
        n->children.clear();
        n->owned.clear();
        if (plist::fs::DirExists(n->path)) {
            for (const auto& name : names(n->path + "\\dirinfo.di"))
                n->Add(name, false, 0, n->path + "\\" + name);
            for (const auto& name : names(n->path + "\\_" + n->text))
                n->Add(name, true, 0, n->path + "\\" + name);
        } else {
            for (const auto& name : names(n->path))
                n->Add(name, true, 0, n->path + "\\" + name);
        }
        ++refills;
    }
    Node MoveChild(Node parent, int from, int to) override {
        auto& c = F(parent)->children;
        FakeNode* n = c[from];
        c.erase(c.begin() + from);
        c.insert(c.begin() + to, n);
        return N(n);
    }
    void Play(Node node) override { played.push_back(F(node)); }
    void SetStopFlag(bool s) override { stop = s; }
};

} // namespace zul::library::testing

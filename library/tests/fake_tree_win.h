// A library tree of the views' tests: nodes in memory, each with the path of
// its entry in a test library on disk, answering what the views ask.
#pragma once

#include "core/util/handle_win.h" // before windows.h: it brings winsock2.h
#include "library/element_tree_win.h"
#include "playlist/library_fs.h"
#include "playlist/profile_file.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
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
    // Another user's node: its children come from the peer (on the worker).
    bool network = false;
    int image = -1;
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
    HIMAGELIST images = nullptr; // the nodes' pictures (none: the rows show none)
    int fillsAsked = 0;
    std::vector<FakeNode*> played;
    std::atomic<bool> stop{false};
    int refills = 0;
    // The views' operations lock and worker count, as the library tree keeps them.
    UniqueKernelHandle lock{CreateEventA(nullptr, FALSE, TRUE, nullptr)};
    int workers = 0;
    int mostWorkers = 0;
    // A peer that answers only once told to (released) and gives up when
    // the stop flag is set, as a read from a slow peer does; one that fails
    // throws as a broken transfer does.
    UniqueKernelHandle peerAnswers{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<bool> peerFails{false};
    std::atomic<int> reading{0};
    std::atomic<DWORD> readThread{0};
    std::atomic<int> readsStarted{0};
    std::atomic<int> readsGivenUp{0};
    int iconsAsked = 0;

    std::vector<Node> Children(Node node) override {
        std::vector<Node> out;
        for (FakeNode* c : F(node)->children)
            out.push_back(N(c));
        return out;
    }
    std::string Text(Node node) override { return F(node)->text; }
    void SetText(Node node, const std::string& text) override { F(node)->text = text; }
    int Image(Node node) override { return F(node)->image; }
    HIMAGELIST Images() override { return images; }
    int Level(Node node) override {
        int level = 0;
        for (FakeNode* p = F(node)->parent; p && p != &root; p = p->parent)
            ++level;
        return level;
    }
    Node Parent(Node node) override { return F(node)->parent == &root ? nullptr : N(F(node)->parent); }
    bool IsNetwork(Node node) override { return F(node)->network; }
    bool IsElement(Node node) override { return F(node)->element; }
    std::int64_t PlayLength(Node node) override { return F(node)->length; }
    Node PlayingNode() override { return N(playing); }
    bool IsDeleted(Node) override { return false; }
    std::string LibraryPath(Node node) override { return F(node)->path; }
    void FillChildren(Node) override { ++fillsAsked; }
    void ExpandNetworkNode(Node, int) override {
        readThread = GetCurrentThreadId();
        ++readsStarted;
        ++reading;
        struct Done {
            std::atomic<int>& n;
            ~Done() { --n; }
        } done{reading};
        while (WaitForSingleObject(peerAnswers.get(), 10) == WAIT_TIMEOUT)
            if (stop) {
                ++readsGivenUp;
                return;
            }
        if (peerFails) throw std::runtime_error("the peer went away");
    }
    void RefreshNodeIcons(Node) override { ++iconsAsked; }
    void RepaintNodes() override {}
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
    bool StopFlag() override { return stop; }
    HANDLE OperationsLock() override { return lock.get(); }
    int WorkerCount() override { return workers; }
    void AddWorkers(int delta) override {
        workers += delta;
        mostWorkers = std::max(mostWorkers, workers);
    }
};

} // namespace zul::library::testing

#include "audio/play_order.h"

#include <algorithm>
#include <utility>

namespace zul::audio {

TreePlayOrder::TreePlayOrder(PlayTree& tree, RandomIndex random) : tree_(tree), random_(std::move(random)) {}

bool TreePlayOrder::Exists(PlayNode node) {
    return node != 0 && !tree_.IsDeleted(node);
}

int TreePlayOrder::IndexAmongSiblings(PlayNode node) {
    if (!Exists(node)) return -1;
    const PlayNode parent = tree_.Parent(node);
    if (parent == 0) {
        int index = 0;
        for (int i = 0, n = tree_.NodeCount(); i < n; ++i) {
            const PlayNode top = tree_.NodeAt(i);
            if (top == node) return index;
            if (tree_.Level(top) == 0) ++index;
        }
        return -1;
    }
    for (int i = 0, n = tree_.ChildCount(parent); i < n; ++i)
        if (tree_.ChildAt(parent, i) == node) return i;
    return -1;
}

PlayNode TreePlayOrder::FirstChildOrSelf(PlayNode node) {
    return tree_.ChildCount(node) > 0 ? tree_.ChildAt(node, 0) : node;
}

// One walk from `from` through the flat node list. It ends when it leaves the
// play list: at a node on the level of the start list (or of the play root)
// or above it; the levels above matter when the play list is the last node of
// its parent, where the next node in display order is the parent's sibling.
PlayNode TreePlayOrder::Walk(PlayNode from, bool include, int direction) {
    for (;;) {
        int pos = tree_.PositionOf(from);
        if (pos < 0) return 0;
        bool first = include;
        if (!first) pos += direction;
        bool refilled = false;
        for (; !refilled; pos += direction, first = false) {
            if (pos < 0 || pos >= tree_.NodeCount()) return 0;
            const PlayNode node = tree_.NodeAt(pos);
            if (!first) {
                const PlayNode bound = startList_ != 0 ? startList_ : playRoot_;
                if (bound == 0 || tree_.Level(node) <= tree_.Level(bound)) return 0;
            }
            if (tree_.IsContainer(node)) {
                if (tree_.ChildCount(node) > 0) continue;
                if (!tree_.Probe(node).hasEntries) continue;
                // Another user's lists load only when the user opens them.
                if (tree_.IsNetwork(node)) return 0;
                tree_.FillChildren(node);
                // A list that lists entries but loads none is passed over, so the
                // walk cannot stand on it for ever.
                if (tree_.ChildCount(node) == 0) continue;
                refilled = true; // its children now follow it: walk again from the start
                continue;
            }
            if (!tree_.IsDeleted(node)) return node;
        }
    }
}

std::vector<PlayNode> TreePlayOrder::Collect(PlayNode forwardFrom, bool includeFirst, PlayNode backwardFrom) {
    std::vector<PlayNode> nodes;
    for (PlayNode n = Walk(forwardFrom, includeFirst, +1); n != 0; n = Walk(n, false, +1))
        nodes.push_back(n);
    for (PlayNode n = Walk(backwardFrom, false, -1); n != 0; n = Walk(n, false, -1))
        nodes.push_back(n);
    return nodes;
}

// Moves the nodes into the shuffle order one by one, each drawn at random
// from those left.
void TreePlayOrder::DrawInto(std::vector<PlayNode>& nodes) {
    while (!nodes.empty()) {
        const int k = random_(static_cast<int>(nodes.size()));
        const auto at = nodes.begin() + std::clamp(k, 0, static_cast<int>(nodes.size()) - 1);
        order_.push_back(*at);
        nodes.erase(at);
    }
}

void TreePlayOrder::SetShuffle(bool on, bool playing) {
    shuffle_ = on;
    if (!on || !playing || !Exists(current_)) return;
    const PlayNodeProbe probe = tree_.Probe(current_);
    if (!probe.singleElement && !probe.hasEntries) return;
    order_.clear();
    std::vector<PlayNode> nodes = Collect(current_, false, FirstChildOrSelf(current_));
    if (nodes.empty()) return;
    cursor_ = -1;
    DrawInto(nodes);
    if (Exists(current_)) order_.push_back(current_);
}

TreePlayOrder::StartResult TreePlayOrder::Start(PlayNode node) {
    StartResult r;
    if (!Exists(node)) return r;
    const PlayNode parent = tree_.Parent(node);
    if (parent == 0 && tree_.IsNetwork(node)) return r;
    if (shuffle_ && tree_.IsNetwork(node)) {
        shuffle_ = false;
        r.shuffleSwitchedOff = true;
    }
    firstStep_ = true;
    playRoot_ = node;
    startList_ = (tree_.IsContainer(node) || tree_.ChildCount(node) > 0 || parent == 0) ? 0 : parent;
    r.playRootIndex = IndexAmongSiblings(node);
    if (shuffle_) {
        const PlayNodeProbe probe = tree_.Probe(node);
        if (!probe.singleElement && !probe.hasEntries) return r;
        // The forward walk fills the root first, so its first child exists for
        // the backward walk, which stands on that child as its root.
        std::vector<PlayNode> nodes;
        for (PlayNode n = Walk(node, true, +1); n != 0; n = Walk(n, false, +1))
            nodes.push_back(n);
        const PlayNode back = FirstChildOrSelf(node);
        playRoot_ = back;
        for (PlayNode n = Walk(back, false, -1); n != 0; n = Walk(n, false, -1))
            nodes.push_back(n);
        playRoot_ = node;
        if (nodes.empty()) return r;
        order_.clear();
        cursor_ = -1;
        if (startList_ != 0) {
            order_.push_back(nodes.front());
            nodes.erase(nodes.begin());
        }
        DrawInto(nodes);
    }
    r.result = 0;
    return r;
}

PlayNode TreePlayOrder::NextNode(int direction) {
    if (shuffle_) {
        const int count = static_cast<int>(order_.size());
        if (direction > 0) {
            if (++cursor_ >= count) {
                if (!loop_) {
                    cursor_ = count - 1;
                    return 0;
                }
                cursor_ = 0;
            }
            for (; cursor_ < count; ++cursor_)
                if (Exists(order_[static_cast<std::size_t>(cursor_)]))
                    return order_[static_cast<std::size_t>(cursor_)];
            cursor_ = count - 1;
            return 0;
        }
        if (--cursor_ < 0) {
            if (!loop_) {
                cursor_ = 0;
                return 0;
            }
            cursor_ = count - 1;
        }
        for (; cursor_ >= 0; --cursor_)
            if (Exists(order_[static_cast<std::size_t>(cursor_)]))
                return order_[static_cast<std::size_t>(cursor_)];
        cursor_ = 0;
        return 0;
    }
    const bool include = firstStep_;
    const PlayNode from = firstStep_ ? playRoot_ : current_;
    firstStep_ = false;
    if (Exists(from)) return Walk(from, include, direction);
    // The current node was removed: go on from the node that now stands where
    // it stood in its list.
    if (!Exists(startList_) || !lastPlayedPos_) return 0;
    const int pos = lastPlayedPos_();
    if (pos < 0 || pos >= tree_.ChildCount(startList_)) return 0;
    return Walk(tree_.ChildAt(startList_, pos), true, direction);
}

PlayNode TreePlayOrder::LoopTarget(int direction) {
    // The far end of the play list, seen from the current node: walk against
    // the direction until the walk ends.
    PlayNode last = 0;
    if (Exists(current_))
        for (PlayNode n = Walk(current_, false, -direction); n != 0; n = Walk(n, false, -direction))
            last = n;
    if (!Exists(last)) last = Exists(current_) ? current_ : 0;
    return last;
}

PlayNode TreePlayOrder::Step(int direction) {
    PlayNode node = NextNode(direction);
    if (node == 0 && loop_) node = LoopTarget(direction);
    if (!Exists(node)) return 0;
    current_ = node;
    return node;
}

void StartListAt(TPList& list, const std::string& startName, bool shuffled) {
    if (startName.empty()) return;
    auto& order = list.playOrder;
    const auto named =
        std::find_if(order.begin(), order.end(), [&](const TPListElem& e) { return e.Name == startName; });
    if (shuffled) {
        if (named != order.end()) std::rotate(order.begin(), named, order.end());
        return;
    }
    list.playCursor = static_cast<std::int32_t>(named - order.begin());
}

} // namespace zul::audio

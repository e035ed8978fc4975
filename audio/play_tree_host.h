// What the front player needs of the library tree to play through it (tree
// mode): the tree itself, reached only on the thread that owns its nodes, and
// what a node stands for.
//
// The front player's steps run on the player thread; every one that reads or
// moves through the tree's nodes is handed to the tree's thread through
// WithTree, which waits until it ran there. Nodes are never kept across
// WithTree calls without asking the tree whether they were deleted meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "audio/play_order.h"
#include "playlist/list_format.h"

namespace zul::audio {

class PlayTreeHost {
  public:
    virtual ~PlayTreeHost() = default;
    // Runs f with the tree on the tree's thread (directly when called there)
    // and returns once it ran; false when there is no tree (f did not run).
    [[nodiscard]] virtual bool WithTree(const std::function<void(PlayTree&)>& f) = 0;

    // The following run inside WithTree only.
    // The element a node stands for: its name (the node's text), its location
    // (a network node's address, else what its list's record holds) and the
    // library path of the list that holds it, with the rest of its record.
    [[nodiscard]] virtual TPListElem ElementOf(PlayNode node) = 0;
    // The node's library path.
    [[nodiscard]] virtual std::string NodePath(PlayNode node) = 0;
    // The node that plays changed: the tree and the element list move their mark.
    virtual void PlayingNodeChanged() = 0;
    // Play with nothing open: the library's special lists ("Favorites",
    // "Last Opened") are made when missing and the tree builds its roots.
    virtual void EnsureSpecialLists() {}
    // The node of a library path (loaded on the way), or 0.
    [[nodiscard]] virtual PlayNode NodeOfPath(const std::string& /*path*/) { return 0; }
    // The element of node was played and the player gave it a new name (empty:
    // the name stays) or measured its play length (ms, 0 or less: none): the
    // node and the row that shows it follow. network: the node lies under the
    // network root.
    virtual void ElementPlayed(PlayNode /*node*/, const std::string& /*newName*/, std::int32_t /*lengthMs*/,
                               bool /*network*/) {}
};

} // namespace zul::audio

// The library tree as the front player plays through it: calls from the
// player thread run on the tree's thread through a window of that thread that
// outlives the tree (the back window), and find the tree there anew each time,
// so that a tree that went meanwhile is never used.
#pragma once

#include <windows.h>

#include <functional>

#include "audio/play_tree_host.h"

class TPListTree;

class TreePlayHost final : public zul::audio::PlayTreeHost {
  public:
    // callWindow: a window of the tree's thread that runs sent calls
    // (zul::HandleRunInMainThread); tree: the tree now, or null (asked on
    // that thread only).
    TreePlayHost(HWND callWindow, std::function<TPListTree*()> tree);

    [[nodiscard]] bool WithTree(const std::function<void(zul::audio::PlayTree&)>& f) override;
    [[nodiscard]] TPListElem ElementOf(zul::audio::PlayNode node) override;
    [[nodiscard]] std::string NodePath(zul::audio::PlayNode node) override;
    void PlayingNodeChanged() override;
    void EnsureSpecialLists() override;
    [[nodiscard]] zul::audio::PlayNode NodeOfPath(const std::string& path) override;
    void ElementPlayed(zul::audio::PlayNode node, const std::string& newName, std::int32_t lengthMs,
                       bool network) override;

  private:
    HWND callWindow_;
    std::function<TPListTree*()> tree_;
    // The tree while a WithTree call runs (the tree's thread only).
    TPListTree* current_ = nullptr;
};

// The front player's play list and its cursor: the locations that play one
// after the other, the order they play in (list order, or shuffled), where the
// cursor stands and which element plays now.
//
// Owner: the cursor holds all of it behind its own lock. The player thread
// steps it (next, previous, selection, a new or longer list); any thread turns
// shuffle and loop on or off (a new order is taken at the next step) and reads
// the current element (the main thread's captions and ticks). Every call is
// one locked step; only the random source is called while the lock is held.
//
// Elements are keyed by an id given when they join the list, so views can
// name one across list changes; each new list is a new generation, so a view
// can tell an element of an older list from one of the current.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/util/guarded.h"

namespace zul::audio {

struct PlayElement {
    std::uint64_t id = 0;         // unique in the cursor's life
    std::uint64_t generation = 0; // the list it belongs to
    std::string location;
    bool operator==(const PlayElement&) const = default;
};

class PlayListCursor {
  public:
    // A pseudo-random index in [0, count) for the shuffled order.
    using RandomIndex = std::function<int(int count)>;

    explicit PlayListCursor(RandomIndex random);

    // The locations become the list (a new generation); the next forward
    // step plays element `start` of list order. The current element stays
    // until that step (it may still be playing).
    std::uint64_t SetList(std::vector<std::string> locations, int start);
    // Locations join the end of the list; what plays is left alone.
    void Append(const std::vector<std::string>& locations);

    // Shuffled, the list plays in a random order that starts after the
    // element current when shuffle was switched on; switched off, it goes on
    // in list order after that element. The order changes at the next step.
    void SetShuffle(bool on);
    void SetLoop(bool on);
    [[nodiscard]] bool Shuffle() const;
    [[nodiscard]] bool Loop() const;

    // One step forward (+1) or back (-1) in the play order: the element that
    // becomes current, or none past either end (a looping list starts again
    // from the other end, once per step).
    std::optional<PlayElement> Step(int direction);
    // The previous step of a list of the library, which moves as the list's
    // own cursor does: back twice and forward once. The element before the
    // current one plays; on the first element a list that does not loop
    // plays that element again, a looping one its last.
    std::optional<PlayElement> StepBack();
    // Moves the cursor one element back without playing, so that the next
    // forward step gives the current element again (before the first: the
    // last of a looping list, else nothing moves). False without elements.
    bool Rewind();
    // Puts the cursor before element `index` of list order (0 for a negative
    // index), so that the next forward step plays it.
    void Select(int index);

    [[nodiscard]] std::optional<PlayElement> Current() const;
    // The current element's location; empty without one.
    [[nodiscard]] std::string CurrentLocation() const;
    // True while the element with this id is the current element.
    [[nodiscard]] bool IsCurrent(std::uint64_t id) const;
    // The current element's id; 0 without one.
    [[nodiscard]] std::uint64_t CurrentId() const;
    [[nodiscard]] std::size_t Size() const;
    [[nodiscard]] std::uint64_t Generation() const;
    // The list in list order, and in play order.
    [[nodiscard]] std::vector<PlayElement> Elements() const;
    [[nodiscard]] std::vector<PlayElement> PlayOrder() const;

  private:
    struct State {
        std::vector<PlayElement> list;
        std::vector<int> order; // indexes into list
        int position = -1;      // place in order of the last step
        bool orderShuffled = false;
        bool shuffle = false;
        bool loop = false;
        std::uint64_t generation = 0;
        std::uint64_t nextId = 1;
        std::optional<PlayElement> current;
    };
    void SyncOrder(State& s) const;

    RandomIndex random_;
    Guarded<State> state_;
};

} // namespace zul::audio

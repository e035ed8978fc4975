#include "audio/play_cursor.h"

#include <algorithm>
#include <utility>

namespace zul::audio {

PlayListCursor::PlayListCursor(RandomIndex random) : random_(std::move(random)) {}

std::uint64_t PlayListCursor::SetList(std::vector<std::string> locations, int start) {
    auto s = state_.Lock();
    s->list.clear();
    ++s->generation;
    for (std::string& l : locations)
        s->list.push_back({s->nextId++, s->generation, std::move(l)});
    s->order.clear();
    s->position = -1;
    // What played stays current until the next step: it may still be playing.
    SyncOrder(*s);
    s->position = start - 1;
    return s->generation;
}

void PlayListCursor::Append(const std::vector<std::string>& locations) {
    auto s = state_.Lock();
    for (const std::string& l : locations)
        s->list.push_back({s->nextId++, s->generation, l});
}

void PlayListCursor::SetShuffle(bool on) {
    state_.Lock()->shuffle = on;
}
void PlayListCursor::SetLoop(bool on) {
    state_.Lock()->loop = on;
}
bool PlayListCursor::Shuffle() const {
    return state_.Lock()->shuffle;
}
bool PlayListCursor::Loop() const {
    return state_.Lock()->loop;
}

void PlayListCursor::SyncOrder(State& s) const {
    const int n = static_cast<int>(s.list.size());
    const int had = static_cast<int>(s.order.size());
    auto appendShuffled = [&](std::vector<int> rest) {
        while (!rest.empty()) {
            int k = random_ ? random_(static_cast<int>(rest.size())) : 0;
            if (k < 0 || k >= static_cast<int>(rest.size())) k = 0;
            s.order.push_back(rest[static_cast<std::size_t>(k)]);
            rest.erase(rest.begin() + k);
        }
    };
    if (s.shuffle == s.orderShuffled && had <= n) {
        // Elements added at the end join the order after those already there.
        std::vector<int> added;
        for (int i = had; i < n; ++i)
            added.push_back(i);
        if (s.shuffle)
            appendShuffled(std::move(added));
        else
            s.order.insert(s.order.end(), added.begin(), added.end());
        return;
    }
    // The order was switched: it goes on from the element at the cursor.
    const int current =
        s.position >= 0 && s.position < had ? s.order[static_cast<std::size_t>(s.position)] : -1;
    s.order.clear();
    s.orderShuffled = s.shuffle;
    if (!s.shuffle) {
        for (int i = 0; i < n; ++i)
            s.order.push_back(i);
        if (current >= 0 && current < n) s.position = current;
        return;
    }
    std::vector<int> rest;
    for (int i = 0; i < n; ++i)
        if (i != current) rest.push_back(i);
    if (current >= 0 && current < n) {
        s.order.push_back(current);
        s.position = 0;
    }
    appendShuffled(std::move(rest));
}

std::optional<PlayElement> PlayListCursor::Step(int direction) {
    auto s = state_.Lock();
    SyncOrder(*s);
    const int size = static_cast<int>(s->list.size());
    int next = s->position + direction;
    // A looping list starts again from the other end, unless the cursor
    // already stands there (an empty pass would loop for ever).
    if ((next < 0 || next >= size) && s->loop && size > 0 && s->position != (direction > 0 ? -1 : size)) {
        s->position = direction > 0 ? -1 : size;
        next = s->position + direction;
    }
    if (next < 0 || next >= size) return std::nullopt;
    s->position = next;
    s->current = s->list[static_cast<std::size_t>(s->order[static_cast<std::size_t>(next)])];
    return s->current;
}

// A list's own cursor stands on the element it gives next: one past the
// place of the last step. Its steps back stop at the first element (or wrap,
// looping); only the last step's element counts.
std::optional<PlayElement> PlayListCursor::StepBack() {
    auto s = state_.Lock();
    SyncOrder(*s);
    const int size = static_cast<int>(s->list.size());
    if (size == 0) return std::nullopt;
    int next = std::clamp(s->position + 1, 0, size);
    for (int back = 0; back < 2; ++back) {
        if (next <= 0) {
            if (!s->loop) continue;
            next = size;
        }
        --next;
    }
    s->position = next;
    s->current = s->list[static_cast<std::size_t>(s->order[static_cast<std::size_t>(next)])];
    return s->current;
}

bool PlayListCursor::Rewind() {
    auto s = state_.Lock();
    SyncOrder(*s);
    const int size = static_cast<int>(s->list.size());
    if (size == 0) return false;
    int next = std::clamp(s->position + 1, 0, size);
    if (next <= 0) {
        if (!s->loop) return true;
        next = size;
    }
    s->position = next - 2;
    return true;
}

void PlayListCursor::Select(int index) {
    auto s = state_.Lock();
    SyncOrder(*s);
    // The element's place in the play order (its own index in list order).
    int position = index < 0 ? 0 : index;
    for (std::size_t i = 0; i < s->order.size(); ++i)
        if (s->order[i] == position) {
            position = static_cast<int>(i);
            break;
        }
    s->position = position - 1;
}

std::optional<PlayElement> PlayListCursor::Current() const {
    return state_.Lock()->current;
}

std::string PlayListCursor::CurrentLocation() const {
    auto s = state_.Lock();
    return s->current ? s->current->location : std::string();
}

bool PlayListCursor::IsCurrent(std::uint64_t id) const {
    auto s = state_.Lock();
    return s->current && s->current->id == id;
}

std::uint64_t PlayListCursor::CurrentId() const {
    auto s = state_.Lock();
    return s->current ? s->current->id : 0;
}

std::size_t PlayListCursor::Size() const {
    return state_.Lock()->list.size();
}

std::uint64_t PlayListCursor::Generation() const {
    return state_.Lock()->generation;
}

std::vector<PlayElement> PlayListCursor::Elements() const {
    return state_.Lock()->list;
}

std::vector<PlayElement> PlayListCursor::PlayOrder() const {
    auto s = state_.Lock();
    std::vector<PlayElement> out;
    for (int i : s->order)
        out.push_back(s->list[static_cast<std::size_t>(i)]);
    return out;
}

} // namespace zul::audio

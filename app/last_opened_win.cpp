#include "app/last_opened_win.h"

#include "audio/player_thread_win.h"

namespace {
std::vector<std::string> items;
// The player's play list is (a copy of) this list: additions go to it too.
bool playing = false;

int Play() {
    TAudioPlayerThread* thread = AudioPlayerThread;
    if (items.empty() || !thread) return -1;
    playing = thread->PostPlayLocations(items, true) != FALSE;
    return playing ? 0 : -1;
}
} // namespace

void ClearLastOpened() {
    items.clear();
    playing = false;
}

void AddToLastOpened(const std::string& location) {
    if (location.empty()) return;
    items.push_back(location);
    if (TAudioPlayerThread* thread = AudioPlayerThread; playing && thread)
        (void)thread->PostAppendLocations({location});
}

int PlayLastOpenedItem(int n) {
    if (n < 1 || static_cast<std::size_t>(n) > items.size()) return -1;
    return Play();
}

int PlayLastOpened() {
    return Play();
}

const std::vector<std::string>& LastOpenedItems() {
    return items;
}

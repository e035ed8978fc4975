#include "core/util/handed_blocks.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace zul {

namespace {

struct Blocks {
    std::mutex lock;
    std::unordered_set<const void*> out;
};

Blocks& Handed() {
    static Blocks blocks;
    return blocks;
}

} // namespace

void* HandOutBlock(const void* data, std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block) return nullptr;
    if (size) std::memcpy(block, data, size);
    std::lock_guard<std::mutex> g(Handed().lock);
    Handed().out.insert(block);
    return block;
}

char* HandOutText(const std::string& text) {
    return static_cast<char*>(HandOutBlock(text.c_str(), text.size() + 1));
}

bool IsHandedOut(const void* block) {
    std::lock_guard<std::mutex> g(Handed().lock);
    return block && Handed().out.count(block) != 0;
}

bool TakeBackBlock(void* block) {
    {
        std::lock_guard<std::mutex> g(Handed().lock);
        if (!block || Handed().out.erase(block) == 0) return false;
    }
    std::free(block);
    return true;
}

} // namespace zul

#include "site/scroll/cover_exchange.h"

#include <algorithm>

namespace zul::scroll {

namespace {

// Only the user-interface thread's sends use it: one list, nested sends stack.
std::vector<const void*>& Named() {
    static thread_local std::vector<const void*> named;
    return named;
}

} // namespace

bool HandedOver(const void* address) {
    const auto& n = Named();
    return address && std::find(n.begin(), n.end(), address) != n.end();
}

HandOver::HandOver(std::initializer_list<const void*> addresses) : addresses_(addresses) {
    Named().insert(Named().end(), addresses_.begin(), addresses_.end());
}

HandOver::~HandOver() {
    auto& n = Named();
    for (const void* a : addresses_) {
        auto it = std::find(n.rbegin(), n.rend(), a);
        if (it != n.rend()) n.erase(std::next(it).base());
    }
}

} // namespace zul::scroll

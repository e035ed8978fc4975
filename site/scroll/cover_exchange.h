// The records a cover and the view under it hand each other by address
// during a sent message (the view's drawing and scroll state, the scroll
// information). The sender names the addresses it hands over for the time of
// the send; the receiver acts only on addresses so named, so a message from
// elsewhere that carries some address is passed over.
#pragma once

#include <initializer_list>
#include <vector>

namespace zul::scroll {

[[nodiscard]] bool HandedOver(const void* address);

// Names the addresses for its lifetime (the send it wraps).
class HandOver {
  public:
    HandOver(std::initializer_list<const void*> addresses);
    ~HandOver();
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

  private:
    std::vector<const void*> addresses_;
};

} // namespace zul::scroll
